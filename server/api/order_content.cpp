/*
 * Turns five game tables, plus the first row of the game table, into typed rows and answers
 * questions about orders, trains, friendship levels and drops from them. FromJson does the
 * loading: the helpers above it split text cells and list columns, and content that fails a check
 * raises ContentError, so the lookups can rely on what was checked there. The lookups are const
 * and mostly walk the rows in table order, so in several of them the row order of the tables
 * decides the answer. Those that return pointers point into the OrderContent itself, which must
 * outlive them.
 */
#include "server/api/order_content.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();

bool EmptyEntity(const std::string& id) { return EmptySlot(id); }

// An entity the server can grant or take: coins, diamonds, an item, experience (module 14) or
// friendship points (module 15).
bool KnownEntity(const std::string& id) {
  if (ParseCost(id, 1)) return true;
  // The length check keeps the subtraction below from wrapping around, and the digit check keeps
  // std::stoi from throwing.
  if (id.size() < 11 || id.size() > 16 || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // The module is the two digits that begin ten places from the end: "11400000001" has 11 digits,
  // so positions 1 and 2 give 14.
  int module = std::stoi(id.substr(id.size() - 10, 2));
  return module == 14 || module == 15;
}

// "<entity>,<amount>;<entity>,<amount>"; an empty text or "-1" is no pair.
std::vector<std::pair<std::string, int>> Pairs(const std::string& text, const std::string& where) {
  std::vector<std::pair<std::string, int>> out;
  if (EmptyEntity(text)) return out;
  std::size_t i = 0;
  // With <= the piece after a last ';' is still looked at. It is empty and has no comma, so "a,1;"
  // is refused rather than read as one pair. Without a last ';', i ends at size + 1 and the loop
  // stops.
  while (i <= text.size()) {
    std::size_t j = text.find(';', i);
    if (j == std::string::npos) j = text.size();
    std::string piece = text.substr(i, j - i);
    std::size_t comma = piece.find(',');
    int amount = 0;
    if (comma != std::string::npos) {
      auto [end, ec] = std::from_chars(piece.data() + comma + 1, piece.data() + piece.size(), amount);
      // The amount must use up the rest of the piece, so "x,1,2", "x,5 " and a number too large
      // for int all fail. Setting comma to npos sends them to the same error as a missing comma.
      if (ec != std::errc() || end != piece.data() + piece.size()) comma = std::string::npos;
    }
    if (comma == std::string::npos || amount < 1 || !KnownEntity(piece.substr(0, comma)))
      throw ContentError(where + " is not a list of \"<entity id>,<amount>\" pairs");
    out.emplace_back(piece.substr(0, comma), amount);
    i = j + 1;
  }
  return out;
}

// Reads a list column into (rank, value) pairs in table order, without sorting or merging.
// OpenSlots depends on that order. A rank that is no number is kept as 0, the result of ParseRank.
std::vector<std::pair<std::int64_t, int>> RankList(const Json& row, const char* column, const char* rank,
                                                   const char* value, const std::string& w) {
  std::vector<std::pair<std::int64_t, int>> out;
  const Json& list = List(row, column, w);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string wi = At(w + "." + column, i);
    std::string text = Text(list[i], rank, wi);
    if (text.empty()) continue;  // the empty cell of a list column
    out.emplace_back(ParseRank(text), int(Int(list[i], value, wi, kLow)));
  }
  return out;
}

// Like RankList, but the keys stay text, and a row without the column gives an empty list instead
// of going on to List.
std::vector<std::pair<std::string, int>> KeyedList(const Json& row, const char* column, const char* key,
                                                   const char* value, const std::string& w) {
  std::vector<std::pair<std::string, int>> out;
  if (!row.contains(column)) return out;
  const Json& list = List(row, column, w);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string wi = At(w + "." + column, i);
    std::string text = Text(list[i], key, wi);
    if (text.empty()) continue;
    out.emplace_back(text, int(Int(list[i], value, wi, kLow)));
  }
  return out;
}

std::vector<OrderLine> Lines(const Json& r, const std::string& w, const char* idPrefix, const char* basePrefix,
                             const char* increasePrefix) {
  std::vector<OrderLine> out;
  // Gaps are allowed among the six numbered columns, so a line's index in the result need not
  // match its column number. The counts beside an empty id are not read.
  for (int n = 1; n <= 6; ++n) {
    const std::string s = "_" + std::to_string(n);
    const std::string id = idPrefix + s;
    std::string entity = Text(r, id.c_str(), w);
    if (EmptyEntity(entity)) continue;
    if (!KnownEntity(entity)) throw ContentError(w + "." + id + " names nothing the server can count");
    OrderLine line{entity, Real(r, (basePrefix + s).c_str(), w), Real(r, (increasePrefix + s).c_str(), w)};
    if (line.base < 0 || line.increase < 0) throw ContentError(w + "." + basePrefix + s + " is negative");
    out.push_back(line);
  }
  return out;
}

}  // namespace

// Takes its own copy of the text to strip quotes at both ends, so "\"12\"" gives 12. Empty text,
// trailing characters and overflow all give 0, which a caller cannot tell from a real 0.
std::int64_t ParseRank(std::string text) {
  while (!text.empty() && text.front() == '"') text.erase(text.begin());
  while (!text.empty() && text.back() == '"') text.pop_back();
  std::int64_t out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() ? out : 0;
}

// The last entry whose rank is at or below the level wins, so slotLimits must be listed by rising
// rank. With (1,3), (5,4), (9,6), level 6 gives 4; below level 1 nothing is open. The result is
// capped at the number of slots, so it can serve as a bound for indexing them.
int BoardRow::OpenSlots(std::int64_t level) const {
  int open = 0;
  for (auto [from, limit] : slotLimits)
    if (from <= level) open = limit;
  return std::min<int>(open, int(slots.size()));
}

int BoardRow::IndexOf(int slot) const {
  auto it = std::find(slots.begin(), slots.end(), slot);
  return it == slots.end() ? -1 : int(it - slots.begin());
}

// Needs an exact entry for the level: unlike OpenSlots, it does not fall back to a lower rank. -1
// means no slot at that level.
int SpecialRow::SlotOf(std::int64_t level) const {
  for (auto [rank, slot] : orderTypes)
    if (rank == level) return slot;
  return -1;
}

// Also an exact match. 0 stands both for a level without an entry and for an entry of 0 points.
std::int64_t SpecialRow::Threshold(std::int64_t level) const {
  for (auto [rank, points] : levels)
    if (rank == level) return points;
  return 0;
}

const std::vector<std::string>& OrderContent::TableNames() {
  static const std::vector<std::string> kNames = {"Bm_order_boardConfig", "Bm_orderConfig", "Bm_order_trainConfig",
                                                  "Bm_building_specialConfig", "Bm_game_global_dropConfig"};
  return kNames;
}

// Builds into a local object, so a ContentError part way through leaves the caller with no
// half-loaded content.
OrderContent OrderContent::FromJson(const MapContent::Tables& tables, const Json& gameTable) {
  OrderContent c;
  const std::string wb = "Bm_order_boardConfig.json";
  const Json& boards = Rows(tables, "Bm_order_boardConfig");
  for (std::size_t i = 0; i < boards.size(); ++i) {
    const std::string w = At(wb, i);
    const Json& r = boards[i];
    BoardRow b;
    b.boardId = int(Int(r, "orderBoardId", w, 1));
    std::int64_t kind = Int(r, "orderBoardType", w, 1);
    // The cast below checks no range, so larger numbers have to be stopped here.
    if (kind > 3) throw ContentError(w + ".orderBoardType is not 1, 2 or 3");
    b.kind = BoardKind(kind);
    b.slotLimits = RankList(r, "orderSlotLimits", "slot", "limit", w);
    b.slots = IntList(r, "slotIdss", w);
    b.coolDownIds = IntList(r, "coolDownIds", w);
    b.upgradeCount = int(Int(r, "orderUpgradeCount", w, kLow));
    b.bonusRate = Real(r, "orderBonusRate", w);
    b.buildings = IntList(r, "buildingDefIds", w);
    if (b.kind == BoardKind::kTrain && (b.slots.empty() || b.coolDownIds.size() < 2))
      throw ContentError(w + " is a train board without a slot or without two coolDownIds");
    c.boards_.push_back(std::move(b));
  }

  const std::string wo = "Bm_orderConfig.json";
  const Json& orders = Rows(tables, "Bm_orderConfig");
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const std::string w = At(wo, i);
    const Json& r = orders[i];
    OrderRow o;
    o.orderId = int(Int(r, "orderId", w, 1));
    o.orderType = int(Int(r, "orderType", w, kLow));
    o.orderLevel = int(Int(r, "orderLevel", w, kLow));
    o.targets = Lines(r, w, "targetId", "baseCount", "increaseValue");
    o.rewards = Lines(r, w, "rewardId", "rewardBaseCount", "rewardIncreaseValue");
    o.completeCd = int(Int(r, "completeCd", w));
    o.tearCd = int(Int(r, "tearCd", w));
    // For a repeated orderId the first row is kept, and the id is listed only when its row went
    // in. So orderIds_ has no duplicates, keeps table order, and each id in it is found in
    // orders_.
    if (c.orders_.emplace(o.orderId, std::move(o)).second) c.orderIds_.push_back(int(Int(r, "orderId", w, 1)));
  }

  const std::string wt = "Bm_order_trainConfig.json";
  const Json& trains = Rows(tables, "Bm_order_trainConfig");
  for (std::size_t i = 0; i < trains.size(); ++i) {
    const std::string w = At(wt, i);
    const Json& r = trains[i];
    TrainRow t;
    t.orderId = int(Int(r, "orderId", w, 1));
    t.orderType = int(Int(r, "orderType", w, kLow));
    t.orderLevel = int(Int(r, "orderLevel", w, kLow));
    auto back = Pairs(Text(r, "finalReward", w), w + ".finalReward");
    for (int n = 1; n <= 6; ++n) {
      const std::string s = "_" + std::to_string(n);
      auto target = Pairs(Text(r, ("target" + s).c_str(), w), w + ".target" + s);
      // Carriages are packed: with only target_1 and target_3 filled, target_3 becomes carriage
      // index 1, and reward_2 is never read.
      if (target.empty()) continue;
      TrainRow::Carriage carriage;
      carriage.target = std::move(target);
      carriage.reward = Pairs(Text(r, ("reward" + s).c_str(), w), w + ".reward" + s);
      t.carriages.push_back(std::move(carriage));
    }
    // finalReward is matched by position among the filled carriages, not by column number. Equal
    // sizes are also what keeps the index in the next loop within range.
    if (back.size() != t.carriages.size())
      throw ContentError(w + ".finalReward does not give one reward for every carriage");
    for (std::size_t k = 0; k < back.size(); ++k) t.carriages[k].back = {back[k]};
    t.arriveSeconds = int(Int(r, "trainArriveTime", w));
    t.stopSeconds = int(Int(r, "trainStopTime", w));
    t.backSeconds = int(Int(r, "rewardBackTime", w));
    if (c.trains_.emplace(t.orderId, std::move(t)).second) c.trainIds_.push_back(int(Int(r, "orderId", w, 1)));
  }

  const std::string ws = "Bm_building_specialConfig.json";
  const Json& specials = Rows(tables, "Bm_building_specialConfig");
  for (std::size_t i = 0; i < specials.size(); ++i) {
    const std::string w = At(ws, i);
    const Json& r = specials[i];
    SpecialRow s;
    s.friendshipId = int(Int(r, "friendlyType", w, 1));
    s.buildings = IntList(r, "buildingDefIds", w);
    s.levels = RankList(r, "friendLevels", "rank", "value", w);
    s.orderTypes = RankList(r, "orderTypes", "rank", "orderType", w);
    for (int n = 1; n <= 5; ++n) {
      const std::string column = "friendLevelUpReward_" + std::to_string(n) + "s";
      // Column n fills levelRewards[n - 1]; a missing column leaves that entry empty.
      for (auto& [entity, count] : KeyedList(r, column.c_str(), "entityId", "count", w)) {
        if (!KnownEntity(entity) || count < 1) throw ContentError(w + "." + column + " holds a reward it cannot give");
        s.levelRewards[n - 1].emplace_back(entity, count);
      }
    }
    s.coolDownId = int(Int(r, "coolDownId", w, kLow));
    c.specials_.push_back(std::move(s));
  }

  const std::string wd = "Bm_game_global_dropConfig.json";
  const Json& drops = Rows(tables, "Bm_game_global_dropConfig");
  for (std::size_t i = 0; i < drops.size(); ++i) {
    const std::string w = At(wd, i);
    const Json& r = drops[i];
    DropGroup g;
    g.level = int(Int(r, "level", w, kLow));
    g.dropType = int(Int(r, "dropType", w, kLow));
    g.times = int(Int(r, "time", w));
    g.items = KeyedList(r, "dropItems", "itemId", "weight", w);
    // A weight of 0 is accepted; only negative ones are refused.
    for (auto& [entity, weight] : g.items)
      if (!KnownEntity(entity) || weight < 0) throw ContentError(w + ".dropItems holds an item it cannot give");
    c.drops_.push_back(std::move(g));
  }

  // The game table is optional. Without it the three lists stay empty, so DailyLimit and
  // ResetPrice answer 0 and ExtraDrops gives nothing.
  if (gameTable.is_array() && !gameTable.empty()) {
    const Json& g = gameTable[0];
    const std::string w = "Bm_gameConfig.json[0]";
    c.tearUnlockLevel_ = IntOr(g, "orderTearUnlockLv", w, 0);
    c.dailyLimits_ = KeyedList(g, "specialOrderDailyLimits", "type", "value", w);
    c.resetPrices_ = KeyedList(g, "specialOrderDailyResetPrices", "time", "price", w);
    c.extraDrops_ = KeyedList(g, "orderExtraDrops", "type", "extraDropId", w);
  }
  return c;
}

// Null when no board has the id; the first row wins if several do.
const BoardRow* OrderContent::Board(int boardId) const {
  for (const BoardRow& b : boards_)
    if (b.boardId == boardId) return &b;
  return nullptr;
}

const BoardRow* OrderContent::BoardOfSlot(int slot) const {
  for (const BoardRow& b : boards_)
    if (b.IndexOf(slot) >= 0) return &b;
  return nullptr;
}

const OrderRow* OrderContent::Order(int orderId) const {
  auto it = orders_.find(orderId);
  return it == orders_.end() ? nullptr : &it->second;
}

// An order's type may name either one slot or a whole board. For slot 3 of board 1 at level 8,
// orders of type 3 or type 1 with level up to 8 qualify, while a type 3 order of level 9 does not.
std::vector<const OrderRow*> OrderContent::OrdersFor(int slot, int boardId, std::int64_t level) const {
  std::vector<const OrderRow*> out;
  for (int id : orderIds_) {
    const OrderRow& o = orders_.at(id);
    if ((o.orderType == slot || o.orderType == boardId) && o.orderLevel <= level) out.push_back(&o);
  }
  return out;
}

const TrainRow* OrderContent::Train(int orderId) const {
  auto it = trains_.find(orderId);
  return it == trains_.end() ? nullptr : &it->second;
}

// Here the type has to be one of the board's slots; unlike in OrdersFor, the board id itself does
// not match.
std::vector<const TrainRow*> OrderContent::TrainsFor(const BoardRow& board, std::int64_t level) const {
  std::vector<const TrainRow*> out;
  for (int id : trainIds_) {
    const TrainRow& t = trains_.at(id);
    if (board.IndexOf(t.orderType) >= 0 && t.orderLevel <= level) out.push_back(&t);
  }
  return out;
}

const SpecialRow* OrderContent::Special(int friendshipId) const {
  for (const SpecialRow& s : specials_)
    if (s.friendshipId == friendshipId) return &s;
  return nullptr;
}

// Ignores the rank, so a slot leads to its row whatever friendship level it belongs to.
const SpecialRow* OrderContent::SpecialOfSlot(int slot) const {
  for (const SpecialRow& s : specials_)
    for (auto [rank, type] : s.orderTypes)
      if (type == slot) return &s;
  return nullptr;
}

// Keys are compared as text, so "07" does not match type 7. A missing type and a negative value
// both give 0.
int OrderContent::DailyLimit(int orderType) const {
  for (const auto& [type, value] : dailyLimits_)
    if (type == std::to_string(orderType)) return std::max(value, 0);
  return 0;
}

// Prices the next reset, number resets + 1, by walking back to the nearest step that has been
// reached, so steps must be listed in rising order. With steps 1 at 10 and 3 at 20, one earlier
// reset gives 10, and two or more give 20. Keys that are not whole numbers are passed over.
int OrderContent::ResetPrice(std::int64_t resets) const {
  for (auto it = resetPrices_.rbegin(); it != resetPrices_.rend(); ++it) {
    std::string text = it->first;
    std::int64_t m = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), m);
    if (ec == std::errc() && end == text.data() + text.size() && resets + 1 >= m) return std::max(it->second, 0);
  }
  return 0;
}

std::vector<const DropGroup*> OrderContent::ExtraDrops(int orderType, std::int64_t level) const {
  std::vector<const DropGroup*> out;
  for (const auto& [type, dropId] : extraDrops_) {
    if (type != std::to_string(orderType)) continue;
    // Each matching entry yields at most one group, the first in table order that the level
    // allows. With rows of level 10 then 1, level 12 gets the first and level 5 the second; in the
    // opposite order both would get the level 1 row.
    for (const DropGroup& g : drops_)
      if (g.dropType == dropId && g.level <= level) {
        // An empty group still ends the search, so that entry gives nothing rather than falling
        // through to a later row.
        if (!g.items.empty()) out.push_back(&g);
        break;
      }
  }
  return out;
}

}  // namespace server
