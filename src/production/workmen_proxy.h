// The production data proxy: one BuildingWorkmenInfo per producer of a town, keyed by the server
// cell id of its start cell, filled from the login payload through each kind's server-data
// handler; and the workshop and workbench server-data handlers.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/production/workmen_info.h"

// "building.produce"'s answer.
struct AddProductToSlotAck {
  std::shared_ptr<Vo::BuildingProduceInfo> produceInfo;
  std::shared_ptr<Vo::BuildingProduceArr> produceQueue;
};
// "flower.make"'s answer.
struct AddFlowerMakeAck {
  std::map<std::string, Vo::FlowerQueue> flowerQueueList;
  std::shared_ptr<Vo::FlowerProduceInfo> flowerProduceInfo;
};

class BuildingWorkmenProxy : public Proxy<BuildingWorkmenProxy>, public IProxy {
 public:
  static constexpr int StartSlotId = 0;
  void NewOrClear() override;
  // The own-town proxy hands the payload to the three kinds' handlers; a visited town's proxy
  // fills only itself (its records, from the visited payload's workshop lists when present).
  void Init(const GameInitAck& ack) override;
  void ParseServerInfo(int type, const std::vector<engine::json::Json>& param);
  BuildingWorkmenInfo* GetBuildingWorkmenInfo(const std::string& grid, bool bCreate);
  void MoveBuilding(const std::string& startgrid, const std::string& endgrid, int buildingdefId);
  BuildingWorkmenSlotInfo* AddProduceToSlot(const std::string& gridId, int produceId, int slotId);
  std::vector<BuildingWorkmenInfo*> workmenList() const;
  void SaveProduceInfo(AddProductToSlotAck& ack);
  void SaveProduceInfo(AddFlowerMakeAck& ack);
  // Places one server record (a shared_ptr of either record type) into its slot.
  std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*> ParseServerProduceInfo(const std::any& produceinfo);
  // The same, remembering each building's producer in `producers` (decor id to producer) for the
  // records that follow in one parse.
  std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*> ParseServerProduceInfo(
      const std::any& produceinfo, std::unordered_map<int, BuildingWorkmenInfo*>* producers);
  // The same for a record already typed (the login parse's), without wrapping it; a new produce
  // takes its recipe from `recipes` when given.
  template <class Record>
  std::pair<BuildingWorkmenInfo*, BuildingWorkmenSlotInfo*> ParseServerProduceInfo(
      const std::shared_ptr<Record>& record, std::unordered_map<int, BuildingWorkmenInfo*>* producers,
      WorkmenRecipeCache* recipes = nullptr);
  void ParseServerProduceArr(const std::any& producearr);
  int ProduceQueueIndex(const BuildingInfo* binfo, const BuildingWorkmenSlotProduceInfo* produce);
  // Finished produces of every slot, the latest end first.
  std::vector<BuildingWorkmenSlotProduceInfo*> GetDoneProduces(BuildingWorkmenInfo* workmenInfo);
  BuildingWorkmenSlotProduceInfo* GetCanHarvestProduce(BuildingWorkmenInfo* workmenInfo);
  // The products fit into the depots (a failing check raises the depot-full tip).
  static bool CanHarvestProduce(const BuildingWorkmenSlotProduceInfo* produce);

 private:
  std::map<std::string, std::unique_ptr<BuildingWorkmenInfo>> dicWorkmenInfo;
  std::vector<std::string> order_;  // keys in the order they were first made
};

class BuildingWorkmenServerDataHandler : public IWorkmenServerDataHandler {
 public:
  void ParseServerInfo(const std::vector<engine::json::Json>& param) override;
  void ParseServerProduceArr(const std::any& producearr) override;
  int ProduceQueueIndex(const BuildingInfo* binfo, const BuildingWorkmenSlotProduceInfo* produce) override;
  int ProductProduceCount(int) override { return 0; }
  // The records of one building in slot order: unfinished first, each part by start time.
  static void SortBuildingProduceInfo(std::vector<std::shared_ptr<Vo::BuildingProduceInfo>>& list, std::int64_t now);
  // Fills `into` (the own-town proxy, or a visited town's own proxy). `nums` and `infos` are
  // arrays of records or the payload's objects of them (their values are the records).
  void ParseInto(BuildingWorkmenProxy& into, const engine::json::Json& nums, const engine::json::Json& infos,
                 const engine::json::Json& arrs);
  void Reset() { dicProduceArrList.clear(); }
  std::map<std::string, Vo::BuildingProduceArr> dicProduceArrList;
};

class FlowerTableServerDataHandler : public IWorkmenServerDataHandler {
 public:
  void ParseServerInfo(const std::vector<engine::json::Json>& param) override;
  void ParseServerProduceArr(const std::any& producearr) override;
  int ProduceQueueIndex(const BuildingInfo* binfo, const BuildingWorkmenSlotProduceInfo* produce) override;
  int ProductProduceCount(int productId) override;
  void ParseInto(BuildingWorkmenProxy& into, const engine::json::Json& benches, const engine::json::Json& queues,
                 const engine::json::Json& runs, const engine::json::Json& made, bool keepTables);
  void Reset() {
    mFlowerQueueList.clear();
    mflowerArrangementList.clear();
  }
  std::map<std::string, Vo::FlowerQueue> mFlowerQueueList;
  std::map<std::string, Vo::FlowerArrangement> mflowerArrangementList;
};

// Registers the proxy in its session slot (after the building proxy).
void RegisterBuildingWorkmenProxy();
