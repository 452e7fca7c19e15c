// Targets and triggers: resolving UI paths and map ids, placing, recording and removing triggers,
// the back-track path, the truck triggers and the camera and map-drag lock.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/core/semantics.h"
#include "engine/world/camera_focus.h"
#include "engine/world/touch_camera.h"
#include "src/core/defer.h"
#include "src/map/block_proxy.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/tutorial/guide_trigger.h"
#include "src/tutorial/instructor_guidance.h"
#include "src/ui/fx/quill_animators.h"
#include "src/ui/tips/drag_drop_extend_tip.h"
#include "src/ui/widgets/player_input.h"

namespace {
// The loop runs one index past the end so that the piece after the last separator is pushed too.
// Empty pieces are kept: "a||b" gives "a", "", "b", and an empty string gives a single empty
// piece, which is why attachEventDelegate skips empty entries.
std::vector<std::string> SplitBar(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}
// A backslash counts as a separator just when the path holds no '/' at all: "a/b\c" is cut after
// "a", "a\b" is cut at the backslash. Returns npos for a path of one segment.
std::size_t LastSeparator(const std::string& path) {
  std::size_t cut = path.rfind('/');
  if (cut == std::string::npos) cut = path.rfind('\\');
  return cut;
}
// Ignores case, so "True" and "TRUE" pass. The cast to unsigned char is needed because
// std::tolower is undefined for negative char values.
bool FlagTrue(const std::string& s) {
  std::string l;
  for (char c : s) l += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l == "true";
}
}  // namespace

engine::Transform* BeginnerGuidance::FindTarget(const std::string& path) { return FindTarget(UIRoot(), path); }

// Tries the literal path first, then reads the last segment as a child index, and prefers an
// active sibling to an inactive match. The result can still be inactive, so callers that need a
// visible widget must check activeInHierarchy themselves. A path ending in a separator is refused,
// since it leaves no last segment to work with.
engine::Transform* BeginnerGuidance::FindTarget(engine::Transform* root, const std::string& path) {
  if (!root || path.empty() || path.back() == '/' || path.back() == '\\') return nullptr;
  engine::Transform* found = root->Find(path);
  // With no child of that name, a numeric last segment picks by position: "Menu/2" returns the
  // third child of "Menu" if it has at least three. A named child "2" wins over the index because
  // this runs after the literal lookup. A path with no separator can't take this route.
  if (!found) {
    const std::size_t cut = LastSeparator(path);
    if (cut == std::string::npos || cut + 1 == path.size()) return nullptr;
    engine::Transform* parent = root->Find(path.substr(0, cut));
    int n = 0;
    if (!parent || !engine::TryParseInt(path.substr(cut + 1), n) || n < 0 || n >= parent->childCount()) return nullptr;
    return parent->GetChild(n);
  }
  // Siblings may share a name, and the lookup can hit one that is switched off. The first active
  // sibling with the same name replaces it; when there is none, the inactive one is returned so
  // that a trigger can still be put on it.
  if (!found->object().activeSelf()) {
    const std::size_t cut = LastSeparator(path);
    if (cut == std::string::npos || cut + 1 == path.size()) return found;
    engine::Transform* parent = root->Find(path.substr(0, cut));
    const std::string last = path.substr(cut + 1);
    if (parent)
      for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* c = parent->GetChild(i);
        if (c->object().activeSelf() && c->object().name() == last) return c;
      }
  }
  return found;
}

// The id carries its categories in its leading digits: 21010003 / 1000000 gives main type 21,
// which picks the bucket, and 21010003 / 10000 gives subtype 2101. Returns null when the map or
// the bucket is absent.
ThingOnMap* BeginnerGuidance::FindThingOnMap(int itemDefId) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return nullptr;
  const int mainType = itemDefId / 1000000, subType = itemDefId / 10000;
  auto it = map->thingsOnMap.find(mainType);
  if (it == map->thingsOnMap.end()) return nullptr;
  std::vector<ThingOnMap*> things;
  for (const auto& t : it->second)
    if (t) things.push_back(t.get());
  // Things of main type 21 are chosen by state, not by exact id: the first unlocked one of the
  // subtype with nothing from bucket 40 on its start cell is preferred.
  if (mainType == 21) {
    std::vector<ThingOnMap*> fields;
    for (ThingOnMap* t : things)
      if (t->Subtype == subType || t->DefID / 10000 == subType) fields.push_back(t);
    auto unlocked = [](ThingOnMap* t) {
      BlockInfo* b = BlockProxy::Instance().GetBlockByGrid(t->Start);
      return b && b->bUnlock;
    };
    // The stable sort puts unlocked entries in front and keeps the map's own order within the two
    // groups, so repeated calls on an unchanged map give the same answer.
    std::stable_sort(fields.begin(), fields.end(),
                     [&](ThingOnMap* a, ThingOnMap* b) { return unlocked(a) && !unlocked(b); });
    ThingOnMap* candidate = nullptr;
    for (ThingOnMap* f : fields) {
      bool crop = false;
      // An entry counts as occupied when something in bucket 40 starts on the same grid cell.
      // Comparing x and y of Start is the whole test; no link between the two things is consulted.
      auto flowers = map->thingsOnMap.find(40);
      if (flowers != map->thingsOnMap.end())
        for (const auto& c : flowers->second)
          if (c && c->Start.x == f->Start.x && c->Start.y == f->Start.y) crop = true;
      if (!crop) {
        candidate = f;
        break;
      }
    }
    // Null means that no entry of the subtype is free. A locked candidate means, because of the
    // sort, that the unlocked entries are all occupied; then the front entry is returned, which is
    // an occupied unlocked one if there is one, else the first locked one.
    if (!candidate) return nullptr;
    return unlocked(candidate) ? candidate : fields.front();
  }
  // There is no break, so among several things with the same id the last in the bucket wins,
  // unlike the first-match choice for main type 21.
  const std::string id = std::to_string(itemDefId);
  ThingOnMap* last = nullptr;
  for (ThingOnMap* t : things)
    if (std::to_string(t->DefID) == id) last = t;
  if (last) return last;
  // Falls back to a relative of the id by dropping its last two digits: 30010203 becomes "300102"
  // and matches 30010207. The search stays inside the main type's bucket, and again the last match
  // wins.
  if (id.size() < 2) return nullptr;
  const std::string prefix = id.substr(0, id.size() - 2);
  for (ThingOnMap* t : things)
    if (std::to_string(t->DefID).rfind(prefix, 0) == 0) last = t;
  return last;
}

ThingCtrller* BeginnerGuidance::FindThingCtrller(int itemDefId) {
  ThingOnMap* t = FindThingOnMap(itemDefId);
  if (!t || !t->Trans.get()) return nullptr;
  return t->Trans.get()->GetComponent<ThingCtrller>();
}

// Triggers are grouped per guide row. A row object at another address but with the same indexId,
// group and step joins the existing list, so one step doesn't end up with two entries. Without a
// guide nothing is recorded, and the cleanup methods below won't find that trigger.
void BeginnerGuidance::RecordTrigger(GuideTrigger* trigger, const GuideRow* guide) {
  if (!trigger || !guide) return;
  for (auto& [row, list] : ambushTriggers_)
    if (row->indexId == guide->indexId && row->guideGroup == guide->guideGroup && row->step == guide->step) {
      list.emplace_back(trigger);
      return;
    }
  ambushTriggers_[guide].emplace_back(trigger);
}

// Takes down the whole step, not just the given trigger: its siblings in the same list go as well,
// so a step with click triggers on three widgets loses the three at once. A trigger that was not
// recorded is left alone.
void BeginnerGuidance::DestroyTrigger(GuideTrigger* trigger) {
  if (!trigger || trigger->Removed || trigger->object().destroying()) return;
  // Rows are collected first and erased afterwards, because erasing from the map inside the
  // range-for would invalidate its iterator.
  std::vector<const GuideRow*> rows;
  for (auto& [row, list] : ambushTriggers_)
    for (auto& r : list)
      if (r.get() == trigger) rows.push_back(row);
  for (const GuideRow* row : rows) {
    // Removed is set before Destroy so that a further DestroyTrigger call for the same trigger
    // returns at its first check. References that have gone empty are skipped.
    for (auto& r : ambushTriggers_[row])
      if (GuideTrigger* t = r.get()) t->Removed = true, engine::Destroy(t);
    ambushTriggers_.erase(row);
  }
}

// Compares by group, then step, strictly: for guide 3_4 the rows 2_9 and 3_3 go, while 3_4 itself
// and 4_1 stay. A null guide clears the lot.
void BeginnerGuidance::CleanTriggers(const GuideRow* guide) {
  std::vector<const GuideRow*> rows;
  for (auto& [row, list] : ambushTriggers_)
    if (!guide || row->guideGroup < guide->guideGroup || (row->guideGroup == guide->guideGroup && row->step < guide->step))
      rows.push_back(row);
  for (const GuideRow* row : rows) {
    for (auto& r : ambushTriggers_[row])
      if (GuideTrigger* t = r.get()) t->Removed = true, engine::Destroy(t);
    ambushTriggers_.erase(row);
  }
}

// Counts references that still resolve, so a row whose triggers are gone is listed with 0 rather
// than dropped. Labels have the form group_step, such as "3_4".
std::vector<std::pair<std::string, int>> BeginnerGuidance::TriggerCounts() const {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& [row, list] : ambushTriggers_) {
    int n = 0;
    for (const auto& r : list)
      if (r.get()) ++n;
    out.emplace_back(std::to_string(row->guideGroup) + "_" + std::to_string(row->step), n);
  }
  return out;
}

std::string BeginnerGuidance::TargetsText() const {
  std::string found, missing, unmet;
  auto add = [](std::string& to, const GuideRow& r) {
    to += (to.empty() ? "" : ",") + std::to_string(r.guideGroup) + "_" + std::to_string(r.step);
  };
  // Three outcomes per step with a display target: no entry means the step was not attached yet
  // (unmet), otherwise the stored flag tells found from missing. The lookup key is the row's
  // address in steps_, so attaching with a copy of a row would leave the original reported as
  // unmet.
  for (const GuideRow& r : steps_) {
    if (r.endTargetDisplay.empty()) continue;
    auto it = targetFound_.find(&r);
    add(it == targetFound_.end() ? unmet : it->second ? found : missing, r);
  }
  auto list = [](const std::string& s) { return s.empty() ? std::string("none") : s; };
  return "targets found " + list(found) + ", missing " + list(missing) + ", unmet " + list(unmet);
}

// Sets up a step on the UI: resolves its widget, starts the highlight and tip if that widget is
// visible, then adds a trigger for each pair of target and event. Two targets with "OnClick|OnEnd"
// get four triggers.
void BeginnerGuidance::attachEventDelegate(engine::Transform* root, const GuideRow* guide) {
  if (!guide) return;
  engine::Transform* display = FindTarget(root, guide->endTargetDisplay);
  // The |= makes a success stick: a later attach that fails to find the widget doesn't turn found
  // back into missing, while a first failure still creates the entry.
  if (!guide->endTargetDisplay.empty()) targetFound_[guide] |= display != nullptr;
  // A widget the window does not show now gets no highlight: the tip and its mask would point
  // at nothing and cover the way out. Its triggers still wait on it.
  if (display && display->object().activeInHierarchy()) {
    // Both animators are cleared before one is chosen, since animatedType selects at most one and
    // the other must not keep the previous step's widget. Other animatedType values, or a missing
    // animator, lead to the reset branch.
    auto* s = scaling_.get();
    auto* a = alpha_.get();
    if (s) s->SetTarget(nullptr);
    if (a) a->SetTarget(nullptr);
    if (guide->animatedType == "Scale" && s) {
      s->SetTarget(&display->object());
      s->Play();
    } else if (guide->animatedType == "Alpha" && a) {
      a->SetTarget(&display->object());
      a->Play();
    } else {
      if (s) s->ResetToInitialState();
      if (a) a->ResetToInitialState();
    }
    ShowGTip(guide, display);
  }
  // These two steps have a second widget that can stand in when the first is not shown, so the
  // scaling animator is handed to ScaleTarget whatever animatedType says.
  if (guide->guideGroup == 6 && guide->step == 4)
    ScaleTarget(root, guide, {guide->endTargetDisplay, "PlantUI/CenterAnchor/Menu/MenuWrapper/Container/2/UIGrid/C/Icon"});
  else if (guide->guideGroup == 3 && guide->step == 4)
    ScaleTarget(root, guide, {guide->endTargetDisplay, "PlantUI/CenterAnchor/Menu/MenuWrapper/Container/4/UIGrid/A/Icon"});
  // endTargets replaces the display widget rather than adding to it, and paths that don't resolve
  // are dropped. The display widget serves as target even while hidden, so its triggers are in
  // place when it appears.
  std::vector<TransformRef> targets;
  if (!guide->endTargets.empty()) {
    for (const std::string& p : guide->endTargets)
      if (engine::Transform* t = FindTarget(root, p)) targets.emplace_back(t);
  } else if (display) {
    targets.emplace_back(display);
  }
  // Entries that are message events are not tied to a widget, so they get no trigger here.
  for (const std::string& entry : SplitBar(guide->endBehaviour, '|')) {
    if (entry.empty() || IsMsgEventName(entry)) continue;
    for (auto& ref : targets) {
      engine::Transform* t = ref.get();
      if (!t) continue;
      auto* trigger = t->object().AddComponent<GuideTrigger>();
      trigger->SetTarget(this, this);
      trigger->MethodName = "TellAndTry";
      trigger->Parameters = {guide->guideGroup, guide->step};
      std::string name = entry;
      bool flag = false;
      // A flag is split off when the entry has exactly one '#'. It matters for OnSelect alone:
      // "OnSelect#true" listens for selection, while "OnSelect" or "OnSelect#false" listens for
      // deselection, because flag starts as false.
      std::vector<std::string> parts = SplitBar(entry, '#');
      if (entry.find('#') != std::string::npos && parts.size() == 2) {
        name = parts[0];
        flag = FlagTrue(parts[1]);
      }
      if (name == "OnClick") trigger->EnableClick = true;
      else if (name == "OnStart") trigger->EnableStart = true;
      else if (name == "OnEnd") trigger->EnableEnd = true;
      else if (name == "BackTrack") trigger->EnableBackTrack = true, trigger->MethodName = "GoBackTrack";
      else if (name == "OnSelect") (flag ? trigger->EnableOnSelect : trigger->EnableOnDeselect) = true;
      else if (name == "OnWaitThing") trigger->EnableWaitThing = true;
      else if (name == "OnDownThing") trigger->EnableDownThing = true;
      else if (name == "OnUpThing") trigger->EnableUpThing = true;
      RecordTrigger(trigger, guide);
    }
  }
}

// Keeps the scaling animator on whichever of the paths is visible by running a function that
// schedules itself again for the next frame. currentGuide_ must already be this step when it is
// called, because the first run happens at once and ends the loop if they differ.
void BeginnerGuidance::ScaleTarget(engine::Transform* root, const GuideRow* step, std::vector<std::string> paths) {
  if (!step || paths.empty()) return;
  TransformRef rootRef(root);
  auto target = std::make_shared<TransformRef>(FindTarget(root, paths[0]));
  auto tick = std::make_shared<std::function<void()>>();
  // The function holds itself by weak pointer, since a strong one would be a cycle that keeps it
  // alive for good. The strong pointer travels in the deferred call, so once a run returns without
  // scheduling another, the function and its captures are freed.
  std::weak_ptr<std::function<void()>> weak = tick;
  engine::Ref<BeginnerGuidance> self(this);
  // Once a frame while the step is shown: the pulse follows the first of the paths whose widget
  // is shown, keeping its target while that one stays shown.
  *tick = [self, rootRef, step, paths, target, weak] {
    // Ends the loop when the guidance object is gone or another step is current. The step is
    // compared by address and not dereferenced, so this check doesn't depend on the row's
    // contents.
    BeginnerGuidance* g = self.get();
    if (!g || g->currentGuide_ != step) return;
    engine::Transform* t = target->get();
    // Paths are searched again just when the present target is gone or hidden. If none is visible,
    // the last path's widget is taken even though it is hidden, and if that path doesn't resolve,
    // the former target stays.
    if (!t || !t->object().activeInHierarchy()) {
      engine::Transform* chosen = nullptr;
      engine::Transform* last = nullptr;
      for (const std::string& p : paths) {
        last = FindTarget(rootRef.get(), p);
        if (last && last->object().activeInHierarchy()) {
          chosen = last;
          break;
        }
      }
      if (!chosen) chosen = last ? last : t;
      *target = TransformRef(chosen);
    }
    QuillScalingAnimator* s = g->scaling_.get();
    // Retargets on a change, so Play is called once per switch instead of once per frame.
    if (engine::Transform* now = target->get(); s && now && s->realTarget() != &now->object()) {
      s->SetTarget(&now->object());
      s->Play();
    }
    if (auto again = weak.lock()) Defer::Frames(1, [again] { (*again)(); });
  };
  (*tick)();
}

// Variant for an object the caller already has. It sets no Parameters, and deselection has its own
// name, "OnDeselect", in place of the '#' flag. "BackTrack" overrides the methodName passed in. A
// null guide still gets its trigger, but RecordTrigger then ignores it.
void BeginnerGuidance::attachEventDelegate(const GuideRow* guide, engine::Object* go, const std::string& eventName,
                                           const std::string& methodName) {
  if (!go) return;
  auto* trigger = go->AddComponent<GuideTrigger>();
  trigger->SetTarget(this, this);
  trigger->MethodName = methodName;
  if (eventName == "OnClick") trigger->EnableClick = true;
  else if (eventName == "OnStart") trigger->EnableStart = true;
  else if (eventName == "OnEnd") trigger->EnableEnd = true;
  else if (eventName == "BackTrack") trigger->EnableBackTrack = true, trigger->MethodName = "GoBackTrack";
  else if (eventName == "OnSelect") trigger->EnableOnSelect = true;
  else if (eventName == "OnDeselect") trigger->EnableOnDeselect = true;
  else if (eventName == "OnWaitThing") trigger->EnableWaitThing = true;
  else if (eventName == "OnDownThing") trigger->EnableDownThing = true;
  else if (eventName == "OnUpThing") trigger->EnableUpThing = true;
  else if (eventName == "OnPositionChangedThing") trigger->EnablePositionChangedThing = true;
  RecordTrigger(trigger, guide);
}

// Does nothing on an object that already has a GuideTrigger, so repeated calls don't stack
// triggers; the first step to claim the object keeps it. The receiver is passed both as interface
// and as component.
void BeginnerGuidance::attachTo(const GuideRow* guide, engine::Object* go, GuideReceiver* receiver,
                                engine::Component* receiverComponent, const std::string& methodName) {
  if (!go || !guide || GuideTrigger::On(go)) return;
  auto* trigger = go->AddComponent<GuideTrigger>();
  trigger->SetTarget(receiver, receiverComponent);
  trigger->MethodName = methodName;
  trigger->Parameters = {guide->guideGroup, guide->step};
  if (guide->relayOnBuildingBehaviour == "OnWaitThing") trigger->EnableWaitThing = true;
  else if (guide->relayOnBuildingBehaviour == "OnClickThing") trigger->EnableClickThing = true;
  RecordTrigger(trigger, guide);
}

// The instructor part is loaded with or without a truck, and done is handed on in both cases, so
// the caller's continuation doesn't hinge on the truck.
void BeginnerGuidance::attachEventOntoCar(const GuideRow* guide, std::function<void()> done) {
  engine::Object* truck = TutorialScenes::Get().truck ? TutorialScenes::Get().truck() : nullptr;
  if (truck) {
    auto* trigger = truck->AddComponent<GuideTrigger>();
    trigger->SetTarget(this, this);
    trigger->MethodName = "TellAndTry";
    trigger->Parameters = {guide->guideGroup, guide->step};
    (guide->relayOnBuildingBehaviour == "OnClickThing" ? trigger->EnableClickThing : trigger->EnableWaitThing) = true;
    RecordTrigger(trigger, guide);
  }
  loadInstructorRelated(guide, truck ? &truck->transform() : nullptr, std::move(done));
}

// Differs from attachEventOntoCar in that the trigger reports to the instructor's GotoNext and is
// added a frame later. The lambda keeps guide as a plain pointer, so the row must still exist
// then. Anything but "OnClickThing" means waiting for the thing.
void BeginnerGuidance::attachTriggersOnCar(const GuideRow* guide) {
  engine::Ref<BeginnerGuidance> self(this);
  Defer::Frames(1, [self, guide] {
    BeginnerGuidance* g = self.get();
    engine::Object* truck = TutorialScenes::Get().truck ? TutorialScenes::Get().truck() : nullptr;
    InstructorGuidance* i = g ? g->InstructorGuide() : nullptr;
    if (!g || !truck) return;
    auto* trigger = truck->AddComponent<GuideTrigger>();
    trigger->SetTarget(i, i);
    trigger->MethodName = "GotoNext";
    trigger->Parameters = {guide->guideGroup, guide->step};
    (guide->relayOnBuildingBehaviour == "OnClickThing" ? trigger->EnableClickThing : trigger->EnableWaitThing) = true;
    g->RecordTrigger(trigger, guide);
  });
}

// Adds no trigger. It reports the step through TellAndTry a frame later if HasFlower() is false at
// that time; with a flower present it does nothing.
void BeginnerGuidance::attachTriggersOnAllFlowers(const GuideRow* guide) {
  engine::Ref<BeginnerGuidance> self(this);
  Defer::Frames(1, [self, guide] {
    BeginnerGuidance* g = self.get();
    if (g && !g->HasFlower()) g->TellAndTry({guide->guideGroup, guide->step});
  });
}

// Adds no trigger either: if bucket 21 holds nothing of subtype 2101 (for example DefID 21010003 /
// 10000), the step is reported a frame later. Unlike the method above, the test is made now, not
// in the deferred call.
void BeginnerGuidance::attachTriggersOnFieldsWithoutFlowers(const GuideRow* guide) {
  bool any = false;
  if (MapCtrller* map = MapCtrller::I)
    if (auto it = map->thingsOnMap.find(21); it != map->thingsOnMap.end())
      for (const auto& t : it->second)
        if (t && ThingSubTypeEqual(t->DefID / 10000, 2101)) any = true;
  if (any) return;
  engine::Ref<BeginnerGuidance> self(this);
  Defer::Frames(1, [self, guide] {
    if (BeginnerGuidance* g = self.get()) g->TellAndTry({guide->guideGroup, guide->step});
  });
}

void BeginnerGuidance::LookTo(engine::Transform* t) {
  MapCtrller* map = MapCtrller::I;
  if (!t || !map || !map->camera()) return;
  // The lock ends at the half-second timer or when the camera arrives, whichever comes first. The
  // timer also covers a camera without a CameraFocus, where no arrival callback would lift the
  // lock.
  SetDisableMapDrag(0.5f);
  engine::Ref<BeginnerGuidance> self(this);
  if (auto* f = map->camera()->GetComponent<engine::world::CameraFocus>())
    f->FocusCameraOnWorldPos(engine::world::CameraFocus::MoveMode::Sin, t->position(), {0, 0}, -1, [self] {
      if (BeginnerGuidance* g = self.get()) g->SetDisableMapDrag(false);
    });
}

// Locks map dragging and player input together. The input lock goes by the "tutorial" key, which
// must be the same in both calls for one to undo the other, and it is switched even when there is
// no map.
void BeginnerGuidance::SetDisableMapDrag(bool b) {
  if (MapCtrller* map = MapCtrller::I)
    if (engine::world::TouchCamera* touch = map->touch()) touch->SetEnabled(!b);
  if (b) Utility::DisablePlayerInput("tutorial");
  else Utility::EnablePlayerInput("tutorial");
}

// The argument's type selects the overload: 0.5f comes here, true goes to the one above. The
// release is tied to a weak handle and is skipped if the guidance object is gone.
void BeginnerGuidance::SetDisableMapDrag(float seconds) {
  SetDisableMapDrag(true);
  engine::Ref<BeginnerGuidance> self(this);
  Defer::Seconds(seconds, [self] {
    if (BeginnerGuidance* g = self.get()) g->SetDisableMapDrag(false);
  });
}

void BeginnerGuidance::RefreshStickyArrow() {
  if (isFinished()) return;
  if (InstructorGuidance* i = instructor_.get()) i->RefreshStickyArrow();
}

// Fires the back-track of a dragged item once nothing else of its kind is left under the drag
// root. The item itself and objects already being destroyed don't count as left.
void BeginnerGuidance::HelpToDoBackTrack(engine::Object* item, const std::function<bool(engine::Object&)>& isKind) {
  engine::Transform* root = UIDragDropRoot::root();
  if (!item || !root) return;
  bool left = false;
  // Held in a std::function so that the lambda can call itself by name. Setting left stops the
  // loops at each level of the recursion.
  std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
    for (int i = 0; i < t.childCount() && !left; ++i) {
      engine::Transform* c = t.GetChild(i);
      if (&c->object() != item && !c->object().destroying() && isKind(c->object())) left = true;
      walk(*c);
    }
  };
  walk(*root);
  if (left) return;
  if (GuideTrigger* trigger = GuideTrigger::On(item)) trigger->BackTrack(std::any(trigger));
}

// Takes {group, step} and either returns to the previous row or moves on. IsBackTrack is cleared
// first, so it can be true further down just when the row's additionalLogic action has set it; a
// failed action clears it again.
void BeginnerGuidance::GoBackTrack(const std::vector<int>& p) {
  if (p.size() < 2) return;
  IsBackTrack = false;
  const GuideRow* row = nullptr;
  std::size_t at = 0;
  for (std::size_t i = 0; i < tableOrder_.size(); ++i)
    if (tableOrder_[i]->guideGroup == p[0] && tableOrder_[i]->step == p[1]) {
      row = tableOrder_[i];
      at = i;
      break;
    }
  if (row && !row->additionalLogic.empty() && !RunAction(row->additionalLogic)) IsBackTrack = false;
  // No way back was asked for, so the step counts as done. If the next table row exists and
  // doesn't start by Trigger1, TellAndTry carries on; otherwise, as for the last row or an unknown
  // step, the server is told and the guide is cleaned up.
  if (!IsBackTrack) {
    if (row && at + 1 < tableOrder_.size() && tableOrder_[at + 1]->trigger != Trigger1) {
      TellAndTry(p);
    } else {
      TellServer(p[0], p[1]);
      CleanGuide();
    }
    return;
  }
  // "Previous" means the row before it in table order, which can belong to another group. The
  // first row has none, so nothing is shown.
  if (row && at > 0) ShowGuide(tableOrder_[at - 1]);
}

void BeginnerGuidance::ShowUIBefore() { MapStatus::Instance().ChangeUIMaskStatus("MapEvent::HoverUIErea"); }
