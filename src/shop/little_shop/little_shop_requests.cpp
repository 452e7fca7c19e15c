/*
 * Builds the "flowerShop" calls, converts their answers and folds the converted records into the
 * little shop's model. A Send method makes the request and gives it a success and a failure
 * callback; the request's Sucess turns the JSON into a typed ack, or throws AckConversionError,
 * and passes the ack to OnSuccessCallback. Where the answer is a record, the success callback
 * first merges it into the model held by FlowerLittleShopProxy and then calls the caller, who so
 * reads the merged state. Where the answer is a boolean, the model is left as it is and any change
 * to it is the caller's.
 */
#include "src/shop/little_shop/little_shop_requests.h"

#include <any>
#include <initializer_list>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/core/server_time.h"

namespace {
std::int64_t LittleShopSecond() { return ServerTime::Instance().ServerSecond(); }
// The parameters are positional: the user id first, the call's own values in the middle, the
// server second last. Values 3 and 1 give [user id, 3, 1, second]; an empty middle gives [user id,
// second]. The second is read when the request is built.
Json LittleShopParams(std::initializer_list<Json> middle) {
  Json a = Json::array({AppData::USER_ID});
  for (const Json& v : middle) a.push_back(v);
  a.push_back(LittleShopSecond());
  return a;
}
// A shop answer: its "flowerShop" record; a mistyped member does not convert.
FlowerShopGetShopInfoAck ShopAck(const Json& m) {
  FlowerShopGetShopInfoAck ack;
  if (!m.is_object()) throw AckConversionError("answer does not convert: no object");
  auto it = m.find("flowerShop");
  // An object without "flowerShop" still converts: the ack goes out with an empty optional. Only a
  // text from the reader, which is empty on success, becomes an exception.
  if (it != m.end())
    if (auto e = Vo::ReadFlowerShop(*it, ack.flowerShop); !e.empty()) throw AckConversionError("answer does not convert: " + e);
  return ack;
}
// Follows the same rules as ShopAck, for the member "partnerShop".
FlowerShopPartnerAck PartnerAck(const Json& m) {
  FlowerShopPartnerAck ack;
  if (!m.is_object()) throw AckConversionError("answer does not convert: no object");
  auto it = m.find("partnerShop");
  if (it != m.end())
    if (auto e = Vo::ReadPartnerShop(*it, ack.partnerShop); !e.empty()) throw AckConversionError("answer does not convert: " + e);
  return ack;
}
// A false answer is the server's refusal: it takes the failure road, so a client-first change is
// undone instead of standing against the server's state.
[[noreturn]] void FailFalse(Request&) { throw AckConversionError("the server answered false"); }
}  // namespace

bool LittleShopStatus(const engine::json::Json& m) {
  if (m.is_boolean()) return m.get<bool>();
  if (m.is_object())
    if (auto it = m.find("status"); it != m.end() && it->is_boolean()) return it->get<bool>();
  // A status that is no boolean ends here too: {"status": 1} throws, while {"status": false} has
  // already been returned as a plain false for the caller to judge.
  throw AckConversionError("answer does not convert: no status");
}

// The friend count is read at construction, so a later change in it reaches the server only with a
// new request. With 12 friends the parameters are [user id, 12, second].
FlowerShopGetShopInfoReq::FlowerShopGetShopInfoReq()
    : Request("flowerShop.getShopInfo", LittleShopParams({LittleShopFriends::Get().allFriendCount()})) {
  bImmediate = true;
}
void FlowerShopGetShopInfoReq::Sucess(const Json& m) { OnSuccessCallback(ShopAck(m)); }

FlowerShopBuyItemReq::FlowerShopBuyItemReq(int index) : Request("flowerShop.buyItem", LittleShopParams({index})) {
  bImmediate = true;
  bNeedLoading = true;
}
void FlowerShopBuyItemReq::Sucess(const Json& m) {
  // FailFalse throws, so OnSuccessCallback below is reached only with a true answer.
  if (!LittleShopStatus(m)) return FailFalse(*this);
  OnSuccessCallback(true);
}

FlowerShopBuyCounterReq::FlowerShopBuyCounterReq() : Request("flowerShop.buyCounter", LittleShopParams({})) {
  bImmediate = true;
  bNeedLoading = true;
}
void FlowerShopBuyCounterReq::Sucess(const Json& m) { OnSuccessCallback(ShopAck(m)); }

FlowerShopFlushCounterReq::FlowerShopFlushCounterReq() : Request("flowerShop.flushCounter", LittleShopParams({})) {
  bImmediate = true;
  bNeedLoading = true;
}
void FlowerShopFlushCounterReq::Sucess(const Json& m) { OnSuccessCallback(ShopAck(m)); }

// The list is wrapped in one Json so that it stays a single nested parameter: items 4 and 7 give
// [user id, [4, 7], second], not four loose values.
FlowerShopPartnerReq::FlowerShopPartnerReq(const std::vector<int>& itemList)
    : Request("flowerShop.partner", LittleShopParams({Json(itemList)})) {
  bImmediate = true;
}
void FlowerShopPartnerReq::Sucess(const Json& m) { OnSuccessCallback(PartnerAck(m)); }

FlowerShopEmployPartnerTimeReq::FlowerShopEmployPartnerTimeReq(int time, int type)
    : Request("flowerShop.employPartnerTime", LittleShopParams({time, type})) {
  bImmediate = true;
  bNeedLoading = true;
}
void FlowerShopEmployPartnerTimeReq::Sucess(const Json& m) {
  if (!LittleShopStatus(m)) return FailFalse(*this);
  OnSuccessCallback(true);
}

FlowerShopGetPartnerItemReq::FlowerShopGetPartnerItemReq(int index)
    : Request("flowerShop.getPartnerItem", LittleShopParams({index})) {
  bImmediate = true;
}
void FlowerShopGetPartnerItemReq::Sucess(const Json& m) {
  if (!LittleShopStatus(m)) return FailFalse(*this);
  OnSuccessCallback(true);
}

FlowerShopGetPartnerInfoReq::FlowerShopGetPartnerInfoReq() : Request("flowerShop.getPartnerInfo", LittleShopParams({})) {
  bImmediate = true;
}
void FlowerShopGetPartnerInfoReq::Sucess(const Json& m) { OnSuccessCallback(PartnerAck(m)); }

// Created on the first call. The manager has no fields of its own; what the answers change lives
// in FlowerLittleShopProxy.
FlowerLittleShopNetManager& FlowerLittleShopNetManager::Instance() {
  static FlowerLittleShopNetManager manager;
  return manager;
}

namespace {
// Turns a function on a typed ack into a callback on std::any. The pointer form of any_cast gives
// null on another type instead of throwing, so apply still runs and the caller still hears of the
// answer, with nothing merged. The match is by exact type: it works for the counter requests
// because their ack names are aliases of the struct that ShopAck returns.
template <class Ack, class Apply>
ServiceSuccess Merge(Apply apply) {
  return [apply](const std::any& a) {
    if (const auto* ack = std::any_cast<Ack>(&a)) apply(ack);
    else apply(static_cast<const Ack*>(nullptr));
  };
}
}  // namespace

void FlowerLittleShopNetManager::SendGetShopInfo(ShopCallback callback, ServiceFail2 failCallback) {
  auto r = MakeRequest<FlowerShopGetShopInfoReq>();
  r->DoWithFailHandle(Merge<FlowerShopGetShopInfoAck>([callback](const FlowerShopGetShopInfoAck* ack) {
                        // The proxy's model is looked up when the answer arrives, not captured at
                        // sending, so no reference to it is held while the request is under way.
                        FlowerLittleShopData& shop = FlowerLittleShopProxy::Instance().shopData();
                        if (ack) shop.InitShopData(ack->flowerShop);
                        if (callback) callback(shop);
                      }),
                      std::move(failCallback));
}

// No record comes back, so the slot is not marked here. A caller that used SoldOut before sending
// has to call Unsold in failCallback.
void FlowerLittleShopNetManager::SendBuyItem(int index, Done callback, ServiceFail2 failCallback) {
  auto r = MakeRequest<FlowerShopBuyItemReq>(index);
  r->DoWithFailHandle([callback](const std::any&) {
                        if (callback) callback();
                      },
                      std::move(failCallback));
}

void FlowerLittleShopNetManager::SendBuyCounter(ShopCallback callback, ServiceFail2 failCallback) {
  auto r = MakeRequest<FlowerShopBuyCounterReq>();
  r->DoWithFailHandle(Merge<FlowerShopBuyCounterAck>([callback](const FlowerShopBuyCounterAck* ack) {
                        FlowerLittleShopData& shop = FlowerLittleShopProxy::Instance().shopData();
                        if (ack) shop.InitShopData(ack->flowerShop);
                        if (callback) callback(shop);
                      }),
                      std::move(failCallback));
}

// Do takes a ServiceFail where DoWithFailHandle takes a ServiceFail2, so moving a method from one
// to the other changes the callback type its callers must pass.
void FlowerLittleShopNetManager::SendFlushCounter(ShopCallback callback, ServiceFail failCallback) {
  auto r = MakeRequest<FlowerShopFlushCounterReq>();
  r->Do(Merge<FlowerShopFlushCounterAck>([callback](const FlowerShopFlushCounterAck* ack) {
          FlowerLittleShopData& shop = FlowerLittleShopProxy::Instance().shopData();
          if (ack) shop.InitShopData(ack->flowerShop);
          if (callback) callback(shop);
        }),
        std::move(failCallback));
}

void FlowerLittleShopNetManager::SendPartner(const std::vector<int>& itemList, Done callback, ServiceFail2 failCallback) {
  auto r = MakeRequest<FlowerShopPartnerReq>(itemList);
  r->DoWithFailHandle(Merge<FlowerShopPartnerAck>([callback](const FlowerShopPartnerAck* ack) {
                        // The callback gets no argument here, so a caller that wants the new
                        // batches reads them from the proxy's partnerData() after this merge.
                        if (ack) FlowerLittleShopProxy::Instance().partnerData().InitData(ack->partnerShop);
                        if (callback) callback();
                      }),
                      std::move(failCallback));
}

// Only the success is reported: the held expireTime is not touched here, and the caller has to
// bring it up to date.
void FlowerLittleShopNetManager::SendEmployPartnerTime(int time, int type, Done callback, ServiceFail failCallback) {
  auto r = MakeRequest<FlowerShopEmployPartnerTimeReq>(time, type);
  r->Do([callback](const std::any&) {
          if (callback) callback();
        },
        std::move(failCallback));
}

void FlowerLittleShopNetManager::SendGetPartnerItem(int index, Done callback, ServiceFail failCallback) {
  auto r = MakeRequest<FlowerShopGetPartnerItemReq>(index);
  r->Do([callback](const std::any&) {
          if (callback) callback();
        },
        std::move(failCallback));
}

void FlowerLittleShopNetManager::SendGetPartnerInfo(PartnerCallback callback, ServiceFail2 failCallback) {
  auto r = MakeRequest<FlowerShopGetPartnerInfoReq>();
  r->DoWithFailHandle(Merge<FlowerShopGetPartnerInfoAck>([callback](const FlowerShopGetPartnerInfoAck* ack) {
                        FlowerLittleShopPartnerData& partner = FlowerLittleShopProxy::Instance().partnerData();
                        if (ack) partner.InitData(ack->partnerShop);
                        if (callback) callback(partner);
                      }),
                      std::move(failCallback));
}
