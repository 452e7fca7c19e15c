/*
 * Turns the parsed rows of four event tables into typed event, draw and party rows, and answers
 * lookups on them. FromJson walks the tables one after another; ReadDraw joins each gacha row with
 * the prize amount rows, and ReadParty unpacks the lists of a party row. The helpers carry a label
 * such as the table name and row index, so that a ContentError names the place at fault. Once
 * built, the lookups only read, and return pointers into the content object, null when nothing
 * matches.
 */
#include "server/api/gacha_party_content.h"

#include <algorithm>
#include <cstdlib>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

// A number written as text, as the client reads one (0 when it is not a whole number).
std::int64_t TextNumber(const std::string& text) {
  // Eighteen digits always fit a signed 64-bit number; a longer text is refused here because
  // strtoll would clamp it to the limit instead of failing.
  if (text.empty() || text.size() > 18) return 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The whole text has to be consumed: "12x" stops at the x and gives 0, the same answer as an
  // empty text.
  return end && *end == '\0' ? v : 0;
}

// The gain entity id of an item id: diamonds and coins by their modules, any other item module 1.
std::string GainEntity(std::int64_t itemId) {
  // All three forms are a four-digit prefix before the item id: 7210 for diamonds, 7211 for coins,
  // 7201 for the rest, so item 24010001 becomes "720124010001".
  if (itemId == 10000001) return "721010000001";
  if (itemId == 11000001) return "721111000001";
  return "7201" + std::to_string(itemId);
}

// Reads a list of rewards from the named member. An absent member is an empty list, not an error,
// so a misspelt name passes unnoticed; an entry whose entity id is shorter than eleven characters
// or holds a non-digit throws.
std::vector<Reward> Cells(const Json& row, const char* name, const std::string& w) {
  std::vector<Reward> out;
  if (!row.contains(name)) return out;
  const Json& list = List(row, name, w);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string wi = At(w + "." + name, i);
    Reward r{Text(list[i], "itemEntityId", wi), Int(list[i], "value", wi, 1)};
    if (r.entity.size() < 11 || !std::all_of(r.entity.begin(), r.entity.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
      throw ContentError(wi + ".itemEntityId is no entity id");
    out.push_back(std::move(r));
  }
  return out;
}

// Turns ParseCost's empty result into a ContentError, so that a price of an unknown kind stops the
// load instead of reaching a draw.
Cost CostOf(const std::string& entity, std::int64_t amount, const std::string& w) {
  auto cost = ParseCost(entity, amount);
  if (!cost) throw ContentError(w + " names no coins, diamonds or item");
  return *cost;
}

// Builds one draw row in joins: rates are matched to prizes by their order text, limits and
// amounts by item id. The prizes keep the list's sequence, since a wheel position is the index
// plus one.
DrawRow ReadDraw(const Json& r, const std::string& w, const Json& prizeRows) {
  DrawRow d;
  d.drawId = Text(r, "drawId", w);
  std::map<std::string, double> rates;
  if (r.contains("rates")) {
    const Json& list = List(r, "rates", w);
    for (std::size_t i = 0; i < list.size(); ++i) rates[Text(list[i], "order", At(w + ".rates", i))] = Real(list[i], "rate", At(w + ".rates", i));
  }
  std::map<std::int64_t, int> limits;
  if (r.contains("prizesLimits")) {
    const Json& list = List(r, "prizesLimits", w);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string wi = At(w + ".prizesLimits", i);
      const std::string id = Text(list[i], "itemDefId", wi);
      // The limit rows name the item by a longer id, of which only the last eight characters
      // count: "720124010001" is filed under 24010001, the form in which the prizes carry it.
      limits[TextNumber(id.size() > 8 ? id.substr(id.size() - 8) : id)] = int(Int(list[i], "limit", wi));
    }
  }
  const Json& prizes = List(r, "prizesResources", w);
  for (std::size_t i = 0; i < prizes.size(); ++i) {
    const std::string wi = At(w + ".prizesResources", i);
    GachaPrize p;
    p.itemId = TextNumber(Text(prizes[i], "resource", wi));
    if (p.itemId <= 0) throw ContentError(wi + ".resource is no item id");
    const std::string order = Text(prizes[i], "order", wi);
    // A prize whose order has no rate stays on the wheel with weight 0, so that the positions
    // after it do not shift.
    p.weight = rates.count(order) ? rates[order] : 0;
    if (p.weight < 0) throw ContentError(wi + " has a negative rate");
    p.entity = GainEntity(p.itemId);
    // A prize row of the item gives its amount ({"entity id": amount}); else one unit.
    for (const Json& row : prizeRows)
      if (row.is_object() && row.value("prizesId", std::int64_t(0)) == p.itemId) {
        // The amount is JSON held inside a text. Parsing without exceptions gives a value that is
        // no object for broken text, so the check below reports it with the item id.
        const Json amounts = Json::parse(row.value("prizes", std::string()), nullptr, false);
        if (!amounts.is_object() || amounts.size() != 1 || !amounts.begin().value().is_number_integer())
          throw ContentError("Bm_game_event_draw_prizesConfig " + std::to_string(p.itemId) + " holds no {entity: amount}");
        p.entity = amounts.begin().key();
        p.amount = amounts.begin().value().get<std::int64_t>();
      }
    // Without a limit row the prize keeps its default of -1, which means unlimited; 0 would be a
    // real limit.
    if (auto it = limits.find(p.itemId); it != limits.end()) p.limit = it->second;
    d.prizes.push_back(std::move(p));
  }
  if (d.prizes.empty()) throw ContentError(w + " has no prizes");
  d.freeResetStartTime = IntOr(r, "freeResetStartTime", w, 0);
  d.freeResetInterval = IntOr(r, "freeResetInterval", w, 0);
  d.freeLimit = IntOr(r, "freeLimit", w, 0);
  const Json steps = Json::parse(Text(r, "singleCost", w), nullptr, false);
  if (!steps.is_object() || steps.empty()) throw ContentError(w + ".singleCost is no JSON object of price steps");
  for (auto it = steps.begin(); it != steps.end(); ++it) {
    // A step maps a draw number to exactly one price: {"1": {"721010000001": 10}} gives a step
    // from draw 1 that costs 10 diamonds.
    if (!it.value().is_object() || it.value().size() != 1 || !it.value().begin().value().is_number_integer())
      throw ContentError(w + ".singleCost step " + it.key() + " is no {entity: amount}");
    d.singleSteps.push_back({TextNumber(it.key()), CostOf(it.value().begin().key(), it.value().begin().value().get<std::int64_t>(),
                                                         w + ".singleCost")});
  }
  d.multipleTime = int(IntOr(r, "multipleTime", w, 0));
  // Only the first entry of the list is used. With no entry multipleCost stays unset, so callers
  // have to test it before reading a price.
  if (r.contains("multipleCosts") && !List(r, "multipleCosts", w).empty()) {
    const Json& first = List(r, "multipleCosts", w)[0];
    d.multipleCost = CostOf(Text(first, "entityId", w + ".multipleCosts[0]"), Int(first, "cost", w + ".multipleCosts[0]"),
                            w + ".multipleCosts[0]");
  }
  return d;
}

PartyRow ReadParty(const Json& r, const std::string& w) {
  PartyRow p;
  p.partyId = Text(r, "partyId", w);
  p.unlockElements = Cells(r, "unlockElements", w);
  // The doubled s belongs to the table's member names here and below. Since Cells takes an absent
  // member as empty, a corrected spelling would drop the rewards silently and bring Phases() to 0.
  p.joinRewards = Cells(r, "joinRewardss", w);
  p.phaseRewards = Cells(r, "phaseRewardss", w);
  for (int d : IntList(r, "durations", w)) p.durations.push_back(d);
  p.joins = IntList(r, "joins", w);
  p.npcCostPerJoin = Int(r, "npcCostPerJoin", w);
  p.joinLimit = int(Int(r, "joinLimit", w));
  // The phases' party missions: a JSON list of lists of mission ids.
  const Json tasks = Json::parse(r.value("task", std::string("[]")), nullptr, false);
  // The outer index is the phase: "[[101,102],[103]]" gives phase 0 two missions and phase 1 one.
  // A row without the member has no missions.
  if (!tasks.is_array()) throw ContentError(w + ".task is no list of the phases' missions");
  for (const Json& phase : tasks) {
    if (!phase.is_array()) throw ContentError(w + ".task holds a phase that is no list");
    std::vector<int> ids;
    for (const Json& id : phase) {
      if (!id.is_number_integer()) throw ContentError(w + ".task holds a mission id that is no number");
      ids.push_back(id.get<int>());
    }
    p.tasks.push_back(std::move(ids));
  }
  return p;
}

}  // namespace

// Searches the half-open ranges between neighbouring steps. With steps from 1, 4 and 10, draw 5
// falls in 4 to 9 and takes the second; draw 12 lies in no range and takes the last.
const Cost* DrawRow::SinglePrice(std::int64_t n) const {
  if (singleSteps.empty()) return nullptr;
  for (std::size_t i = 0; i + 1 < singleSteps.size(); ++i)
    if (singleSteps[i].from <= n && n < singleSteps[i + 1].from) return &singleSteps[i].cost;
  return &singleSteps.back().cost;
}

// Seconds with the same result share one refill. With start 1000 and interval 86400, second 90000
// is in period 1. The check on the interval also prevents a division by zero.
std::optional<std::int64_t> DrawRow::Period(std::int64_t second) const {
  if (freeResetInterval <= 0) return std::nullopt;
  return (second - freeResetStartTime) / freeResetInterval;
}

const std::vector<std::string>& GachaPartyContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_game_eventConfig", "Bm_game_event_drawConfig",
                                                  "Bm_game_event_draw_prizesConfig", "Bm_game_event_partyConfig"};
  return kNames;
}

GachaPartyContent GachaPartyContent::FromJson(const MapContent::Tables& tables) {
  GachaPartyContent out;
  const Json& events = Rows(tables, "Bm_game_eventConfig");
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string w = At("Bm_game_eventConfig", i);
    const Json& r = events[i];
    GachaPartyEventRow e;
    e.indexId = int(Int(r, "indexId", w));
    e.type = int(Int(r, "type", w));
    e.eventId = r.contains("eventId") ? Text(r, "eventId", w) : "";
    e.triggerLv = int(IntOr(r, "triggerLv", w, 0));
    e.preview = IntOr(r, "preview", w, 0);
    e.starting = IntOr(r, "starting", w, 0);
    e.ending = IntOr(r, "ending", w, 0);
    out.events_.push_back(std::move(e));
  }
  const Json& prizeRows = Rows(tables, "Bm_game_event_draw_prizesConfig");
  const Json& draws = Rows(tables, "Bm_game_event_drawConfig");
  for (std::size_t i = 0; i < draws.size(); ++i) {
    DrawRow d = ReadDraw(draws[i], At("Bm_game_event_drawConfig", i), prizeRows);
    // The move only takes effect in the assignment, after drawId has been used as the key. A
    // repeated id replaces the earlier row, and the same holds for parties below.
    out.draws_[d.drawId] = std::move(d);
  }
  const Json& parties = Rows(tables, "Bm_game_event_partyConfig");
  for (std::size_t i = 0; i < parties.size(); ++i) {
    PartyRow p = ReadParty(parties[i], At("Bm_game_event_partyConfig", i));
    out.parties_[p.partyId] = std::move(p);
  }
  return out;
}

// Both numbers must match, and the first such row in table order wins.
const GachaPartyEventRow* GachaPartyContent::Event(int indexId, int type) const {
  for (const GachaPartyEventRow& e : events_)
    if (e.indexId == indexId && e.type == type) return &e;
  return nullptr;
}

const GachaPartyEventRow* GachaPartyContent::Running(int type, std::int64_t now) const {
  for (const GachaPartyEventRow& e : events_)
    if (e.type == type && e.Running(now)) return &e;
  return nullptr;
}

// Uses find because the index operator would insert an empty row for an unknown id, which a const
// lookup cannot do.
const DrawRow* GachaPartyContent::Draw(const std::string& drawId) const {
  auto it = draws_.find(drawId);
  return it == draws_.end() ? nullptr : &it->second;
}

const PartyRow* GachaPartyContent::Party(const std::string& partyId) const {
  auto it = parties_.find(partyId);
  return it == parties_.end() ? nullptr : &it->second;
}

}  // namespace server
