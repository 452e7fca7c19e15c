/*
 * Keeps the placed buildings of a town and the requests that change them on the server. A
 * BuildingInfo joins a config row with a shared building record and a shared ground record, and
 * BuildingProxy owns the infos in lists by definition id. A ground layer holds either a server
 * decor id, resolved through buildingList, or a plain definition id for a thing placed locally.
 * Changes must keep info, list and both record maps in step; version counters tell the cell index
 * when to rebuild. Answers to the put, buy and upgrade requests feed the server's records back
 * into the proxy.
 */
#include "src/buildings/building_info.h"

#include "src/buildings/building_chain.h"
#include "src/buildings/buy_material.h"
#include "src/buildings/construction_unlock_tip_ui.h"
#include "src/buildings/consume_material.h"
#include "src/buildings/depot_ctrller.h"
#include "src/buildings/depot_proxy.h"
#include "src/buildings/depot_windows.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"

using Bellmeadow::Config::Bm_buildingConfig;
using Bellmeadow::Config::ConfigManager;

// The cell (12, 7) becomes "12x7"; this text is also the key of groundList, so lookups depend on
// this exact form.
std::string ServerGridId(const Grid& g) { return std::to_string(g.x) + "x" + std::to_string(g.y); }

namespace {
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be a number: "12a" stops at the letter and is refused.
  return ec == std::errc() && p == s.data() + s.size();
}

std::shared_ptr<const Bm_buildingConfig> InfoRowOf(int defId) {
  return ConfigManager::Instance()->FindRow<Bm_buildingConfig>(
      [defId](const Bm_buildingConfig& r) { return r.buildingDefId == defId; });
}

// A layer other than 1 or 2 falls through to layer3, so callers must check the range first.
int& LayerValue(Vo::Ground& g, int layer) {
  return layer == 1 ? g.layer1 : layer == 2 ? g.layer2 : g.layer3;
}
}  // namespace

std::optional<Grid> ParseServerGridId(const std::string& id) {
  // The split is at the first x: "-3x4" gives (-3, 4), while "3x4x5" fails because "4x5" is not a
  // whole number.
  auto x = id.find('x');
  if (x == std::string::npos) return std::nullopt;
  int gx = 0, gy = 0;
  if (!ParseInt(std::string_view(id).substr(0, x), gx) || !ParseInt(std::string_view(id).substr(x + 1), gy))
    return std::nullopt;
  return Grid(gx, gy);
}

// The end cell is inclusive, and orient 1 swaps the sides. A 3 by 2 thing at (10, 10) ends at (12,
// 11), or at (11, 12) with orient 1.
Grid EndGridByOrient(const Grid& s, int width, int height, int orient) {
  if (orient == 1) return Grid(s.x + height - 1, s.y + width - 1);
  return Grid(s.x + width - 1, s.y + height - 1);
}

BuildingInfo::BuildingInfo(std::shared_ptr<const Bm_buildingConfig> row, ItemInfo* item, std::shared_ptr<Vo::Building> b,
                           std::shared_ptr<Vo::Ground> g)
    : buildingConfig(std::move(row)), itemInfo(item), building(std::move(b)), ground(std::move(g)) {
  Recompute();
}

namespace {
std::uint64_t g_buildingInfoVersion = 0;
}  // namespace

std::uint64_t BuildingInfo::LatestVersion() { return g_buildingInfoVersion; }

// The counter is shared by the infos of both towns, so comparing one number with LatestVersion
// shows whether any record has changed since.
void BuildingInfo::Changed() { version_ = ++g_buildingInfoVersion; }

void BuildingInfo::Recompute() {
  Changed();
  auto parsed = ground ? ParseServerGridId(ground->gridId) : std::nullopt;
  validGrid = parsed.has_value();
  // An unreadable or missing cell id leaves the start at (0, 0), which is also a real cell;
  // validGrid tells the two apart. The start must be set before calEndGrid, which builds on it.
  startGrid = parsed.value_or(Grid(0, 0));
  calEndGrid();
}

void BuildingInfo::Move(const Grid& to) {
  // This edits the ground record in place, and other holders of that record see the new id. The
  // key in groundList does not follow; MoveBuildingInfo is the path that files the cell anew.
  if (ground) ground->gridId = ServerGridId(to);
  Recompute();
}

void BuildingInfo::Rotate(int orient) {
  if (building) building->orient = orient;
  Recompute();
}

void BuildingInfo::UpdateBuilding(std::shared_ptr<Vo::Building> b) {
  building = std::move(b);
  Recompute();
}

void BuildingInfo::UpdateGround(std::shared_ptr<Vo::Ground> g) {
  ground = std::move(g);
  Recompute();
}

// Finds this thing's slot by looking for its definition id or its decor id, and changes only the
// first layer that matches. The building record must therefore still carry the old ids when this
// is called.
void BuildingInfo::UpdateGroundById(int value) {
  if (!ground || !building) return;
  for (int layer = 1; layer <= 3; ++layer) {
    int& v = LayerValue(*ground, layer);
    if (v >= 1 && (v == building->buildingDefId || v == building->decorId)) {
      v = value;
      Changed();
      return;
    }
  }
}

void BuildingInfo::UpdateBuildingById(int newBuildingId) {
  EditBuilding([newBuildingId](Vo::Building& b) { b.buildingDefId = newBuildingId; });
}

void BuildingInfo::UpdateBuildingConfig(std::shared_ptr<const Bm_buildingConfig> row, ItemInfo* item) {
  buildingConfig = std::move(row);
  itemInfo = item;
  Changed();
}

// Gives 0 when a record is missing or no layer names this thing, using the same match as
// UpdateGroundById.
int BuildingInfo::groundInfoLayer() const {
  if (!ground || !building) return 0;
  for (int layer = 1; layer <= 3; ++layer) {
    const int v = LayerValue(*ground, layer);
    if (v >= 1 && (v == building->buildingDefId || v == building->decorId)) return layer;
  }
  return 0;
}

bool BuildingInfo::ContainsGrid(const Grid& g) const {
  // Both borders belong to the footprint, and min and max let the corners come in either order.
  return std::min(startGrid.x, endGrid.x) <= g.x && g.x <= std::max(startGrid.x, endGrid.x) &&
         std::min(startGrid.y, endGrid.y) <= g.y && g.y <= std::max(startGrid.y, endGrid.y);
}

void BuildingInfo::calEndGrid() {
  // A row without two area values counts as one cell, and a side below 1 is raised to 1, so the
  // end never falls before the start.
  int w = 1, h = 1;
  if (buildingConfig && buildingConfig->areas.size() >= 2) {
    w = std::max(1, buildingConfig->areas[0]);
    h = std::max(1, buildingConfig->areas[1]);
  }
  endGrid = EndGridByOrient(startGrid, w, h, building ? building->orient : 0);
}

// Destroys the infos, so raw pointers handed out earlier are dead. The ground and building records
// stay until InitFrom clears them.
void BuildingProxy::NewOrClear() {
  dicBuildingList.clear();
  ListsChanged();
}

void BuildingProxy::Init(const GameInitAck& ack) {
  // The mode decides which town's item data Create and the other methods read: 1 for the
  // neighbour's, 0 for the player's own.
  mode = this == &Neighbor() ? 1 : 0;
  // Wrappers handed out before this load must not be served again.
  BuildingUpgradeInfoProxy::Instance().NewOrClear();
  if (ack.groundList.is_null()) return;
  InitFrom(ack.groundList, ack.buildingList);
}

// Reads both record maps first and only then builds the infos, since Create needs the ground and
// the building together. A record that does not parse is logged and skipped without stopping the
// load.
void BuildingProxy::InitFrom(const Json& grounds, const Json& buildings) {
  ListsChanged();
  groundList.clear();
  buildingList.clear();
  std::vector<std::string> order;
  if (grounds.is_object()) {
    for (auto it = grounds.begin(); it != grounds.end(); ++it) {
      auto g = std::make_shared<Vo::Ground>();
      if (auto r = engine::json::FromJson(it.value(), *g); !r) {
        engine::Log::Warning("BuildingProxy: cell record " + it.key() + " skipped: " + r.error);
        continue;
      }
      if (g->gridId.empty()) g->gridId = it.key();
      // The order of arrival is kept apart because it decides which info stands first in its list.
      // If two records name the same cell, the later one stays in groundList and the cell is
      // visited twice; the second visit replaces the infos of the first.
      order.push_back(g->gridId);
      groundList[g->gridId] = g;
    }
  }
  if (buildings.is_object()) {
    for (auto it = buildings.begin(); it != buildings.end(); ++it) {
      auto b = std::make_shared<Vo::Building>();
      if (auto r = engine::json::FromJson(it.value(), *b); !r) {
        engine::Log::Warning("BuildingProxy: building record " + it.key() + " skipped: " + r.error);
        continue;
      }
      // Filed under the key of the answer; Create later looks here with a layer's value written as
      // text.
      buildingList[it.key()] = b;
    }
  }
  // Add's rule with an index instead of a walk of the kind's list per record: a record replaces
  // the first of its kind's list on the same cell, else joins the end of that list.
  std::unordered_map<std::string, std::size_t> at;  // "<list's id> <cell id>" -> place in that list
  auto placeKey = [](int listId, const std::string& gridId) { return std::to_string(listId) + ' ' + gridId; };
  // Infos that are already in the lists are indexed first. try_emplace keeps the earliest place
  // for a cell, which is the one Add would find.
  for (auto& [id, list] : dicBuildingList)
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i]->ground) at.try_emplace(placeKey(id, list[i]->ground->gridId), i);
  for (const std::string& key : order) {
    const Vo::Ground& g = *groundList[key];
    for (int v : {g.layer1, g.layer2, g.layer3}) {
      // A layer value with no building record gives null here, which is how empty layers drop out.
      std::unique_ptr<BuildingInfo> info = Create(v, key);
      if (!info) continue;
      auto& list = dicBuildingList[info->defId()];
      if (!info->ground) {
        list.push_back(std::move(info));
        continue;
      }
      // list.size() is the place the info takes if it is appended: with three entries a new cell
      // is noted at 3 and pushed there. If the cell is known, the noted place is overwritten
      // instead and the list keeps its length.
      auto [place, fresh] = at.try_emplace(placeKey(info->defId(), info->ground->gridId), list.size());
      if (fresh) list.push_back(std::move(info));
      else list[place->second] = std::move(info);
    }
  }
}

// The first argument is a key of buildingList, not a definition id; the definition comes from the
// record found. Null is returned if either record or the config row is missing, or if the cell id
// cannot be read.
std::unique_ptr<BuildingInfo> BuildingProxy::Create(int decorId, const std::string& grid) {
  auto b = buildingList.find(std::to_string(decorId));
  auto g = groundList.find(grid);
  if (b == buildingList.end() || g == groundList.end()) return nullptr;
  auto row = InfoRowOf(b->second->buildingDefId);
  if (!row) {
    engine::Log::Warning("BuildingProxy: no building row for " + std::to_string(b->second->buildingDefId) + " at " + grid);
    return nullptr;
  }
  // The info shares its records with the two maps. Things on different layers of one cell thus
  // hold the same ground record, and a layer changed through one is seen by the others.
  auto info = std::make_unique<BuildingInfo>(row, ItemProxy::Same(mode ? GameMode::Other : GameMode::Self)
                                                       .GetItemInfo(b->second->buildingDefId),
                                             b->second, g->second);
  if (!info->validGrid) {
    engine::Log::Warning("BuildingProxy: unparsable cell id \"" + grid + "\" skipped");
    return nullptr;
  }
  return info;
}

// Takes ownership. An info of the same definition on the same cell is replaced and destroyed, so
// pointers to it die; the returned pointer stays good while the list grows, because the list holds
// owners and not the objects.
BuildingInfo* BuildingProxy::Add(std::unique_ptr<BuildingInfo> info) {
  if (!info) return nullptr;
  ListsChanged();
  auto& list = dicBuildingList[info->defId()];
  for (auto& e : list)
    if (e->ground && info->ground && e->ground->gridId == info->ground->gridId) {
      e = std::move(info);
      return e.get();
    }
  list.push_back(std::move(info));
  return list.back().get();
}

// Matches by address and gives the ownership back, so dropping the result destroys the info. The
// list may be left empty under its id, and readers must allow for that.
std::unique_ptr<BuildingInfo> BuildingProxy::Remove(BuildingInfo* info) {
  if (!info) return nullptr;
  ListsChanged();
  for (auto& [id, list] : dicBuildingList)
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == info) {
        auto owned = std::move(*it);
        list.erase(it);
        return owned;
      }
  return nullptr;
}

BuildingInfo* BuildingProxy::UpgradeBuilding(BuildingInfo* info, int newDefId) {
  if (!info || !info->building || newDefId <= 0) return nullptr;
  return UpdateBuildingId(info, newDefId) ? info : nullptr;
}

bool BuildingProxy::UpdateBuildingId(BuildingInfo* info, int newBuildingId) {
  if (!info || !info->building) return false;
  // The row is looked up before anything is touched, so an unknown id leaves the info where it
  // was.
  auto row = InfoRowOf(newBuildingId);
  if (!row) return false;
  // The same object moves to the new id's list: whoever holds the thing's info keeps it.
  auto owned = Remove(info);
  if (!owned) return false;
  // The order matters: the ground slot is found by the old definition id, so it must be rewritten
  // before the building record. The config comes before Recompute, which takes the footprint from
  // it, and Add comes last because it files the info under its new id.
  owned->UpdateGroundById(newBuildingId);
  owned->UpdateBuildingById(newBuildingId);
  owned->UpdateBuildingConfig(row, ItemProxy::Same(mode ? GameMode::Other : GameMode::Self).GetItemInfo(newBuildingId));
  owned->Recompute();
  Add(std::move(owned));
  return true;
}

bool BuildingProxy::UpgradeBuilding(const Grid& grid, int layer) {
  BuildingInfo* info = GetBuidlingByGrid(grid, layer);
  if (!info) return false;
  BuildingUpgradeInfo* step = BuildingUpgradeInfoProxy::Instance().GetUpgradeInfoById(info->defId());
  // Past the chain's end the record would turn into definition -1.
  if (!step || !step->bHaveNextLevel()) return false;
  return UpdateBuildingId(info, step->upgradeConfig().upgradeBuildingId);
}

BuildingInfo* BuildingProxy::AddBuidingInfo(const Grid& grid, int defId) {
  if (defId <= 0) return nullptr;
  auto row = InfoRowOf(defId);
  if (!row) return nullptr;
  const std::string id = ServerGridId(grid);
  // The lookup inserts an empty entry for a new cell, and the reference lets the record made below
  // fill that same entry.
  auto& g = groundList[id];
  if (!g) {
    g = std::make_shared<Vo::Ground>();
    g->gridId = id;
  }
  // The slot takes the definition id, as a new local thing has no decor id yet. GetBuidlingByGrid
  // accepts this, using the value itself when buildingList has no record for it.
  if (row->layer >= 1 && row->layer <= 3) LayerValue(*g, row->layer) = defId;
  // Asking again for the same definition on the same cell returns the info that is there instead
  // of making a second one.
  if (BuildingInfo* existing = GetBuildingByBuildingDefId(defId, &grid)) return existing;
  auto b = std::make_shared<Vo::Building>();
  b->buildingDefId = defId;
  b->orient = row->orient;
  return Add(std::make_unique<BuildingInfo>(
      row, ItemProxy::Same(mode ? GameMode::Other : GameMode::Self).GetItemInfo(defId), b, g));
}

// Needs an info with a ground record; the callers check that. The slot is set to -1, and the
// cell's record is dropped once all three layers are below 1.
void BuildingProxy::RemoveGroundInfo(BuildingInfo* info) {
  info->UpdateGroundById(-1);
  const Vo::Ground& g = *info->ground;
  if (g.layer1 < 1 && g.layer2 < 1 && g.layer3 < 1) {
    auto it = groundList.find(g.gridId);
    // The entry goes only if it is this very record, so another record filed under the same cell
    // id stays. The info still holds its ground, which keeps g valid after the erase.
    if (it != groundList.end() && it->second == info->ground) groundList.erase(it);
  }
}

void BuildingProxy::DelBuildingInfo(BuildingInfo* info) {
  if (!info || !info->ground || !info->building) return;
  // The ground is cleared first because the next call destroys the info: the owner that Remove
  // returns is not kept, and the caller's pointer is dead afterwards.
  RemoveGroundInfo(info);
  Remove(info);
}

void BuildingProxy::MoveBuildingInfo(BuildingInfo* info, const Grid& to) {
  if (!info || !info->ground || !info->building) return;
  const std::string id = ServerGridId(to);
  if (id == info->ground->gridId) return;
  // A cell that has a record keeps that object, so things already standing there go on sharing it.
  auto target = groundList.count(id) ? groundList[id] : std::make_shared<Vo::Ground>();
  target->gridId = id;
  target->userId = info->ground->userId;
  // Only this thing's layer moves; the other layers of the target cell stay as they are.
  const int layer = info->layer();
  if (layer >= 1 && layer <= 3) {
    // The slot and its type are copied before RemoveGroundInfo sets the old slot to -1. With decor
    // id 5012 on layer 2, the target's layer2 becomes 5012 first and the old cell's layer2 becomes
    // -1 after.
    LayerValue(*target, layer) = LayerValue(*info->ground, layer);
    int& t = layer == 1 ? target->layer1Type : layer == 2 ? target->layer2Type : target->layer3Type;
    t = layer == 1 ? info->ground->layer1Type : layer == 2 ? info->ground->layer2Type : info->ground->layer3Type;
  }
  RemoveGroundInfo(info);
  groundList[id] = target;
  // Last, because RemoveGroundInfo above still works on the old ground; this call also recomputes
  // the footprint at the new cell.
  info->UpdateGround(target);
}

// Takes over the server's records for the thing with the same definition on the same cell. An
// unreadable cell id changes nothing.
void BuildingProxy::UpdateServerInfo(const Vo::Building& b, const Vo::Ground& g) {
  auto cell = ParseServerGridId(g.gridId);
  if (!cell) return;
  BuildingInfo* info = GetBuildingByBuildingDefId(b.buildingDefId, &*cell);
  if (!info) {
    // The thing already moved on locally (a step started before the answer came): it keeps its
    // own level and times and takes the server's ids.
    auto row = InfoRowOf(b.buildingDefId);
    BuildingInfo* ahead = row ? GetBuidlingByGrid(*cell, row->layer) : nullptr;
    if (!ahead || !ahead->building) return;
    // The slot now holds the decor id, so the building record must be filed under that id too, as
    // done below; otherwise a lookup by cell would take the decor id for a definition id.
    if (ahead->ground && row->layer >= 1 && row->layer <= 3) LayerValue(*ahead->ground, row->layer) = b.decorId;
    ahead->EditBuilding([&b](Vo::Building& own) {
      own.decorId = b.decorId;
      own.userId = b.userId;
    });
    // The map shares the thing's own record and not the server's copy, so later local level
    // changes show up in lookups by decor id.
    buildingList[std::to_string(b.decorId)] = ahead->building;
    return;
  }
  // Fresh copies go to the info and to both maps alike, which keeps them on the same objects.
  auto nb = std::make_shared<Vo::Building>(b);
  auto ng = std::make_shared<Vo::Ground>(g);
  info->UpdateBuilding(nb);
  info->UpdateGround(ng);
  groundList[g.gridId] = ng;
  buildingList[std::to_string(b.decorId)] = nb;
}

// Takes the ground record whole but only the decor id from the building record, so the level and
// times the thing has locally are not overwritten by the answer.
void BuildingProxy::UpdateServerInfoOnlyDecorId(const Vo::Building& b, const Vo::Ground& g) {
  auto cell = ParseServerGridId(g.gridId);
  if (!cell) return;
  BuildingInfo* info = GetBuildingByBuildingDefId(b.buildingDefId, &*cell);
  if (!info || !info->building) return;
  auto ng = std::make_shared<Vo::Ground>(g);
  info->UpdateGround(ng);
  groundList[g.gridId] = ng;
  info->EditBuilding([&b](Vo::Building& own) { own.decorId = b.decorId; });
  buildingList[std::to_string(b.decorId)] = info->building;
}

BuildingInfo* BuildingProxy::GetBuildingByBuildingDefId(int defId, const Grid* grid) {
  auto it = dicBuildingList.find(defId);
  if (it == dicBuildingList.end()) return nullptr;
  // Without a cell the first of the kind is returned. The list can exist and be empty, since
  // Remove leaves it in place.
  if (!grid) return it->second.empty() ? nullptr : it->second.front().get();
  const std::string id = ServerGridId(*grid);
  for (auto& e : it->second)
    if (e->ground && e->ground->gridId == id) return e.get();
  return nullptr;
}

BuildingInfo* BuildingProxy::GetBuidlingByGrid(const Grid& grid, int layer) {
  auto it = groundList.find(ServerGridId(grid));
  if (it == groundList.end()) return nullptr;
  const Vo::Ground& g = *it->second;
  // Layers 1 to 3 are read as asked; another number picks the topmost filled one. With layer3 -1,
  // layer2 5012 and layer1 7, layer 0 gives 5012.
  int v = layer == 3 ? g.layer3 : layer == 2 ? g.layer2 : layer == 1 ? g.layer1
          : g.layer3 >= 1 ? g.layer3 : g.layer2 >= 1 ? g.layer2 : g.layer1;
  if (v < 1) return nullptr;
  auto b = buildingList.find(std::to_string(v));
  // A decor id is turned into its definition id here; a value without a record is taken as the
  // definition id itself.
  if (b != buildingList.end()) v = b->second->buildingDefId;
  return GetBuildingByBuildingDefId(v, &grid);
}

BuildingInfo* BuildingProxy::GetBuildingInfoByDecorId(int decorId) {
  auto b = buildingList.find(std::to_string(decorId));
  if (b == buildingList.end()) return nullptr;
  // The record's definition id narrows the search to one list, so an info is found only while it
  // is filed under the same definition as its record.
  auto it = dicBuildingList.find(b->second->buildingDefId);
  if (it == dicBuildingList.end()) return nullptr;
  for (auto& e : it->second)
    if (e->building && e->building->decorId == decorId) return e.get();
  return nullptr;
}

std::vector<BuildingInfo*> BuildingProxy::GetBuildingListWithFilterItemSubType(int defId) {
  std::vector<BuildingInfo*> out;
  for (auto& [id, list] : dicBuildingList)
    if (id / 10000 == defId / 10000)
      for (auto& e : list) out.push_back(e.get());
  return out;
}

std::array<BuildingInfo*, 3> BuildingProxy::GetBuidlingListByGrid(const Grid& grid) {
  return {GetBuidlingByGrid(grid, 1), GetBuidlingByGrid(grid, 2), GetBuidlingByGrid(grid, 3)};
}

namespace {
std::uint64_t CellKey(int x, int y) {
  // Each half goes through a 32-bit unsigned value, so a negative y cannot spill its sign into the
  // half of x: (1, -1) gives 0x00000001FFFFFFFF.
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}
// A footprint larger than this is not indexed cell by cell (a damaged record could name a huge one).
constexpr long long kMostIndexedCells = 4096;
}  // namespace

void BuildingProxy::IndexCells() {
  cellIndex_.clear();
  unindexed_.clear();
  for (auto& [id, list] : dicBuildingList)
    for (auto& e : list) {
      const int x0 = std::min(e->startGrid.x, e->endGrid.x), x1 = std::max(e->startGrid.x, e->endGrid.x);
      const int y0 = std::min(e->startGrid.y, e->endGrid.y), y1 = std::max(e->startGrid.y, e->endGrid.y);
      // The sides are computed in long long because the corners of a damaged record may lie too
      // far apart for int. Borders are inclusive: x from 5 to 7 counts 3.
      if ((static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(y1) - y0 + 1) > kMostIndexedCells) {
        unindexed_.push_back(e.get());
        continue;
      }
      // Infos are added in the order of All, so the front entry of a cell is the first one All
      // would reach there.
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) cellIndex_[CellKey(x, y)].push_back(e.get());
    }
  // Both counters are noted, one for the lists and one for the records. A change that raises
  // neither would leave the index stale, so code that alters lists or footprints must report it.
  indexedLists_ = listsVersion_;
  indexedRecords_ = BuildingInfo::LatestVersion();
  ++cellIndexBuilds_;
}

BuildingInfo* BuildingProxy::GetBuildingInfoByGrid2(const Grid& grid) {
  // The index is rebuilt on the first lookup after a change, not at the change, so many edits in a
  // row cost one rebuild. Edits in the other town also trigger it, as the record counter is
  // shared.
  if (indexedLists_ != listsVersion_ || indexedRecords_ != BuildingInfo::LatestVersion()) IndexCells();
  BuildingInfo* found = nullptr;
  if (auto it = cellIndex_.find(CellKey(grid.x, grid.y)); it != cellIndex_.end() && !it->second.empty())
    found = it->second.front();
  // A rare oversized record wins when it comes first in the order of All.
  if (!unindexed_.empty()) {
    const std::vector<BuildingInfo*> all = All();
    for (BuildingInfo* e : all) {
      // Once the walk reaches the indexed match, no oversized record before it covered the cell,
      // and later ones do not count. With no indexed match the whole list is walked.
      if (e == found) break;
      if (std::find(unindexed_.begin(), unindexed_.end(), e) != unindexed_.end() && e->ContainsGrid(grid)) return e;
    }
  }
  return found;
}

std::vector<BuildingInfo*> BuildingProxy::GetBuildingListByBuildingDefId(int defId) {
  std::vector<BuildingInfo*> out;
  if (auto it = dicBuildingList.find(defId); it != dicBuildingList.end())
    for (auto& e : it->second) out.push_back(e.get());
  return out;
}

std::vector<BuildingInfo*> BuildingProxy::GetBuildingListByItemSubType(int subType) {
  std::vector<BuildingInfo*> out;
  for (auto& [id, list] : dicBuildingList)
    if (id / 10000 == subType)
      for (auto& e : list) out.push_back(e.get());
  return out;
}

std::vector<BuildingInfo*> BuildingProxy::FindAll(const std::function<bool(const BuildingInfo&)>& match) {
  std::vector<BuildingInfo*> out;
  // All returns a separate list of pointers, so the walk does not run over the proxy's own lists.
  // An empty match function accepts each info.
  for (BuildingInfo* e : All())
    if (!match || match(*e)) out.push_back(e);
  return out;
}

std::vector<BuildingInfo*> BuildingProxy::All() {
  std::vector<BuildingInfo*> out;
  for (auto& [id, list] : dicBuildingList)
    for (auto& e : list) out.push_back(e.get());
  return out;
}

void RegisterBuildingProxy() {
  DataManager::RegisterProxy("BuildingProxy", [](GameMode m) -> IProxy* { return &BuildingProxy::Same(m); });
  RegisterDepotProxy();
  RegisterDepotCtrller();
  RegisterDepotWindows();
  RegisterConstructionUnlockTipUI();
  RegisterBuyMaterialWindows();
  RegisterConsumeMaterial();
}

// Start (2, 3) and end (4, 5) are sent as ["2x3", "4x5"].
Json GridRect(const Grid& start, const Grid& end) { return Json::array({ServerGridId(start), ServerGridId(end)}); }

Json IntArray(const std::vector<int>& ids) {
  Json a = Json::array();
  for (int i : ids) a.push_back(i);
  return a;
}

// The array's order is what is sent, so the arguments must keep their places. Of the config row
// only the storable flag is kept, and a null row counts as not storable.
BuildingPutReq::BuildingPutReq(int u, int def, const Grid& s, const Grid& e, const std::vector<int>& blocks, int o,
                               int fromPkg, std::int64_t t, const Bm_buildingConfig* config, std::function<void()> cb)
    : Request("building.put", Json::array({u, def, GridRect(s, e), IntArray(blocks), o, fromPkg, t})),
      userId(u), itemDefId(def), orient(o), isFromPkg(fromPkg), start(s), end(e), blockIds(blocks), reqTime(t),
      storable(config && config->storable), callback(std::move(cb)) {}

void BuildingPutReq::Do(ServiceSuccess onSuccess, ServiceFail onFail) {
  Request::Do(std::move(onSuccess), std::move(onFail));
  // Runs as soon as the base call returns, without regard to the answer, and only for a storable
  // thing.
  if (storable && callback) callback();
}

void BuildingPutReq::Sucess(const Json& message) {
  Vo::Ground g;
  Vo::Building b;
  bool mapped = message.is_object() && message.contains("ground") && message.contains("building") &&
                engine::json::FromJson(message["ground"], g).ok() && engine::json::FromJson(message["building"], b).ok();
  // The proxy is updated before the callback, so the callback finds the server's ids in place. An
  // answer that does not map still reports success but with an empty any, which callers must test
  // before casting.
  if (mapped) BuildingProxy::Automatic().UpdateServerInfo(b, g);
  else engine::Log::Warning("building.put: answer without ground and building records");
  if (successCallBack) successCallBack(mapped ? std::any(b) : std::any());
}

BuildingMoveReq::BuildingMoveReq(int u, const Grid& origin, int layer, const Grid& ns, const Grid& ne,
                                 const std::vector<int>& blocks)
    : Request("building.move", Json::array({u, ServerGridId(origin), layer, GridRect(ns, ne), IntArray(blocks)})) {
  bImmediate = true;
}
// The raw answer is handed on and the proxy is not touched here; rotate, take back, sell and cut
// ribbon do the same.
void BuildingMoveReq::Sucess(const Json& message) {
  if (successCallBack) successCallBack(message);
}

BuildingRotateReq::BuildingRotateReq(int u, const Grid& s, const Grid& e, const std::vector<int>& blocks, int layer,
                                     int orient)
    : Request("building.rotate", Json::array({u, GridRect(s, e), IntArray(blocks), layer, orient})) {
  bImmediate = true;
}
void BuildingRotateReq::Sucess(const Json& message) {
  if (successCallBack) successCallBack(message);
}

BuildingTakeBackReq::BuildingTakeBackReq(int u, const Grid& s, int layer)
    : Request("building.takeback", Json::array({u, ServerGridId(s), layer})) {}
void BuildingTakeBackReq::Sucess(const Json& message) {
  if (successCallBack) successCallBack(message);
}

ItemBuyReq::ItemBuyReq(int u, int def, int count) : Request("item.buy", Json::array({u, def, count})) {}
// The answer is dropped, and a success callback given to Do is not called from here.
void ItemBuyReq::Sucess(const Json&) {}

std::optional<BuildingRecordsAck> BuildingRecordsAck::From(const Json& message) {
  BuildingRecordsAck ack;
  if (!message.is_object() || !message.contains("ground") || !message.contains("building")) return std::nullopt;
  // Both records must parse, so a caller gets a matching pair or nothing.
  if (!engine::json::FromJson(message["ground"], ack.ground).ok() ||
      !engine::json::FromJson(message["building"], ack.building).ok())
    return std::nullopt;
  return ack;
}

BuildingSellReq::BuildingSellReq(int u, const Grid& s, int layer)
    : Request("building.sell", Json::array({u, ServerGridId(s), layer})) {}
void BuildingSellReq::Sucess(const Json& message) {
  if (successCallBack) successCallBack(message);
}

BuildingBuyReq::BuildingBuyReq(int u, int def, const Grid& s, const Grid& e, const std::vector<int>& blocks, int o,
                               std::int64_t t)
    : Request("building.buy", Json::array({u, def, GridRect(s, e), IntArray(blocks), o, t})) {
  bImmediate = true;
}
void BuildingBuyReq::Sucess(const Json& message) {
  auto ack = BuildingRecordsAck::From(message);
  // The proxy is brought up to date before the callback runs; with an unusable answer it stays as
  // it was and the callback gets an empty any.
  if (ack) BuildingProxy::Automatic().UpdateServerInfo(ack->building, ack->ground);
  if (successCallBack) successCallBack(ack ? std::any(*ack) : std::any());
}

BuildingUpgradeReq::BuildingUpgradeReq(int u, const Grid& s, int layer, std::int64_t second)
    : Request("building.upgrade", Json::array({u, ServerGridId(s), layer, second})) {}
void BuildingUpgradeReq::Sucess(const Json& message) {
  auto ack = BuildingRecordsAck::From(message);
  // Only the ids and the ground are taken, because the thing may have changed its level locally
  // while the request was under way.
  if (ack) BuildingProxy::Automatic().UpdateServerInfoOnlyDecorId(ack->building, ack->ground);
  if (successCallBack) successCallBack(ack ? std::any(*ack) : std::any());
}

BuildingCutRibbonReq::BuildingCutRibbonReq(int u, const Grid& s, int layer, std::int64_t second)
    : Request("building.cutRibbon", Json::array({u, ServerGridId(s), layer, second})) {
  bImmediate = true;
}
void BuildingCutRibbonReq::Sucess(const Json& message) {
  if (successCallBack) successCallBack(message);
}

BuildingPayForSpeedUpReq::BuildingPayForSpeedUpReq(int u, const Grid& s, int layer, int cost, std::int64_t second)
    : Request("building.payForSpeedUp", Json::array({u, ServerGridId(s), layer, cost, second})) {
  bImmediate = true;
}
void BuildingPayForSpeedUpReq::Sucess(const Json& message) {
  // The answer may be a bare boolean or an object with a boolean status; other forms count as not
  // paid. The money is taken over only after a true status, yet the callback runs either way and
  // must read the flag.
  bool status = false;
  if (message.is_boolean()) status = message.get<bool>();
  else if (message.is_object() && message.contains("status") && message["status"].is_boolean())
    status = message["status"].get<bool>();
  if (status) TakeServerMoney(message);
  if (successCallBack) successCallBack(status);
}

void SendRequest(std::shared_ptr<Request> request, std::function<void(int)> onFail) {
  const std::string name = request->APIName;
  request->Do([](const std::any&) {},
              [name, onFail](int code, const std::string& msg) {
                engine::Log::Warning(name + " refused: " + std::to_string(code) + " " + msg);
                if (onFail) onFail(code);
              });
}
