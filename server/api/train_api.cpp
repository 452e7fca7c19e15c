// The trains, decided by the server from the train tables and its own clock. Each train board
// holds at most one train order, kept as the record the client reads. Its state follows from the
// times as the client derives it: before arriveTime - 1 it is coming; then it waits at the
// station until leftTime; with every carriage loaded its trip starts once, and after
// rewardBackTime each carriage's returned reward is claimed once.
//
// "order.flushTrainOrder" [user id, train slot, client second]: a train whose item the level has
//   unlocked gets a new order when its board holds none, or one that left unloaded or was fully
//   claimed: it arrives at now + `trainArriveTime` and leaves `trainStopTime` later. Otherwise
//   the board's order is answered as it is.
// "order.commitTrainOrder" [user id, train slot, order id, carriage, bought, client second]: loads
//   a carriage of the own train waiting at the station: takes its goods and grants its reward.
//   A train not at the station, another order or a loaded carriage answers "state" "2" with the
//   board's order and changes nothing.
// "order.helpCommitTrainOrder" [user id, owner id, train slot, order id, carriage, 0, client
//   second]: the session's user loads a carriage of another player's train that its owner asked
//   help for, from the helper's stock and for the helper's reward; the owner's record names the
//   helper. Refused with 20366 when the order is gone, 20360 when the carriage is loaded, 20358
//   when the train is not at the station.
// "order.setNeedHelpOrder" [user id, train slot, order id, carriage, client second]: asks for help
//   with an unloaded carriage while the train waits.
// "order.startTrain" [user id, train slot, order id, client second]: starts the trip once, every
//   carriage loaded; the rewards come back after the row's `rewardBackTime`.
// "order.claimTrainReward" [user id, train slot, order id, carriage, client second]: once the
//   rewards are back by the server's clock (kTrainNotBack before), grants the carriage's returned
//   reward once.
// "order.skipTrainCooldown" [user id, train slot, kind, order id, cost, client second]: kind 1
//   brings a coming train now (both times move by the seconds skipped), kind 2 brings the
//   rewards back now, priced by the board's first or second speed-up tiers; the cost sent must
//   be a price of some second within the clock skew of the seconds skipped.
// "order.getTrainOrderVo" [user id, user id]: the caller's train orders by board id.
//
// The client's seconds and costs decide nothing. A refusal changes nothing.
#include <algorithm>
#include <memory>
#include <variant>

#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/missions.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/speedup_price.h"
#include "server/store/orders.h"
#include "server/store/player_items.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kTrainHeadIconInfo = 2;
// completedCabin values: loaded by the owner, loaded by a helping friend.
constexpr int kByOwner = 1, kByHelper = 2;

enum class TrainState { kComing, kWaiting, kLoaded, kTravelling, kBack, kAllClaimed, kLeft };

struct TrainShared {
  std::shared_ptr<const GameContent> content;
  std::shared_ptr<OrderDice> dice;
};

Json& MapOf(Json& record, const char* name) {
  if (!record[name].is_object()) record[name] = Json::object();
  return record[name];
}

bool AllLoaded(Json& train) {
  for (auto it = MapOf(train, "cabin").begin(); it != MapOf(train, "cabin").end(); ++it)
    if (!MapOf(train, "completedCabin").contains(it.key())) return false;
  return true;
}

bool AllClaimed(Json& train) {
  for (auto it = MapOf(train, "rewardCabin").begin(); it != MapOf(train, "rewardCabin").end(); ++it)
    if (!MapOf(train, "claimedReward").contains(it.key())) return false;
  return true;
}

TrainState StateOf(Json& train, std::int64_t now) {
  const std::int64_t back = IntOf(train, "rewardBackTime");
  if (now < IntOf(train, "arriveTime") - 1) return TrainState::kComing;
  const bool loaded = AllLoaded(train);
  if (back != 0 && loaded) {
    if (now < back) return TrainState::kTravelling;
    return AllClaimed(train) ? TrainState::kAllClaimed : TrainState::kBack;
  }
  if (loaded) return TrainState::kLoaded;
  return now < IntOf(train, "leftTime") ? TrainState::kWaiting : TrainState::kLeft;
}

std::variant<const BoardRow*, Message> TrainBoard(const GameContent& content, std::optional<std::int64_t> slot) {
  const BoardRow* board = slot ? content.orders().BoardOfSlot(int(*slot)) : nullptr;
  if (!board || board->kind != BoardKind::kTrain) return Refuse(codes::kUnknownBoard, "the slot is on no train board");
  return board;
}

std::optional<Json> LoadTrain(store::Transaction& tx, std::int64_t userId, const BoardRow& board) {
  auto text = store::FindOrderRecord(tx, userId, store::OrderKind::kTrain, board.boardId);
  if (!text) return std::nullopt;
  Json train = Json::parse(*text, nullptr, false);
  if (!train.is_object()) return std::nullopt;
  return train;
}

void SaveTrain(store::Transaction& tx, std::int64_t userId, const BoardRow& board, const Json& train) {
  store::SaveOrderRecord(tx, userId, store::OrderKind::kTrain, board.boardId, train.dump());
}

Json PairsJson(const std::vector<std::pair<std::string, int>>& pairs) {
  Json out = Json::object();
  for (const auto& [entity, amount] : pairs)
    out[entity] = (out.contains(entity) ? out[entity].get<std::int64_t>() : 0) + amount;
  return out;
}

// A train order and its board (the train slot at `slotAt`, the order id at `orderAt`) of a
// user, or the refusal: 20366 when the board has no order of that id.
struct Found {
  const BoardRow* board = nullptr;
  Json train;
};
std::variant<Found, Message> FindTrain(Context& c, const GameContent& content, std::int64_t userId, std::size_t slotAt,
                                       std::size_t orderAt) {
  auto slot = IntParam(c, slotAt);
  auto orderId = IntParam(c, orderAt);
  if (!slot) return BadParameter("parameter " + std::to_string(slotAt + 1) + " is not a train slot");
  if (!orderId) return BadParameter("parameter " + std::to_string(orderAt + 1) + " is not an order id");
  auto board = TrainBoard(content, slot);
  if (auto* refusal = std::get_if<Message>(&board)) return *refusal;
  Found f{std::get<const BoardRow*>(board), {}};
  auto train = LoadTrain(c.tx(), userId, *f.board);
  if (!train || IntOf(*train, "orderId") != *orderId)
    return Refuse(codes::kTrainOrderChanged, "the board has no train order of that id");
  f.train = std::move(*train);
  return f;
}

// The carriage id text of parameter `at`, when the order has that carriage.
std::variant<std::string, Message> CarriageOf(Context& c, Json& train, std::size_t at) {
  auto id = IntParam(c, at);
  if (!id) return BadParameter("parameter " + std::to_string(at + 1) + " is not a carriage");
  std::string key = std::to_string(*id);
  if (!MapOf(train, "cabin").contains(key)) return Refuse(codes::kUnknownCarriage, "the order has no such carriage");
  return key;
}

Message TrainFlush(Context& c, const TrainShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 2)) return BadParameter("parameter 3 is not a second");
  auto found = TrainBoard(content, IntParam(c, 1));
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  const BoardRow& board = *std::get<const BoardRow*>(found);
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  const ItemDef* train = board.buildings.size() > 1 ? content.Item(board.buildings[1]) : nullptr;
  if (train && player.level < train->unlockLv) return Refuse(codes::kTrainLocked, "the train is not unlocked yet");
  if (auto current = LoadTrain(c.tx(), c.userId(), board)) {
    TrainState state = StateOf(*current, c.gmt());
    if (state != TrainState::kLeft && state != TrainState::kAllClaimed) return Message::Ok(std::move(*current));
  }
  std::vector<const TrainRow*> rows = content.orders().TrainsFor(board, player.level);
  if (rows.empty()) return Refuse(codes::kNoTrainFits, "no train order fits at the player's level");
  const TrainRow& row = *rows[std::size_t(s.dice->Int(0, std::int64_t(rows.size()) - 1))];
  Json cabin = Json::object(), back = Json::object();
  for (std::size_t k = 0; k < row.carriages.size(); ++k) {
    std::string key = std::to_string(k + 1);
    cabin[key] = Json{{"target", PairsJson(row.carriages[k].target)}, {"reward", PairsJson(row.carriages[k].reward)}};
    back[key] = PairsJson(row.carriages[k].back);
  }
  const std::int64_t arrive = c.gmt() + row.arriveSeconds;
  Json order{{"userId", c.userId()},
             {"orderType", row.orderType},
             {"orderId", row.orderId},
             {"arriveTime", arrive},
             {"leftTime", arrive + row.stopSeconds},
             {"rewardBackTime", 0},
             {"cabin", std::move(cabin)},
             {"needHelpCabin", Json::object()},
             {"completedCabin", Json::object()},
             {"helperInfo", Json::object()},
             {"rewardCabin", std::move(back)},
             {"claimedReward", Json::object()}};
  SaveTrain(c.tx(), c.userId(), board, order);
  return Message::Ok(std::move(order));
}

Json Refused(Json train) { return Json{{"state", "2"}, {"orderTrain", std::move(train)}}; }

Message Commit(Context& c, const TrainShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a bought flag");
  if (!IntParam(c, 5)) return BadParameter("parameter 6 is not a second");
  auto slot = IntParam(c, 1);
  auto board = TrainBoard(content, slot);
  if (auto* refusal = std::get_if<Message>(&board)) return *refusal;
  auto found = FindTrain(c, content, c.userId(), 1, 2);
  if (auto* refusal = std::get_if<Message>(&found)) {
    if (refusal->code != codes::kTrainOrderChanged) return *refusal;
    auto current = LoadTrain(c.tx(), c.userId(), *std::get<const BoardRow*>(board));
    if (!current) return *refusal;
    return Message::Ok(Refused(std::move(*current)));
  }
  Found& f = std::get<Found>(found);
  auto carriage = CarriageOf(c, f.train, 3);
  if (auto* refusal = std::get_if<Message>(&carriage)) return *refusal;
  const std::string& key = std::get<std::string>(carriage);
  if (StateOf(f.train, c.gmt()) != TrainState::kWaiting || MapOf(f.train, "completedCabin").contains(key))
    return Message::Ok(Refused(std::move(f.train)));
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  std::vector<Cost> goods = GoodsOf(f.train["cabin"][key]["target"]);
  if (int code = CheckFunds(c.tx(), player, goods)) return Refuse(code, "the goods are not in stock");
  Charge(c.tx(), content, player, goods, c.gmt());
  if (auto refusal = GrantAll(c, content, player, f.train["cabin"][key]["reward"])) return *refusal;
  store::SavePlayer(c.tx(), player);
  MapOf(f.train, "completedCabin")[key] = kByOwner;
  SaveTrain(c.tx(), c.userId(), *f.board, f.train);
  CountCondition(c, content, kFinishTrainOrder, 0, 1);
  return Message::Ok(Json{{"state", "1"}, {"orderTrain", std::move(f.train)}});
}

std::int64_t TrainHeadIcon(store::Transaction& tx, std::int64_t userId) {
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId))
    if (e.infoType == kTrainHeadIconInfo) {
      std::string text = e.info;
      std::erase(text, '"');
      std::int64_t v = ParseRank(text);
      return v >= 0 && v <= std::numeric_limits<std::int32_t>::max() ? v : 0;
    }
  return 0;
}

Message HelpCommit(Context& c, const TrainShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto owner = IntParam(c, 1);
  if (!owner) return BadParameter("parameter 2 is not a user id");
  if (!IntParam(c, 6)) return BadParameter("parameter 7 is not a second");
  if (*owner == c.userId()) return Refuse(codes::kOwnTrain, "a player helps other players' trains");
  if (!store::LoadPlayer(c.tx(), *owner)) return Refuse(codes::kVisitTargetUnavailable, "that player has no town");
  auto found = FindTrain(c, content, *owner, 2, 3);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Found& f = std::get<Found>(found);
  auto carriage = CarriageOf(c, f.train, 4);
  if (auto* refusal = std::get_if<Message>(&carriage)) return *refusal;
  const std::string& key = std::get<std::string>(carriage);
  if (MapOf(f.train, "completedCabin").contains(key)) return Refuse(codes::kCarriageLoaded, "the carriage is loaded");
  if (StateOf(f.train, c.gmt()) != TrainState::kWaiting) return Refuse(codes::kTrainGone, "the train is not at the station");
  bool asked = false;
  for (const Json& v : MapOf(f.train, "needHelpCabin"))
    asked = asked || (v.is_number_integer() && std::to_string(v.get<std::int64_t>()) == key);
  if (!asked) return Refuse(codes::kNotAskedForHelp, "the owner did not ask for help with that carriage");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& helper = std::get<store::Player>(loaded);
  std::vector<Cost> goods = GoodsOf(f.train["cabin"][key]["target"]);
  if (int code = CheckFunds(c.tx(), helper, goods)) return Refuse(code, "the goods are not in stock");
  Charge(c.tx(), content, helper, goods, c.gmt());
  if (auto refusal = GrantAll(c, content, helper, f.train["cabin"][key]["reward"])) return *refusal;
  store::SavePlayer(c.tx(), helper);
  MapOf(f.train, "completedCabin")[key] = kByHelper;
  MapOf(f.train, "helperInfo")[key] = Json{
      {"userId", c.userId()}, {"userName", helper.townName}, {"headImage", TrainHeadIcon(c.tx(), c.userId())}};
  SaveTrain(c.tx(), *owner, *f.board, f.train);
  CountCondition(c, content, kFinishTrainOrder, 0, 1);
  return Message::Ok(Json{{"state", "1"}, {"orderTrain", std::move(f.train)}});
}

Message NeedHelp(Context& c, const TrainShared& s) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto found = FindTrain(c, *s.content, c.userId(), 1, 2);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Found& f = std::get<Found>(found);
  auto carriage = CarriageOf(c, f.train, 3);
  if (auto* refusal = std::get_if<Message>(&carriage)) return *refusal;
  const std::string& key = std::get<std::string>(carriage);
  if (MapOf(f.train, "completedCabin").contains(key)) return Refuse(codes::kCarriageLoaded, "the carriage is loaded");
  if (StateOf(f.train, c.gmt()) != TrainState::kWaiting) return Refuse(codes::kTrainGone, "the train is not at the station");
  MapOf(f.train, "needHelpCabin")[key] = *IntParam(c, 3);
  SaveTrain(c.tx(), c.userId(), *f.board, f.train);
  return Message::Ok(Json{{"status", true}});
}

Message Start(Context& c, const TrainShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 3)) return BadParameter("parameter 4 is not a second");
  auto found = FindTrain(c, content, c.userId(), 1, 2);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Found& f = std::get<Found>(found);
  if (IntOf(f.train, "rewardBackTime") != 0) return Refuse(codes::kTrainStarted, "the trip has started already");
  if (!AllLoaded(f.train)) return Refuse(codes::kTrainNotLoaded, "a carriage is not loaded");
  const TrainRow* row = content.orders().Train(int(IntOf(f.train, "orderId")));
  f.train["arriveTime"] = 0;
  f.train["leftTime"] = 0;
  f.train["rewardBackTime"] = c.gmt() + (row ? row->backSeconds : 0);
  SaveTrain(c.tx(), c.userId(), *f.board, f.train);
  return Message::Ok(Json{{"status", true}, {"orderTrain", std::move(f.train)}});
}

Message Claim(Context& c, const TrainShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!IntParam(c, 4)) return BadParameter("parameter 5 is not a second");
  auto found = FindTrain(c, content, c.userId(), 1, 2);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Found& f = std::get<Found>(found);
  auto carriage = CarriageOf(c, f.train, 3);
  if (auto* refusal = std::get_if<Message>(&carriage)) return *refusal;
  const std::string& key = std::get<std::string>(carriage);
  const std::int64_t back = IntOf(f.train, "rewardBackTime");
  // The server's clock alone says the rewards are back: a client whose clock runs ahead waits.
  if (back == 0 || back > c.gmt()) return Refuse(codes::kTrainNotBack, "the rewards are not back");
  if (MapOf(f.train, "claimedReward").contains(key)) return Refuse(codes::kCarriageClaimed, "it was claimed already");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = GrantAll(c, content, player, MapOf(f.train, "rewardCabin")[key])) return *refusal;
  store::SavePlayer(c.tx(), player);
  MapOf(f.train, "claimedReward")[key] = c.gmt();
  SaveTrain(c.tx(), c.userId(), *f.board, f.train);
  return Message::Ok(Json{{"status", true}, {"orderTrain", std::move(f.train)}});
}

Message Skip(Context& c, const TrainShared& s) {
  const GameContent& content = *s.content;
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto kind = IntParam(c, 2);
  auto cost = IntParam(c, 4);
  if (!kind || (*kind != 1 && *kind != 2)) return BadParameter("parameter 3 is not a skip kind");
  if (!cost || *cost < 0) return BadParameter("parameter 5 is not a diamond cost");
  if (!IntParam(c, 5)) return BadParameter("parameter 6 is not a second");
  auto found = FindTrain(c, content, c.userId(), 1, 3);
  if (auto* refusal = std::get_if<Message>(&found)) return *refusal;
  Found& f = std::get<Found>(found);
  TrainState state = StateOf(f.train, c.gmt());
  std::int64_t skipped = 0;
  if (*kind == 1 && state == TrainState::kComing) skipped = IntOf(f.train, "arriveTime") - c.gmt();
  else if (*kind == 2 && state == TrainState::kTravelling) skipped = IntOf(f.train, "rewardBackTime") - c.gmt();
  else return Refuse(codes::kNothingToSkip, "the train waits for nothing that kind of skip shortens");
  const int coolDownId = f.board->coolDownIds[std::size_t(*kind - 1)];
  auto priceOf = [&](std::int64_t second) { return content.speedups().Price(coolDownId, second); };
  std::int64_t price = priceOf(skipped);
  if (!PricedWithinSkew(skipped, kOrderClockSkew, *cost, priceOf))
    return Refuse(codes::kPriceMismatch, "the cost is no price of the seconds skipped");
  auto loaded = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&loaded)) return *refusal;
  store::Player& player = std::get<store::Player>(loaded);
  if (auto refusal = TakeDiamonds(c.tx(), player, price)) return *refusal;
  if (*kind == 1) {
    f.train["arriveTime"] = IntOf(f.train, "arriveTime") - skipped;
    f.train["leftTime"] = IntOf(f.train, "leftTime") - skipped;
  } else {
    f.train["rewardBackTime"] = c.gmt();
  }
  SaveTrain(c.tx(), c.userId(), *f.board, f.train);
  return Message::Ok(Json{{"status", true}, {"cost", price}, {"money", player.money}, {"orderTrain", f.train}});
}

Message TrainOrders(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (auto refusal = CheckCaller(c, 1)) return *refusal;
  Json out = Json::object();
  for (const auto& [boardId, text] : store::LoadOrderRecords(c.tx(), c.userId(), store::OrderKind::kTrain)) {
    Json train = Json::parse(text, nullptr, false);
    if (train.is_object()) out[std::to_string(boardId)] = std::move(train);
  }
  // Keyed by board: no "code" member may join the trains.
  return Message::Map(std::move(out));
}

}  // namespace

void RegisterTrainApis(Api& api, const GameApiOptions& options) {
  TrainShared s{options.content, std::make_shared<OrderDice>(options.randomSeed)};
  api.Register("order.flushTrainOrder", Access::kSession, [s](Context& c) { return TrainFlush(c, s); });
  api.Register("order.commitTrainOrder", Access::kSession, [s](Context& c) { return Commit(c, s); });
  api.Register("order.helpCommitTrainOrder", Access::kSession, [s](Context& c) { return HelpCommit(c, s); });
  api.Register("order.setNeedHelpOrder", Access::kSession, [s](Context& c) { return NeedHelp(c, s); });
  api.Register("order.startTrain", Access::kSession, [s](Context& c) { return Start(c, s); });
  api.Register("order.claimTrainReward", Access::kSession, [s](Context& c) { return Claim(c, s); });
  api.Register("order.skipTrainCooldown", Access::kSession, [s](Context& c) { return Skip(c, s); });
  api.Register("order.getTrainOrderVo", Access::kSession, [](Context& c) { return TrainOrders(c); });
}

}  // namespace server
