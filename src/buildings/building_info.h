// The placed things of one town: the server's cell and building records joined into one
// BuildingInfo per thing, the two-town proxy that keeps them, and the requests that place,
// move, turn, store and buy them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/reflect.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/core/grid.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/core/request.h"

class ItemInfo;

namespace Vo {
// The server's record of one start cell: the instance id of what starts there on each layer.
struct Ground {
  std::int32_t userId = 0;
  std::string gridId;
  std::int32_t layer1Type = 0, layer1 = 0, layer2Type = 0, layer2 = 0, layer3Type = 0, layer3 = 0;
};
struct Building {
  std::int32_t decorId = 0, userId = 0, buildingDefId = 0, orient = 0, effectiveTime = 0, cutRibbon = 0, status = 0;
};
BM_FIELDS(Ground, userId, gridId, layer1Type, layer1, layer2Type, layer2, layer3Type, layer3)
BM_FIELDS(Building, decorId, userId, buildingDefId, orient, effectiveTime, cutRibbon, status)
}  // namespace Vo

// Cell ids: "{x}x{y}" and back. Parsing refuses anything but two optionally signed integers.
std::string ServerGridId(const Grid& g);
std::optional<Grid> ParseServerGridId(const std::string& id);
// The far corner of a width x height footprint from start: East swaps the sizes.
Grid EndGridByOrient(const Grid& start, int width, int height, int orient);

class BuildingInfo {
 public:
  BuildingInfo(std::shared_ptr<const Bellmeadow::Config::Bm_buildingConfig> row, ItemInfo* item,
               std::shared_ptr<Vo::Building> building, std::shared_ptr<Vo::Ground> ground);
  // Held with its table: a reload of the tables at login leaves the row readable.
  std::shared_ptr<const Bellmeadow::Config::Bm_buildingConfig> buildingConfig;
  ItemInfo* itemInfo = nullptr;
  std::shared_ptr<Vo::Building> building;
  std::shared_ptr<Vo::Ground> ground;
  Grid startGrid, endGrid;
  // The record's cell id parsed; false for an unparsable id (the thing is then left off the map).
  bool validGrid = false;

  // Moves on every change of what the thing's countdown reads: the building record replaced or
  // edited (end second, ribbon, status, ids), its row, its cells. Each change takes a fresh
  // value of one counter shared by every BuildingInfo, so no value is ever seen twice: a cache
  // keyed by it never takes a new record (even at a freed one's address) for the one it read.
  std::uint64_t version() const { return version_; }
  // The shared counter: it moves whenever any BuildingInfo changes.
  static std::uint64_t LatestVersion();
  // Edits the building record in place and moves the version; nothing without a record. Every
  // write to the record's fields goes through here (or through the methods below).
  template <class Edit>
  void EditBuilding(Edit&& edit) {
    if (!building) return;
    edit(*building);
    Changed();
  }
  // Moves the version after a change made to the record or the cells.
  void Changed();

  int defId() const { return building ? building->buildingDefId : 0; }
  int layer() const { return buildingConfig ? buildingConfig->layer : 0; }
  void Move(const Grid& to);
  void Rotate(int orient);
  void UpdateBuilding(std::shared_ptr<Vo::Building> b);
  void UpdateGround(std::shared_ptr<Vo::Ground> g);
  void UpdateGroundById(int value);
  // The definition id only; the cells stay until the next move, turn or record change.
  void UpdateBuildingById(int newBuildingId);
  // The row and item entry only; the cells stay as they are.
  void UpdateBuildingConfig(std::shared_ptr<const Bellmeadow::Config::Bm_buildingConfig> row, ItemInfo* item);
  // 1, 2 or 3: the cell record's layer holding this thing (its definition or instance id); 0 for none.
  int groundInfoLayer() const;
  // Inside the footprint, both corners included.
  bool ContainsGrid(const Grid& g) const;
  void Recompute();
  void calEndGrid();

 private:
  std::uint64_t version_ = 0;
};

class BuildingProxy : public Proxy<BuildingProxy>, public IProxy {
 public:
  std::map<std::string, std::shared_ptr<Vo::Ground>> groundList;
  std::map<std::string, std::shared_ptr<Vo::Building>> buildingList;
  std::map<int, std::vector<std::unique_ptr<BuildingInfo>>> dicBuildingList;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  // Fills from the two payload lists (objects keyed by cell id and by instance id).
  void InitFrom(const Json& grounds, const Json& buildings);

  BuildingInfo* AddBuidingInfo(const Grid& grid, int buildingDefId);
  void DelBuildingInfo(BuildingInfo* info);
  void MoveBuildingInfo(BuildingInfo* info, const Grid& to);
  void UpdateServerInfo(const Vo::Building& b, const Vo::Ground& g);
  // Moves a placed thing to another level of its chain: the same records under the new
  // definition id, in the same info object. Returns it; null when the new id has no building
  // row (nothing changes then).
  BuildingInfo* UpgradeBuilding(BuildingInfo* info, int newDefId);
  // The thing at the cell on the layer (0: the topmost) moves to the next level of its chain.
  // Nothing happens past the chain's end, without a chain row or without a thing there; returns
  // whether it moved.
  bool UpgradeBuilding(const Grid& grid, int layer);
  // Moves one record to another definition: out of its list, the cell layer and the building
  // record take the new id, the row and item follow, back into the new id's list. False (nothing
  // changes) when the new id has no building row.
  bool UpdateBuildingId(BuildingInfo* info, int newBuildingId);
  // The server's cell record and only the instance id of its building record; the record's own
  // times and flags stay.
  void UpdateServerInfoOnlyDecorId(const Vo::Building& b, const Vo::Ground& g);

  BuildingInfo* GetBuidlingByGrid(const Grid& grid, int layer);
  // Layers 1, 2, 3 in this order; null for an empty layer.
  std::array<BuildingInfo*, 3> GetBuidlingListByGrid(const Grid& grid);
  // The first record (in the order of All) whose footprint holds the cell, found by a cell index
  // made again only after a record changed (`BuildingInfo::LatestVersion`) or the lists did.
  BuildingInfo* GetBuildingInfoByGrid2(const Grid& grid);
  // How often that index was made (a bench and the tests watch it).
  std::uint64_t CellIndexBuilds() const { return cellIndexBuilds_; }
  std::vector<BuildingInfo*> GetBuildingListByBuildingDefId(int defId);
  std::vector<BuildingInfo*> GetBuildingListByItemSubType(int subType);
  std::vector<BuildingInfo*> FindAll(const std::function<bool(const BuildingInfo&)>& match);
  BuildingInfo* GetBuildingByBuildingDefId(int defId, const Grid* grid);
  BuildingInfo* GetBuildingInfoByDecorId(int decorId);
  std::vector<BuildingInfo*> GetBuildingListWithFilterItemSubType(int defId);
  std::vector<BuildingInfo*> All();
  int mode = 0;  // 0 own town, 1 visited

  // Takes a record out of its definition's list (handing it over) before it is registered again.
  std::unique_ptr<BuildingInfo> RemoveBuildingDictionary(BuildingInfo* info) { return Remove(info); }
  BuildingInfo* AddToBuildingDictionary(std::unique_ptr<BuildingInfo> info) { return Add(std::move(info)); }

 private:
  std::unique_ptr<BuildingInfo> Create(int decorId, const std::string& grid);
  void ListsChanged() { ++listsVersion_; }
  void IndexCells();
  // Cell key -> the records holding the cell, in the order of All; records too large to index
  // cell by cell are looked at one by one.
  std::unordered_map<std::uint64_t, std::vector<BuildingInfo*>> cellIndex_;
  std::vector<BuildingInfo*> unindexed_;
  std::uint64_t listsVersion_ = 1, indexedLists_ = 0, indexedRecords_ = 0, cellIndexBuilds_ = 0;
  BuildingInfo* Add(std::unique_ptr<BuildingInfo> info);
  std::unique_ptr<BuildingInfo> Remove(BuildingInfo* info);
  void RemoveGroundInfo(BuildingInfo* info);
};

// Registers the proxy in its session slot.
void RegisterBuildingProxy();

// The cell rectangle on the wire: [start id, end id].
Json GridRect(const Grid& start, const Grid& end);
Json IntArray(const std::vector<int>& ids);

class BuildingPutReq : public Request {
 public:
  BuildingPutReq(int userId, int itemDefId, const Grid& start, const Grid& end, const std::vector<int>& blockIds,
                 int orient, int isFromPkg, std::int64_t reqTime, const Bellmeadow::Config::Bm_buildingConfig* config,
                 std::function<void()> callback = {});
  int userId, itemDefId, orient, isFromPkg;
  Grid start, end;
  std::vector<int> blockIds;
  std::int64_t reqTime;
  // From the row at construction: the request may wait in the queue over a reload of the tables.
  bool storable = false;
  std::function<void()> callback;
  void Do(ServiceSuccess onSuccess, ServiceFail onFail) override;
  void Sucess(const Json& message) override;
};

class BuildingMoveReq : public Request {
 public:
  BuildingMoveReq(int userId, const Grid& origin, int layer, const Grid& newStart, const Grid& newEnd,
                  const std::vector<int>& blockIds);
  void Sucess(const Json& message) override;
};

class BuildingRotateReq : public Request {
 public:
  BuildingRotateReq(int userId, const Grid& start, const Grid& end, const std::vector<int>& blockIds, int layer,
                    int orient);
  void Sucess(const Json& message) override;
};

class BuildingTakeBackReq : public Request {
 public:
  BuildingTakeBackReq(int userId, const Grid& start, int layer);
  void Sucess(const Json& message) override;
};

// "item.buy": [userId, itemDefId, count]; the price is taken locally by the caller.
class ItemBuyReq : public Request {
 public:
  ItemBuyReq(int userId, int itemDefId, int count);
  void Sucess(const Json& message) override;
};

// "building.sell": [userId, cell, layer]; nothing in the game sends it.
class BuildingSellReq : public Request {
 public:
  BuildingSellReq(int userId, const Grid& start, int layer);
  void Sucess(const Json& message) override;
};

// "building.buy": [userId, itemDefId, [start, end], blockIds, orient, second], sent at once; the
// answer's records replace the local ones.
class BuildingBuyReq : public Request {
 public:
  BuildingBuyReq(int userId, int itemDefId, const Grid& start, const Grid& end, const std::vector<int>& blockIds,
                 int orient, std::int64_t reqTime);
  void Sucess(const Json& message) override;
};

// The answers that carry a thing's records: put, buy, upgrade and ribbon cutting. False when the
// message lacks either record or one does not map.
struct BuildingRecordsAck {
  Vo::Ground ground;
  Vo::Building building;
  static std::optional<BuildingRecordsAck> From(const Json& message);
};

// "building.upgrade": [userId, cell, layer, second]; queued, its answer is not waited for. The
// caller moves the local record on first; the answer brings the instance id and cell record.
class BuildingUpgradeReq : public Request {
 public:
  BuildingUpgradeReq(int userId, const Grid& start, int layer, std::int64_t second);
  void Sucess(const Json& message) override;
};
// "building.cutRibbon": [userId, cell, layer, second]; sent at once.
class BuildingCutRibbonReq : public Request {
 public:
  BuildingCutRibbonReq(int userId, const Grid& start, int layer, std::int64_t second);
  void Sucess(const Json& message) override;
};
// "building.payForSpeedUp": [userId, cell, layer, cost, second]; the client's price of the seconds
// left. The callback gets a bool: the answer itself when it is one, else its "status".
class BuildingPayForSpeedUpReq : public Request {
 public:
  BuildingPayForSpeedUpReq(int userId, const Grid& start, int layer, int cost, std::int64_t second);
  void Sucess(const Json& message) override;
};

// Sends a request through the queue without callbacks of its own; failures go to the central
// handling, and `onFail` (when given) is told the code.
void SendRequest(std::shared_ptr<Request> request, std::function<void(int code)> onFail = {});
