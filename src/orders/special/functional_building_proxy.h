// The special buildings as the client mirrors them: each NPC's friendship record, its current
// order (a slot order of the login list), today's served and reset counts per order type, and the
// per-building view built afresh on every lookup.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "src/config/rows/Bm_building_specialConfig.h"
#include "src/config/rows/Bm_orderConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/core/request.h"
#include "src/data/entity.h"
#include "src/orders/board/order_vo.h"

class SpeedupConfigInfo;
class FunctionalBuildingProxy;

namespace Vo {
struct OrderBuildingFriendship {
  std::int32_t userId = 0, friendshipId = 0, friendshipExp = 0, friendshipLevel = 0;
  std::map<std::string, std::int32_t> rewardRecord;
};
BM_FIELDS(OrderBuildingFriendship, userId, friendshipId, friendshipExp, friendshipLevel, rewardRecord)
}  // namespace Vo

struct FunctionalBuildingFriendlyPointInfo {
  int level = -1, maxPoints = 0, increasePoints = 0, orderType = -1;
  std::vector<EntityData> rewards;
  int resource = -1;
  std::string iconResource;
};

struct FunctionalBuildingFriendlyProgress {
  int currPoints = 0, nextPoints = 0, currLevel = 0, maxLevel = 0;
  float currPointsRate = 0;
  int currResource = -1, nextResource = -1;
  std::string iconResource;
  std::optional<std::vector<EntityData>> currRewards;
  std::vector<EntityData> nextRewards;
};

class FunctionalBuildingOrderInfo {
 public:
  void InitOrder(int orderId, int position, std::vector<EntityData> require, std::vector<EntityData> rewards,
                 std::vector<EntityData> exRewards, std::int64_t refreshTime);
  std::optional<Bellmeadow::Config::Bm_orderConfig> orderConfig;
  int position = 0;
  std::vector<EntityData> require, rewards, exRewards;
  std::int64_t refreshTime = 0;

  std::vector<EntityData> allRewards() const;
  bool isCooling() const;
  bool isReachCountUpperLimit() const;
  int countUpperLimit() const;
  int costForOrderResetCount() const;
  bool CanGetRewards() const;
};

class FunctionalBuildingInfo {
 public:
  static constexpr int kMaxFriendshipLevel = 5;
  void InitConfig(int buildingDefId);
  void InitWithFriendshipId(int friendshipId);
  void InitData(Vo::OrderBuildingFriendship* record);
  void InitOrder(int orderType);

  int buildingDefId = 0;
  std::optional<Bellmeadow::Config::Bm_building_specialConfig> config;
  std::vector<FunctionalBuildingFriendlyPointInfo> m_ListFriendlyPoint;
  const SpeedupConfigInfo* gemSpeedupConfig = nullptr;
  std::shared_ptr<FunctionalBuildingOrderInfo> orderInfo;
  // The friendship record in the source's map, looked up by its id at each call: a login or
  // visit clears the map, and a view held past that finds the new record or none, never a
  // freed one.
  Vo::OrderBuildingFriendship* data() const;
  bool IsValid = false;
  // The town's proxy the view reads; the shown town's when none is given.
  FunctionalBuildingProxy* source = nullptr;
  // The source's generation when this view was made: its rows and order were read from the
  // records then, so a view of an older generation must be made again.
  std::uint64_t generation = 0;

  int GetOrderType(int level = -1) const;
  int GetBoarderId() const;
  int GetFriendshipMax(int level = -1) const;
  int GetResourceId(int level) const;
  int GetGemSpeedUpCost(int secondsLeft) const;
  std::optional<FunctionalBuildingFriendlyProgress> GetCurrentProgress() const;
  int GetCurrentRewardLevel() const;
  bool CanGetRewards() const;
  // The extra drops the current order type may yield: one entity per drop item, the group's
  // roll count as its amount.
  std::vector<EntityData> GetPossibilityData() const;

 private:
  int friendshipId_ = -1;  // the record's id; -1 when the view was made without one
};

class FunctionalBuildingProxy : public Proxy<FunctionalBuildingProxy>, public IProxy {
 public:
  std::map<std::string, Vo::Order> m_DicUserAllOrders;
  std::map<std::string, Vo::OrderBuildingFriendship> m_DicAllBuildingFriendship;
  std::map<int, int> m_DicFinishedOrderCount, m_DicFinishedOrderResetCount;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  // Moves each time the records are cleared; views taken before then hold freed records.
  std::uint64_t Generation() const { return generation_; }

  const Vo::Order* GetUserOrderByOrderType(int orderType) const;
  void RefreshOrderInfo(const Vo::Order& order);
  Vo::OrderBuildingFriendship* GetBuildingFriendship(int friendshipId);
  std::shared_ptr<FunctionalBuildingInfo> GetFunctionalBuildingInfo(int buildingDefId);
  std::shared_ptr<FunctionalBuildingInfo> GetInfoByFriendshipId(int friendshipId);
  std::shared_ptr<FunctionalBuildingOrderInfo> GetFunctionBuildingOrderInfo(int orderType) const;
  void AddFriendshipExp(int friendshipId, int points);
  void AddOrderFinishedCount(int orderType) { ++m_DicFinishedOrderCount[orderType]; }
  void AddOrderFinishedResetCount(int orderType) { ++m_DicFinishedOrderResetCount[orderType]; }
  int GetCurrentOrderFinishCount(int orderType) const;
  int GetCurrentOrderFinishResetCount(int orderType) const;
  void ResetOrderFinishedCount(int orderType);
  void ResetOrderFinishedResetCount(int orderType);
  int GetCountUpperLimit(int orderType) const;
  bool IsReachCountUpperLimit(int orderType) const;
  int GetCostForOrderResetCount(int orderType) const;

 private:
  std::uint64_t generation_ = 0;
};

class OrderGetBuildingFriendshipRewardRequest : public Request {
 public:
  OrderGetBuildingFriendshipRewardRequest(int friendshipId, int level);
  int userId = -1, friendshipId = -1, level = -1;
  std::int64_t reqTime = -1;
  void Sucess(const Json& message) override;
};

// A rank of the friendship table: double quotes trimmed at both ends, then a decimal integer;
// anything else reads 0.
int ParseRank(const std::string& text);
// A profile entry of counts per order type ("12", "113"): a JSON object of decimal keys.
std::map<int, int> ReadTypeCounts(const std::string& info);

void RegisterFunctionalBuildingProxy();
