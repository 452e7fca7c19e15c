// The market's server calls. Each request takes the own user id and the server second at
// construction and sends at once. The stall answers read into records; the seven changing calls
// answer a boolean, bare or as "status": false (or a mistyped answer) takes the failure path,
// and an answer's "money" is the diamonds the server kept.
#pragma once

#include <string>
#include <vector>

#include "src/core/request.h"
#include "src/market/trading_system_shop_info.h"

// A changing call: true, or {"status": true, ...}, is success; anything else fails.
class TransactionBoolReq : public Request {
 public:
  using Request::Request;
  void Sucess(const Json& message) override;
  // Whether an answer counts as success.
  static bool Succeeded(const Json& message);
};

class TransactionVisitShopReq : public Request {
 public:
  explicit TransactionVisitShopReq(int visitUserId);
  // The ack is std::optional<Vo::TransactionShops>: none for a boolean or "status" answer.
  void Sucess(const Json& message) override;
};

class TransactionRefreshListReq : public Request {
 public:
  TransactionRefreshListReq();
  // The ack is std::vector<Vo::TransactionShops>.
  void Sucess(const Json& message) override;
};

class TransactionUpperColumnReq : public TransactionBoolReq {
 public:
  TransactionUpperColumnReq(int columnNumber, int itemDefId, int count, int price);
};
class TransactionDownColumnReq : public TransactionBoolReq {
 public:
  explicit TransactionDownColumnReq(int columnNumber);
};
class TransactionBuyItemDefIdReq : public TransactionBoolReq {
 public:
  TransactionBuyItemDefIdReq(int sellerId, int columnNumber, int itemDefId, int count, int price);
};
class TransactionBuyUnlockColumnReq : public TransactionBoolReq {
 public:
  explicit TransactionBuyUnlockColumnReq(int unlockNumber);
};
class TransactionSpeedMoneyReq : public TransactionBoolReq {
 public:
  TransactionSpeedMoneyReq(int columnNumber, int secondNumber);
};
class TransactionOpenAdvertiseReq : public TransactionBoolReq {
 public:
  explicit TransactionOpenAdvertiseReq(int secondNumber);
};
class TransactionCloseAdvertiseReq : public TransactionBoolReq {
 public:
  explicit TransactionCloseAdvertiseReq(int secondNumber);
};

// "game.getInteraction" [own user id, user ids]; the ack is the raw answer.
class GameGetInteractionReq : public Request {
 public:
  explicit GameGetInteractionReq(const std::vector<int>& userIds);
};

// The robot friend's random shop.
struct RandomShopVo {
  int userId = 0;
  int typeId = 0;
  std::map<std::string, int> itemIdList;
  int lastTime = 0;
};
BM_FIELDS(RandomShopVo, userId, typeId, itemIdList, lastTime)
class RobotGetRandomShopReq : public Request {
 public:
  RobotGetRandomShopReq();
  // The ack is std::optional<RandomShopVo>: none without "randomShop".
  void Sucess(const Json& message) override;
};
class RobotBuyRandomShopReq : public TransactionBoolReq {
 public:
  explicit RobotBuyRandomShopReq(const std::string& luckyGoodsId);
};
