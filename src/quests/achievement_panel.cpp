/*
 * Fills the achievement window's rows and its claimed counter from AchievementProxy. Opening the
 * window puts the recycled rows back in order, refills them and writes the counter. While the list
 * scrolls, the recycler's callback refills single rows, and the registered refresh callback
 * refills the rows where they stand. A row shares ownership of its achievement and reads live
 * counts from MissionConditionManager. A claim leaves here as a FinishMission broadcast. InitPanel
 * has to run before the other steps, because it finds the rows and scroll objects they work on.
 */
#include "src/quests/achievement_panel.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/list_count.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "src/config/config_manager.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/quests/achievement_handler.h"
#include "src/ui/widgets/text_format.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::Bm_taskConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
constexpr const char* kWindow = "AchievementPanel";
std::string Text(const std::string& id) { return ConfigManager::Instance()->GetLanguageTxt(id); }
void SetText(engine::Object* root, const char* path, const std::string& text) {
  if (engine::Object* o = root ? root->Find(path) : nullptr)
    if (auto* l = o->GetComponent<engine::ui::Label>()) l->SetText(text);
}
void Show(engine::Object* root, const char* path, bool on) {
  if (engine::Object* o = root ? root->Find(path) : nullptr) o->SetActive(on);
}
}  // namespace

// Refills a recycled row, which may still show another achievement. A null info hides the row and
// ends the call.
void AchievementItem::InitItem(std::shared_ptr<AchievementInfo> info, int idx) {
  index = idx;
  infoData = std::move(info);
  engine::Object* r = row();
  if (!r) return;
  r->SetActive(infoData != nullptr);
  if (!infoData) return;
  using State = MissionInfo::MissionState;
  const auto* first = infoData->FirstConditionCfg();
  // The pointer is borrowed from the tracker and goes stale once the mission's entry is erased
  // there, so it is looked up again on each fill. Claimable and claimed achievements keep null.
  cData = nullptr;
  if (infoData->State == State::Processing && first)
    cData = MissionConditionManager::GetConditionData(infoData->MissionId, first->conditionId);
  // A target above 1 takes the plural title.
  const int count = cData ? cData->Count : (first ? first->count : 1);
  const std::string titleId = infoData->Title + (count > 1 ? "_s" : "");
  std::string title = Text(titleId);
  // Getting the id itself back is taken as a missing text. With Title "catch" and a target of 5,
  // "catch_s" is tried first, then "catch".
  if (title == titleId) title = Text(infoData->Title);
  SetText(r, "Title", Utility::GetFormatConditionText(title, first));
  // nullopt becomes empty text, which clears the number of the row's previous achievement.
  SetText(r, "Num", infoData->GetConditionNumText(infoData->MissionId).value_or(""));
  if (engine::Object* icon = r->Find("Icon"))
    if (auto* s = icon->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(infoData->Icon);
  // Reward icons and amounts, one cell per reward the row has room for.
  for (int k = 0;; ++k) {
    // Cells are probed by number until one is missing, so rewards beyond the last cell are not
    // shown. With four cells and two rewards, cells 2 and 3 are switched off.
    engine::Object* cell = r->Find("Rewards/Reward" + std::to_string(k));
    if (!cell) break;
    const bool has = std::size_t(k) < infoData->RewardEDatas.size();
    cell->SetActive(has);
    if (!has) continue;
    const EntityData& e = infoData->RewardEDatas[std::size_t(k)];
    if (engine::Object* icon = cell->Find("Icon"))
      if (auto* s = icon->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(WidgetData::Get().ItemIcon(e.itemDefId));
    SetText(cell, "Count", "x" + std::to_string(e.count()));
  }
  Show(r, "ClaimBtn", infoData->State == State::CouldSubmit);
  Show(r, "Done", infoData->State == State::Done);
  SetText(r, "ClaimBtn/Label", Text("common_claim_button"));
  SetText(r, "Done", Text("achievement_done"));
  // A count of 3 out of 12 sets the bar to 0.25; the check on Count keeps a zero target out of the
  // division.
  if (infoData->State == State::Processing && cData)
    if (engine::Object* bar = r->Find("Progress"))
      if (auto* p = bar->GetComponent<engine::ui::ProgressBar>())
        p->Set(cData->Count ? float(cData->CurCount) / float(cData->Count) : 0.0f, true);
  Show(r, "Progress", infoData->State == State::Processing);
}

void AchievementItem::OnClaimRewards() {
  if (!infoData) return;
  Messenger::Broadcast(AchievementEvent::FinishMission, {int(infoData->MissionId)});
  AchievementHandler::effectParent = engine::Ref<engine::Object>(row());
}

void AchievementView::initView(engine::Object* list) {
  items.clear();
  engine::Object* wrap = list ? list->Find("Scroll/Wrap") : nullptr;
  engine::Object* scroll = list ? list->Find("Scroll") : nullptr;
  wrap_ = wrap ? wrap->GetComponent<engine::ui::Recycler>() : nullptr;
  scroll_ = scroll ? scroll->GetComponent<engine::ui::ScrollView>() : nullptr;
  if (!wrap) return;
  for (int i = 0;; ++i) {
    engine::Object* row = wrap->Find("Row" + std::to_string(i));
    if (!row) break;
    items.emplace_back(row);
  }
  // The handlers hold an index rather than an item's address, which a growing vector would
  // invalidate, and test it at the click in case items has become shorter. They also capture this,
  // so the view must stay at its address while they are set.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (engine::Object* btn = items[i].row()->Find("ClaimBtn"))
      if (auto* l = btn->GetComponent<engine::ui::EventListener>())
        l->onClick.Set([this, i](engine::Object*) {
          if (i < items.size()) items[i].OnClaimRewards();
        });
  if (engine::ui::Recycler* w = wrap_.get())
    w->onInitializeItem = [this](engine::Object* go, int wrapIndex, int realIndex) { OnUpdateItem(go, wrapIndex, realIndex); };
}

void AchievementView::OnUpdateItem(engine::Object* go, int, int realIndex) { SetItem(go, -realIndex); }

// An object that is none of the rows is ignored. An index outside the list passes a null info,
// which is how surplus rows disappear when there are fewer achievements than rows.
void AchievementView::SetItem(engine::Object* go, int dataIndex) {
  const auto& list = AchievementProxy::Instance().AchievementInfoList();
  for (AchievementItem& item : items)
    if (item.row() == go) {
      const bool has = dataIndex >= 0 && std::size_t(dataIndex) < list.size();
      item.InitItem(has ? list[std::size_t(dataIndex)] : nullptr, dataIndex);
    }
}

void AchievementView::RefreshAllItems() {
  const int n = int(AchievementProxy::Instance().AchievementInfoList().size());
  engine::ui::Recycler* w = wrap_.get();
  if (w) {
    // Five entries give the range -4 to 0. With one entry or none it is still -1 to 0, and SetItem
    // hides a row that has no entry.
    w->minIndex = -std::max(n - 1, 1);
    w->maxIndex = 0;
    engine::ui::ListCount::Set(w->object(), n);
  }
  // Each row shows the entry of the place it stands at now (the recycler may have moved it).
  const int cell = w && w->itemSize > 0 ? w->itemSize : 1;
  // The entry follows from the row's height: with cells of 100, a row at y -200 shows entry 2.
  // Rounding absorbs small offsets, and the fallback cell of 1 keeps the division defined.
  for (AchievementItem& item : items)
    if (engine::Object* r = item.row())
      SetItem(r, -int(std::nearbyint(r->transform().localPosition().y / float(cell))));
}

void AchievementView::ResetPosition() {
  // By name, so that Row0 is the top row again however the rows were recycled; then the view
  // goes back to the start of the rows' new bounds.
  if (engine::ui::Recycler* w = wrap_.get()) w->SortAlphabetically();
  // This comes after the sort because it reads the rows' positions to choose their entries.
  RefreshAllItems();
  if (engine::ui::ScrollView* sv = scroll_.get()) {
    sv->InvalidateBounds();
    sv->ResetPosition();
  }
}

void AchievementView::SetDepth(int depth) {
  if (engine::ui::ScrollView* sv = scroll_.get())
    if (auto* p = sv->GetComponent<engine::ui::Panel>()) p->SetDepth(depth);
}

void AchievementPanel::InitPanel() {
  UIBasePanel::InitPanel();
  AchvView.initView(object().Find("CenterAnchor/List"));
  RegisterInterface("RefreshAchievementCallBack", [this](const Values& args) { RefreshAchievementCallBack(args); });
  // Closing scrolls the list back to its top.
  if (engine::Object* close = object().Find("CenterAnchor/CloseBtn"))
    if (auto* l = close->GetComponent<engine::ui::EventListener>())
      l->onClick.Set([this](engine::Object*) {
        AchvView.ResetPosition();
        UIModule::Instance().CloseWindow(kWindow);
      });
}

void AchievementPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  SetText(object().Find("CenterAnchor"), "Title", Text("achievement_title"));
  // This also refills the rows, so opening needs no separate refresh.
  AchvView.ResetPosition();
  RefreshCompletedNum();
}

void AchievementPanel::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  // The list's panel sits one step above the window's base depth: base 10 gives 11.
  AchvView.SetDepth(baseDepth + 1);
}

void AchievementPanel::onClose() {
  UIBasePanel::onClose();
  PopupProxy::Instance().CloseWindow(kWindow);
}

void AchievementPanel::RefreshAchievementCallBack(const Values&) {
  // The scroll position is left alone, so a refresh in the middle of the list does not throw the
  // player back to the top.
  AchvView.RefreshAllItems();
  RefreshCompletedNum();
}

void AchievementPanel::RefreshCompletedNum() {
  // The total is kept once it is nonzero; while the table cannot be found it stays 0 and the next
  // call tries again. It counts config rows of type 98, the type GetMissionType maps to
  // Achievement, so it includes achievements that have no model in the list.
  if (achievementCount == 0)
    if (auto rows = ConfigManager::Instance()->FindTable<Bm_taskConfig>())
      for (const auto& r : *rows) achievementCount += r.taskType == 98;
  SetText(object().Find("CenterAnchor"), "CompletedNum",
          std::to_string(AchievementProxy::Instance().FinishedAchvIds.size()) + "/" + std::to_string(achievementCount));
}

void RegisterAchievementPanel() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // A repeated call leaves the existing registration as it is.
  if (r.Find("AchievementPanel")) return;
  r.Register<AchievementPanel>("AchievementPanel").Member("CloseListeners", &AchievementPanel::CloseListeners);
}
