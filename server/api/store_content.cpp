/*
 * Turns five config tables into typed rows and finds them again by id. Loading stops with a
 * ContentError at a row that breaks the checks here, so the purchase code can rely on the shape of
 * packages and reward lists. Rows keep table order, which decides between rows with equal ids. The
 * lookups return pointers into the row vectors, valid only while the StoreContent lives and its
 * vectors stay unchanged.
 */
#include "server/api/store_content.h"

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

// Only an absent field takes the fallback; a field that is present goes to Real, even when it is
// null.
double RealOr(const Json& row, const char* name, const std::string& w, double fallback) {
  return row.contains(name) ? Real(row, name, w) : fallback;
}

// Unlike RealOr, a null counts as absent here and gives empty text.
std::string TextOr(const Json& row, const char* name, const std::string& w) {
  return row.contains(name) && !row[name].is_null() ? Text(row, name, w) : std::string();
}

}  // namespace

// These are the same five names that FromJson reads, so a table added to one must be added to the
// other. The list is built at the first call and lives until the program ends.
const std::vector<std::string>& StoreContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_game_payConfig", "Bm_game_goldConfig",
                                                  "Bm_game_pay_value_packConfig", "Bm_game_event_rechargeConfig",
                                                  "Bm_game_eventConfig"};
  return kNames;
}

StoreContent StoreContent::FromJson(const MapContent::Tables& tables) {
  StoreContent out;
  const Json& pays = Rows(tables, "Bm_game_payConfig");
  for (std::size_t i = 0; i < pays.size(); ++i) {
    const std::string w = At("Bm_game_payConfig", i);
    const Json& r = pays[i];
    PayRow p;
    p.productId = Text(r, "productId", w);
    p.type = int(Int(r, "type", w));
    p.count = int(IntOr(r, "count", w, 0));
    p.price = RealOr(r, "price", w, 0);
    p.firstPurchase = int(IntOr(r, "firstPurchase", w, 0));
    p.valuePackId = TextOr(r, "valuePackId", w);
    // Diamond and coin products are granted by count, so their package stays an empty object and
    // is not read.
    if (p.type != 1 && p.type != 2) {
      // A pack's contents: a JSON object of positive counts; anything else cannot be sold.
      const std::string text = TextOr(r, "package", w);
      // The package is JSON written inside a text cell. Malformed text parses to a discarded value
      // without throwing, so it fails the object test below just as an empty text does. Counts
      // such as 0, -1 or 1.5 are refused, which lets a purchase grant the object as it stands.
      Json parsed = text.empty() ? Json() : Json::parse(text, nullptr, false);
      if (!parsed.is_object() || parsed.empty()) throw ContentError(w + ".package is no object of counts");
      for (auto it = parsed.begin(); it != parsed.end(); ++it)
        if (!it.value().is_number_integer() || it.value().get<std::int64_t>() <= 0)
          throw ContentError(w + ".package holds a count that is no positive integer");
      p.package = std::move(parsed);
    }
    out.pays.push_back(std::move(p));
  }
  const Json& coins = Rows(tables, "Bm_game_goldConfig");
  for (std::size_t i = 0; i < coins.size(); ++i) {
    const std::string w = At("Bm_game_goldConfig", i);
    out.coins.push_back(CoinRow{Text(coins[i], "productId", w), int(Int(coins[i], "count", w, 1)),
                                int(Int(coins[i], "price", w, 0))});
  }
  const Json& packs = Rows(tables, "Bm_game_pay_value_packConfig");
  for (std::size_t i = 0; i < packs.size(); ++i) {
    const std::string w = At("Bm_game_pay_value_packConfig", i);
    const Json& r = packs[i];
    ValuePackRow v;
    v.valuePackId = Text(r, "valuePackId", w);
    const Json& gifts = List(r, "gifts", w);
    for (std::size_t g = 0; g < gifts.size(); ++g) {
      const std::string wg = At(w + ".gifts", g);
      // An entity listed twice keeps the count of its last cell.
      v.gifts[Text(gifts[g], "itemEntityId", wg)] = Int(gifts[g], "count", wg, 1);
    }
    v.duration = int(Int(r, "duration", w, 1));
    v.firstClaimTime = int(IntOr(r, "firstClaimTime", w, 0));
    v.claimInterval = int(Int(r, "claimInterval", w, 1));
    v.mailTitle = TextOr(r, "mailTitle", w);
    v.mailTxt = TextOr(r, "mailTxt", w);
    out.valuePacks.push_back(std::move(v));
  }
  const Json& tiers = Rows(tables, "Bm_game_event_rechargeConfig");
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    const std::string w = At("Bm_game_event_rechargeConfig", i);
    const Json& r = tiers[i];
    RechargeTierRow t;
    t.rechargeId = Text(r, "rechargeId", w);
    const Json& values = List(r, "values", w);
    for (const Json& v : values) {
      if (!v.is_number()) throw ContentError(w + ".values holds no amount");
      t.values.push_back(v.get<double>());
    }
    const Json& rewards = List(r, "rewards", w);
    for (std::size_t c = 0; c < rewards.size(); ++c) {
      const std::string wc = At(w + ".rewards", c);
      t.rewards.emplace_back(Text(rewards[c], "itemEntityId", wc), Int(rewards[c], "value", wc, 1));
    }
    // Four values need exactly twelve rewards. ClaimRechargeReward reads cells 3n to 3n + 2 of
    // tier n without a bounds check of its own and depends on this.
    if (t.rewards.size() != 3 * t.values.size()) throw ContentError(w + " needs three rewards per tier");
    out.recharges.push_back(std::move(t));
  }
  const Json& events = Rows(tables, "Bm_game_eventConfig");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string w = At("Bm_game_eventConfig", i);
    const Json& r = events[i];
    StoreEventRow e;
    e.type = int(Int(r, "type", w));
    // Rows of other event types are dropped before their remaining fields are read, so their
    // contents cannot stop the load.
    if (e.type != kLevelPackEvent && e.type != kRechargeEvent) continue;
    e.indexId = Int(r, "indexId", w, 1);
    e.eventId = TextOr(r, "eventId", w);
    e.triggerLv = int(IntOr(r, "triggerLv", w, 0));
    e.starting = IntOr(r, "starting", w, 0);
    e.ending = IntOr(r, "ending", w, 0);
    e.duration = IntOr(r, "duration", w, 0);
    out.events.push_back(std::move(e));
  }
  return out;
}

// A linear search in table order: the first row with the id wins, and null means there is none.
// The other lookups below work the same way.
const PayRow* StoreContent::Pay(const std::string& productId) const {
  for (const PayRow& p : pays)
    if (p.productId == productId) return &p;
  return nullptr;
}

const CoinRow* StoreContent::Coin(const std::string& productId) const {
  for (const CoinRow& c : coins)
    if (c.productId == productId) return &c;
  return nullptr;
}

const ValuePackRow* StoreContent::ValuePack(const std::string& valuePackId) const {
  for (const ValuePackRow& v : valuePacks)
    if (v.valuePackId == valuePackId) return &v;
  return nullptr;
}

const RechargeTierRow* StoreContent::Recharge(const std::string& rechargeId) const {
  for (const RechargeTierRow& r : recharges)
    if (r.rechargeId == rechargeId) return &r;
  return nullptr;
}

const StoreEventRow* StoreContent::Event(std::int64_t indexId) const {
  for (const StoreEventRow& e : events)
    if (e.indexId == indexId) return &e;
  return nullptr;
}

// Each bound is tested only when it is at least 1. With starting 100 and ending 200, second 200 is
// open and 201 is closed; a window whose start lies after its end is never open.
bool StoreContent::Open(const StoreEventRow& row, std::int64_t level, std::int64_t now) {
  if (row.triggerLv >= 1 && level < row.triggerLv) return false;
  if (row.starting >= 1 && now < row.starting) return false;
  if (row.ending >= 1 && now > row.ending) return false;
  return true;
}

}  // namespace server
