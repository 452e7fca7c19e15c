// One producer's production state: its recipes, slot prices, speed-up tiers and slot queue. A
// slot's state and a produce's being finished are never stored: they are read from the end times
// and the server clock on every call. A produce started on the client carries a placeholder end
// until the server's record is bound to it.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/production/workmen_types.h"

class BuildingInfo;
class SpeedupConfigInfo;

enum class SlotState : int { Lock = 0, Working = 1, Idle = 2 };
const char* SlotStateName(SlotState s);

// The recipes of one pass over a town's server records, one per recipe id: the produces made for
// the records share their recipe (read only once made) instead of each building its own.
class WorkmenRecipeCache {
 public:
  // Null (and remembered so) for a recipe without a table row.
  const std::shared_ptr<BuildingProduce>& Get(int produceId);

 private:
  std::unordered_map<int, std::shared_ptr<BuildingProduce>> recipes_;
};

class BuildingWorkmenSlotProduceInfo : public WorkmenPooled {
 public:
  BuildingWorkmenSlotProduceInfo(BuildingWorkmenSlotInfo* tslot, int produceId, int tendtime, int addIndex);
  // A produce made for a server record: the record's recipe, end and products (no recipe
  // without a table row; the record is then not bound).
  BuildingWorkmenSlotProduceInfo(BuildingWorkmenSlotInfo* tslot, std::unique_ptr<IWorkmenProductServerInfo> info);
  // The same with the recipe given (null: no table row).
  BuildingWorkmenSlotProduceInfo(BuildingWorkmenSlotInfo* tslot, std::unique_ptr<IWorkmenProductServerInfo> info,
                                 std::shared_ptr<BuildingProduce> recipe);
  BuildingWorkmenSlotInfo* slotInfo = nullptr;
  // The recipe; a produce made for a server record may share it with others of the same recipe.
  std::shared_ptr<BuildingProduce> produceConfig;
  int endTime = 0;
  int slotAddIndex = 0;
  std::vector<EntityData> produces;
  IWorkmenProductServerInfo* produceInfo() const { return mproduceInfo.get(); }
  // Binds the record: the products become the record's.
  void set_produceInfo(std::unique_ptr<IWorkmenProductServerInfo> info);

 private:
  std::unique_ptr<IWorkmenProductServerInfo> mproduceInfo;
};

class BuildingWorkmenSlotInfo : public WorkmenPooled {
 public:
  BuildingWorkmenSlotInfo(int tslotId, SlotState tstate, BuildingWorkmenInfo* tinfo);
  BuildingWorkmenInfo* workmenInfo = nullptr;
  int slotId = 0;
  bool needAddEFX = false;
  std::vector<std::unique_ptr<BuildingWorkmenSlotProduceInfo>> produceList;

  SlotState storedState() const { return mslotState; }
  SlotState slotState() const;
  BuildingWorkmenSlotProduceInfo* workingProduce() const;
  // Refills the cache with the produces whose end is not later than now, in list order.
  const std::vector<BuildingWorkmenSlotProduceInfo*>& doneProduces();
  void UnLockMe();
  BuildingWorkmenSlotProduceInfo* AddProduct(int produceId, int endtime, int addIndex);
  // Removes the produce when the cache of finished produces is not empty.
  void HarvestProduct(BuildingWorkmenSlotProduceInfo* tinfo);
  // Binds a record (false when its recipe has no table row: nothing changes).
  // A new produce takes its recipe from `recipes` when given.
  bool ServerProduceInfo(std::unique_ptr<IWorkmenProductServerInfo> produce, WorkmenRecipeCache* recipes = nullptr);

 private:
  SlotState mslotState = SlotState::Lock;
  std::vector<BuildingWorkmenSlotProduceInfo*> mdoneProduces;
};

class BuildingWorkmenSlotQueue : public WorkmenPooled {
 public:
  static constexpr int UnlockShowMinLevel = 3;
  BuildingWorkmenSlotQueue(int maxSlotNum, BuildingWorkmenInfo* tworkmenInfo);
  virtual ~BuildingWorkmenSlotQueue() = default;
  std::vector<std::unique_ptr<BuildingWorkmenSlotInfo>> slots;
  BuildingWorkmenInfo* workmenInfo = nullptr;
  int produceInex = 0;

  int unLockSlotNum() const { return munLockSlotNum; }
  // Opens the slots below v; a smaller v re-locks nothing.
  void set_unLockSlotNum(int v);
  BuildingWorkmenSlotInfo* GetSlotInfoBySlotId(int slotId) const;
  bool CanAddProduct() const;
  int GetCanProductSlot() const;
  bool isWorking() const;
  BuildingWorkmenSlotInfo* AddProduceToSlot(int produceId, int slotId);
  std::int64_t GetProduceEndTime(const BuildingWorkmenSlotProduceInfo* produceinfo) const;
  std::vector<BuildingWorkmenSlotInfo*> CanShowSlots();
  virtual int GetEndTime(int produceId, int slotId) const = 0;
  virtual void SortSlotList(std::vector<BuildingWorkmenSlotInfo*>& tlist) const = 0;

 private:
  int munLockSlotNum = 0;
};

class BuildingWorkmenSerialSlot : public BuildingWorkmenSlotQueue {
 public:
  using BuildingWorkmenSlotQueue::BuildingWorkmenSlotQueue;
  // Working until the record arrives.
  int GetEndTime(int, int) const override { return INT_MAX; }
  // Working slots first: server-bound produces by end time, client-added ones after them by
  // add index; then the idle and locked ones by id. A total order, kept stable.
  void SortSlotList(std::vector<BuildingWorkmenSlotInfo*>& tlist) const override;
};

class BuildingWorkmenParallelSlot : public BuildingWorkmenSlotQueue {
 public:
  using BuildingWorkmenSlotQueue::BuildingWorkmenSlotQueue;
  // A produce without its record is working in this queue too (never harvestable before the
  // server decided its end): the same placeholder as the serial queue.
  int GetEndTime(int, int) const override { return INT_MAX; }
  void SortSlotList(std::vector<BuildingWorkmenSlotInfo*>&) const override {}
};

class BuildingWorkmenInfo : public WorkmenPooled {
 public:
  BuildingWorkmenInfo(std::unique_ptr<IWorkmenConfig> tconfig, BuildingInfo* buildinginfo);
  BuildingInfo* myBuidlingInfo = nullptr;
  std::unique_ptr<IWorkmenConfig> config;
  const SpeedupConfigInfo* speedProduce = nullptr;
  std::unique_ptr<BuildingWorkmenSlotQueue> slotQueue;
  std::vector<EntityData> unLockSlotEntitys;
  std::vector<std::unique_ptr<BuildingProduce>> produces;

  std::optional<EntityData> currentUnlockEntity() const;
  int ProduceIndex(const BuildingProduce* me) const;
  void AddProduceCount(int produceId, int num);
  // Recipe by id (the window's lookups), or null.
  BuildingProduce* ProduceById(int produceId) const;
};

// "WorkmenDecorId_" + the map object's instance id (or "[x,y]" of the start cell) + "slotId_" + id.
std::string GetWorkmenSlotTimerName(const BuildingWorkmenSlotInfo* sinfo);
// The current server second.
std::int64_t WorkmenNow();
