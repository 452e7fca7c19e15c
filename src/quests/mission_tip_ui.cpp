#include "src/quests/mission_tip_ui.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/ui/widgets/text_format.h"

void MissionTipUI::StoreMissionInfo(std::shared_ptr<MissionInfo> info) {
  if (!info) return;
  if (std::find(infoDatas.begin(), infoDatas.end(), info) == infoDatas.end()) infoDatas.push_back(std::move(info));
}

void MissionTipUI::Register(MissionInfo::MissionType type, MissionTipUI* view) {
  // Insert or replace: a view loaded again after its object was destroyed takes the slot.
  tipInstances[type] = view;
  if (view) view->CheckShowNextTip();
}

void MissionTipUI::_ShowTip(std::shared_ptr<MissionInfo> info) {
  object().SetActive(true);
  currentInfoData = info;
  shownTitle = info->Title;
  if (setText) setText(info->Title);
  if (!infoDatas.empty() && infoDatas.front() == info) infoDatas.pop_front();
  SetCurrentState(int(info->State));
}

void MissionTipUI::SetCurrentState(int stateIndex) {
  if (stateIndex < 0 || stateIndex >= int(StateGameObjects.size())) return;
  for (int i = 0; i < int(StateGameObjects.size()); ++i)
    if (engine::Object* o = StateGameObjects[std::size_t(i)].get()) o->SetActive(i == stateIndex);
}

void MissionTipUI::_HideTip() {
  object().SetActive(false);
  CheckShowNextTip();
}

void MissionTipUI::CheckShowNextTip() {
  // A queued mission whose type has no view would block every other: it is moved behind the
  // ones that can be shown.
  for (std::size_t i = 0; i < infoDatas.size(); ++i) {
    std::shared_ptr<MissionInfo> head = infoDatas[i];
    auto it = tipInstances.find(head->Type);
    if (it == tipInstances.end() || !it->second) continue;
    if (i != 0) {
      infoDatas.erase(infoDatas.begin() + std::ptrdiff_t(i));
      infoDatas.push_front(head);
    }
    it->second->_ShowTip(head);
    return;
  }
}

std::string MissionTipUI::SpecialModifier(const std::string& inputString) {
  if (!currentInfoData) return inputString;
  return Utility::GetFormatConditionText(inputString, currentInfoData->FirstConditionCfg());
}

void MissionTipUI::OnDestroy() {
  for (auto it = tipInstances.begin(); it != tipInstances.end();)
    it = it->second == this ? tipInstances.erase(it) : std::next(it);
  if (StoryTipUI::instance == this) StoryTipUI::instance = nullptr;
  if (AchievementTipUI::instance == this) AchievementTipUI::instance = nullptr;
}

namespace {
MissionTipUI* LoadTip(MissionTipUI*& slot, const char* name, MissionInfo::MissionType type) {
  if (slot || !MissionTipLoader::load) return slot;
  slot = MissionTipLoader::load(name, type);
  if (slot) {
    slot->object().SetActive(false);
    MissionTipUI::Register(type, slot);
  }
  return slot;
}
}  // namespace

MissionTipUI* StoryTipUI::Instance() { return LoadTip(instance, "StoryTipUI", MissionInfo::MissionType::Story); }

void StoryTipUI::ShowTip(MissionInfo& info) {
  MissionTipUI* tip = Instance();
  if (!tip || tip->Showing()) StoreMissionInfo(info.shared_from_this());
  else tip->_ShowTip(info.shared_from_this());
}

void StoryTipUI::HideTip() {
  if (instance) instance->_HideTip();
}

MissionTipUI* AchievementTipUI::Instance() {
  return LoadTip(instance, "AchievementTipUI", MissionInfo::MissionType::Achievement);
}

void AchievementTipUI::ShowTip(MissionInfo& info) {
  MissionTipUI* tip = Instance();
  if (!tip || tip->Showing()) StoreMissionInfo(info.shared_from_this());
  else tip->_ShowTip(info.shared_from_this());
}

void AchievementTipUI::HideTip() {
  if (instance) instance->_HideTip();
}
