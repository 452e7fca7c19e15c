// "activity.getRechargeRewards" [user id, activity id, tier, second]: inside the event's window
// and for the player's level, a tier the stored total reached, once; rewards from the table.
// The vendor route: see store_api.h. Value pack gifts come as the game's mail every
// claimInterval seconds from firstClaimTime after the purchase until the pack's end.
#include "server/api/store_api.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/grants.h"
#include "server/api/mail.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/store/mail.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/profile.h"
#include "server/store/purchases.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// A recharge-reward activity runs within its window and level while the server's switch for it
// is on.
bool RechargeRuns(const GameContent& content, const StoreEventRow& row, std::int64_t level, std::int64_t now) {
  // Claims and the counting of paid prices both go through this test, so an activity's total grows
  // only while its tiers could also be claimed.
  return content.events().Status(row.indexId) != 0 && StoreContent::Open(row, level, now);
}

Json NoticeRefused(int code, const std::string& why) { return Json{{"code", code}, {"msg", why}}; }

// Two lowercase digits per byte, with the leading zero kept (10 becomes "0a"). SignatureHolds
// compares the text byte for byte, so a change of case or padding here would refuse every notice.
std::string StoreHex(const unsigned char* bytes, unsigned int size) {
  std::string out;
  char hex[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    out += hex;
  }
  return out;
}

// An empty key refuses every message, so a server without a configured key grants nothing. The
// lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both sides;
// it then takes the same time wherever the texts differ. An HMAC-SHA256 is 32 bytes, so a matching
// signature has 64 characters.
bool SignatureHolds(const std::string& key, const std::string& message, const std::string& signature) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (key.empty() || !HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                           reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &size))
    return false;
  const std::string expected = StoreHex(mac, size);
  return expected.size() == signature.size() &&
         CRYPTO_memcmp(expected.data(), signature.data(), signature.size()) == 0;
}

// A field that was not sent reads as empty text, so callers treat a missing field and an empty one
// alike.
std::string Field(const std::map<std::string, std::string>& fields, const char* name) {
  auto it = fields.find(name);
  return it == fields.end() ? std::string() : it->second;
}

std::vector<std::string> LoadRecords(store::Transaction& tx, std::int64_t userId) {
  std::vector<std::string> out;
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId)) {
    if (e.infoType != kRechargeRecordsInfo) continue;
    // Parsing runs with exceptions off: malformed text yields a discarded value, which is no
    // array, so the entry adds no ids instead of failing the purchase.
    Json parsed = Json::parse(e.info, nullptr, false);
    if (parsed.is_array())
      for (const Json& id : parsed)
        if (id.is_string()) out.push_back(id.get<std::string>());
  }
  return out;
}

// The record of an activity, made at its first use as the client makes it.
Json ActivityRecord(store::Transaction& tx, std::int64_t userId, const StoreEventRow& row) {
  // A new record exists only in memory until the caller saves it with SaveActivityRecord.
  if (auto stored = store::LoadActivityRecord(tx, userId, row.indexId)) return *stored;
  Json record{{"userId", userId}, {"activityId", row.indexId}, {"count", 0}, {"expireTime", 0},
              {"eventId", row.eventId}, {"extra", Json{{"totalPrice", 0.0}}}};
  // A recharge activity expires with its window. A level pack keeps 0 here, which marks an offer
  // without a deadline yet; the callers fill in the time from their own second plus the duration.
  if (row.type == StoreContent::kRechargeEvent) record["expireTime"] = row.ending;
  return record;
}

// Catches up on every gift mail that has fallen due since the last run, within the caller's
// transaction. The next due time is saved with the pack, so running it again in the same second
// sends nothing more. Each pack is copied by the loop because its times are changed before it is
// saved.
void SendValuePackMails(store::Transaction& tx, const GameContent& content, std::int64_t userId, std::int64_t now) {
  for (store::ValuePackRecord pack : store::LoadValuePacks(tx, userId)) {
    const ValuePackRow* row = content.store().ValuePack(pack.valuePackId);
    // An interval of 0 or less would never move nextMail forward, and the loop below would not
    // end.
    if (!row || row->claimInterval <= 0) continue;
    bool sent = false;
    // With an interval of 86400, nextMail at T and now at T + 200000, mails go out for T, T +
    // 86400 and T + 172800, and nextMail stops at T + 259200. The expiry second itself gets no
    // mail.
    while (pack.nextMail <= now && pack.nextMail < pack.expireTime) {
      store::Mail mail;
      mail.ownerId = userId;
      mail.title = row->mailTitle;
      mail.content = row->mailTxt;
      mail.annex = row->gifts.dump();
      // The mail carries the second it was due, not the second of this run, so mails sent together
      // after a long absence keep their spacing.
      mail.createTime = pack.nextMail;
      store::InsertMail(tx, mail);
      pack.lastTime = pack.nextMail;
      pack.nextMail += row->claimInterval;
      sent = true;
    }
    if (sent) {
      store::SaveValuePack(tx, pack);
      store::RaiseFlag(tx, userId, kMailFlag);
    }
  }
}

// Checks run from the activity to the tier, then to the stored total, then to the earlier claims.
// The claim is written into the activity record only after the grant succeeded, and both go
// through the request's transaction.
Message ClaimRechargeReward(Context& c, const GameContent& content) {
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  store::Player& player = std::get<store::Player>(caller);
  auto activityId = IntParam(c, 1);
  auto tier = IntParam(c, 2);
  if (!activityId) return BadParameter("parameter 2 is not an activity id");
  if (!tier || *tier < 0) return BadParameter("parameter 3 is not a tier");
  const StoreEventRow* row = content.store().Event(*activityId);
  if (!row || row->type != StoreContent::kRechargeEvent || !RechargeRuns(content, *row, player.level, c.gmt()))
    return Message::Fail(codes::kRechargeActivityClosed, "no recharge-reward activity of that id is open");
  const RechargeTierRow* tiers = content.store().Recharge(row->eventId);
  // Negative tiers were refused above, so this upper bound completes the range check for indexing
  // both values and rewards.
  if (!tiers || *tier >= std::int64_t(tiers->values.size()))
    return Message::Fail(codes::kRechargeTierNotReached, "the activity has no such tier");
  Json record = ActivityRecord(c.tx(), c.userId(), *row);
  // A reference into the record: what is written to extra below is saved with the record.
  Json& extra = record["extra"];
  if (!extra.is_object()) extra = Json::object();
  const double total = extra.contains("totalPrice") && extra["totalPrice"].is_number() ? extra["totalPrice"].get<double>() : 0;
  // The small tolerance keeps a total that equals the tier's amount from failing on a binary
  // rounding error.
  if (total + 1e-9 < tiers->values[*tier])
    return Message::Fail(codes::kRechargeTierNotReached, "the total paid has not reached the tier");
  const std::string key = std::to_string(*tier);
  if (extra.contains("rewards") && extra["rewards"].is_object() && extra["rewards"].contains(key))
    return Message::Fail(codes::kRechargeTierClaimed, "that tier was claimed already");
  Json rewards = Json::object();
  // Each tier owns three neighbouring reward cells: tier 0 takes cells 0 to 2, tier 2 takes 6 to
  // 8. The loader has checked that there are three cells per value.
  for (std::int64_t i = 3 * *tier; i < 3 * *tier + 3; ++i) {
    const auto& [entity, amount] = tiers->rewards[i];
    // Cells naming the same entity are added up, so 5 and 3 of one entity are granted as 8.
    rewards[entity] = rewards.value(entity, std::int64_t(0)) + amount;
  }
  if (auto refusal = GrantAll(c, content, player, rewards, 1, DepotRule::kPastLimit)) return *refusal;
  store::SavePlayer(c.tx(), player);
  if (!extra.contains("rewards") || !extra["rewards"].is_object()) extra["rewards"] = Json::object();
  // The key is what the check above looks for; removing it would make the tier claimable again.
  extra["rewards"][key] = *tier;
  store::SaveActivityRecord(c.tx(), c.userId(), row->indexId, record);
  return Message::Ok(Json{{"activityId", row->indexId}, {"tier", *tier}, {"rewards", rewards}});
}

}  // namespace

// Works in a fixed order: signature, repeated order, account, product, price, then the grants and
// the records that depend on them, and last the order row. Every refusal returns before the
// commit, so the grants and the row that stops a second grant are committed together.
Json ApplyVendorNotice(const GameContent& content, const std::string& sdkKey,
                       const std::map<std::string, std::string>& fields, store::Transaction& tx, std::int64_t gmt) {
  const std::string order = Field(fields, "order_id"), sdkId = Field(fields, "sdk_id");
  const std::string product = Field(fields, "product_id"), amount = Field(fields, "amount");
  const std::string timestamp = Field(fields, "timestamp");
  // The signed text holds the fields exactly as received, in this order, one per line. The amount
  // is signed as text, before it is parsed, so reformatting it or changing a separator would break
  // the match with the vendor's signature.
  const std::string message =
      "bellmeadow-vendor-pay\n" + order + "\n" + sdkId + "\n" + product + "\n" + amount + "\n" + timestamp;
  // An empty order id is refused even if signed, because the id is the key by which a repeated
  // notice is recognised.
  if (order.empty() || !SignatureHolds(sdkKey, message, Field(fields, "signature")))
    return NoticeRefused(codes::kVendorNoticeRefused, "the notice is not signed by the vendor");
  if (auto done = store::FindVendorOrder(tx, order)) {
    // The vendor repeats notices until answered: the order stands granted once.
    return Json{{"code", 0}, {"msg", "granted before"}, {"order_id", order}};
  }
  const std::optional<std::int64_t> userId = store::FindAccount(tx, "sdk:" + sdkId);
  if (!userId) return NoticeRefused(codes::kVendorNoticeRefused, "no player of that account");
  const PayRow* row = content.store().Pay(product);
  if (!row) return NoticeRefused(codes::kUnknownProduct, "no such product");
  char* end = nullptr;
  const double paid = std::strtod(amount.c_str(), &end);
  // The whole text must be consumed, so "4.99 x" is refused. For a price of 4.99 the half-cent
  // tolerance accepts "4.990" and refuses "5.00".
  if (amount.empty() || !end || *end != '\0' || std::fabs(paid - row->price) > 0.005)
    return NoticeRefused(codes::kVendorNoticeRefused, "the amount is not the product's price");
  auto player = store::LoadPlayer(tx, *userId);
  if (!player) return NoticeRefused(codes::kVendorNoticeRefused, "no player of that account");
  // Read before this product is added below; otherwise no order would count as a first purchase.
  std::vector<std::string> records = LoadRecords(tx, *userId);
  const bool bought = std::find(records.begin(), records.end(), product) != records.end();
  // The first-purchase bonus: while the player has no record at all, or for a product never bought.
  const bool first = row->firstPurchase >= 1 && (records.empty() || !bought);
  // A first purchase gives the row's count plus its bonus, in diamonds for a diamond product and
  // in coins for every other (a pack's package is not part of it), as the client grants it.
  Json grant = Json::object();
  // With a count of 60 and a firstPurchase of 30, the first order grants 90 and later ones 60.
  if (row->type == 1) grant["721010000001"] = std::int64_t(row->count) + (first ? row->firstPurchase : 0);
  else if (row->type == 2 || first) grant["721111000001"] = std::int64_t(row->count) + (first ? row->firstPurchase : 0);
  else grant = row->package;
  {
    // The grant path needs a request's context: the vendor's notice stands for the player.
    static const std::string kApi = "vendor.pay";
    const Json params = Json::array();
    PackageNotes notes;
    StopSignal stop;
    // The context works on the notice's own transaction, so what is granted through it is
    // committed or dropped with the order row. The parameters, notes and stop signal are declared
    // before it and so outlive it.
    Context c(kApi, params, *userId, false, gmt, tx, stop, notes);
    if (auto refusal = GrantAll(c, content, *player, grant, 1, DepotRule::kPastLimit))
      return NoticeRefused(refusal->code, "the grant failed");
  }
  if (row->type == 1 || row->type == 2) {
    // Only the row's count is added, without the first-purchase bonus: an order that grants 60 +
    // 30 diamonds raises this by 60.
    player->purchasedMoney += row->type == 1 ? row->count : 0;
  }
  store::SavePlayer(tx, *player);
  if (!bought) {
    records.push_back(product);
    store::SetInfo(tx, *userId, store::InfoEntry{kRechargeRecordsInfo, Json(records).dump(), gmt});
  }
  // Every open recharge-reward activity counts the price.
  for (const StoreEventRow& e : content.store().events) {
    if (e.type == StoreContent::kRechargeEvent && RechargeRuns(content, e, player->level, gmt)) {
      Json record = ActivityRecord(tx, *userId, e);
      if (!record["extra"].is_object()) record["extra"] = Json::object();
      const double before = record["extra"].value("totalPrice", 0.0);
      // Rounding to cents after each addition keeps binary errors from building up over many
      // purchases: 4.99 + 9.99 is stored as 14.98.
      record["extra"]["totalPrice"] = std::round((before + row->price) * 100.0) / 100.0;
      store::SaveActivityRecord(tx, *userId, e.indexId, record);
    }
    // Only the pack's own product marks a level pack bought.
    if (e.type == StoreContent::kLevelPackEvent && e.eventId == product) {
      Json record = ActivityRecord(tx, *userId, e);
      record["count"] = 1;
      // A deadline set when the offer was recorded is kept. Only a record without one gets a
      // deadline counted from the purchase.
      if (record.value("expireTime", std::int64_t(0)) == 0) record["expireTime"] = gmt + e.duration;
      store::SaveActivityRecord(tx, *userId, e.indexId, record);
    }
  }
  if (const ValuePackRow* pack = row->valuePackId.empty() ? nullptr : content.store().ValuePack(row->valuePackId)) {
    // The duration is in days and is widened before the multiplication: 30 days become 2592000
    // seconds. The first gift mail falls due firstClaimTime seconds after the purchase.
    store::ValuePackRecord v{*userId, pack->valuePackId, gmt + std::int64_t(pack->duration) * 86400, gmt,
                             gmt + pack->firstClaimTime};
    // The pack must be saved before the mails are sent, because SendValuePackMails loads the packs
    // from the transaction. With a firstClaimTime of 0 the first mail goes out at once.
    store::SaveValuePack(tx, v);
    SendValuePackMails(tx, content, *userId, gmt);
  }
  // FindVendorOrder looks for this row when the vendor repeats the notice; without it the order
  // would be granted again.
  store::AddVendorOrder(tx, store::VendorOrder{order, *userId, product, amount, gmt});
  tx.Commit();
  return Json{{"code", 0}, {"msg", ""}, {"order_id", order}, {"firstPurchase", first}};
}

void PrepareStoreRecords(Context& c, const GameContent& content, const store::Player& player) {
  SendValuePackMails(c.tx(), content, c.userId(), c.gmt());
  // The last level pack row the level has reached; its offer starts at the trigger level itself.
  const StoreEventRow* pack = nullptr;
  // The loop runs to the end, so the last matching row in table order wins. With triggers 5, 10
  // and 20, a player of level 12 gets the row of 10, which the next check then turns down because
  // 12 is not 10.
  for (const StoreEventRow& e : content.store().events)
    if (e.type == StoreContent::kLevelPackEvent && e.triggerLv <= player.level) pack = &e;
  if (!pack || pack->triggerLv != player.level) return;
  // An existing record is left alone, so loading the game again at the same level does not restart
  // the offer's time.
  if (store::LoadActivityRecord(c.tx(), c.userId(), pack->indexId)) return;
  Json record = ActivityRecord(c.tx(), c.userId(), *pack);
  record["expireTime"] = c.gmt() + pack->duration;
  store::SaveActivityRecord(c.tx(), c.userId(), pack->indexId, record);
}

// Merges into members the payload may already hold: an entry with the same key is replaced and
// others stay. The activity's index id becomes text because JSON object keys are strings.
void FillStoreMembers(store::Transaction& tx, const GameContent&, std::int64_t userId, std::int64_t, Json& payload) {
  Json& activities = payload["activityList"];
  if (!activities.is_object()) activities = Json::object();
  for (auto& [id, record] : store::LoadActivityRecords(tx, userId)) activities[std::to_string(id)] = std::move(record);
  Json& packs = payload["valuePackList"];
  if (!packs.is_object()) packs = Json::object();
  for (const store::ValuePackRecord& v : store::LoadValuePacks(tx, userId))
    packs[v.valuePackId] = Json{{"userId", userId}, {"valuePackId", v.valuePackId}, {"expireTime", v.expireTime},
                                {"lastTime", v.lastTime}};
}

// The price is taken and the coins are granted on the same player object, which is saved once at
// the end. If the grant is refused, the function returns before that save, so the reduced balance
// is not stored by it.
Message BuyToken(Context& c, const GameContent& content) {
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  store::Player& player = std::get<store::Player>(caller);
  auto productId = TextParam(c, 1);
  if (!productId) return BadParameter("parameter 2 is not a product id");
  const CoinRow* row = content.store().Coin(*productId);
  if (!row) return Message::Fail(codes::kUnknownProduct, "no such coin product");
  if (player.money < row->price) return Message::Fail(codes::kNotEnoughDiamonds, "not enough diamonds");
  player.money -= row->price;
  if (auto refusal = Grant(c, content, player, Cost{Cost::kCoins, 0, row->count}, DepotRule::kPastLimit)) return *refusal;
  store::SavePlayer(c.tx(), player);
  return Message::Ok(Json{{"productId", *productId}, {"count", row->count}, {"money", player.money},
                          {"token", player.token}});
}

void RegisterStoreApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("activity.getRechargeRewards", Access::kSession,
               [content](Context& c) { return ClaimRechargeReward(c, *content); });
  // The key is copied because options is only a reference, while the handler is kept beyond this
  // call.
  const std::string key = options.sdkKey;
  api.SetVendorHandler([content, key](const std::map<std::string, std::string>& fields, store::Transaction& tx,
                                      std::int64_t gmt) { return ApplyVendorNotice(*content, key, fields, tx, gmt); });
}

}  // namespace server
