// The mine: a tool used on it yields drops the server rolls at once; the drops wait on the mine
// as bubbles until a tap collects them all. MineProxy keeps the model of a town, MineInfo the
// placed mine, its table row and one drop entry per dropped unit.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/config/rows/Bm_building_mineConfig.h"
#include "src/config/rows/Bm_building_mine_dropConfig.h"
#include "src/core/proxy.h"
#include "src/data/entity.h"
#include "src/production/workmen_types.h"

class BuildingInfo;

struct BrushMineAck {
  std::map<std::string, std::int32_t> drop;
  std::int32_t requireId = -1;
  std::int32_t exp = 0;
};
BM_FIELDS(BrushMineAck, drop, requireId, exp)

enum class MineState : int { Idle = 0, Working = 1, Finished = 2 };

struct MineConst {
  static constexpr int MineBuildingId = 25080002;
  static constexpr int DigTool = 42070001, Drill = 42070002, Bomb = 42070003;
};

class MineInfo {
 public:
  MineInfo(int buildingId, MineState mState, GameMode mode);
  MineState State = MineState::Idle;
  BuildingInfo* BuildngInfo = nullptr;
  // Collected entries are empty places.
  std::vector<std::optional<EntityData>> Rewards;
  // The row of the building's current definition (it follows an upgrade); null without one.
  const Bellmeadow::Config::Bm_building_mineConfig* MineCfg();
  int Layer() const;
  std::string GridId() const;
  void SetDropItemData(const std::map<std::string, std::int32_t>& ids);
  // Empties one entry; when none is left the list is cleared and "MineEvent::ReceiveMine" goes out.
  void GainReward(std::size_t itemIndex);

 private:
  std::optional<Bellmeadow::Config::Bm_building_mineConfig> row_;
};

class MineProxy : public Proxy<MineProxy> {
 public:
  std::unique_ptr<MineInfo> InfoData;
  int CurConsumeItemId = -1;
  bool NeedPlayWorkingAnim = false;
  bool isWorking = false;
  std::function<void()> RefreshDropItems;
  void InitInfoData(int buildingId, std::function<void()> refreshDropItemsCb);
  void Init(int v, const std::optional<BrushMineAck>& ack);
  int AvailableRewordCount() const;
};

// The drop row of a tool, or null.
const Bellmeadow::Config::Bm_building_mine_dropConfig* MineDropRow(int toolId);

class MineServerDataHandler : public IWorkmenServerDataHandler {
 public:
  void ParseServerInfo(const std::vector<engine::json::Json>& param) override;
  void ParseServerProduceArr(const std::any&) override {}
  int ProduceQueueIndex(const BuildingInfo*, const BuildingWorkmenSlotProduceInfo*) override { return -1; }
  int ProductProduceCount(int) override { return 0; }
  // Fills `into` from a mineList: the entry of `userId` (the own id when -1 and `into` is the own proxy).
  static void ParseInto(MineProxy& into, const engine::json::Json& mineList, int userId);
};

// "mine.burst" and "mine.receive".
void SendMineBurst(const std::string& gridId, int layer, int toolId);
void SendMineReceive();
