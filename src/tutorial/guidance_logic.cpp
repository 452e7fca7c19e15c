// The names the step table calls: validators, conditional jumps, the predicates other features
// ask, and the scripted actions. Each is reached through a fixed table from its name.
#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/semantics.h"
#include "engine/world/camera_focus.h"
#include "src/ui/window/ui_base_panel.h"
#include "src/config/rizora_ziz.h"
#include "src/core/defer.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/hud/jump_center.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/tutorial/guide_trigger.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"


namespace {
// Throws on text that is no integer, so a mistyped table parameter stops the call instead of
// passing as 0.
int ParamInt(const std::string& s) {
  int v = 0;
  if (!engine::TryParseInt(s, v)) throw std::invalid_argument("tutorial: \"" + s + "\" is no integer");
  return v;
}
// Reads as 0 while no user is loaded, so a test such as Level() > 5 fails then.
int Level() {
  const auto& u = UserDataManager::Instance().user;
  return u ? u->level : 0;
}
// Returns a fresh list of raw pointers the map still owns, so use it at once and do not store it.
// It is empty without a map or without things of that type. The main type is the definition id
// without its last six digits: 24020001 gives 24.
std::vector<ThingOnMap*> ThingsOfType(int mainType) {
  std::vector<ThingOnMap*> out;
  if (MapCtrller* map = MapCtrller::I)
    if (auto it = map->thingsOnMap.find(mainType); it != map->thingsOnMap.end())
      for (const auto& t : it->second)
        if (t) out.push_back(t.get());
  return out;
}
// A planted field shows up as a separate thing of type 40 whose start cell equals the field's.
// Only the start cells are compared, not the area covered.
bool CropOn(const Grid& start) {
  for (ThingOnMap* c : ThingsOfType(40))
    if (c->Start.x == start.x && c->Start.y == start.y) return true;
  return false;
}
// Brings back the main panel after a staged scene; stageScene calls it before the scene's
// completion.
void GameMainCover() {
  UIModule::Instance().GetWindow(WindowName::sMainPanel).SetPanelMode(PanelMode::Cover, false, false).Open();
}
}  // namespace

// ---------------------------------------------------------------- validators

namespace {
using Validator = bool (*)(BeginnerGuidance&, GuideEventData&);
// Built on the first call and shared afterwards. The lambdas capture nothing, which lets them
// convert to plain function pointers. Goto, NPCBuyFlower and CloseAllWindow are commands rather
// than tests: they do their work and return false, so the caller sees a condition that is not met.
const std::map<std::string, Validator>& Validators() {
  static const std::map<std::string, Validator> table = {
      {"HasFlower", [](BeginnerGuidance& g, GuideEventData&) { return g.HasFlower(); }},
      {"NotFlower", [](BeginnerGuidance& g, GuideEventData&) { return !g.HasFlower(); }},
      {"HasMaturityFlower", [](BeginnerGuidance& g, GuideEventData&) { return g.HasMaturityFlower(); }},
      {"NotMaturityFlower", [](BeginnerGuidance& g, GuideEventData&) { return !g.HasMaturityFlower(); }},
      {"HasEmptyField", [](BeginnerGuidance& g, GuideEventData&) { return g.HasEmptyField(); }},
      {"NotEmptyField", [](BeginnerGuidance& g, GuideEventData&) { return !g.HasEmptyField(); }},
      {"HasEmptyFlowerStand", [](BeginnerGuidance& g, GuideEventData&) { return g.HasEmptyFlowerStand(); }},
      {"NotEmptyFlowerStand", [](BeginnerGuidance& g, GuideEventData&) { return !g.HasEmptyFlowerStand(); }},
      {"HasStoreFlower", [](BeginnerGuidance& g, GuideEventData&) { return g.HasStoreFlower(); }},
      {"NotStoreFlower", [](BeginnerGuidance& g, GuideEventData&) { return !g.HasStoreFlower(); }},
      {"CanPutBuildingToMap", [](BeginnerGuidance& g, GuideEventData& d) { return g.CanPutBuildingToMap(d); }},
      {"CannotPutBuildingToMap", [](BeginnerGuidance& g, GuideEventData& d) { return !g.CanPutBuildingToMap(d); }},
      {"Goto",
       [](BeginnerGuidance& g, GuideEventData& d) {
         // Both parameters must be present and be integers; either failure throws before any
         // progress is touched.
         if (d.ValidateParameters().size() < 2) throw std::invalid_argument("Goto: two parameters");
         const int group = ParamInt(d.ValidateParameters()[0]), step = ParamInt(d.ValidateParameters()[1]);
         // The step is handed over one lower than written: the parameters "7" and "3" give {7, 2}.
         g.TellAndTry({group, step - 1});
         return false;
       }},
      {"NPCBuyFlower",
       [](BeginnerGuidance& g, GuideEventData& d) {
         // An absent parameter and one that yields no text end alike, with an exception.
         if (d.OriginParameters().empty()) throw std::invalid_argument("NPCBuyFlower: no flower");
         std::optional<std::string> text = GuideParamText(d.OriginParameters()[0]);
         if (!text) throw std::invalid_argument("NPCBuyFlower: no flower");
         const int flower = ParamInt(*text);
         // Without a shown guide there is no row to report when the purchase ends, so nothing is
         // started. A flower of 0 makes the called method take the configured one.
         if (const GuideRow* shown = g.CurrentGuide()) g.followFakeNPCUntilPurchased(shown, flower);
         return false;
       }},
      {"CloseAllWindow",
       [](BeginnerGuidance&, GuideEventData&) {
         UIModule::Instance().CloseAllWindows(false);
         return false;
       }},
  };
  return table;
}
}  // namespace

bool BeginnerGuidance::HasValidator(const std::string& name) { return Validators().count(name) != 0; }

// An unknown name gives false, the same as a failed condition; HasValidator tells the two apart.
bool BeginnerGuidance::RunValidator(const std::string& name, GuideEventData& data) {
  auto it = Validators().find(name);
  return it != Validators().end() && it->second(*this, data);
}

// Subtype 2103 counts as 2101 on either side, so the order of arguments does not matter: 2103
// equals 2101, while 2102 equals neither.
bool BeginnerGuidance::ThingSubTypeEqual(int a, int b) {
  auto norm = [](int t) { return t == 2103 ? 2101 : t; };
  return norm(a) == norm(b);
}

// Takes the first match in the map's own order, or null when each field of the subtype is planted
// or has no transform. The subtype is the definition id without its last four digits, so 21010001
// is a 2101.
ThingOnMap* BeginnerGuidance::FindEmptyField(int subType) {
  for (ThingOnMap* f : ThingsOfType(21)) {
    // A field whose transform is unset is passed over here, although the fallback in
    // FindEmptyFieldOrField accepts it.
    if (!ThingSubTypeEqual(f->DefID / 10000, subType) || !f->Trans.get()) continue;
    if (!CropOn(f->Start)) return f;
  }
  return nullptr;
}

// Prefers an empty field, then settles for the first of the subtype even if planted. The fallback
// does not check Trans, so a caller must be ready for one that is unset, and for null when there
// is no such field.
ThingOnMap* BeginnerGuidance::FindEmptyFieldOrField(int subType) {
  if (ThingOnMap* f = FindEmptyField(subType)) return f;
  for (ThingOnMap* f : ThingsOfType(21))
    if (ThingSubTypeEqual(f->DefID / 10000, subType)) return f;
  return nullptr;
}

// Only subtype 4001 counts: 40010005 / 10000 is 4001, while a 4002 thing of the same main type is
// ignored.
bool BeginnerGuidance::HasFlower() const {
  for (ThingOnMap* c : ThingsOfType(40))
    if (c->DefID / 10000 == 4001) return true;
  return false;
}

// Ripeness is decided by a function registered from outside. While none is set the answer is
// false, even with flowers on the map.
bool BeginnerGuidance::HasMaturityFlower() const {
  auto& ripe = MapThingKinds::Ripe();
  for (ThingOnMap* c : ThingsOfType(40))
    if (c->DefID / 10000 == 4001 && ripe && ripe(*c)) return true;
  return false;
}

// An unset hook reads as "no empty stand", which makes the NotEmptyFlowerStand validator true.
bool BeginnerGuidance::HasEmptyFlowerStand() const {
  auto& f = TutorialScenes::Get().hasEmptyFlowerStand;
  return f && f();
}

// Asks the depot for this one item alone; without the hook the answer is false.
bool BeginnerGuidance::HasStoreFlower() const {
  auto& f = TutorialScenes::Get().depotItemCount;
  return f && f(24020001) > 0;
}

// Compares what already stands on the map with the ownership limit. An unset limit hook counts as
// a limit of 0, so nothing can be placed then.
bool BeginnerGuidance::CanPutBuildingToMap(const GuideEventData& d) const {
  if (d.ValidateParameters().empty()) throw std::invalid_argument("CanPutBuildingToMap: no item");
  const int id = ParamInt(d.ValidateParameters()[0]);
  int placed = 0;
  // Things are counted by subtype, but the limit is asked for the full id. For 24020001 the main
  // type is 24 and each 2402 thing counts, so one placed against a limit of 2 still leaves room.
  for (ThingOnMap* t : ThingsOfType(id / 1000000))
    if (t->DefID / 10000 == id / 10000) ++placed;
  auto& limit = TutorialScenes::Get().ownershipLimit;
  return placed < (limit ? limit(id) : 0);
}

namespace {
// True above the configured level, or once the history holds an entry at or past the configured
// group and step. With group 7 and step 3, {7, 3} and {8, 1} pass and {7, 2} does not.
bool FinishedBy(const std::vector<GuideProgress>& history, const char* levelKey, const char* groupKey,
                const char* stepKey) {
  const int level = RizoraZiz::ConstValue(levelKey);
  // The comparison is strict: a player exactly at the configured level still needs the history
  // entry.
  if (Level() > level) return true;
  const int g = RizoraZiz::ConstValue(groupKey), s = RizoraZiz::ConstValue(stepKey);
  return std::any_of(history.begin(), history.end(), [g, s](const GuideProgress& p) {
    return p.guideGroup > g || (p.guideGroup == g && p.stepId >= s);
  });
}
}  // namespace

bool BeginnerGuidance::IsCarRelatedGuideFinished() const {
  return FinishedBy(history(), "IsCarRelatedGuideFinished_Level", "IsCarRelatedGuideFinished_Group",
                    "IsCarRelatedGuideFinished_Step");
}

bool BeginnerGuidance::IsFlowerSellRelatedGuideFinished() const {
  return FinishedBy(history(), "IsFlowerSellRelatedGuideFinished_Level", "IsFlowerSellRelatedGuideFinished_Group",
                    "IsFlowerSellRelatedGuideFinished_Step");
}

bool BeginnerGuidance::isVisitGuidaFinished() const {
  if (Level() > RizoraZiz::ConstValue("VisitGuidance_Level")) return true;
  // Touched is not enough: a visit group left before its key step is shown again.
  const int group = RizoraZiz::ConstValue("VisitGuidanceGroupID");
  return isAnyGroupTouched(group) && IsGroupKeyCompleted(group);
}

// Applies just while the current progress stands in group 2, and not at all when the tutorial is
// switched off.
bool BeginnerGuidance::DisablePlantBehaviour() const {
  if (!IsEnableByGM()) return false;
  return progress().guideGroup == 2;
}

// One owned id is enough. An empty list or an unset count hook gives false.
bool BeginnerGuidance::HasItem(const std::vector<int>& ids) const {
  auto& count = TutorialScenes::Get().itemCount;
  return count && std::any_of(ids.begin(), ids.end(), [&count](int id) { return count(id) > 0; });
}

// ---------------------------------------------------------------- jumps

void BeginnerGuidance::reportJump(const GuideRow* step, const char* groupKey, const char* stepKey) {
  // Only records progress. Showing the next step is left to the caller, through TakeATry.
  const int g = RizoraZiz::ConstValue(groupKey), s = RizoraZiz::ConstValue(stepKey);
  if (g == kMissing || s == kMissing) {
    // A jump without its configured step records only the shown step.
    engine::Log::Warning(std::string("tutorial: jump keys missing: ") + groupKey + " / " + stepKey);
    // The two keys work as a pair: if either is absent the shown step is recorded, so kMissing is
    // never sent as a group or step number.
    TellServer(step->guideGroup, step->step);
    return;
  }
  TellServer(g, s);
}

// An empty field lets the step end normally; without one the configured jump target is recorded
// instead. Either way progress is reported before the next step is tried.
void BeginnerGuidance::ifThereIsNoBlankFieldJumpTo7_1(const GuideRow* step) {
  if (FindEmptyField(2101)) TellServer(step->guideGroup, step->step);
  else reportJump(step, "ifThereIsNoBlankFieldJumpTo7_1_Group", "ifThereIsNoBlankFieldJumpTo7_1_Step");
  TakeATry(false, {});
}

// Matches on the leading digits of the definition id, so a configured "2501" would cover 25010003
// and every other id that starts that way.
void BeginnerGuidance::ifThereIsHoneyCombSkipGroup10(const GuideRow* step) {
  const std::string prefix = RizoraZiz::ConstString("ifThereIsHoneyCombSkipGroup10_HoneyComb");
  for (ThingOnMap* t : ThingsOfType(25))
    if (std::to_string(t->DefID).rfind(prefix, 0) == 0) {
      reportJump(step, "ifThereIsHoneyCombSkipGroup10_Group", "ifThereIsHoneyCombSkipGroup10_Step");
      return;
    }
  // Reached only when no thing on the map carries the prefix.
  TellServer(step->guideGroup, step->step);
  TakeATry(false, {});
}

// Waits for a stall refresh before looking for the slot. The row pointer is kept until then, so
// the row must outlive the wait. Without the listener hook nothing is reported.
void BeginnerGuidance::waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10(const GuideRow* step) {
  auto& listen = TutorialScenes::Get().setStallRefreshListener;
  if (!listen) return;
  engine::Ref<BeginnerGuidance> self(this);
  listen([self, step] {
    BeginnerGuidance* g = self.get();
    // A refresh that arrives while the panel is closed is ignored and leaves the listener
    // registered for the next one.
    if (!g || !UIModule::Instance().IsOpen(step->endUIPanel)) return;
    // Unregistered before acting: the view's listener is this very function (its captures go
    // with it), and the next step shown may register its own.
    const GuideRow* row = step;
    if (auto& l = TutorialScenes::Get().setStallRefreshListener) l(nullptr);
    engine::Transform* root = UIRoot();
    if (!root || !root->Find(row->endTargetDisplay)) {
      // The absent target is read as "no empty slot". The shown step is reported first and the
      // jump target second, so progress ends on the target.
      g->TellServer(row->guideGroup, row->step);
      g->reportJump(row, "waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Group",
                    "waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10_Step");
      g->TakeATry(false, {});
    } else {
      // With the target present nothing is reported here; the step goes on through the delegate
      // attached to it.
      g->attachEventDelegate(root, row);
    }
  });
}

// The check runs one frame later and holds the guidance by reference, so it drops out if the
// object is gone by then.
void BeginnerGuidance::ifAdIsDownJumpTo11_9(const GuideRow* step) {
  engine::Ref<BeginnerGuidance> self(this);
  Defer::Frames(1, [self, step] {
    BeginnerGuidance* g = self.get();
    if (!g) return;
    // Cleared first, so a closed trading window or an unset hook counts as no ad and takes the
    // jump.
    g->IsAdBtnAvailable = false;
    if (UIModule::Instance().IsOpen(WindowName::TradingSystemUI))
      if (auto& ad = TutorialScenes::Get().stallAdAvailable) g->IsAdBtnAvailable = ad();
    if (g->IsAdBtnAvailable) g->TellServer(step->guideGroup, step->step);
    else g->reportJump(step, "ifAdIsDownJumpTo11_9_Group", "ifAdIsDownJumpTo11_9_Step");
    g->TakeATry(false, {});
  });
}

// Does nothing outside the player's own map. Otherwise it compares a count with the ownership
// limit to choose between the shown step and the jump.
void BeginnerGuidance::ifThereIsNoFlowerStandSkipGroup12(const GuideRow* step) {
  if (DataManager::Mode() != GameMode::Self) return;
  const int d = RizoraZiz::ConstValue("ifThereIsNoFlowerStandSkipGroup12_DefineId");
  auto& limitOf = TutorialScenes::Get().ownershipLimit;
  // An unset hook gives a limit of 0. No count is below that, so unless the target step is already
  // finished the jump is taken.
  const int limit = limitOf ? limitOf(d) : 0;
  int count = 0;
  // The limit's own value selects how to count: if it equals the configured number the item count
  // is used, otherwise the things of that subtype on the map are counted.
  if (limit == RizoraZiz::ConstValue("ifThereIsNoFlowerStandSkipGroup12_DefaultSubType")) {
    auto& items = TutorialScenes::Get().itemCount;
    count = items ? items(d) : 0;
  } else {
    for (ThingOnMap* t : ThingsOfType(d / 1000000))
      if (t->DefID / 10000 == d / 10000) ++count;
  }
  const int g = RizoraZiz::ConstValue("ifThereIsNoFlowerStandSkipGroup12_Group");
  const int s = RizoraZiz::ConstValue("ifThereIsNoFlowerStandSkipGroup12_Step");
  // A jump target that is already finished is not reported again; only the shown step is recorded.
  if (isSpecifiedGuideFinished(g, s)) {
    TellServer(step->guideGroup, step->step);
  } else if (count < limit) {
    // There is room for another: 1 against a limit of 2 goes on here, while 2 against 2 falls to
    // the jump.
    TellServer(step->guideGroup, step->step);
    TakeATry(false, {});
  } else {
    reportJump(step, "ifThereIsNoFlowerStandSkipGroup12_Group", "ifThereIsNoFlowerStandSkipGroup12_Step");
  }
}

// Overwrites the flag on each call, so it reflects the flowers at that moment and not an earlier
// result.
void BeginnerGuidance::doesGatherNeedBackTrack() { IsBackTrack = HasMaturityFlower(); }

// ---------------------------------------------------------------- actions

namespace {
using StepAction = void (*)(BeginnerGuidance&, const GuideRow*);
// Actions that need the step's row. OnPositionChanged has an empty body, but its entry makes the
// name known, so running it returns true and logs no warning.
const std::map<std::string, StepAction>& StepActions() {
  static const std::map<std::string, StepAction> table = {
      {"playCarEntranceAnimation", [](BeginnerGuidance& g, const GuideRow* r) { g.playCarEntranceAnimation(r); }},
      {"playTrainEntranceAnimation", [](BeginnerGuidance& g, const GuideRow* r) { g.playTrainEntranceAnimation(r); }},
      {"findFirstEmptyTrainOrderSlot", [](BeginnerGuidance& g, const GuideRow* r) { g.findFirstEmptyTrainOrderSlot(r); }},
      {"updateChildFindingWithRobotName",
       [](BeginnerGuidance& g, const GuideRow* r) { g.updateChildFindingWithRobotName(r); }},
      {"accelarateUnmature", [](BeginnerGuidance& g, const GuideRow* r) { g.accelarateUnmature(r); }},
      {"closeBuildingWorkmenIfPossible", [](BeginnerGuidance& g, const GuideRow* r) { g.closeBuildingWorkmenIfPossible(r); }},
      {"deferredDialogOrPopupAnim", [](BeginnerGuidance& g, const GuideRow* r) { g.deferredDialogOrPopupAnim(r); }},
      {"thingFactoryUILocateTo", [](BeginnerGuidance& g, const GuideRow* r) { g.thingFactoryUILocateTo(r); }},
      {"ifThereIsNoBlankFieldJumpTo7_1", [](BeginnerGuidance& g, const GuideRow* r) { g.ifThereIsNoBlankFieldJumpTo7_1(r); }},
      {"ifThereIsHoneyCombSkipGroup10", [](BeginnerGuidance& g, const GuideRow* r) { g.ifThereIsHoneyCombSkipGroup10(r); }},
      {"waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10",
       [](BeginnerGuidance& g, const GuideRow* r) { g.waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10(r); }},
      {"ifAdIsDownJumpTo11_9", [](BeginnerGuidance& g, const GuideRow* r) { g.ifAdIsDownJumpTo11_9(r); }},
      {"ifThereIsNoFlowerStandSkipGroup12",
       [](BeginnerGuidance& g, const GuideRow* r) { g.ifThereIsNoFlowerStandSkipGroup12(r); }},
      {"attachTriggersOnCar", [](BeginnerGuidance& g, const GuideRow* r) { g.attachTriggersOnCar(r); }},
      {"attachTriggersOnAllFlowers", [](BeginnerGuidance& g, const GuideRow* r) { g.attachTriggersOnAllFlowers(r); }},
      {"attachTriggersOnFieldsWithoutFlowers",
       [](BeginnerGuidance& g, const GuideRow* r) { g.attachTriggersOnFieldsWithoutFlowers(r); }},
      {"OnPositionChanged", [](BeginnerGuidance&, const GuideRow*) {}},
  };
  return table;
}
using Action = void (*)(BeginnerGuidance&);
// Actions that take no row; those that need the shown step, such as UILocating, read it from the
// guidance itself.
const std::map<std::string, Action>& Actions() {
  static const std::map<std::string, Action> table = {
      {"NextStep", [](BeginnerGuidance& g) { g.NextStep(); }},
      {"PrevStep", [](BeginnerGuidance& g) { g.PrevStep(); }},
      {"NextGroup", [](BeginnerGuidance& g) { g.NextGroup(); }},
      {"PlayFlowerLittleShopHireNPC", [](BeginnerGuidance& g) { g.PlayFlowerLittleShopHireNPC(); }},
      {"UILocating", [](BeginnerGuidance& g) { g.UILocating(); }},
      {"doesGatherNeedBackTrack", [](BeginnerGuidance& g) { g.doesGatherNeedBackTrack(); }},
      {"HideMainUI", [](BeginnerGuidance& g) { g.HideMainUI(); }},
      {"ShowMainUI", [](BeginnerGuidance& g) { g.ShowMainUI(); }},
  };
  return table;
}
}  // namespace

// Accepts names from both tables, matching the fallback in RunStepAction.
bool BeginnerGuidance::HasStepAction(const std::string& name) {
  return StepActions().count(name) || Actions().count(name);
}
// Covers the row-less table alone. RunAction also falls back to the step actions, so it can run
// "accelarateUnmature" although this returns false for that name.
bool BeginnerGuidance::HasAction(const std::string& name) { return Actions().count(name) != 0; }

// The step table is searched first. True means the name was found and called, not that the action
// changed anything, since several return early.
bool BeginnerGuidance::RunStepAction(const std::string& name, const GuideRow* step) {
  if (auto it = StepActions().find(name); it != StepActions().end()) {
    it->second(*this, step);
    return true;
  }
  if (auto it = Actions().find(name); it != Actions().end()) {
    it->second(*this);
    return true;
  }
  engine::Log::Warning("tutorial: no action named \"" + name + "\"");
  return false;
}

bool BeginnerGuidance::RunAction(const std::string& name) {
  if (auto it = Actions().find(name); it != Actions().end()) {
    it->second(*this);
    return true;
  }
  if (auto it = StepActions().find(name); it != StepActions().end()) {
    // A step action reached without a row works on the guide currently shown.
    it->second(*this, currentGuide_);
    return true;
  }
  engine::Log::Warning("tutorial: no action named \"" + name + "\"");
  return false;
}

namespace {
// Does nothing when the object, the map, its camera or the focus component is absent. The
// attachment lasts until stageScene's completion calls Deattach.
void FollowWithCamera(engine::Object* o) {
  if (!o) return;
  if (MapCtrller* map = MapCtrller::I)
    if (map->camera())
      if (auto* f = map->camera()->GetComponent<engine::world::CameraFocus>()) f->Attach(&o->transform());
}
// Reward flights running when a scene starts would land on a map the camera has left.
void ClearRewardFlights() {
  // Exists() is asked first so that Instance() is called only when there is a helper to clear.
  if (UIAnimationHelper::Exists()) UIAnimationHelper::Instance()->ClearAll(false);
}
}  // namespace

// A staged scene: its completion runs once, from its own end or from the fallback timer.
void BeginnerGuidance::stageScene(float fallback, std::function<void(std::function<void()>)> start,
                                  std::function<void()> completion) {
  // Shared rather than a plain bool because the completion is copied, once for the scene and once
  // for the timer; separate flags would let both copies run.
  auto ran = std::make_shared<bool>(false);
  engine::Ref<BeginnerGuidance> self(this);
  ++scenesRunning_;
  // Remembers the session the scene belongs to. A mismatch at the end leaves the counters, the
  // camera and the main panel untouched.
  const int ticket = sceneTicket_;
  auto complete = [self, ran, completion, ticket] {
    if (*ran) return;
    *ran = true;
    BeginnerGuidance* g = self.get();
    // A scene of a session that has ended since (a return to login) ends without going on.
    if (!g || g->sceneTicket_ != ticket) return;
    --g->scenesRunning_;
    ++g->scenesEnded_;
    if (MapCtrller* map = MapCtrller::I)
      if (map->camera())
        if (auto* f = map->camera()->GetComponent<engine::world::CameraFocus>()) f->Deattach();
    // The camera is released and the main panel reopened before the completion, which may already
    // show the next step.
    GameMainCover();
    completion();
  };
  // The scene may call its completion at once, inside start; the timer set below then finds the
  // flag raised.
  if (start) start(complete);
  // The timer is not cancelled when the scene ends by itself. For a truck scene over after 9
  // seconds it still fires at 13 and returns at the flag.
  Defer::Seconds(fallback, complete);
}

void BeginnerGuidance::playCarEntranceAnimation(const GuideRow* step) {
  auto& s = TutorialScenes::Get();
  if (!s.truck || !s.truck()) return;
  // Reported before the scene plays, unlike the train, which reports in its completion; a truck
  // scene that is cut short is therefore already recorded.
  TellServer(step->guideGroup, step->step);
  UIModule::Instance().CloseWindow(WindowName::sMainPanel);
  // Released again in the completion below, so a new exit path after this line must release it
  // too.
  SetDisableMapDrag(true);
  engine::Ref<BeginnerGuidance> self(this);
  stageScene(
      13,
      [](std::function<void()> done) {
        // With no play hook the object is null, nothing is followed, and the 13-second fallback
        // ends the scene.
        auto& play = TutorialScenes::Get().playTruckEntrance;
        engine::Ref<engine::Object> driving(play ? play(std::move(done)) : nullptr);
        Defer::Frames(1, [driving] { FollowWithCamera(driving.get()); });
        ClearRewardFlights();
      },
      [self] {
        if (BeginnerGuidance* g = self.get()) g->SetDisableMapDrag(false), g->TakeATry(false, {});
      });
}

void BeginnerGuidance::playTrainEntranceAnimation(const GuideRow* step) {
  // Exactly one value selects the train type; none, or two and more, fall back to 16020002.
  const int type = step->rolePositionValues.size() == 1 ? step->rolePositionValues[0] : 16020002;
  auto& s = TutorialScenes::Get();
  if (!s.train || !s.train(type)) return;
  UIModule::Instance().CloseWindow(WindowName::sMainPanel);
  engine::Ref<BeginnerGuidance> self(this);
  stageScene(
      4,
      [type](std::function<void()> done) {
        // The camera is attached before the play call because that call may finish at once, and
        // the Deattach in the completion has to come after the Attach.
        FollowWithCamera(TutorialScenes::Get().train(type));
        if (auto& play = TutorialScenes::Get().playTrainEntrance) play(type, std::move(done));
        ClearRewardFlights();
      },
      [self, step] {
        if (BeginnerGuidance* g = self.get()) g->TellServer(step->guideGroup, step->step), g->TakeATry(false, {});
      });
}

void BeginnerGuidance::followFakeNPCUntilPurchased(const GuideRow* step, int flowerId) {
  // The first thing of subtype 2812 serves as the shop and stays null if there is none; the scene
  // below is then skipped but the step still completes.
  ThingOnMap* shop = nullptr;
  for (ThingOnMap* t : ThingsOfType(28))
    if (t->DefID / 10000 == 2812) {
      shop = t;
      break;
    }
  SetDisableMapDrag(true);
  engine::Ref<BeginnerGuidance> self(this);
  auto completion = [self, step] {
    BeginnerGuidance* g = self.get();
    if (!g) return;
    g->SetDisableMapDrag(false);
    g->TellServer(step->guideGroup, step->step);
    g->TakeATry(false, {});
  };
  const int stand = RizoraZiz::ConstValue("followFakeNPCUntilPurchased_FlowerStand");
  // 0 stands for "no flower given" and selects the configured one.
  const int flower = flowerId != 0 ? flowerId : RizoraZiz::ConstValue("followFakeNPCUntilPurchased_Flower");
  auto& shopper = TutorialScenes::Get().fakeShopper;
  if (shop && shopper) {
    const Grid cell = shop->Start;
    auto came = std::make_shared<bool>(false);
    stageScene(
        12,
        [cell, stand, flower, came](std::function<void()> done) {
          *came = TutorialScenes::Get().fakeShopper(cell, stand, flower, done);
          // If the shopper does not come, the scene ends immediately instead of holding the player
          // for the 12-second fallback.
          if (!*came) done();
          else UIModule::Instance().CloseWindow(WindowName::sMainPanel);
        },
        completion);
    return;
  }
  // Even without a scene the completion goes through stageScene, so dragging is released and the
  // step reported by the same path.
  stageScene(12, [](std::function<void()> done) { done(); }, completion);
}

void BeginnerGuidance::PlayFlowerLittleShopHireNPC() {
  UIModule::Instance().CloseAllWindows(true);
  const GuideRow* shown = currentGuide_;
  // Worked out before the scene starts, because the shown guide may have changed by its end. Group
  // 5, step 2 gives {5, 3}; with no guide shown it is {0, 0}.
  std::vector<int> continuation{shown ? shown->guideGroup : 0, shown ? shown->step + 1 : 0};
  SetDisableMapDrag(true);
  engine::Ref<BeginnerGuidance> self(this);
  stageScene(
      10,
      [](std::function<void()> done) {
        // The camera follows him while he walks in, unless his walk already ended.
        auto ended = std::make_shared<bool>(false);
        // The flag is raised before done runs, so the check below sees a walk that ended inside
        // partnerEnter and does not attach the camera after its release.
        auto end = [ended, done = std::move(done)] { *ended = true, done(); };
        auto& scenes = TutorialScenes::Get();
        if (scenes.partnerEnter) scenes.partnerEnter({Grid(59, 77), Grid(56, 77)}, end);
        if (!*ended && scenes.partner) FollowWithCamera(scenes.partner());
      },
      [self, continuation] {
        if (BeginnerGuidance* g = self.get()) g->SetDisableMapDrag(false), g->TellAndTry(continuation);
      });
}

// A parentLevel below 1 sets no level bound. Otherwise crops ripen up to that level: with 5, a
// level 5 player gets them and a level 6 player does not. The step is recorded in either case.
void BeginnerGuidance::accelarateUnmature(const GuideRow* step) {
  if (step->parentLevel < 1 || step->parentLevel >= Level())
    if (auto& ripen = TutorialScenes::Get().ripenAll) ripen();
  TellServer(step->guideGroup, step->step);
  TakeATry(false, {});
}

// Must be called before the row is first rewritten: that call saves the strings with their
// placeholders and later calls return the saved copy. The key stays unique while steps are below
// 1000, for example index 7, step 3 gives 7003.
const BeginnerGuidance::OriginStrings& BeginnerGuidance::originOf(const GuideRow* row) {
  auto it = origins_.find(row->indexId * 1000 + row->step);
  if (it != origins_.end()) return it->second;
  OriginStrings o{row->endTargetDisplay, row->fretwork, row->endBehaviour, row->endTargets};
  return origins_.emplace(row->indexId * 1000 + row->step, std::move(o)).first->second;
}

namespace {
// Replaces each "{0}", so "slot{0}/{0}" with "2" becomes "slot2/2". The search resumes behind the
// inserted text, so a value that itself contains "{0}" cannot loop.
std::string FormatOne(const std::string& format, const std::string& value) {
  std::string out = format;
  for (std::size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + value.size()))
    out.replace(at, 3, value);
  return out;
}
}  // namespace

void BeginnerGuidance::findFirstEmptyTrainOrderSlot(const GuideRow* step) {
  GuideRow* row = mutableRow(step);
  if (!row) return;
  // Formats from the saved strings, because after one run the row itself no longer has a
  // placeholder to fill.
  const OriginStrings& o = originOf(row);
  std::vector<bool> carriages;
  if (auto& c = TutorialScenes::Get().trainCarriages) carriages = c();
  int n = 1;
  // Looks for the first of three carriages, counted from 1, that is unset or beyond the list:
  // {true, false, true} gives 2 and an empty list gives 1. If all three are set the loop leaves 4,
  // which is cut back to 3.
  for (; n <= 3; ++n)
    if (carriages.empty() || n > static_cast<int>(carriages.size()) || !carriages[n - 1]) break;
  n = std::min(n, 3);
  row->endTargetDisplay = FormatOne(o.endTargetDisplay, std::to_string(n));
  row->endTargets.clear();
  for (const std::string& t : o.endTargets) row->endTargets.push_back(FormatOne(t, std::to_string(n)));
}

void BeginnerGuidance::updateChildFindingWithRobotName(const GuideRow* step) {
  GuideRow* row = mutableRow(step);
  auto& robot = TutorialScenes::Get().robotId;
  const int id = robot ? robot() : 0;
  // Id 0 means there is no robot, and the row keeps its present strings.
  if (!row || id == 0) return;
  const OriginStrings& o = originOf(row);
  if (!o.endTargetDisplay.empty()) row->endTargetDisplay = FormatOne(o.endTargetDisplay, std::to_string(id));
  if (!o.fretwork.empty()) row->fretwork = FormatOne(o.fretwork, std::to_string(id));
  // Adds the event only if the original behaviour names no "$" event, so "Click" would become
  // "Click|$Friend.Home.Enter". The second test keeps a repeated call from binding the message
  // again.
  if (o.endBehaviour.find('$') == std::string::npos && row->endBehaviour.find("$Friend.Home.Enter") == std::string::npos) {
    row->endBehaviour = o.endBehaviour + "|$Friend.Home.Enter";
    BindMsgEvent("$Friend.Home.Enter");
  }
}

void BeginnerGuidance::closeBuildingWorkmenIfPossible(const GuideRow* step) {
  if (UIModule::Instance().IsOpen(WindowName::BuildingWorkmenPanel))
    UIModule::Instance().CloseWindow(WindowName::BuildingWorkmenPanel);
  // Recorded whether or not the panel was open.
  TellServer(step->guideGroup, step->step);
}

void BeginnerGuidance::deferredDialogOrPopupAnim(const GuideRow* step) {
  IsDialogOrPopupAnimDeferred = true;
  engine::Ref<BeginnerGuidance> self(this);
  UIBasePanel::OnOpenedForGuide = [self, step] {
    UIBasePanel::OnOpenedForGuide = nullptr;
    BeginnerGuidance* g = self.get();
    if (!g) return;
    g->SetDisableMapContrl(0.4f);
    g->openGuidance({std::any(GuideType::Dialog), std::any(step)}, true);
    g->IsDialogOrPopupAnimDeferred = false;
  };
}

// This action reads parentLevel as an item id; 0 means there is nothing to locate.
void BeginnerGuidance::thingFactoryUILocateTo(const GuideRow* step) {
  if (step->parentLevel != 0) deferredAndLocating(step->parentLevel);
}

void BeginnerGuidance::deferredAndLocating(int itemId) {
  // The item is set before the window opens, so it is already in place when the panel starts up.
  JumpCenter::Instance().itemID(itemId);
  UIModule::Instance().GetWindow(WindowName::ThingFactoryUI).SetPanelMode(PanelMode::PopUp, false, true).Open();
}

// Needs a shown step whose panel both exists and is open; otherwise it does nothing. The row's
// parentLevel is handed over as what to locate.
void BeginnerGuidance::UILocating() {
  const GuideRow* shown = currentGuide_;
  if (!shown || shown->endUIPanel.empty()) return;
  UIController* ui = UIModule::Instance().GetUIBase(shown->endUIPanel);
  if (!ui || !UIModule::Instance().IsOpen(shown->endUIPanel)) return;
  if (auto* panel = ui->GetComponent<UIBasePanel>()) panel->Locating(shown->parentLevel);
}
