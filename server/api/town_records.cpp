#include "server/api/town_records.h"

#include <algorithm>
#include <string>
#include <utility>
#include <unordered_map>

#include "server/store/player_items.h"
#include "server/wire/object_builder.h"

namespace server {

using wire::Json;

namespace {

// An object of the members in the order given, in a member list sized once: an initializer list
// makes each member as a list of two first and grows the object's list as it fills it.
template <std::size_t N>
Json Record(std::pair<const char*, Json> (&&members)[N]) {
  Json record(Json::value_t::object);
  auto& list = record.get_ref<Json::object_t&>();
  list.reserve(N);
  for (auto& [key, value] : members) list.Json::object_t::Container::emplace_back(key, std::move(value));
  return record;
}

}  // namespace

Json BuildingJson(const store::PlacedBuilding& b) {
  return Record({{"decorId", b.decorId},
                 {"userId", b.userId},
                 {"buildingDefId", b.buildingDefId},
                 {"orient", b.orient},
                 {"effectiveTime", b.effectiveTime},
                 {"cutRibbon", b.cutRibbon},
                 {"status", b.status}});
}

namespace {

// The decorId on each layer of every start cell, the cells in the order the town first names them.
struct CellLayers {
  Cell cell;
  std::int64_t layers[3] = {0, 0, 0};
};

std::vector<CellLayers> StartCells(const std::vector<store::PlacedBuilding>& town) {
  std::vector<CellLayers> cells;
  std::unordered_map<std::int64_t, std::size_t> at;  // cell -> place in cells
  for (const store::PlacedBuilding& b : town) {
    const std::int64_t key = (static_cast<std::int64_t>(b.x) << 32) ^ static_cast<std::uint32_t>(b.y);
    auto [it, fresh] = at.try_emplace(key, cells.size());
    if (fresh) cells.push_back({Cell{b.x, b.y}});
    // The last thing on a layer of the cell wins, as GroundJson's walk gives it.
    if (b.layer >= kLand && b.layer <= kBuilding) cells[it->second].layers[b.layer - 1] = b.decorId;
  }
  return cells;
}

Json GroundRecord(std::int64_t userId, const CellLayers& c) {
  return Record({{"userId", userId},
                 {"gridId", CellId(c.cell)},
                 {"layer1Type", 0},
                 {"layer1", c.layers[0]},
                 {"layer2Type", 0},
                 {"layer2", c.layers[1]},
                 {"layer3Type", 0},
                 {"layer3", c.layers[2]}});
}

}  // namespace

Json GroundJson(std::int64_t userId, Cell cell, const std::vector<store::PlacedBuilding>& town) {
  CellLayers c{cell};
  for (const store::PlacedBuilding& b : town)
    if (b.x == cell.x && b.y == cell.y && b.layer >= kLand && b.layer <= kBuilding) c.layers[b.layer - 1] = b.decorId;
  return GroundRecord(userId, c);
}

Json GroundList(std::int64_t userId, const std::vector<store::PlacedBuilding>& town) {
  const std::vector<CellLayers> cells = StartCells(town);
  wire::ObjectBuilder list;
  list.reserve(cells.size());
  for (const CellLayers& c : cells) list.Append(CellId(c.cell)) = GroundRecord(userId, c);  // one per cell
  return list.Take();
}

Json BuildingList(const std::vector<store::PlacedBuilding>& town) {
  wire::ObjectBuilder list;
  list.reserve(town.size());
  // The store lists a town by decorId: ids that only grow are each met once, and go in with no
  // look-up.
  const bool rising = std::adjacent_find(town.begin(), town.end(), [](const auto& a, const auto& b) {
                        return a.decorId >= b.decorId;
                      }) == town.end();
  if (rising) {
    for (const store::PlacedBuilding& b : town) list.Append(std::to_string(b.decorId)) = BuildingJson(b);
    return list.Take();
  }
  // A decorId met again keeps its first place and takes the later record; the look-up goes by the
  // number, and the members stay where they are (room for every thing is reserved).
  std::unordered_map<std::int64_t, Json*> at;
  at.reserve(town.size());
  for (const store::PlacedBuilding& b : town) {
    auto [it, fresh] = at.try_emplace(b.decorId, nullptr);
    if (fresh) it->second = &list.Append(std::to_string(b.decorId));
    *it->second = BuildingJson(b);
  }
  return list.Take();
}

Json WarehouseList(const GameContent& content, std::int64_t userId, const std::vector<store::PlacedBuilding>& town,
                   const std::vector<store::OwnedItem>& items) {
  Json list = Json::object();
  for (const store::PlacedBuilding& b : town) {
    int warehouseId = content.map().WarehouseOf(int(b.buildingDefId));
    if (!warehouseId) continue;
    std::int64_t stock = 0;
    for (const store::OwnedItem& item : items)
      if (const ItemDef* def = content.Item(item.itemDefId); def && def->warehouseId == warehouseId) stock += item.count;
    list[std::to_string(warehouseId)] =
        Json{{"userId", userId}, {"warehouseId", warehouseId}, {"decorId", b.decorId}, {"stock", stock}};
  }
  return list;
}

Json ItemLogsList(store::Transaction& tx, std::int64_t userId) {
  wire::ObjectBuilder list;
  for (const store::ItemLog& log : store::LoadItemLogs(tx, userId))
    list[std::to_string(log.itemDefId)] = Json{{"userId", userId}, {"itemDefId", log.itemDefId}, {"count", log.count}};
  return list.Take();
}

TownLand LoadLand(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t level) {
  auto entry = store::FindInfo(tx, userId, kBlockInfoType);
  return TownLand(content, ParseBlockList(entry ? entry->info : std::string()), level);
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
