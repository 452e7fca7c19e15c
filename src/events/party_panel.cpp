/*
 * Runs the party window and the small party clock. The party proxy decides the state;
 * SetPartyState hides all four views, fills the one that fits and lets OnSecond set the clocks and
 * the next buttons. The button methods send requests whose answers replace the proxy's record and
 * then call back into Refresh or CurrentStage_refreshScrollView, so the window is redrawn from the
 * record and not from the click. Items for the initial and task rewards are added before the
 * request and taken back if it is refused, while the join and phase rewards and the diamond cost
 * wait for the answer.
 */
#include "src/events/party_panel.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_taskConfig.h"
#include "src/config/rows/Bm_task_conditionConfig.h"
#include "src/core/string_x.h"
#include "src/core/messenger.h"
#include "src/core/time_string_format.h"
#include "src/data/data_hooks.h"
#include "src/data/entity.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/quests/mission_info.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::ConfigManager;
using Json = engine::json::Json;

namespace {
constexpr const char* kStart = "Bkgnd/StartView";
constexpr const char* kReward = "Bkgnd/RewardView";
constexpr const char* kJoin = "Bkgnd/JoinView";
constexpr const char* kStage = "Bkgnd/StageView";
std::string T(const char* key) { return UIText::GetTextByConfigId(key); }
std::string PartyPath(const char* view, const std::string& rest) { return std::string(view) + "/" + rest; }

void PartyButtonOn(engine::Object* root, const std::string& path, bool on) {
  engine::Object* o = root->Find(path);
  if (auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr) b->SetIsEnabled(on);
}

void PartySprite(engine::Object* root, const std::string& path, const std::string& name) {
  engine::Object* o = root->Find(path);
  if (auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(name);
}

// A template because the reward lists of the config rows need not share a type; an itemEntityId
// and a value are all it asks of an element.
template <class V>
PartyPanel::Cells AnyCells(const V& v) {
  PartyPanel::Cells out;
  for (const auto& c : v) out.emplace_back(c.itemEntityId, c.value);
  return out;
}

// The proxy of the town shown; answers replace only its record.
PartyProxy& Shown() { return PartyProxy::Automatic(); }

// What one task cell needs, gathered from the config, the party record and the mission data. Both
// pointers may be null, and count is 0 without a condition.
struct TaskView {
  const Bellmeadow::Config::Bm_taskConfig* task = nullptr;
  const Bellmeadow::Config::Bm_task_conditionConfig* cond = nullptr;
  int progress = 0, count = 0;
  bool done = false;
};

// Joins three sources: the task's config row, the party record's list of finished tasks and the
// mission's progress. Whatever is not found keeps its default, so an unknown task id yields a view
// with null rows and not an error.
TaskView TaskOf(const ActivityParty& record, int taskId) {
  TaskView v;
  auto* cm = ConfigManager::Instance();
  v.task = cm ? cm->Find<Bellmeadow::Config::Bm_taskConfig>([taskId](const auto& r) { return r.taskId == taskId; }) : nullptr;
  // Only the first condition is read; the cell has room for a single progress line.
  if (v.task && !v.task->conditionIds.empty()) {
    const int cid = v.task->conditionIds[0];
    v.cond = cm->Find<Bellmeadow::Config::Bm_task_conditionConfig>([cid](const auto& r) { return r.conditionId == cid; });
  }
  v.count = v.cond ? v.cond->count : 0;
  v.done = std::any_of(record.finishTaskIds.begin(), record.finishTaskIds.end(), [taskId](const auto& e) { return e.second == taskId; });
  if (const Vo::Mission* m = MissionProxy::Instance().GetMissionData(taskId); m && v.cond) {
    // Progress is keyed by the condition id written as text, so condition 42 is looked up as "42".
    auto it = m->conditionsProgress.find(std::to_string(v.cond->conditionId));
    if (it != m->conditionsProgress.end()) v.progress = it->second;
  }
  // A finished task counts as full whatever the mission data says: with a count of 5 it reads 5/5
  // even if no progress is found.
  if (v.done) v.progress = v.count;
  return v;
}
}  // namespace

// Gives all the cells or none: the whole list is checked before anything is applied, and false
// means that nothing was added. An empty list counts as success, so callers can go on with a task
// or party that gives nothing.
bool PartyPanel::AddItems(const Cells& cells) {
  std::vector<EntityData> list;
  for (const auto& [id, n] : cells) list.emplace_back(id, n);
  if (list.empty()) return true;
  EntityParam check;
  if (!EntityManager::Instance().Checks(list, check)) return false;
  EntityParam param;
  param.SpecifyPos(640, 360, 0);
  EntityManager::Instance().Do(list, param);
  return true;
}

// Undoes AddItems after a refused request. Each reward id is rebuilt as a Consume entity with the
// same module type and item, and the same amount is then applied to it.
void PartyPanel::TakeBack(const Cells& cells) {
  for (const auto& [id, n] : cells) {
    const std::string back = EntityBehaviourUtil::GenerateEntityId(
        EntityBehaviourType::Consume, EntityBehaviourModuleType(EntityBehaviourUtil::ModuleType(id)), EntityBehaviourUtil::ItemDefId(id));
    EntityParam param;
    param.WithoutAnim().ConsumeAnyWay();
    EntityManager::Instance().Do(EntityData(back, n), param);
  }
}

// Wires the buttons and sets the captions that stay the same in every state; texts that depend on
// the state are set by the view methods. "Refresh" is registered by name so that code without a
// pointer to the panel, such as the party event handler, can redraw it.
void PartyPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  OnClick(this, root.Find("Bkgnd/CloseBtn"), [](PartyPanel* w) { UIModule::Instance().CloseWindow("PartyPanel"); (void)w; });
  OnClick(this, root.Find(PartyPath(kReward, "BtnOk")), [](PartyPanel* w) { w->btnOk_ValentimesDay(); });
  OnClick(this, root.Find(PartyPath(kJoin, "BtnJoin")), [](PartyPanel* w) { w->btnJoin_InviteFriends(); });
  // Both next buttons lead to NextPhase; the flag tells whether the phase reward is still due.
  OnClick(this, root.Find(PartyPath(kStage, "BtnNext")), [](PartyPanel* w) { w->NextPhase(true); });
  OnClick(this, root.Find(PartyPath(kStage, "BtnNextLate")), [](PartyPanel* w) { w->NextPhase(false); });
  // The slot number is captured by value, and SubmitTask turns it into a task id at the click, so
  // the cells can be refilled without wiring them again.
  for (int i = 0; i < kTasks; ++i)
    OnClick(this, root.Find(PartyPath(kStage, "Tasks/Task" + std::to_string(i) + "/BtnGet")), [i](PartyPanel* w) { w->SubmitTask(i); });
  for (int i = 0; i < kSlots; ++i)
    OnClick(this, root.Find(PartyPath(kStage, "Friends/Slot" + std::to_string(i) + "/Skip")), [](PartyPanel* w) { w->SkipFriend(); });
  SetLabelText(&root, "Bkgnd/Title", T("party_theme_1"));
  SetLabelText(&root, PartyPath(kStart, "BtnOk/Label"), T("common_button_ok"));
  SetLabelText(&root, PartyPath(kJoin, "TitleFriend"), T("party_invite"));
  SetLabelText(&root, PartyPath(kJoin, "Reward"), T("party_reward:"));
  SetLabelText(&root, PartyPath(kJoin, "BtnJoin/Label"), T("party_join"));
  SetLabelText(&root, PartyPath(kStage, "BtnNext/Label"), T("common_button_next"));
  SetLabelText(&root, PartyPath(kStage, "BtnNextLate/Label"), T("common_button_next"));
  SetLabelText(&root, PartyPath(kStage, "TitleFriend"), T("party_invite"));
  SetLabelText(&root, PartyPath(kStage, "TitleCurrentStage"), T("party_currentstage"));
  SetLabelText(&root, PartyPath(kStage, "TitleDuration"), T("party_duration"));
  RegisterInterface("Refresh", [this](const Values&) { Refresh(); });
}

void PartyPanel::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  Refresh();
  engine::Ref<PartyPanel> self(this);
  PartyProxy& pp = Shown();
  // The proxy can hold these callbacks longer than the panel lives, so they go through a Ref and
  // do nothing once the panel is gone.
  pp.onRefreshCall = [self] {
    if (PartyPanel* w = self.get()) w->Refresh();
  };
  pp.onRefreshScrollViewCall = [self] {
    if (PartyPanel* w = self.get()) w->CurrentStage_refreshScrollView();
  };
}

void PartyPanel::onClose() {
  UIBasePanel::onClose();
  PartyProxy& pp = Shown();
  // Answers that arrive after closing test these callbacks before calling them, so clearing them
  // is enough to stop the redraws.
  pp.onRefreshCall = nullptr;
  pp.onRefreshScrollViewCall = nullptr;
}

void PartyPanel::Refresh() { SetPartyState(); }

// Every redraw starts with all views hidden, so a change of state cannot leave two of them on. The
// state is kept in curPartyState because OnSecond and btnOk_ValentimesDay act on what is being
// shown.
void PartyPanel::SetPartyState() {
  engine::Object& root = object();
  for (const char* v : {kStart, kReward, kJoin, kStage}) SetPathActive(&root, v, false);
  PartyProxy& pp = Shown();
  curPartyState = pp.curPartyState();
  const auto* party = PartyConfigManage::GetPartyConfig();
  switch (curPartyState) {
    case PartyState::SyncingData: StartView(T("party_syncingdata"), false); break;
    case PartyState::StartViewNone: StartView(T("party_noparty"), false); break;
    case PartyState::StartViewPreview: StartView(T("party_nextparty"), true); break;
    case PartyState::ValentimesDayReceive:
      // Receiving lists the unlockElements, which btnOk_ValentimesDay hands out; the preview below
      // lists the phase rewards and hands out nothing.
      RewardView("common_button_receive", "party_1", "party_des_2", "party_subtitle_2", party ? AnyCells(party->unlockElements) : Cells{});
      break;
    case PartyState::ValentimesDayPreview:
      RewardView("common_button_ok", "party_1", "party_des_1", "party_subtitle_1", party ? AnyCells(party->phaseRewardss) : Cells{});
      break;
    case PartyState::InviteFriends: InviteFriends_refresh(); break;
    case PartyState::CurrentStage: CurrentStage_refresh(); break;
    case PartyState::EndGetRewardView: {
      Cells won;
      // Each value in limitRewards is the index of a phase whose reward was won: values 0 and 2
      // show the first and third phase rewards. An index outside the configured list is skipped.
      if (party && pp.curActivityParty())
        for (const auto& [k, phase] : pp.curActivityParty()->limitRewards)
          if (phase >= 0 && std::size_t(phase) < party->phaseRewardss.size())
            won.emplace_back(party->phaseRewardss[std::size_t(phase)].itemEntityId, party->phaseRewardss[std::size_t(phase)].value);
      RewardView("common_button_ok", "party_congratulation", "", "party_timereward", won);
      break;
    }
  }
  // No game second equals -1, so the OnSecond call below runs in full and the clocks are right at
  // once instead of at the next second.
  refreshOldTime = -1;
  OnSecond();
}

void PartyPanel::StartView(const std::string& text, bool preview) {
  engine::Object& root = object();
  SetPathActive(&root, kStart, true);
  SetLabelText(&root, PartyPath(kStart, "Label"), text);
  // The opening time shows for the preview alone; OnSecond writes its text in that state.
  SetPathActive(&root, PartyPath(kStart, "OpenTime"), preview);
}

// Fills the fixed row of cells from the left and hides those left over. Rewards beyond kCells are
// not shown, though callers still give the full list.
void PartyPanel::FillRewards(const Cells& cells) {
  engine::Object& root = object();
  for (int i = 0; i < kCells; ++i) {
    const std::string cell = PartyPath(kReward, "Cells/Cell" + std::to_string(i));
    const bool has = std::size_t(i) < cells.size();
    SetPathActive(&root, cell, has);
    if (!has) continue;
    const int item = EntityBehaviourUtil::ItemDefId(cells[std::size_t(i)].first);
    PartySprite(&root, cell + "/Icon", ID::IIcon(item));
    SetLabelText(&root, cell + "/Count", std::to_string(cells[std::size_t(i)].second));
    SetLabelText(&root, cell + "/Name", ID::ItemName(item));
    UITipHelper::Instance().SetItemTip(root.Find(cell), item);
  }
}

// Shared by the receive, preview and end states, which differ in their captions and cells. The
// button's action is not passed in: btnOk_ValentimesDay chooses it from curPartyState.
void PartyPanel::RewardView(const char* caption, const char* title, const char* text, const char* top, const Cells& cells) {
  engine::Object& root = object();
  SetPathActive(&root, kReward, true);
  // Enabled on each showing, which lifts the lock that btnOk_ValentimesDay sets while its request
  // runs.
  PartyButtonOn(&root, PartyPath(kReward, "BtnOk"), true);
  SetLabelText(&root, PartyPath(kReward, "BtnOk/Label"), T(caption));
  SetLabelText(&root, PartyPath(kReward, "Title"), T(title));
  // The end state passes "" for no text; the test keeps an empty key out of the text lookup.
  SetLabelText(&root, PartyPath(kReward, "Text"), *text ? T(text) : "");
  SetLabelText(&root, PartyPath(kReward, "Top"), T(top));
  FillRewards(cells);
}

// Draws the friend slots of both the invitation and the stage view. withSkip adds the paid skip
// button to empty slots and is set for the stage view only.
void PartyPanel::FillFriends(const std::string& path, bool withSkip) {
  engine::Object& root = object();
  PartyProxy& pp = Shown();
  const int max = pp.joinPeopleMax();
  const auto* party = PartyConfigManage::GetPartyConfig();
  for (int i = 0; i < kSlots; ++i) {
    const std::string slot = path + "/Slot" + std::to_string(i);
    // The view has kSlots places, and the party's maximum decides how many are used: with a
    // maximum of 3, slots 0 to 2 show and the rest are hidden.
    SetPathActive(&root, slot, i < max);
    if (i >= max) continue;
    const PartyFriend* f = nullptr;
    // Friends are keyed by slot number as text, so slot 2 looks up "2". A missing key means a free
    // place and leaves f null.
    if (pp.curActivityParty())
      if (auto it = pp.curActivityParty()->friends.find(std::to_string(i)); it != pp.curActivityParty()->friends.end()) f = &it->second;
    // Names come from players: shown as they are, never as markup.
    SetLabelRawText(&root, slot + "/Name", f ? (f->userId == 0 ? T("party_npc_friend") : StringX::WipeQuotationMark(f->townName)) : "");
    // User id 0 marks a friend bought with the skip button's kind of place, a non-player, so no
    // level is written for it.
    SetLabelText(&root, slot + "/Level", f && f->userId != 0 ? std::to_string(f->userLevel) : "");
    SetPathActive(&root, slot + "/Empty", !f);
    SetPathActive(&root, slot + "/Skip", withSkip && !f);
    if (withSkip && !f) {
      // Enabled on each refill, since SkipFriend disables the skip buttons before it sends its
      // request.
      PartyButtonOn(&root, slot + "/Skip", true);
      SetLabelText(&root, slot + "/Skip/Label", std::to_string(party ? party->npcCostPerJoin : 0));
    }
  }
}

void PartyPanel::InviteFriends_refresh() {
  engine::Object& root = object();
  PartyProxy& pp = Shown();
  SetPathActive(&root, kJoin, true);
  const auto& own = UserDataManager::Instance().user;
  // Joining needs all of these at once: not joined yet, a free place, a finish time below the
  // limit and an own record of at least the unlock level. Without an own user record the button
  // stays off.
  const bool can = !pp.IsInFriends() && pp.joinPeople() < pp.joinPeopleMax() && pp.finishTaskTime() < pp.limitTime() &&
                   own && own->level >= PartyProxy::getUnlockLv();
  PartyButtonOn(&root, PartyPath(kJoin, "BtnJoin"), can);
  // Green once the places are full, red before: 2 of 3 shows a red "2/3".
  SetLabelText(&root, PartyPath(kJoin, "FriendNum"),
               (pp.joinPeople() == pp.joinPeopleMax() ? "[30F430FF]" : "[FF362EFF]") + std::to_string(pp.joinPeople()) + "/" +
                   std::to_string(pp.joinPeopleMax()) + "[-]");
  const auto* party = PartyConfigManage::GetPartyConfig();
  if (party && !party->joinRewardss.empty()) {
    // The view has one place for a reward and shows the first; btnJoin_InviteFriends gives the
    // whole list.
    SetLabelText(&root, PartyPath(kJoin, "RewardNum"), std::to_string(party->joinRewardss[0].value));
    PartySprite(&root, PartyPath(kJoin, "RewardIcon"), ID::IIcon(EntityBehaviourUtil::ItemDefId(party->joinRewardss[0].itemEntityId)));
  }
  // No skip buttons here, as this view offers only joining.
  FillFriends(PartyPath(kJoin, "Slots"), false);
}

// Draws the whole stage view. The parts that change with friends and tasks are left to
// CurrentStage_refreshScrollView, which can also run alone.
void PartyPanel::CurrentStage_refresh() {
  engine::Object& root = object();
  SetPathActive(&root, kStage, true);
  // Both next buttons start hidden. OnSecond shows the right one and enables it as it does so,
  // which makes a full refresh the way to unlock a button that NextPhase disabled.
  SetPathActive(&root, PartyPath(kStage, "BtnNext"), false);
  SetPathActive(&root, PartyPath(kStage, "BtnNextLate"), false);
  PartyProxy& pp = Shown();
  const auto* party = PartyConfigManage::GetPartyConfig();
  // Cast to an unsigned type, a negative phase becomes a huge number and fails the same test as
  // one past the end.
  if (party && std::size_t(pp.curPhase()) < party->phaseRewardss.size()) {
    const auto& r = party->phaseRewardss[std::size_t(pp.curPhase())];
    const int item = EntityBehaviourUtil::ItemDefId(r.itemEntityId);
    PartySprite(&root, PartyPath(kStage, "PhaseReward/Icon"), ID::IIcon(item));
    SetLabelText(&root, PartyPath(kStage, "PhaseReward/Count"), std::to_string(r.value));
    UITipHelper::Instance().SetItemTip(root.Find(PartyPath(kStage, "PhaseReward/Icon")), item);
  }
  CurrentStage_refreshScrollView();
}

// Refills the counts, tasks and friends. It runs as the last step of CurrentStage_refresh and by
// itself after a submitted task or a skipped friend; in the second case the next buttons and the
// phase reward stay as they are.
void PartyPanel::CurrentStage_refreshScrollView() {
  engine::Object& root = object();
  PartyProxy& pp = Shown();
  const auto* party = PartyConfigManage::GetPartyConfig();
  // The phases are the party's durations entries.
  const int phases = party ? int(party->durations.size()) : 0;
  const int joined = pp.joinPeople(), max = pp.joinPeopleMax();
  SetLabelText(&root, PartyPath(kStage, "FriendNum"),
               (joined == max ? "[30F430FF]" : "[FF362EFF]") + std::to_string(joined) + "/" + std::to_string(max) + "[-]");
  const std::string stage = std::to_string(pp.curPhase() + 1) + "/" + std::to_string(phases);
  // Phases count from 0 but are shown from 1: with 3 durations, phase 1 reads "2/3", and phase 2
  // reads "3/3" in green as the last.
  SetLabelText(&root, PartyPath(kStage, "StageNum"), pp.curPhase() + 1 == phases ? "[30F430FF]" + stage + "[-]" : stage);
  if (!pp.curActivityParty()) return;
  const ActivityParty& record = *pp.curActivityParty();
  // Kept in the order of the cells, because SubmitTask uses a cell's number as the index into this
  // list.
  taskIds_.clear();
  for (const auto& [k, id] : record.taskIds) taskIds_.push_back(id);
  for (int i = 0; i < kTasks; ++i) {
    const std::string cell = PartyPath(kStage, "Tasks/Task" + std::to_string(i));
    const bool has = std::size_t(i) < taskIds_.size();
    SetPathActive(&root, cell, has);
    if (!has) continue;
    const TaskView v = TaskOf(record, taskIds_[std::size_t(i)]);
    // The condition must exist: without one, progress and count are both 0 and the comparison
    // alone would call the task complete.
    const bool complete = v.cond && v.progress >= v.count;
    std::string details = v.cond ? T(v.cond->text.c_str()) : "";
    // The first "{0}" in the text gives way to the count; a text without it is shown unchanged.
    if (auto at = details.find("{0}"); at != std::string::npos) details.replace(at, 3, std::to_string(v.count));
    SetLabelText(&root, cell + "/Details", details);
    SetLabelText(&root, cell + "/Progress", std::to_string(v.progress) + "/" + std::to_string(v.count));
    // The task's picture (an item's: its tip tells where the item comes from) and what it gives.
    const std::string icon = v.task ? v.task->icon : "";
    PartySprite(&root, cell + "/Icon", icon.empty() ? "" : "i" + icon);
    int iconItem = 0;
    // Reads the leading number of the icon name, so "1203" gives 1203. A name that does not start
    // with a number leaves iconItem at 0.
    std::from_chars(icon.data(), icon.data() + icon.size(), iconItem);
    UITipHelper::Instance().SetItemTip(TipType::Go, root.Find(cell + "/Icon"), iconItem, {-30, 0});
    const Cells gives = v.task ? AnyCells(v.task->basicRewardss) : Cells{};
    for (int g = 0; g < kTaskRewards; ++g) {
      const std::string gem = cell + "/Gem" + std::to_string(g);
      const bool on = std::size_t(g) < gives.size();
      SetPathActive(&root, gem, on);
      if (!on) continue;
      PartySprite(&root, gem, ID::IIcon(EntityBehaviourUtil::ItemDefId(gives[std::size_t(g)].first)));
      SetLabelText(&root, gem + "/Num", std::to_string(gives[std::size_t(g)].second));
    }
    // Exactly one of the three marks shows: done, ready to submit or incomplete. A task that has
    // reached its count stays at the button until the record lists it as finished.
    SetPathActive(&root, cell + "/Done", v.done);
    SetPathActive(&root, cell + "/BtnGet", !v.done && complete);
    // Each refill unlocks the button that SubmitTask disabled.
    PartyButtonOn(&root, cell + "/BtnGet", true);
    SetLabelText(&root, cell + "/BtnGet/Label", T("Common_Btn_Submit"));
    SetPathActive(&root, cell + "/Incomplete", !v.done && !complete);
    SetLabelText(&root, cell + "/Incomplete", T("incomplete"));
  }
  FillFriends(PartyPath(kStage, "Friends"), true);
}

void PartyPanel::Update() {
  OnSecond();
}

// Keeps the clocks and the next buttons up to date. It is called every frame but works once per
// game second, and it does nothing in states without a running clock.
void PartyPanel::OnSecond() {
  const int now = int(engine::Time::time());
  // The time is cut to whole seconds: 12.1 and 12.9 both give 12, so the second call returns here.
  if (now == refreshOldTime) return;
  refreshOldTime = now;
  engine::Object& root = object();
  PartyProxy& pp = Shown();
  if (curPartyState == PartyState::StartViewPreview) {
    std::string t = T("party_later");
    auto at = t.find("{0}");
    const std::string left = TimeStringFormat::Format(int(pp.getOpenTime()), 1);
    if (at != std::string::npos) t.replace(at, 3, left);
    SetLabelText(&root, PartyPath(kStart, "OpenTime"), t);
  }
  if (curPartyState != PartyState::CurrentStage) return;
  // The party is treated as over with one second left, the same bound at which NextPhase stops
  // sending.
  if (pp.getEndTime() <= 1) {
    UIModule::Instance().CloseWindow("PartyPanel");
    return;
  }
  SetLabelText(&root, PartyPath(kStage, "Duration"), TimeStringFormat::Format(int(pp.getEndTime()), 1));
  const bool complete = pp.isFinishAllTask();
  auto show = [&root](const char* name, bool on) { SetPathActive(&root, PartyPath(kStage, name), on); };
  // The reward's caption and the phase reward offer the time reward; past the deadline the stage
  // switches to the time-over state, which offers only the late next button.
  auto rewardShown = [&show](bool on) {
    show("RewardTitle", on);
    show("PhaseReward", on);
  };
  // The order of the cases matters. Tasks finished in time win over a countdown that may still be
  // running; the countdown comes next; only after it can finished tasks count as late.
  if (complete && pp.finishedInTime()) {
    rewardShown(true);
    SetLabelText(&root, PartyPath(kStage, "RewardTitle"), T("party_congratulation"));
    show("RewardTime", false);
    // Enabled only on the change from hidden to shown. Doing it every second would undo the lock
    // that NextPhase puts on the button while its request runs.
    if (engine::Object* b = root.Find(PartyPath(kStage, "BtnNext")); b && !b->activeSelf()) {
      b->SetActive(true);
      PartyButtonOn(&root, PartyPath(kStage, "BtnNext"), true);
    }
  } else if (pp.getRewardTime() > 0) {
    rewardShown(true);
    SetLabelText(&root, PartyPath(kStage, "RewardTitle"), T("party_timereward"));
    show("RewardTime", true);
    // The button may still be on from an earlier second, so this case switches it off itself.
    show("BtnNext", false);
    SetLabelText(&root, PartyPath(kStage, "RewardTime"), TimeStringFormat::Format(int(pp.getRewardTime()), 1));
  } else if (complete) {
    // Finished too late: the phase reward disappears, and the late button leads on without it.
    rewardShown(false);
    show("RewardTime", false);
    // As with BtnNext, enabled once when it appears, so a press keeps it locked.
    if (engine::Object* b = root.Find(PartyPath(kStage, "BtnNextLate")); b && !b->activeSelf()) {
      b->SetActive(true);
      show("BtnNext", false);
      PartyButtonOn(&root, PartyPath(kStage, "BtnNextLate"), true);
    }
  } else {
    // Tasks left past the deadline: the countdown's caption stays unless the time-over state
    // was shown.
    if (engine::Object* late = root.Find(PartyPath(kStage, "BtnNextLate")); late && late->activeSelf())
      rewardShown(false);
    show("BtnNext", false);
    show("BtnNextLate", false);
  }
}

// One button with three meanings, chosen by the state on display: it confirms the preview, takes
// the initial rewards, or closes the window in any other state.
void PartyPanel::btnOk_ValentimesDay() {
  PartyProxy& pp = Shown();
  if (curPartyState == PartyState::ValentimesDayPreview) {
    // Marks the preview as seen; Refresh then asks the proxy which state follows.
    pp.setPreviewReward(true);
    Refresh();
    return;
  }
  if (curPartyState != PartyState::ValentimesDayReceive) {
    UIModule::Instance().CloseWindow("PartyPanel");
    return;
  }
  const auto* event = PartyConfigManage::GetEventConfig();
  const auto* party = PartyConfigManage::GetPartyConfig();
  if (event && party) {
    // The initial rewards are checked as a whole: a reward that does not fit applies none.
    const Cells cells = AnyCells(party->unlockElements);
    if (!AddItems(cells)) return;
    // Set before the answer so that the window moves on at once; the refusal callback below sets
    // it back.
    pp.setReceiveReward(true);
    Refresh();
    pp.GetMissionVo();
    // Must follow Refresh, because RewardView enables this same button whenever it is drawn.
    PartyButtonOn(&object(), PartyPath(kReward, "BtnOk"), false);
    // The mode is noted at the click, so both callbacks find the proxy it belonged to even if
    // another town is shown when the answer comes.
    const GameMode m = pp.mode();
    PartyProxy::Send("activity.getPartyInitRewards", Json::array({event->indexId}),
                     [m](const Json& list) {
                       PartyProxy& p = PartyProxy::Same(m);
                       p.InitFromList(list);
                       if (p.onRefreshCall) p.onRefreshCall();
                     },
                     [m, cells](int) {
                       // Refused: the rewards applied first are taken back and the party waits again.
                       TakeBack(cells);
                       PartyProxy& p = PartyProxy::Same(m);
                       p.setReceiveReward(false);
                       if (p.onRefreshCall) p.onRefreshCall();
                     });
  }
  Messenger::Broadcast("GameMainUIEvent:RefreshBtnsVisible");
}

// Joins the party of the neighbour being visited. The limit is checked against the player's own
// proxy, while the answer updates the neighbour's.
void PartyPanel::btnJoin_InviteFriends() {
  PartyProxy& own = PartyProxy::Instance();
  // The limit applies at the maximum itself: with a maximum of 5, the sixth join is stopped with a
  // message and nothing is sent.
  if (own.getCurJoinCount() >= PartyProxy::getMaxJoinCount() && own.curActivityParty()) {
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(T("party_helplimit"));
    return;
  }
  const auto* event = PartyConfigManage::GetEventConfig();
  const auto* party = PartyConfigManage::GetPartyConfig();
  const auto& host = UserDataManager::Neighbor().user;
  if (!event || !party || !host) return;
  PartyButtonOn(&object(), PartyPath(kJoin, "BtnJoin"), false);
  const Cells rewards = AnyCells(party->joinRewardss);
  PartyProxy::Send("activity.joinParty", Json::array({event->indexId, host->userId}), [rewards](const Json& answer) {
    PartyProxy& p = PartyProxy::Neighbor();
    // The list is taken over and the window redrawn before the code is looked at, so a refusal
    // also brings the friend slots up to date.
    p.InitFromList(answer.value("activityPartyList", Json()));
    if (p.onRefreshCall) p.onRefreshCall();
    // Any code but 0 means that the join was not accepted: a dialog is shown and no reward is
    // added.
    if (answer.value("code", 0) != 0) {
      if (GlobalBubble::I) {
        DialogParam d;
        d.msg = T("party_enoughfriendsnow");
        d.hasTopRightCloseBtn = false;
        d.canCloseWhenClickBlankArea = false;
        GlobalBubble::I->ShowDialog(d);
      }
      return;
    }
    // The join reward is added only after acceptance, so unlike the task rewards it never has to
    // be taken back.
    if (!AddItems(rewards)) return;
    if (p.OnRefreshCallMap) p.OnRefreshCallMap();
  });
}

// Hands in the task in a cell. Its rewards are added first and the request follows, so a refusal
// has to take them back.
void PartyPanel::SubmitTask(int slot) {
  const auto* event = PartyConfigManage::GetEventConfig();
  // The cell number is checked against the list from the last refill, which may hold fewer tasks
  // than there are cells.
  if (!event || slot < 0 || std::size_t(slot) >= taskIds_.size()) return;
  const int taskId = taskIds_[std::size_t(slot)];
  const std::string button = PartyPath(kStage, "Tasks/Task" + std::to_string(slot) + "/BtnGet");
  PartyButtonOn(&object(), button, false);
  auto* cm = ConfigManager::Instance();
  const auto* task = cm ? cm->Find<Bellmeadow::Config::Bm_taskConfig>([taskId](const auto& r) { return r.taskId == taskId; }) : nullptr;
  // A task without a config row has no rewards; AddItems accepts the empty list and the request is
  // still sent.
  const Cells rewards = task ? AnyCells(task->basicRewardss) : Cells{};
  if (!AddItems(rewards)) return;
  engine::Ref<PartyPanel> self(this);
  PartyProxy::Send("activity.finishPartyTask", Json::array({event->indexId, taskId}),
                   [](const Json& list) {
                     PartyProxy& p = PartyProxy::Instance();
                     p.InitFromList(list);
                     if (p.onRefreshScrollViewCall) p.onRefreshScrollViewCall();
                   },
                   [rewards, self, button](int) {
                     // The rewards are taken back even if the window has closed; only the button
                     // needs the panel to be alive.
                     TakeBack(rewards);
                     if (PartyPanel* w = self.get()) PartyButtonOn(&w->object(), button, true);
                   });
}

// Fills a free friend place for diamonds. The cost is checked before the request but charged only
// when the answer arrives.
void PartyPanel::SkipFriend() {
  const auto* event = PartyConfigManage::GetEventConfig();
  const auto* party = PartyConfigManage::GetPartyConfig();
  if (!event || !party) return;
  EntityData cost = EntityBehaviourUtil::GenerateDiamondEntity(party->npcCostPerJoin, EntityBehaviourType::Consume);
  // If the player cannot pay, the recharge hook is called when one is set, and no request goes
  // out.
  if (!EntityManager::Instance().Check(cost, EntityParam())) {
    if (auto& open = DataHooks::Get().openRecharge) open(10000001);
    return;
  }
  // All skip buttons are locked, not just the one pressed, so a second place cannot be bought
  // before the first answer.
  for (int i = 0; i < kSlots; ++i) PartyButtonOn(&object(), PartyPath(kStage, "Friends/Slot" + std::to_string(i) + "/Skip"), false);
  // The callback keeps the price by value, so the amount charged is the amount checked above.
  const int price = party->npcCostPerJoin;
  PartyProxy::Send("activity.skipPartyFriend", Json::array({event->indexId}), [price](const Json& list) {
    PartyProxy& p = PartyProxy::Instance();
    p.InitFromList(list);
    EntityParam param;
    param.WithoutAnim();
    EntityManager::Instance().Do(EntityBehaviourUtil::GenerateDiamondEntity(price, EntityBehaviourType::Consume), param);
    if (p.onRefreshScrollViewCall) p.onRefreshScrollViewCall();
  });
}

// Asks the server for the next phase. The window moves on only with the answer, and a refusal just
// enables the pressed button again.
void PartyPanel::NextPhase(bool inTime) {
  const auto* event = PartyConfigManage::GetEventConfig();
  PartyProxy& pp = PartyProxy::Instance();
  if (!event || pp.getEndTime() <= 1) return;
  const std::string button = PartyPath(kStage, inTime ? "BtnNext" : "BtnNextLate");
  PartyButtonOn(&object(), button, false);
  engine::Ref<PartyPanel> self(this);
  PartyProxy::Send("activity.enterNextPhase", Json::array({event->indexId}),
                   [inTime](const Json& list) {
                     PartyProxy& p = PartyProxy::Instance();
                     // The finished tasks go with the phase only once the server has moved on.
                     p.InitFromList(list);
                     const auto* party = PartyConfigManage::GetPartyConfig();
                     // The record already holds the new phase here, so the reward belongs to the
                     // one before it: after a move from phase 0 to 1, left is 0 and the first
                     // phase reward is added. A late move adds none.
                     const int left = p.curPhase() - 1;
                     if (inTime && party && left >= 0 && std::size_t(left) < party->phaseRewardss.size())
                       AddItems({{party->phaseRewardss[std::size_t(left)].itemEntityId, party->phaseRewardss[std::size_t(left)].value}});
                     // The new phase brings other tasks, so the mission data is asked for again.
                     p.GetMissionVo();
                     if (p.onRefreshCall) p.onRefreshCall();
                   },
                   [self, button](int) {
                     if (PartyPanel* w = self.get()) PartyButtonOn(&w->object(), button, true);
                   });
}

// An empty string means that no time is left, and Show relies on it to hide the object.
std::string partyMainUI::GetTime() {
  const std::int64_t left = PartyProxy::Automatic().getEndTime();
  return left > 0 ? TimeStringFormat::Format(int(left), 1) : std::string();
}

void partyMainUI::Start() {
  // Remembers the second already drawn, so Update waits for the next one.
  updateTime = int(engine::Time::time());
  SetLabelText(&object(), "Time", GetTime());
}

void partyMainUI::Update() {
  const int now = int(engine::Time::time());
  if (now == updateTime) return;
  updateTime = now;
  Show();
}

void partyMainUI::Show() {
  const std::string text = GetTime();
  SetLabelText(&object(), "Time", text);
  // The text is written before the object is switched off, so the label is empty and not stuck at
  // its last time.
  if (text.empty()) object().SetActive(false);
}
