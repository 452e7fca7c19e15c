// The gift and guild shop calls of COCNetHelper: requests of the families "cocGift" and "shop",
// each with the player's user id first, immediate, mapped through their own status tables.
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/guild/coc_net_helper.h"

namespace {

constexpr int kServerCacheLock = 20013;

using coc_net::AnswerOf;
using coc_net::MakeRequest;

int GiftStatusOf(const Json& answer) {
  // The result -1 matches no status tested below, so a malformed answer ends as None.
  if (!answer.is_object()) return -1;
  auto it = answer.find("status");
  return it != answer.end() && it->is_number_integer() ? it->get<int>() : -1;
}

// Ask and donation: a 20013 refusal is handled and reported; other failures stay generic.
void SendGiftStatus(const char* api, Json params, COCNetHelper::StatusCallback cb) {
  RequestPtr r = MakeRequest(api, std::move(params), true);
  // The lambda owns this copy of the name, so it does not depend on the caller's pointer when the
  // answer arrives later.
  std::string name = api;
  r->DoWithFailHandle(
      [cb, name](const std::any& ack) {
        if (cb) cb(COCNetHelper::ReadGiftStatus(name, AnswerOf(ack)));
      },
      [cb](FailResponse& fail) {
        // Returning with handle untouched leaves other codes to the generic handling, and cb does
        // not run for them.
        if (fail.code != kServerCacheLock) return;
        fail.handle = true;
        if (cb) cb(COCNetStatus::OtherPlayerGifting);
      });
}

template <class T>
std::optional<T> GiftRecord(const Json& record) {
  // A non-object is dropped silently; an object that fails to convert is logged as well. Both give
  // nullopt, so one bad record need not spoil the rest.
  if (!record.is_object()) return std::nullopt;
  T out{};
  if (auto res = engine::json::FromJson(record, out); !res) {
    engine::Log::Warning(std::string("guild gift or shop record does not convert: ") + res.error);
    return std::nullopt;
  }
  return out;
}

}  // namespace

COCNetStatus COCNetHelper::ReadGiftStatus(std::string_view api, const Json& answer) {
  const int s = GiftStatusOf(answer);
  // The order matters: 17 means the same for each call, while 1 is success except for the member
  // list, whose good reply is 2. Codes from 19 up are read per call, so 21 is GiftCountError for
  // "cocGift.gift" but None for "cocGift.ask".
  if (s == 17) return COCNetStatus::NotInCOC;
  if (s == 1 && api != "cocGift.getIntegratedInfoList") return COCNetStatus::Success;
  if (api == "cocGift.getIntegratedInfoList") return s == 2 ? COCNetStatus::AlreadyInCOC : COCNetStatus::None;
  if (api == "cocGift.ask") return s == 20 ? COCNetStatus::CanNotAskGift : COCNetStatus::None;
  if (api == "cocGift.gift") {
    if (s == 19) return COCNetStatus::NotInSameCOC;
    if (s == 21) return COCNetStatus::GiftCountError;
    if (s == 22) return COCNetStatus::GiftRequestIsExpired;
  }
  return COCNetStatus::None;
}

COCGiftInfoPtr COCNetHelper::ReadGiftList(const Json& answer, COCNetStatus& status) {
  status = ReadGiftStatus("cocGift.getIntegratedInfoList", answer);
  // AlreadyInCOC is the success value here. Passing this test also proves that the answer is an
  // object, which the lookup below relies on.
  if (status != COCNetStatus::AlreadyInCOC) return nullptr;
  std::vector<Vo::CocMember> records;
  // Members arrive as an object whose keys are ignored. Records that do not convert are skipped,
  // and a missing list still yields a model, only an empty one.
  if (auto it = answer.find("cocMemberList"); it != answer.end() && it->is_object())
    for (const auto& [key, value] : it->items())
      if (auto record = GiftRecord<Vo::CocMember>(value)) records.push_back(std::move(*record));
  auto info = std::make_shared<COCGiftInfo>();
  info->Init(&records);
  return info;
}

COCNetStatus COCNetHelper::ReadShopStatus(const Json& answer) {
  const int s = GiftStatusOf(answer);
  return s == 1 ? COCNetStatus::Success : s == 17 ? COCNetStatus::NotInCOC : COCNetStatus::None;
}

std::optional<Vo::RandomShop> COCNetHelper::ReadShopReset(const Json& answer, COCNetStatus& status) {
  status = ReadShopStatus(answer);
  // Success with nullopt is possible, when "randomShop" is absent or does not convert, so callers
  // have to check the record as well as the status.
  if (status != COCNetStatus::Success) return std::nullopt;
  auto it = answer.find("randomShop");
  return it == answer.end() ? std::nullopt : GiftRecord<Vo::RandomShop>(*it);
}

RandomShopInfoPtr COCNetHelper::ReadShopList(const Json& answer, COCNetStatus& status) {
  auto record = ReadShopReset(answer, status);
  if (status != COCNetStatus::Success) return nullptr;
  auto shelf = std::make_shared<RandomShopInfo>();
  // On success a shelf is returned even when the record is empty; null is returned only for a
  // status other than Success.
  shelf->Init(record);
  return shelf;
}

void COCNetHelper::SendCOCGiftGetIntegratedInfoList(GiftListCallback callback, ServiceFail failed, bool showLoading) {
  RequestPtr r = MakeRequest("cocGift.getIntegratedInfoList", Json::array(), showLoading);
  r->Do(
      [callback](const std::any& ack) {
        COCNetStatus status = COCNetStatus::None;
        // The model is read into a local first because the order in which call arguments are
        // evaluated is not fixed, and status must be filled before it is passed on. The model is
        // null unless the status is AlreadyInCOC.
        COCGiftInfoPtr info = ReadGiftList(AnswerOf(ack), status);
        if (callback) callback(status, std::move(info));
      },
      std::move(failed));
}

void COCNetHelper::SendCOCGiftAsk(int itemId, StatusCallback callback) {
  // Only the item is sent; the number of units asked for is not part of the request.
  SendGiftStatus("cocGift.ask", Json::array({itemId}), std::move(callback));
}

void COCNetHelper::SendCOCGiftGift(int otherUserId, int giftNum, StatusCallback callback) {
  SendGiftStatus("cocGift.gift", Json::array({otherUserId, giftNum}), std::move(callback));
}

void COCNetHelper::SendCOCGiftReceive(GiftReceiveCallback callback, ServiceFail2 failCallback) {
  RequestPtr r = MakeRequest("cocGift.receive", Json::array(), true);
  r->DoWithFailHandle(
      [callback](const std::any& ack) {
        const Json& answer = AnswerOf(ack);
        // Stays empty unless "giftNum" is an integer from 0 to 1,000,000, which lets the caller
        // tell a missing number from a grant of zero. The range is tested in 64 bits before
        // narrowing, so 5,000,000,000 is refused instead of being cut down to some other int.
        std::optional<int> granted;
        if (answer.is_object())
          if (auto it = answer.find("giftNum"); it != answer.end() && it->is_number_integer() && it->get<std::int64_t>() >= 0 &&
                                                it->get<std::int64_t>() <= 1'000'000)
            granted = static_cast<int>(it->get<std::int64_t>());
        if (callback) callback(ReadGiftStatus("cocGift.receive", answer), granted);
      },
      [failCallback](FailResponse& fail) {
        // The failure goes on by reference without being marked handled here; that choice is left
        // to failCallback.
        if (failCallback) failCallback(fail);
      });
}

void COCNetHelper::SendGetCocRandomShopList(ShopCallback callback) {
  RequestPtr r = MakeRequest("shop.getCocRandomShopList", Json::array(), true);
  // No failure handler is given, so callback runs only when an answer arrives.
  r->Do(
      [callback](const std::any& ack) {
        COCNetStatus status = COCNetStatus::None;
        RandomShopInfoPtr shelf = ReadShopList(AnswerOf(ack), status);
        if (callback) callback(status, std::move(shelf));
      },
      ServiceFail{});
}

void COCNetHelper::SendBuyCocRandomShop(int goodsId, StatusCallback callback, ServiceFail2 failCallback) {
  RequestPtr r = MakeRequest("shop.buyCocRandomShop", Json::array({goodsId}), true);
  r->DoWithFailHandle(
      [callback](const std::any& ack) {
        if (callback) callback(ReadShopStatus(AnswerOf(ack)));
      },
      [failCallback](FailResponse& fail) {
        if (failCallback) failCallback(fail);
      });
}

void COCNetHelper::SendResetCocRandomShopCount(ShopResetCallback callback, ServiceFail2 failedCallback) {
  RequestPtr r = MakeRequest("shop.resetCocRandomShopCount", Json::array(), true);
  r->DoWithFailHandle(
      [callback](const std::any& ack) {
        COCNetStatus status = COCNetStatus::None;
        // As in the list call, the status is filled before it is passed on, and the record can be
        // empty even on success.
        auto record = ReadShopReset(AnswerOf(ack), status);
        if (callback) callback(status, std::move(record));
      },
      [failedCallback](FailResponse& fail) {
        if (failedCallback) failedCallback(fail);
      });
}
