// Collections and the flower handbook ("collection.*"), decided by the server from the item and
// series tables; a refusal changes nothing.
//
// "collection.conversion" [user id, {"fragment id":count,...}, second]: takes fragments held
//   beyond what the collections not yet completed still need and pays collection coins at the
//   fragment's changeToCollectionCoin.
// "collection.submit" [user id, item, needed item, count, second]: hands in items towards an item
//   request, at most what is held and still needed.
// "collection.finishCollection" [user id, item, second]: completes an item whose progress is full
//   (a fragment request takes its fragments), grants its collectionRewards past the depots'
//   limits and records a series whose items are all completed.
// "collection.submitHandbook" [user id, flower, count, second]: hands in flowers towards the
//   handbook total; the hand-in that completes the flower grants the last object of its
//   handbookReward, and a handbook series whose flowers are all complete is recorded done.
// "game.init" carries "debrisList", "collectionInfoList", "handbookInfoList" and user-info
// entries 13 (the done series, a JSON list) and 14 (collection coins).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/grants.h"
#include "server/api/likes.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/store_purchase.h"
#include "server/store/collections.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kCollectedSeriesInfo = 13;
constexpr std::int64_t kCollectionLimit = 2147483647;
constexpr const char* kCollectionCoinEntity = "18000002";  // the last eight characters of its entity

std::vector<std::int64_t> DoneSeries(store::Transaction& tx, std::int64_t userId) {
  std::vector<std::int64_t> out;
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId))
    if (e.infoType == kCollectedSeriesInfo) {
      Json list = Json::parse(e.info, nullptr, false);
      if (list.is_array())
        for (const Json& v : list)
          if (v.is_number_integer()) out.push_back(v.get<std::int64_t>());
    }
  return out;
}

void RecordSeries(Context& c, std::int64_t suitId) {
  std::vector<std::int64_t> done = DoneSeries(c.tx(), c.userId());
  if (std::find(done.begin(), done.end(), suitId) != done.end()) return;
  done.push_back(suitId);
  store::SetInfo(c.tx(), c.userId(), {kCollectedSeriesInfo, Json(done).dump(), c.gmt()});
}

std::int64_t Held(Context& c, std::int64_t itemDefId) {
  auto owned = store::FindItem(c.tx(), c.userId(), itemDefId);
  return owned ? owned->count : 0;
}

std::optional<Message> TakeItems(Context& c, const GameContent& content, std::int64_t itemDefId, std::int64_t count) {
  const ItemDef* def = content.Item(itemDefId);
  if (!def) return Refuse(codes::kCollectionWrongRequest, "no such item");
  store::SetItemCount(c.tx(), c.userId(), itemDefId, def->type, Held(c, itemDefId) - count, c.gmt());
  return std::nullopt;
}

// Rewards through the shared grant path, past the depots' limits as the client adds them;
// fragments and collection coins, which that path does not know, go to the collection records.
std::optional<Message> GrantRewards(Context& c, const GameContent& content, const Json& rewards) {
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Refuse(codes::kNotTheCaller, "no such player");
  Json rest = Json::object();
  for (auto it = rewards.begin(); it != rewards.end(); ++it) {
    const std::string& id = it.key();
    const std::int64_t amount = it->is_number_integer() ? it->get<std::int64_t>() : 0;
    if (amount <= 0) continue;
    const std::string module = id.size() >= 10 ? id.substr(id.size() - 10, 2) : "";
    const std::string item = id.size() >= 8 ? id.substr(id.size() - 8) : "";
    if (module == "12") {
      const std::int64_t have = store::DebrisCount(c.tx(), c.userId(), item);
      if (have + amount > kCollectionLimit) return AmountTooLarge();
      store::SetDebrisCount(c.tx(), c.userId(), item, have + amount);
    } else if (module == "18" && item == kCollectionCoinEntity) {
      if (CollectionCoins(c.tx(), c.userId()) + amount > kCollectionLimit) return AmountTooLarge();
      AddCollectionCoins(c.tx(), c.userId(), amount, c.gmt());
    } else {
      rest[id] = amount;
    }
  }
  if (auto refusal = GrantAll(c, content, *player, rest, 1, DepotRule::kPastLimit)) return refusal;
  store::SavePlayer(c.tx(), *player);
  return std::nullopt;
}

std::int64_t OwnLevel(Context& c) {
  auto player = store::LoadPlayer(c.tx(), c.userId());
  return player ? player->level : 0;
}

// The collection item and its series, open at the player's level; a refusal otherwise.
std::variant<const CollectionItem*, Message> OpenItem(Context& c, const GameContent& content, std::int64_t itemDefId,
                                                      std::int64_t seriesType) {
  const CollectionItem* item = content.collections().Item(itemDefId);
  const CollectionSeries* series = content.collections().SeriesOf(itemDefId);
  const bool fits = item && series && series->type == seriesType &&
                    (seriesType == 1 ? item->HandbookTotal() > 0 : item->isCollection && item->requestCount > 0);
  if (!fits) return Refuse(codes::kCollectionNoSuchItem, "no such collection item");
  const std::int64_t level = OwnLevel(c);
  if (level < item->unlockLv || level < series->level) return Refuse(codes::kCollectionLocked, "the item is locked");
  return item;
}

Message Conversion(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto text = TextParam(c, 1);
  if (!text) return BadParameter("parameter 2 is not a conversion text");
  const Json asked = Json::parse(*text, nullptr, false);
  if (!asked.is_object() || asked.empty()) return Refuse(codes::kCollectionBadConversion, "no fragment counts");
  const CollectionContent& collections = content.collections();
  std::int64_t coins = 0;
  for (auto it = asked.begin(); it != asked.end(); ++it) {
    const std::string& id = it.key();
    if (id.size() != 8 || !std::all_of(id.begin(), id.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) ||
        !it->is_number_integer() || it->get<std::int64_t>() < 1)
      return Refuse(codes::kCollectionBadConversion, "not a fragment count: " + id);
    const std::int64_t n = it->get<std::int64_t>();
    // What the collections not completed yet still need of this fragment stays.
    std::int64_t needed = 0;
    bool known = false;
    for (const CollectionSeries& s : collections.series())
      for (std::int64_t itemId : s.collections) {
        const CollectionItem* item = collections.Item(itemId);
        if (!item || !item->isCollection || item->ItemRequest() || item->requestEntity.size() != 12 ||
            item->requestEntity.compare(4, 8, id) != 0)
          continue;
        known = true;
        if (!store::LoadCollection(c.tx(), c.userId(), itemId).done) needed += item->requestCount;
      }
    const std::int64_t held = store::DebrisCount(c.tx(), c.userId(), id);
    if (!known || n > held - needed) return Refuse(codes::kCollectionBadConversion, "those fragments are not surplus");
    const CollectionItem* rate = collections.Item(std::stoll(id));
    coins += n * (rate ? rate->changeToCollectionCoin : 0);
    if (coins > kCollectionLimit) return AmountTooLarge();
    store::SetDebrisCount(c.tx(), c.userId(), id, held - n);
  }
  if (CollectionCoins(c.tx(), c.userId()) + coins > kCollectionLimit) return AmountTooLarge();
  AddCollectionCoins(c.tx(), c.userId(), coins, c.gmt());
  return Message::Ok(Json{{"collectionCoin", CollectionCoins(c.tx(), c.userId())}});
}

Message Submit(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto itemId = IntParam(c, 1);
  auto needed = IntParam(c, 2);
  auto count = IntParam(c, 3);
  if (!itemId || !needed || !count) return BadParameter("parameters 2 to 4 are not an item, an item and a count");
  auto open = OpenItem(c, content, *itemId, 2);
  if (auto* refusal = std::get_if<Message>(&open)) return *refusal;
  const CollectionItem& item = *std::get<const CollectionItem*>(open);
  if (!item.ItemRequest() || item.RequestedId() != *needed)
    return Refuse(codes::kCollectionWrongRequest, "the item asks for another item");
  store::CollectionRecord record = store::LoadCollection(c.tx(), c.userId(), *itemId);
  if (record.done) return Refuse(codes::kCollectionAlreadyDone, "the item is completed");
  if (*count < 1 || *count > Held(c, *needed) || *count > item.requestCount - record.progress)
    return Refuse(codes::kCollectionBadCount, "the count is beyond the stock or the need");
  if (auto refusal = TakeItems(c, content, *needed, *count)) return *refusal;
  record.progress += *count;
  store::SaveCollection(c.tx(), c.userId(), record);
  return Message::Ok(Json{{"progress", record.progress}});
}

Message Finish(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto itemId = IntParam(c, 1);
  if (!itemId) return BadParameter("parameter 2 is not an item");
  auto open = OpenItem(c, content, *itemId, 2);
  if (auto* refusal = std::get_if<Message>(&open)) return *refusal;
  const CollectionItem& item = *std::get<const CollectionItem*>(open);
  store::CollectionRecord record = store::LoadCollection(c.tx(), c.userId(), *itemId);
  if (record.done) return Refuse(codes::kCollectionAlreadyDone, "the item is completed");
  if (item.ItemRequest()) {
    if (record.progress < item.requestCount) return Refuse(codes::kCollectionNotFull, "items are still needed");
  } else {
    const std::string fragment = item.requestEntity.substr(4);
    const std::int64_t held = store::DebrisCount(c.tx(), c.userId(), fragment);
    if (held < item.requestCount) return Refuse(codes::kCollectionNotFull, "fragments are still needed");
    store::SetDebrisCount(c.tx(), c.userId(), fragment, held - item.requestCount);
    record.progress = item.requestCount;
  }
  record.done = true;
  store::SaveCollection(c.tx(), c.userId(), record);
  if (auto refusal = GrantRewards(c, content, item.rewards)) return *refusal;
  const CollectionSeries* series = content.collections().SeriesOf(*itemId);
  if (series && std::all_of(series->collections.begin(), series->collections.end(), [&](std::int64_t id) {
        return store::LoadCollection(c.tx(), c.userId(), id).done;
      }))
    RecordSeries(c, series->suitId);
  return Message::Ok();
}

// The handbook's feature (Bm_game_system_unlockConfig).
constexpr std::int64_t kHandbookFeature = 17000043;

// Whether the collections count a flower as collected, as the client's gate does: a flower of
// sub type 4004 or 4005 is judged by its twin of sub type 2601 or 2602 (the same last four
// digits); an item that is no collection piece is always collected.
bool CollectedForHandbook(Context& c, const GameContent& content, std::int64_t itemDefId) {
  const std::int64_t sub = itemDefId / 10000;
  if (sub == 4004 || sub == 4005) itemDefId = itemDefId - sub * 10000 + (sub == 4004 ? 2601 : 2602) * 10000;
  const CollectionItem* piece = content.collections().Item(itemDefId);
  return !piece || !piece->isCollection || IsCollected(c, itemDefId);
}

Message SubmitHandbook(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto flower = IntParam(c, 1);
  auto count = IntParam(c, 2);
  if (!flower || !count) return BadParameter("parameters 2 and 3 are not a flower and a count");
  auto open = OpenItem(c, content, *flower, 1);
  if (auto* refusal = std::get_if<Message>(&open)) return *refusal;
  const CollectionItem& item = *std::get<const CollectionItem*>(open);
  if (OwnLevel(c) < content.map().FeatureLevel(kHandbookFeature))
    return Refuse(codes::kCollectionLocked, "the player's level has not opened the handbook");
  if (!CollectedForHandbook(c, content, *flower))
    return Refuse(codes::kCollectionLocked, "the flower is not collected");
  const std::int64_t progress = store::HandbookProgress(c.tx(), c.userId(), *flower);
  const std::int64_t total = item.HandbookTotal();
  if (progress >= total) return Refuse(codes::kCollectionAlreadyDone, "the flower is complete");
  if (*count < 1 || *count > Held(c, *flower) || *count > total - progress)
    return Refuse(codes::kCollectionBadCount, "the count is beyond the stock or the need");
  if (auto refusal = TakeItems(c, content, *flower, *count)) return *refusal;
  store::SetHandbookProgress(c.tx(), c.userId(), *flower, progress + *count);
  if (progress + *count == total) {
    if (auto refusal = GrantRewards(c, content, item.handbookReward)) return *refusal;
    const CollectionSeries* series = content.collections().SeriesOf(*flower);
    if (series && std::all_of(series->collections.begin(), series->collections.end(), [&](std::int64_t id) {
          const CollectionItem* f = content.collections().Item(id);
          return f && store::HandbookProgress(c.tx(), c.userId(), id) >= f->HandbookTotal();
        }))
      RecordSeries(c, series->suitId);
  }
  return Message::Ok(Json{{"progress", progress + *count}});
}

}  // namespace

bool IsCollected(Context& c, std::int64_t itemDefId) {
  return store::LoadCollection(c.tx(), c.userId(), itemDefId).done;
}

void FillCollectionMembers(store::Transaction& tx, const GameContent& content, std::int64_t userId, Json& out) {
  Json debris = Json::object();
  for (const store::DebrisRecord& d : store::LoadDebris(tx, userId))
    debris[d.debrisId] = Json{{"userId", userId}, {"debrisId", d.debrisId}, {"count", d.count}};
  out["debrisList"] = std::move(debris);
  Json records = Json::object();
  for (const store::CollectionRecord& r : store::LoadCollections(tx, userId)) {
    const CollectionItem* item = content.collections().Item(r.collectionId);
    Json progress = Json::object();
    progress[item ? item->requestEntity : std::string("0")] = r.progress;
    records[std::to_string(r.collectionId)] = Json{
        {"userId", userId}, {"collectionId", r.collectionId}, {"progress", std::move(progress)}, {"isDone", r.done ? 1 : 0}};
  }
  out["collectionInfoList"] = std::move(records);
  Json books = Json::object();
  for (const store::HandbookRecord& h : store::LoadHandbooks(tx, userId))
    books[std::to_string(h.collectionId)] = Json{
        {"userId", userId}, {"collectionId", h.collectionId}, {"progress", Json{{"0", h.progress}}}, {"step", 0}};
  out["handbookInfoList"] = std::move(books);
  // The client reads both entries at every load: "[]" is no done series, a missing balance 0.
  Json& info = out["profileInfoList"];
  if (!info.is_object()) info = Json::object();
  for (const auto& [type, fallback] : {std::pair<std::int64_t, const char*>{kCollectedSeriesInfo, "[]"},
                                       std::pair<std::int64_t, const char*>{kCollectionTokenInfo, "0"}})
    if (!info.contains(std::to_string(type)))
      info[std::to_string(type)] = Json{{"userId", userId}, {"infoType", type}, {"info", fallback}, {"time", 0}};
}

void RegisterCollectionApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("collection.conversion", Access::kSession, [content](Context& c) { return Conversion(c, *content); });
  api.Register("collection.submit", Access::kSession, [content](Context& c) { return Submit(c, *content); });
  api.Register("collection.finishCollection", Access::kSession, [content](Context& c) { return Finish(c, *content); });
  api.Register("collection.submitHandbook", Access::kSession,
               [content](Context& c) { return SubmitHandbook(c, *content); });
}

}  // namespace server
