/*
 * Builds the goods requests and decodes their replies. Each constructor packs its arguments into a
 * positional JSON array, so the order of elements is the contract and a swapped pair would still
 * compile. The second is read while the request is being built, not when a reply arrives. Sucess
 * then turns the message into an ack or a bool and passes it to OnSuccessCallback.
 */
#include "src/shop/stands/goods_requests.h"

#include "src/config/app_data.h"
#include "src/core/server_time.h"

namespace {
std::int64_t Second() { return ServerTime::Instance().ServerSecond(); }
// Starts from an explicit array, so an empty list is sent as [] and not as null.
Json Ids(const std::vector<int>& ids) {
  Json a = Json::array();
  for (int i : ids) a.push_back(i);
  return a;
}
}  // namespace

// Both true and {"status": true} give true. A status of 1, or none at all, throws instead of
// reading as false, so a malformed answer is not mistaken for a refusal.
bool GoodsStatus(const engine::json::Json& m) {
  if (m.is_boolean()) return m.get<bool>();
  auto it = m.is_object() ? m.find("status") : m.end();
  if (m.is_object() && it != m.end()) {
    if (!it->is_boolean()) throw AckConversionError("answer does not convert: status is no boolean");
    return it->get<bool>();
  }
  throw AckConversionError("answer does not convert: no status");
}

// The gifts travel as one nested array, so the outer array has nine elements however many gifts
// there are. isOnSell comes after the second.
GoodsOnShelfReq::GoodsOnShelfReq(const std::string& gridId, int layer, int itemDefId, int count, int wrapperId,
                                 const std::vector<int>& gifts, int isOnSell)
    : Request("goods.onShelf",
              Json::array({AppData::USER_ID, gridId, layer, itemDefId, count, wrapperId, Ids(gifts), Second(), isOnSell})) {}
void GoodsOnShelfReq::Sucess(const Json& m) { OnSuccessCallback(ReadAck<GoodsOnShelfAck>(m)); }

GoodsOnSellReq::GoodsOnSellReq(const std::string& gridId, int layer)
    : Request("goods.onSell", Json::array({AppData::USER_ID, gridId, layer, Second()})) {
  bImmediate = true;
}
// The message is ignored; the callback gets an empty ack whatever it contains.
void GoodsOnSellReq::Sucess(const Json&) { OnSuccessCallback(GoodsOnSellAck{}); }

GoodsOffShelfRequest::GoodsOffShelfRequest(const std::string& gridId, int layer)
    : Request("goods.offShelf", Json::array({AppData::USER_ID, gridId, layer, Second()})) {
  bImmediate = true;
}
void GoodsOffShelfRequest::Sucess(const Json& m) { OnSuccessCallback(GoodsStatus(m)); }

GoodsGetExpReq::GoodsGetExpReq(const std::string& gridId, int layer)
    : Request("goods.getExp", Json::array({AppData::USER_ID, gridId, layer, Second()})) {
  bImmediate = true;
}
void GoodsGetExpReq::Sucess(const Json& m) { OnSuccessCallback(GoodsStatus(m)); }

GoodsSellUpSpeedReq::GoodsSellUpSpeedReq(const std::string& gridId, int layer, int cliCost)
    : Request("goods.sellUpSpeed", Json::array({AppData::USER_ID, gridId, layer, cliCost, Second()})) {}
void GoodsSellUpSpeedReq::Sucess(const Json& m) { OnSuccessCallback(ReadAck<GoodsSellUpSpeedAck>(m)); }

// isUnlock follows the second here, while the gift request below has no such flag.
GoodsBuyWrapperReq::GoodsBuyWrapperReq(int itemId, int isUnlock)
    : Request("goods.buyWrapper", Json::array({AppData::USER_ID, itemId, Second(), isUnlock})) {}
void GoodsBuyWrapperReq::Sucess(const Json& m) { OnSuccessCallback(ReadAck<GoodsBuyWrapperAck>(m)); }

GoodsBuyGiftReq::GoodsBuyGiftReq(int itemId) : Request("goods.buyGift", Json::array({AppData::USER_ID, itemId, Second()})) {}
void GoodsBuyGiftReq::Sucess(const Json& m) { OnSuccessCallback(ReadAck<GoodsBuyGiftAck>(m)); }

GoodsRecycleCashierReq::GoodsRecycleCashierReq()
    : Request("goods.recycleCashier", Json::array({AppData::USER_ID, Second()})) {
  bImmediate = true;
}
void GoodsRecycleCashierReq::Sucess(const Json& m) { OnSuccessCallback(ReadAck<GoodsRecycleCashierAck>(m)); }

GoodsSellReq::GoodsSellReq(const std::string& gridId, int layer)
    : Request("goods.sell", Json::array({AppData::USER_ID, gridId, layer, Second()})) {}
void GoodsSellReq::Sucess(const Json& m) { OnSuccessCallback(ReadAck<GoodsSellAck>(m)); }
