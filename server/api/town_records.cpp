#include "server/api/town_records.h"

#include <string>

#include "server/store/player_items.h"

namespace server {

using wire::Json;

Json GroundJson(std::int64_t userId, Cell cell, const std::vector<store::PlacedBuilding>& town) {
  std::int64_t layers[3] = {0, 0, 0};
  for (const store::PlacedBuilding& b : town)
    if (b.x == cell.x && b.y == cell.y && b.layer >= kLand && b.layer <= kBuilding) layers[b.layer - 1] = b.decorId;
  return Json{{"userId", userId},  {"gridId", CellId(cell)}, {"layer1Type", 0}, {"layer1", layers[0]},
              {"layer2Type", 0},   {"layer2", layers[1]},    {"layer3Type", 0}, {"layer3", layers[2]}};
}

Json BuildingJson(const store::PlacedBuilding& b) {
  return Json{{"decorId", b.decorId},       {"userId", b.userId},       {"buildingDefId", b.buildingDefId},
              {"orient", b.orient},         {"effectiveTime", b.effectiveTime}, {"cutRibbon", b.cutRibbon},
              {"status", b.status}};
}

Json GroundList(std::int64_t userId, const std::vector<store::PlacedBuilding>& town) {
  Json list = Json::object();
  for (const store::PlacedBuilding& b : town) {
    std::string id = CellId({b.x, b.y});
    if (!list.contains(id)) list[id] = GroundJson(userId, {b.x, b.y}, town);
  }
  return list;
}

Json BuildingList(const std::vector<store::PlacedBuilding>& town) {
  Json list = Json::object();
  for (const store::PlacedBuilding& b : town) list[std::to_string(b.decorId)] = BuildingJson(b);
  return list;
}

Json WarehouseList(store::Transaction& tx, const GameContent& content, std::int64_t userId,
                   const std::vector<store::PlacedBuilding>& town) {
  Json list = Json::object();
  std::vector<store::OwnedItem> items;
  bool loaded = false;
  for (const store::PlacedBuilding& b : town) {
    int warehouseId = content.map().WarehouseOf(int(b.buildingDefId));
    if (!warehouseId) continue;
    if (!loaded) {
      items = store::LoadItems(tx, userId);
      loaded = true;
    }
    std::int64_t stock = 0;
    for (const store::OwnedItem& item : items)
      if (const ItemDef* def = content.Item(item.itemDefId); def && def->warehouseId == warehouseId) stock += item.count;
    list[std::to_string(warehouseId)] =
        Json{{"userId", userId}, {"warehouseId", warehouseId}, {"decorId", b.decorId}, {"stock", stock}};
  }
  return list;
}

Json ItemLogsList(store::Transaction& tx, std::int64_t userId) {
  Json list = Json::object();
  for (const store::ItemLog& log : store::LoadItemLogs(tx, userId))
    list[std::to_string(log.itemDefId)] = Json{{"userId", userId}, {"itemDefId", log.itemDefId}, {"count", log.count}};
  return list;
}

TownLand LoadLand(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t level) {
  std::string text;
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId))
    if (e.infoType == kBlockInfoType) text = e.info;
  return TownLand(content, ParseBlockList(text), level);
}

std::vector<Standing> Standings(const GameContent& content, const TownLand& land,
                                const std::vector<store::PlacedBuilding>& town) {
  std::vector<Standing> out;
  for (const store::PlacedBuilding& b : town) {
    Cell start{b.x, b.y};
    Rect rect{start, start};
    if (const BuildingRow* row = content.map().Building(int(b.buildingDefId)))
      rect = content.map().Footprint(*row, start, b.orient).value_or(rect);
    out.push_back({b.decorId, int(b.buildingDefId), b.layer, rect});
  }
  for (Standing& s : land.Obstacles()) out.push_back(s);
  return out;
}

}  // namespace server
