// Orders as the server decides them, on the shipped content: the order board (three slots open
// at level 1, an order of 2 logs for 60 coins and 5 experience, the 4th delivery a bonus), the
// tea house's orders (2 daisies for 10 friendship points at level 0, a level at 10 points) and
// the normal train (three carriages, arriving 60 s after its order).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/content_reader.h"
#include "server/api/game_content.h"
#include "server/store/player_items.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

// Plays one logged-in player's orders against a server inside the test, on the shipped tables, and
// checks what each request answers and what it leaves in the town. The fixture logs in once, and
// its helpers then send one request per package, read the town through game.init and move the
// clock. Orders go through a fixed course the tests follow: an order is drawn, delivered or
// loaded, waits for its end time, and is then claimed, with diamonds able to shorten some of the
// waits. The last test leaves the server out and feeds altered tables straight to the order
// content's reader.
constexpr int kBoard = 16020001, kSpecialBoard = 16020004, kTrainSlot = 10, kLuxurySlot = 20;
constexpr int kFriendship = 15000001;
constexpr int kLog = 30010001, kDaisy = 40010001;
constexpr std::int64_t kStart = 1'700'000'000;

class OrderApiTest : public ::testing::Test {
 protected:
  // The fixed seed makes the orders and drops drawn by the server the same in each run. The login
  // goes out by hand because Call needs the token that its answer brings.
  OrderApiTest()
      : server({.developerMode = true,
                .gmt = kStart,
                .gameContent = GameContent::Load(DefaultContentFolder()),
                .randomSeed = 7}) {
    std::string entry = Json::array({Json::array({"game.login", Json::array({"orders", "dev", "1001", 7})})}).dump();
    Json answer = test::Post(server, test::Package({entry}));
    user = answer["msg"][0]["USER_ID"].get<std::int64_t>();
    token = answer["msg"][0]["TOKEN"].get<std::string>();
  }

  // A package carries the token and a number that rises with each call from 0. The result is the
  // first message, or the whole answer when it holds no message, so that a failed assertion can
  // print what came instead.
  Json Call(const std::string& api, const Json& params) {
    std::string entry = Json::array({Json::array({api, params})}).dump();
    Json answer = test::Post(server, test::Package({entry}, token, pkgIndex++));
    return answer["msg"].is_array() && !answer["msg"].empty() ? answer["msg"][0] : answer;
  }
  // An answer without a code gives -1, which is neither success nor any refusal, so it cannot pass
  // for the 0 of a request that went through.
  static int Code(const Json& msg) { return msg.is_object() && msg.contains("code") ? msg["code"].get<int>() : -1; }
  Json Init() { return Call("game.init", Json::array({user})); }
  std::int64_t Now() { return server.clock().NowSeconds(); }
  // The step may be negative: some tests turn the clock back to reach a moment just before an end
  // time.
  void Step(std::int64_t seconds) { server.clock().Set(Now() + seconds); }
  // An item's entry in the list is itself a collection, of which the first element holds the
  // count. An item missing from the list counts as 0.
  static int Owned(const Json& town, int id) {
    auto it = town["itemList"].find(std::to_string(id));
    return it == town["itemList"].end() ? 0 : it->begin()->at("count").get<int>();
  }
  // Keeps the parts of the town that an order request could change, so a refusal can be checked by
  // comparing two of them.
  static Json State(const Json& town) {
    Json out = Json::object();
    for (const char* name : {"itemList", "profile", "profilePayment", "orderList", "orderBoardList", "orderBoardReward",
                             "orderTrainList", "orderBuildingFriendshipList", "profileInfoList"})
      out[name] = town[name];
    return out;
  }
  // Reads the town anew, because a delivery puts another order with another id into the slot.
  int OrderAt(int slot) { return Init()["orderList"][std::to_string(slot)]["orderId"].get<int>(); }
  // Sends two requests: the one for the id that stands in the slot now, then the delivery. The
  // slot must therefore hold an order, even where the delivery is expected to be refused.
  Json Deliver(int slot, int board = kBoard) {
    return Call("order.complete", Json::array({user, board, slot, OrderAt(slot), Now()}));
  }
  Json Collect(int slot, int board = kBoard) { return Call("order.getReward", Json::array({user, board, slot, Now()})); }

  testing::Server server;
  std::int64_t user = 0;
  std::string token;
  int pkgIndex = 0;
};

TEST_F(OrderApiTest, TheBoardPaysEachDeliveryAfterTheTruckAndDoublesTheBonusOne) {
  Json start = Init();
  for (const char* slot : {"1", "2", "3"}) EXPECT_TRUE(start["orderList"].contains(slot)) << slot;
  EXPECT_FALSE(start["orderList"].contains("4"));
  EXPECT_EQ(start["orderList"]["1"]["target"], (Json{{"0740130010001", 2}}));

  // The answer to a delivery is the slot's next order, which cools for 30 seconds. The reward is
  // not paid yet; it waits for the truck, which takes 45.
  for (int slot : {1, 2, 3}) {
    Json next = Deliver(slot);
    ASSERT_EQ(Code(next), 0) << next.dump();
    EXPECT_EQ(next["position"], slot);
    EXPECT_EQ(next["cooldown"], Now() + 30);
  }
  EXPECT_EQ(Init()["orderBoardList"][std::to_string(kBoard)]["progress"], 3);
  Step(44);
  // No request is sent at second 44, so the server first sees second 39 here. The next step of 6
  // reaches 45, the exact second of the return.
  Step(-5);  // 39 s: before the truck is back
  EXPECT_EQ(Code(Collect(1)), codes::kTruckNotBack);
  Step(6);
  for (int slot : {1, 2, 3}) {
    Json got = Collect(slot);
    ASSERT_EQ(Code(got), 0) << got.dump();
    EXPECT_EQ(got["isBonus"], 0);
  }
  Json paid = Init();
  // Three deliveries at 60 coins and 5 experience make 680 coins and 15 experience.
  EXPECT_EQ(paid["profile"]["token"], 500 + 3 * 60);
  EXPECT_EQ(paid["profile"]["exp"], 15);
  EXPECT_EQ(paid["orderBoardReward"], Json::object());

  // The fourth delivery (progress 3 of orderUpgradeCount 3) is the bonus: the answer keeps the
  // table's reward and the flag, the player gets it twice.
  Json bonus = Deliver(1);
  ASSERT_EQ(Code(bonus), 0) << bonus.dump();
  Step(45);
  Json got = Collect(1);
  ASSERT_EQ(Code(got), 0) << got.dump();
  EXPECT_EQ(got["isBonus"], 1);
  EXPECT_EQ(got["reward"], (Json{{"0721111000001", 60}, {"0721414000001", 5}}));
  Json after = Init();
  // The answer names 60 coins, but the balance rises by 120, from 680 to 800. Experience doubles
  // too, from 15 to 25, which lifts the player to level 2.
  EXPECT_EQ(after["profile"]["token"], 500 + 3 * 60 + 120);
  // The coins of the orders count in the running coin ranking, the bonus twice.
  EXPECT_EQ(Call("journal.getCurrentRank", Json::array({user, 96100003}))["currRankList"]["96100003"]["1"]["score"],
            3 * 60 + 120);
  EXPECT_EQ(after["profile"]["exp"], 25);
  EXPECT_EQ(after["profile"]["level"], 2);
  // The bonus doubles the reward and not the price: four deliveries of 2 logs leave 2 of the 10.
  EXPECT_EQ(Owned(after, kLog), 10 - 4 * 2);
}

// A visitor's town shows the board with its orders as they stand (a torn one cooling), but not
// the owner's waiting truck reward.
TEST_F(OrderApiTest, AVisitorSeesTheBoardsOrdersButNotItsWaitingReward) {
  Init();
  ASSERT_EQ(Code(Deliver(1)), 0);
  const Json own = Init();
  // Makes sure that a reward is waiting, or the empty list the visitor gets below would prove
  // nothing.
  ASSERT_FALSE(own["orderBoardReward"].empty());
  // The visitor signs in by hand, since Call is tied to the fixture's user and token. The
  // visitor's own package numbers start at 0 again.
  std::string entry = Json::array({Json::array({"game.login", Json::array({"visitor", "dev", "1001", 7})})}).dump();
  Json login = test::Post(server, test::Package({entry}));
  const std::int64_t visitor = login["msg"][0]["USER_ID"].get<std::int64_t>();
  const std::string visitorToken = login["msg"][0]["TOKEN"].get<std::string>();
  entry = Json::array({Json::array({"visit.init", Json::array({visitor, user, 1})})}).dump();
  Json town = test::Post(server, test::Package({entry}, visitorToken, 0))["msg"][0];
  for (const char* slot : {"1", "2", "3"}) EXPECT_TRUE(town["orderList"].contains(slot)) << slot;
  EXPECT_EQ(town["orderList"], own["orderList"]);
  EXPECT_EQ(town["orderBoardList"], own["orderBoardList"]);
  EXPECT_EQ(town["orderBoardReward"], Json::object());
  EXPECT_EQ(town["orderBuildingFriendshipList"], Json::object());
}

TEST_F(OrderApiTest, ATornOrderCoolsAndItsSkipChargesTheServersPrice) {
  Init();
  // The last number before the time is the kind of flush. With 2 the order in the slot is torn and
  // a new one starts cooling for 60 seconds; the tea house tests use 1 to draw an order.
  Json torn = Call("order.flush", Json::array({user, kBoard, 2, 2, Now()}));
  ASSERT_EQ(Code(torn), 0) << torn.dump();
  EXPECT_EQ(torn["cooldown"], Now() + 60);
  EXPECT_EQ(Code(Deliver(2)), codes::kOrderCooling);
  const int id = torn["orderId"].get<int>();
  auto skip = [&](int cost) { return Call("order.skipOrderCooldown", Json::array({user, 2, id, cost, Now()})); };
  Step(10);  // 50 s left: tier 0 costs 1, tier 60 costs 2 and lies more than the skew away
  EXPECT_EQ(Code(skip(2)), codes::kPriceMismatch);
  // The clock goes back from second 10 to 2, so 58 of the 60 seconds are left. The server's price
  // is 1 and the client's 2, but the tier of 60 is now close enough for the offer to be accepted.
  Step(-8);  // 58 s left: a client two seconds ahead prices the 60 s tier
  Json skipped = skip(2);
  ASSERT_EQ(Code(skipped), 0) << skipped.dump();
  // The offer of 2 is accepted, yet the server takes its own price of 1, so 19 of the 20 diamonds
  // are left.
  EXPECT_EQ(skipped["cost"], 1);
  EXPECT_EQ(skipped["money"], 20 - 1);
  // After the skip the order is ready, so a second skip is refused instead of charged again.
  EXPECT_EQ(Code(skip(1)), codes::kNotCooling);
  EXPECT_EQ(Code(Deliver(2)), 0);
}

// A torn order's cooldown ends at the server's second: neither a delivery nor another tear a few
// seconds before it goes through.
TEST_F(OrderApiTest, ATornOrdersCooldownEndsByTheServersClock) {
  Init();
  Json torn = Call("order.flush", Json::array({user, kBoard, 2, 2, Now()}));
  ASSERT_EQ(Code(torn), 0) << torn.dump();
  const Json before = Init();
  // The two steps stop at seconds 55 and 59, with 5 and 1 seconds left. The second tear is refused
  // as well, so it cannot restart or replace the cooldown.
  for (int step : {55, 4}) {
    Step(step);
    EXPECT_EQ(Code(Deliver(2)), codes::kOrderCooling) << step;
    EXPECT_EQ(Code(Call("order.flush", Json::array({user, kBoard, 2, 2, Now()}))), codes::kOrderCooling) << step;
  }
  const Json still = Init();
  EXPECT_EQ(still["profile"]["token"], before["profile"]["token"]);
  EXPECT_EQ(still["profile"]["exp"], before["profile"]["exp"]);
  EXPECT_EQ(Owned(still, kLog), Owned(before, kLog));
  // Second 60 is the end itself, and the delivery goes through at it.
  Step(1);
  EXPECT_EQ(Code(Deliver(2)), 0);
}

TEST_F(OrderApiTest, ASkipOfACooldownEndedByTheServersClockChargesNothing) {
  Init();
  Json torn = Call("order.flush", Json::array({user, kBoard, 2, 2, Now()}));
  ASSERT_EQ(Code(torn), 0) << torn.dump();
  const int id = torn["orderId"].get<int>();
  // At the end second and a client a few seconds behind: the cooldown is over, nothing is taken.
  for (int step : {60, 3}) {
    Step(step);
    Json skipped = Call("order.skipOrderCooldown", Json::array({user, 2, id, 1, Now() - 4}));
    EXPECT_EQ(Code(skipped), codes::kNothingToSpeedUp) << skipped.dump();
  }
  EXPECT_EQ(Init()["profilePayment"]["money"], 20);
  // The refused skips leave the order ready for delivery.
  EXPECT_EQ(Code(Deliver(2)), 0);
}

TEST_F(OrderApiTest, TheTeaHouseCountsItsDayAndRaisesTheFriendshipForItsRewards) {
  Json town = Init();
  EXPECT_EQ(town["orderBuildingFriendshipList"][std::to_string(kFriendship)]["friendshipLevel"], 0);
  Json first = Call("order.flush", Json::array({user, kSpecialBoard, 101, 1, Now()}));
  ASSERT_EQ(Code(first), 0) << first.dump();
  // A repeated draw returns the order already there, so its drops cannot be redrawn.
  EXPECT_EQ(Call("order.flush", Json::array({user, kSpecialBoard, 101, 1, Now()})), first);
  EXPECT_EQ(Code(Call("order.flush", Json::array({user, kSpecialBoard, 102, 1, Now()}))), codes::kSlotLocked);

  Json next = Deliver(101, kSpecialBoard);
  ASSERT_EQ(Code(next), 0) << next.dump();
  // The reward is collected in the same second as the delivery: this board has no truck to wait
  // for.
  Json got = Collect(101, kSpecialBoard);
  ASSERT_EQ(Code(got), 0) << got.dump();
  // The extra drops are settled when the order is drawn, and the reward hands out those same
  // drops.
  EXPECT_EQ(got["extraDrop"], first["extraDrop"]);
  int drops = 0;
  for (const Json& amount : first["extraDrop"]) drops += amount.get<int>();
  EXPECT_EQ(drops, 2);
  Json after = Init();
  const Json& friendship = after["orderBuildingFriendshipList"][std::to_string(kFriendship)];
  EXPECT_EQ(friendship["friendshipExp"], 10);
  EXPECT_EQ(friendship["friendshipLevel"], 1);  // exactly the first threshold
  // The two drops may be daisies or logs, so the test adds both stocks: 5 daisies less 2
  // delivered, plus 10 logs, plus 2 drops makes 15.
  EXPECT_EQ(Owned(after, kDaisy) + Owned(after, kLog), 5 - 2 + 10 + drops);
  // The day's deliveries are kept by slot as JSON text in entry 12, so the comparison is one of
  // text.
  EXPECT_EQ(after["profileInfoList"]["12"]["info"], "{\"101\":1}");
  // The next slot is the new level's; the old one no longer takes deliveries.
  EXPECT_EQ(Code(Deliver(101, kSpecialBoard)), codes::kSlotLocked);
  EXPECT_EQ(Code(Call("order.flush", Json::array({user, kSpecialBoard, 102, 1, Now()}))), 0);

  auto claim = [&](int level) {
    return Call("order.getBuildingFriendshipReward", Json::array({user, kFriendship, level, Now()}));
  };
  EXPECT_EQ(Code(claim(2)), codes::kFriendshipRewardNotDue);
  Json claimed = claim(1);
  ASSERT_EQ(Code(claimed), 0) << claimed.dump();
  EXPECT_TRUE(claimed["orderBuildingFriendship"]["rewardRecord"].contains("1"));
  // A level's reward is recorded with the claim, and a second claim gets the same code as a level
  // not yet reached.
  EXPECT_EQ(Code(claim(1)), codes::kFriendshipRewardNotDue);
  Json rewarded = Init();
  EXPECT_EQ(rewarded["profile"]["token"], 500 + 30 + 50);
  EXPECT_EQ(rewarded["profilePayment"]["money"], 20 + 1);

  // The next server day counts from nothing.
  server.clock().Set((Now() / 86400 + 1) * 86400);
  EXPECT_EQ(Init()["profileInfoList"]["12"]["info"], "{}");
}

// Today's counts answer the same entries at every login of the day: the time they were written,
// or the start of the day while nothing was.
TEST_F(OrderApiTest, TodaysCountsAreTheSameAtEveryLoginOfTheDay) {
  Json before = Init()["profileInfoList"];
  // Nothing has been counted yet, so the time is the start of the day, 80000 seconds before the
  // test's start, and not the second of the login.
  EXPECT_EQ(before["12"]["time"], (Now() / 86400) * 86400);
  Step(7);
  EXPECT_EQ(Init()["profileInfoList"], before);
  ASSERT_EQ(Code(Call("order.flush", Json::array({user, kSpecialBoard, 101, 1, Now()}))), 0);
  ASSERT_EQ(Code(Deliver(101, kSpecialBoard)), 0);
  // The delivery is stamped with second 7. The login at second 14 must repeat that stamp and not
  // write its own.
  const std::int64_t served = Now();
  Step(7);
  Json after = Init()["profileInfoList"];
  EXPECT_EQ(after["12"]["info"], "{\"101\":1}");
  EXPECT_EQ(after["12"]["time"], served);
  // The entry for paid resets keeps its time: a delivery touches the count of deliveries alone.
  EXPECT_EQ(after["113"], before["113"]);
}

TEST_F(OrderApiTest, TheDailyLimitStopsDeliveriesUntilAPaidReset) {
  Init();
  ASSERT_EQ(Code(Call("order.flush", Json::array({user, kSpecialBoard, 101, 1, Now()}))), 0);
  {
    // Writes five deliveries of slot 101 into the store, the daily limit of that slot, instead of
    // making them. The braces end the transaction before the next request needs the store.
    store::Transaction tx = server.store().Begin();
    store::SetInfo(tx, user, {12, "{\"101\":5}", Now()});
    tx.Commit();
  }
  Json before = State(Init());
  EXPECT_EQ(Code(Deliver(101, kSpecialBoard)), codes::kDailyLimit);
  EXPECT_EQ(State(Init()), before);
  // The first reset of the day costs 5 diamonds and sets the slot's count back, which is why an
  // immediate second one is refused as not yet needed.
  Json reset = Call("order.manualFlush", Json::array({user, 101, Now()}));
  ASSERT_EQ(Code(reset), 0) << reset.dump();
  EXPECT_EQ(reset["cost"], 5);
  EXPECT_EQ(Code(Call("order.manualFlush", Json::array({user, 101, Now()}))), codes::kLimitNotReached);
  EXPECT_EQ(Code(Deliver(101, kSpecialBoard)), 0);
  Json town = Init();
  // Paid resets are counted by slot in entry 113, apart from the deliveries in entry 12. The
  // delivery after the reset adds nothing here.
  EXPECT_EQ(town["profileInfoList"]["113"]["info"], "{\"101\":1}");
  EXPECT_EQ(town["profilePayment"]["money"], 20 - 5);
}

TEST_F(OrderApiTest, ATrainIsLoadedAtTheStationStartedOnceAndSkippedAtTheServersPrice) {
  Json train = Call("order.flushTrainOrder", Json::array({user, kTrainSlot, Now()}));
  ASSERT_EQ(Code(train), 0) << train.dump();
  // Asking again while the train is on its way returns the same train, with its times unchanged.
  EXPECT_EQ(Call("order.flushTrainOrder", Json::array({user, kTrainSlot, Now()})), train);
  const int id = train["orderId"].get<int>();
  EXPECT_EQ(train["cabin"].size(), 3u);
  EXPECT_EQ(train["leftTime"].get<std::int64_t>() - train["arriveTime"].get<std::int64_t>(), 600);
  // The caller's trains keyed by board, with nothing else beside them.
  Json trains = Call("order.getTrainOrderVo", Json::array({user, user}));
  EXPECT_FALSE(trains.contains("code")) << trains.dump();
  ASSERT_EQ(trains.size(), 1u) << trains.dump();
  EXPECT_EQ(trains.begin()->at("orderId"), train["orderId"]);
  // 60 s ahead: the arrival tier of 60 s costs 3.
  Json skipped = Call("order.skipTrainCooldown", Json::array({user, kTrainSlot, 1, id, 3, Now()}));
  ASSERT_EQ(Code(skipped), 0) << skipped.dump();
  EXPECT_EQ(skipped["orderTrain"]["arriveTime"], Now());
  // The departure moves along with the arrival, so the skip does not cut the 600 seconds for
  // loading.
  EXPECT_EQ(skipped["orderTrain"]["leftTime"], Now() + 600);
  EXPECT_EQ(skipped["money"], 20 - 3);
  auto load = [&](int carriage) {
    return Call("order.commitTrainOrder", Json::array({user, kTrainSlot, id, carriage, 0, Now()}));
  };
  // The train has arrived but stands empty, and it cannot start before its three carriages are
  // loaded.
  EXPECT_EQ(Code(Call("order.startTrain", Json::array({user, kTrainSlot, id, Now()}))), codes::kTrainNotLoaded);
  // The carriages can be loaded in any order. State "1" means the load was taken, while loading
  // carriage 1 again answers "2" and pays nothing more.
  for (int carriage : {3, 1, 2}) ASSERT_EQ(load(carriage)["state"], "1") << carriage;
  EXPECT_EQ(load(1)["state"], "2");
  Json loaded = Init();
  EXPECT_EQ(loaded["profile"]["token"], 500 + 20 + 20);
  EXPECT_EQ(loaded["profile"]["exp"], 3);
  ASSERT_EQ(Code(Call("order.startTrain", Json::array({user, kTrainSlot, id, Now()}))), 0);
  EXPECT_EQ(Code(Call("order.startTrain", Json::array({user, kTrainSlot, id, Now()}))), codes::kTrainStarted);
  // The trip takes 120 seconds, so 100 are left after this step.
  Step(20);  // 100 s of the trip left: the 0 s tier costs 2
  Json home = Call("order.skipTrainCooldown", Json::array({user, kTrainSlot, 2, id, 2, Now()}));
  ASSERT_EQ(Code(home), 0) << home.dump();
  EXPECT_EQ(home["orderTrain"]["rewardBackTime"], Now());
  // The skip ended the trip at the current second, so the carriages can be claimed without another
  // step. The board keeps the old order until they are.
  for (int carriage : {1, 2, 3})
    ASSERT_EQ(Code(Call("order.claimTrainReward", Json::array({user, kTrainSlot, id, carriage, Now()}))), 0);
  // Every carriage claimed: the board takes a new order.
  Json fresh = Call("order.flushTrainOrder", Json::array({user, kTrainSlot, Now()}));
  ASSERT_EQ(Code(fresh), 0);
  EXPECT_EQ(fresh["completedCabin"], Json::object());
  EXPECT_EQ(fresh["arriveTime"], Now() + 60);
}

TEST_F(OrderApiTest, RefusalsChangeNothing) {
  Init();
  // Sets up one unfinished thing of each kind for the cases below: a truck under way, a drawn tea
  // house order and a train that has not arrived.
  ASSERT_EQ(Code(Deliver(1)), 0);
  ASSERT_EQ(Code(Call("order.flush", Json::array({user, kSpecialBoard, 101, 1, Now()}))), 0);
  Json train = Call("order.flushTrainOrder", Json::array({user, kTrainSlot, Now()}));
  ASSERT_EQ(Code(train), 0);
  const int tid = train["orderId"].get<int>();
  // After 31 seconds the cooldown of 30 is over, while the truck needs 45 and the train 60. The
  // cases depend on this moment: a shorter step would leave slot 1 cooling, a longer one could
  // bring the truck back.
  Step(31);  // slot 1's next order is ready, its truck is still away
  const Json town = Init();
  const int o1 = town["orderList"]["1"]["orderId"].get<int>(), o2 = town["orderList"]["2"]["orderId"].get<int>();
  const std::int64_t u = user, other = user + 1, t = Now();
  struct Case {
    const char* what;
    const char* api;
    Json params;
    int code;
  };
  // Each row is one request with the code it must get. The row for the truck sends a second 999
  // ahead, to show that the client's time does not bring it back sooner.
  const Case cases[] = {
      {"another user", "order.complete", {other, kBoard, 2, o2, t}, codes::kNotTheCaller},
      {"board as text", "order.complete", {u, "16020001", 2, o2, t}, codes::kBadParameter},
      {"no second", "order.flush", {u, kBoard, 1, 1}, codes::kBadParameter},
      {"flush type 3", "order.flush", {u, kBoard, 1, 3, t}, codes::kBadParameter},
      {"unknown board", "order.flush", {u, 16029999, 1, 1, t}, codes::kUnknownBoard},
      {"slot of another board", "order.flush", {u, kBoard, 101, 1, t}, codes::kUnknownBoard},
      {"a train board", "order.flush", {u, 16020002, 10, 1, t}, codes::kUnknownBoard},
      {"slot not open", "order.flush", {u, kBoard, 4, 1, t}, codes::kSlotLocked},
      {"another order", "order.complete", {u, kBoard, 2, o2 + 1000, t}, codes::kNoSuchOrder},
      {"reward not collected", "order.complete", {u, kBoard, 1, o1, t}, codes::kRewardWaiting},
      {"truck away", "order.getReward", {u, kBoard, 1, t + 999}, codes::kTruckNotBack},
      {"nothing delivered", "order.getReward", {u, kBoard, 2, t}, codes::kNoRewardDue},
      {"skip a ready order", "order.skipOrderCooldown", {u, 2, o2, 1, t}, codes::kNotCooling},
      {"negative cost", "order.skipOrderCooldown", {u, 2, o2, -1, t}, codes::kBadParameter},
      {"reset on the board", "order.manualFlush", {u, 1, t}, codes::kUnknownBoard},
      {"reset below the limit", "order.manualFlush", {u, 101, t}, codes::kLimitNotReached},
      {"level not reached", "order.getBuildingFriendshipReward", {u, kFriendship, 1, t}, codes::kFriendshipRewardNotDue},
      {"unknown friendship", "order.getBuildingFriendshipReward", {u, 99, 0, t}, codes::kFriendshipRewardNotDue},
      {"locked luxury train", "order.flushTrainOrder", {u, kLuxurySlot, t}, codes::kTrainLocked},
      {"slot of no train", "order.flushTrainOrder", {u, 1, t}, codes::kUnknownBoard},
      {"no luxury order", "order.commitTrainOrder", {u, kLuxurySlot, tid, 1, 0, t}, codes::kTrainOrderChanged},
      {"unknown carriage", "order.setNeedHelpOrder", {u, kTrainSlot, tid, 9, t}, codes::kUnknownCarriage},
      {"help before arrival", "order.setNeedHelpOrder", {u, kTrainSlot, tid, 1, t}, codes::kTrainGone},
      {"early start", "order.startTrain", {u, kTrainSlot, tid, t}, codes::kTrainNotLoaded},
      {"claim before the trip", "order.claimTrainReward", {u, kTrainSlot, tid, 1, t}, codes::kTrainNotBack},
      {"skip a trip not started", "order.skipTrainCooldown", {u, kTrainSlot, 2, tid, 2, t}, codes::kNothingToSkip},
      {"wrong arrival price", "order.skipTrainCooldown", {u, kTrainSlot, 1, tid, 6, t}, codes::kPriceMismatch},
      {"own train", "order.helpCommitTrainOrder", {u, u, kTrainSlot, tid, 1, 0, t}, codes::kOwnTrain},
      {"another's trains", "order.getTrainOrderVo", {u, other}, codes::kNotTheCaller},
  };
  // The state is compared around each case, so a change is reported under the request that made
  // it. The clock stands still in the loop, which keeps the second t put into the rows current.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json before = State(Init());
    Json answer = Call(c.api, c.params);
    EXPECT_EQ(Code(answer), c.code) << answer.dump();
    EXPECT_EQ(State(Init()), before);
  }
  // A load of a train that has not arrived is answered "2" with the order and changes nothing.
  Json before = State(Init());
  Json early = Call("order.commitTrainOrder", Json::array({u, kTrainSlot, tid, 1, 0, t}));
  EXPECT_EQ(early["state"], "2");
  EXPECT_EQ(early["orderTrain"]["orderId"], tid);
  EXPECT_EQ(State(Init()), before);
}

// A reward is claimed by the server's clock alone: a second before its end the claim is refused
// and changes nothing, whatever second the client sends; at its end it is granted.
TEST_F(OrderApiTest, ClaimsWaitForTheServersEndTime) {
  Init();
  ASSERT_EQ(Code(Deliver(1)), 0);
  Json train = Call("order.flushTrainOrder", Json::array({user, kTrainSlot, Now()}));
  ASSERT_EQ(Code(train), 0);
  const int id = train["orderId"].get<int>();
  ASSERT_EQ(Code(Call("order.skipTrainCooldown", Json::array({user, kTrainSlot, 1, id, 3, Now()}))), 0);
  for (int carriage : {1, 2, 3})
    ASSERT_EQ(Call("order.commitTrainOrder", Json::array({user, kTrainSlot, id, carriage, 0, Now()}))["state"], "1");
  Json started = Call("order.startTrain", Json::array({user, kTrainSlot, id, Now()}));
  ASSERT_EQ(Code(started), 0) << started.dump();
  const std::int64_t trainBack = started["orderTrain"]["rewardBackTime"].get<std::int64_t>();
  const std::int64_t truckBack = Now() + 45;  // delivered in this same second
  // The claims run in the order of the list and the clock moves forward to each end in turn, so
  // the earlier end has to come first.
  ASSERT_LT(truckBack, trainBack);
  struct Claim {
    const char* what;
    std::int64_t end;
    // The client's second is left open as the argument, so one loop can send different seconds for
    // the same claim.
    std::function<Json(std::int64_t clientSecond)> call;
    int notBack;
  };
  const Claim claims[] = {
      {"the truck's reward", truckBack,
       [&](std::int64_t s) { return Call("order.getReward", Json::array({user, kBoard, 1, s})); }, codes::kTruckNotBack},
      {"a train carriage's reward", trainBack,
       [&](std::int64_t s) { return Call("order.claimTrainReward", Json::array({user, kTrainSlot, id, 1, s})); },
       codes::kTrainNotBack},
  };
  for (const Claim& c : claims) {
    SCOPED_TRACE(c.what);
    // Goes to one second before the end, from wherever the previous claim left the clock.
    Step(c.end - 1 - Now());
    // The client claims the true second, the end itself and 5 seconds past it; all three are
    // refused.
    for (std::int64_t clientSecond : {Now(), c.end, c.end + 5}) {
      const Json before = State(Init());
      EXPECT_EQ(Code(c.call(clientSecond)), c.notBack) << clientSecond;
      EXPECT_EQ(State(Init()), before);
    }
    Step(1);
    Json got = c.call(Now());
    EXPECT_EQ(Code(got), 0) << got.dump();
  }
}

// A broken order row stops the server at start-up with the table and column named.
TEST(OrderContentTest, BrokenRowsAreRefusedWhenTheTablesAreRead) {
  // The shipped tables are read once and serve as the sound base that each case changes in a
  // single cell.
  MapContent::Tables shipped;
  for (const std::string& name : OrderContent::TableNames())
    shipped[name] = content::ReadJson(DefaultContentFolder() + "/tables/" + name + ".json");
  const Json game = content::ReadJson(DefaultContentFolder() + "/tables/Bm_gameConfig.json");
  struct Case {
    const char* what;
    const char* table;
    const char* column;
    Json value;
  };
  const Case cases[] = {
      {"an unknown board kind", "Bm_order_boardConfig", "orderBoardType", 4},
      {"a train board with one speed-up", "Bm_order_boardConfig", "coolDownIds", {1602}},
      {"a target that names nothing", "Bm_orderConfig", "targetId_1", "12"},
      {"a negative amount", "Bm_orderConfig", "baseCount_1", -1.0},
      {"a carriage without an amount", "Bm_order_trainConfig", "target_1", "0740130010001"},
      {"a return for no carriage", "Bm_order_trainConfig", "finalReward", "0721111000001,5"},
      {"a level reward it cannot give", "Bm_building_specialConfig", "friendLevelUpReward_1s",
       Json::array({{{"entityId", "x"}, {"count", 1}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy for each case keeps the broken cell of one from reaching the next.
    MapContent::Tables tables = shipped;
    // The board table is changed in its second row, since one of its cases needs a train board;
    // the other tables are changed in their first.
    Json& row = tables[c.table][std::string(c.table) == "Bm_order_boardConfig" ? 1 : 0];
    row[c.column] = c.value;
    try {
      // Reading must end in a ContentError whose text names both table and column. If it returns,
      // the next line reports the failure, and another kind of exception is not caught here and
      // fails the test as well.
      OrderContent::FromJson(tables, game);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.column), std::string::npos) << e.what();
    }
  }
  // The shipped rows: the reset tiers ("1", 5) and ("3", 10) price resets 0 and 1 at 5, then 10.
  OrderContent orders = OrderContent::FromJson(shipped, game);
  EXPECT_EQ(orders.ResetPrice(0), 5);
  EXPECT_EQ(orders.ResetPrice(1), 5);
  EXPECT_EQ(orders.ResetPrice(2), 10);
  EXPECT_EQ(orders.DailyLimit(101), 5);
  // The board test delivers slot 1 twice in one day, so 0 stands for no limit and not for no
  // deliveries.
  EXPECT_EQ(orders.DailyLimit(1), 0);
  EXPECT_EQ(orders.Board(16020001)->OpenSlots(0), 0);
  EXPECT_EQ(orders.Board(16020001)->OpenSlots(4), 4);
}

}  // namespace
}  // namespace server
