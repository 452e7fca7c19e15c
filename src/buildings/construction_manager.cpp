/*
 * Answers whether a building or decoration may stand on given cells, keeps track of the
 * controllers standing there, and carries out a drop into the own town. Placement questions funnel
 * through CanPut into IsGridsAvailable, which reads the building row, the blocks, the map's layers
 * and the flower shop's cells. Two tables share one key, the server id of the start cell plus the
 * layer: one holds controllers, the other end cells. Put fills both, MoveConstruction and Remove
 * keep them in step, and lookups test a kept controller again before handing it out. DropThing
 * runs the whole path: check, pay, record, request, put, effects.
 */
#include "src/buildings/construction_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/buildings/building_info.h"
#include "src/buildings/construction_ctrller2.h"
#include "src/buildings/flower_shop_cells.h"
#include "src/config/rows/Bm_building_upgradeConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/data/data_hooks.h"
#include "src/ui/ui_text.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rizora_ziz.h"
#include "src/config/setting_keys.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/core/server_time.h"
#include "src/data/entity_manager.h"
#include "src/data/data_manager.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/store_real_time_price.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_feedback.h"
#include "src/ui/fx/efx.h"

using namespace Bellmeadow::Config;

namespace {
// Null when the table has no row for the id. Each caller picks its own fallback: size 1x1, layer
// 0, or a refusal.
const Bm_buildingConfig* ManagerRowOf(int defId) {
  return ConfigManager::Instance()->Find<Bm_buildingConfig>(
      [defId](const Bm_buildingConfig& r) { return r.buildingDefId == defId; });
}
// Both sides are raised to at least 1, so areas of {0, 2} give {1, 2}. GetConstructionSize hands
// out the raw numbers instead.
std::pair<int, int> SizeOf(const Bm_buildingConfig* row) {
  if (!row || row->areas.size() < 2) return {1, 1};
  return {std::max(1, row->areas[0]), std::max(1, row->areas[1])};
}
bool IsRoadKind(int t) { return t == 3 || t == 4 || t == 5; }
// Compared with defId / 10000, so it covers the ids 22070000 to 22079999.
constexpr int kOutdoorFloor = 2207;
const Module_item_storeConfig* StoreRowOf(int defId) {
  return ConfigManager::Instance()->Find<Module_item_storeConfig>(
      [defId](const Module_item_storeConfig& r) { return r.itemDefId == defId; });
}
const Bm_building_upgradeConfig* UpgradeRowOf(int defId) {
  return ConfigManager::Instance()->Find<Bm_building_upgradeConfig>(
      [defId](const Bm_building_upgradeConfig& r) { return r.buildingDefId == defId; });
}
// Level 0 stands for "no user yet". IsUnlock then refuses whatever the store lists above level 0,
// while IsUserLevelUnlock asks for the user itself first.
int ManagerPlayerLevel() {
  const auto& user = UserDataManager::Automatic().user;
  return user ? user->level : 0;
}
bool SameCell(const Grid& a, const Grid& b) { return a.x == b.x && a.y == b.y; }
// The corners may come in either order, and cells on the border count as inside.
bool InRect(const Grid& g, const Grid& s, const Grid& e) {
  return g.x >= std::min(s.x, e.x) && g.x <= std::max(s.x, e.x) && g.y >= std::min(s.y, e.y) && g.y <= std::max(s.y, e.y);
}
}  // namespace

FlowerShopCells& FlowerShopCells::Get() {
  static FlowerShopCells cells;
  // The static initializer registers the hook once, on the first call. The hook assigns a fresh
  // value to the same object, so references handed out earlier stay valid and see the emptied
  // cells.
  static const bool reset = [] {
    engine::AddResetHook([] { cells = FlowerShopCells{}; });
    return true;
  }();
  (void)reset;
  return cells;
}

ConstructionManager& ConstructionManager::Instance() {
  static ConstructionManager m;
  return m;
}

// Orient 3 acts as "use the row's own" here: with a row orient of 1, a request for 3 gives 1,
// while a request for 2 stays 2. A row orient of 0, or no row, leaves 3 as it is. Applying it
// twice changes nothing more.
int ConstructionManager::PlacementOrient(int defId, int orient) {
  const auto* row = ManagerRowOf(defId);
  if (orient == 3 && row) return row->orient == 0 ? 3 : row->orient;
  return orient;
}

// Takes the orient as requested and resolves it itself, so callers need not pass it through
// PlacementOrient first.
Grid ConstructionManager::EndGrid(int defId, const Grid& start, int orient) {
  auto [w, h] = SizeOf(ManagerRowOf(defId));
  return EndGridByOrient(start, w, h, PlacementOrient(defId, orient));
}

// 0 means the place is free and -1 that it is not, so compare with 0 and don't read the result as
// a bool.
int ConstructionManager::CanPut(int defId, const Grid& start, int orient, const ThingCtrller* self) {
  return CanPut(defId, start, EndGrid(defId, start, orient), self);
}

int ConstructionManager::CanPut(int defId, const Grid& s, const Grid& e, const ThingCtrller* self) {
  return IsGridsAvailable(defId, s, e, self) ? 0 : -1;
}

bool ConstructionManager::IsGridsAvailable(int defId, const Grid& start, int orient, const ThingCtrller* self) {
  return IsGridsAvailable(defId, start, EndGrid(defId, start, orient), self);
}

// The first rule that decides gives the answer; the order matters (a floor may replace a floor
// before occupancy is asked, a flower needs no building row).
bool ConstructionManager::IsGridsAvailable(int defId, const Grid& s, const Grid& e, const ThingCtrller* self) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return false;
  // The leading digits of the id carry the kind and the subtype: 23010005 gives kind 23 and
  // subtype 2301.
  const int tt = defId / 1000000, sub = defId / 10000;
  int sizeX = 1, sizeY = 1;
  GetConstructionSize(defId, sizeX, sizeY);
  if (!map->IsBlockUnlock(s, e)) return false;
  if (CanPutOurdoorFloorAndWall(defId, s)) return true;
  if (map->IsOcupiedByOtherLayer(s, e, GetConstructionLayer(defId), nullptr, self)) return false;
  if (isOverlayRoad(s, e)) return false;
  // Kind 40 is accepted here, ahead of the row lookup, so the land, shop and wall rules below
  // never apply to it.
  if (tt == 40) return true;
  const auto* row = ManagerRowOf(defId);
  if (!row) return false;
  // Being occupied on the land layer is not a refusal in itself; only a thing of type 21 among
  // those found is.
  std::vector<ThingOnMap*> land;
  if (map->IsOcupiedByOtherLayer(s, e, static_cast<int>(PutItemLayer::Land), &land, self))
    for (ThingOnMap* t : land)
      if (t->Type == 21) return false;
  // Subtypes 2304 and 2002 may share cells with the building layer. Their own layer was already
  // tested above.
  if (sub != 2304 && sub != 2002 &&
      map->IsOcupiedByOtherLayer(s, e, static_cast<int>(PutItemLayer::Building), nullptr, self))
    return false;
  if (map->IsBlockOtherType(s, e, row->position)) return false;
  const FlowerShopCells& shop = FlowerShopCells::Get();
  if (tt != 20 && !shop.ShoppersAway(s, e)) return false;
  // A footprint half in and half out of the shop is refused, and one wholly outside is decided
  // inside the switch. Only a footprint wholly inside reaches the rules after it.
  switch (IsFlowerShopArea(s, e)) {
    case 2:
      return false;
    case 1: {
      const BlockInfo* own = BlockProxy::Instance().GetBlockByGrid(s);
      if (own && own->blockType() == static_cast<int>(BlockType::FlowerShop)) return false;
      return row->position == static_cast<int>(BlockType::OutSize);
    }
    default:
      break;
  }
  // These two subtypes hang on walls, so each covered cell must be a wall cell. A 2x1 piece needs
  // 2 of them. The product of the sides is the same however the piece is turned.
  if (sub == 2001 || sub == 2302) {
    int walls = 0;
    std::vector<Grid> seen;
    for (const Grid& w : shop.Walls()) {
      if (!InRect(w, s, e)) continue;
      // A cell listed twice among the walls must count once, or a piece with one cell off the wall
      // could still reach the required number.
      if (std::any_of(seen.begin(), seen.end(), [&](const Grid& g) { return SameCell(g, w); })) continue;
      seen.push_back(w);
      ++walls;
    }
    return walls == sizeX * sizeY;
  }
  // Subtype 2302 has returned by now, so this settles the rest of kind 23 and the door and wall
  // test below is not asked for it.
  if (tt == 23) {
    const int code = shop.OverlapsWallAreas(s, e);
    return sub == 2301 ? code == 2 : code == -1;
  }
  if (tt != 20 && !CanPutForbidenDoorWallGrids(s, e)) return false;
  // What gets this far lies wholly inside the shop, so the row must name the shop as its place.
  return row->position == static_cast<int>(BlockType::FlowerShop);
}

bool ConstructionManager::isOverlayRoad(const Grid& s, const Grid& e) {
  for (BlockInfo* b : BlockProxy::Automatic().GetBlocksByGrids(s, e))
    if (IsRoadKind(b->blockType())) return true;
  return false;
}

// Only the start cell is compared: a new floor is allowed where an existing outdoor floor starts
// on exactly the same cell.
bool ConstructionManager::CanPutOurdoorFloorAndWall(int itemId, const Grid& grid) {
  return itemId / 10000 == kOutdoorFloor && GetOutdoorFloor(grid) != nullptr;
}

BuildingInfo* ConstructionManager::GetOutdoorFloor(const Grid& grid) {
  for (BuildingInfo* b : BuildingProxy::Instance().All())
    if (b && b->defId() / 10000 == kOutdoorFloor && SameCell(b->startGrid, grid)) return b;
  return nullptr;
}

bool ConstructionManager::CanPutForbidenDoorWallGrids(const Grid& begin, const Grid& end) {
  const FlowerShopCells& shop = FlowerShopCells::Get();
  // A copy of the wall list, because the pivot cell is added to it for this test.
  std::vector<Grid> blocked = shop.Walls();
  if (auto p = shop.Pivot()) blocked.push_back(*p);
  for (const Grid& g : blocked)
    if (InRect(g, begin, end)) return false;
  const int x0 = std::min(begin.x, end.x), x1 = std::max(begin.x, end.x);
  const int y0 = std::min(begin.y, end.y), y1 = std::max(begin.y, end.y);
  // A door blocks its own cell and the one at x - 1. With a door at (5, 2), a footprint in row 2
  // that covers x 4 or x 5 is refused.
  for (const Grid& d : shop.Doors()) {
    const bool x = (d.x >= x0 && d.x <= x1) || (d.x - 1 >= x0 && d.x - 1 <= x1);
    if (x && d.y >= y0 && d.y <= y1) return false;
  }
  return true;
}

// Returns 0 when every cell is in the shop, 1 when none is and 2 for a mix. A cell without a block
// counts as outside, so a 2x1 footprint reaching from the shop onto no block gives 2.
int ConstructionManager::IsFlowerShopArea(const Grid& s, const Grid& e) {
  int in = 0, out = 0;
  for (int x = std::min(s.x, e.x); x <= std::max(s.x, e.x); ++x)
    for (int y = std::min(s.y, e.y); y <= std::max(s.y, e.y); ++y) {
      const BlockInfo* b = BlockProxy::Automatic().GetBlockByGrid(Grid(x, y));
      (b && b->blockType() == static_cast<int>(BlockType::FlowerShop) ? in : out)++;
    }
  if (in == 0) return 1;
  return out == 0 ? 0 : 2;
}

// 0 means unlocked and -1 locked. An item without a store row is unlocked, and reaching the store
// level exactly is enough.
int ConstructionManager::IsUnlock(int defId) {
  const auto* store = StoreRowOf(defId);
  return store && store->level > ManagerPlayerLevel() ? -1 : 0;
}

// The missing cases answer differently: no user counts as unlocked, no item definition as locked.
// At level 5, an item with unlockLv 5 passes the first test but is still locked if its chain row
// asks for playerLevel 6.
bool ConstructionManager::IsUserLevelUnlock(int defId) {
  if (!UserDataManager::Automatic().user) return true;
  const int level = ManagerPlayerLevel();
  const auto* def = ConfigManager::Instance()->Find<Module_item_defConfig>(
      [defId](const Module_item_defConfig& r) { return r.itemDefId == defId; });
  if (!def || level < def->unlockLv) return false;
  // Without a chain row nothing more is asked.
  const auto* up = UpgradeRowOf(defId);
  return !up || level >= up->playerLevel;
}

// True once the limit is met, not only when it is passed: with a limit of 3, the third placed
// piece closes it.
bool ConstructionManager::IsReachConstructUpperLimit(int defId) {
  const auto placed = BuildingProxy::Automatic().GetBuildingListWithFilterItemSubType(defId);
  return static_cast<int>(placed.size()) >= ItemProxy::Automatic().GetRealTimeOwnLimit(defId);
}

// The order of the tests picks the reason the player sees: an item that is both level-locked and
// at its limit reports the level lock.
int ConstructionManager::CanDragAndDrop(int defId) {
  if (IsUnlock(defId) != 0) return ConstructionCanntDragCode::LevelLock;
  // Seeds have no ownership limit: what bounds them is an empty field to sow.
  if (defId / 1000000 != 40 && IsReachConstructUpperLimit(defId)) return ConstructionCanntDragCode::UpperLimit;
  if (isEventLimit(defId)) return ConstructionCanntDragCode::EventLimit;
  const ItemInfo* info = ItemProxy::Automatic().GetItemInfo(defId);
  if (info && info->itemDef && info->itemDef->isCollection) {
    // Without an installed collection hook, a collection item counts as collected and may be
    // dragged.
    const auto& collected = DataHooks::Get().isCollected;
    return !collected || collected(defId) ? ConstructionCanntDragCode::None : ConstructionCanntDragCode::NotCollected;
  }
  return ConstructionCanntDragCode::None;
}

std::string ConstructionCanntDragCode::TextId(int code) {
  switch (code) {
    case LevelLock: return "Construction_Drag_LevelLock";
    case UpperLimit: return "Construction_Drag_UpperLimit";
    case NotCollected: return "Construction_Drag_NotCollected";
    case EventLimit: return "party_itemTips";
    default: return "";
  }
}

// A code without a text id gives an empty string and the text table is not asked.
std::string ConstructionCanntDragCode::GetText(int code) {
  const std::string id = TextId(code);
  return id.empty() ? "" : UIText::GetTextByConfigId(id);
}

int ConstructionManager::GetConstructionLayer(int defId) {
  const auto* row = ManagerRowOf(defId);
  return row ? row->layer : 0;
}

int ConstructionManager::GetConstructionRestriction(int defId) {
  const auto* row = ManagerRowOf(defId);
  return row ? row->position : 0;
}

// Sizes come out as the row has them, zeros included. A missing row or a short areas list gives
// 1x1.
void ConstructionManager::GetConstructionSize(int defId, int& sizeX, int& sizeY) {
  const auto* row = ManagerRowOf(defId);
  sizeX = row && row->areas.size() >= 2 ? row->areas[0] : 1;
  sizeY = row && row->areas.size() >= 2 ? row->areas[1] : 1;
}

// Zero sides become 1 here. Unlike EndGrid, the orient is used as given, so a 3 is not replaced by
// the row's own.
Grid ConstructionManager::GetConstructionEndGrid(int defId, const Grid& begin, int orient) {
  int w = 1, h = 1;
  GetConstructionSize(defId, w, h);
  return EndGridByOrient(begin, w == 0 ? 1 : w, h == 0 ? 1 : h, orient);
}

int ConstructionManager::GetUpgradeTime(int defId) {
  const auto* up = UpgradeRowOf(defId);
  return up ? up->upgradeTime : 0;
}

// 0 without a row, 2 when the row's serial is 1, otherwise 1.
int ConstructionManager::GetConstructType(int defId) {
  const auto* row = ManagerRowOf(defId);
  if (!row) return 0;
  return row->serial == 1 ? 2 : 1;
}

// `done` is called with null when there is no map, so a caller waiting on it must accept null.
void ConstructionManager::Put(const PutItem& item, bool alreadyInMap, bool sortDepth,
                              std::function<void(engine::Object*)> done) {
  MapCtrller* map = MapCtrller::I;
  if (!map) {
    if (done) done(nullptr);
    return;
  }
  // Written before the map is asked to put the thing, so EndCell does not depend on the object
  // having been made. Items without a building record get no entry.
  if (item.buidlingInfo)
    cells_[{ServerGridId(item.startGrid()), item.layer()}] = item.endGrid();
  // The controller is kept before `done` runs, so `done` can already find it through
  // GetConstruction.
  map->PutThing(item, !alreadyInMap, sortDepth, [this, item, done = std::move(done)](engine::Object* o) {
    if (o) BuildInstanceCallback(item, o);
    if (done) done(o);
  });
}

void ConstructionManager::BuildInstanceCallback(const PutItem& item, engine::Object* object) {
  if (!object || !item.buidlingInfo) return;
  auto* c = object->GetComponent<ConstructionCtrller2>();
  if (!c) return;
  Keep(c);
  if (FlowerShopCells::Get().Present() && (item.subtype() == 2001 || item.subtype() == 2302))
    AutoSetWallDecorationOrient(*c, item.startGrid());
}

// Turns a wall piece to suit the wall it hangs on: 3 for the left walls, 1 for the right ones. A
// piece on neither, or already turned the right way, is left alone and its item is not marked.
void ConstructionManager::AutoSetWallDecorationOrient(ThingCtrller& thing, const Grid& cell) {
  const FlowerShopCells& shop = FlowerShopCells::Get();
  auto on = [&cell](const std::vector<Grid>& walls) {
    return std::any_of(walls.begin(), walls.end(), [&cell](const Grid& w) { return SameCell(w, cell); });
  };
  int orient = 0;
  if (thing.Item.orient() != 3 && on(shop.LeftWalls())) orient = 3;
  else if (thing.Item.orient() != 1 && on(shop.RightWalls())) orient = 1;
  if (!orient) return;
  // SetOrient marks the item, so its next release sends the turn to the server.
  thing.OnSetOrient(orient);
  thing.Item.SetOrient(orient);
  if (MapCtrller* map = MapCtrller::I)
    if (ThingOnMap* e = map->EntryOf(&thing)) e->UpdateItem(thing.Item);
}

// The key is read from the controller's present item, so the item must be set before this call. A
// later controller with the same cell and layer replaces the earlier one.
void ConstructionManager::Keep(ConstructionCtrller2* c) {
  if (c && c->Item.buidlingInfo) ctrllers_[{ServerGridId(c->Item.startGrid()), c->Item.layer()}] = c;
}

// Entries are tested when read rather than purged when things go. One whose controller is gone, is
// being destroyed, has lost its record or now stands on another cell or layer gives null.
ConstructionCtrller2* ConstructionManager::Live(const Key& key, const engine::Ref<ConstructionCtrller2>& ref) const {
  ConstructionCtrller2* c = ref.get();
  if (!c || c->destroying() || !c->Item.buidlingInfo) return nullptr;
  return ServerGridId(c->Item.startGrid()) == key.first && c->Item.layer() == key.second ? c : nullptr;
}

// The table is asked first, then every thing on the map, with the same Live test for both. A
// controller found on the map is returned but not added to the table.
ConstructionCtrller2* ConstructionManager::GetConstruction(const Grid& start, int layer) const {
  const Key key{ServerGridId(start), layer};
  auto it = ctrllers_.find(key);
  if (it != ctrllers_.end())
    if (ConstructionCtrller2* c = Live(key, it->second)) return c;
  // A building put around the manager (straight through the map) is found on the map.
  if (MapCtrller* map = MapCtrller::I)
    for (ThingOnMap* e : map->All())
      if (auto* c = dynamic_cast<ConstructionCtrller2*>(e->ctrl); c && Live(key, engine::Ref<ConstructionCtrller2>(c)))
        return c;
  return nullptr;
}

void ConstructionManager::ChangePut(const PutItem& oldItem, const PutItem& newItem) {
  if (!newItem.buidlingInfo) return;
  const int oldDefId = oldItem.itemDefId;
  const Key oldKey{ServerGridId(oldItem.startGrid()), oldItem.layer()};
  ConstructionCtrller2* c = GetConstruction(oldItem.startGrid(), oldItem.layer());
  if (!c) {
    engine::Log::Warning("upgrade of " + std::to_string(oldDefId) + " at " + GridText(oldItem.startGrid()) +
                         ": no building controller there");
    return;
  }
  // The item changes first, because Keep takes the key from it and the controller's ChangePut
  // derives the new state from it.
  c->Item = newItem;
  // The old key goes before Keep adds the new one. An upgrade in place has equal keys, and the
  // reverse order would erase the entry just written.
  ctrllers_.erase(oldKey);
  Keep(c);
  MapCtrller* map = MapCtrller::I;
  if (map)
    if (ThingOnMap* e = map->EntryOf(c)) e->UpdateItem(c->Item);
  c->ChangePut(oldDefId);
  // A next level with a template of its own stands on an object made from it (next frame);
  // its controller is kept in the old one's place and enters the level's state.
  if (map)
    map->SwapTemplate(c, [this, oldDefId](ThingCtrller* fresh) {
      auto* next = dynamic_cast<ConstructionCtrller2*>(fresh);
      if (!next) return;
      Keep(next);
      next->ChangePut(oldDefId);
    });
}

// Live passes only controllers with a building info, so predicates may read buidlingInfo untested.
// The record inside it can still be null and is checked here.
ConstructionCtrller2* ConstructionManager::GetConstructionByDecorId(int decorId) const {
  return FindConstruction([decorId](ConstructionCtrller2* c) {
    return c->Item.buidlingInfo->building && c->Item.buidlingInfo->building->decorId == decorId;
  });
}

// Counts the exact definition id, so levels of one building with different ids are counted apart.
// Only controllers in the table count, not ones found on the map alone.
int ConstructionManager::GetConstructionCount(int itemDefId) const {
  return static_cast<int>(FindAllConstruction([itemDefId](ConstructionCtrller2* c) { return c->Item.itemDefId == itemDefId; }).size());
}

ConstructionCtrller2* ConstructionManager::FindConstruction(const std::function<bool(ConstructionCtrller2*)>& pred) const {
  if (!pred) return nullptr;
  for (const auto& [key, ref] : ctrllers_)
    if (ConstructionCtrller2* c = Live(key, ref); c && pred(c)) return c;
  return nullptr;
}

std::vector<ConstructionCtrller2*> ConstructionManager::FindAllConstruction(
    const std::function<bool(ConstructionCtrller2*)>& pred) const {
  std::vector<ConstructionCtrller2*> out;
  if (!pred) return out;
  for (const auto& [key, ref] : ctrllers_)
    if (ConstructionCtrller2* c = Live(key, ref); c && pred(c)) out.push_back(c);
  return out;
}

// Moves both entries to the new key. Live compares the key with the controller's item, so the
// table yields this controller only once its item names the new cell too.
void ConstructionManager::MoveConstruction(const Grid& from, const Grid& to, int layer) {
  const Key oldKey{ServerGridId(from), layer}, newKey{ServerGridId(to), layer};
  if (auto c = ctrllers_.find(oldKey); c != ctrllers_.end()) {
    engine::Ref<ConstructionCtrller2> moved = c->second;
    ctrllers_.erase(c);
    ctrllers_[newKey] = moved;
  }
  auto it = cells_.find(oldKey);
  if (it == cells_.end()) return;
  // The offset from start to end, kept through the move: a building from (3, 4) to (5, 5) has (2,
  // 1), and moved to (10, 10) it ends at (12, 11).
  const Grid size(it->second.x - from.x, it->second.y - from.y);
  cells_.erase(it);
  cells_[newKey] = Grid(to.x + size.x, to.y + size.y);
}

// Forgets the bookkeeping only; the object on the map is not touched here.
void ConstructionManager::Remove(const Grid& start, int layer) {
  cells_.erase({ServerGridId(start), layer});
  ctrllers_.erase({ServerGridId(start), layer});
}

// (-1, -1) means that no entry is kept for this cell and layer.
Grid ConstructionManager::EndCell(const Grid& start, int layer) const {
  auto it = cells_.find({ServerGridId(start), layer});
  return it == cells_.end() ? Grid(-1, -1) : it->second;
}

void ConstructionManager::PlayPutEffect(engine::Object* target, const Grid& start, const Grid& end) {
  if (!target) return;
  // Both corners belong to the footprint, hence the + 1: (3, 4) to (5, 5) is 3x2, and the dust is
  // lifted by half the longer side, 1.5.
  const Grid size(end.x - start.x + 1, end.y - start.y + 1);
  const float up = 0.5f * static_cast<float>(std::max(size.x, size.y));
  MapEffectLog::Entries().push_back("put dust at " + GridText(start) + " size " + std::to_string(size.x) + "x" +
                                    std::to_string(size.y));
  EFX::Instance()->AttachWithScale(&target->transform(), FX::FX_fangzhijianzhuA01, {0, up, 0}, EFX::Grid{size.x, size.y});
}

// Knows only locked land and finished; without a map the answer is finished. The timed states are
// derived by the controller.
ConstructionState ConstructionManager::StateOf(const BuildingInfo& info) const {
  MapCtrller* map = MapCtrller::I;
  if (map && !map->IsBlockUnlock(info.startGrid, info.endGrid)) return ConstructionState::Lock;
  return ConstructionState::Finish;
}

// An empty money name means the item is not sold. Callers test the name, not the amount.
std::pair<std::string, int> ConstructionManager::StorePrice(int itemDefId) const {
  const auto* row = ConfigManager::Instance()->Find<Module_item_storeConfig>(
      [itemDefId](const Module_item_storeConfig& r) { return r.itemDefId == itemDefId; });
  if (!row || row->moneyType.empty()) return {"", 0};
  return {row->moneyType, GetRealTimePrice(row)};
}

// Returns "" on success and otherwise the reason. The town, kind, row and place tests all come
// before the payment, so a refusal by any of them costs the player nothing.
std::string ConstructionManager::DropThing(int itemDefId, const Grid& at, int orient) {
  MapCtrller* map = MapCtrller::I;
  if (!map || !map->bInitedData) return "the town is not ready";
  if (!DataManager::Available()) return "not in the own town";
  const int tt = itemDefId / 1000000;
  // Kinds placed by other roads (fields, crops, trees) are refused before anything is bought.
  if (tt == 21 || tt == 26 || tt == 40 || tt == 0) return "items of kind " + std::to_string(tt) + " are not placed here";
  const auto* row = ManagerRowOf(itemDefId);
  if (!row) return "no building row for " + std::to_string(itemDefId);
  const int o = PlacementOrient(itemDefId, orient);
  const Grid end = EndGrid(itemDefId, at, orient);
  // A bare item with just its id, since the building record is not made until the place is
  // accepted and the piece paid for.
  PutItem probe;
  probe.itemDefId = itemDefId;
  if (CanPut(itemDefId, at, end, nullptr) != 0 || !map->IsAvailable(at, end, probe, nullptr))
    return "common_hint_cannotPlace";
  ItemProxy& items = ItemProxy::Instance();
  // A piece in stock is used before one is bought, and this flag steers the ribbon, the request
  // and the stock count below.
  const bool fromStock = items.GetItemCount(itemDefId) > 0;
  if (!fromStock) {
    auto [money, amount] = StorePrice(itemDefId);
    if (money.empty()) return "not sold in the shop";
    std::vector<EntityData> cost{EntityData(money, amount)};
    EntityParam param;
    param.WithoutAnim();
    // The whole cost is checked before Do takes it, so too little money ends the drop with nothing
    // changed.
    if (!EntityManager::Instance().Checks(cost, param)) return "not enough to buy " + std::to_string(itemDefId);
    EntityManager::Instance().Do(cost, param);
    // The purchase log raises the next unit's price, as the server counts it.
    ItemLogsProxy::Instance().AddLog(itemDefId, 1);
    SendRequest(MakeRequest<ItemBuyReq>(AppData::USER_ID, itemDefId, 1));
  }
  BuildingInfo* info = BuildingProxy::Instance().AddBuidingInfo(at, itemDefId);
  if (!info) return "no building row for " + std::to_string(itemDefId);
  // The turn goes onto the record before the request below reads its start and end cells.
  info->Rotate(o);
  // A piece from the stock has its ribbon marked as cut, so it does not wait for a ribbon again.
  if (fromStock) info->EditBuilding([](Vo::Building& b) { b.cutRibbon = 1; });
  // A refused put shows the server's message at once; the thing stays as placed here.
  auto put = MakeRequest<BuildingPutReq>(AppData::USER_ID, itemDefId, info->startGrid, info->endGrid,
                                         BlockProxy::Automatic().GetBlockIdsByGrids(info->startGrid, info->endGrid),
                                         o, fromStock ? 1 : 0, ServerTime::Instance().ServerSecond(), row);
  put->Do([](const std::any&) {}, [](int code, const std::string& msg) {
    engine::Log::Warning("building.put refused: " + std::to_string(code) + " " + msg);
    MapFeedback::ToastMessage(msg);
  });
  if (fromStock) items.ReduceItem(itemDefId, 1);
  PutItem item;
  item.itemDefId = itemDefId;
  item.buidlingInfo = info;
  // `true` for alreadyInMap reaches PutThing negated, as false. The dust plays from the callback
  // because it attaches to the finished object.
  Put(item, true, true, [this, at, end](engine::Object* o) { PlayPutEffect(o, at, end); });
  MapFeedback::Play(DropSound(itemDefId));
  GuideLog::Send("Thing.Create", {std::any(itemDefId)});
  return "";
}

// Kinds 25 and 28 get the new-building sound unless their subtype is the configured flower stand,
// which keeps the common building sound. Kinds 21, 26 and 40 have sounds here although DropThing
// refuses them.
Sound ConstructionManager::DropSound(int itemDefId) {
  const int type = itemDefId / 1000000;
  Sound s = type == 21 || type == 26 ? Sound::Sound_Shop_Build02 : type == 40 ? Sound::Sound_Plant : Sound::Sound_Shop_Build01;
  if (type == 27) return Sound::UI_NewBuildingCon;
  if ((type == 25 || type == 28) &&
      itemDefId / 10000 != RizoraZiz::ConstValue(SettingKeys::TypeDefine::flower_stand_subtype))
    s = Sound::UI_NewBuildingCon;
  return s;
}

namespace {
// Carries the user and block ids as a two-element array and holds the caller's callback until the
// server's success.
class GroundTownExtendReq : public Request {
 public:
  GroundTownExtendReq(int userId, int blockId, std::function<void(const Json&)> onAnswer)
      : Request("ground.townExtend", Json::array({userId, blockId})), onAnswer_(std::move(onAnswer)) {}
  // Both the player's unlock and the automatic one of free land come here: the block counts
  // once the server has it (ExpandHome).
  void Sucess(const Json& message) override {
    // The base class handles the answer first, then the condition is reported if a hook is
    // installed, and the caller's callback runs last.
    Request::Sucess(message);
    if (auto& report = DataHooks::Get().reportCondition) report(2300, 1, 2.0f);
    if (onAnswer_) onAnswer_(message);
  }

 private:
  std::function<void(const Json&)> onAnswer_;
};
}  // namespace

void ConstructionManager::SendTownExtend(int blockId, const std::vector<std::pair<std::string, int>>&, bool immediate,
                                         std::function<void(const Json&)> onAnswer) {
  auto req = MakeRequest<GroundTownExtendReq>(AppData::USER_ID, blockId, std::move(onAnswer));
  // Set before SendRequest, so the request already carries the flag when it is handed over.
  req->bImmediate = immediate;
  SendRequest(req);
}
