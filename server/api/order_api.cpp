// The order board and the special buildings' orders, decided by the server from the order tables
// and its own clock. A slot's order is a record of the slot (its position); a delivered order's
// reward waits in a record of the slot until it is collected.
//
// "order.flush" [user id, board id, slot, type, client second]: the slot must be on the board
//   (the first board that lists it) and open: on the order board one of the first slots the
//   player's level opens (`orderSlotLimits`); on a special building's board the slot of the
//   building's friendship level, with the building finished in the town. Type 1 gives an empty
//   slot a new order and otherwise answers the slot's order; a special building's order of an
//   earlier server day is replaced. Type 2 (from `orderTearUnlockLv` on the order board) tears up
//   the slot's order, which must not be cooling: the next one cools for the torn row's `tearCd`.
// "order.complete" [user id, board id, slot, order id, client second]: the slot's order, out of
//   its cooldown and with its goods in stock (taken), whose last reward was collected; at a
//   special building within the day's limit (`specialOrderDailyLimits`, lifted by each paid
//   reset). The board's progress rises; on the order board the delivery is a bonus when the
//   progress before it is N modulo N + 1 (`orderUpgradeCount` N; every delivery when N < 1). The
//   reward waits with the bonus flag, collectable 45 s later on the order board and at once at a
//   special building. Answers the slot's next order, cooling for the row's `completeCd`.
// "order.getReward" [user id, board id, slot, client second]: once the reward's time has come by
//   the server's clock (kTruckNotBack before), grants the waiting reward once, doubled for a bonus, with a special building's extra drops; answers it as it was kept (the
//   client doubles a bonus itself).
// "order.skipOrderCooldown" [user id, slot, order id, cost, client second]: ends the slot's
//   cooldown for the price of the seconds left by the board's (the building's) speed-up tiers;
//   the cost sent must be a price of some second within the clock skew of them. A cooldown that
//   has ended by the server's clock is refused (kNothingToSpeedUp) and charges nothing.
// "order.manualFlush" [user id, slot, client second]: at a special building whose day's limit is
//   reached, lifts it for the next reset price of the day (`specialOrderDailyResetPrices`); the
//   order is ready at once.
// "order.doneFirst" [user id, client second]: sets the profile entry "111".
// "order.getBuildingFriendshipReward" [user id, friendship id, level, client second]: grants the
//   rewards of the friendship level the points reached, once, when no level as high was claimed.
//
// Counts served and resets bought are kept per server day in the profile entries "12" and "113".
// Amounts, prices and times come from the tables and the server clock; the client's seconds and
// costs decide nothing. A refusal changes nothing.
#include "server/api/order_api.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/rankings.h"
#include "server/api/speedup_price.h"
#include "server/store/orders.h"
#include "server/store/player_items.h"
#include "server/store/town.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kTruckSeconds = 45;
constexpr std::int64_t kOrderMaxAmount = std::numeric_limits<std::int32_t>::max();

struct Shared {
  std::shared_ptr<const GameContent> content;
  std::shared_ptr<OrderDice> dice;
};

// The order as the client reads it: the record without what only the server keeps.
Json OrderVo(Json record) {
  record.erase("created");
  return record;
}

Json Amounts(const std::vector<OrderLine>& lines, std::int64_t level) {
  Json out = Json::object();
  for (const OrderLine& line : lines) {
    double exact = line.base + double(level) * line.increase;
    std::int64_t amount = std::min<std::int64_t>(std::int64_t(std::trunc(exact)), kOrderMaxAmount);
    if (amount < 1) continue;
    std::int64_t before = out.contains(line.entityId) ? out[line.entityId].get<std::int64_t>() : 0;
    out[line.entityId] = std::min(before + amount, kOrderMaxAmount);
  }
  return out;
}

// A new order for the slot, or nothing when no row fits.
std::optional<Json> NewOrder(const GameContent& content, OrderDice& dice, std::int64_t userId, const BoardRow& board,
                             int slot, std::int64_t level, std::int64_t cooldown, std::int64_t now) {
  std::vector<const OrderRow*> rows = content.orders().OrdersFor(slot, board.boardId, level);
  if (rows.empty()) return std::nullopt;
  const OrderRow& row = *rows[std::size_t(dice.Int(0, std::int64_t(rows.size()) - 1))];
  Json extra = Json::object();
  if (board.kind == BoardKind::kSpecial)
    for (const DropGroup* group : content.orders().ExtraDrops(slot, level)) {
      std::int64_t total = 0;
      for (const auto& [entity, weight] : group->items) total += weight;
      for (int n = 0; n < group->times && total > 0; ++n) {
        std::int64_t roll = dice.Int(1, total);
        for (const auto& [entity, weight] : group->items) {
          if ((roll -= weight) > 0) continue;
          extra[entity] = (extra.contains(entity) ? extra[entity].get<std::int64_t>() : 0) + 1;
          break;
        }
      }
    }
  return Json{{"userId", userId},
              {"position", slot},
              {"orderId", row.orderId},
              {"target", Amounts(row.targets, level)},
              {"reward", Amounts(row.rewards, level)},
              {"extraDrop", std::move(extra)},
              {"cooldown", cooldown},
              {"created", now}};
}

std::optional<Json> SlotOrder(store::Transaction& tx, std::int64_t userId, int slot) {
  auto text = store::FindOrderRecord(tx, userId, store::OrderKind::kSlotOrder, slot);
  if (!text) return std::nullopt;
  return wire::ParseObject(*text);
}

void SaveSlotOrder(store::Transaction& tx, std::int64_t userId, const Json& order) {
  store::SaveOrderRecord(tx, userId, store::OrderKind::kSlotOrder, IntOf(order, "position"), order.dump());
}

// The board a slot belongs to; only the first board listing the slot owns it.
std::variant<const BoardRow*, Message> BoardOf(const GameContent& content, std::optional<std::int64_t> boardId,
                                               int slot) {
  const BoardRow* board = content.orders().BoardOfSlot(slot);
  if (!board || board->kind == BoardKind::kTrain || (boardId && board->boardId != *boardId))
    return Refuse(codes::kUnknownBoard, "the slot is on no order board of that id");
  return board;
}

bool HasFinished(Context& c, const std::vector<int>& buildings) {
  for (const store::PlacedBuilding& b : store::LoadBuildings(c.tx(), c.userId()))
    if (std::find(buildings.begin(), buildings.end(), int(b.buildingDefId)) != buildings.end() &&
        b.effectiveTime <= c.gmt() && b.cutRibbon == 1)
      return true;
  return false;
}

// Nothing when the slot is open for the player.
std::optional<Message> CheckOpen(Context& c, const GameContent& content, const BoardRow& board, int slot,
                                 const store::Player& player) {
  if (board.kind == BoardKind::kOrderBoard) {
    if (board.IndexOf(slot) >= board.OpenSlots(player.level))
      return Refuse(codes::kSlotLocked, "the player's level does not open that slot");
    return std::nullopt;
  }
  const SpecialRow* row = content.orders().SpecialOfSlot(slot);
  if (!row || !HasFinished(c, row->buildings))
    return Refuse(codes::kSlotLocked, "no finished special building of that slot stands in the town");
  Json friendship = LoadFriendship(c.tx(), c.userId(), row->friendshipId);
  if (row->SlotOf(IntOf(friendship, "friendshipLevel")) != slot)
    return Refuse(codes::kSlotLocked, "that is not the slot of the building's friendship level");
  return std::nullopt;
}

bool ReachedDailyLimit(store::Transaction& tx, const GameContent& content, const store::Player& player, int slot,
                       std::int64_t now) {
  std::int64_t limit = content.orders().DailyLimit(slot);
  std::int64_t served = DayCount(tx, player, kServedTodayInfo, slot, now);
  std::int64_t resets = DayCount(tx, player, kResetsTodayInfo, slot, now);
  return served > 0 && limit > 0 && served % limit == 0 && resets < served / limit;
}

struct OpenedSlot {
  const BoardRow* board;
  store::Player player;
};

// The slot's board and the caller's town, once the slot is open for the caller.
std::variant<OpenedSlot, Message> OpenSlot(Context& c, const GameContent& content,
                                           std::optional<std::int64_t> boardId, int slot) {
  auto found = BoardOf(content, boardId, slot);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  const BoardRow* board = std::get<const BoardRow*>(found);
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = CheckOpen(c, content, *board, slot, player)) return *refusal;
  return OpenedSlot{board, std::move(player)};
}

Message Flush(Context& c, const Shared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto boardId = IntParam(c, 1);
  auto slot = IntParam(c, 2);
  auto type = IntParam(c, 3);
  if (!boardId) return BadParameter("parameter 2 is not a board id");
  if (!slot) return BadParameter("parameter 3 is not a slot");
  if (!type || (*type != 1 && *type != 2)) return BadParameter("parameter 4 is not a flush type");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto opened = OpenSlot(c, content, boardId, int(*slot));
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  const BoardRow& board = *std::get<OpenedSlot>(opened).board;
  store::Player& player = std::get<OpenedSlot>(opened).player;
  std::optional<Json> current = SlotOrder(c.tx(), c.userId(), int(*slot));
  std::int64_t cooldown = 0;
  if (*type == 1) {
    bool stale = current && board.kind == BoardKind::kSpecial &&
                 ServerDay(player, IntOf(*current, "created")) < ServerDay(player, c.gmt());
    if (current && !stale) return Message::Ok(OrderVo(*current));
  } else {
    if (board.kind == BoardKind::kOrderBoard && player.level < content.orders().tearUnlockLevel())
      return Refuse(codes::kLevelTooLow, "orders are torn up from a higher level");
    if (!current) return Refuse(codes::kNoSuchOrder, "the slot holds no order");
    if (IntOf(*current, "cooldown") > c.gmt()) return Refuse(codes::kOrderCooling, "a cooling order is not torn up");
    const OrderRow* torn = content.orders().Order(int(IntOf(*current, "orderId")));
    if (torn && torn->tearCd > 0) cooldown = c.gmt() + torn->tearCd;
  }
  auto next = NewOrder(content, *s.dice, c.userId(), board, int(*slot), player.level, cooldown, c.gmt());
  if (!next) return Refuse(codes::kNoOrderFits, "no order fits that slot at the player's level");
  SaveSlotOrder(c.tx(), c.userId(), *next);
  return Message::Ok(OrderVo(*next));
}

Message Complete(Context& c, const Shared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto boardId = IntParam(c, 1);
  auto slot = IntParam(c, 2);
  auto orderId = IntParam(c, 3);
  if (!boardId) return BadParameter("parameter 2 is not a board id");
  if (!slot) return BadParameter("parameter 3 is not a slot");
  if (!orderId) return BadParameter("parameter 4 is not an order id");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto opened = OpenSlot(c, content, boardId, int(*slot));
  if (auto* refusal = std::get_if<Message>(&opened)) return *refusal;
  const BoardRow& board = *std::get<OpenedSlot>(opened).board;
  store::Player& player = std::get<OpenedSlot>(opened).player;
  std::optional<Json> order = SlotOrder(c.tx(), c.userId(), int(*slot));
  if (!order || IntOf(*order, "orderId") != *orderId) return Refuse(codes::kNoSuchOrder, "the slot holds no such order");
  // The cooldown ends by the server's clock, as every other wait a claim ends.
  if (IntOf(*order, "cooldown") > c.gmt()) return Refuse(codes::kOrderCooling, "the order is cooling");
  if (store::FindOrderRecord(c.tx(), c.userId(), store::OrderKind::kReward, *slot))
    return Refuse(codes::kRewardWaiting, "the slot's last reward waits to be collected");
  const bool special = board.kind == BoardKind::kSpecial;
  if (special && ReachedDailyLimit(c.tx(), content, player, int(*slot), c.gmt()))
    return Refuse(codes::kDailyLimit, "the building's orders of the day are used up");
  std::vector<Cost> goods = GoodsOf((*order)["target"]);
  if (int code = CheckFunds(c.tx(), player, goods)) return Refuse(code, "the goods are not in stock");
  const OrderRow* row = content.orders().Order(int(*orderId));
  std::int64_t cooldown = row && row->completeCd > 0 ? c.gmt() + row->completeCd : 0;
  auto next = NewOrder(content, *s.dice, c.userId(), board, int(*slot), player.level, cooldown, c.gmt());
  if (!next) return Refuse(codes::kNoOrderFits, "no next order fits that slot at the player's level");
  Charge(c.tx(), content, player, goods, c.gmt());

  Json progress = Json{{"userId", c.userId()}, {"boardId", board.boardId}, {"progress", 0}, {"luckyPoint", 0}};
  if (auto text = store::FindOrderRecord(c.tx(), c.userId(), store::OrderKind::kBoard, board.boardId))
    progress = wire::ParseObject(*text);
  std::int64_t done = IntOf(progress, "progress");
  const std::int64_t n = board.upgradeCount;
  const bool bonus = !special && (n < 1 || done % (n + 1) == n);
  progress["progress"] = std::min(done + 1, kOrderMaxAmount);
  store::SaveOrderRecord(c.tx(), c.userId(), store::OrderKind::kBoard, board.boardId, progress.dump());
  if (special)
    SetDayCount(c.tx(), player, kServedTodayInfo, int(*slot),
                DayCount(c.tx(), player, kServedTodayInfo, int(*slot), c.gmt()) + 1, c.gmt());

  Json reward{{"userId", c.userId()},
              {"position", *slot},
              {"orderId", *orderId},
              {"reward", (*order)["reward"]},
              {"extraDrop", special ? (*order)["extraDrop"] : Json::object()},
              {"isBonus", bonus ? 1 : 0},
              {"boardId", board.boardId},
              {"rewardTime", special ? c.gmt() : c.gmt() + kTruckSeconds}};
  store::SaveOrderRecord(c.tx(), c.userId(), store::OrderKind::kReward, *slot, reward.dump());
  SaveSlotOrder(c.tx(), c.userId(), *next);
  CountCondition(c, content, special ? kFinishBuildingOrder : kFinishOrder, *orderId, 1);
  return Message::Ok(OrderVo(*next));
}

Message GetReward(Context& c, const Shared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto boardId = IntParam(c, 1);
  auto slot = IntParam(c, 2);
  if (!boardId) return BadParameter("parameter 2 is not a board id");
  if (!slot) return BadParameter("parameter 3 is not a slot");
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  auto found = BoardOf(content, boardId, int(*slot));
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  auto text = store::FindOrderRecord(c.tx(), c.userId(), store::OrderKind::kReward, *slot);
  if (!text) return Refuse(codes::kNoRewardDue, "no reward waits at that slot");
  Json reward = wire::ParseObject(*text);
  // The server's clock alone says the truck is back: a client whose clock runs ahead waits.
  if (IntOf(reward, "rewardTime") > c.gmt()) return Refuse(codes::kTruckNotBack, "the reward is not back yet");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = GrantAll(c, content, player, reward["reward"], IntOf(reward, "isBonus") == 1 ? 2 : 1))
    return *refusal;
  if (auto refusal = GrantAll(c, content, player, reward["extraDrop"])) return *refusal;
  store::SavePlayer(c.tx(), player);
  // The coins of the order count in the running coin rankings.
  std::int64_t coins = 0;
  for (const Json* part : {&reward["reward"], &reward["extraDrop"]}) {
    const std::int64_t factor = part == &reward["reward"] && IntOf(reward, "isBonus") == 1 ? 2 : 1;
    if (part->is_object())
      for (auto it = part->begin(); it != part->end(); ++it)
        if (auto cost = ParseCost(it.key(), 1); cost && cost->kind == Cost::kCoins && it.value().is_number())
          coins += it.value().get<std::int64_t>() * factor;
  }
  AddRankScore(c.tx(), content, c.userId(), RankAction::kCoinsEarned, coins, c.gmt());
  store::DeleteOrderRecord(c.tx(), c.userId(), store::OrderKind::kReward, *slot);
  reward.erase("boardId");
  reward.erase("rewardTime");
  return Message::Ok(std::move(reward));
}

Message SkipCooldown(Context& c, const Shared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto slot = IntParam(c, 1);
  auto orderId = IntParam(c, 2);
  auto cost = IntParam(c, 3);
  if (!slot) return BadParameter("parameter 2 is not a slot");
  if (!orderId) return BadParameter("parameter 3 is not an order id");
  if (!cost || *cost < 0) return BadParameter("parameter 4 is not a diamond cost");
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto found = BoardOf(content, std::nullopt, int(*slot));
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  const BoardRow& board = *std::get<const BoardRow*>(found);
  std::optional<Json> order = SlotOrder(c.tx(), c.userId(), int(*slot));
  if (!order || IntOf(*order, "orderId") != *orderId) return Refuse(codes::kNoSuchOrder, "the slot holds no such order");
  const std::int64_t left = IntOf(*order, "cooldown") - c.gmt();
  if (IntOf(*order, "cooldown") <= 0 || left < -kOrderClockSkew) return Refuse(codes::kNotCooling, "it is not cooling");
  // Ended by the server's clock though the client, within the skew, still counts: charged
  // nothing, as a building's ended step.
  if (left <= 0) return Refuse(codes::kNothingToSpeedUp, "the cooldown is over");
  int coolDownId = board.coolDownIds.empty() ? 0 : board.coolDownIds.front();
  if (board.kind == BoardKind::kSpecial) {
    const SpecialRow* row = content.orders().SpecialOfSlot(int(*slot));
    if (!row || row->coolDownId == -1) return Refuse(codes::kNoSpeedUp, "the building's orders have no speed-up");
    coolDownId = row->coolDownId;
  }
  auto priceOf = [&](std::int64_t second) { return content.speedups().Price(coolDownId, second); };
  std::int64_t price = priceOf(std::max<std::int64_t>(left, 0));
  if (!PricedWithinSkew(left, kOrderClockSkew, *cost, priceOf))
    return Refuse(codes::kPriceMismatch, "the cost is no price of the seconds left");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = TakeDiamonds(c.tx(), player, price)) return *refusal;
  (*order)["cooldown"] = 0;
  SaveSlotOrder(c.tx(), c.userId(), *order);
  return Message::Ok(Json{{"status", true}, {"cost", price}, {"money", player.money}});
}

Message ManualFlush(Context& c, const Shared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto slot = IntParam(c, 1);
  if (!slot) return BadParameter("parameter 2 is not a slot");
  if (!IntParam(c, 2)) return BadParameter("parameter 3 is not a second");
  auto found = BoardOf(content, std::nullopt, int(*slot));
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  if (std::get<const BoardRow*>(found)->kind != BoardKind::kSpecial)
    return Refuse(codes::kUnknownBoard, "only a special building's limit is reset");
  std::optional<Json> order = SlotOrder(c.tx(), c.userId(), int(*slot));
  if (!order) return Refuse(codes::kNoSuchOrder, "the slot holds no order");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (!ReachedDailyLimit(c.tx(), content, player, int(*slot), c.gmt()))
    return Refuse(codes::kLimitNotReached, "the day's limit is not reached");
  std::int64_t resets = DayCount(c.tx(), player, kResetsTodayInfo, int(*slot), c.gmt());
  std::int64_t price = content.orders().ResetPrice(resets);
  if (auto refusal = TakeDiamonds(c.tx(), player, price)) return *refusal;
  SetDayCount(c.tx(), player, kResetsTodayInfo, int(*slot), resets + 1, c.gmt());
  (*order)["cooldown"] = c.gmt();
  SaveSlotOrder(c.tx(), c.userId(), *order);
  return Message::Ok(Json{{"status", true}, {"cost", price}, {"money", player.money}});
}

Message DoneFirst(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 1)) return BadParameter("parameter 2 is not a second");
  store::SetInfo(c.tx(), c.userId(), {kFirstDeliveryInfo, "1", c.gmt()});
  return Message::Ok(Json{{"status", true}});
}

Message FriendshipReward(Context& c, const Shared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto friendshipId = IntParam(c, 1);
  auto level = IntParam(c, 2);
  if (!friendshipId) return BadParameter("parameter 2 is not a friendship id");
  if (!level) return BadParameter("parameter 3 is not a level");
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  const SpecialRow* row = content.orders().Special(int(*friendshipId));
  if (!row) return Refuse(codes::kFriendshipRewardNotDue, "no special building has that friendship");
  Json record = LoadFriendship(c.tx(), c.userId(), row->friendshipId);
  std::int64_t claimed = 0;
  for (auto it = record["rewardRecord"].begin(); it != record["rewardRecord"].end(); ++it)
    claimed = std::max(claimed, ParseRank(it.key()));
  if (*level < 1 || *level > 5 || *level != IntOf(record, "friendshipLevel") || claimed >= *level)
    return Refuse(codes::kFriendshipRewardNotDue, "that level's rewards are not due");
  Json rewards = Json::object();
  for (const auto& [entity, count] : row->levelRewards[*level - 1])
    rewards[entity] = (rewards.contains(entity) ? rewards[entity].get<std::int64_t>() : 0) + count;
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = GrantAll(c, content, player, rewards)) return *refusal;
  store::SavePlayer(c.tx(), player);
  // The rewards may hold friendship points of this building: read the record again.
  record = LoadFriendship(c.tx(), c.userId(), row->friendshipId);
  record["rewardRecord"][std::to_string(*level)] = c.gmt();
  SaveFriendship(c.tx(), c.userId(), record);
  return Message::Ok(Json{{"status", true}, {"orderBuildingFriendship", record}});
}

}  // namespace

void FillOpenSlots(store::Transaction& tx, const GameContent& content, OrderDice& dice, const store::Player& player,
                   std::int64_t now) {
  const std::int64_t userId = player.userId;
  std::vector<int> seen;
  for (const auto& [slot, text] : store::LoadOrderRecords(tx, userId, store::OrderKind::kSlotOrder)) seen.push_back(int(slot));
  for (const BoardRow& board : content.orders().boards()) {
    if (board.kind != BoardKind::kOrderBoard) continue;
    for (int k = 0; k < board.OpenSlots(player.level); ++k) {
      int slot = board.slots[std::size_t(k)];
      if (content.orders().BoardOfSlot(slot) != &board) continue;
      if (std::find(seen.begin(), seen.end(), slot) != seen.end()) continue;
      auto order = NewOrder(content, dice, userId, board, slot, player.level, 0, now);
      if (order) SaveSlotOrder(tx, userId, *order);
    }
  }
}

Json OrderTrainList(store::Transaction& tx, std::int64_t userId) {
  Json trains = Json::object();
  for (const auto& [boardId, text] : store::LoadOrderRecords(tx, userId, store::OrderKind::kTrain))
    trains[std::to_string(boardId)] = wire::ParseObject(text);
  return trains;
}

void FillBoardOrders(store::Transaction& tx, const GameContent& content, std::int64_t userId, Json& payload) {
  Json boards = Json::object(), orders = Json::object();
  for (const auto& [key, text] : store::LoadOrderRecords(tx, userId, store::OrderKind::kBoard))
    boards[std::to_string(key)] = wire::ParseObject(text);
  for (const auto& [slot, text] : store::LoadOrderRecords(tx, userId, store::OrderKind::kSlotOrder)) {
    orders[std::to_string(slot)] = OrderVo(wire::ParseObject(text));
    if (const BoardRow* board = content.orders().BoardOfSlot(int(slot))) {
      std::string key = std::to_string(board->boardId);
      if (!boards.contains(key))
        boards[key] = Json{{"userId", userId}, {"boardId", board->boardId}, {"progress", 0}, {"luckyPoint", 0}};
    }
  }
  payload["orderBoardList"] = std::move(boards);
  payload["orderList"] = std::move(orders);
}

void FillOrderMembers(store::Transaction& tx, const GameContent& content, const store::Player& player,
                      const std::vector<store::InfoEntry>& stored, std::int64_t now, Json& payload) {
  const std::int64_t userId = player.userId;
  FillBoardOrders(tx, content, userId, payload);
  Json rewards = Json::object();
  for (const auto& [slot, text] : store::LoadOrderRecords(tx, userId, store::OrderKind::kReward))
    rewards[std::to_string(slot)] = wire::ParseObject(text);
  Json friendships = Json::object();
  for (const SpecialRow& row : content.orders().specials())
    friendships[std::to_string(row.friendshipId)] = LoadFriendship(tx, userId, row.friendshipId);
  payload["orderBoardReward"] = std::move(rewards);
  payload["orderBuildingFriendshipList"] = std::move(friendships);
  payload["orderTrainList"] = OrderTrainList(tx, userId);
  // Today's counts carry the time they were last written, or the start of the server day when
  // none were written today, so two logins of one day answer the same entries.
  Json& info = payload["profileInfoList"];
  for (std::int64_t type : {kServedTodayInfo, kResetsTodayInfo}) {
    std::int64_t time = ServerDay(player, now) * 86400 - player.timezoneOffset;
    for (const store::InfoEntry& e : stored)
      if (e.infoType == type && ServerDay(player, e.time) == ServerDay(player, now)) time = e.time;
    info[std::to_string(type)] = Json{{"userId", userId},
                                      {"infoType", type},
                                      {"info", DayCounts(stored, player, type, now).dump()},
                                      {"time", time}};
  }
}

void RegisterOrderApis(Api& api, const GameApiOptions& options) {
  Shared s{options.content, std::make_shared<OrderDice>(options.randomSeed)};
  api.Register("order.flush", Access::kSession, [s](Context& c) { return Flush(c, s); });
  api.Register("order.complete", Access::kSession, [s](Context& c) { return Complete(c, s); });
  api.Register("order.getReward", Access::kSession, [s](Context& c) { return GetReward(c, s); });
  api.Register("order.skipOrderCooldown", Access::kSession, [s](Context& c) { return SkipCooldown(c, s); });
  api.Register("order.manualFlush", Access::kSession, [s](Context& c) { return ManualFlush(c, s); });
  api.Register("order.doneFirst", Access::kSession, [](Context& c) { return DoneFirst(c); });
  api.Register("order.getBuildingFriendshipReward", Access::kSession,
               [s](Context& c) { return FriendshipReward(c, s); });
}

}  // namespace server
