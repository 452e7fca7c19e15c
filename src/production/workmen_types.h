// The production framework's kinds and the five interfaces through which it sees a producer's
// table rows and server records: a producer's configuration, a recipe, one production record, the
// kind's parser of server data and the kind's actions. The workshop and flower-workbench wrappers
// hold their row together with its table (a table reload must not leave them pointing into freed
// rows; a produce per record makes many wrappers of one row, so none copies it).
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/pool.h"
#include "engine/core/reflect.h"
#include "src/config/rows/Bm_building_produceConfig.h"
#include "src/config/rows/Bm_building_workmenConfig.h"
#include "src/config/rows/Bm_flower_arrangementConfig.h"
#include "src/config/rows/Bm_flower_partConfig.h"
#include "src/config/rows/Bm_flower_workbenchConfig.h"
#include "src/data/entity.h"

class BuildingInfo;
class BuildingWorkmenInfo;
class BuildingWorkmenSlotInfo;
class BuildingWorkmenSlotProduceInfo;
class ItemInfo;

namespace Vo {
struct BuildingProduceInfo {
  std::int32_t prodId = 0, userId = 0, produceId = 0, workmenId = 0, produceType = 0, startTime = 0, endTime = 0;
  std::map<std::string, std::int32_t> produce;
  std::int32_t exp = 0, decorId = 0, slotid = 0;
};
struct BuildingProduceArr {
  std::int32_t userId = 0, decorId = 0;
  std::map<std::string, std::int32_t> prodIdArr;
};
struct ProduceQueueNumber {
  std::int32_t userId = 0, decorId = 0, queueNumber = 0;
};
struct FlowerBuilding {
  std::int32_t userId = 0, decorId = 0, queueNum = 0;
};
struct FlowerQueue {
  std::int32_t userId = 0, decorId = 0;
  std::map<std::string, std::int32_t> produceArray;
};
struct FlowerProduceInfo {
  std::int32_t produceId = 0, userId = 0, flowerArrangementId = 0;
  std::string flowerRequirements;
  std::int32_t finishTime = 0, decorId = 0, slotid = 0;
};
struct FlowerArrangement {
  std::int32_t userId = 0, flowerArrangementId = 0, count = 0;
};
BM_FIELDS(BuildingProduceInfo, prodId, userId, produceId, workmenId, produceType, startTime, endTime, produce, exp,
          decorId, slotid)
BM_FIELDS(BuildingProduceArr, userId, decorId, prodIdArr)
BM_FIELDS(ProduceQueueNumber, userId, decorId, queueNumber)
BM_FIELDS(FlowerBuilding, userId, decorId, queueNum)
BM_FIELDS(FlowerQueue, userId, decorId, produceArray)
BM_FIELDS(FlowerProduceInfo, produceId, userId, flowerArrangementId, flowerRequirements, finishTime, decorId, slotid)
BM_FIELDS(FlowerArrangement, userId, flowerArrangementId, count)
}  // namespace Vo

// A town's production objects come and go by the thousand at every load: their blocks come from
// the engine's pool (a virtual destructor hands back the size that was made).
struct WorkmenPooled {
  static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { engine::pool::Free(p, size); }
};

class IWorkmenConfig : public WorkmenPooled {
 public:
  virtual ~IWorkmenConfig() = default;
  virtual int workmenId() const = 0;
  virtual const std::vector<int>& produceLists() const = 0;
  virtual const std::vector<int>& produceListUnlocks() const = 0;
  virtual int produceQueueLimit() const = 0;
  virtual int produceQueueOwen() const = 0;
  virtual const std::vector<int>& produceQueuePrices() const = 0;
  virtual int produceType() const = 0;
  virtual int coolDownId() const = 0;
  virtual const std::vector<int>& productAnchorPoints() const = 0;
};

class IWorkmenProductConfig : public WorkmenPooled {
 public:
  virtual ~IWorkmenProductConfig() = default;
  virtual int produceId() const = 0;
  virtual int produceTime() const = 0;
  virtual int exp() const = 0;
  // Built once and the same list afterwards.
  virtual const std::vector<EntityData>& needMaterial() = 0;
  virtual const std::vector<EntityData>& produces() = 0;
  // A new entity on every call.
  virtual EntityData iconEntity() const = 0;
};

class IWorkmenProductServerInfo : public WorkmenPooled {
 public:
  virtual ~IWorkmenProductServerInfo() = default;
  virtual int prodId() const = 0;
  virtual int produceId() const = 0;
  virtual int endTime() const = 0;
  // A new list on every call.
  virtual std::vector<EntityData> produces() const = 0;
};

class IWorkmenServerDataHandler {
 public:
  virtual ~IWorkmenServerDataHandler() = default;
  // Workshops: [produceListNum values, produceInfoList values, produceArrList]; the workbench:
  // [flowerBuildingList, flowerQueueList, flowerProduceList, flowerArrangementList]; the mine:
  // [mineList]. Each element is the payload member's JSON (null when absent).
  virtual void ParseServerInfo(const std::vector<engine::json::Json>& param) = 0;
  virtual void ParseServerProduceArr(const std::any& producearr) = 0;
  virtual int ProduceQueueIndex(const BuildingInfo* binfo, const BuildingWorkmenSlotProduceInfo* produce) = 0;
  virtual int ProductProduceCount(int productId) = 0;
};

class BuildingProduce;
class IWorkmenEventHander {
 public:
  virtual ~IWorkmenEventHander() = default;
  virtual void OpenWorkmenPanel(BuildingWorkmenInfo* workmenInfo) = 0;
  virtual void CloseWorkmenPanel() = 0;
  virtual void UpdateSlots(BuildingWorkmenInfo* workmenInfo, BuildingWorkmenSlotInfo* sinfo) = 0;
  virtual void AddSlotProduct(BuildingWorkmenInfo* openWorkmenInfo, BuildingProduce* info, BuildingInfo* openBuildingInfo,
                              BuildingWorkmenSlotInfo* sinfo) = 0;
  virtual void SkipProductTime(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotInfo* sinfo) = 0;
  virtual void UnlockSlot(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotInfo* sinfo) = 0;
  virtual void HarvestProduct(BuildingInfo* openBuildingInfo, BuildingWorkmenSlotProduceInfo* pdata) = 0;
  virtual void SelectProduct(BuildingProduce* info) = 0;
};

// The columns a workshop row and a workbench row share under the same names; each kind names
// its id and recipe list itself.
template <class Row>
class WorkmenRowConfig : public IWorkmenConfig {
 public:
  explicit WorkmenRowConfig(std::shared_ptr<const Row> row) : row_(std::move(row)), config(*row_) {}
  const std::vector<int>& produceListUnlocks() const override { return config.produceListUnlocks; }
  int produceQueueLimit() const override { return config.produceQueueLimit; }
  int produceQueueOwen() const override { return config.produceQueueOwen; }
  const std::vector<int>& produceQueuePrices() const override { return config.produceQueuePrices; }
  int produceType() const override { return config.produceType; }
  int coolDownId() const override { return config.coolDownId; }
  const std::vector<int>& productAnchorPoints() const override { return config.productAnchorPoints; }

 private:
  std::shared_ptr<const Row> row_;

 public:
  const Row& config;
};

// A recipe row with its produce time and the lists built once from it.
template <class Row>
class WorkmenRowProductConfig : public IWorkmenProductConfig {
 public:
  explicit WorkmenRowProductConfig(std::shared_ptr<const Row> row) : row_(std::move(row)), config(*row_) {}
  int produceTime() const override { return config.produceTime; }

 private:
  std::shared_ptr<const Row> row_;

 public:
  const Row& config;

 protected:
  std::optional<std::vector<EntityData>> mneedMaterial, mproduces;
};

// A server record shared with the proxy.
template <class Record>
class WorkmenRecordServerInfo : public IWorkmenProductServerInfo {
 public:
  explicit WorkmenRecordServerInfo(std::shared_ptr<Record> info) : mproduceInfo(std::move(info)) {}
  std::shared_ptr<Record> mproduceInfo;
};

// ---- workshops ----
class BuildingWorkmenConfig : public WorkmenRowConfig<Bellmeadow::Config::Bm_building_workmenConfig> {
 public:
  using WorkmenRowConfig::WorkmenRowConfig;
  int workmenId() const override { return config.workmenId; }
  const std::vector<int>& produceLists() const override { return config.produceLists; }
};

class BuildingWorkmenProductConfig : public WorkmenRowProductConfig<Bellmeadow::Config::Bm_building_produceConfig> {
 public:
  using WorkmenRowProductConfig::WorkmenRowProductConfig;
  int produceId() const override { return config.produceId; }
  // The row's experience times the product's upper amount (below 1 counts as 1).
  int exp() const override;
  const std::vector<EntityData>& needMaterial() override;
  const std::vector<EntityData>& produces() override;
  EntityData iconEntity() const override;
};

class BuildingWorkmenProductServerInfo : public WorkmenRecordServerInfo<Vo::BuildingProduceInfo> {
 public:
  using WorkmenRecordServerInfo::WorkmenRecordServerInfo;
  int prodId() const override { return mproduceInfo->prodId; }
  int produceId() const override { return mproduceInfo->produceId; }
  int endTime() const override { return mproduceInfo->endTime; }
  std::vector<EntityData> produces() const override;
};

// ---- the flower workbench ----
class FlowerTableWorkmenConfig : public WorkmenRowConfig<Bellmeadow::Config::Bm_flower_workbenchConfig> {
 public:
  using WorkmenRowConfig::WorkmenRowConfig;
  int workmenId() const override { return config.flowerWorkbenchId; }
  const std::vector<int>& produceLists() const override { return config.flowerArrangementLists; }
};

class FlowerTableProductConfig : public WorkmenRowProductConfig<Bellmeadow::Config::Bm_flower_arrangementConfig> {
 public:
  using WorkmenRowProductConfig::WorkmenRowProductConfig;
  int produceId() const override { return config.flowerArrangementId; }
  // Per arrangement item: exp times productCount when productCount is 1 or more.
  int exp() const override;
  const std::vector<EntityData>& needMaterial() override;
  const std::vector<EntityData>& produces() override;
  EntityData iconEntity() const override;
  // The part rows of the eight requirement columns, in column order (a part listed twice is
  // there twice; ids of 0 or less and ids without a row are skipped).
  const std::vector<Bellmeadow::Config::Bm_flower_partConfig>& needParts();
  static std::vector<Bellmeadow::Config::Bm_flower_partConfig> GetNeedParts(const std::vector<int>& requireParts);
  static std::vector<EntityData> GetNeedMaterialEntitys(const std::vector<int>& requireParts);

 private:
  std::optional<std::vector<Bellmeadow::Config::Bm_flower_partConfig>> mneedParts;
};

class FlowerTableProductServerInfo : public WorkmenRecordServerInfo<Vo::FlowerProduceInfo> {
 public:
  using WorkmenRecordServerInfo::WorkmenRecordServerInfo;
  int prodId() const override { return mproduceInfo->produceId; }
  int produceId() const override { return mproduceInfo->flowerArrangementId; }
  int endTime() const override { return mproduceInfo->finishTime; }
  std::vector<EntityData> produces() const override;
};

// A recipe as a producer offers it and as a produce refers to it.
class BuildingProduce : public WorkmenPooled {
 public:
  BuildingProduce(std::unique_ptr<IWorkmenProductConfig> tconfig, std::optional<EntityData> tdata, int producecount);
  std::unique_ptr<IWorkmenProductConfig> config;
  std::optional<EntityData> checkLockEntity;
  int ProduceCount = 0;
  std::vector<EntityData> needMaterial;
  EntityData iconEntity;
  bool bConsumeAnyWay = false;
  // True without a lock condition, else when the player's level reaches it.
  bool isUnlock() const;
  ItemInfo* itemInfo() const;
  int unlockLevel() const { return checkLockEntity ? checkLockEntity->count() : 0; }
};

// The kinds and the factories.
struct WorkmenUtility {
  static constexpr int BuildingWorkmen = 1, FlowerMakeTable = 2, Mine = 3;
  static std::unique_ptr<IWorkmenConfig> GetWorkmenConfig(int buildingDefId);
  static std::unique_ptr<IWorkmenProductConfig> GetProductConfig(int produceId);
  // For a std::shared_ptr of Vo::BuildingProduceInfo or Vo::FlowerProduceInfo; null otherwise.
  static std::unique_ptr<IWorkmenProductServerInfo> GetProductServerInfo(const std::any& serverinfo);
  static std::unique_ptr<IWorkmenProductServerInfo> GetProductServerInfo(const std::shared_ptr<Vo::BuildingProduceInfo>& r);
  static std::unique_ptr<IWorkmenProductServerInfo> GetProductServerInfo(const std::shared_ptr<Vo::FlowerProduceInfo>& r);
  // One shared handler per kind for the process; null for any other value.
  static IWorkmenServerDataHandler* GetServerDataHandler(int type);
};

struct WorkmenHandlerFactory {
  static bool isWorkmen(const BuildingWorkmenInfo* workmenInfo);
  static bool isFlowerTable(const BuildingWorkmenInfo* workmenInfo);
  static IWorkmenEventHander* GetHandler(const BuildingWorkmenInfo* workmenInfo);
};

// The level condition of a recipe: ReachLevel, module None, item 1, amount = the level.
EntityData LevelCondition(int level);
// The diamond price entity of one extra slot.
EntityData DiamondCost(int amount);
// The products of a server map (entity id to amount), one entity per entry in map order.
std::vector<EntityData> EntitiesOf(const std::map<std::string, std::int32_t>& produce);
