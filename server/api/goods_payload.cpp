/*
 * Turns stored stand records into the JSON objects of the payload and reads the takings back from
 * text. FillGoodsMembers loads a user's goods, wrappings and gifts through the given transaction,
 * passes each record to its converter and sets three members of the payload, leaving the others as
 * they were.
 */
#include "server/api/goods_payload.h"

#include <charconv>

namespace server {
namespace {

using wire::Json;

constexpr const char* kCoinsEntity = "0721111000001";

}  // namespace

// Takes a copy because the quotes are stripped in place, however many there are on either end.
// "120" in quotes gives 120.
std::int64_t ParseTakings(std::string text) {
  while (!text.empty() && text.front() == '"') text.erase(text.begin());
  while (!text.empty() && text.back() == '"') text.pop_back();
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Empty text, trailing characters as in 12a, a value too large for 64 bits and a negative number
  // all give 0.
  if (ec != std::errc() || end != text.data() + text.size() || out < 0) return 0;
  return out;
}

Json GoodsJson(const store::StandGoods& g) {
  Json gifts = Json::object();
  // Gifts go out as an object keyed by position, so the list 7, 9 becomes "0": 7, "1": 9.
  for (std::size_t i = 0; i < g.gifts.size(); ++i) gifts[std::to_string(i)] = g.gifts[i];
  Json rewards = Json::object();
  // Three units at 15 give 45; a stand with no units keeps an empty rewards object.
  if (g.count > 0) rewards[kCoinsEntity] = g.count * g.unitPrice;
  return Json{{"userId", g.userId},        {"decorId", g.decorId},     {"itemDefId", g.itemDefId},
              {"count", g.count},          {"flower", 0},              {"wrapperId", g.wrapperId},
              {"gifts", std::move(gifts)}, {"harvestTime", g.harvestTime}, {"isSell", g.isSell ? 1 : 0},
              {"rewards", std::move(rewards)}};
}

Json WrapperJson(std::int64_t userId, const store::OwnedWrapper& w) {
  return Json{{"userId", userId}, {"itemId", w.itemId}, {"count", w.count}, {"isUnlock", w.isUnlock ? 1 : 0}};
}

Json GiftJson(std::int64_t userId, const store::OwnedGift& g) {
  return Json{{"userId", userId}, {"itemId", g.itemId}, {"count", g.count}};
}

void FillGoodsMembers(store::Transaction& tx, std::int64_t userId, Json& payload) {
  // Starting from empty objects means a user without records gets {} for each member, not null.
  Json goods = Json::object(), wrappers = Json::object(), gifts = Json::object();
  for (const store::StandGoods& g : store::LoadGoods(tx, userId)) goods[std::to_string(g.decorId)] = GoodsJson(g);
  for (const store::OwnedWrapper& w : store::LoadWrappers(tx, userId))
    wrappers[std::to_string(w.itemId)] = WrapperJson(userId, w);
  for (const store::OwnedGift& g : store::LoadGifts(tx, userId)) gifts[std::to_string(g.itemId)] = GiftJson(userId, g);
  payload["goodsList"] = std::move(goods);
  payload["wrapperList"] = std::move(wrappers);
  payload["giftList"] = std::move(gifts);
}

}  // namespace server
