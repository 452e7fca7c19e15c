/*
 * Builds the parameter arrays of the order board's requests and turns the answers into the values
 * their callbacks receive. A constructor stores its arguments with the user id and the current
 * server second, then builds the array from those members, so a later change to a member does not
 * reach the array. Sucess parses the answer: flush and complete give an order, getReward gives a
 * reward and also broadcasts it, and the other two give a bool.
 */
#include "src/orders/board/order_requests.h"

#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/user_data_manager.h"

namespace {
std::int64_t RequestsNow() { return ServerTime::Instance().ServerSecond(); }
}  // namespace

int OrdersUserId() { return AppData::USER_ID; }

// An answer of any other shape counts as false: {"status": 1} is false too, because a number is
// not accepted in place of a boolean.
bool ReadStatusAnswer(const Json& message) {
  if (message.is_boolean()) return message.get<bool>();
  if (message.is_object()) {
    auto it = message.find("status");
    if (it != message.end() && it->is_boolean()) return it->get<bool>();
  }
  return false;
}

// Not repeatable: with isBonus 1 a count of 3 becomes 6, and a second call would make it 12.
// Sucess therefore calls it once on a freshly read answer. extraDrop is left as read.
OrderGetRewardAck& OrderGetRewardAck::Fix() {
  std::map<std::string, std::int32_t> fixed;
  for (const auto& [id, count] : reward) fixed[id] = isBonus == 1 ? count * 2 : count;
  reward = std::move(fixed);
  return *this;
}

OrderFlushRequest::OrderFlushRequest(int b, int p, int t)
    : Request("order.flush"), userId(OrdersUserId()), borderId(b), position(p), type(t), reqTime(RequestsNow()) {
  SetParams(Json::array({userId, borderId, position, type, reqTime}));
}

void OrderFlushRequest::Sucess(const Json& message) { OnSuccessCallback(OrderFlushAck(ReadAck<Vo::Order>(message))); }

OrderCompleteRequest::OrderCompleteRequest(int b, int p, int o)
    : Request("order.complete"), userId(OrdersUserId()), borderId(b), position(p), orderId(o), reqTime(RequestsNow()) {
  SetParams(Json::array({userId, borderId, position, orderId, reqTime}));
}

void OrderCompleteRequest::Sucess(const Json& message) {
  OnSuccessCallback(OrderCompleteAck(ReadAck<Vo::Order>(message)));
}

OrderGetRewardRequest::OrderGetRewardRequest(int b, int p)
    : Request("order.getReward"), userId(OrdersUserId()), borderId(b), position(p), reqTime(RequestsNow()) {
  SetParams(Json::array({userId, borderId, position, reqTime}));
  SetNeedLoading(true);
}

void OrderGetRewardRequest::Sucess(const Json& message) {
  OrderGetRewardAck ack;
  static_cast<Vo::OrderBoardReward&>(ack) = ReadAck<Vo::OrderBoardReward>(message);
  ack.Fix();
  OnSuccessCallback(ack);
  // Sent after the callback and with the counts already fixed, so listeners see the same amounts
  // as the caller.
  Messenger::Broadcast(OrderEvent::ORDER_COMPLETE, {ack});
}

OrderSkipCooldownRequest::OrderSkipCooldownRequest(int p, int o, int c)
    : Request("order.skipOrderCooldown"), userId(OrdersUserId()), position(p), orderId(o), cliCost(c), reqTime(RequestsNow()) {
  SetParams(Json::array({userId, position, orderId, cliCost, reqTime}));
}

void OrderSkipCooldownRequest::Sucess(const Json& message) {
  // Runs before the callback, because OrderHandler's callback gives gems back on a false status
  // and that change has to come last.
  TakeServerMoney(message);
  OnSuccessCallback(ReadStatusAnswer(message));
}

OrderManualFlushRequest::OrderManualFlushRequest(int p)
    : Request("order.manualFlush"), userId(OrdersUserId()), position(p), reqTime(RequestsNow()) {
  SetParams(Json::array({userId, position, reqTime}));
}

void OrderManualFlushRequest::Sucess(const Json& message) { OnSuccessCallback(ReadStatusAnswer(message)); }
