/*
 * Runs the town: it keeps the registry of things standing on cells, builds and clears the map, and
 * turns fingers into taps, drags, turns and unlocks. A put enters the registry at once, while its
 * object is made, bound and depth-sorted in a later Update. The generation number marks one build;
 * queued puts, the build routine and server answers compare it and stop when the town has changed.
 * Changes to entries move thingsVersion_, which tells the cell and waiting indexes to rebuild.
 * Finger callbacks record the press, DragStep follows it each frame, and OnFingerUp decides who
 * gets the tap.
 */
#include "src/map/map_ctrller.h"

#include "engine/world/pointer_router.h"

#include "engine/world/clickable_item.h"
#include "engine/world/physics2d.h"

#include "src/map/map_components.h"

#include "engine/world/mixed_sprite.h"
#include "src/map/butterflies.h"
#include "src/map/environment_animation.h"
#include "src/map/level_unlock_tip.h"
#include "src/map/map_feedback.h"
#include "src/map/map_pads.h"
#include "src/map/scaled_pad.h"
#include "src/map/shop_drag.h"
#include "src/map/thing_rotate.h"
#include "src/ui/fx/sprk_item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <set>
#include <tuple>

#include "engine/core/device.h"
#include "engine/core/pool.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/notice.h"
#include "engine/core/time.h"
#include "engine/world/camera_focus.h"
#include "engine/world/bounds.h"
#include "engine/world/map_camera.h"
#include "engine/world/renderer.h"
#include "engine/world/touch_camera.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/core/defer.h"
#include "src/core/guide_hooks.h"
#include "src/core/messenger.h"
#include "src/buildings/construction_manager.h"
#include "src/buildings/flower_shop_cells.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_ground_blockConfig.h"
#include "src/config/rows/Bm_ground_objectConfig.h"
#include "src/config/rows/Bm_ground_resourceConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/sprk_sprites.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/assets/instantiate.h"

using namespace Bellmeadow::Config;

// Set in Awake and cleared in OnDestroy, so it is null between towns' controllers; callbacks that
// come back later read it again instead of keeping a pointer.
MapCtrller* MapCtrller::I = nullptr;

namespace {
// Registry entries come from the engine's block pool, in the order put, as the things' objects do:
// a town's teardown releases them front to back with a push each.
std::shared_ptr<ThingOnMap> NewRegistryEntry() {
  return std::allocate_shared<ThingOnMap>(engine::pool::Allocator<ThingOnMap>());
}

// Seconds of unscaled time. The ring appears after 0.18 s and takes 0.3 s to fill, so a thing is
// taken up 0.48 s after the press.
constexpr float kPressWait = 0.18f, kPressFill = 0.3f;
constexpr float kTapTime = 0.19f;  // shorter presses are taps
// The wait before a new town takes touches, used when there is no ambient animation to give its
// own entrance time.
constexpr float kEntranceWait = 1.8f;

// The names are also parts of the layer objects' names. Ensure creates layers 1 to 4, and 4 has no
// case here, so its object is "layer_None"; any other number outside 1 to 3 resolves to that same
// object.
const char* LayerName(int layer) {
  switch (layer) {
    case 1: return "Land";
    case 2: return "Floor";
    case 3: return "Building";
    default: return "None";
  }
}
const char* StateName(ConstructionState s) {
  switch (s) {
    case ConstructionState::Lock: return "Lock";
    case ConstructionState::Finish: return "Finish";
    case ConstructionState::Put: return "Put";
    case ConstructionState::Construct: return "Construct";
    case ConstructionState::Upgrade: return "Upgrade";
    case ConstructionState::AutoUpgrade: return "AutoUpgrade";
    case ConstructionState::NeedPaint: return "NeedPaint";
    case ConstructionState::NeedRepair: return "NeedRepair";
    case ConstructionState::RibbonCutting: return "RibbonCutting";
    default: return "None";
  }
}
const char* StatusName(MapStatusEnum s) {
  switch (s) {
    case MapStatusEnum::Map_DragIcon: return "Map_DragIcon";
    case MapStatusEnum::Map_Decorate: return "Map_Decorate";
    case MapStatusEnum::Map_Shop: return "Map_Shop";
    default: return "Map_Normal";
  }
}
std::string Fixed(float v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
  return buf;
}
// Without a user record the level is 0, so things that need level 1 or more count as locked until
// the record is there.
int PlayerLevel() {
  const auto& u = UserDataManager::Automatic().user;
  return u ? u->level : 0;
}
}  // namespace

// Two ids are balances kept in the user and payment records; the rest come from the item table. A
// missing record counts as 0.
int HeldCount(int def) {
  const auto& u = UserDataManager::Instance();
  if (def == 11000001) return u.user ? u.user->token : 0;
  if (def == 10000001) return u.userPayment ? u.userPayment->money : 0;
  return ItemProxy::Instance().GetItemCount(def);
}

// ---- MapStatus ----
MapStatus& MapStatus::Instance() {
  static MapStatus s;
  return s;
}
// Taps need the normal mode, a finished build and no window under the finger. The camera test
// below is wider: it also allows the shop and decorate modes and refuses only while an icon or a
// thing is being dragged.
bool MapStatus::IsClickable() const {
  return MapCtrller::I && MapCtrller::I->bInitedData && mmapStatus == MapStatusEnum::Map_Normal && !isOverUI;
}
bool MapStatus::EnableTkCamera() const {
  return MapCtrller::I && MapCtrller::I->bInitedData && mmapStatus != MapStatusEnum::Map_DragIcon && !isOverUI;
}
void MapStatus::EnterDrag() {
  mmapStatus = MapStatusEnum::Map_DragIcon;
  if (MapCtrller::I)
    if (auto* t = MapCtrller::I->touch()) t->SetCanScale(false);
}
void MapStatus::LeaveDrag() {
  // Only the drag mode is reset. If decorate or shop mode was set while the drag ran, it stays as
  // it is.
  if (mmapStatus == MapStatusEnum::Map_DragIcon) mmapStatus = MapStatusEnum::Map_Normal;
  if (MapCtrller::I)
    if (auto* t = MapCtrller::I->touch()) {
      t->SetMultiTouch(true);
      t->SetCanScale(true);
    }
}
// The flag follows the latest event: the four hover and press names set it, and any other name
// clears it. While it is set, neither taps nor camera moves are allowed.
void MapStatus::ChangeUIMaskStatus(const std::string& e) {
  isOverUI = e == "MapEvent::HoverUIErea" || e == "MapEvent::PressUIErea" || e == "MapEvent::HoverMaskErea" ||
             e == "MapEvent::PressMaskErea";
}

// ---- GuideLog, MapEffectLog ----
std::vector<std::string>& GuideLog::Events() {
  static std::vector<std::string> events;
  return events;
}
// The name is recorded before the broadcast, so a listener that reads Events already finds it. The
// arguments go to the listeners but are not recorded.
void GuideLog::Send(const std::string& message, const Values& args) {
  Events().push_back(message);
  Messenger::Broadcast(message, args);
}
std::vector<std::string>& MapEffectLog::Entries() {
  static std::vector<std::string> entries;
  return entries;
}

// ---- ThingCtrller ----
float ThingCtrller::z() const { return object().transform().localPosition().z; }
void ThingCtrller::SetZ(float z) {
  engine::Vec3 p = object().transform().localPosition();
  p.z = z;
  object().transform().SetLocalPosition(p);
}
// Both read the local position, as z() does. SetZ also works on the local value, while StandAtZ
// sets the world one; mixing them gives different heights under a parent that is shifted in z.
float ThingCtrller::worldX() const { return object().transform().localPosition().x; }
float ThingCtrller::worldY() const { return object().transform().localPosition().y; }

namespace {
bool MoveFeatureOpen() {
  return FeatureProxy::Automatic().IsAvailable(FeatureCategory::SYS_ID_17000032, -1);
}
}  // namespace

// Moving, turning and storing share one pattern: the player's own data must be there, the thing
// needs a building record with its table row, the feature must be open, and the row must permit
// the act. Callers may rely on a true answer meaning that Item.buidlingInfo is set, as
// RotateSelection does.
bool ThingCtrller::CanMove() const {
  if (!DataManager::Available()) return false;  // a visited town is only looked at
  const auto* row = Item.buidlingInfo ? Item.buidlingInfo->buildingConfig.get() : nullptr;
  return row && MoveFeatureOpen() && row->movable;
}
bool ThingCtrller::CanRotate() const {
  if (!DataManager::Available()) return false;
  const auto* row = Item.buidlingInfo ? Item.buidlingInfo->buildingConfig.get() : nullptr;
  return row && MoveFeatureOpen() && row->rotatable;
}
bool ThingCtrller::CanRecycle() const {
  if (!DataManager::Available()) return false;
  const auto* row = Item.buidlingInfo ? Item.buidlingInfo->buildingConfig.get() : nullptr;
  return row && MoveFeatureOpen() && row->storable;
}

// Things whose template did not set ControlUnlockByLevelUp keep the clickable and gray state they
// have; for the others the state is worked out anew from their block and level.
void ThingCtrller::applyAvailable(int level) {
  if (ControlUnlockByLevelUp) apply(getUnLockInfo(level));
}

// The block is asked first, and on locked land the item's level is not looked up.
bool ThingCtrller::getUnLockInfo(int level) { return IsBlockUnlock() && IsItemUnlock(level); }

bool ThingCtrller::IsInteractable() const { return DataManager::Available(); }

bool ThingCtrller::IsBlockUnlock() {
  // Things without an item id, and cells that belong to no block, count as unlocked, so they stay
  // usable.
  if (Item.itemDefId == 0) return true;
  BlockInfo* b = BlockProxy::Automatic().GetBlockByGrid(Item.startGrid());
  if (!b) return true;
  if (!b->isPreBlockUnlock()) {
    MapFeedback::Toast("no_unlock");
    MapFeedback::Play(Sound::UI_Warn);
  }
  return b->bUnlock;
}

bool ThingCtrller::IsItemUnlock(int level) {
  (void)level;  // every caller passes the current level, which is read here as it stands
  const int id = Item.itemDefId;
  // An id without a row in the item table counts as locked, because there is no level to compare
  // with.
  const auto* def =
      ConfigManager::Instance()->Find<Module_item_defConfig>([id](const Module_item_defConfig& r) { return r.itemDefId == id; });
  return def && PlayerLevel() >= def->unlockLv;
}

void ThingCtrller::apply(bool isAvailable) {
  // A thing on its way out is left alone; its children and components may already be going.
  if (destroying() || object().destroying()) return;
  _SetClickable(isAvailable);
  const Bm_buildingConfig* row = Item.buidlingInfo ? Item.buidlingInfo->buildingConfig.get() : nullptr;
  // Things without a building record look up their row by item id, so they can be grayed as well.
  // Graying also needs the row's isDisable: a locked thing without it just stops taking taps and
  // keeps its colours.
  if (!row) {
    const int id = Item.itemDefId;
    row = ConfigManager::Instance()->Find<Bm_buildingConfig>([id](const Bm_buildingConfig& r) { return r.buildingDefId == id; });
  }
  const bool gray = !isAvailable && row && row->isDisable;
  for (auto* sprite : GetComponentsInChildren<engine::world::Sprite>(true)) SpriteX::SetGray(sprite, gray);
  for (auto* skeleton : GetComponentsInChildren<engine::skeleton::SkeletonAnimation>(true)) SpriteX::SetGray(skeleton, gray);
  for (auto* mixed : GetComponentsInChildren<engine::world::MixedSprite>(true)) mixed->SetGray(gray);
}

// The flag and the colliders change together. The finger handlers ask IsClickable, while the
// outline and click-area tests go by colliders, and both must give the same answer.
void ThingCtrller::_SetClickable(bool clickable) {
  clickable_ = clickable;
  for (auto* collider : GetComponentsInChildren<engine::world::Collider2D>(true)) collider->SetEnabled(clickable);
}

// A thing without an item id has no layer to ask for and is placed as a building.
void ThingCtrller::ReDepth(const Grid& grid) {
  const int layer = Item.itemDefId ? Item.layer() : static_cast<int>(PutItemLayer::Building);
  SetZ(MapMath::GridDepth(grid, static_cast<PutItemLayer>(layer), 0));
}

void ThingCtrller::StandAtZ(float z) {
  engine::Vec3 p = transform().position();
  p.z = z;
  transform().SetPosition(p);
}

void ThingCtrller::OnSetOrient(int orient) {
  // The flag is set and the object turned before the tweener is told, because UpdateOrient has to
  // see the new scale.
  mirrored = ThingRotate::IsMirrored(orient);
  ThingRotateWrap::Rotate(&object(), orient);
  // The press bounce returns to the mirrored scale, not to the one it began with.
  if (auto* tweener = GetComponent<SprkUITweenItemX>()) tweener->UpdateOrient();
}

std::string ThingCtrller::Describe() const {
  return "thing " + std::to_string(Item.itemDefId) + " " + GridText(sGrid()) + "-" + GridText(eGrid()) + " " +
         StateName(state) + (SecondsLeft() > 0 ? " left " + std::to_string(SecondsLeft()) + "s" : "") +
         (selected ? " selected" : "");
}

// Copies the cells, layer and turn out of the record, so occupancy tests and the cell index need
// not follow it. Call it whenever the record moves or turns; otherwise the entry still covers the
// old cells. The last line marks the indexes as out of date.
void ThingOnMap::UpdateItem(const PutItem& pi) {
  DefID = pi.itemDefId;
  Type = pi.type();
  Subtype = pi.subtype();
  Start = pi.startGrid();
  End = pi.endGrid();
  Layer = pi.layer();
  Orient = pi.orient();
  MapCtrller::ThingsChanged();
}

// Start.x must not be greater than End.x, but y may run either way, since a footprint can extend
// downward. Start (5, 9) with End (6, 7) covers x 5 to 6 and y 7 to 9.
bool ThingOnMap::IsIn(int x, int y) const {
  return Start.x <= x && x <= End.x && std::min(Start.y, End.y) <= y && y <= std::max(Start.y, End.y);
}

// The hook puts whatever stands on a building and returns how many puts it began. BuildTown adds
// that number to the arrivals it waits for, so each of them must call the given callback once. An
// empty hook is allowed.
std::function<int(BuildingInfo*, std::function<void(engine::Object*)>)>& MapThingKinds::StandOn() {
  static std::function<int(BuildingInfo*, std::function<void(engine::Object*)>)> hook;
  return hook;
}

// Keyed by an item's main type. DropThing uses the entry found here and leaves other types to
// ConstructionManager.
std::map<int, MapThingKinds::Dropper>& MapThingKinds::Droppers() {
  static std::map<int, Dropper> droppers;
  return droppers;
}

std::function<void()>& MapThingKinds::OnShortTap() {
  static std::function<void()> hook;
  return hook;
}

std::function<bool(const ThingOnMap&)>& MapThingKinds::Ripe() {
  static std::function<bool(const ThingOnMap&)> hook;
  return hook;
}

// ---- set-up ----
MapCtrller* MapCtrller::Ensure() {
  // Later calls return the live controller, so this can be called wherever a map is needed.
  if (I) return I;
  // The things' templates name the map's components (decoration controllers among them).
  RegisterMapComponents();
  engine::Object* root = engine::Object::Create("MapRoot");
  engine::KeepAcrossScenes(root);
  for (int layer : {1, 2, 3, 4}) engine::Object::Create(std::string("layer_") + LayerName(layer), root);
  engine::Object* cam = engine::Object::Create("MapCamera", root);
  auto* mc = cam->AddComponent<engine::world::MapCamera>();
  mc->orthographicSize = 10;
  // Behind every depth a thing takes, the fixed ones too (the guild hall's -13.7, the rails'
  // -14.7), so the camera's rays reach each thing's click outline.
  cam->transform().SetLocalPosition({0, 40, -20});
  cam->AddComponent<engine::world::TouchCamera>();
  cam->AddComponent<engine::world::CameraFocus>();
  // The controller is added last: its Awake finds the camera child and hooks the touch callbacks
  // on it. Added earlier it would find no touch camera, and the map would get no fingers.
  return root->AddComponent<MapCtrller>();
}

void MapCtrller::Awake() {
  I = this;
  if (auto* t = touch()) {
    t->onFingerDown = [this](engine::Vec2 p) { OnFingerDown(p); };
    t->onFingerUp = [this](engine::Vec2 p) { OnFingerUp(p); };
    t->mayMove = [this] { return MayMove(); };
    // The flag tells a camera drag from a tap. It is reset on finger down and read when the ring
    // is drawn, when a long press is judged and when the finger lifts.
    t->onMapMoved = [this](engine::Vec2) { cameraMoved_ = true; };
    // A starting limit for the camera; LocateAndClampBoundary replaces it once the game table
    // gives both corners.
    t->SetBoundary({-126.72f, 0.f}, {126.72f, 126.72f});
  }
  // The delegate is kept as a member because OnDestroy must remove the same one; without that, a
  // level change would call into a destroyed controller.
  levelListener_ = Delegate<const UserLevelChangedData&>([this](const UserLevelChangedData& d) { ApplyAvailable(d.newLevel); });
  UserDataManager::Instance().OnUserLevelChangedCallback.Add(levelListener_);
}

void MapCtrller::OnDestroy() {
  UserDataManager::Instance().OnUserLevelChangedCallback.Remove(levelListener_);
  // The pointer is cleared only by its owner, so destroying an old controller cannot hide a newer
  // one.
  if (I == this) I = nullptr;
}

void MapCtrller::BlockUnlocked(int blockId) {
  if (UnlockBlockCallback) UnlockBlockCallback(blockId);
  // The states are refreshed one frame later. The weak reference covers a map that is destroyed in
  // between.
  engine::Ref<MapCtrller> self(this);
  Defer::Frames(1, [self] {
    if (MapCtrller* map = self.get()) map->ApplyAvailable(PlayerLevel());
  });
}

void MapCtrller::ApplyAvailable(int level) {
  // The things are gathered first as weak references, and each is checked again before its call.
  // Updating one may change the registry or destroy another, which would break a loop running over
  // the lists themselves.
  std::vector<engine::Ref<ThingCtrller>> things;
  for (ThingOnMap* e : All())
    if (e->ctrl && e->ctrl->ControlUnlockByLevelUp) things.emplace_back(e->ctrl);
  for (auto& t : things)
    if (ThingCtrller* c = t.get()) c->applyAvailable(level);
}

// The component is looked up once and kept as a weak reference. When the reference has gone null,
// the child is searched for again, and null is returned as long as there is none. touch() works
// the same way.
engine::world::MapCamera* MapCtrller::camera() const {
  if (auto* cam = camera_.get()) return cam;
  engine::Object* c = object().Find("MapCamera");
  camera_ = c ? c->GetComponent<engine::world::MapCamera>() : nullptr;
  return camera_.get();
}
engine::world::TouchCamera* MapCtrller::touch() const {
  if (auto* t = touch_.get()) return t;
  engine::Object* c = object().Find("MapCamera");
  touch_ = c ? c->GetComponent<engine::world::TouchCamera>() : nullptr;
  return touch_.get();
}

engine::Object* MapCtrller::layerRoot(int layer) {
  engine::Object* r = object().Find(std::string("layer_") + LayerName(layer));
  // With the layer object missing, things hang directly under the map root and are not lost.
  return r ? r : &object();
}

// Entries are appended and not removed here; the console commands remember the log's size and
// print what follows it.
void MapCtrller::Note(const std::string& text) {
  log.push_back(text);
  engine::Log::Info("Map: " + text);
}

std::optional<engine::Vec2> MapCtrller::CellScreenPoint(const Grid& g) const {
  auto* cam = camera();
  if (!cam) return std::nullopt;
  engine::Vec2 w = MapMath::Grid2WorldPosition(g);
  w.y = w.y + MapConst::HalfHeight;  // the diamond's centre
  engine::Vec3 s = cam->WorldToScreenPoint({w.x, w.y, 0});
  // The far edges are outside: on a screen 1920 wide, x = 1919.5 counts and x = 1920 does not.
  // Callers treat no value as "not on the screen".
  if (s.x < 0 || s.y < 0 || s.x >= static_cast<float>(cam->pixelWidth()) || s.y >= static_cast<float>(cam->pixelHeight()))
    return std::nullopt;
  return engine::Vec2{s.x, s.y};
}

Grid MapCtrller::ScreenPosToGrid(engine::Vec2 screen) const {
  auto* cam = camera();
  if (!cam) return Grid(0, 0);
  engine::Vec3 w = cam->ScreenToGround(screen);
  return MapMath::WorldPosToGrid({w.x, w.y});
}

void MapCtrller::LookAt(const Grid& g) {
  auto* cam = camera();
  if (!cam) return;
  engine::Vec2 w = MapMath::Grid2WorldPosition(g);
  engine::Vec3 p = cam->object().transform().localPosition();
  p.x = w.x;
  p.y = w.y + MapConst::HalfHeight;
  // Momentum is stopped before the new place is set, as it would move the camera on in the next
  // frames. The place is clamped too, so a cell near the edge of the town may end up off centre.
  if (auto* t = touch()) {
    t->StopMomentum();
    p = t->ClampPosition(p);
  }
  // A running glide would carry the camera on from here.
  if (auto* f = cam->GetComponent<engine::world::CameraFocus>()) f->StopFocus();
  cam->object().transform().SetLocalPosition(p);
}

// ---- registry and pool ----
void MapCtrller::PutThing(const PutItem& item, bool checkAvailable, bool sortDepth,
                          std::function<void(engine::Object*)> done) {
  // The test comes before the new entry is added, otherwise the put would collide with itself. A
  // refused put carries generation -1, which Update recognises: it calls `done` with null in a
  // later frame, so the caller hears of a refusal the same way as of an arrival.
  if (checkAvailable && !IsAvailable(item.startGrid(), item.endGrid(), item, nullptr)) {
    Note("put of " + std::to_string(item.itemDefId) + " at " + GridText(item.startGrid()) + " refused: cells taken");
    pending_.push_back({-1, item, sortDepth, std::move(done), nullptr, 0});  // completes without an object
    return;
  }
  // The entry is there from the put on, before the object arrives, so the occupancy checks see
  // the thing at once (two puts on the same cells in one frame cannot both pass).
  const Grid s = item.startGrid(), e = item.endGrid();
  const CellsKey key{item.type(), s.x, s.y, e.x, e.y, item.layer()};
  std::size_t slot = 0;
  // A second put with the same type, cells and layer shares the waiting entry and does not add
  // another. The first delivery binds it; a later one finds it bound and gets an entry of its own.
  std::shared_ptr<ThingOnMap> entry = WaitingEntry(key, slot);
  if (!entry) {
    auto& list = thingsOnMap[key.type];
    // Must be read before UpdateItem, which moves the version. If the index was current at version
    // 7, the put makes it 8, the new entry is added by hand and the index is marked 8; a series of
    // puts then needs no rebuild each time.
    const bool current = waitingVersion_ == thingsVersion_;
    entry = NewRegistryEntry();
    entry->UpdateItem(item);  // moves the version; the index notes the new entry and stays current
    slot = list.size();
    list.push_back(entry);
    if (current) {
      waiting_[key] = {entry, slot};
      waitingVersion_ = thingsVersion_;
    }
  }
  pending_.push_back({generation, item, sortDepth, std::move(done), std::move(entry), slot});
}

std::shared_ptr<ThingOnMap> MapCtrller::WaitingEntry(const CellsKey& key, std::size_t& slot) {
  auto keyOf = [](int type, const ThingOnMap& t) {
    return CellsKey{type, t.Start.x, t.Start.y, t.End.x, t.End.y, t.Layer};
  };
  // The index holds the entries without a controller, by type, cells and layer. On equal keys the
  // later entry replaces the earlier one, which agrees with the backward search further down.
  if (waitingVersion_ != thingsVersion_) {
    waiting_.clear();
    for (const auto& [type, list] : thingsOnMap)
      for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i]->ctrl) waiting_[keyOf(type, *list[i])] = {list[i], i};
    waitingVersion_ = thingsVersion_;
  }
  auto it = thingsOnMap.find(key.type);
  if (it == thingsOnMap.end()) return nullptr;
  const auto& list = it->second;
  const Waiting* w = waiting_.find(key);
  if (!w) return nullptr;
  // Still waiting with the same cells (a change past ThingsChanged is caught here): its slot.
  const auto& [found, at] = *w;
  // The slot was noted when the entry was indexed, and entries taken out before it shift it down,
  // never up. The search therefore starts at the noted slot, or at the last element when the list
  // has become shorter, and goes backward.
  if (!found->ctrl && keyOf(key.type, *found) == key)
    for (std::size_t i = std::min(at + 1, list.size()); i-- > 0;)
      if (list[i] == found) {
        slot = i;
        return list[i];
      }
  // The indexed entry no longer fits, so the list is searched directly, newest first, for a
  // waiting entry with these cells.
  for (std::size_t i = list.size(); i-- > 0;)
    if (!list[i]->ctrl && keyOf(key.type, *list[i]) == key) {
      slot = i;
      return list[i];
    }
  return nullptr;
}

// An entry that already has a controller is a thing on the map and is left in place. The search is
// by identity over all the types, so the key does not have to match any more.
void MapCtrller::DropPendingEntry(const std::shared_ptr<ThingOnMap>& entry) {
  if (!entry || entry->ctrl) return;
  for (auto& [type, list] : thingsOnMap) std::erase(list, entry);
  ThingsChanged();
}

namespace {
// Resource names come from the tables: anything but [A-Za-z0-9_] could leave the folder.
bool SafeResName(const std::string& res) {
  return !res.empty() && std::all_of(res.begin(), res.end(), [](char c) {
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // holding a byte above 127 can have.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}
}  // namespace

UITemplateResult MapCtrller::LoadTemplate(const std::string& path) {
  // Loaded templates stay for the run, the failed ones too (they are not asked again).
  auto it = templates_.find(path);
  if (it == templates_.end()) it = templates_.emplace(path, UIAssets::LoadNow(path)).first;
  return it->second;
}

// Null stands for a refused name, a failed load and an empty template alike. The pointer leads
// into the template that LoadTemplate keeps for the run.
const engine::assets::Template* MapCtrller::OwnTemplate(const std::string& res) {
  if (!SafeResName(res)) return nullptr;
  UITemplateResult t = LoadTemplate("Thing/" + res + ".prefab" + UIAssets::BundleExt());
  return t && *t ? t->get() : nullptr;
}

engine::Object* MapCtrller::Instantiate(const PutItem& item, engine::Object* parent) {
  const std::string res = item.resName();
  const std::string suffix = UIAssets::BundleExt();
  // The result starts as an error, so a refused name takes the same path as a failed load: the
  // generic template of the item is tried next.
  UITemplateResult t = engine::assets::Error{"refused resource name \"" + res + "\""};
  bool generic = false;
  if (SafeResName(res)) t = LoadTemplate("Thing/" + res + ".prefab" + suffix);
  else Note("resource name \"" + res + "\" of " + std::to_string(item.itemDefId) + " refused");
  if (!t || !*t) {
    t = LoadTemplate(item.GetAssetPath(suffix));
    generic = true;
  }
  if (!t || !*t) {
    Note("no template for " + std::to_string(item.itemDefId) + " \"" + res + "\": " + (t ? "empty" : t.error()));
    return nullptr;
  }
  auto made = engine::assets::Instantiate(**t, parent, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
  if (!made) {
    Note("template of " + std::to_string(item.itemDefId) + " not made: " + made.error());
    return nullptr;
  }
  // RunSwaps compares an object's name with the resource name to decide whether a swap is needed,
  // so the name has to follow the thing and not the shared template.
  if (generic) (*made)->SetName(res);  // a generic template is named after the thing
  return *made;
}

namespace {
std::multimap<MapCtrller::FactoryTurn, MapCtrller::CtrllerFactory>& CtrllerFactories() {
  // A function's static exists from its first use, so factories can be added during the start-up
  // of other code. The multimap orders them by turn, and those with an equal turn keep the order
  // in which they were added.
  static std::multimap<MapCtrller::FactoryTurn, MapCtrller::CtrllerFactory> list;
  return list;
}
}  // namespace

void MapCtrller::AddCtrllerFactory(CtrllerFactory f, FactoryTurn turn) { CtrllerFactories().emplace(turn, std::move(f)); }

// Gives a put its object: a pooled one with the same resource name, or a new one from the
// template. Then it binds the controller, fills the registry entry and sorts the thing into the
// depth order. Null means that no template could be used, and the waiting entry has been removed.
engine::Object* MapCtrller::Deliver(PendingPut& p) {
  const std::string res = p.item.resName();
  engine::Object* o = nullptr;
  auto& free = pool_[res];
  // Pooled objects are weak references and may have been destroyed since, so null ones are thrown
  // away until a live one turns up or the pool is empty.
  while (!free.empty() && !o) {
    o = free.back().get();
    free.pop_back();
  }
  engine::Object* parent = layerRoot(p.item.layer());
  if (o) {
    o->transform().SetParent(&parent->transform(), false);
    o->SetActive(true);
  } else {
    o = Instantiate(p.item, parent);
    if (!o) {
      DropPendingEntry(p.entry);  // a thing without an object is left off the map
      return nullptr;
    }
  }
  ThingCtrller* ctrl = Bind(*o, p.item);
  // The put's own entry when it is still waiting for its object, else a new one.
  std::shared_ptr<ThingOnMap> entry = p.entry;
  // The entry may have been bound by another put or taken off the list since the put was made.
  // Only one that is still unbound and still listed is used; writing to a removed one would leave
  // the thing out of every search.
  if (entry && !entry->ctrl && Listed(entry, p.item.type(), p.slot)) p.entry.reset();
  else thingsOnMap[p.item.type()].push_back(entry = NewRegistryEntry());
  entry->UpdateItem(ctrl->Item);  // the state may have moved the thing on to its next level
  entry->Trans = o;
  entry->ctrl = ctrl;
  ThingsChanged();
  PlaceInDepth(ctrl, p.item.startGrid(), p.sortDepth);
  return o;
}

// A controller already on the object is kept, whether it came with the template or from earlier
// use. Otherwise the factories are asked in turn until one answers, then a building record gives
// the standard construction controller, and the rest get the plain one.
ThingCtrller* MapCtrller::Bind(engine::Object& o, const PutItem& item) {
  auto* ctrl = o.GetComponent<ThingCtrller>();
  for (const auto& [turn, f] : CtrllerFactories())
    if (!ctrl) ctrl = f(o, item);
  if (!ctrl && item.buidlingInfo && !item.isFlowerShop) ctrl = o.AddComponent<ConstructionCtrller2>();
  if (!ctrl) ctrl = o.AddComponent<ThingCtrller>();
  // The item must be in place before the calls below, since the lock state, the turn and the
  // refresh all read it.
  ctrl->Item = item;
  ctrl->applyAvailable(PlayerLevel());
  if (!o.GetComponent<engine::world::SpriteRenderer>()) o.AddComponent<engine::world::SpriteRenderer>();
  if (!o.GetComponent<engine::world::MixedSprite>()) o.AddComponent<engine::world::MixedSprite>();
  o.GetComponent<engine::world::MixedSprite>()->SetSprite(item.resName());
  // A pooled object still carries the look of its last use, so selection and tint are reset here.
  ctrl->selected = false;
  ctrl->tint = "white";
  ctrl->OnSetOrient(item.orient());
  ctrl->RefreshState();
  const engine::Vec2 w = MapMath::Grid2WorldPosition(item.startGrid());
  o.transform().SetLocalPosition({w.x, w.y, MapMath::GridDepth(item.startGrid(), static_cast<PutItemLayer>(item.layer()), 0)});
  return ctrl;
}

void MapCtrller::SwapTemplate(ThingCtrller* thing, std::function<void(ThingCtrller* fresh)> done) {
  // The swap waits for the next Update, so the old object is not destroyed while its own code may
  // still be running in the caller.
  if (thing) swaps_.push_back({engine::Ref<ThingCtrller>(thing), std::move(done)});
}

void MapCtrller::RunSwaps() {
  std::vector<PendingSwap> now;
  // The queue is emptied before the work, so a swap requested from a `done` callback runs in the
  // next frame and cannot disturb this loop.
  now.swap(swaps_);
  for (PendingSwap& s : now) {
    ThingCtrller* old = s.thing.get();
    ThingOnMap* e = old && !old->destroying() ? EntryOf(old) : nullptr;
    if (!e) continue;
    const PutItem item = old->Item;
    const std::string res = item.resName();
    // Nothing is done when the object already carries the wanted name. In this case, as when the
    // thing is gone or the template is missing, `done` is not called and the old object stays.
    if (old->object().name() == res) continue;
    const engine::assets::Template* t = OwnTemplate(res);
    if (!t) continue;
    auto made = engine::assets::Instantiate(*t, layerRoot(item.layer()), engine::assets::ComponentRegistry::Global(),
                                            UIAssets::NestedSource());
    if (!made) {
      Note("template of " + std::to_string(item.itemDefId) + " not made: " + made.error());
      continue;
    }
    Note("object of " + std::to_string(item.itemDefId) + " at " + GridText(item.startGrid()) + " made from \"" + res + "\"");
    // The old thing leaves the depth order and the selection before the new one binds.
    depth.DelThing(old);
    if (selected_.get() == old) selected_ = nullptr;
    // The record passes to the new controller. From here on the old one holds none, so its later
    // destruction finds no building to act on.
    old->Item = PutItem{};
    ThingCtrller* fresh = Bind(**made, item);
    e->Trans = *made;
    e->ctrl = fresh;
    e->UpdateItem(fresh->Item);
    ThingsChanged();
    PlaceInDepth(fresh, item.startGrid());
    engine::Destroy(&old->object());
    if (s.done) s.done(fresh);
  }
}

// The order matters: swaps and deliveries come first, so the drag, the ring and the shop drag
// below work with the objects that stand in this frame. The moving things are sorted last, after
// the deliveries that may have added some.
void MapCtrller::Update() {
  if (!swaps_.empty()) RunSwaps();
  // Objects arrive one frame after their put, as from the loader; a put of a cleared build
  // completes without placing anything.
  if (!pending_.empty()) {
    std::vector<PendingPut> now;
    // Puts made by the callbacks below go into the emptied member and are delivered in the next
    // frame, while this loop runs over its own list.
    now.swap(pending_);
    for (auto& p : now) {
      engine::Object* o = nullptr;
      // Three cases: the current generation is delivered or held back, -1 falls through to `done`
      // with null, and any other number belongs to an earlier build and is skipped.
      if (p.generation == generation) {
        if (!loadAll && p.item.IsDelayCreate && !InViewRange(p.item)) {
          // Held back: the put is complete for its caller, the thing comes with the camera.
          auto done = std::move(p.done);
          DropPendingEntry(p.entry);  // a held-back thing is not in the registry yet
          p.entry.reset();
          staged_.push_back(std::move(p));
          if (done) done(nullptr);
          continue;
        }
        o = Deliver(p);
      } else if (p.generation >= 0) {
        continue;  // an old build's put: dropped, its done never runs
      }
      if (p.done) p.done(o);
    }
  }
  CheckStaged();
  if (fingerDown_) DragStep();
  // The ring's view follows the press: shown when the ring appears, dropped when it goes
  // without the thing being taken (a taken thing shows the toolbox instead).
  if (const bool ring = PressRing().has_value(); ring != ringShown_) {
    // The state is stored before the call, and the callback runs only on a change, so the view
    // hears one true and one false per ring.
    ringShown_ = ring;
    if (onPressRing) onPressRing(ring);
  }
  ShopDrag::Live().Frame(*this);
  // Things that move by themselves are slotted into the static order every 0.2 s.
  if (engine::Time::time() >= nextMovingPass_) {
    depth.SortMovingThings();
    nextMovingPass_ = engine::Time::time() + 0.2f;
  }
}

// Only the first cell's point is tested, not the whole footprint. With a view from x = 10 to 30, a
// fifth of the width is 4, and things from 6 to 34 count as near. Without a camera everything
// does, so nothing is held back for good.
bool MapCtrller::InViewRange(const PutItem& item) const {
  auto* cam = camera();
  if (!cam) return true;
  const auto b = cam->viewBounds();
  const engine::Vec3 mn = b.min(), mx = b.max();
  // The view widened by a fifth each way, so things arrive before they show.
  const float wx = (mx.x - mn.x) / 5, wy = (mx.y - mn.y) / 5;
  const engine::Vec2 p = MapMath::Grid2WorldPosition(item.startGrid());
  return p.x >= mn.x - wx && p.x <= mx.x + wx && p.y >= mn.y - wy && p.y <= mx.y + wy;
}

void MapCtrller::CheckStaged() {
  if (staged_.empty()) return;
  auto* cam = camera();
  if (!cam) return;
  // Measured only when the camera moved.
  const engine::Vec3 at = cam->object().transform().position();
  // Only x and y are compared. Zooming without moving the camera does not start a new check.
  if (stagedCamera_ && stagedCamera_->x == at.x && stagedCamera_->y == at.y) return;
  stagedCamera_ = at;
  // Running from the back keeps the remaining indexes right while elements are erased.
  for (std::size_t i = staged_.size(); i-- > 0;) {
    if (staged_[i].generation != generation) {
      staged_.erase(staged_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!InViewRange(staged_[i].item)) continue;
    // The put is moved out and erased before delivery, so it is not in the list any more when the
    // thing's own code runs. Its `done` was called when it was held back, hence only the
    // construction manager is told here.
    PendingPut unit = std::move(staged_[i]);
    staged_.erase(staged_.begin() + static_cast<std::ptrdiff_t>(i));
    // The object delivered (from the pool or the template) is the one placed; a building's
    // controller is kept by its cell as on the direct road.
    if (engine::Object* o = Deliver(unit)) ConstructionManager::Instance().BuildInstanceCallback(unit.item, o);
  }
}

// Three ways to a depth: a thing outside the new order gets a z from its cell, a moving one joins
// the list that is sorted every 0.2 s, and a standing one joins the static order, sorted now or
// later as sortDepth says.
void MapCtrller::PlaceInDepth(ThingCtrller* thing, const Grid& grid, bool sortDepth) {
  if (!thing->UseNewDepth()) thing->ReDepth(grid);
  else if (thing->IsMovingDepthThing()) depth.AddMovingThing(thing);
  else depth.AddStaticThing(thing, sortDepth);
}

// Takes a thing off the map and keeps its object for reuse. The pool is keyed by the resource
// name, so it must be read before Item is cleared, and OnResetThingCtrller also runs while the
// item is still there.
void MapCtrller::RemoveThing(ThingCtrller* thing) {
  if (!thing) return;
  depth.DelThing(thing);
  for (auto& [type, list] : thingsOnMap)
    std::erase_if(list, [thing](const std::shared_ptr<ThingOnMap>& e) { return e->ctrl == thing; });
  ThingsChanged();
  if (selected_.get() == thing) selected_ = nullptr;
  engine::Object& o = thing->object();
  thing->selected = false;
  o.SetActive(false);
  pool_[thing->Item.resName()].push_back(&o);
  thing->OnResetThingCtrller();
  // A pooled object keeps no record: the building record may go before the object is reused.
  thing->Item = PutItem{};
}

bool MapCtrller::Listed(const std::shared_ptr<ThingOnMap>& entry, int type, std::size_t slot) const {
  // Entries are appended and taken out, so an entry stays at its slot or moves below it.
  if (auto it = thingsOnMap.find(type); it != thingsOnMap.end()) {
    const auto& list = it->second;
    // The noted slot is the highest place the entry can have, so the backward search from there
    // usually ends at once. The search over all types below covers an entry listed under another
    // type.
    for (std::size_t i = std::min(slot + 1, list.size()); i-- > 0;)
      if (list[i] == entry) return true;
  }
  for (const auto& [kind, list] : thingsOnMap)
    if (std::find(list.begin(), list.end(), entry) != list.end()) return true;
  return false;
}

ThingOnMap* MapCtrller::EntryOf(const ThingCtrller* thing) const {
  if (!thing) return nullptr;  // entries still waiting for their object have no controller
  for (const auto& [type, list] : thingsOnMap)
    for (const auto& e : list)
      if (e->ctrl == thing) return e.get();
  return nullptr;
}

// The pointers are owned by the registry's lists and are good only as long as their entries stay
// in them. Within a type they come in the order put, which ThingAt uses to settle ties.
std::vector<ThingOnMap*> MapCtrller::All() {
  std::vector<ThingOnMap*> out;
  for (auto& [type, list] : thingsOnMap)
    for (auto& e : list) out.push_back(e.get());
  return out;
}

namespace {
std::uint64_t ThingCellKey(int x, int y) {
  // Each half passes through a 32-bit unsigned value first. Otherwise the sign of a negative y
  // would spread into the half that holds x; the cell (1, -1) gives 0x00000001FFFFFFFF.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}
// A footprint larger than this is not indexed cell by cell.
constexpr long long kMostIndexedThingCells = 4096;
}  // namespace

void MapCtrller::IndexCells() {
  cellIndex_.clear();
  unindexed_.clear();
  for (ThingOnMap* e : All()) {
    // The flower shop's entry covers its whole floor. Indexed, it would answer for cells that hold
    // something else or nothing.
    if (e->Type == static_cast<int>(ThingType::FlowerShop)) continue;
    const int y0 = std::min(e->Start.y, e->End.y), y1 = std::max(e->Start.y, e->End.y);
    // The product is formed in long long, so a huge footprint cannot overflow an int. A square of
    // 64 by 64 cells is 4096 and still indexed; 65 by 64 is 4160 and goes to the list searched
    // thing by thing.
    if ((static_cast<long long>(e->End.x) - e->Start.x + 1) * (static_cast<long long>(y1) - y0 + 1) > kMostIndexedThingCells) {
      unindexed_.push_back(e);
      continue;
    }
    for (int cx = e->Start.x; cx <= e->End.x; ++cx)
      for (int cy = y0; cy <= y1; ++cy) cellIndex_[ThingCellKey(cx, cy)].push_back(e);
  }
  indexedThings_ = thingsVersion_;
  ++cellIndexBuilds_;
}

// The reference is meant for immediate use: the next lookup may refill the shared scratch list,
// and a changed registry rebuilds the index. One unindexed footprint is enough to send each query
// over the whole registry, which keeps the things in registry order.
const std::vector<ThingOnMap*>& MapCtrller::ThingsAt(int x, int y) {
  static const std::vector<ThingOnMap*> kNone;
  if (indexedThings_ != thingsVersion_) IndexCells();
  if (!unindexed_.empty()) {
    cellScratch_.clear();
    for (ThingOnMap* e : All())
      if (e->Type != static_cast<int>(ThingType::FlowerShop) && e->IsIn(x, y)) cellScratch_.push_back(e);
    return cellScratch_;
  }
  auto it = cellIndex_.find(ThingCellKey(x, y));
  return it == cellIndex_.end() ? kNone : it->second;
}

ThingOnMap* MapCtrller::ThingAt(int x, int y) {
  if (indexedThings_ != thingsVersion_) IndexCells();
  ThingOnMap* best = nullptr;
  if (auto it = cellIndex_.find(ThingCellKey(x, y)); it != cellIndex_.end())
    for (ThingOnMap* e : it->second)
      if (!best || e->Layer > best->Layer) best = e;
  if (!unindexed_.empty()) {
    // The same choice over the whole registry: the highest layer, the first of it in order.
    best = nullptr;
    for (ThingOnMap* e : All())
      if (e->Type != static_cast<int>(ThingType::FlowerShop) && e->IsIn(x, y) && (!best || e->Layer > best->Layer)) best = e;
  }
  return best;
}

namespace {
// Switching a town's things off reads each one's entry, controller, object, component list,
// components and life tokens, in that chain, from memory once the town outgrows the cache; this
// asks for them a few things ahead, each step reading only what an earlier step asked for, so
// the misses overlap. The OnDisable calls read past the blocks' first lines: of the controller,
// its whole block (a building's listener, panels and bubble lie deep in it); of every component,
// its first four lines (a renderer's live and dirty slots lie past its base). An entry's
// controller lives as long as its entry, as the loop assumes.
void ClearAhead(const std::vector<ThingOnMap*>& all, std::size_t i) {
  // The distances shrink along the chain, so each step reads what an earlier step has already
  // asked for. For the thing at index 40, the entry is fetched at i = 0, its controller at 8, the
  // object at 16, the component list at 24, the components at 30 and the tokens at 36.
  constexpr std::size_t kEntry = 40, kCtrl = 32, kObject = 24, kList = 16, kComponents = 10, kTokens = 4;
  constexpr std::size_t kComponentStart = 256;
  const std::size_t n = all.size();
  auto ctrl = [&](std::size_t k) { return all[k]->ctrl; };
  if (i + kEntry < n) engine::Prefetch(all[i + kEntry]);
  if (i + kCtrl < n)
    if (const ThingCtrller* c = ctrl(i + kCtrl)) engine::PrefetchLines(c, engine::kLargestComponentBytes);
  if (i + kObject < n)
    if (const ThingCtrller* c = ctrl(i + kObject)) c->object().PrefetchActivation();
  if (i + kList < n)
    if (const ThingCtrller* c = ctrl(i + kList)) c->object().PrefetchComponentList();
  if (i + kComponents < n)
    if (const ThingCtrller* c = ctrl(i + kComponents)) c->object().PrefetchComponents(kComponentStart);
  if (i + kTokens < n)
    if (const ThingCtrller* c = ctrl(i + kTokens)) c->object().PrefetchTokens();
}
}  // namespace

// Empties the town and returns its objects to the pool. The generation moves on before anything is
// released, so routines and answers of the old town no longer match it.
void MapCtrller::ClearAllThings() {
  MapPads::Instance().Clear();
  ++generation;
  pending_.clear();
  swaps_.clear();
  staged_.clear();  // held-back things of the old town are dropped
  stagedCamera_.reset();
  // Must run before the loop: it may send the selection's pending turn, for which it needs the
  // item that the loop clears.
  EndManipulation();
  const std::vector<ThingOnMap*> all = All();
  for (std::size_t i = 0; i < all.size(); ++i) {
    ClearAhead(all, i);
    ThingOnMap* e = all[i];
    if (e->ctrl) {
      engine::Object& o = e->ctrl->object();
      o.SetActive(false);
      // The resource name is read here, before the item is reset three lines on; afterwards the
      // object could not be filed under its own name.
      pool_[e->ctrl->Item.resName()].push_back(&o);
      e->ctrl->selected = false;
      e->ctrl->OnResetThingCtrller();
      e->ctrl->Item = PutItem{};
    }
  }
  // The registry goes after the loop, because the pointers gathered in `all` belong to it. The
  // waiting index holds shared pointers to entries as well, so it is emptied with it.
  thingsOnMap.clear();
  waiting_.clear();
  ThingsChanged();
  ButterFlyProxy::Instance().DestroyAllButterFly();
  depth.ResetThings();
  nextMovingPass_ = 0;
  tipBlocks.clear();
  for (auto& [id, tip] : unlockTipDic)
    if (engine::Object* o = tip.get()) engine::DestroyImmediate(o);
  unlockTipDic.clear();
  bInitedData = false;
  IsInitPut = true;
  selected_ = nullptr;
  pressed_ = nullptr;
}

// ---- occupancy ----
namespace {
// Things other than self that cover any cell of the rectangle s-e, on one layer or on all.
bool OccupiedBy(const std::vector<ThingOnMap*>& all, const Grid& s, const Grid& e, std::optional<int> layer,
                std::vector<ThingOnMap*>* things, const ThingCtrller* self) {
  bool any = false;
  for (ThingOnMap* t : all) {
    // Leaving out `self` lets a thing overlap its own old cells while it is moved or turned.
    // Entries still waiting for their object count as obstacles, having cells but no controller.
    if ((layer && t->Layer != *layer) || (self && t->ctrl == self)) continue;
    bool hit = false;
    // The rectangle's corners may come in any order. The search of one thing ends at its first
    // common cell, so a thing is listed once however many cells it shares.
    for (int x = std::min(s.x, e.x); x <= std::max(s.x, e.x) && !hit; ++x)
      for (int y = std::min(s.y, e.y); y <= std::max(s.y, e.y) && !hit; ++y) hit = t->IsIn(x, y);
    if (hit) {
      any = true;
      if (things) things->push_back(t);
    }
  }
  return any;
}
}  // namespace

bool MapCtrller::IsOcupiedByOther(const Grid& s, const Grid& e, std::vector<ThingOnMap*>* things,
                                  const ThingCtrller* self) {
  return OccupiedBy(All(), s, e, std::nullopt, things, self);
}

bool MapCtrller::IsOcupiedByOtherLayer(const Grid& s, const Grid& e, int layer, std::vector<ThingOnMap*>* things,
                                       const ThingCtrller* self) {
  return OccupiedBy(All(), s, e, layer, things, self);
}

bool MapCtrller::IsBlockUnlock(const Grid& s, const Grid& e) {
  BlockProxy& blocks = BlockProxy::Automatic();
  // Both tests are needed for land without blocks: a rectangle partly beyond the defined blocks is
  // refused here, and one that yields no block at all is refused below, where an empty list would
  // otherwise pass the loop.
  if (blocks.IsAnyGridBeyondUndefinedBlock(s, e)) return false;
  auto list = blocks.GetBlocksByGrids(s, e);
  if (list.empty()) return false;
  for (BlockInfo* b : list)
    if (!b->bUnlock) return false;
  return true;
}

// True as soon as one block under the rectangle is of another type; with no block there the answer
// is false.
bool MapCtrller::IsBlockOtherType(const Grid& s, const Grid& e, int blockType) {
  for (BlockInfo* b : BlockProxy::Automatic().GetBlocksByGrids(s, e))
    if (b->blockType() != blockType) return true;
  return false;
}

// Sends certain subtypes to the shop's own rules in IsAvailable. The shop itself and crops are
// excluded first, so they are judged like any other thing on the land.
bool MapCtrller::ShouldBeWithinFlowerShop(const PutItem& item) {
  if (item.isFlowerShop || item.isCrop) return false;
  const int sub = item.subtype();
  return sub == 2812 || sub == 2302 || sub == 2303 || sub == 2304;
}

bool MapCtrller::IsFlowerShopAvailable(const Grid& s, const Grid& e, const PutItem& item, const ThingCtrller* self) {
  if (!IsBlockUnlock(s, e) || ConstructionManager::isOverlayRoad(s, e)) return false;
  const FlowerShopCells& shop = FlowerShopCells::Get();
  if (!shop.Present() || ConstructionManager::IsFlowerShopArea(s, e) != 0) return false;
  const int sub = item.subtype();
  const bool onWall = sub == 2001 || sub == 2302;
  // OverlapsWallAreas gives a negative number when no wall area is touched. A wall piece that
  // touches none is refused, and so is a floor piece that touches one.
  if ((shop.OverlapsWallAreas(s, e) < 0) == onWall) return false;
  if (!shop.ShoppersAway(s, e)) return false;
  std::vector<ThingOnMap*> others;
  // Type 20 is accepted whatever else stands there. For other types an empty place is enough; the
  // loop below decides about shared cells.
  if (item.type() == 20 || !IsOcupiedByOther(s, e, &others, self)) return true;
  constexpr int kCarpet = 2304;
  for (const ThingOnMap* o : others) {
    if (o->DefID == 0) continue;  // the flower shop's own entry
    // Two things of one subtype never share a cell, and two of different subtypes do so only when
    // one of them is a carpet: a table may go on a carpet or a carpet under a table, but not a
    // table on a shelf.
    if (o->Subtype == sub || (sub != kCarpet && o->Subtype != kCarpet)) return false;
  }
  return true;
}

bool MapCtrller::IsAvailable(const Grid& s, const Grid& e, const PutItem& item, const ThingCtrller* self) {
  // The shop's own entry covers its whole floor: inside it the shop's own rules apply.
  if (ShouldBeWithinFlowerShop(item)) return IsFlowerShopAvailable(s, e, item, self);
  // Zero is the manager's word for "may be put"; any other code refuses before the occupancy is
  // looked at.
  if (ConstructionManager::Instance().CanPut(item.itemDefId, s, e, self) != 0) return false;
  std::vector<ThingOnMap*> others;
  if (!IsOcupiedByOther(s, e, &others, self)) return true;
  const int t = item.type();
  // What may overlap depends on the main type: 20 and 40 accept anything below, 23 accepts other
  // things of type 23 with a different subtype, and the rest need free cells.
  if (t == 20 || t == 40) return true;
  if (t != 23) return false;
  for (ThingOnMap* o : others)
    if (o->Type != 23 || o->Subtype == item.subtype()) return false;
  return true;
}

// ---- build ----
void MapCtrller::GenerateMap(std::function<void()> done) {
  IsInitPut = true;
  background.GenerateBackground(this, [this, done] {
    backgroundBuilt = true;
    if (done) done();
  });
}

void MapCtrller::AddFakeBuildings() {
  auto objects = ConfigManager::Instance()->FindTable<Bm_ground_objectConfig>();
  if (!objects) return;
  BuildingProxy& proxy = BuildingProxy::Automatic();
  for (const auto& row : *objects) {
    for (int id : row.objectIdArrays) {
      const auto* res = ConfigManager::Instance()->Find<Bm_ground_resourceConfig>(
          [id](const Bm_ground_resourceConfig& r) { return r.objectId == id; });
      if (!res) continue;
      const int defId = res->itemDefId;
      const auto* def = ConfigManager::Instance()->Find<Module_item_defConfig>(
          [defId](const Module_item_defConfig& r) { return r.itemDefId == defId; });
      BlockInfo* block = BlockProxy::Automatic().GetBlockById(row.blockId);
      if (!def || !block) continue;
      if (block->bUnlock && (MainType(defId) == 23 || PlayerLevel() >= def->unlockLv)) continue;
      if (BuildingInfo* info = proxy.AddBuidingInfo(Grid(res->anchorX, res->anchorY), defId))
        info->Rotate(res->direction);
    }
  }
}

void MapCtrller::Init(std::function<void()> done) {
  // Moving the generation on makes a build that is still running stop at its next check, so two
  // builds cannot fill the map together.
  ++generation;
  bInitedData = false;
  IsInitPut = true;
  // Only the exact text "False" turns on the holding back of things outside the view; any other
  // setting, and none at all, loads the whole town.
  loadAll = engine::Prefs::GetString("LOAD_MODE", "True") != "False";
  depth.ResetThings();
  nextMovingPass_ = 0;
  if (EnvironmentAnimation* env = EnvironmentAnimation::Ensure()) env->PlayAll(true);
  StartRoutine(BuildTown(generation, std::move(done)));
}

// Runs over many frames, and after each wait it compares its own generation with the map's. If
// another Init or a clear came in between, it ends without calling `done` or touching the newer
// town.
engine::Routine MapCtrller::BuildTown(int gen, std::function<void()> done) {
  LocateAndClampBoundary();
  background.GeneratelockResource();
  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (gen != generation) co_return;
  // A stationary cloud cover hides the town while it loads.
  if (EnvironmentAnimation* env = EnvironmentAnimation::Instance) {
    env->PauseAll();
    env->PlayAnimation(EnvironmentAnimType::CloudStationary, false);
  }
  // Every town entered (a login, a visit, the way back) starts the music and marks the change.
  MapFeedback::StartMusic();
  MapFeedback::Play(Sound::UI_ChangeScene);

  // The flower shop: the rectangle over its blocks.
  bool shopPut = false;
  {
    PutItem shop;
    shop.isFlowerShop = true;
    shop.IsDelayCreate = false;
    bool any = false;
    for (BlockInfo* b : BlockProxy::Automatic().GetAll()) {
      Grid s, e;
      if (b->blockType() != static_cast<int>(BlockType::FlowerShop) || !b->Bounds(s, e)) continue;
      // The first block sets the rectangle, and the later ones widen it. Starting from the default
      // cells instead would pull them into the result.
      if (!any) {
        shop.shopStart = s, shop.shopEnd = e;
        any = true;
      }
      shop.shopStart = Grid(std::min(shop.shopStart.x, s.x), std::min(shop.shopStart.y, s.y));
      shop.shopEnd = Grid(std::max(shop.shopEnd.x, e.x), std::max(shop.shopEnd.y, e.y));
    }
    if (any) PutThing(shop, false, false, [&shopPut](engine::Object*) { shopPut = true; });
    else shopPut = true;
  }
  // The shop must stand before the records are put, so the wait comes here and not together with
  // the one for the other things.
  while (!shopPut) {
    co_await engine::NextFrame();
    if (gen != generation) co_return;
  }

  AddFakeBuildings();
  // Put callbacks count into a shared number that outlives this routine, so one that runs after
  // the routine has ended still has a place to count. `expected` is only used here and stays a
  // plain local.
  auto parsed = std::make_shared<int>(0);
  int expected = 0;
  // Cells taken on each layer: a record overlapping one put before it is logged and left out.
  std::set<std::tuple<int, int, int>> taken;
  for (BuildingInfo* info : BuildingProxy::Automatic().All()) {
    if (!info->buildingConfig || SubType(info->defId()) == 2301 || MainType(info->defId()) == 20) continue;
    bool overlaps = false;
    std::vector<std::tuple<int, int, int>> cells;
    for (int x = info->startGrid.x; x <= info->endGrid.x; ++x)
      for (int y = info->startGrid.y; y <= info->endGrid.y; ++y) {
        // The layer is part of the key, so a floor and a building may share a cell while two
        // buildings may not. The cells are collected first and entered only when none was taken,
        // so a record left out blocks nobody.
        cells.emplace_back(info->layer(), x, y);
        overlaps = overlaps || taken.count(cells.back());
      }
    if (overlaps) {
      Note("record " + std::to_string(info->defId()) + " at " + GridText(info->startGrid) + " overlaps a thing; left out");
      continue;
    }
    taken.insert(cells.begin(), cells.end());
    ++expected;
    PutItem item;
    item.itemDefId = info->defId();
    item.buidlingInfo = info;
    ConstructionManager::Instance().Put(item, true, false, [parsed](engine::Object*) { ++*parsed; });
    if (auto& standOn = MapThingKinds::StandOn()) expected += standOn(info, [parsed](engine::Object*) { ++*parsed; });
  }
  // Free land opens before the signs are put up, so no sign appears on a block that opens by
  // itself.
  InitBlockAutoUnlock();
  RefreshUnlockTips();
  IsInitPut = false;
  // A put that is refused or held back also calls its callback, with null, so the count is still
  // reached when not every thing has an object.
  while (*parsed < expected) {
    co_await engine::NextFrame();
    if (gen != generation) co_return;
  }

  // One sort after the arrivals replaces a sort for each thing.
  depth.SortStaticThings();
  float entrance = kEntranceWait;
  if (EnvironmentAnimation* env = EnvironmentAnimation::Instance) {
    entrance = env->PlayAll(false);
    env->StopAnimation(EnvironmentAnimType::CloudStationary);
  }
  co_await engine::Seconds(entrance);
  if (gen != generation) co_return;
  if (done) done();
  // Set after the entrance and after `done`; until then OnFingerDown ignores touches, and neither
  // taps nor camera moves are allowed.
  bInitedData = true;
  ButterFlyProxy::Instance().RefreshButterFly();
  engine::Notices::Publish("Map.TownReady");
}

void MapCtrller::LocateAndClampBoundary() {
  const auto* row = ConfigManager::Instance()->Find<Bm_gameConfig>();
  if (!row || row->screenCenters.size() < 2) {
    LookAt(Grid(50, 50));
    LoadMapParallax();
    return;
  }
  // The limits are set before LookAt, which clamps to them. Both corners must be complete;
  // otherwise the limits set in Awake stay.
  if (auto* t = touch(); t && row->screenLeftLowers.size() >= 2 && row->screenRightUppers.size() >= 2)
    t->SetBoundary({static_cast<float>(row->screenLeftLowers[0]), static_cast<float>(row->screenLeftLowers[1])},
                   {static_cast<float>(row->screenRightUppers[0]), static_cast<float>(row->screenRightUppers[1])});
  LookAt(Grid(row->screenCenters[0], row->screenCenters[1]));
  LoadMapParallax();
}

// ---- fingers ----
bool MapCtrller::MayMove() const {
  // A finger on the selected thing moves the thing, not the camera.
  const bool onSelection = pressed_.get() && pressed_.get() == selected_.get();
  // The camera holds still while a thing is carried, and from the first moment of a press on the
  // selection. The selection test above needs a live pressed thing, since two empty references
  // would also compare equal.
  return !dragging_ && !onSelection && MapStatus::Instance().EnableTkCamera();
}

void MapCtrller::OnFingerDown(engine::Vec2 screen) {
  ShopDrag::StopDraging();  // a touch on the map ends a drag out of a window
  if (!bInitedData) return;
  const MapStatus& status = MapStatus::Instance();
  if (!status.IsClickable() && !status.IsDraging() && !status.IsDecorate()) return;
  fingerDown_ = true;
  // These marks belong to one touch and are cleared here; PressRing, DragStep and OnFingerUp read
  // them to tell a tap, a long press and a camera drag apart.
  cameraMoved_ = false;
  pressMoved_ = false;
  downTime_ = engine::Time::unscaledTime();
  downScreen_ = screen;
  downCell_ = ScreenPosToGrid(screen);
  // A thing's clickable outline under the finger comes before the cell's thing.
  engine::world::ClickableItem* outlined =
      status.IsDecorate() ? nullptr : OutlineTap::ItemAt(screen, [this](const ThingCtrller* t) { return Registered(t); });
  // A null item is passed too, which replaces whatever the last press left behind.
  outline_.Press(outlined);
  ThingOnMap* under = outlined ? EntryOf(outline_.pressedThing()) : ThingAt(downCell_.x, downCell_.y);
  // A selected thing under the finger moves as soon as the finger does; another waits out the
  // long press.
  pressed_ = under && (!under->ctrl || (under->ctrl->IsClickable() && under->ctrl->IsInteractable())) ? under->ctrl
                                                                                                        : nullptr;
  // A press on what the selection carries is a press on the selection.
  if (ThingCtrller* p = pressed_.get(); p && p->MoveTarget() != p && p->MoveTarget() == selected_.get())
    pressed_ = selected_;
}

// Gives the ring's fill from 0 to 1, or none when no ring is to be shown. A press held for 0.33 s
// gives (0.33 - 0.18) / 0.3 = 0.5. A selected thing shows no ring because it moves without the
// long press.
std::optional<float> MapCtrller::PressRing() const {
  ThingCtrller* p = pressed_.get();
  if (p) p = p->MoveTarget();
  if (!fingerDown_ || dragging_ || cameraMoved_ || !p || p == selected_.get()) return std::nullopt;
  if (!p->CanMove() && !p->CanRotate() && !p->CanRecycle()) return std::nullopt;
  // The ring shows once the press outlasts a tap and fills until the thing is taken.
  const float held = engine::Time::unscaledTime() - downTime_;
  if (held < kPressWait) return std::nullopt;
  return std::min(1.f, (held - kPressWait) / kPressFill);
}

void MapCtrller::BeginDrag(ThingCtrller* p) {
  dragging_ = true;
  MapStatus::Instance().EnterDrag();
  if (auto* t = touch()) t->dragLock = true;
  originStart_ = p->Item.startGrid();
  ghostStart_ = originStart_;
  // The distance from the thing's first cell to the pressed one. A thing starting at (10, 7) and
  // pressed at (12, 8) gives (2, 1); with the finger over (20, 15) its start is then (18, 14), so
  // the thing does not jump under the finger.
  grabOffset_ = Grid(downCell_.x - originStart_.x, downCell_.y - originStart_.y);
  ghostFits_ = true;
  // A carried thing is out of the depth order until Drop puts it back with PlaceInDepth.
  depth.DelThing(p);
  ScaledPad::CheckInstanceCall([] { ScaledPad::I->Hide(); });
  // The shine joins a thing when it is first picked up: most things never are, and an idle
  // component on each of them would cost every frame.
  auto* shine = p->GetComponent<SelectedShineAnimation>();
  if (!shine) shine = p->object().AddComponent<SelectedShineAnimation>();
  {
    shine->Play();
    p->tint = shine->Look();
  }
  GuideLog::Send("Thing.Drag.Start", {std::any(p->Item.itemDefId)});
  GuideHooks::Report("Thing.Drag.Start", {std::any(p->Item.itemDefId)});
}

void MapCtrller::DragStep() {
  auto* t = touch();
  if (!t || t->touchCount() == 0) return;
  ThingCtrller* p = pressed_.get();
  if (!dragging_ && p && p != selected_.get() && ThingCtrller::MovedBeyondDelta(downScreen_, t->AverageTouchPosition())) {
    // The press turns into a camera drag: the thing is neither taken nor tapped.
    pressMoved_ = true;
    pressed_ = nullptr;
    return;
  }
  if (!dragging_ && p && p == selected_.get() && p->CanMove()) {
    const Grid under = ScreenPosToGrid(t->AverageTouchPosition());
    // The selection is picked up once the finger reaches another cell, without waiting. A press
    // that stays on its cell remains a tap.
    if (under.x == downCell_.x && under.y == downCell_.y) return;
    BeginDrag(p);
  }
  if (!dragging_) {
    if (!p || cameraMoved_) return;
    if (engine::Time::unscaledTime() - downTime_ < kPressWait + kPressFill) return;
    // The long press takes up what carries the pressed thing (a sown field, not its crop).
    if (ThingCtrller* m = p->MoveTarget(); m != p && m) pressed_ = p = m;
    // The press is long enough, but the thing allows none of the three acts, so it is neither
    // selected nor moved.
    if (!p->CanMove() && !p->CanRotate() && !p->CanRecycle()) return;
    MapFeedback::Play(Sound::Sound_TimeMax);  // the ring is full
    Select(p);
    // A thing that can be turned or stored but not moved is selected here and stays where it is.
    if (p->CanMove()) BeginDrag(p);
    return;
  }
  if (!p) return;
  CheckMoveCameraAtEdge();
  const Grid under = ScreenPosToGrid(t->AverageTouchPosition());
  const Grid start(under.x - grabOffset_.x, under.y - grabOffset_.y);
  // The work below is done once per new cell, not once per frame, so the availability test does
  // not run while the finger rests.
  if (start.x == ghostStart_.x && start.y == ghostStart_.y) return;
  ghostStart_ = start;
  const auto* row = p->Item.buidlingInfo ? p->Item.buidlingInfo->buildingConfig.get() : nullptr;
  int w = 1, h = 1;
  if (row && row->areas.size() >= 2) w = row->areas[0], h = row->areas[1];
  const Grid end = EndGridByOrient(start, w, h, p->Item.orient());
  // The thing passes itself as `self`, so its own old cells do not count as taken and a step of
  // one cell is possible.
  ghostFits_ = IsAvailable(start, end, p->Item, p);
  p->tint = ghostFits_ ? "white" : "red";
  if (auto* shine = p->GetComponent<SelectedShineAnimation>()) {
    shine->SetCanPut(ghostFits_, true);
    p->tint = shine->Look();
  }
  const engine::Vec2 wpos = MapMath::Grid2WorldPosition(start);
  // Only the picture moves here. The record and the registry entry keep the old cells until Drop,
  // so giving up the drag needs no undoing of data.
  p->object().transform().SetLocalPosition({wpos.x, wpos.y, p->z()});
  GuideLog::Send("Thing.Drag.Moved");
}

void MapCtrller::Drop() {
  ThingCtrller* p = pressed_.get();
  // The drag state, the mode and the camera lock are released before the thing is checked. If it
  // was destroyed while carried, the map can still be used.
  dragging_ = false;
  MapStatus::Instance().LeaveDrag();
  if (auto* t = touch()) t->dragLock = false;
  if (!p) return;
  GuideHooks::Report("Thing.Drag.End", {std::any(p->Item.itemDefId)});
  p->tint = "white";
  if (auto* shine = p->GetComponent<SelectedShineAnimation>()) shine->Stop(true);
  BuildingInfo* info = p->Item.buidlingInfo;
  const bool moved = ghostStart_.x != originStart_.x || ghostStart_.y != originStart_.y;
  if (moved && ghostFits_ && info) {
    // The old cell is copied first because MoveBuildingInfo changes the record. The manager and
    // the thing need it to find what stood there, and a refusal needs it for the way back.
    const Grid origin = info->startGrid;
    BuildingProxy::Instance().MoveBuildingInfo(info, ghostStart_);
    ConstructionManager::Instance().MoveConstruction(origin, info->startGrid, info->layer());
    if (ThingOnMap* e = EntryOf(p)) e->UpdateItem(p->Item);
    p->OnPositionChanged(origin);
    // A refused move takes the thing back to its cells with its records.
    const Grid to = info->startGrid;
    // The answer may arrive much later. The generation, the weak reference and the target cell
    // together tell whether this move is still the latest: if the town was rebuilt, the thing is
    // gone or it was moved on, the refusal changes nothing.
    const int gen = generation;
    SendRequest(MakeRequest<BuildingMoveReq>(AppData::USER_ID, origin, info->layer(), info->startGrid,
                                             info->endGrid,
                                             BlockProxy::Automatic().GetBlockIdsByGrids(info->startGrid, info->endGrid)),
                [thing = engine::Ref<ThingCtrller>(p), origin, to, gen](int) {
                  MapCtrller* map = MapCtrller::I;
                  ThingCtrller* t = thing.get();
                  BuildingInfo* moved = t ? t->Item.buidlingInfo : nullptr;
                  if (!map || map->generation != gen || !moved || moved->startGrid != to) return;
                  BuildingProxy::Instance().MoveBuildingInfo(moved, origin);
                  ConstructionManager::Instance().MoveConstruction(to, origin, moved->layer());
                  if (ThingOnMap* e = map->EntryOf(t)) e->UpdateItem(t->Item);
                  t->OnPositionChanged(to);
                  const engine::Vec2 w = MapMath::Grid2WorldPosition(origin);
                  t->object().transform().SetLocalPosition({w.x, w.y, t->z()});
                  // Its depth as a confirmed move gives it: a sorted thing is sorted again.
                  map->PlaceInDepth(t, origin);
                  map->Note("move of " + std::to_string(t->Item.itemDefId) + " to " + GridText(to) +
                            " refused by the server: back at " + GridText(origin));
                });
    GuideLog::Send("Thing.Move");
    GuideHooks::Report("Thing.Drag.Moved", {std::any(p->Item.itemDefId)});
    GuideHooks::SendThing(&p->object(), "OnPositionChangedThing");
    if (auto& refresh = GuideHooks::Get().refreshStickyArrow) refresh();
  } else if (moved) {
    Note("move of " + std::to_string(p->Item.itemDefId) + " to " + GridText(ghostStart_) + " refused: cells do not fit");
    MapFeedback::Toast("common_hint_cannotPlace");
  }
  // Reached after a good move, a bad one and none at all. The record holds the right cell in each
  // case, so setting the picture to it also takes a refused thing back.
  const Grid s = p->Item.startGrid();
  const engine::Vec2 w = MapMath::Grid2WorldPosition(s);
  p->object().transform().SetLocalPosition({w.x, w.y, p->z()});
  // The thing lands where it now stands, moved or back: dust and the builder's knock.
  if (info) ConstructionManager::Instance().PlayPutEffect(&p->object(), info->startGrid, info->endGrid);
  const int kind = MainType(p->Item.itemDefId);
  MapFeedback::Play(kind == 21 || kind == 26 ? Sound::Sound_Shop_Build02 : Sound::Sound_Shop_Build01);
  p->RefreshState();
  // Ends the absence from the depth order that BeginDrag began; without it the thing would keep
  // its old depth at the new place.
  PlaceInDepth(p, s);
  if (p == selected_.get()) OutlineSelection();
}

// Decides who gets the touch, and the order is the rule: a carried thing, then decorate mode, then
// drags and long presses, walkers, bubbles, the pressed outline, the thing on the cell, a mover,
// and last the land. The first that answers ends the search.
void MapCtrller::OnFingerUp(engine::Vec2 screen) {
  if (!fingerDown_) return;
  fingerDown_ = false;
  // Called ahead of every later exit, so the outline that was pressed is released however the
  // touch ends.
  ThingCtrller* outlined = outline_.Lift();
  // A finger that left without a place (the window closed mid-drag) puts a carried thing back
  // and taps nothing.
  const bool away = engine::world::IsOffScreen(screen);
  if (dragging_) {
    // With the ghost back at the origin, Drop sees no move: nothing is sent or refused, and the
    // thing returns to its record's cell.
    if (away) ghostStart_ = originStart_;
    Drop();
    return;
  }
  if (away) return;
  const MapStatus& status = MapStatus::Instance();
  const Grid cell = ScreenPosToGrid(screen);
  if (status.IsDecorate()) {
    if (cameraMoved_) return;
    Messenger::Broadcast(MapEvent::MAP_CLICK);
    // A touch on a flower-shop wall's picture is that wall's, wherever its cells are.
    Grid touched = cell;
    if (auto* cam = camera()) {
      const engine::Vec3 at = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
      if (auto wall = FlowerShopCells::Get().WallAt(at.x, at.y)) touched = *wall;
    }
    ClickBlock(touched);
    return;
  }
  if (!status.IsClickable() && !status.IsDraging()) return;
  // A touch whose fingers pinched zoomed the map: a drag of the map, never a tap.
  const bool pinched = touch() && touch()->pinchedThisTouch();
  // Both count as a drag of the map even when the finger was quick, so nothing is tapped.
  if (pressMoved_ || pinched) {
    Messenger::Broadcast(MapEvent::MAP_UP_DRAGED);
    return;
  }
  const float press = engine::Time::unscaledTime() - downTime_;
  if (press >= kTapTime) {
    // A long press clicks neither a thing nor the land.
    Messenger::Broadcast(cameraMoved_ ? MapEvent::MAP_UP_DRAGED : MapEvent::MAP_CLICK);
    return;
  }
  if (auto& tap = MapThingKinds::OnShortTap()) tap();
  if (walkerTap && walkerTap(cell)) return;
  // A bubble floats over its thing's roof, above cells that are not the thing's and over the
  // roof's outline: a tap on it is the bubble's, or the thing's when the bubble only marks it.
  ThingOnMap* e = nullptr;
  if (TapBubbleAt(screen, e)) return;
  // A walker drawn over a building's picture takes a tap on his drawing before the building.
  if (!e && walkerDrawnTap)
    if (auto* cam = engine::world::MapCamera::main()) {
      const engine::Vec3 at = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
      if (walkerDrawnTap(screen, {at.x, at.y})) return;
    }
  // A tap that pressed a thing's outline is that thing's, wherever its cells are (the press
  // shrinks the thing under a finger that did not move).
  if (!e && outlined) e = EntryOf(outlined);
  if (!e) e = ThingAt(cell.x, cell.y);
  if (e && e->ctrl && !e->ctrl->IsClickable()) e = nullptr;  // its colliders are off: the land takes the tap
  // A thing of a visited town that only its owner may use ignores the tap.
  if (e && e->ctrl && !e->ctrl->IsInteractable()) {
    Note("tapped " + std::to_string(e->DefID) + " at " + GridText(e->Start) + ": not interactable here");
    return;
  }
  // Some things answer taps on cells outside their own footprint. They are asked only when no
  // thing was found, and the first one that takes the cell wins.
  if (!e)
    for (ThingOnMap* t : All())
      if (t->ctrl && t->ctrl->TakesTapAt(cell) && t->ctrl->IsInteractable()) {
        e = t;
        break;
      }
  const bool toolboxOpen = isToolboxOpen && isToolboxOpen();
  // A thing that drives by itself (not in the registry) answers a tap on its own click area.
  if (!toolboxOpen)
    if (engine::world::ClickableItem* item = MoverItemAt(screen))
      if (auto* mover = item->GetComponentInParent<ThingCtrller>(); mover && mover->IsInteractable()) {
        Note(std::string("tapped ") + std::string(mover->TypeName()));
        item->OnClick.Raise(&item->object());
        return;
      }
  // While the toolbox is open a tap on a thing is treated as one on the land below it, which ends
  // the selection on open land.
  if (e && !toolboxOpen) {
    AnswerTap(*e);
    return;
  }
  Messenger::Broadcast(MapEvent::MAP_CLICK);
  ClickBlock(cell);
}

void MapCtrller::AnswerTap(ThingOnMap& thing) {
  ThingOnMap* e = &thing;
  Note("tapped " + std::to_string(e->DefID) + " at " + GridText(e->Start));
  // Ends the old selection, and sends its pending turn, before the tapped thing acts. A tap on the
  // selected thing itself keeps it.
  if (selected_.get() && selected_.get() != e->ctrl) EndManipulation();
  if (e->ctrl) {
    // A thing's tap first closes the windows left open over the town (the main screen stays).
    UIModule::Instance().CloseAllWindows(false);
    const std::string did = e->ctrl->OnClicked();
    if (!did.empty()) Note(std::to_string(e->DefID) + " " + did);
  }
  GuideLog::Send("OnClickThing");
  // The tapped thing's tutorial trigger hears the click a frame later.
  if (e->Trans.get()) {
    // The object may be destroyed or swapped within that frame, so a weak reference is carried
    // into the call and not a pointer.
    engine::Ref<engine::Object> tapped(e->Trans.get());
    Defer::Frames(1, [tapped] { GuideHooks::SendThing(tapped.get(), "OnClickThing"); });
  }
  // The tapped thing glides toward the middle when it lies outside the central area.
  engine::Vec3 dst;
  if ((!e->ctrl || e->ctrl->UseDefaultMoveOnClick()) && NeedMoveThingToCenterArea(e->ctrl, dst))
    if (auto* f = camera()->GetComponent<engine::world::CameraFocus>())
      f->FocusCameraOnWorldPos(engine::world::CameraFocus::MoveMode::Sin, dst);
  if (e->ctrl && e->ctrl->PlayDefaultClickSound()) MapFeedback::Play(Sound::Sound_Building_ClickDefault);
}

// Tests against the rectangle around what is drawn, edges included, so the empty corners of a
// round bubble count as hits. A hidden bubble, or one with nothing drawn, takes no tap.
bool BubbleDrawnAt(const engine::Object& bubble, engine::Vec2 world) {
  if (!bubble.activeInHierarchy()) return false;
  engine::world::Bounds drawn;
  if (!engine::world::Renderer::BoundsOfChildren(bubble, drawn)) return false;
  const engine::Vec3 mn = drawn.min(), mx = drawn.max();
  return world.x >= mn.x && world.x <= mx.x && world.y >= mn.y && world.y <= mx.y;
}

// There are three outcomes. True means that the bubble did its own work and the tap is over. False
// with `thing` set hands the tap to that thing, and false with null lets the search go on. The
// first bubble that is hit decides.
bool MapCtrller::TapBubbleAt(engine::Vec2 screen, ThingOnMap*& thing) {
  thing = nullptr;
  auto* cam = engine::world::MapCamera::main();
  if (!cam) return false;
  const engine::Vec3 at = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  for (ThingOnMap* t : All()) {
    if (!t->ctrl || !t->ctrl->IsClickable() || !t->ctrl->IsInteractable()) continue;
    switch (t->ctrl->TapBubbleAt(screen, {at.x, at.y})) {
      case ThingCtrller::BubbleTap::None:
        break;
      case ThingCtrller::BubbleTap::Handled:
        Note("tapped the bubble of " + std::to_string(t->DefID) + " at " + GridText(t->Start));
        return true;
      case ThingCtrller::BubbleTap::Thing:
        thing = t;
        return false;
    }
  }
  return false;
}

engine::world::ClickableItem* MapCtrller::MoverItemAt(engine::Vec2 screen) const {
  // The map's things lie in the plane of the map: the tap's map point picks the click area.
  auto* cam = engine::world::MapCamera::main();
  if (!cam) return nullptr;
  const engine::Vec3 at = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  for (engine::world::Collider2D* c : engine::world::Physics2D::OverlapPointAll({at.x, at.y})) {
    auto* item = c->GetComponentInParent<engine::world::ClickableItem>();
    auto* thing = item && item->isActiveAndEnabled() ? item->GetComponentInParent<ThingCtrller>() : nullptr;
    // Registered things are skipped, as OnFingerUp finds them by outline, cell or bubble. What is
    // left are things that drive about without an entry.
    if (thing && !Registered(thing)) return item;
  }
  return nullptr;
}

bool MapCtrller::Registered(const ThingCtrller* thing) const { return EntryOf(thing) != nullptr; }

void MapCtrller::ClickBlock(const Grid& cell) {
  if (ClickBlockCallback) {
    auto callback = ClickBlockCallback;  // it may clear itself
    callback(cell);
    return;
  }
  BlockInfo* b = BlockProxy::Automatic().GetBlockByGrid(cell);
  if (!b || !DataManager::Available()) return;
  // Open land, and any land in decorate mode, takes the tap as "let go": the selection ends and
  // the pad disappears. The code below deals with locked blocks.
  if (MapStatus::Instance().IsDecorate() || b->bUnlock) {
    EndManipulation();
    ScaledPad::CheckInstanceCall([] { ScaledPad::I->Hide(); });
    return;
  }
  const int id = b->blockId();
  Note("tapped locked block " + std::to_string(id));
  background.BlinkLockBlock(id);
  const std::string level = std::to_string(b->needLevel);
  auto sign = unlockTipDic.find(id);
  LevelUnlockTip* tip = sign == unlockTipDic.end() || !sign->second.get() ? nullptr
                                                                         : sign->second.get()->GetComponent<LevelUnlockTip>();
  // The sign object answers when it exists. Otherwise the block's id in tipBlocks is enough to
  // give the same answer, and a block without a sign just shows its outline.
  if (tip) {
    tip->OnClicked();
  } else if (std::find(tipBlocks.begin(), tipBlocks.end(), id) != tipBlocks.end()) {
    TapUnlockTip(id);  // a block whose sign's template is missing answers as the sign would
  } else if (static_cast<BlockType>(b->blockType()) != BlockType::FlowerShop) {
    ShowBlockEdge(true, id);
  }
  if (b->isPreBlockUnlock()) {
    // With the neighbour open and the level reached there is nothing to warn about, so no message
    // follows; block 55 is the exception and still gets the level message.
    if (id != 55 && b->isReachLevel()) return;
    MapFeedback::Toast("extensions_unlockLevel", level);
  } else {
    MapFeedback::Toast("no_unlock");
  }
  MapFeedback::Play(Sound::UI_Warn);
}

void MapCtrller::TapUnlockTip(int blockId) {
  BlockInfo* b = BlockProxy::Automatic().GetBlockById(blockId);
  if (!b) return;
  ShowBlockEdge(true, blockId);
  // With the level reached, the tap goes to the unlock hook if one is set; below it the player is
  // told which level is needed.
  if (b->isReachLevel()) {
    if (onTapLockedBlock) onTapLockedBlock(blockId);
  } else {
    MapFeedback::Toast("extensions_unlockLevel", std::to_string(b->needLevel));
    MapFeedback::Play(Sound::UI_Warn);
  }
}

void MapCtrller::ShowBlockEdge(bool isShow, int blockId) {
  if (!isShow || blockId <= 0) return;
  ::ShowBlockEdge(isShow, blockId);  // the outline pad on the map
  BlockInfo* b = BlockProxy::Automatic().GetBlockById(blockId);
  if (!b) return;
  Grid s(999, 999), e(0, 0);
  b->Bounds(s, e);
  // The count is taken over by hand, because the next line replaces the whole record. It lets an
  // observer tell a repeated outline of one block from the first.
  const int flashes = blockEdge.flashes + 1;
  blockEdge = {blockId, s, e, flashes};
  MapEffectLog::Entries().push_back("outline block " + std::to_string(blockId) + " " + GridText(s) + "-" + GridText(e));
}

// ---- selection, turn, store ----
void MapCtrller::Select(ThingCtrller* thing) {
  // Selecting the same thing again changes nothing, so its pending turn is kept. For another thing
  // the old selection is closed first, which sends its turn.
  if (selected_.get() == thing) return;
  EndManipulation();
  selected_ = thing;
  beginOrient_ = 0;
  if (thing) thing->selected = true;
  OutlineSelection();
  if (thing && onToolbox) onToolbox(true);
}

void MapCtrller::OutlineSelection() {
  ThingCtrller* s = selected_.get();
  // No outline is drawn while the thing is carried, since its record still has the old cells; Drop
  // calls this again after the landing.
  if (!s || dragging_) return;
  const Grid start = s->Item.startGrid(), end = s->Item.endGrid();
  ScaledPad::CheckInstanceCall([start, end] { ScaledPad::I->Outline(start, end); });
}

void MapCtrller::EndManipulation() {
  ThingCtrller* s = selected_.get();
  if (!s) return;
  s->selected = false;
  selected_ = nullptr;
  if (ScaledPad::I) ScaledPad::I->Hide();
  // One turn request for all presses of this selection, none when it ends where it began.
  if (beginOrient_ != 0 && s->Item.buidlingInfo && beginOrient_ != s->Item.orient()) {
    BuildingInfo* info = s->Item.buidlingInfo;
    SendRequest(MakeRequest<BuildingRotateReq>(AppData::USER_ID, info->startGrid, info->endGrid,
                                               BlockProxy::Automatic().GetBlockIdsByGrids(info->startGrid, info->endGrid),
                                               info->layer(), info->building->orient));
  }
  beginOrient_ = 0;
  s->Item.OrientChanged = false;
  if (onToolbox) onToolbox(false);
}

bool MapCtrller::RotateSelection(std::string* why) {
  ThingCtrller* s = selected_.get();
  auto refuse = [&](const std::string& text) {
    Note(text);
    if (why) *why = text;
    return false;
  };
  if (!s) return refuse("turn refused: nothing selected");
  if (!s->CanRotate()) return refuse("turn of " + std::to_string(s->Item.itemDefId) + " refused: not turnable");
  BuildingInfo* info = s->Item.buidlingInfo;
  // The turn is a mirroring, so a second press brings back the first orient. CanRotate was true,
  // hence the record and its table row can be read without another test.
  const int o = MirrorOrient(s->Item.orient());
  int w = 1, h = 1;
  if (info->buildingConfig->areas.size() >= 2) w = info->buildingConfig->areas[0], h = info->buildingConfig->areas[1];
  // The first cell stays and the far corner is worked out for the new orient. The new footprint
  // can cover other cells, so it is tested like a move.
  const Grid end = EndGridByOrient(info->startGrid, w, h, o);
  if (!IsAvailable(info->startGrid, end, s->Item, s))
    return refuse("turn of " + std::to_string(s->Item.itemDefId) + " refused: no room for the turned footprint");
  // Only the first press notes the orient. Later ones must not overwrite it, or EndManipulation
  // could not tell whether the thing ended as it began. Nothing is sent to the server here.
  if (beginOrient_ == 0) beginOrient_ = s->Item.orient();
  s->Item.SetOrient(o);
  s->OnSetOrient(o);
  if (ThingOnMap* e = EntryOf(s)) e->UpdateItem(s->Item);
  if (s->UseNewDepth()) depth.SortStaticThings();
  OutlineSelection();
  if (thingTurned) thingTurned(s->Item.startGrid(), s->Item.layer(), o);
  MapFeedback::Play(Sound::Sound_AdjustDirection);
  return true;
}

// Acts before the server answers: the unit goes to the stock and the thing leaves the map at once.
// The request's handler reverses both if the server refuses.
bool MapCtrller::StoreSelection(std::string* why) {
  ThingCtrller* s = selected_.get();
  auto refuse = [&](const std::string& text) {
    Note(text);
    if (why) *why = text;
    return false;
  };
  if (!s) return refuse("store refused: nothing selected");
  if (!s->CanRecycle()) return refuse("store of " + std::to_string(s->Item.itemDefId) + " refused: not storable");
  if (s->state != ConstructionState::Finish)
    return refuse("store of " + std::to_string(s->Item.itemDefId) + " refused: not finished");
  BuildingInfo* info = s->Item.buidlingInfo;
  // The take-back replaces a pending turn: the thing goes back to where it began first.
  if (beginOrient_ != 0 && beginOrient_ != s->Item.orient()) s->Item.SetOrient(beginOrient_);
  beginOrient_ = 0;
  s->Item.OrientChanged = false;
  // A refused take-back puts the thing back as it stood, with its records, and takes the unit
  // from the stock again: otherwise the town shown differs from the server's until the next login.
  const int defId = info->defId(), gen = generation;
  const Grid start = info->startGrid;
  // Copies, not pointers: the record is deleted at the end of this method, long before a refusal
  // can come back.
  const Vo::Building building = *info->building;
  const Vo::Ground ground = *info->ground;
  SendRequest(MakeRequest<BuildingTakeBackReq>(AppData::USER_ID, info->startGrid, info->layer()),
              [defId, gen, start, building, ground](int) {
                MapCtrller* map = MapCtrller::I;
                // The stock and the records belong to the player's current town. After a rebuild,
                // or when the own data is not available, the answer must not change them.
                if (!map || map->generation != gen || !DataManager::Available()) return;
                ItemProxy::Automatic().ReduceItem(defId, 1);
                BuildingInfo* back = BuildingProxy::Automatic().AddBuidingInfo(start, defId);
                if (!back) return;
                BuildingProxy::Automatic().UpdateServerInfo(building, ground);
                PutItem item;
                item.itemDefId = defId;
                item.buidlingInfo = back;
                ConstructionManager::Instance().Put(item, true, true, {});
                map->Note("store of " + std::to_string(defId) + " at " + GridText(start) + " refused by the server: put back");
              });
  ItemProxy::Automatic().AddItem(info->defId(), 1);
  // The order of removal counts: the manager needs the record's cell and layer, RemoveThing needs
  // the item's resource name, and the record itself goes last, when no controller holds it any
  // more.
  ConstructionManager::Instance().Remove(info->startGrid, info->layer());
  selected_ = nullptr;
  s->selected = false;
  if (ScaledPad::I) ScaledPad::I->Hide();
  RemoveThing(s);
  BuildingProxy::Automatic().DelBuildingInfo(info);
  MapFeedback::Play(Sound::UI_FurnitureRecover);
  if (onToolbox) onToolbox(false);
  return true;
}

std::string MapCtrller::DropThing(int itemDefId, const Grid& at, int orient) {
  auto dropper = MapThingKinds::Droppers().find(MainType(itemDefId));
  if (dropper != MapThingKinds::Droppers().end()) return dropper->second(itemDefId, at);
  return ConstructionManager::Instance().DropThing(itemDefId, at, orient);
}

// ---- land unlock ----
Grid MapCtrller::TipCell(const BlockInfo& b) const {
  // (-1, -1) stands for a block without areas. The centre is cut down to whole cells: an area from
  // 10 to 15 gives 12.
  if (b.areaList.empty()) return Grid(-1, -1);
  const auto& a = b.areaList.front();
  return Grid((a.startingX + a.endingX) / 2, (a.startingY + a.endingY) / 2);
}

int MapCtrller::GetFlowerShopDefaultBlockId() {
  const auto rows = ConfigManager::Instance()->FindTable<Bm_ground_blockConfig>();
  const Bm_ground_blockConfig* first = nullptr;
  if (rows)
    for (const auto& r : *rows)
      if (r.blockType == static_cast<int>(BlockType::FlowerShop) && (!first || r.unlockLv <= first->unlockLv)) first = &r;
  return first ? first->blockId : 55;
}

void MapCtrller::RefreshUnlockTips() {
  tipBlocks.clear();
  for (BlockInfo* b : BlockProxy::Automatic().GetAll()) {
    if (auto old = unlockTipDic.find(b->blockId()); old != unlockTipDic.end()) {
      // Destroyed at once and taken out of the map, because createBlockTip refuses a block that
      // still has an entry.
      if (engine::Object* o = old->second.get()) engine::DestroyImmediate(o);
      unlockTipDic.erase(old);
    }
    createBlockTip(b->blockType(), *b, b->blockId());
  }
}

void MapCtrller::createBlockTip(int blockType, BlockInfo& block, int blockId) {
  const auto kind = static_cast<BlockType>(blockType);
  const char* name = kind == BlockType::OutSize || kind == BlockType::WaterArea ? LevelUnlockTip::kGroundTemplate
                     : kind == BlockType::FlowerShop                            ? LevelUnlockTip::kFlowerShopTemplate
                                                                                : nullptr;
  // The shop grows block by block; its first block comes with the shop.
  if (!name || (kind == BlockType::FlowerShop && blockId == GetFlowerShopDefaultBlockId())) return;
  // A sign stands only on locked land next to open land; blocks further out get theirs when a
  // neighbour opens and the signs are refreshed.
  if (block.bUnlock || !block.isPreBlockUnlock()) return;
  if (std::find(tipBlocks.begin(), tipBlocks.end(), blockId) != tipBlocks.end() || unlockTipDic.count(blockId)) {
    engine::Log::Warning("duplicate error info: block " + std::to_string(blockId) + " already has a tip");
    return;
  }
  // Noted before the template is loaded, so a block whose sign cannot be made still answers a tap
  // in ClickBlock and still shows as '?' in the map text.
  tipBlocks.push_back(blockId);
  // The sign stands at the centre cell of the block's first area.
  const Grid cell = TipCell(block);
  engine::Object* layer = layerRoot(static_cast<int>(PutItemLayer::Building));
  UITemplateResult t = LoadTemplate("Thing/" + std::string(name) + ".prefab" + UIAssets::BundleExt());
  if (!layer || !t || !*t) {
    Note(std::string("no unlock tip template ") + name + (t ? "" : ": " + t.error()));
    return;
  }
  auto made = engine::assets::Instantiate(**t, layer, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
  if (!made) {
    Note(std::string("unlock tip ") + name + " not made: " + made.error());
    return;
  }
  engine::Object* o = *made;
  const engine::Vec2 at = MapMath::Grid2WorldPosition(cell);
  o->transform().SetLocalPosition({at.x, at.y, 0});
  o->SetName(name);
  if (auto* tip = o->GetComponent<LevelUnlockTip>()) {
    tip->InitDo(blockId, 0);
    tip->SetStartGrid(cell);
    tip->SetEndGrid(cell);
    tip->SetUseNewDepth(kind == BlockType::FlowerShop);
  }
  unlockTipDic[blockId] = engine::Ref<engine::Object>(o);
}

void MapCtrller::InitBlockAutoUnlock() {
  if (DataManager::Mode() == GameMode::Other || !DataManager::Available()) return;
  // Free land opens by itself only once land unlocking is open to the player.
  if (!FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000001)) return;
  bool again = true;
  // Opening one block can make its neighbour free to open, so the passes repeat until one opens
  // nothing. If A frees B and B comes earlier in the list, B opens in the second pass. Each
  // repeated pass has opened at least one block, so the loop ends.
  while (again) {
    again = false;
    for (BlockInfo* b : BlockProxy::Instance().GetAll())
      if (!b->bUnlock && b->IsUnlock()) {
        // Marked first, so the calls below, and the checks on neighbouring blocks, already see it
        // open.
        b->bUnlock = true;
        again = true;
        background.UnlockBlock(b->blockId());
        // The refresh takes the opened block's sign down with the others and puts up its neighbours'.
        if (unlockTipDic.count(b->blockId())) RefreshUnlockTips();
        // A free block is announced once the server has answered with its record.
        ConstructionManager::Instance().SendTownExtend(b->blockId(), {}, false, [](const engine::json::Json& answer) {
          if (answer.is_object() && !answer.empty()) MapFeedback::Toast("extensions_succeed");
        });
        BlockUnlocked(b->blockId());
      }
  }
}

// True means that the unlock was accepted, not that the land is open: with a cost, opening waits
// until the entity manager has taken it. Every refusal is noted and, if asked for, returned in
// `why`.
bool MapCtrller::UnlockBlock(int blockId, std::string* why, std::function<void()> unlocked) {
  BlockInfo* b = BlockProxy::Instance().GetBlockById(blockId);
  auto refuse = [&](const std::string& text) {
    Note(text);
    if (why) *why = text;
    return false;
  };
  if (!b) return refuse("unlock refused: no block " + std::to_string(blockId));
  if (b->bUnlock) return refuse("unlock refused: block " + std::to_string(blockId) + " is open");
  if (!b->isReachLevel()) return refuse("unlock refused: level " + std::to_string(b->needLevel) + " needed");
  if (!b->isPreBlockUnlock()) return refuse("unlock refused: no neighbouring block is open");
  auto costs = b->unlockCosts();
  std::vector<EntityData> cost;
  for (auto& [entity, count] : costs) cost.emplace_back(entity, count);
  EntityParam param;
  param.WithoutAnim();
  // Every cost is checked before any is taken.
  if (!cost.empty() && !EntityManager::Instance().Checks(cost, param)) return refuse("unlock refused: the cost is not covered");
  engine::Ref<MapCtrller> self(this);
  // The block opens only once the cost was taken: the entity manager may first ask whether the
  // last of a flower may go, and a refusal there leaves the block locked.
  auto open = [self, blockId, costs, unlocked] {
    MapCtrller* map = self.get();
    BlockInfo* block = BlockProxy::Instance().GetBlockById(blockId);
    // The taking of the cost may finish later, so the map and the block are looked up again. A
    // block opened in the meantime is not opened or sent a second time.
    if (!map || !block || block->bUnlock) return;
    block->bUnlock = true;
    map->background.UnlockBlock(blockId);
    ConstructionManager::Instance().SendTownExtend(blockId, costs, true);
    map->BlockUnlocked(blockId);
    for (ThingOnMap* e : map->All())
      if (e->ctrl) e->ctrl->RefreshState();
    map->InitBlockAutoUnlock();
    map->RefreshUnlockTips();
    if (unlocked) unlocked();
  };
  // Free land has nothing to take, so it is opened directly and not by way of the entity manager.
  if (cost.empty()) {
    open();
    return true;
  }
  param.SetCallback(open);
  EntityManager::Instance().Do(cost, param);
  return true;
}

// ---- text ----
char MapCtrller::CellChar(int x, int y, const std::map<const ThingOnMap*, char>& letters) {
  // The first match gives the character: a thing, then an unlock sign as '?', then '#' for locked
  // or undefined land, then the ground by block type. A thing without a letter is '*', and a
  // selected one gets its letter in upper case.
  if (ThingOnMap* e = ThingAt(x, y)) {
    auto it = letters.find(e);
    char c = it == letters.end() ? '*' : it->second;
    if (e->ctrl && e->ctrl->selected && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c;
  }
  for (int id : tipBlocks)
    if (BlockInfo* b = BlockProxy::Automatic().GetBlockById(id)) {
      Grid t = TipCell(*b);
      if (t.x == x && t.y == y) return '?';
    }
  BlockInfo* b = BlockProxy::Automatic().GetBlockByGrid(Grid(x, y));
  if (!b || !b->bUnlock) return '#';
  switch (static_cast<BlockType>(b->blockType())) {
    case BlockType::Road:
    case BlockType::NormalRail:
    case BlockType::LuxuryRail: return '=';
    case BlockType::WaterArea: return '~';
    case BlockType::FlowerShop: return '%';
    default: return '.';
  }
}

// Writes the town as text: a header line with camera, mode, selection and drag, the grid of cells,
// one line per thing shown, and then what pads, ambient life and effects add. Without a rectangle
// the part in view is printed; with no camera either, cells 0 to 99.
std::string MapCtrller::Dump(std::optional<std::array<int, 4>> rect) {
  int x0 = 0, y0 = 0, x1 = 99, y1 = 99;
  Grid camCell(0, 0);
  float zoom = 1;
  if (auto* cam = camera()) {
    const engine::Vec3 p = cam->object().transform().position();
    camCell = MapMath::WorldPosToGrid({p.x, p.y});
    if (auto* t = touch()) zoom = t->zoom();
    if (!rect) {
      const auto b = cam->viewBounds();
      const engine::Vec3 mn = b.min(), mx = b.max();
      // Cells lie as diamonds on the screen, so the smallest x and the smallest y belong to
      // different corners of the view. All four are converted to find the range.
      const Grid corners[] = {MapMath::WorldPosToGrid({mn.x, mn.y}), MapMath::WorldPosToGrid({mx.x, mn.y}),
                              MapMath::WorldPosToGrid({mn.x, mx.y}), MapMath::WorldPosToGrid({mx.x, mx.y})};
      x0 = y0 = 1000;
      x1 = y1 = -1000;
      for (const Grid& c : corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
      }
      // At most 40 cells each way around the camera's cell keeps the text readable.
      x0 = std::max({0, x0, camCell.x - 20}), y0 = std::max({0, y0, camCell.y - 20});
      // The limit is 20 cells to each side: with the camera on cell 50 the range is at most 30 to
      // 70, and near the border it is cut to 0 and 99.
      x1 = std::min({99, x1, camCell.x + 20}), y1 = std::min({99, y1, camCell.y + 20});
    }
  }
  if (rect) {
    // The two corners may be given in either order and are cut to the town's 100 by 100 cells.
    x0 = std::max(0, std::min((*rect)[0], (*rect)[2])), x1 = std::min(99, std::max((*rect)[0], (*rect)[2]));
    y0 = std::max(0, std::min((*rect)[1], (*rect)[3])), y1 = std::min(99, std::max((*rect)[1], (*rect)[3]));
  }
  std::string out = "town camera " + GridText(camCell) + " zoom " + Fixed(zoom, 2) + " mode " + StatusName(MapStatus::Instance().mmapStatus);
  ThingCtrller* sel = selected_.get();
  out += " selection " + (sel ? std::to_string(sel->Item.itemDefId) + " " + GridText(sel->sGrid()) : std::string("none"));
  if (ShopDrag::Live().live())
    out += " drag " + ShopDrag::Live().HeaderText();
  else if (dragging_ && pressed_.get())
    out += " drag " + GridText(ghostStart_) + (ghostFits_ ? " fits" : " does not fit");
  else
    out += " drag none";
  if (auto ring = PressRing()) out += " press ring " + Fixed(*ring, 2);
  out += MapPads::Instance().HeaderText();
  // Whose town this is: the own one, or a visited one (only looked at).
  const auto& owner = UserDataManager::Automatic().user;
  out += " owner " + std::to_string(owner ? owner->userId : 0) +
         (DataManager::Mode() == GameMode::Other ? " visiting" : " own");
  out += std::string(bInitedData ? " ready" : " building") + "\n";
  out += "cells x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y1) + ".." +
         std::to_string(y0) + " (top row first)\n";

  // Letters of the things that show in the rectangle, by definition id and, within one, in the
  // order they came: the text is the same for a played town and the same town built again.
  std::map<const ThingOnMap*, char> letters;
  std::vector<ThingOnMap*> shown;
  for (ThingOnMap* e : All()) {
    if (e->Type == static_cast<int>(ThingType::FlowerShop)) continue;
    if (e->End.x < x0 || e->Start.x > x1 || std::max(e->Start.y, e->End.y) < y0 || std::min(e->Start.y, e->End.y) > y1)
      continue;
    shown.push_back(e);
  }
  std::stable_sort(shown.begin(), shown.end(), [](const ThingOnMap* a, const ThingOnMap* b) { return a->DefID < b->DefID; });
  // Letters repeat after 26 things, so the 27th is 'a' again; the list below the grid gives the
  // cells that tell them apart.
  for (std::size_t n = 0; n < shown.size(); ++n) letters[shown[n]] = static_cast<char>('a' + n % 26);
  for (int y = y1; y >= y0; --y) {
    out += (y < 10 ? " " : "") + std::to_string(y) + " ";
    for (int x = x0; x <= x1; ++x) out += CellChar(x, y, letters);
    out += '\n';
  }
  for (ThingOnMap* e : shown) {
    ThingCtrller* c = e->ctrl;
    out += std::string(1, letters[e]) + " " + std::to_string(e->DefID) + " " + GridText(e->Start) + "-" + GridText(e->End) +
           " layer " + std::to_string(e->Layer) + " orient " + std::to_string(e->Orient);
    if (c)
      out += std::string(" state ") + StateName(c->state) +
             (c->StageText().empty() ? "" : " stage " + c->StageText()) + (c->SecondsLeft() > 0 ? " left " + std::to_string(c->SecondsLeft()) + "s" : "") + " z " + Fixed(c->z(), 4) + (c->mirrored ? " mirrored" : "") +
             (c->tint != "white" ? " tint " + c->tint : "") + (c->selected ? " selected" : "");
    if (c && !c->MapNote().empty()) out += " " + c->MapNote();
    out += '\n';
  }
  if (dumpExtra) out += dumpExtra(x0, y0, x1, y1);
  if (ScaledPad::I) out += ScaledPad::I->Describe() + "\n";
  if (EnvironmentAnimation::Instance) out += EnvironmentAnimation::Instance->Describe() + "\n";
  for (const auto& c : ButterFlyProxy::Instance().mButterCreaters)
    for (const auto& b : c->mButterFlys)
      if (b.get() && b->object().IsActiveInHierarchy()) out += b->Describe() + "\n";
  // The latest effects the map played (placement dust, unlocked land).
  const auto& fx = MapEffectLog::Entries();
  if (!fx.empty()) {
    out += "effects:";
    // With eight entries the list starts at index 3 and shows the last five, oldest first.
    const std::size_t from = fx.size() > 5 ? fx.size() - 5 : 0;
    for (std::size_t i = from; i < fx.size(); ++i) out += (i == from ? " " : "; ") + fx[i];
    out += '\n';
  }
  return out;
}

std::string MapCtrller::CellLine(int x, int y) {
  std::map<const ThingOnMap*, char> none;
  std::string out = GridText(Grid(x, y)) + " ";
  ThingOnMap* e = ThingAt(x, y);
  BlockInfo* b = BlockProxy::Automatic().GetBlockByGrid(Grid(x, y));
  char c = CellChar(x, y, none);
  // CellChar had no letters to work with, so a thing is shown here as 't', or as 'T' when
  // selected. `c` keeps the ground's character when the cell is empty, which the "free" test below
  // uses.
  if (e) c = e->ctrl && e->ctrl->selected ? 'T' : 't';
  out += c;
  out += b ? " block " + std::to_string(b->blockId()) + " type " + std::to_string(b->blockType()) +
                 (b->bUnlock ? " unlocked" : " locked")
           : std::string(" no block");
  if (e) {
    out += " thing " + std::to_string(e->DefID) + " " + GridText(e->Start) + "-" + GridText(e->End) + " layer " +
           std::to_string(e->Layer) + " orient " + std::to_string(e->Orient);
    if (e->ctrl && e->ctrl->Item.buidlingInfo && e->ctrl->Item.buidlingInfo->building)
      out += " decor " + std::to_string(e->ctrl->Item.buidlingInfo->building->decorId);
    if (e->ctrl) out += std::string(" ") + StateName(e->ctrl->state);
    if (e->ctrl && !e->ctrl->StageText().empty()) out += " stage " + e->ctrl->StageText();
    if (e->ctrl && e->ctrl->SecondsLeft() > 0) out += " left " + std::to_string(e->ctrl->SecondsLeft()) + "s";
    if (e->ctrl) out += e->ctrl->CellNote();
    if (e->ctrl) out += e->ctrl->ViewNote();
    if (e->ctrl && !e->ctrl->MapNote().empty()) out += " " + e->ctrl->MapNote();
  } else {
    out += c == '.' || c == '%' ? " free" : "";
  }
  out += MapPads::Instance().CellNote(x, y);
  return out;
}

bool ThingCtrller::MovedBeyondDelta(engine::Vec2 from, engine::Vec2 to) {
  const float dpi = engine::Screen::dpi();
  // The limit grows with the screen's density: 320 dpi gives 2, 160 gives 1, and an unknown dpi
  // counts as 0.6. The squared distance is compared with MoveDelta times that factor, so no root
  // is taken.
  const float density = dpi > 0 ? dpi / 160 : 0.6f;
  const float dx = to.x - from.x, dy = to.y - from.y;
  return dx * dx + dy * dy > MoveDelta * density;
}

void MapCtrller::RefreshFlag(const std::vector<Grid>& cells) {
  if (!bShowFlag) {
    for (auto& f : lstFlags)
      if (engine::Object* o = f.get()) o->SetActive(false);
    return;
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // Flags are made when first needed and reused by position, so the list grows to the longest
    // set of cells seen so far.
    if (i >= lstFlags.size()) {
      engine::Object* made = engine::Object::Create("flag" + std::to_string(i), &object());
      made->AddComponent<engine::world::SpriteRenderer>()->sortingOrder = 1;
      made->AddComponent<engine::world::MixedSprite>()->SetSprite("flag");
      lstFlags.emplace_back(made);
    }
    engine::Object* flag = lstFlags[i].get();
    if (!flag) {
      engine::Log::Error("MapCtrller: a developer flag is gone");
      return;
    }
    const engine::Vec2 at = MapMath::Grid2WorldPosition(cells[i]);
    flag->transform().SetLocalPosition({at.x, at.y, 0});
    flag->transform().SetLocalScale({0.3f, 1, 1});
    flag->SetActive(true);
  }
  // Flags left over from a longer earlier set are hidden and kept for the next call.
  for (std::size_t i = cells.size(); i < lstFlags.size(); ++i)
    if (engine::Object* o = lstFlags[i].get()) o->SetActive(false);
}
