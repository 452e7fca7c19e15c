// Decorate mode of the flower shop: painting walls and floors cell after cell and placing doors,
// wall decorations, furniture and carpets, each change a sprite swap on a piece with its undo
// step, then the commit (purchases, take-backs and puts) or the roll-back.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/buildings/construction_manager.h"
#include "src/buildings/thing_factory_run.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/map/block_proxy.h"
#include "src/map/map_feedback.h"
#include "src/map/map_geometry.h"
#include "src/map/put_item.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"

using Bellmeadow::Config::Bm_buildingConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_item_storeConfig;
using Bellmeadow::Config::Module_item_storeConfigX;

namespace {
// Null when the config manager is not up or the item has no building row, so callers test the
// result before reading its layer or other fields.
const Bm_buildingConfig* BuildingRow(int itemDefId) {
  auto* cm = ConfigManager::Instance();
  return cm ? cm->Find<Bm_buildingConfig>([itemDefId](const auto& r) { return r.buildingDefId == itemDefId; }) : nullptr;
}
// The key under which `things` holds a cell's record, "44x70" for x 44 and y 70. A lookup by any
// other format misses the record.
std::string CellKey(const Grid& g) { return std::to_string(g.x) + "x" + std::to_string(g.y); }
// The key of one pending change, "44x70/0" for slot 0 of that cell. The undo step, the commit and
// the roll-back read the slot number back from what follows the slash, so the format has to stay
// in step with them.
std::string SlotKey(const Grid& g, int slot) { return CellKey(g) + "/" + std::to_string(slot); }
// The piece slot an item paints: its building row's layer - 1, else by its decoration type.
int SlotOf(int itemDefId) {
  auto* cm = ConfigManager::Instance();
  const Bm_buildingConfig* row =
      cm ? cm->Find<Bm_buildingConfig>([itemDefId](const auto& r) { return r.buildingDefId == itemDefId; }) : nullptr;
  // Item ids carry their decoration type above the last four digits: 20020001 / 10000 is 2002, a
  // floor. Layers count from 1 and slots from 0, so layer 1 gives slot 0. The result may lie
  // outside 0 to 2 for an item without a fitting layer; FloorSpot and WallSpot turn such items
  // away before indexing.
  const int layer = row ? row->layer : FlowerShopCtrller::GetLayer(itemDefId / 10000);
  return layer - 1;
}
}  // namespace

// The pivot's own row and column are left out, as the floor starts one cell in front of them. With
// the pivot at x 50 and MySizeX 6, x runs from 44 to 49, six cells.
bool FlowerShopCtrller::InFloorRect(const Grid& c) const {
  return c.x >= Pivot.x - MySizeX && c.x <= Pivot.x - 1 && c.y >= Pivot.y - MySizeY && c.y <= Pivot.y - 1;
}

// Null for a cell without a record and for a record whose piece object is gone, so each caller has
// to test the pointer.
FlowerShopDeco* FlowerShopCtrller::PieceAt(const Grid& c) const {
  auto it = things.find(CellKey(c));
  if (it == things.end() || !it->second.Deco) return nullptr;
  return it->second.Deco->GetComponent<FlowerShopDeco>();
}

// Builds the step that takes back one pending change. It holds a reference to the shop and copies
// of the key and name, so it can outlive the call that made it and does nothing when the shop is
// gone. With no entry under the key, as right after a commit or roll-back, it leaves the piece
// alone.
FlowerShopCtrller::UndoStep FlowerShopCtrller::Undo(const std::string& key, const std::string& previous) {
  engine::Ref<FlowerShopCtrller> self(this);
  return [self, key, previous] {
    FlowerShopCtrller* s = self.get();
    if (!s) return;
    auto it = s->tempStore.find(key);
    if (it != s->tempStore.end()) {
      // The sprite is put back before the erase, because the cell is read from the entry. The key
      // then leaves both tempStore and tempOrder: Commit and RollBack call `at` for each ordered
      // key, which throws for one without an entry.
      if (FlowerShopDeco* d = s->PieceAt(it->second.Start)) d->ShowSlot(std::stoi(key.substr(key.find('/') + 1)), previous);
      s->tempStore.erase(it);
      std::erase(s->tempOrder, key);
    }
  };
}

// The 49th change leaves room for a 50th; with 50 pending, a new slot is refused. A floor slot
// that already holds a change still passes, since painting it again reverts it and frees a place.
// Cells outside the floor rectangle are refused at the limit even when changed.
bool FlowerShopCtrller::CanContinueDecorate(const Grid& cell, int itemDefId) const {
  if (getTempDecorateTimes() < MaxDecorateTimes) return true;
  if (!InFloorRect(cell) || !PieceAt(cell)) return false;
  return tempStore.count(SlotKey(cell, SlotOf(itemDefId))) != 0;
}

bool FlowerShopCtrller::IndoorFits(const Grid& cell, int itemDefId) const {
  // Without a town map only the piece's own cells decide.
  MapCtrller* map = MapCtrller::I;
  if (!map) return true;
  // The footprint is taken in the West orientation, the same one Commit sends with the put, so the
  // cells tested here are the cells put later.
  const Grid end = ConstructionManager::GetConstructionEndGrid(itemDefId, cell, static_cast<int>(PutItemOrient::West));
  PutItem item;
  item.itemDefId = itemDefId;
  if (!map->IsFlowerShopAvailable(cell, end, item, nullptr)) return false;
  // Pieces painted earlier stand as records only: none on the layer may share a cell, but the
  // one starting at the same cell, which the paint replaces.
  const Bm_buildingConfig* row = BuildingRow(itemDefId);
  const int layer = row ? row->layer : GetLayer(itemDefId / 10000);
  // Two footprints share a cell when each starts no later than the other ends, on both axes. For a
  // piece over (10,10) to (11,11), a record over (11,9) to (12,10) collides at (11,10), while one
  // starting at x 12 does not.
  const auto others = BuildingProxy::Automatic().FindAll([&](const BuildingInfo& b) {
    return b.layer() == layer && !(b.startGrid.x == cell.x && b.startGrid.y == cell.y) && b.startGrid.x <= end.x &&
           cell.x <= b.endGrid.x && b.startGrid.y <= end.y && cell.y <= b.endGrid.y;
  });
  return others.empty();
}

// The item is remembered even when the paint is refused. An empty step tells the caller that
// nothing was changed; items other than walls and floors end that way too.
FlowerShopCtrller::UndoStep FlowerShopCtrller::DecorateContinually(const Grid& cell, int itemDefId) {
  decorationItem = itemDefId;
  if (itemDefId <= 0 || !CanContinueDecorate(cell, itemDefId)) return {};
  const int sub = itemDefId / 10000;
  if (sub == 2001) return PutOrChangeWall(cell, itemDefId, sub, false);
  if (sub == 2002) return PutOrChangeFloor(cell, itemDefId, sub);
  return {};
}

// The limit of MaxDecorateTimes is not tested here, though these changes count towards it in
// tempStore. Doors skip IndoorFits, so WallSpot alone decides on them.
FlowerShopCtrller::UndoStep FlowerShopCtrller::DecorateOnce(const Grid& cell, int itemDefId) {
  decorationItem = itemDefId;
  if (itemDefId <= 0) return {};
  const int sub = itemDefId / 10000;
  if ((sub == 2302 || sub == 2303 || sub == 2304) && !IndoorFits(cell, itemDefId)) return {};
  if (sub == 2302) return PutOrChangeWall(cell, itemDefId, sub, false);
  if (sub == 2301) return PutOrChangeWall(cell, itemDefId, sub, true);
  if (sub == 2303 || sub == 2304) return PutOrChangeFloor(cell, itemDefId, sub);
  return {};
}

// Finds what a paint would touch without changing it, so CanDecorateAt and the paint itself share
// one answer. The spot holds the current sprite name as a copy, which is why PutOrChangeFloor can
// still hand the old name to Undo after ShowSlot has replaced it.
std::optional<FlowerShopCtrller::PaintSpot> FlowerShopCtrller::FloorSpot(const Grid& cell, int itemDefId) const {
  FlowerShopDeco* d = PieceAt(cell);
  if (!InFloorRect(cell) || !d) return std::nullopt;
  const int slot = SlotOf(itemDefId);
  if (slot < 0 || slot > 2) return std::nullopt;
  return PaintSpot{d, slot, SlotKey(cell, slot), d->Sprites[static_cast<std::size_t>(slot)], std::to_string(itemDefId)};
}

std::optional<FlowerShopCtrller::PaintSpot> FlowerShopCtrller::WallSpot(const Grid& cell, int itemDefId, int type,
                                                                        bool door) const {
  // Offsets from the pivot run up to MySizeX - 1 and MySizeY - 1: with the pivot at x 50 and size
  // 6, x 45 passes and x 44 does not. Cells beyond the pivot on the other side are caught by the
  // piece lookup or the wall list.
  if (Pivot.x - cell.x >= MySizeX || Pivot.y - cell.y >= MySizeY) return std::nullopt;
  FlowerShopDeco* d = PieceAt(cell);
  if (!d) return std::nullopt;
  // Walls are told by their cells (the wall lists) where the phone tests the piece's outline.
  if (!door && std::none_of(wallGrids.begin(), wallGrids.end(), [&](const Grid& w) { return w.x == cell.x && w.y == cell.y; }))
    return std::nullopt;
  const int slot = SlotOf(itemDefId);
  if (slot < 0 || slot > 2) return std::nullopt;
  std::string name = std::to_string(itemDefId);
  // Wall sprites come in one picture per side, so item 20010003 shows as "20010003r" on a right
  // wall and "20010003l" on a left one. Doors and wall decorations use the bare id.
  if (!door && type == 2001) name += EstimateWallType(&cell) == WallType::Right ? "r" : "l";
  return PaintSpot{d, slot, SlotKey(cell, slot), d->Sprites[static_cast<std::size_t>(slot)], name};
}

FlowerShopCtrller::UndoStep FlowerShopCtrller::PutOrChangeFloor(const Grid& cell, int itemDefId, int type) {
  const auto spot = FloorSpot(cell, itemDefId);
  if (!spot) return {};
  // This comes before the comparison with the shown name, and the new item plays no part in it: a
  // default floor painted with 20020001 and then with 20020002 is back at the default, with
  // nothing pending. The step returned is not empty, so the caller sees a change, but running it
  // does nothing.
  if (auto it = tempStore.find(spot->key); it != tempStore.end()) {
    // Painting a changed cell again reverts it.
    spot->deco->ShowSlot(spot->slot, it->second.SpriteId);
    tempStore.erase(it);
    std::erase(tempOrder, spot->key);
    return [] {};
  }
  if (spot->now == spot->name) return {};
  // The entry keeps the name shown before the change, which the roll-back needs. Start and End are
  // both the painted cell; Commit works out the item's whole footprint itself.
  tempStore[spot->key] = DecoStoreInfo{cell, cell, itemDefId, GetLayer(type), spot->now};
  tempOrder.push_back(spot->key);
  spot->deco->ShowSlot(spot->slot, spot->name);
  ConstructionManager::Instance().PlayPutEffect(&spot->deco->object(), cell, cell);
  MapFeedback::Play(Sound::Sound_Shop_Build01);
  return Undo(spot->key, spot->now);
}

// Unlike on the floor, painting a changed wall slot again does not revert it. An entry is made for
// the first change alone, so the name to go back to stays the one from before it, and a later
// paint on the slot hands back an empty step.
FlowerShopCtrller::UndoStep FlowerShopCtrller::PutOrChangeWall(const Grid& cell, int itemDefId, int type, bool door) {
  const auto spot = WallSpot(cell, itemDefId, type, door);
  if (!spot) return {};
  UndoStep step;
  if (spot->name != spot->now && !tempStore.count(spot->key)) {
    tempStore[spot->key] = DecoStoreInfo{cell, cell, itemDefId, GetLayer(type), spot->now};
    tempOrder.push_back(spot->key);
    step = Undo(spot->key, spot->now);
  }
  spot->deco->ShowSlot(spot->slot, spot->name);
  return step;
}

// Runs the same tests as the paint, in its order. A pending change makes a floor slot paintable,
// because the paint would revert it, but a wall slot not, because PutOrChangeWall would hand back
// an empty step there.
bool FlowerShopCtrller::CanDecorateAt(const Grid& cell, int itemDefId) const {
  if (itemDefId <= 0) return false;
  const int sub = itemDefId / 10000;
  if ((sub == 2001 || sub == 2002) && !CanContinueDecorate(cell, itemDefId)) return false;
  if ((sub == 2302 || sub == 2303 || sub == 2304) && !IndoorFits(cell, itemDefId)) return false;
  if (sub == 2002 || sub == 2303 || sub == 2304) {
    const auto spot = FloorSpot(cell, itemDefId);
    return spot && (tempStore.count(spot->key) != 0 || spot->now != spot->name);
  }
  if (sub == 2001 || sub == 2301 || sub == 2302) {
    const auto spot = WallSpot(cell, itemDefId, sub, sub == 2301);
    return spot && spot->name != spot->now && tempStore.count(spot->key) == 0;
  }
  return false;
}

// Greys the slots the current item does not paint: slot 0 for walls, slot 1 for floors, both for
// doors. Each of these cases only adds grey, so changing from one type to another needs a call
// with 0 in between to clear both slots. Pieces that are not open are passed over.
void FlowerShopCtrller::HightLight(int type) {
  for (auto& [key, rec] : things) {
    if (!rec.Open || !rec.Deco) continue;
    FlowerShopDeco* d = rec.Deco->GetComponent<FlowerShopDeco>();
    if (!d) continue;
    switch (type) {
      case 2001: case 2302: d->SetSlotGray(0, true); break;
      case 2301: d->SetSlotGray(0, true), d->SetSlotGray(1, true); break;
      case 2002: case 2303: case 2304: d->SetSlotGray(1, true); break;
      default: d->SetSlotGray(0, false), d->SetSlotGray(1, false); break;
    }
  }
}

namespace {
const Module_item_storeConfig* StoreRow(int itemDefId) {
  auto* cm = ConfigManager::Instance();
  return cm ? cm->Find<Module_item_storeConfig>([itemDefId](const auto& r) { return r.itemDefId == itemDefId; })
            : nullptr;
}
// One unit to buy before the changes go out, at the store price its purchase count reaches.
struct Purchase {
  int itemDefId;
  std::string currency;
  int price;
};
}  // namespace

// Works in a fixed order: count the uses, price what is missing, check the whole cost, buy, then
// take back and put change by change. Up to the cost check no stock, record or request is touched,
// which is what lets a shortfall simply roll back. With no changes pending it puts nothing and
// returns true.
bool FlowerShopCtrller::Commit(std::function<void()> callback) {
  HightLight(0);
  ItemProxy& items = ItemProxy::Instance();
  // One stay in decorate mode may use an item many times: the uses beyond the stock are bought.
  std::vector<std::pair<int, int>> uses;
  for (const std::string& k : tempOrder) {
    const int item = tempStore.at(k).ItemDefId;
    auto it = std::find_if(uses.begin(), uses.end(), [item](const auto& u) { return u.first == item; });
    if (it == uses.end()) uses.emplace_back(item, 1);
    else ++it->second;
  }
  std::vector<Purchase> purchases;
  std::map<std::string, int> totals;
  for (const auto& [item, n] : uses) {
    // With three uses and one in stock, two are missing. If the log counts four earlier purchases,
    // the two units are priced at counts 4 and 5, one by one, since the price may change with each
    // purchase.
    const int missing = n - items.GetItemCount(item);
    const Module_item_storeConfig* row = StoreRow(item);
    // An item the store does not sell is not bought; its put goes out as it is.
    if (missing <= 0 || !row || row->moneyType.empty()) continue;
    const Vo::ItemLogs* log = ItemLogsProxy::Instance().GetLog(item);
    const int bought = log ? log->count : 0;
    for (int k = 0; k < missing; ++k) {
      const int price = Module_item_storeConfigX::getPrice(row, bought + k);
      purchases.push_back({item, row->moneyType, price});
      totals[row->moneyType] += price;
    }
  }
  // All purchases are checked together, so a shortfall sends nothing at all.
  std::vector<EntityData> cost;
  // Amounts are summed per currency first, so several items paid in the same currency are checked
  // against the balance as one sum. With nothing to buy the list is empty and the check is
  // skipped.
  for (const auto& [currency, amount] : totals) cost.emplace_back(currency, amount);
  EntityParam param;
  param.WithoutAnim();
  if (!cost.empty() && !EntityManager::Instance().Checks(cost, param)) {
    if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowDialog(UIText::GetTextByConfigId("common_hint_txt3"));
    RollBack();
    RequestQueueManager::Instance()->Send();
    return false;
  }
  const int user = AppData::USER_ID;
  // Each unit is paid for, logged and requested on its own. The prices were fixed above, so the
  // log growing here does not shift them. The units join the local stock at once, for the puts
  // below to use up.
  for (const Purchase& p : purchases) {
    EntityManager::Instance().Do(EntityData(p.currency, p.price), param);
    ItemLogsProxy::Instance().AddLog(p.itemDefId, 1);
    SendRequest(MakeRequest<ItemBuyReq>(user, p.itemDefId, 1));
    items.AddItem(p.itemDefId, 1);
  }
  BuildingProxy& records = BuildingProxy::Instance();
  bool put = false;
  for (const std::string& k : tempOrder) {
    const DecoStoreInfo& v = tempStore.at(k);
    const int slot = std::stoi(k.substr(k.find('/') + 1));
    // What stood on the change's cell and layer goes back to the stock first.
    bool tookBack = false;
    if (v.Layer > 0)
      if (BuildingInfo* old = records.GetBuidlingByGrid(v.Start, v.Layer))
        if (old->buildingConfig && old->buildingConfig->storable) {
          SendRequest(MakeRequest<BuildingTakeBackReq>(user, v.Start, v.Layer));
          // The old item's id is read for the stock before its record is deleted. A record that is
          // missing or not storable is left as it is, and tookBack stays false.
          items.AddItem(old->defId(), 1);
          records.DelBuildingInfo(old);
          tookBack = true;
        }
    const Bm_buildingConfig* row = BuildingRow(v.ItemDefId);
    // The put names the item's whole footprint from the painted cell, as the server computes it.
    const Grid end = ConstructionManager::GetConstructionEndGrid(v.ItemDefId, v.Start, static_cast<int>(PutItemOrient::West));
    auto rec = things.find(CellKey(v.Start));
    // The id the slot held before this change, read now because the record is overwritten further
    // down. It is -1 when the cell has no record or the slot is out of range.
    const int before = rec != things.end() && slot >= 0 && slot <= 2 ? rec->second.DefIds[static_cast<std::size_t>(slot)] : -1;
    // A put the server refuses is undone on screen: the unit is back in stock, the record gone,
    // and the slot shows what the server holds there (nothing once the old piece was taken back).
    const std::string shown = tookBack ? SlotDefault(v.Start, slot) : v.SpriteId;
    const int shownDef = tookBack ? -1 : before;
    engine::Ref<FlowerShopCtrller> self(this);
    // The answer handlers get copies of the cell, item and layer: `v` refers into tempStore, which
    // is cleared at the end of this call, while the server may answer later.
    const Grid cell = v.Start;
    const int item = v.ItemDefId, layer = v.Layer;
    auto putReq = MakeRequest<BuildingPutReq>(user, v.ItemDefId, v.Start, end,
                                              BlockProxy::Instance().GetBlockIdsByGrids(v.Start, end),
                                              static_cast<int>(PutItemOrient::West), 0,
                                              ServerTime::Instance().ServerSecond(), row, callback);
    auto refused = [self, cell, slot, item, layer, shown, shownDef](int) {
      FlowerShopCtrller* s = self.get();
      if (!s || !DataManager::Available()) return;
      BuildingProxy& proxy = BuildingProxy::Instance();
      // The record is deleted only while it still holds the refused item, so something put there
      // since stays. Without a shop or loaded data the handler has already returned, and neither
      // stock nor record is touched.
      if (BuildingInfo* b = proxy.GetBuidlingByGrid(cell, layer); b && b->defId() == item) proxy.DelBuildingInfo(b);
      ItemProxy::Instance().AddItem(item, 1);
      s->UndoCommitted(cell, slot, shown, shownDef);
    };
    if (StandsAsThing(item)) {
      // Once the server has it, the decoration leaves its tile for a thing of its own, which
      // moves, turns and goes back to the stock as the ones of earlier logins do.
      putReq->Do(
          [self, cell, slot, item, layer, shown, shownDef](const std::any&) {
            FlowerShopCtrller* s = self.get();
            if (!s || !DataManager::Available()) return;
            s->StandAsThing(cell, slot, item, layer, shown, shownDef);
          },
          [refused](int code, const std::string& msg) {
            engine::Log::Warning("building.put refused: " + std::to_string(code) + " " + msg);
            refused(code);
          });
    } else {
      SendRequest(putReq, refused);
    }
    // Stock and record change without waiting for the answer. The handlers count on this: a
    // refusal adds the unit back, and StandAsThing looks the record up by cell and layer.
    items.ReduceItem(v.ItemDefId, 1);
    records.AddBuidingInfo(v.Start, v.ItemDefId);
    put = true;
    if (rec != things.end() && row && slot >= 0 && slot <= 2) {
      rec->second.DefIds[static_cast<std::size_t>(slot)] = v.ItemDefId;
      // The covered cells are derived from the ids, so they are worked out again after each change
      // of DefIds.
      rec->second.UpdateGrids();
    }
  }
  // Cleared only after the loop, whose references point into the store. From here on, undo steps
  // of the sent changes find no entry.
  tempStore.clear();
  tempOrder.clear();
  if (put)
    if (auto& report = DataHooks::Get().reportCondition) {
      report(301, 1, 5.f);
      report(2001, 1, 5.f);
      report(2101, 1, 5.f);
    }
  // Shows again the layers hidden when decorating began; RollBack ends with the same call, so both
  // ways out leave the shop visible.
  ManipulateIndoorBuildingsInShop(true, -1);
  RequestQueueManager::Instance()->Send();
  return true;
}

FlowerShopCtrller::UndoStep FlowerShopCtrller::DecorateFromShop(const Grid& cell, int itemDefId) {
  const int sub = itemDefId / 10000;
  if (sub == static_cast<int>(DecorationType::Wall) || sub == static_cast<int>(DecorationType::Floor))
    return DecorateContinually(cell, itemDefId);
  return DecorateOnce(cell, itemDefId);
}

std::string FlowerShopCtrller::PieceText(const Grid& c) const {
  static const char* kSlots[3] = {"floor", "wall", "top"};
  auto it = things.find(CellKey(c));
  if (it == things.end() || !it->second.Deco) return {};
  const CacheInfo& rec = it->second;
  const FlowerShopDeco* d = rec.Deco->GetComponent<FlowerShopDeco>();
  if (!d) return {};
  std::string out = "shop piece " + GridText(c);
  for (int i = 0; i < 3; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (d->Sprites[slot] == PlaceHolder) continue;
    // A slot holding a decoration is named by what it holds.
    const int sub = std::atoi(d->Sprites[slot].c_str()) / 10000;
    // The number is read from the start of the sprite name, so "20010003r" still gives 2001 and
    // "default_floor" gives 0. Both fall through to the slot's own label.
    const char* label = sub == 2302 ? "picture" : sub == 2303 ? "furniture" : sub == 2304 ? "carpet" : kSlots[i];
    out += std::string(" ") + label + " " + d->Sprites[slot];
    if (tempStore.count(SlotKey(c, i))) out += " (not sent)";
    if (d->slotGray[slot] || d->gray) out += " grey";
    if (d->slotHidden[slot]) out += " hidden";
  }
  return out;
}

// The bounds are inclusive. A piece showing only its defaults has -1 in all three ids and no
// pending change, and is left out.
std::string FlowerShopCtrller::PiecesText(int x0, int y0, int x1, int y1) const {
  std::string out;
  for (const auto& [key, rec] : things) {
    const Grid& c = rec.Start;
    if (c.x < x0 || c.x > x1 || c.y < y0 || c.y > y1) continue;
    bool shown = false;
    for (int i = 0; i < 3; ++i) shown = shown || rec.DefIds[static_cast<std::size_t>(i)] != -1 || tempStore.count(SlotKey(c, i));
    if (shown) out += PieceText(c) + "\n";
  }
  return out;
}

// Each hook looks the shop up when it is called and keeps no pointer, so the hooks stay valid when
// the town and its shop change. Without a shop they count 0, refuse the paint or do nothing.
void InstallFlowerShopDecorate() {
  auto& hooks = ThingFactoryRun::Instance().flowerShop;
  hooks.pendingCount = [] {
    FlowerShopCtrller* shop = FlowerShopOnMap();
    return shop ? shop->getTempDecorateTimes() : 0;
  };
  hooks.begin = [](int itemDefId) {
    if (FlowerShopCtrller* shop = FlowerShopOnMap()) shop->ManipulateIndoorBuildingsInShop(false, itemDefId);
  };
  // The run greys the tiles its piece leaves alone when it begins, and none when it ends.
  hooks.highlight = [](int subType) {
    if (FlowerShopCtrller* shop = FlowerShopOnMap()) shop->HightLight(subType);
  };
  hooks.decorate = [](int itemDefId, const Grid& cell) -> std::function<void()> {
    FlowerShopCtrller* shop = FlowerShopOnMap();
    return shop ? shop->DecorateFromShop(cell, itemDefId) : nullptr;
  };
  hooks.canDecorate = [](int itemDefId, const Grid& cell) {
    FlowerShopCtrller* shop = FlowerShopOnMap();
    return shop && shop->CanDecorateAt(cell, itemDefId);
  };
  // The result of Commit is dropped here; when the player cannot pay, the shop has already rolled
  // itself back and shown the message.
  hooks.commit = [] {
    if (FlowerShopCtrller* shop = FlowerShopOnMap()) shop->Commit();
  };
  hooks.rollBack = [] {
    if (FlowerShopCtrller* shop = FlowerShopOnMap()) shop->RollBack();
  };
}

// A wall cell has its default in slot 1, by side, and any other cell in slot 0. The remaining
// slots fall back to the placeholder, which PieceText skips.
std::string FlowerShopCtrller::SlotDefault(const Grid& cell, int slot) const {
  const bool wall = std::any_of(wallGrids.begin(), wallGrids.end(), [&](const Grid& w) { return w.x == cell.x && w.y == cell.y; });
  if (wall && slot == 1) return EstimateWallType(&cell) == WallType::Right ? "default_wall_right" : "default_wall_left";
  if (!wall && slot == 0) return "default_floor";
  return PlaceHolder;
}

void FlowerShopCtrller::StandAsThing(const Grid& cell, int slot, int defId, int layer, const std::string& name,
                                     int slotDefId) {
  // The slot gives up the decoration first, so it is not drawn twice once the thing stands on the
  // map. This happens even if the record has gone since.
  UndoCommitted(cell, slot, name, slotDefId);
  BuildingInfo* b = BuildingProxy::Instance().GetBuidlingByGrid(cell, layer);
  if (!b || b->defId() != defId) return;  // taken back or replaced since
  PutItem thing;
  thing.itemDefId = defId;
  thing.buidlingInfo = b;
  ConstructionManager::Instance().Put(thing, true, true, {});
}

void FlowerShopCtrller::UndoCommitted(const Grid& cell, int slot, const std::string& name, int defId) {
  auto rec = things.find(CellKey(cell));
  if (rec == things.end() || slot < 0 || slot > 2) return;
  // The ids follow the server even when a newer change is pending on the slot; only the sprite is
  // left to that change.
  rec->second.DefIds[static_cast<std::size_t>(slot)] = defId;
  rec->second.UpdateGrids();
  // A change painted over it since keeps its own look; its commit decides again.
  if (tempStore.count(SlotKey(cell, slot))) return;
  if (FlowerShopDeco* d = PieceAt(cell)) d->ShowSlot(slot, name);
}

// Each changed slot has one entry holding the name from before its first change, so the order of
// restoring does not matter. The sprites are restored before the store is cleared, as the names
// live in it.
void FlowerShopCtrller::RollBack() {
  for (const std::string& k : tempOrder) {
    const DecoStoreInfo& v = tempStore.at(k);
    if (FlowerShopDeco* d = PieceAt(v.Start)) d->ShowSlot(std::stoi(k.substr(k.find('/') + 1)), v.SpriteId);
  }
  tempStore.clear();
  tempOrder.clear();
  HightLight(0);
  ManipulateIndoorBuildingsInShop(true, -1);
}
