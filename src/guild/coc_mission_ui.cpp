/*
 * Draws the guild task tab from CocMissionProxy's list and counters and turns button clicks into
 * messenger events; it changes no task itself. SelectIndex ties the parts together: it is an index
 * into the proxy's list, read by the detail view, the select frame and the request, cancel and
 * submit buttons. A full redraw has a fixed order. Rows come first, because the frame is placed on
 * a row found by name, and the numbers come last, because they decide whether the list, the detail
 * view and the frame are visible at all.
 */
#include "src/guild/coc_mission_ui.h"

#include "engine/core/format.h"
#include "engine/ui/panel.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/text_format.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"

using Bellmeadow::Config::ConfigManager;

namespace {

// Counts the per-state child objects, named State0 to State3.
constexpr int kTaskStates = 4;

// Without the config manager or its row the cost reads as 0.
int TaskResetCost() {
  const auto* row = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_gameConfig>() : nullptr;
  return row ? row->cocDailyTaskResetCost : 0;
}

// Rewards with counts 5 and 10 give "x5  x10"; a task without rewards gives an empty string.
std::string TaskRewardsText(const CocMissionInfo& task) {
  std::string out;
  for (const EntityData& r : task.RewardEDatas) {
    if (!out.empty()) out += "  ";
    out += "x" + std::to_string(r.count());
  }
  return out;
}

// What the task gives, as icons with counts in the row's reward cells ("Reward0", "Reward1", ...);
// a row without cells shows the counts as text.
void ShowTaskRewards(engine::Object* root, const CocMissionInfo& task) {
  if (!root || !root->Find("Reward0")) return COCView::SetText(root, "Rewards", TaskRewardsText(task));
  // Emptied so that a text left from before does not stand beside the icons.
  COCView::SetText(root, "Rewards", "");
  // The walk ends at the first missing number, so cells must be numbered without gaps. With three
  // cells and two rewards the third cell is hidden, which also clears what an earlier task left in
  // the detail view; rewards beyond the last cell are not shown.
  for (int i = 0;; ++i) {
    engine::Object* cell = root->Find("Reward" + std::to_string(i));
    if (!cell) break;
    const bool has = std::size_t(i) < task.RewardEDatas.size();
    cell->SetActive(has);
    if (has)
      GameObjectExtends::RefreshItemIconUI(cell, task.RewardEDatas[std::size_t(i)].itemDefId,
                                           task.RewardEDatas[std::size_t(i)].count(), -1, "", false);
  }
}

}  // namespace

void CocMissionViewItem::InitItem(engine::Object* root, const CocMissionInfo& task, int) {
  COCView::SetSprite(root, "Icon", task.Icon);
  COCView::SetText(root, "Title", SpecialModifier(COCView::Text(task.Title), task));
  COCView::SetText(root, "Num", task.GetConditionNumText(task.MissionId).value_or(""));
  ShowTaskRewards(root, task);
  const int state = int(task.State);
  // When the view has no object for this state, the state objects stay as they are instead of all
  // being switched off.
  if (!root || !root->Find("State" + std::to_string(state))) return;
  for (int i = 0; i < kTaskStates; ++i) COCView::SetActive(root, "State" + std::to_string(i), i == state);
}

std::string CocMissionViewItem::SpecialModifier(const std::string& text, const CocMissionInfo& task) {
  return Utility::GetFormatConditionText(text, task.FirstConditionCfg());
}

void CocCurrentMissionViewItem::InitItem(engine::Object* root, const CocMissionInfo& task, int index) {
  CocMissionViewItem::InitItem(root, task, index);
  std::string key = task.ConditionText;
  // Amounts above 1 use the plural text: a key "abc" becomes "abc_s" for 5 and stays "abc" for 1.
  if (task.GetConditionNum(task.MissionId) > 1) key += "_s";
  COCView::SetText(root, "Condition", SpecialModifier(COCView::Text(key), task));
  // Only one task can be current, so the button is hidden for every other task while the proxy
  // holds a MissionId. Each redraw also brings back a button that OnRequestMission has hidden, if
  // the task can still be requested.
  COCView::SetActive(root, "RequestBtn",
                     task.State == MissionInfo::MissionState::CouldRequest && !CocMissionProxy::Instance().IsProcessing());
}

// The handlers read SelectIndex at the click, not here, so wiring them once serves every later
// selection.
void CocMissionUI::Awake() {
  OnClick(this, object().Find("Current/RequestBtn"), [](CocMissionUI* t) { t->OnRequestMission(t->SelectIndex); });
  OnClick(this, object().Find("Current/State2/CancelBtn"), [](CocMissionUI* t) { t->OnCancelMission(t->SelectIndex); });
  OnClick(this, object().Find("Current/State3/SubmitBtn"), [](CocMissionUI* t) { t->OnSubmitMission(t->SelectIndex); });
  OnClick(this, object().Find("ResetView/ResetBtn"), [](CocMissionUI* t) { t->ManualRefMission(); });
  OnClick(this, object().Find("RefreshBtn"), [](CocMissionUI* t) { t->DailyRefMisson(); });
}

void CocMissionUI::Show(COCInfo* cocInfo) {
  object().SetActive(true);
  m_CocInfo = cocInfo;
  // Raised before anything is drawn; the lines below work with whatever the proxy holds when the
  // broadcast returns.
  Messenger::Broadcast(CocMissionEvent::CocDailyRefMisson);
  COCView::SetText(&object(), "Current/RequestBtn/Label", COCView::Text("Common_Btn_Request"));
  COCView::SetText(&object(), "Current/State2/CancelBtn/Label", COCView::Text("common_button_cancel"));
  COCView::SetText(&object(), "Current/State3/SubmitBtn/Label", COCView::Text("Common_Btn_Submit"));
  COCView::SetText(&object(), "ResetView/Label", COCView::Text("coc_txt_taskReset"));
  COCView::SetText(&object(), "NoResetTimeView/Label", COCView::Text("coc_txt_noTaskReset"));
  // Must be set before __RefreshUI, which draws the detail view and the frame from it.
  SelectIndex = CocMissionProxy::Instance().GetSelectIndex();
  __RefreshUI();
}

void CocMissionUI::RecalcDepth(int baseDepth) {
  // With a baseDepth of 10 the list's panel gets 11 and the detail view's panel 12.
  if (engine::Object* o = object().Find("View/Scroll"))
    if (auto* p = o->GetComponent<engine::ui::Panel>()) p->SetDepth(baseDepth + 1);
  if (engine::Object* o = object().Find("Current"))
    if (auto* p = o->GetComponent<engine::ui::Panel>()) p->SetDepth(baseDepth + 2);
}

void CocMissionUI::__RefreshUI() {
  const auto& list = CocMissionProxy::Instance().MissionCocList();
  // The refresh buttons' caption is a format: {0} is the count of tasks a refresh brings.
  const std::string refresh = engine::Format(COCView::Text("common_button_refresh"), std::to_string(list.size()));
  COCView::SetText(&object(), "ResetView/ResetBtn/Label", refresh);
  COCView::SetText(&object(), "RefreshBtn/Label", refresh);
  std::vector<engine::Object*> rows =
      COCView::ResizeRows(object().Find(kGrid), kRowTemplate, int(list.size()));
  for (std::size_t i = 0; i < rows.size() && i < list.size(); ++i) {
    // The name is the row's index, and RefreshSelectFrame finds the selected row by it, as in
    // "View/Scroll/Grid/2".
    rows[i]->SetName(std::to_string(i));
    CocMissionViewItem{}.InitItem(rows[i], *list[i], int(i));
    // Captured by value, so each row's handler keeps its own number after the loop has moved on.
    const int index = int(i);
    OnClick(this, rows[i]->Find("btn_background"), [index](CocMissionUI* t) { t->OnClickItem(index); });
  }
  // Forced, because the task at an unchanged index may have a new state or be another task.
  RefreshCurrentView(SelectIndex, true);
  RefreshSelectFrame();
  RefreshNumbers();
}

void CocMissionUI::OnClickItem(int index) {
  RefreshCurrentView(index, false);
  RefreshSelectFrame();
}

void CocMissionUI::RefreshCurrentView(int selectIdx, bool force) {
  const auto& list = CocMissionProxy::Instance().MissionCocList();
  // An index outside the list, which is any index while the list is empty, keeps the selection and
  // the drawn detail.
  if (selectIdx < 0 || selectIdx >= int(list.size())) return;
  if (!force && selectIdx == SelectIndex) return;
  SelectIndex = selectIdx;
  CocCurrentMissionViewItem{}.InitItem(object().Find("Current"), *list[std::size_t(SelectIndex)], SelectIndex);
}

void CocMissionUI::RefreshSelectFrame() {
  engine::Object* frame = object().Find("SelectFrame");
  if (!frame) return;
  frame->SetActive(true);
  engine::Object* row = object().Find(std::string(kGrid) + "/" + std::to_string(SelectIndex));
  // Without a row of that name the frame goes to the default position.
  frame->transform().SetPosition(row ? row->transform().position() : engine::Vec3{});
}

void CocMissionUI::RefreshNumbers() {
  const CocMissionProxy& p = CocMissionProxy::Instance();
  // With CanFinishCount 2 and FinishCount 5 the label ends in "2/5".
  COCView::SetText(&object(), "LeftMissionTime",
                   COCView::Text("coc_txt_taskLimit") + " " + std::to_string(p.CanFinishCount) + "/" +
                       std::to_string(p.FinishCount));
  RefreshOverView(p.CanFinishCount < 1);
}

// Chooses one of three layouts: the task list with detail view and frame, the paid reset with its
// cost, or the note that no reset is left. With isShow true and CanRefreshCount 1 the reset
// appears; with 0 the note does.
void CocMissionUI::RefreshOverView(bool isShow) {
  const bool resets = CocMissionProxy::Instance().CanRefreshCount >= 1;
  COCView::SetActive(&object(), "View", !isShow);
  COCView::SetActive(&object(), "Current", !isShow);
  COCView::SetActive(&object(), "SelectFrame", !isShow);
  COCView::SetActive(&object(), "ResetView", isShow && resets);
  COCView::SetActive(&object(), "NoResetTimeView", isShow && !resets);
  if (isShow && resets) COCView::SetText(&object(), "ResetView/ResetCost", std::to_string(TaskResetCost()));
}

void CocMissionUI::OnRequestMission(int index) {
  const auto& list = CocMissionProxy::Instance().MissionCocList();
  if (index < 0 || index >= int(list.size())) return;
  Messenger::Broadcast(CocMissionEvent::CocTakeMission, {int(list[std::size_t(index)]->MissionId)});
  // Hidden right after the event, so the drawn button gives one request until a redraw decides
  // about it again.
  COCView::SetActive(&object(), "Current/RequestBtn", false);
}

void CocMissionUI::OnCancelMission(int index) {
  const auto& list = CocMissionProxy::Instance().MissionCocList();
  if (index < 0 || index >= int(list.size())) return;
  Messenger::Broadcast(CocMissionEvent::CocGiveUpMission, {int(list[std::size_t(index)]->MissionId)});
}

void CocMissionUI::OnSubmitMission(int index) {
  const auto& list = CocMissionProxy::Instance().MissionCocList();
  if (index < 0 || index >= int(list.size())) return;
  Messenger::Broadcast(CocMissionEvent::CocFinishMission, {int(list[std::size_t(index)]->MissionId)});
  COCView::SetActive(&object(), "Current/State3/SubmitBtn", false);
}

// The gems are checked here before the event is raised; when they fall short, the recharge view
// opens instead, provided a hook for it is set.
void CocMissionUI::ManualRefMission() {
  if (UserDataManager::Instance().CheckEnoughCurrency(ItemType::Gem, TaskResetCost())) {
    Messenger::Broadcast(CocMissionEvent::CocManualRefMission);
    return;
  }
  if (auto& open = DataHooks::Get().openRecharge) open(CommonItemID::Gem);
}

void CocMissionUI::DailyRefMisson() { Messenger::Broadcast(CocMissionEvent::CocDailyRefMisson); }
