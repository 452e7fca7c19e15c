// The order board as the client mirrors it: one OrderBoardInfo per board with its slots' orders,
// what each order shows (cooling down, deliverable, skip price, bonus rewards) and the state of
// the delivery truck's pending reward, per town.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/config/rows/Bm_orderConfig.h"
#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/data/entity.h"
#include "src/data/vo.h"
#include "src/orders/board/order_vo.h"

class SpeedupConfigInfo;
class OrderBoardInfo;

struct OrderBoardType {
  static constexpr int normal_order_board_id = 16020001;
  static constexpr int normal_train_board_id = 16020002;
  static constexpr int luxury_train_board_id = 16020003;
};

// The bonus rule of a board: N deliveries, then a bonus one (every one when N < 1).
int BonusProgressOf(int orderUpgradeCount, int finishedOrderNum);
// Rewards at a rate: the list itself up to 1.001, else each count ceil(single(count x rate)).
std::vector<EntityData> ApplyBonusRate(const std::vector<EntityData>& rewards, double rate);
// The shortfall of `needs` as BuyMaterial takes it: item id, missing count, per unmet need.
std::vector<int> MissingMaterialPairs(const std::vector<EntityData>& needs);

class NormalOrderInfo {
 public:
  NormalOrderInfo(std::optional<Bellmeadow::Config::Bm_orderConfig> row, OrderBoardInfo* board,
                  std::vector<EntityData> needs, std::vector<EntityData> rewards, int coolDown, int position);

  std::optional<Bellmeadow::Config::Bm_orderConfig> orderConfig;  // absent without a table row
  OrderBoardInfo* boardInfo = nullptr;
  std::vector<EntityData> needMaterialEntitys;
  std::vector<EntityData> serverCompleteRewardEntitys;
  int coolDown = 0;
  bool isInSendingMsg = false;
  int serverOrderType = 0;  // the slot position

  bool isCoolDown() const;
  bool isMaterialFull() const;
  int coolCost() const;
  EntityData coolCostEntity() const;
  int BonusProgress() const;
  bool isBonusNow() const;
  double orderBonusRate() const;
  std::vector<EntityData> clientCompleteRewardEntitys() const;
  // Seconds of cooldown left by the server clock (0 when none).
  std::int64_t coolSecondsLeft() const;
};

using NormalOrderPtr = std::shared_ptr<NormalOrderInfo>;

class OrderBoardInfo {
 public:
  OrderBoardInfo(Bellmeadow::Config::Bm_order_boardConfig row, const SpeedupConfigInfo* speedUp);
  Bellmeadow::Config::Bm_order_boardConfig boardConfig;
  std::vector<NormalOrderPtr> orders;  // by slot position ascending
  const SpeedupConfigInfo* speedUpConfig = nullptr;
  int FinishedOrderNum = 0;
  std::int64_t TrackArriveTime = 0;
  bool bUnlock = true;
  int boardId() const { return boardConfig.orderBoardId; }
};

struct PossibilityInfo {
  std::string colorInfo, textId;
  std::string info() const;
};

class OrderProxy : public Proxy<OrderProxy>, public IProxy {
 public:
  std::map<int, std::unique_ptr<OrderBoardInfo>> mBoardDic;
  bool canTrackRewardRequest = true;
  bool IsInitGameWaitClickReward = false;
  std::optional<Vo::OrderBoardReward> InitGameOrderBoardReward;
  bool IsGamingGetOrderReward = false;
  NormalOrderPtr GamingOrderReward;
  bool IsTrackRewardArrive = false;
  bool IsFirstCompletion = false;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;

  OrderBoardInfo* GetBoardById(int boardId, bool bCreateNew);
  int BuildingDefId2BoardId(int buildingDefId) const;
  NormalOrderPtr GetNormalOrderDataByPosition(int boardId, int position);
  // (board, new order), or nothing when no board row lists the position.
  std::optional<std::pair<OrderBoardInfo*, NormalOrderPtr>> ParseServerNormalOrder(const Vo::Order& order);
  void ParseOrderReward(const std::vector<Vo::OrderBoardReward>& list);
  void InitProfileInfo(const std::map<std::string, Vo::ModuleProfileInfo>& entries);
  void SetFirstCompletion(bool value) { IsFirstCompletion = value; }

  // The first board row listing a slot position; null when none.
  static const Bellmeadow::Config::Bm_order_boardConfig* BoardRowOfPosition(int position);
};

void RegisterOrderProxy();
