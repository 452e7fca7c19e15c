#include "src/buildings/construction_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/core/server_time.h"
#include "src/data/entity_manager.h"
#include "src/data/data_manager.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/store_real_time_price.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_ctrller.h"

using namespace Bellmeadow::Config;

namespace {
const Bm_buildingConfig* RowOf(int defId) {
  return ConfigManager::Instance()->Find<Bm_buildingConfig>(
      [defId](const Bm_buildingConfig& r) { return r.buildingDefId == defId; });
}
std::pair<int, int> SizeOf(const Bm_buildingConfig* row) {
  if (!row || row->areas.size() < 2) return {1, 1};
  return {std::max(1, row->areas[0]), std::max(1, row->areas[1])};
}
bool IsRoadKind(int t) { return t == 3 || t == 4 || t == 5; }
}  // namespace

ConstructionManager& ConstructionManager::Instance() {
  static ConstructionManager m;
  return m;
}

int ConstructionManager::PlacementOrient(int defId, int orient) {
  const auto* row = RowOf(defId);
  if (orient == 3 && row) return row->orient == 0 ? 3 : row->orient;
  return orient;
}

Grid ConstructionManager::EndGrid(int defId, const Grid& start, int orient) {
  auto [w, h] = SizeOf(RowOf(defId));
  return EndGridByOrient(start, w, h, PlacementOrient(defId, orient));
}

int ConstructionManager::CanPut(int defId, const Grid& start, int orient, const ThingCtrller* self) {
  return CanPut(defId, start, EndGrid(defId, start, orient), self);
}

int ConstructionManager::CanPut(int defId, const Grid& s, const Grid& e, const ThingCtrller* self) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return -1;
  const int tt = defId / 1000000;
  if (!map->IsBlockUnlock(s, e)) return -1;
  const auto* row = RowOf(defId);
  const int layer = row ? row->layer : 0;
  if (map->IsOcupiedByOtherLayer(s, e, layer, nullptr, self)) return -1;
  for (BlockInfo* b : BlockProxy::Automatic().GetBlocksByGrids(s, e))
    if (IsRoadKind(b->blockType())) return -1;
  if (tt == 40) return 0;
  if (!row) return -1;
  std::vector<ThingOnMap*> land;
  if (map->IsOcupiedByOtherLayer(s, e, 1, &land, self))
    for (ThingOnMap* t : land)
      if (t->Type == 21) return -1;
  const int sub = defId / 10000;
  if (sub != 2304 && sub != 2002 && map->IsOcupiedByOtherLayer(s, e, 3, nullptr, self)) return -1;
  if (map->IsBlockOtherType(s, e, row->position)) return -1;
  return 0;
}

void ConstructionManager::Put(const PutItem& item, bool alreadyInMap, bool sortDepth,
                              std::function<void(engine::Object*)> done) {
  MapCtrller* map = MapCtrller::I;
  if (!map) {
    if (done) done(nullptr);
    return;
  }
  if (item.buidlingInfo)
    cells_[{ServerGridId(item.startGrid()), item.layer()}] = item.endGrid();
  map->PutThing(item, !alreadyInMap, sortDepth, std::move(done));
}

void ConstructionManager::MoveConstruction(const Grid& from, const Grid& to, int layer) {
  auto it = cells_.find({ServerGridId(from), layer});
  if (it == cells_.end()) return;
  const Grid size(it->second.x - from.x, it->second.y - from.y);
  cells_.erase(it);
  cells_[{ServerGridId(to), layer}] = Grid(to.x + size.x, to.y + size.y);
}

void ConstructionManager::Remove(const Grid& start, int layer) { cells_.erase({ServerGridId(start), layer}); }

Grid ConstructionManager::EndCell(const Grid& start, int layer) const {
  auto it = cells_.find({ServerGridId(start), layer});
  return it == cells_.end() ? Grid(-1, -1) : it->second;
}

void ConstructionManager::PlayPutEffect(const Grid& start) {
  MapEffectLog::Entries().push_back("put dust at " + GridText(start));
}

ConstructionState ConstructionManager::StateOf(const BuildingInfo& info) const {
  MapCtrller* map = MapCtrller::I;
  if (map && !map->IsBlockUnlock(info.startGrid, info.endGrid)) return ConstructionState::Lock;
  return ConstructionState::Finish;
}

std::pair<std::string, int> ConstructionManager::StorePrice(int itemDefId) const {
  const auto* row = ConfigManager::Instance()->Find<Module_item_storeConfig>(
      [itemDefId](const Module_item_storeConfig& r) { return r.itemDefId == itemDefId; });
  if (!row || row->moneyType.empty()) return {"", 0};
  return {row->moneyType, GetRealTimePrice(row)};
}

std::string ConstructionManager::DropThing(int itemDefId, const Grid& at, int orient) {
  MapCtrller* map = MapCtrller::I;
  if (!map || !map->bInitedData) return "the town is not ready";
  if (!DataManager::Available()) return "not in the own town";
  const int tt = itemDefId / 1000000;
  // Kinds placed by other roads (fields, crops, trees) are refused before anything is bought.
  if (tt == 21 || tt == 26 || tt == 40 || tt == 0) return "items of kind " + std::to_string(tt) + " are not placed here";
  const auto* row = RowOf(itemDefId);
  if (!row) return "no building row for " + std::to_string(itemDefId);
  const int o = PlacementOrient(itemDefId, orient);
  const Grid end = EndGrid(itemDefId, at, orient);
  PutItem probe;
  probe.itemDefId = itemDefId;
  if (CanPut(itemDefId, at, end, nullptr) != 0 || !map->IsAvailable(at, end, probe, nullptr))
    return "common_hint_cannotPlace";
  ItemProxy& items = ItemProxy::Instance();
  const bool fromStock = items.GetItemCount(itemDefId) > 0;
  if (!fromStock) {
    auto [money, amount] = StorePrice(itemDefId);
    if (money.empty()) return "not sold in the shop";
    std::vector<EntityData> cost{EntityData(money, amount)};
    EntityParam param;
    param.WithoutAnim();
    if (!EntityManager::Instance().Checks(cost, param)) return "not enough to buy " + std::to_string(itemDefId);
    EntityManager::Instance().Do(cost, param);
    // The purchase log raises the next unit's price, as the server counts it.
    ItemLogsProxy::Instance().AddLog(itemDefId, 1);
    SendRequest(std::make_shared<ItemBuyReq>(AppData::USER_ID, itemDefId, 1));
  }
  BuildingInfo* info = BuildingProxy::Instance().AddBuidingInfo(at, itemDefId);
  if (!info) return "no building row for " + std::to_string(itemDefId);
  info->Rotate(o);
  if (fromStock) info->building->cutRibbon = 1;
  SendRequest(std::make_shared<BuildingPutReq>(AppData::USER_ID, itemDefId, info->startGrid, info->endGrid,
                                               BlockProxy::Automatic().GetBlockIdsByGrids(info->startGrid, info->endGrid),
                                               o, fromStock ? 1 : 0, ServerTime::Instance().ServerSecond(), row));
  if (fromStock) items.ReduceItem(itemDefId, 1);
  PutItem item;
  item.itemDefId = itemDefId;
  item.buidlingInfo = info;
  Put(item, true, true, [this, at](engine::Object* o) {
    if (o) PlayPutEffect(at);
  });
  GuideLog::Send("Thing.Create");
  return "";
}

namespace {
class GroundTownExtendReq : public Request {
 public:
  GroundTownExtendReq(int userId, int blockId, std::function<void(const Json&)> onAnswer)
      : Request("ground.townExtend", Json::array({userId, blockId})), onAnswer_(std::move(onAnswer)) {}
  void Sucess(const Json& message) override {
    Request::Sucess(message);
    if (onAnswer_) onAnswer_(message);
  }

 private:
  std::function<void(const Json&)> onAnswer_;
};
}  // namespace

void ConstructionManager::SendTownExtend(int blockId, const std::vector<std::pair<std::string, int>>&, bool immediate,
                                         std::function<void(const Json&)> onAnswer) {
  auto req = std::make_shared<GroundTownExtendReq>(AppData::USER_ID, blockId, std::move(onAnswer));
  req->bImmediate = immediate;
  SendRequest(req);
}
