// The order board's server calls with request classes of their own. Each keeps its arguments in
// the order it sends them; the first is the player's user id and the last the server second.
#pragma once

#include <cstdint>

#include "src/core/request.h"
#include "src/orders/board/order_vo.h"

struct OrderFlushAck : Vo::Order {
  OrderFlushAck() = default;
  explicit OrderFlushAck(const Vo::Order& o) : Vo::Order(o) {}
};
struct OrderCompleteAck : Vo::Order {
  OrderCompleteAck() = default;
  explicit OrderCompleteAck(const Vo::Order& o) : Vo::Order(o) {}
};
struct OrderGetRewardAck : Vo::OrderBoardReward {
  // Doubles every count of a bonus delivery (isBonus 1), keeping the keys.
  OrderGetRewardAck& Fix();
};

class OrderFlushRequest : public Request {
 public:
  struct FlushType {
    static constexpr int GetOrder = 1, TearOff = 2;
  };
  OrderFlushRequest(int borderId, int position, int type);
  int userId, borderId, position, type;
  std::int64_t reqTime;
  void Sucess(const Json& message) override;
};

class OrderCompleteRequest : public Request {
 public:
  OrderCompleteRequest(int borderId, int position, int orderId);
  int userId, borderId, position, orderId;
  std::int64_t reqTime;
  void Sucess(const Json& message) override;
};

class OrderGetRewardRequest : public Request {
 public:
  OrderGetRewardRequest(int borderId, int position);
  int userId, borderId, position;
  std::int64_t reqTime;
  void Sucess(const Json& message) override;
};

class OrderSkipCooldownRequest : public Request {
 public:
  OrderSkipCooldownRequest(int position, int orderId, int cliCost);
  int userId, position, orderId, cliCost;
  std::int64_t reqTime;
  void Sucess(const Json& message) override;
};

class OrderManualFlushRequest : public Request {
 public:
  explicit OrderManualFlushRequest(int position);
  int userId, position;
  std::int64_t reqTime;
  void Sucess(const Json& message) override;
};

// A boolean answer: the bare value, else its member "status".
bool ReadStatusAnswer(const Json& message);
// The caller's user id as the requests send it.
int OrdersUserId();
