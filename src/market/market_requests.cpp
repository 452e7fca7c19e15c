/*
 * Builds the argument arrays of the market's server calls and turns their answers into callback
 * values. Arguments are positional, so the order inside each array is part of the protocol. User
 * id and server second are read while the request is constructed, so a request object carries the
 * moment it was made, not the moment it is answered. The changing calls share one success check in
 * TransactionBoolReq, while the reading calls parse their own answers.
 */
#include "src/market/market_requests.h"

#include "src/data/user_data_manager.h"
#include "src/market/market_clock.h"
#include "src/market/trading_system_shop_info_helper.h"


// The type is checked before get, so a "status" of 1 or "true" counts as failure and doesn't throw
// a JSON type error here.
bool TransactionBoolReq::Succeeded(const Json& message) {
  if (message.is_boolean()) return message.get<bool>();
  if (message.is_object()) {
    auto it = message.find("status");
    return it != message.end() && it->is_boolean() && it->get<bool>();
  }
  return false;
}

// The throw comes first, so a refused call neither touches the money nor reports success. Money is
// taken before the callback, which can then read the new balance.
void TransactionBoolReq::Sucess(const Json& message) {
  if (!Succeeded(message)) throw AckConversionError(APIName + ": the answer is no success");
  if (message.is_object() && message.contains("money")) TakeServerMoney(message);
  OnSuccessCallback(true);
}

// A visitUserId of -1 stands for the own stall: own id 7 sends 7 twice, then the second.
TransactionVisitShopReq::TransactionVisitShopReq(int visitUserId)
    : Request("Transaction.visitShop", Json::array({MarketOwnUserId(), visitUserId == -1 ? MarketOwnUserId() : visitUserId, MarketNow()})) {
  bImmediate = true;
}

void TransactionVisitShopReq::Sucess(const Json& message) {
  OnSuccessCallback(TradingSystemShopInfoHelper::ReadShop(message));
}

TransactionRefreshListReq::TransactionRefreshListReq() : Request("Transaction.refreshList", Json::array({MarketOwnUserId(), MarketNow()})) {
  bImmediate = true;
}

void TransactionRefreshListReq::Sucess(const Json& message) {
  OnSuccessCallback(TradingSystemShopInfoHelper::ReadShopList(message));
}

TransactionUpperColumnReq::TransactionUpperColumnReq(int column, int itemDefId, int count, int price)
    : TransactionBoolReq("Transaction.upperColumn", Json::array({MarketOwnUserId(), MarketNow(), column, itemDefId, count, price})) {
  bImmediate = true;
}
TransactionDownColumnReq::TransactionDownColumnReq(int column)
    : TransactionBoolReq("Transaction.downColumn", Json::array({MarketOwnUserId(), MarketNow(), column})) {
  bImmediate = true;
}
// Here the seller's id sits between the own id and the second, unlike the other stall calls that
// change something.
TransactionBuyItemDefIdReq::TransactionBuyItemDefIdReq(int seller, int column, int itemDefId, int count, int price)
    : TransactionBoolReq("Transaction.buyItemDefId",
                         Json::array({MarketOwnUserId(), seller, MarketNow(), column, itemDefId, count, price})) {
  bImmediate = true;
}
TransactionBuyUnlockColumnReq::TransactionBuyUnlockColumnReq(int unlockNumber)
    : TransactionBoolReq("Transaction.buyUnlockColumn", Json::array({MarketOwnUserId(), MarketNow(), unlockNumber})) {
  bImmediate = true;
}
TransactionSpeedMoneyReq::TransactionSpeedMoneyReq(int column, int seconds)
    : TransactionBoolReq("Transaction.speedMoney", Json::array({MarketOwnUserId(), MarketNow(), column, seconds})) {
  bImmediate = true;
}
TransactionOpenAdvertiseReq::TransactionOpenAdvertiseReq(int seconds)
    : TransactionBoolReq("Transaction.openAdvertise", Json::array({MarketOwnUserId(), MarketNow(), seconds})) {
  bImmediate = true;
}
TransactionCloseAdvertiseReq::TransactionCloseAdvertiseReq(int seconds)
    : TransactionBoolReq("Transaction.closeAdvertise", Json::array({MarketOwnUserId(), MarketNow(), seconds})) {
  bImmediate = true;
}

// The ids travel as one nested array: for 5 and 7 the arguments are [own id, [5, 7]].
GameGetInteractionReq::GameGetInteractionReq(const std::vector<int>& userIds)
    : Request("game.getInteraction", Json::array({MarketOwnUserId(), Json(userIds)})) {
  bImmediate = true;
}

RobotGetRandomShopReq::RobotGetRandomShopReq() : Request("robot.getRandomShop", Json::array({MarketOwnUserId(), MarketNow()})) {
  bImmediate = true;
}

// The callback runs even without a shop, with an empty optional, so the receiver must test it
// before use.
void RobotGetRandomShopReq::Sucess(const Json& message) {
  std::optional<RandomShopVo> shop;
  if (message.is_object())
    if (auto it = message.find("randomShop"); it != message.end() && it->is_object()) shop = ReadAck<RandomShopVo>(*it);
  OnSuccessCallback(shop);
}

RobotBuyRandomShopReq::RobotBuyRandomShopReq(const std::string& luckyGoodsId)
    : TransactionBoolReq("robot.buyRandomShop", Json::array({MarketOwnUserId(), luckyGoodsId, MarketNow()})) {
  bImmediate = true;
}
