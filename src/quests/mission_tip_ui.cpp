#include "src/quests/mission_tip_ui.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "src/config/config_manager.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/defer.h"
#include "src/data/data_manager.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"
#include "src/map/map_geometry.h"
#include "src/quests/quests_ctrllers.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/widget_utiliy.h"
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
  shownState_ = int(info->State);
  if (setText) setText(info->Title);
  if (engine::Object* text = object().Find("Text"))
    if (auto* label = text->GetComponent<engine::ui::Label>())
      label->SetText(SpecialModifier(Bellmeadow::Config::ConfigManager::Instance()->GetLanguageTxt(info->Title)));
  const int mine = ++shown_;
  engine::Ref<MissionTipUI> self(this);
  Defer::Seconds(kShowSeconds, [self, mine] {
    MissionTipUI* tip = self.get();
    if (tip && tip->shown_ == mine && tip->Showing()) tip->HideAfterShow();
  });
  if (!infoDatas.empty() && infoDatas.front() == info) infoDatas.pop_front();
  SetCurrentState(int(info->State));
}

std::string MissionTipUI::Describe() const {
  return "tip state " + std::to_string(shownState_) + ", " + std::to_string(infoDatas.size()) + " waiting";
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
  // The story tip sounds whether it shows now or waits its turn.
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_ClickClaim);
}

void StoryTipUI::HideTip() {
  if (instance) instance->_HideTip();
}

MissionTipUI* AchievementTipUI::Instance() {
  return LoadTip(instance, "AchievementTipUI", MissionInfo::MissionType::Achievement);
}

void AchievementTipUI::ShowTip(MissionInfo& info) {
  // While the UI ignores every event (a scripted sequence runs) the tip is dropped, not queued.
  if (engine::ui::Camera::ignoreAllEvents) return;
  MissionTipUI* tip = Instance();
  if (!tip || tip->Showing()) {
    StoreMissionInfo(info.shared_from_this());
    return;
  }
  // The achievement tip sounds only when it shows at once.
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_Button_Success_5, nullptr, 1);
  tip->_ShowTip(info.shared_from_this());
}

void AchievementTipUI::HideTip() {
  if (instance) instance->_HideTip();
}

void AchievementTipUI::Awake() {
  if (engine::Object* btn = object().Find("GoBtn"))
    if (auto* l = btn->GetComponent<engine::ui::EventListener>()) {
      engine::Ref<AchievementTipUI> self(this);
      l->onClick.Set([self](engine::Object*) {
        if (AchievementTipUI* t = self.get()) t->OnGoToAchievement();
      });
    }
}

void AchievementTipUI::OnGoToAchievement() {
  if (UIModule::Instance().IsOpen("AchievementPanel") || DataManager::Mode() != GameMode::Self) return;
  _HideTip();
  PopupProxy& popups = PopupProxy::Instance();
  if (!popups.IsPopupStart()) {
    GoToAchievement(AchievementEvent::Popup, {});
    return;
  }
  // During a run of pop-ups the window goes first of all: its entry is queued ahead of the rest
  // and the current pop-up is closed, which moves the queue on to it.
  Messenger::AddListener(AchievementEvent::Popup, CallbackDelegate::Bind(this, &AchievementTipUI::GoToAchievement));
  popups.AddPopUpEvent("AchievementPanel", AchievementEvent::Popup, int(PopupPriority::GOToAchievementPanel));
  popups.CloseCurrentWindow();
}

engine::Vec2 AchievementTipUI::achvPos() {
  if (achvPosY == 0 && MapCtrller::I)
    for (const ThingOnMap* t : MapCtrller::I->All())
      if (t->Type == AchievementCtrller::kType && t->DefID == AchievementCtrller::kItemId) {
        const engine::Vec2 at = MapMath::Grid2WorldPosition(t->End);
        achvPosX = at.x;
        achvPosY = at.y;
        break;
      }
  return {achvPosX, achvPosY};
}

void AchievementTipUI::GoToAchievement(const std::string&, const Values&) {
  if (Messenger::HasEvent(AchievementEvent::Popup))
    Messenger::RemoveListener(AchievementEvent::Popup, CallbackDelegate::Bind(this, &AchievementTipUI::GoToAchievement));
  const engine::Vec2 at = achvPos();
  if (auto* focus = Focus::I()) focus->FocusCameraOnWorldPos(Focus::MoveMode::Sin, {at.x, at.y, 0}, {0, 0}, -1);
  UIModule::Instance().GetWindow("AchievementPanel").SetPanelMode(PanelMode::PopUp, true, true).Open();
}

void InstallMissionTipViews() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (!r.Find("StoryTipUI")) {
    r.Register<StoryTipUI>("StoryTipUI");
    r.Register<AchievementTipUI>("AchievementTipUI");
  }
  MissionTipLoader::load = [](const std::string& name, MissionInfo::MissionType) -> MissionTipUI* {
    auto loaded = UIAssets::LoadNow("Views/" + name + ".prefab" + UIAssets::BundleExt());
    if (!loaded) {
      engine::Log::Warning("MissionTipUI: " + loaded.error());
      return nullptr;
    }
    auto made = engine::assets::Instantiate(**loaded, WidgetUtiliy::GetUIRoot(), UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("MissionTipUI: " + made.error());
      return nullptr;
    }
    return (*made)->GetComponent<MissionTipUI>();
  };
}
