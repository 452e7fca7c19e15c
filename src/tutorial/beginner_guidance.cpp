/*
 * Runs the tutorial as a state machine over a table of steps sorted by group and step. ShowGuide
 * makes a row current, presents it by its guide type and listens for the events in its end
 * behaviour. OnMsgEvent matches incoming events against that row and moves on through NextStep,
 * which reports the step with TellServer and lets TakeATry choose the next row from the progress
 * pair. The finished pairs in history decide what may still be shown. LoadSteps must run before
 * the lookups, and CleanGuide clears the pending callbacks and listeners of one step before
 * another is presented.
 */
#include "src/tutorial/beginner_guidance.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/semantics.h"
#include "engine/ui/root.h"
#include "src/config/config_manager.h"
#include "src/config/rizora_ziz.h"
#include "src/core/defer.h"
#include "src/core/guide_hooks.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/hud/ruvu.h"
#include "src/tutorial/guidance_tip.h"
#include "src/tutorial/guide_trigger.h"
#include "src/tutorial/instructor_guidance.h"
#include "src/ui/fx/quill_animators.h"
#include "src/ui/tips/drag_drop_extend_tip.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

using Bellmeadow::Config::ConfigManager;

TransformRef BeginnerGuidance::root_;

TutorialScenes& TutorialScenes::Get() {
  static TutorialScenes scenes;
  return scenes;
}

namespace {
// Keeps empty pieces and returns at least one element: "a||b" gives "a", "" and "b", and an empty
// text gives one empty piece. Callers may therefore read element 0 without a check.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}
// Reads the level through Instance(), while LoadedLevel reads it through Automatic(). The two may
// not be swapped blindly: step choice uses this one and isFinished uses the other. Both give 0
// when there is no user.
int OwnLevel() {
  const auto& u = UserDataManager::Instance().user;
  return u ? u->level : 0;
}
int LoadedLevel() {
  const auto& u = UserDataManager::Automatic().user;
  return u ? u->level : 0;
}
bool WindowOpen(const std::string& name) { return UIModule::Instance().IsOpen(name); }
void CloseIfOpen(const std::string& name) {
  if (WindowOpen(name)) UIModule::Instance().CloseWindow(name);
}
}  // namespace

BeginnerGuidance::BeginnerGuidance() = default;

void BeginnerGuidance::Awake() {}
void BeginnerGuidance::OnDestroy() {
  CleanMsgEvent();
  // The flag guards the two ids, which mean something only after attachUIOpenEvent has stored
  // them.
  if (hooksAttached_) {
    UIModule::OnOpenEvent.Remove(openHookId_);
    UIModule::OnCloseEvent.Remove(closeHookId_);
    hooksAttached_ = false;
  }
}

// ---------------------------------------------------------------- step table and progress

std::vector<GuideProgress> BeginnerGuidance::stringArryToListGuideProgress(const std::vector<std::string>* ary) {
  // An entry must be exactly two integers joined by one underscore. "12_3" becomes group 12, step
  // 3, while "12", "12_3_1" and "a_3" are dropped without stopping the rest.
  std::vector<GuideProgress> out;
  if (!ary) return out;
  for (const std::string& v : *ary) {
    std::vector<std::string> parts = Split(v, '_');
    GuideProgress p;
    if (parts.size() != 2 || !engine::TryParseInt(parts[0], p.guideGroup) || !engine::TryParseInt(parts[1], p.stepId))
      continue;
    out.push_back(p);
  }
  return out;
}

void BeginnerGuidance::InitData(const GuideVo& gv) {
  if (!DataManager::Available()) return;
  // An empty record wipes both history and progress, so nothing from an earlier load carries over.
  if (gv.guides.empty()) {
    history_.clear();
    progress_ = {};
    return;
  }
  std::vector<std::string> values;
  for (const auto& [key, value] : gv.guides) values.push_back(value);
  history_ = stringArryToListGuideProgress(&values);
  // Progress comes from the last entry in the container's own order, not from the highest group.
  // If that entry does not parse, progress falls back to its default even though the history may
  // hold valid pairs.
  std::vector<std::string> last{values.back()};
  std::vector<GuideProgress> p = stringArryToListGuideProgress(&last);
  progress_ = p.empty() ? GuideProgress{} : p.front();
}

void BeginnerGuidance::LoadSteps() {
  if (loaded_) return;
  std::vector<GuideRow> rows;
  if (auto all = ConfigManager::Instance()->FindAll<GuideRow>()) rows = *all;
  LoadSteps(std::move(rows));
}

void BeginnerGuidance::LoadSteps(std::vector<GuideRow> rows) {
  // The table is built once. currentGuide_, repeatStep_ and captured callbacks keep raw pointers
  // into steps_, and a second load would leave them dangling.
  if (loaded_) return;
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted rather than rows, so the original position of each row stays known. Rows
  // (2,1), (1,2), (1,1) give the order 2, 1, 0. The stable sort keeps duplicates of a pair in
  // table order.
  std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) {
    const GuideRow &x = rows[a], &y = rows[b];
    return x.guideGroup != y.guideGroup ? x.guideGroup < y.guideGroup : x.step < y.step;
  });
  steps_.clear();
  steps_.reserve(rows.size());
  for (std::size_t i : order) steps_.push_back(rows[i]);
  tableOrder_.assign(rows.size(), nullptr);
  // Maps each original position to the row's new place in steps_. With the order 2, 1, 0,
  // tableOrder_[2] points at steps_[0]. The pointers hold because steps_ does not grow after this.
  for (std::size_t pos = 0; pos < order.size(); ++pos) tableOrder_[order[pos]] = &steps_[pos];
  loaded_ = true;
  // Runs last because it looks rows up with FindStep and edits them in place.
  InitTmpConfig();
}

const GuideRow* BeginnerGuidance::FindStep(int group, int step) const {
  for (const GuideRow& r : steps_)
    if (r.guideGroup == group && r.step == step) return &r;
  return nullptr;
}

const GuideRow* BeginnerGuidance::FindMaxStep(int group) const {
  const GuideRow* best = nullptr;
  // The strict comparison keeps the first of several rows that share the highest step.
  for (const GuideRow& r : steps_)
    if (r.guideGroup == group && (!best || r.step > best->step)) best = &r;
  return best;
}

const GuideRow* BeginnerGuidance::FindKeyStep(int group) const {
  // The key step is the first row flagged as committed, or the highest step when the group has
  // none. Finishing it counts as finishing the group, even if later steps remain.
  for (const GuideRow& r : steps_)
    if (r.guideGroup == group && r.committedStep) return &r;
  return FindMaxStep(group);
}

int BeginnerGuidance::FindKeyStepIndex(int group) const {
  const GuideRow* key = FindKeyStep(group);
  // 0 stands for a group without rows; IsGroupKeyCompleted then looks for the pair (group, 0) in
  // the history.
  return key ? key->step : 0;
}

std::vector<const GuideRow*> BeginnerGuidance::FindStepsByGroup(int group) const {
  std::vector<const GuideRow*> out;
  for (const GuideRow& r : steps_)
    if (r.guideGroup == group) out.push_back(&r);
  std::stable_sort(out.begin(), out.end(), [](const GuideRow* a, const GuideRow* b) { return a->step < b->step; });
  return out;
}

bool BeginnerGuidance::HasNextStep(const GuideRow* guide, const GuideRow** next) const {
  if (next) *next = nullptr;
  if (!guide) return false;
  const GuideRow* best = nullptr;
  // Finds the smallest step above the given one, so gaps are allowed: from step 2 in a group of 1,
  // 2, 5 the answer is 5. On equal steps the later row wins.
  for (const GuideRow& r : steps_)
    if (r.guideGroup == guide->guideGroup && r.step > guide->step && (!best || r.step <= best->step)) best = &r;
  if (next) *next = best;
  return best != nullptr;
}

bool BeginnerGuidance::GetPrevStep(const GuideRow* guide, const GuideRow** prev) const {
  if (prev) *prev = nullptr;
  if (!guide) return false;
  const GuideRow* best = nullptr;
  // The mirror of HasNextStep: the largest step below the given one, with the later row winning a
  // tie.
  for (const GuideRow& r : steps_)
    if (r.guideGroup == guide->guideGroup && r.step < guide->step && (!best || r.step >= best->step)) best = &r;
  if (prev) *prev = best;
  return best != nullptr;
}

void BeginnerGuidance::NextStep() {
  if (currentGuide_) TellAndTry();
}

void BeginnerGuidance::PrevStep() {
  const GuideRow* prev = nullptr;
  // Going back shows the earlier row without touching progress or history, so nothing is reported.
  if (currentGuide_ && GetPrevStep(currentGuide_, &prev)) ShowGuide(prev);
}

void BeginnerGuidance::NextGroup() {
  if (!currentGuide_) return;
  // The group is copied first because the current row is cleared before the reports. With no
  // current row, the completion events sent by TellServer cannot match the step being left.
  const int group = currentGuide_->guideGroup;
  CleanGuide();
  currentGuide_ = nullptr;
  // The key step is reported so that the group counts as completed, and then the highest step so
  // that TakeATry finds progress at the end of the group and leaves it. When both are the same
  // step, the history check in TellServer holds back the second request.
  if (const GuideRow* key = FindKeyStep(group)) TellServer(group, key->step);
  if (const GuideRow* max = FindMaxStep(group)) TellAndTry({group, max->step});
}

GuideRow* BeginnerGuidance::mutableRow(const GuideRow* row) {
  if (!row) return nullptr;
  // Finds the writable row by address, so a pointer that is not into steps_ yields null instead of
  // being cast.
  for (GuideRow& r : steps_)
    if (&r == row) return &r;
  return nullptr;
}

void BeginnerGuidance::InitTmpConfig() {
  // Corrections to the loaded rows. Each helper accepts null, so a table without one of these rows
  // is left alone. Level bits are or-ed in and keep the flags already there: 1 with 2 added
  // becomes 3.
  auto row = [this](int g, int s) { return mutableRow(FindStep(g, s)); };
  auto orLevel = [](GuideRow* r, int bits) {
    if (r) r->parentLevel |= bits;
  };
  auto tag2 = [](GuideRow* r) {
    if (r && r->tagPositionValues.size() >= 3) r->tagPositionValues[1] = r->tagPositionValues[2] = 2;
  };
  auto add = [](GuideRow* r, const std::string& e) {
    if (r) AddEvent(*r, e);
  };
  GuideRow* r = row(2, 2);
  orLevel(r, 2), tag2(r);
  // An entry on Guide.Step.Start is tested while ShowGuide is still starting the step, so it can
  // move the tutorial on before the step's own presentation appears.
  add(row(3, 1), "*NextGroup.Guide.Step.Start@NotEmptyField");
  orLevel(row(3, 3), 2);
  r = row(4, 6);
  orLevel(r, 2), tag2(r);
  add(row(5, 6), "$UI.BuildingWorkmenPanel.Open");
  add(row(6, 1), "*NextGroup.Guide.Step.Start@NotEmptyField");
  r = row(6, 4);
  add(r, "$Flower.Plant@NotEmptyField"), add(r, "$Flower.Plant.End");
  r = row(7, 1);
  orLevel(r, 1), add(r, "*NextGroup.Guide.Step.Start@NotEmptyFlowerStand");
  add(row(7, 3), "*NextGroup.Guide.Step.Start@NotStoreFlower");
  add(row(21, 3), "$Guide.Step.Start");
  add(row(5, 1), "*NextGroup.Guide.Step.Start@CannotPutBuildingToMap#25010001");
  add(row(10, 1), "*NextGroup.Guide.Step.Start@CannotPutBuildingToMap#25020001");
  add(row(22, 1), "*NextGroup.Guide.Step.Start@CannotPutBuildingToMap#28150001");
}

std::vector<const GuideRow*> BeginnerGuidance::GroupInTableOrder(int group) const {
  std::vector<const GuideRow*> out;
  // Yields the rows in the order the table listed them, which may differ from step order. Init and
  // levelMeetOrForceByTheEndOfLast rely on it for the front and back of a group.
  for (const GuideRow* r : tableOrder_)
    if (r->guideGroup == group) out.push_back(r);
  return out;
}

// ---------------------------------------------------------------- reporting and queries

void BeginnerGuidance::TellServer(int g, int s) {
  // Must come before the pair enters the history, because mark treats a pair already there as
  // logged.
  mark(g, s);
  ResetAnimators();
  // Progress moves before the announcement, so a step that ends on the event already sees the new
  // pair.
  progress_ = {g, s};
  OnMsgEvent("Guide.Step.Completed", {std::any(g), std::any(s)});
  // The pair reported, not the progress: a step ending on this announcement reports its own.
  if (!addFootPrintWhenFinishOneStep({g, s})) return;
  sent_.push_back({g, s});
  const auto& user = UserDataManager::Instance().user;
  // Sent once per pair, since the history check above returns on a repeat. The body is user id,
  // group and step, for example [0, 5, 2] when no user is present.
  auto req = MakeRequest<Request>("game.guide", engine::json::Json::array({user ? user->userId : 0, g, s}));
  req->SetImmediate(true);
  req->Do(nullptr, nullptr);
}

void BeginnerGuidance::TellAndTry(const std::vector<int>& args) {
  // Needs at least a group and a step; a shorter list is ignored and values after the second are
  // not read.
  if (args.size() < 2) return;
  ResetGTip();
  // The report comes before the try because TakeATry works out the next row from the progress that
  // TellServer sets.
  TellServer(args[0], args[1]);
  TakeATry(false, {});
}

void BeginnerGuidance::TellAndTry() {
  if (currentGuide_) TellAndTry({currentGuide_->guideGroup, currentGuide_->step});
}

void BeginnerGuidance::mark(int g, int s) {
  const int eg = RizoraZiz::ConstValue("EndGuidanceGroupID");
  const int es = RizoraZiz::ConstValue("EndGuidanceStepID");
  // Both constants must be configured; with either one absent no completion is logged.
  if (eg == kMissing || es == kMissing) return;
  if (g == eg && s == es && !isSpecifiedGuideFinished(g, s))
    if (auto& log = TutorialScenes::Get().logTutorialComplete) log();
}

bool BeginnerGuidance::addFootPrintWhenFinishOneStep(const GuideProgress& p) {
  // Keeps pairs unique in the history. The result tells TellServer whether the pair is new and has
  // to be sent.
  if (isSpecifiedGuideFinished(p.guideGroup, p.stepId)) return false;
  history_.push_back(p);
  return true;
}

bool BeginnerGuidance::isSpecifiedGuideFinished(int g, int s) const {
  return std::any_of(history_.begin(), history_.end(),
                     [g, s](const GuideProgress& p) { return p.guideGroup == g && p.stepId == s; });
}

bool BeginnerGuidance::IsCompleted(const GuideRow* guide) const {
  return guide && isSpecifiedGuideFinished(guide->guideGroup, guide->step);
}

bool BeginnerGuidance::IsGroupKeyCompleted(int group) const {
  return loaded_ && isSpecifiedGuideFinished(group, FindKeyStepIndex(group));
}

bool BeginnerGuidance::isAnyGroupTouched(int g) const {
  return std::any_of(history_.begin(), history_.end(), [g](const GuideProgress& p) { return p.guideGroup == g; });
}

bool BeginnerGuidance::IsCompleted(int group) const {
  // A group with rows is judged by its key step. One that has no rows in the table counts as
  // completed once the history holds any step of it.
  return FindKeyStep(group) ? IsGroupKeyCompleted(group) : isAnyGroupTouched(group);
}

bool BeginnerGuidance::CurrentStepAims(const std::string& window, const std::string& targetEnd) const {
  const GuideRow* c = currentGuide_;
  if (!c || c->endUIPanel != window || c->endTargetDisplay.empty()) return false;
  // Compares the end of the target path, so a caller can name the last part of it without knowing
  // the parents.
  return c->endTargetDisplay.ends_with(targetEnd);
}

bool BeginnerGuidance::isGuildFinished() const {
  return isAnyGroupTouched(RizoraZiz::ConstValue("Guidance_IsFinished_30")) &&
         isAnyGroupTouched(RizoraZiz::ConstValue("Guidance_IsFinished_31"));
}

bool BeginnerGuidance::isFinished() const {
  // With guidance switched off everything counts as finished, which makes TakeATry choose nothing.
  if (!IsEnableByGM()) return true;
  const int level = LoadedLevel();
  int maxTrigger = kMissing;
  for (const GuideRow& r : steps_) maxTrigger = std::max(maxTrigger, r.triggerValue);
  // While a higher trigger value lies ahead, the tutorial is not over. With trigger values up to
  // 12, a player at level 9 gets false here before any group is examined.
  if (!steps_.empty() && level < maxTrigger) return false;
  // At or above the highest value, Trigger1 groups matter only when their value equals the level
  // exactly; the Trigger3 and Trigger4 groups below must be completed whatever the level.
  for (const GuideRow& r : steps_)
    if (r.trigger == Trigger1 && r.triggerValue == level && !IsCompleted(r.guideGroup)) return false;
  for (int t : {Trigger3, Trigger4})
    for (const GuideRow& r : steps_)
      if (r.trigger == t && !IsCompleted(r.guideGroup)) return false;
  return true;
}

std::string BeginnerGuidance::GuideToString(const GuideRow* guide) {
  if (!guide) return "";
  return std::to_string(guide->guideGroup) + "/" + std::to_string(guide->step);
}

// ---------------------------------------------------------------- runner

void BeginnerGuidance::Init() {
  LoadSteps();
  // Raised before the current step is cleared, so that a step waiting for this event can still end
  // on it.
  if (DataManager::Mode() == GameMode::Other) OnMsgEvent("Friend.Home.Enter", {});
  isLoadingInstructor_ = false;
  currentGuide_ = nullptr;
  repeatStep_ = nullptr;
  repeatStepCount_ = 0;
  CleanGuide();
  // The animators are added once and kept across later calls of Init; a new one is made only when
  // the reference is empty.
  if (!scaling_.get()) {
    auto* s = object().AddComponent<QuillScalingAnimator>();
    s->targtSetType = QuillAnimator::TargetSetType::SingleSet;
    s->BlendingMode = QuillAnimator::EBlendingMode::SWITCH_TO_LATTER;
    s->LoopMode = QuillAnimator::ELoopMode::PINGPONG;
    s->AnimationLength = 0.5f;
    s->InitialScale = {1, 1, 1};
    s->TargetScale = {1.1f, 1.1f, 1.1f};
    s->StaticScale = {1, 1, 1};
    scaling_ = engine::Ref<QuillScalingAnimator>(s);
  }
  if (!alpha_.get()) {
    auto* a = object().AddComponent<QuillWidgetAlphaAnimator>();
    a->targtSetType = QuillAnimator::TargetSetType::SingleSet;
    a->BlendingMode = QuillAnimator::EBlendingMode::SWITCH_TO_LATTER;
    a->LoopMode = QuillAnimator::ELoopMode::PINGPONG;
    a->AnimationLength = 0.5f;
    a->InitAlpha = 1;
    a->TargetAlpha = 0.65f;
    a->StaticAlpha = 1;
    a->UseInitAlpha = true;
    alpha_ = engine::Ref<QuillWidgetAlphaAnimator>(a);
  }
  // Without available data the normal start is skipped: the running state is taken down first, and
  // then a visit group may be shown.
  if (!DataManager::Available()) {
    Dispose(true);
    handleEnterVisit();
    return;
  }
  // The key step is done but trailing steps are not. Reporting the last step moves progress to the
  // end of the group: with key step 4 of 6, progress becomes 6, and those trailing steps are not
  // replayed.
  if (progress_.guideGroup >= 1 && IsCompleted(progress_.guideGroup)) {
    const GuideRow* max = FindMaxStep(progress_.guideGroup);
    if (max && !isSpecifiedGuideFinished(max->guideGroup, max->step)) TellServer(max->guideGroup, max->step);
  }
  if (progress_.guideGroup == 0) {
    TakeATry(false, [this] { attachUIOpenEvent(); });
    return;
  }
  // A group that starts at exactly this level takes precedence over resuming the stored one.
  if (TryAccordingToLevel()) {
    attachUIOpenEvent();
    return;
  }
  std::vector<const GuideRow*> onegroup = GroupInTableOrder(progress_.guideGroup);
  if (onegroup.empty()) return;
  // A group whose trigger value is above the player's level is not resumed.
  if (onegroup.front()->triggerValue > OwnLevel()) return;
  // A visit group left inside is shown again on the next visit, not at home.
  if (onegroup.front()->trigger == Trigger3 && !IsGroupKeyCompleted(onegroup.front()->guideGroup)) {
    attachUIOpenEvent();
    return;
  }
  const GuideRow* key = nullptr;
  for (const GuideRow* r : onegroup)
    if (r->committedStep) {
      key = r;
      break;
    }
  // Nothing in this group needs resuming when progress has reached the key step, when no key is
  // flagged, or when the player's level has passed the group's start.
  if (!key || progress_.stepId >= key->step || IsGroupSkipLevel(key->guideGroup)) {
    levelMeetOrForceByTheEndOfLast(onegroup);
    return;
  }
  // Resumes from the first row marked midway, or else from the first row. With key step 5, a
  // midway row at 3 and progress at 4, the group restarts at step 3 and progress is set back to
  // match.
  const GuideRow* coming = onegroup.front();
  for (const GuideRow* r : onegroup)
    if (r->midway) {
      coming = r;
      break;
    }
  progress_ = {coming->guideGroup, coming->step};
  ShowGuide(coming);
  attachUIOpenEvent();
}

const GuideRow* BeginnerGuidance::TakeATry(bool comeFromLevelup, const std::function<void()>& done) {
  // Runs even if nothing follows, so the finished step's windows, listeners and pending callbacks
  // are gone in every case.
  CleanGuide();
  const GuideRow* result = nullptr;
  if (isFinished()) {
  } else if (comeFromLevelup) {
    // A level-up ignores stored progress and looks only for a group that starts at the new level.
    result = TryAccordingToLevel();
  } else if (!(progress_.guideGroup == 0 && progress_.stepId == 0)) {
    std::vector<const GuideRow*> rows;
    for (const GuideRow& r : steps_)
      if (r.guideGroup == progress_.guideGroup) rows.push_back(&r);
    if (!rows.empty()) {
      auto it = std::find_if(rows.begin(), rows.end(), [this](const GuideRow* r) { return r->step == progress_.stepId; });
      if (it == rows.end()) return nullptr;
      // Progress stands on the last row of the group, so the next group is sought. The highest
      // next value among the rows is used: -1, -1 and 7 lead to group 7, and all -1 leaves the
      // choice to the level.
      if (it + 1 == rows.end()) {
        int next = -1;
        bool any = false;
        for (const GuideRow* r : rows) next = any ? std::max(next, r->next) : r->next, any = true;
        if (next == -1) {
          result = TryAccordingToLevel();
        } else {
          for (const GuideRow& r : steps_)
            if (r.guideGroup == next) {
              result = &r;
              break;
            }
          ShowGuide(result);
        }
      } else {
        // The row after the finished one in sorted order. The returned row is the one chosen;
        // ShowGuide may still decline to present it.
        result = *(it + 1);
        ShowGuide(result);
      }
    }
  } else if (!steps_.empty()) {
    // No progress at all starts with the first sorted row, that is the lowest step of the lowest
    // group.
    result = &steps_.front();
    ShowGuide(result);
  }
  // With nothing to show next, no step stays current: the one that just ended would still hear
  // its end events (a window closed again reported it again) and read as shown to others.
  if (!result) currentGuide_ = nullptr;
  if (done) done();
  return result;
}

const GuideRow* BeginnerGuidance::TryAccordingToLevel() {
  const int level = OwnLevel();
  // The level must match exactly, so a group starting at 5 is not offered at level 6. Rows are
  // scanned in sorted order and the first match in a group whose key step is unfinished wins.
  for (const GuideRow& r : steps_)
    if (r.trigger == Trigger1 && r.triggerValue != -1 && r.triggerValue == level && !IsGroupKeyCompleted(r.guideGroup)) {
      ShowGuide(&r);
      return &r;
    }
  return nullptr;
}

bool BeginnerGuidance::HoldsPartner() const {
  // True while the hiring group is still to come or under way: guidance is on, its key step is
  // unfinished and the player's level has not passed its start.
  return IsEnableByGM() && !IsGroupKeyCompleted(FlowerLittleShopHireNPCGroupID) &&
         !IsGroupSkipLevel(FlowerLittleShopHireNPCGroupID);
}

bool BeginnerGuidance::IsGroupSkipLevel(int group) const {
  if (!loaded_) return false;
  const GuideRow* first = FindStep(group, 1);
  // Judged by step 1 alone. A start value of 5 is skipped at level 6 but not at 5; a group without
  // a step 1, or with another trigger, is not skipped.
  return first && first->trigger == Trigger1 && first->triggerValue < OwnLevel();
}

void BeginnerGuidance::levelMeetOrForceByTheEndOfLast(const std::vector<const GuideRow*>& onegroup) {
  if (onegroup.empty()) return;
  const GuideRow* last = onegroup.back();
  // The back row in table order names the following group, and -1 means the level decides. A named
  // group that the player has outgrown is not shown, but the window hooks are attached all the
  // same.
  if (last->next == -1) {
    TryAccordingToLevel();
  } else {
    std::vector<const GuideRow*> rows = GroupInTableOrder(last->next);
    if (!rows.empty() && !IsGroupSkipLevel(last->next)) ShowGuide(rows.front());
  }
  attachUIOpenEvent();
}

void BeginnerGuidance::handleEnterVisit() {
  if (isVisitGuidaFinished()) return;
  const int level = OwnLevel();
  // The first Trigger3 row at this level settles the matter: the loop ends there even when its
  // group is already complete.
  for (const GuideRow& r : steps_)
    if (r.trigger == Trigger3 && r.triggerValue == level) {
      // Untouched, or left before its key step (a quit inside the visit): from its first row.
      if (!isAnyGroupTouched(r.guideGroup) || !IsGroupKeyCompleted(r.guideGroup)) ShowGuide(&r);
      return;
    }
}

void BeginnerGuidance::judgeFirstOpen(const std::string& uiName) {
  for (const GuideRow& r : steps_)
    if (r.trigger == Trigger4 && !r.endUIPanel.empty() && r.endUIPanel == uiName) {
      // A single reported step is enough to stop the group from starting again when its window
      // opens.
      if (!isAnyGroupTouched(r.guideGroup)) ShowGuide(&r);
      return;
    }
}

void BeginnerGuidance::HandleLevelUp() {
  CloseIfOpen(WindowName::sRUVU);
  // Chooses by level alone; the triggers are cleaned afterwards because ShowGuide has to settle
  // the current row first.
  TakeATry(true, {});
  CleanTriggers(currentGuide_);
}

void BeginnerGuidance::OnUIOpen(UIController* c) {
  if (c) OnUIOpenName(c->UIName);
}
void BeginnerGuidance::OnUIClose(UIController* c) {
  if (c) OnUICloseName(c->UIName);
}

void BeginnerGuidance::OnUIOpenName(const std::string& name) {
  // The current step hears the opening before anything else, so it may already have moved on when
  // the code below runs.
  OnMsgEvent("UI." + name + ".Open", {});
  if (!DataManager::Available()) return;
  // The reward window takes the screen: the guide's display is cleared and no new step is tried.
  // CheckUI also keeps ShowGuide from presenting one while that window is open.
  if (name == WindowName::UserLevelUpRewards) {
    CleanGuide();
    return;
  }
  if (!waitOpenUIName_.empty() && WindowOpen(waitOpenUIName_)) {
    waitOpenUIName_.clear();
    // The callback is taken out of the member before it runs. It opens another window, which may
    // bring control back here, and the same callback must not run twice. The member is cleared
    // explicitly because a move alone need not empty it.
    auto cb = std::move(waitOpenUICallback_);
    waitOpenUICallback_ = nullptr;
    if (cb) cb();
  }
  auto gui = std::move(func_GUI_);
  func_GUI_ = nullptr;
  const bool a = gui ? gui(name) : false;
  bool skip = false;
  // When both callbacks are set, the popup's answer replaces the GUI one. True means that the main
  // panel's opening has been dealt with and no new step should be tried for it.
  if (func_PopupFunctionalGUI_) {
    auto popup = std::move(func_PopupFunctionalGUI_);
    func_PopupFunctionalGUI_ = nullptr;
    skip = popup(name);
  } else {
    skip = a;
  }
  // The main panel on its own, with no guidance window open or loading, is the cue to pick up the
  // next step.
  if (!skip && name == WindowName::sMainPanel && !WindowOpen(WindowName::Guidance) &&
      !UIModule::Instance().IsLoad(WindowName::Guidance))
    TakeATry(false, {});
  judgeFirstOpen(name);
}

void BeginnerGuidance::OnUICloseName(const std::string& name) { OnMsgEvent("UI." + name + ".Close", {}); }

void BeginnerGuidance::attachUIOpenEvent() {
  // Removes the earlier pair before adding a new one, so that repeated calls from Init do not
  // deliver a window event twice.
  if (hooksAttached_) {
    UIModule::OnOpenEvent.Remove(openHookId_);
    UIModule::OnCloseEvent.Remove(closeHookId_);
  }
  // The hooks outlive this call, so they hold a reference they can test instead of a bare this,
  // and do nothing once the object is gone.
  engine::Ref<BeginnerGuidance> self(this);
  openHookId_ = UIModule::OnOpenEvent.Add([self](UIController* c) {
    if (BeginnerGuidance* g = self.get()) g->OnUIOpen(c);
  });
  closeHookId_ = UIModule::OnCloseEvent.Add([self](UIController* c) {
    if (BeginnerGuidance* g = self.get()) g->OnUIClose(c);
  });
  hooksAttached_ = true;
}

void BeginnerGuidance::CleanGuide() {
  IsBackTrack = false;
  func_GUI_ = nullptr;
  func_PopupFunctionalGUI_ = nullptr;
  waitOpenUIName_.clear();
  waitOpenUICallback_ = nullptr;
  // Clears what one step has set up, but deliberately leaves currentGuide_ as it is: ShowGuide and
  // TakeATry decide on that themselves.
  CleanTriggers(nullptr);
  CleanMsgEvent();
  ResetAnimators();
  ResetGTip();
  if (UIDragDropRoot::root()) UIDragDropRoot::DestoryChildren();
  HideGuideUI();
  CloseIfOpen(WindowName::Guidance);
  if (DataManager::Available()) ShowMainUI();
  disableMapContrl_ = false;
}

void BeginnerGuidance::Dispose(bool isInGamePlay) {
  try {
    if (hooksAttached_) {
      UIModule::OnOpenEvent.Remove(openHookId_);
      openHookId_ = 0;
    }
    func_GUI_ = nullptr;
    func_PopupFunctionalGUI_ = nullptr;
    waitOpenUIName_.clear();
    waitOpenUICallback_ = nullptr;
    CleanTriggers(nullptr);
    CleanMsgEvent();
    if (InstructorGuidance* i = instructor_.get()) i->Close();
    // A staged scene under way ends here: the next session does not hear its end, and the
    // player's input it held back is given back.
    if (scenesRunning_ > 0) {
      // Raising the ticket sets scenes started before this point apart from later ones, and the
      // running count starts again at zero.
      ++sceneTicket_;
      scenesRunning_ = 0;
    }
    // Input is released only if the tutorial is the one blocking it, so a block held under another
    // name stays.
    if (Utility::IsPlayerInputBlockedBy("tutorial")) SetDisableMapDrag(false);
    // In play the main panel is brought back if it is closed; otherwise the guidance window is
    // closed.
    if (!isInGamePlay) {
      CloseIfOpen(WindowName::Guidance);
    } else if (!WindowOpen(WindowName::sMainPanel)) {
      ShowMainUI();
    }
    if (auto* s = scaling_.get()) s->ResetToInitialState();
    if (auto* a = alpha_.get()) a->ResetToInitialState();
  } catch (const std::exception& e) {
    // A failure during teardown is logged and goes no further, so the caller can carry on; the
    // steps after the failing one are skipped.
    engine::Log::Warning(std::string("tutorial: dispose: ") + e.what());
  }
}

bool BeginnerGuidance::IsEnableByGM() const { return RUVU::IsGuidanceEnabled(); }

void BeginnerGuidance::SetIsEnableByGM(bool on) { RUVU::SetGuidanceEnabled(on); }

bool BeginnerGuidance::IsEnabled() { return DataManager::Available() && CheckUI(); }

bool BeginnerGuidance::CheckUI() {
  return !WindowOpen(WindowName::SLoginPanel()) && !WindowOpen(WindowName::UserLevelUpRewards);
}

engine::Transform* BeginnerGuidance::UIRoot() {
  // The root is cached and looked up again when the stored reference yields null, for example
  // after the object has been destroyed. The result can be null, which callers test.
  if (engine::Transform* t = root_.get()) return t;
  engine::Object* r = engine::ui::Root::FindRootObject();
  root_ = TransformRef(r ? &r->transform() : nullptr);
  return root_.get();
}

bool BeginnerGuidance::IsEnabledMapControl() const { return !MapStatus::Instance().isOverUI; }
void BeginnerGuidance::SetIsEnabledMapControl(bool on) {
  MapStatus::Instance().ChangeUIMaskStatus(on ? "MapEvent::HoverMapErea" : "MapEvent::HoverUIErea");
}

bool BeginnerGuidance::IsInstructorGuideActive() const {
  InstructorGuidance* i = instructor_.get();
  return i && i->object().activeSelf();
}

void BeginnerGuidance::SetDisableMapContrl(float timeout) {
  disableMapContrl_ = true;
  engine::Ref<BeginnerGuidance> self(this);
  Defer::Seconds(timeout, [self] {
    if (BeginnerGuidance* g = self.get()) g->disableMapContrl_ = false;
  });
}

void BeginnerGuidance::CloseAnyPopUIIfPossible() { CloseIfOpen(WindowName::Guidance); }

// ---------------------------------------------------------------- end behaviours

bool BeginnerGuidance::IsMsgEventName(const std::string& eventName) {
  // Leading spaces and tabs are skipped, then one of three marks must follow. Anything else, such
  // as "BackTrack" or a target entry, is not an event.
  std::size_t b = eventName.find_first_not_of(" \t");
  if (b == std::string::npos) return false;
  const char c = eventName[b];
  return c == '$' || c == '!' || c == '*';
}

std::shared_ptr<const std::vector<BeginnerGuidance::ParsedEntry>> BeginnerGuidance::parsedEntries(const GuideRow* guide) {
  // The step's entries are parsed once per text: a row rewritten in place is parsed again.
  if (!parsed_ || parsedFor_ != guide || parsedText_ != guide->endBehaviour) {
    parsedFor_ = guide;
    parsedText_ = guide->endBehaviour;
    // A fresh list is built instead of clearing the old one, because an OnMsgEvent call further up
    // the stack may still be walking that.
    auto list = std::make_shared<std::vector<ParsedEntry>>();
    for (const std::string& entry : Split(parsedText_, '|')) {
      if (!IsMsgEventName(entry)) continue;
      GuideEventData data = GuideEventData::Parse(entry);
      if (data.Malformed()) {
        // insert reports true the first time only, so a bad row is logged once for its key. An
        // indexId of 3 with step 2 gives the key 3 * 64 + 2 = 194.
        if (loggedRows_.insert(guide->indexId * 64 + guide->step).second)
          engine::Log::Warning("tutorial: step " + GuideToString(guide) + ": malformed end entry \"" + entry + "\"");
        continue;
      }
      list->push_back({std::move(data)});
    }
    parsed_ = std::move(list);
  }
  return parsed_;
}

void BeginnerGuidance::OnMsgEvent(const std::string& eventType, const Values& param) {
  try {
    const GuideRow* guide = currentGuide_;
    if (!guide || guide->endBehaviour.empty()) return;
    // Held for the whole call: a validator that moves the tutorial on may parse another step.
    const std::shared_ptr<const std::vector<ParsedEntry>> entries = parsedEntries(guide);
    // Entries are tried in written order and the first full match acts and ends the call, so an
    // event moves the tutorial by one entry at most here.
    for (const ParsedEntry& e : *entries) {
      if (e.data.EventName() != eventType) continue;
      // Works on a copy, since the parsed list is shared and the event's own values belong to this
      // call alone.
      GuideEventData data = e.data;
      data.SetOriginParameters(param);
      // An entry without parameters accepts the event whatever it carries. Otherwise the count and
      // each value's text must agree: an event with 5 and 6 fits the parameters "5" and "6", but
      // not "5" alone.
      if (!data.Parameters().empty()) {
        if (param.size() != data.Parameters().size()) continue;
        bool differs = false;
        for (std::size_t i = 0; i < param.size() && !differs; ++i) {
          if (!param[i].has_value()) {
            differs = true;
            break;
          }
          std::optional<std::string> text = GuideParamText(param[i]);
          // A value that has no text form ends the whole event, whereas a plain mismatch goes on
          // to the next entry.
          if (!text) return;
          differs = *text != data.Parameters()[i];
        }
        if (differs) continue;
      }
      if (data.ValidateMethodName()) {
        const std::string& v = *data.ValidateMethodName();
        if (!HasValidator(v)) {
          engine::Log::Warning("tutorial: Not ValidateMethodName: " + v);
          return;
        }
        // A validator that says no passes the event on to the next entry; an unknown validator
        // name above ends the search instead.
        if (!RunValidator(v, data)) continue;
      }
      if (data.Action()) {
        RunAction(*data.Action());
      } else if (data.IsNext()) {
        NextStep();
      } else {
        PrevStep();
      }
      // Must return here: the action may have made another row current, and the remaining entries
      // belong to the old one.
      return;
    }
  } catch (const std::exception&) {
    // A validator reading a missing or non-integer parameter ends the matching of this event.
  }
}

void BeginnerGuidance::BindMsgEvent(const std::string& eventFullName) {
  if (!IsMsgEventName(eventFullName)) return;
  try {
    GuideEventData data = GuideEventData::Parse(eventFullName);
    // One listener per event name is enough, because OnMsgEvent goes through all entries of the
    // row. A second listener would handle the same broadcast twice.
    if (data.Malformed() || dicBindEvent_.count(data.EventName())) return;
    engine::Ref<BeginnerGuidance> self(this);
    CallbackDelegate handler([self](const std::string& name, const Values& args) {
      if (BeginnerGuidance* g = self.get()) g->OnMsgEvent(name, args);
    });
    Messenger::AddListener(data.EventName(), handler);
    // The handler is stored so that CleanMsgEvent can hand the same delegate back when it removes
    // the listener.
    dicBindEvent_.emplace(data.EventName(), handler);
  } catch (const std::exception&) {
  }
}

void BeginnerGuidance::CleanMsgEvent() {
  for (const auto& [name, handler] : dicBindEvent_) Messenger::RemoveListener(name, handler);
  dicBindEvent_.clear();
}

std::vector<std::string> BeginnerGuidance::BoundEvents() const {
  std::vector<std::string> out;
  for (const auto& [name, handler] : dicBindEvent_) out.push_back(name);
  return out;
}

void BeginnerGuidance::AddEvent(GuideRow& step, const std::string& evt) {
  if (evt.empty()) return;
  if (step.endBehaviour.empty()) step.endBehaviour = evt;
  else if (step.endBehaviour.find(evt) == std::string::npos) step.endBehaviour += "|" + evt;
}

void BeginnerGuidance::TriggerUIEvent(const std::string& uiName, GuideUIEventType eventType, const Values& args) {
  // Builds names such as "UI.sample.Open", the same form OnUIOpenName uses, so end entries can
  // match either source.
  Messenger::Broadcast("UI." + uiName + "." + GuideUIEventTypeName(eventType), args);
}

// ---------------------------------------------------------------- presentation

void BeginnerGuidance::runStepActionOf(const GuideRow* row) {
  // A row whose whole end behaviour is "BackTrack" does not run its extra logic, nor does one that
  // has none.
  if (!row || row->additionalLogic.empty() || row->endBehaviour == "BackTrack") return;
  RunStepAction(row->additionalLogic, row);
}

void BeginnerGuidance::openGuidance(const Values& args, bool mask) {
  UIModule::Instance().GetWindow(WindowName::Guidance).SetPanelMode(PanelMode::Cover, mask, true).Open(args);
}

void BeginnerGuidance::ShowGuide(const GuideRow* coming) {
  // Remembered before the current row changes, since the repeat logic at the end needs to know
  // which step came before.
  const GuideRow* previous = currentGuide_;
  CleanGuide();
  // Returns with the current row unchanged when guidance is off or the login or level-up reward
  // window is open.
  if (!IsEnableByGM() || !CheckUI()) return;
  if (coming) {
    // Prevents a fall back to an earlier group: with group 6 current, group 4 is refused once its
    // step 1 is in the history.
    if (currentGuide_ && coming->guideGroup < currentGuide_->guideGroup && isSpecifiedGuideFinished(coming->guideGroup, 1))
      return;
    // A completed group is not started again from step 1, though its later steps can still be
    // shown.
    if (coming->step == 1 && IsGroupKeyCompleted(coming->guideGroup)) return;
  }
  currentGuide_ = coming;
  if (!coming) return;
  if (coming->guideGroup == FlowerLittleShopHireNPCGroupID && (coming->step == 2 || coming->step == 3))
    CloseIfOpen(WindowName::FlowerLittleShopHireUI);
  // The row is already current, so its own end entries hear the start. One of them may skip the
  // step or the group; the check after this then stops, because another row or none is current.
  OnMsgEvent("Guide.Step.Start", {std::any(coming->guideGroup), std::any(coming->step)});
  if (currentGuide_ != coming) return;
  // A group's first step begins with these two windows closed, except one that the step itself
  // points at.
  if (coming->step == 1) {
    for (const char* w : {WindowName::BuildingWorkmenPanel, WindowName::sPlantUI})
      if (coming->endUIPanel != w) CloseIfOpen(w);
  }
  // Actions and callbacks may run after this call, so they test the reference first. The captured
  // row stays valid because steps_ is loaded once.
  engine::Ref<BeginnerGuidance> self(this);
  auto action = [self, coming] {
    if (BeginnerGuidance* g = self.get()) g->runStepActionOf(coming);
  };
  switch (static_cast<GuideType>(coming->guideType)) {
    case GuideType::Dialog:
    case GuideType::PopupAnim:
      if (coming->parentLevel & CloseAllWindowFlags) UIModule::Instance().CloseAllWindows(false);
      action();
      CloseIfOpen(WindowName::AchievementPanel);
      // Tested after the action, which may have put off the dialog or moved the tutorial to
      // another step.
      if (!IsDialogOrPopupAnimDeferred && currentGuide_ == coming) {
        SetDisableMapContrl(0.4f);
        openGuidance({std::any(static_cast<GuideType>(coming->guideType)), std::any(coming)}, false);
      }
      break;
    case GuideType::Instructor:
      ShowMainUI();
      loadInstructorRelated(coming, nullptr, action);
      if (!coming->endUIPanel.empty()) CloseIfOpen(coming->endUIPanel);
      break;
    case GuideType::GUI:
      action();
      func_GUI_ = [self, coming](const std::string& name) {
        BeginnerGuidance* g = self.get();
        if (g && name == coming->endUIPanel && UIRoot()) g->attachEventDelegate(UIRoot(), coming);
        // True for the main panel tells OnUIOpenName not to try another step on top of this one.
        return name == WindowName::sMainPanel;
      };
      // The awaited window may be open already and would then send no opening event, so the
      // callback is used up at once.
      if (!coming->endUIPanel.empty() && WindowOpen(coming->endUIPanel)) {
        auto f = std::move(func_GUI_);
        func_GUI_ = nullptr;
        f(coming->endUIPanel);
      }
      break;
    case GuideType::GUIAndInstructor:
      guiAndInstructor(coming, action);
      break;
    case GuideType::PopupFunctionalGUI:
      popupFunctionalGUI(coming, action);
      break;
    case GuideType::Narrate:
      action();
      if (!coming->endUIPanel.empty()) {
        // Stored first and run when the window opens; the check near the end of this method covers
        // a window that is open already.
        waitOpenUIName_ = coming->endUIPanel;
        waitOpenUICallback_ = [self, coming] {
          BeginnerGuidance* g = self.get();
          if (!g) return;
          g->SetDisableMapContrl(0.4f);
          g->openGuidance({std::any(GuideType::Narrate), std::any(coming)}, false);
        };
      }
      break;
    case GuideType::AttachEventOntoCar:
      attachEventOntoCar(coming, action);
      if (!coming->endUIPanel.empty()) CloseIfOpen(coming->endUIPanel);
      break;
    case GuideType::AttachThingEvent:
      // For this type parentLevel holds a building id, not flags. Entries of the form "a#b" attach
      // to that building, while event entries are left for the binding below.
      if (engine::Transform* b = FindBuilding(coming->parentLevel))
        for (const std::string& entry : Split(coming->endBehaviour, '|')) {
          std::vector<std::string> parts = Split(entry, '#');
          if (IsMsgEventName(parts[0]) || parts.size() < 2) continue;
          attachEventDelegate(coming, &b->object(), parts[0], parts[1]);
        }
      break;
    case GuideType::SpecialTreat:
      // Waits one frame before attaching to the UI root, whose presence is checked at that time.
      Defer::Frames(1, [self, coming] {
        if (BeginnerGuidance* g = self.get())
          if (UIRoot()) g->attachEventDelegate(UIRoot(), coming);
      });
      action();
      break;
    default:
      break;
  }
  // A step action can change the current row. Binding the old row's events after that would add
  // listeners for a step no longer shown.
  if (currentGuide_ != coming) return;
  for (const std::string& entry : Split(coming->endBehaviour, '|'))
    if (!entry.empty() && IsMsgEventName(entry)) BindMsgEvent(entry);
  if (!waitOpenUIName_.empty() && WindowOpen(waitOpenUIName_)) {
    waitOpenUIName_.clear();
    auto cb = std::move(waitOpenUICallback_);
    waitOpenUICallback_ = nullptr;
    if (cb) cb();
  }
  if (previous && currentGuide_ && previous->guideType == static_cast<int>(GuideType::PopupAnim)) {
    // The count restarts only for a different popup step, so showing the following step again does
    // not allow another repeat of the same one.
    if (repeatStep_ != previous) {
      repeatStep_ = previous;
      repeatStepCount_ = 0;
    }
    SetRepeatStep(previous);
  }
}

void BeginnerGuidance::SetRepeatStep(const GuideRow* rStep) {
  engine::Ref<BeginnerGuidance> self(this);
  Defer::Seconds(repeatStepTimeout, [self, rStep] {
    BeginnerGuidance* g = self.get();
    // Several timers may be pending; one whose popup step is no longer the tracked one does
    // nothing.
    if (!g || g->repeatStep_ != rStep) return;
    const GuideRow* cur = g->currentGuide_;
    // The repeat applies while the player is still on the step right after the popup. If popup
    // step 3 led to step 4 and 4 is still current at the timeout, the panel of step 3 opens again.
    if (!cur || cur->guideGroup != rStep->guideGroup || cur->step != rStep->step + 1) {
      g->repeatStep_ = nullptr;
      return;
    }
    if (IsEnabled() && g->IsEnableByGM() && g->repeatStepCount_ == 0) {
      // Set before the window opens, which limits the popup to one repeat. The current row stays
      // the later step, so its end events still count.
      g->repeatStepCount_ = 1;
      UIModule::Instance().CloseAllWindows(false);
      g->SetDisableMapContrl(0.4f);
      g->openGuidance({std::any(static_cast<GuideType>(rStep->guideType)), std::any(rStep)}, true);
    }
  });
}

void BeginnerGuidance::OpenWindow(const std::string& windowName) {
  if (windowName == WindowName::FlowerLittleShopHireUI) {
    // This name is handled by a click message to the partner object instead of a window. Without a
    // hook or a partner the call does nothing.
    if (auto& partner = TutorialScenes::Get().partner)
      if (engine::Object* p = partner()) {
        engine::DeclareMessage("_OnClicked");
        p->SendMessage("_OnClicked");
      }
    return;
  }
  UIModule::Instance().GetWindow(windowName).SetPanelMode(PanelMode::PopUp, true, true).SetIsBackgroundClickToClose(false).Open();
}

engine::Transform* BeginnerGuidance::FindBuilding(int id) {
  ThingOnMap* t = FindThingOnMap(id);
  // Null covers both an unknown id and a thing whose transform is gone, so callers have one case
  // to test.
  return t && t->Trans.get() ? &t->Trans.get()->transform() : nullptr;
}

void BeginnerGuidance::ReceiveGuideCall(const std::string& method, const std::vector<int>& parameters) {
  // Dispatches by exact method name; a name other than these two is ignored.
  if (method == "TellAndTry") TellAndTry(parameters);
  else if (method == "GoBackTrack") GoBackTrack(parameters);
}
