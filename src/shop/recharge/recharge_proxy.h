// The store's model: the diamond and coin product lists (built once from the tables), the
// player's purchase records (ids of the platform products bought at least once), the first
// purchase tests, and the purchase flow that turns a purchase outcome into game state: grants,
// recharge-reward totals, the value pack record, the result window and RechargeCallback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/core/request.h"
#include "src/core/values.h"
#include "src/shop/recharge/recharge_info.h"

class RechargeProxy : public Proxy<RechargeProxy>, public IProxy {
 public:
  using RechargeType = RechargeInfo::RechargeType;
  using Callback = std::function<void(const RechargeInfo& info, bool isSuccess)>;

  // What the purchase flow asks of the activities window's model (the activities room fills it
  // once its model stands; unset entries are skipped).
  struct ActivityHooks {
    // Adds a purchase's price to every open recharge-reward record of the town.
    std::function<void(GameMode mode, double price)> addRechargePrice;
    // Recomputes the red dots of the recharge-reward tabs, and of the value pack tab when one
    // was bought.
    std::function<void(GameMode mode, bool valuePackBought)> updateHints;
    // Drops the first-recharge pack tab from the tab list.
    std::function<void(GameMode mode)> removeFirstRechargePack;
  };
  static ActivityHooks& activityHooks();

  std::vector<RechargeInfo> gemInfos;
  std::vector<RechargeInfo> goldInfos;
  std::vector<std::string> rechargeRecords;

  RechargeProxy();
  void NewOrClear() override { rechargeRecords.clear(); }
  void Init(const GameInitAck& ack) override;

  std::vector<RechargeInfo>& GetInfosByType(RechargeType type) {
    return type == RechargeType::Diamond ? gemInfos : goldInfos;
  }
  bool IsFirstRecharge(const std::string& productId) const;
  bool IsFirstPurchase(const RechargeInfo* info) const;
  bool IsFirstRechargePackAvailable() const { return rechargeRecords.empty(); }

  // The SDK bridge's outcome of a platform purchase. A product id without a pay row is logged
  // and dropped.
  void NotifyGameContent(const std::string& productId, bool isSuccess, int errorCode, const std::string& errorMsg);
  // The outcome of any purchase of a product; returns whether the first-purchase bonus was paid.
  bool NotifyGameContent(const RechargeInfo& info, bool isSuccess, int errorCode, const std::string& errorMsg);
  // The coin purchase: the diamonds are taken at once and given back on a refusal. False when the
  // player has too few (the diamond store is offered with the go-pay dialog; nothing is sent).
  bool BuyCoins(const RechargeInfo& info);

  int AddRechargeCallback(Callback cb);
  void RemoveRechargeCallback(int id);

  // On iOS with the type-define at exactly 0 (a missing setting does not count).
  static bool IsIOS();
  static bool IOSSettingIsZero(std::string_view key);

 private:
  std::vector<std::pair<int, Callback>> callbacks_;
  int nextCallback_ = 0;
};

// "item.buyToken" [user id, coin product id]: the coin product's price taken in diamonds and its
// coins granted on the server.
class BuyTokenRequest : public Request {
 public:
  explicit BuyTokenRequest(const std::string& produceId);
  int userId = 0;
  std::string produceId;
};

// The result window's arguments: the product, the success flag, the error code and message and,
// after them, whether the first-purchase bonus was paid (decided when the purchase was applied).
Values RechargeResultArgs(const RechargeInfo& info, bool isSuccess, int errorCode, const std::string& errorMsg,
                          bool firstPurchase);
