// Feature event handler of the order board: opens the board, delivers and tears up orders, skips
// cooldowns, refills slots as the level opens them, runs the cooldown and truck countdowns and
// collects the truck's reward.
#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "src/core/base_cs_event_handler.h"
#include "src/data/entity.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/board/order_requests.h"

class BuildingInfo;
struct UserExpChangedData;

class OrderHandler : public BaseCSEventHandler {
 public:
  OrderHandler();
  ~OrderHandler() override;
  void handler(const std::string& eventType, const Values& param) override;

  static OrderHandler* I;  // the registered instance, for the window and the console
  static std::string GetOrderTimerName(int position) { return "NormalOrderCoolDown_" + std::to_string(position); }

  BuildingInfo* openInfo = nullptr;
  int openBoardId = 0;
  std::optional<std::vector<int>> BoardIds;
  std::vector<EntityData> reward;
  NormalOrderPtr torder;
  bool m_bInitReward = false;
  std::optional<Vo::OrderBoardReward> m_initOrderBoardReward;
  // Login reward records still to collect, each with its own slot.
  std::vector<Vo::OrderBoardReward> initRewards;
  NormalOrderPtr lastFinishedOrder;
  // Rewards collected while the reward window could not show them yet.
  std::vector<std::any> pendingRewards;

  bool CanHarvestReward() const;
  bool TrackIdle() const;
  void OpenPanel(int boardId);
  // What the last action did, for the console ("" when nothing).
  std::string lastNote;

  void ClickNormalOrderBoard(BuildingInfo* info);
  void ClickTrack();
  void OrderDataParseEnd(const std::vector<int>& ids);
  void UserLevelUp(int oldLevel, int newLevel);
  void TearOrder(const NormalOrderPtr& order);
  void FinishOrder(const NormalOrderPtr& order);
  void SuccesFinishOrder(bool bought);
  void DeliverOrderImp(const NormalOrderPtr& order);
  void SkipOrderCooldown(const NormalOrderPtr& order);
  void CoolTimerEnd(const NormalOrderPtr& order);
  void TrackTimerEnd(OrderBoardInfo* board);
  // The truck's countdown to the server second `end` (its trip's end), replacing a running one.
  void StartTrackTimer(OrderBoardInfo* board, std::int64_t end);
  void FlushOrderBack(const Vo::Order& order);
  void HarvestOrderReward();
  void OnOrderGetReward(const OrderGetRewardAck& ack);
  void OrderComplete();

 private:
  void StartCoolTimer(const NormalOrderPtr& order, int seconds);
  void OnExpChanged(const UserExpChangedData& data);
  void SendFlush(int boardId, int position, int type);
};
