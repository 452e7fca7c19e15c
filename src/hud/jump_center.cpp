/*
 * Turns a jump id or a thing's definition id into a camera glide to a thing on the map, or into an
 * opened window. GoGoGo branches on the type of the config row; the map branches gather candidates
 * from the registered things, pick one, close the windows and start the glide. The click or pulse
 * follows only on arrival, so the callbacks hold engine Refs and look again at what is still
 * there. The item id is shared state that windows read and write through UIJumpHooks. Ripeness
 * comes from hooks that InstallJumpCenter fills; while they are empty nothing counts as ripe.
 */
#include "src/hud/jump_center.h"

#include <climits>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/world/camera_focus.h"
#include "engine/world/renderer.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_guide_goConfig.h"
#include "src/config/rows/Bm_plant_cropConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_feedback.h"
#include "src/map/map_focus.h"
#include "src/map/map_geometry.h"
#include "src/ui/tips/tip_item_data.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_hooks.h"
#include "src/ui/window/ui_module.h"

namespace {
using namespace Bellmeadow::Config;

constexpr const char* kNotFound = "common_hint_findBuilding";
constexpr int kFieldType = static_cast<int>(ThingType::Field);
constexpr int kFlowerType = static_cast<int>(ThingType::Flower);
constexpr int kTreesType = static_cast<int>(ThingType::Trees);

// Accepts only text that is a number to its last character and fits an int: "12a" stops after 2 of
// 3 characters and is refused. The exceptions stoll throws for non-numbers and overflow also end
// as nullopt, so a bad config entry never stops a jump.
std::optional<int> ParseInt(const std::string& s) {
  if (s.empty()) return std::nullopt;
  try {
    std::size_t used = 0;
    long long v = std::stoll(s, &used);
    if (used != s.size() || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
  } catch (...) {
    return std::nullopt;
  }
}

bool SameCell(const Grid& a, const Grid& b) { return a.x == b.x && a.y == b.y; }

// The registered things of one main type (none without a map).
std::vector<ThingOnMap*> ThingsOfType(int type) {
  std::vector<ThingOnMap*> out;
  if (!MapCtrller::I) return out;
  auto it = MapCtrller::I->thingsOnMap.find(type);
  if (it == MapCtrller::I->thingsOnMap.end()) return out;
  for (const auto& e : it->second)
    if (e) out.push_back(e.get());
  return out;
}
std::vector<ThingOnMap*> PlacedOfId(int defId) {
  std::vector<ThingOnMap*> out;
  for (ThingOnMap* e : ThingsOfType(ID::MainType(defId)))
    if (e->DefID == defId) out.push_back(e);
  return out;
}
// Null when the entry's object is gone or carries no controller; such an entry cannot be clicked,
// so the searches pass over it.
ThingCtrller* CtrlOf(const ThingOnMap& e) {
  engine::Object* o = e.Trans.get();
  return o ? o->GetComponent<ThingCtrller>() : nullptr;
}
ThingOnMap* CropOnCell(const Grid& cell) {
  for (ThingOnMap* e : ThingsOfType(kFlowerType))
    if (SameCell(e->Start, cell) && CtrlOf(*e)) return e;
  return nullptr;
}
// A field is empty when no crop stands on its start cell (LandCtrller.IsHasFlower).
bool FieldEmpty(const ThingOnMap& field) { return CropOnCell(field.Start) == nullptr; }
// Subtypes 2103 and 2101 count as one kind of field. Both sides of the comparison go through this,
// so a search for either finds fields of both.
int FieldSubType(int subType) { return subType == 2103 ? 2101 : subType; }
// The first empty field of the kind wins at once. An occupied one is only remembered, and is
// returned only when orAnyField is set and the whole list held no empty one.
ThingOnMap* FindEmptyField(int subType, bool orAnyField) {
  ThingOnMap* any = nullptr;
  for (ThingOnMap* e : ThingsOfType(kFieldType)) {
    if (FieldSubType(e->Subtype) != FieldSubType(subType)) continue;
    if (FieldEmpty(*e)) return e;
    if (!any) any = e;
  }
  return orAnyField ? any : nullptr;
}
int OwnLevel() {
  const auto& user = UserDataManager::Instance().user;
  return user ? user->level : 0;
}
// A hook, when set, decides alone. Otherwise the block under the thing must be unlocked and the
// player's level must reach the store row's level; a thing without a store row needs only the
// block. Without a map nothing is unlocked.
bool IsUnlocked(const ThingOnMap& e, int level) {
  if (auto& h = JumpCenter::hooks().unlocked) return h(e, level);
  if (!MapCtrller::I || !MapCtrller::I->IsBlockUnlock(e.Start, e.End)) return false;
  const auto* row = ConfigManager::Instance()->Find<Module_item_storeConfig>(
      [&e](const Module_item_storeConfig& r) { return r.itemDefId == e.DefID; });
  return !row || row->level <= level;
}
void ForceClick(ThingCtrller& tc) {
  if (auto& h = JumpCenter::hooks().forceClick) return h(tc);
  tc.OnClicked();
}
// Starts at 1.2 times the size and shrinks evenly to 1 over 0.6 s; after 0.3 s, t is 0.5 and the
// scale 1.1. Since t is capped at 1 and the scale is set before the break, the last step leaves
// exactly 1. The Ref is read anew each frame, which ends the loop if the object is destroyed
// midway.
engine::Routine Pulse(engine::Object* o) {
  engine::Ref<engine::Object> ref(o);
  const float start = engine::Time::time();
  while (engine::Object* obj = ref.get()) {
    const float t = std::min(1.0f, (engine::Time::time() - start) / 0.6f);
    const float s = 1.2f - 0.2f * t;
    obj->transform().SetLocalScale({s, s, 1});
    if (t >= 1) break;
    co_await engine::NextFrame();
  }
}
void PlayScale(ThingCtrller& tc) {
  if (auto& h = JumpCenter::hooks().playScale) return h(tc);
  engine::StartRoutine(&tc, Pulse(&tc.object()));
}
void CloseWindows() { UIModule::Instance().CloseAllWindows(false); }
// The eased 0.5 s glide that keeps the zoom; arrive runs when the camera is there.
void MoveCamera(engine::Vec3 target, std::function<void()> arrive) {
  // Without a camera focus nothing moves and arrive is never called, so work that must happen in
  // any case belongs before this call.
  if (engine::world::CameraFocus* f = Focus::I())
    f->FocusCameraOnWorldPos(engine::world::CameraFocus::MoveMode::Sin, target, {}, -1, std::move(arrive));
}
}  // namespace

JumpCenter::Hooks& JumpCenter::hooks() {
  static Hooks h;
  return h;
}

void JumpCenter::GoGoGo(int jumpID, int itemID) {
  // Stored before the row lookup, so the item id changes even when the jump id is unknown and
  // nothing else happens.
  itemID_ = itemID;
  const auto* row = ConfigManager::Instance()->Find<Bm_game_guide_goConfig>(
      [jumpID](const Bm_game_guide_goConfig& r) { return r.Id == jumpID; });
  if (!row) return;
  const std::vector<std::string> ids = row->buildingIds;
  switch (row->type) {
    case 1: {
      std::vector<ThingOnMap*> things;
      for (const std::string& s : ids)
        if (auto id = ParseInt(s))
          for (ThingOnMap* e : PlacedOfId(*id)) things.push_back(e);
      // Go clears this flag when it starts the move, and an empty list returns without reaching
      // Go. Saving and restoring covers both ways out, so the caller's setting survives a jump of
      // this type.
      const bool before = onlyFocusAndScale;
      onlyFocusAndScale = true;
      JumpToThingByThings(things);
      onlyFocusAndScale = before;
      break;
    }
    case 2:
      if (ids.empty()) break;
      CloseWindows();
      UIModule::Instance().GetWindow(ids[0]).SetPanelMode(PanelMode::PopUp, true, true).Open();
      break;
    case 3: {
      std::vector<ThingOnMap*> things;
      for (const std::string& s : ids) {
        auto n = ParseInt(s);
        if (!n) continue;
        // The main type is the subtype without its last two digits: 2103 / 100 gives 21, and only
        // that type's things are compared.
        for (ThingOnMap* e : ThingsOfType(*n / 100))
          if (e->Subtype == *n) things.push_back(e);
      }
      JumpToThingByThings(things);
      break;
    }
    case 4: {
      // A missing or unreadable id becomes -1, which is still stored as the item id but opens no
      // window and leaves the open ones alone.
      const int id = ids.empty() ? -1 : ParseInt(ids[0]).value_or(-1);
      itemID_ = id;
      if (id > 0) {
        CloseWindows();
        UIModule::Instance().GetWindow("ThingFactoryUI").SetPanelMode(PanelMode::PopUp, false, true).Open();
      }
      break;
    }
    case 5: {
      std::vector<ThingOnMap*> things;
      for (const std::string& s : ids)
        if (auto id = ParseInt(s))
          for (ThingOnMap* e : FindMaturityThing(*id)) things.push_back(e);
      if (things.empty()) {
        MapFeedback::Toast(kNotFound);
        break;
      }
      ThingOnMap* first = things.front();
      const int firstId = ids.empty() ? 0 : ParseInt(ids[0]).value_or(0);
      CloseWindows();
      engine::Ref<engine::Object> target(first->Trans.get());
      MoveCamera(GetCenterWorldPosition(*first),
                 [target, firstId] { JumpCenter::Instance().ArriveType5(target.get(), firstId); });
      break;
    }
    default:
      break;
  }
}

void JumpCenter::ArriveType5(engine::Object* target, int firstId) {
  // The thing may have gone while the camera moved.
  ThingCtrller* tc = target ? target->GetComponent<ThingCtrller>() : nullptr;
  // The map entry is looked up again from the controller instead of being carried through the
  // glide, because the registry may have changed meanwhile.
  ThingOnMap* entry = tc && MapCtrller::I ? MapCtrller::I->EntryOf(tc) : nullptr;
  if (!entry) return;
  CloseWindows();
  if (entry->Type == kFieldType) {
    // The planting window that the tap opens locates this seed.
    itemID_ = firstId;
    // On a planted field the crop takes the pulse and the click in place of the field; the field
    // itself is clicked only when no crop with a controller starts on its cell.
    bool found = false;
    for (ThingOnMap* e : ThingsOfType(kFlowerType)) {
      ThingCtrller* crop = CtrlOf(*e);
      if (!crop || !SameCell(e->Start, entry->Start)) continue;
      found = true;
      PlayScale(*crop);
      ForceClick(*crop);
    }
    if (found) return;
  }
  PlayScale(*tc);
  ForceClick(*tc);
}

// For a tree only ripe ones are returned, so the list may be empty. For a crop each step is tried
// only when the one before gave nothing: ripe crops, an empty field of the crop's kind, the crops
// still growing, then an occupied field of that kind. Other types give an empty list.
std::vector<ThingOnMap*> JumpCenter::FindMaturityThing(int assignId) {
  std::vector<ThingOnMap*> out;
  const int type = ID::MainType(assignId);
  if (type == kTreesType) {
    auto& ripe = hooks().treeMature;
    for (ThingOnMap* e : PlacedOfId(assignId))
      if (CtrlOf(*e) && ripe && ripe(*e)) out.push_back(e);
    return out;
  }
  if (type != kFlowerType) return out;
  std::vector<ThingOnMap*> crops;
  for (ThingOnMap* e : PlacedOfId(assignId))
    if (CtrlOf(*e)) crops.push_back(e);
  auto& ripe = hooks().cropRipe;
  for (ThingOnMap* e : crops)
    if (ripe && ripe(*e)) out.push_back(e);
  if (!out.empty()) return out;
  const int subType = GetSubType(assignId);
  if (ThingOnMap* field = FindEmptyField(subType, false)) return {field};
  if (!crops.empty()) return crops;
  if (ThingOnMap* field = FindEmptyField(subType, true)) return {field};
  return {};
}

// Goes at once to the first candidate that is a willing building, an unlocked empty field or an
// unlocked flower stand that can move. Otherwise a fallback is used: the first candidate with a
// controller, replaced by each later unlocked field or flower stand, so the last of those wins.
// Entries without a controller never become the fallback, which is why its controller can be
// dereferenced at the end.
void JumpCenter::JumpToThingByThings(const std::vector<ThingOnMap*>& thingItems) {
  ThingOnMap* fallback = nullptr;
  const int level = OwnLevel();
  for (ThingOnMap* e : thingItems) {
    ThingCtrller* tc = e ? CtrlOf(*e) : nullptr;
    if (!tc) continue;
    if (auto* building = dynamic_cast<ConstructionCtrller2*>(tc); building && building->IsCanGoGoGo()) {
      Go(*e, *tc);
      return;
    }
    if (e->Type == kFieldType) {
      if (IsUnlocked(*e, level)) {
        fallback = e;
        if (FieldEmpty(*e)) {
          Go(*e, *tc);
          return;
        }
      }
    } else if (e->Subtype == CommonItemID::FlowerStand_SubType && IsUnlocked(*e, level)) {
      fallback = e;
      if (tc->CanMove()) {
        Go(*e, *tc);
        return;
      }
    }
    if (!fallback) fallback = e;
  }
  if (!fallback) {
    // Clears the item id so that windows opened later do not look for the item of a jump that
    // failed.
    itemID_ = 0;
    MapFeedback::Toast(kNotFound);
    return;
  }
  // A crop standing on the fallback's start cell is the better target, as with a planted field,
  // where the tap should reach the crop.
  if (ThingOnMap* crop = CropOnCell(fallback->Start)) {
    Go(*crop, *CtrlOf(*crop));
    return;
  }
  Go(*fallback, *CtrlOf(*fallback));
}

void JumpCenter::ThingGoGoGo(int defID) { JumpToThingByThings(PlacedOfId(defID)); }

void JumpCenter::Go(ThingOnMap& thingItem, ThingCtrller& tc) {
  CloseWindows();
  // The flag is copied into the callback and cleared right away: it applies to this one jump, and
  // a change during the glide cannot alter what happens on arrival.
  const bool pulseOnly = onlyFocusAndScale;
  onlyFocusAndScale = false;
  engine::Ref<ThingCtrller> target(&tc);
  engine::Ref<engine::Object> thing(thingItem.Trans.get());
  MoveCamera(GetCenterWorldPosition(thingItem), [pulseOnly, target, thing] {
    if (pulseOnly) {
      if (engine::Object* o = thing.get())
        if (auto* c = o->GetComponent<ThingCtrller>()) PlayScale(*c);
      return;
    }
    if (ThingCtrller* c = target.get()) ForceClick(*c);
  });
}

engine::Vec3 JumpCenter::GetCenterWorldPosition(const ThingOnMap& thingItem) {
  engine::Object* o = thingItem.Trans.get();
  return GetCenterWorldPosition(o ? &o->transform() : nullptr);
}

engine::Vec3 JumpCenter::GetCenterWorldPosition(const engine::Transform* t) {
  if (!t) return {};
  const engine::Object& o = t->object();
  auto* tc = o.GetComponent<ThingCtrller>();
  // A field is located by its start cell alone, whatever it draws.
  if (tc && tc->Item.type() == kFieldType) {
    const engine::Vec2 w = MapMath::Grid2WorldPosition(tc->Item.startGrid());
    return {w.x, w.y, 0};
  }
  // The drawn parts of the thing, light-ray effect sprites left out.
  bool any = false;
  engine::world::Bounds all;
  for (auto* r : o.GetComponentsInChildren<engine::world::Renderer>()) {
    if (!r->enabled() || r->object().name().rfind("guangxian", 0) == 0) continue;
    // The first renderer sets the box instead of growing an empty one, which would pull the world
    // origin into the result.
    if (!any) all = r->bounds();
    else all.Encapsulate(r->bounds());
    any = true;
  }
  if (any) {
    const engine::Vec3 c = all.center;
    // An object drawn at the world origin most likely has no real bounds yet.
    if (c.x * c.x + c.y * c.y + c.z * c.z <= 0.1f) return t->position();
    return c;
  }
  // With nothing drawn, the midpoint between the start and end cells stands in for the centre;
  // without a controller the transform's own position is the last resort.
  if (tc) {
    const engine::Vec2 a = MapMath::Grid2WorldPosition(tc->Item.startGrid());
    const engine::Vec2 b = MapMath::Grid2WorldPosition(tc->Item.endGrid());
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0};
  }
  return t->position();
}

int JumpCenter::GetSubType(int thingId) {
  const auto* row = ConfigManager::Instance()->Find<Bm_plant_cropConfig>(
      [thingId](const Bm_plant_cropConfig& r) { return r.seedId == thingId; });
  return row ? row->type : 0;
}

void InstallJumpCenter() {
  // Ripe() is asked at each call, not captured here, so its answer may be set after this install.
  // Until then every tree and crop counts as unripe.
  const auto ripe = [](const ThingOnMap& e) {
    auto& answer = MapThingKinds::Ripe();
    return answer && answer(e);
  };
  JumpCenter::hooks().treeMature = ripe;
  JumpCenter::hooks().cropRipe = ripe;
  UIJumpHooks::GetItemID = [] { return JumpCenter::Instance().itemID(); };
  UIJumpHooks::ScaleThingFactoryIcon = [] { return JumpCenter::Instance().scaleThingFactoryIcon; };
  UIJumpHooks::SetItemID = [](int v) { JumpCenter::Instance().itemID(v); };
}
