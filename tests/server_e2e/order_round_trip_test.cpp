// The shipped order content against the reference server, played as the client sends it: a
// delivery's truck and a train's trip keep their seconds over a restart and pay once the clock
// passes them, a package sent again grants nothing twice; two players share a train: A asks
// help for a carriage, B visits and loads it, A's next load shows B as helper, and a second
// help is refused with 20360.
#include <gtest/gtest.h>

#include <string>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/server_client.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "src/data/vo.h"
#include "tests/server_e2e/shipped_town_fixture.h"

namespace {

using Json = engine::json::Json;

constexpr int kLog = 30010001, kOrderDaisy = 40010001, kPlank = 31010001;
// Requests name the train by slot 10, while the login payload lists it under 16020002; the checks
// below use the one or the other according to which they read.
constexpr int kBoard = 16020001, kTrainSlot = 10;
constexpr std::int64_t kOrderStart = 1'700'000'000;

using server_e2e::Player;

class OrderRoundTrip : public server_e2e::ShippedTownPlayersTest {
 protected:
  // The clock and the random seed are fixed, so the rewards and seconds below can be written as
  // plain numbers.
  OrderRoundTrip() : ShippedTownPlayersTest({.gmt = kOrderStart, .randomSeed = 7}) {}
  // The list is keyed by item id, with the entry holding the count one level further down. An id
  // that is missing counts as 0.
  static int Owned(const Json& town, int id) {
    auto it = town["itemList"].find(std::to_string(id));
    return it == town["itemList"].end() ? 0 : it->begin()->at("count").get<int>();
  }
};

TEST_F(OrderRoundTrip, TheTruckAndTheTrainKeepTheirSecondsOverARestartAndPayOnce) {
  Player a = Login("trader");
  Json start = Init(a);
  ASSERT_TRUE(start["orderList"].contains("1")) << start["orderList"].dump();
  GameInitAck ack;
  auto mapped = MapGameInitAck(start, ack);
  ASSERT_TRUE(mapped) << mapped.error;
  EXPECT_EQ(ack.orderList, start["orderList"]);
  // The order's id is taken from the payload, so the test does not depend on which order the
  // server drew.
  const int orderId = start["orderList"]["1"]["orderId"].get<int>();
  Json next = Send(a, "order.complete", Json::array({a.userId, kBoard, 1, orderId, kOrderStart}));
  ASSERT_EQ(next["code"], 0) << next.dump();
  Json train = Send(a, "order.flushTrainOrder", Json::array({a.userId, kTrainSlot, kOrderStart}));
  ASSERT_EQ(train["code"], 0) << train.dump();
  const std::int64_t arrive = train["arriveTime"].get<std::int64_t>();
  // The train is due 60 seconds after it was asked for; its time and the truck's are followed
  // through the restart together.
  EXPECT_EQ(arrive, kOrderStart + 60);

  server.clock().Set(kOrderStart + 20);
  server.Restart();
  a = Login("trader");
  Json after = Init(a);
  const Json& waiting = after["orderBoardReward"]["1"];
  // The truck needs 45 seconds and 20 have passed, which leaves 25. The stored second is absolute,
  // so the restart neither starts the wait again nor lengthens it.
  EXPECT_EQ(waiting["rewardTime"].get<std::int64_t>() - Now(), 45 - 20);
  EXPECT_EQ(after["orderTrainList"][std::to_string(16020002)]["arriveTime"].get<std::int64_t>() - Now(), 60 - 20);
  // The two logs went when the order was completed, not when its reward is collected.
  EXPECT_EQ(Owned(after, kLog), 10 - 2);

  EXPECT_EQ(Send(a, "order.getReward", Json::array({a.userId, kBoard, 1, Now()}))["code"],
            server::codes::kTruckNotBack);
  // The reward is paid at the very second it falls due, with no second to spare.
  server.clock().Set(kOrderStart + 45);
  Json got = Send(a, "order.getReward", Json::array({a.userId, kBoard, 1, Now()}));
  ASSERT_EQ(got["code"], 0) << got.dump();
  // The same package gets the same answer back, while the new request after it is refused: the
  // reward is gone, and only the resend repeats the success.
  EXPECT_EQ(Json(server::test::Post(server, a.last)["msg"][0]), got);
  EXPECT_EQ(Send(a, "order.getReward", Json::array({a.userId, kBoard, 1, Now()}))["code"],
            server::codes::kNoRewardDue);
  Json paid = Init(a);
  // 500 + 60 = 560. A second grant from the resent package would show here as 620.
  EXPECT_EQ(paid["profile"]["token"], 500 + 60);
  EXPECT_EQ(paid["profile"]["exp"], 5);

  // The train arrives at its second, is loaded, travels and brings each carriage's reward once.
  const int trainId = train["orderId"].get<int>();
  // Now() is read at each call, so the time sent follows the clock as the test moves it.
  auto load = [&](int carriage) {
    return Send(a, "order.commitTrainOrder", Json::array({a.userId, kTrainSlot, trainId, carriage, 0, Now()}));
  };
  // Two seconds before arrival the load comes back with state "2", and one second before it is
  // taken with "1": the server accepts a load one second early, but no more.
  server.clock().Set(arrive - 2);
  EXPECT_EQ(load(1)["state"], "2");
  server.clock().Set(arrive - 1);
  // All three carriages are loaded before the train is started.
  for (int carriage : {1, 2, 3}) ASSERT_EQ(load(carriage)["state"], "1") << carriage;
  Json started = Send(a, "order.startTrain", Json::array({a.userId, kTrainSlot, trainId, Now()}));
  ASSERT_EQ(started["code"], 0) << started.dump();
  const std::int64_t back = started["orderTrain"]["rewardBackTime"].get<std::int64_t>();
  // The trip is counted from the start request, 120 seconds, and not from the arrival time.
  EXPECT_EQ(back, Now() + 120);
  server.clock().Set(back - 30);
  server.Restart();
  a = Login("trader");
  EXPECT_EQ(Init(a)["orderTrainList"][std::to_string(16020002)]["rewardBackTime"].get<std::int64_t>() - Now(), 30);
  auto claim = [&](int carriage) {
    return Send(a, "order.claimTrainReward", Json::array({a.userId, kTrainSlot, trainId, carriage, Now()}));
  };
  // 30 seconds are left after the restart, so the claim is refused; at the second "back" the same
  // claim succeeds.
  EXPECT_EQ(claim(1)["code"], server::codes::kTrainNotBack);
  server.clock().Set(back);
  Json claimed = claim(1);
  ASSERT_EQ(claimed["code"], 0) << claimed.dump();
  EXPECT_EQ(Json(server::test::Post(server, a.last)["msg"][0]), claimed);
  EXPECT_EQ(claim(1)["code"], server::codes::kCarriageClaimed);
  // One plank after an early claim, a good one, its resend and a repeat: the carriage paid once.
  EXPECT_EQ(Owned(Init(a), kPlank), 1);
}

TEST_F(OrderRoundTrip, AFriendLoadsACarriageTheOwnerAskedHelpFor) {
  Player a = Login("owner");
  Player b = Login("friend");
  Json train = Send(a, "order.flushTrainOrder", Json::array({a.userId, kTrainSlot, kOrderStart}));
  ASSERT_EQ(train["code"], 0) << train.dump();
  const int trainId = train["orderId"].get<int>();
  server.clock().Set(train["arriveTime"].get<std::int64_t>());
  // The helper's own id comes first and the owner's second; the goods are taken from the first.
  auto help = [&](int carriage) {
    return Send(b, "order.helpCommitTrainOrder", Json::array({b.userId, a.userId, kTrainSlot, trainId, carriage, 0, Now()}));
  };
  // Carriage 2 is refused until the owner asks for help with it, although the train has arrived.
  EXPECT_EQ(help(2)["code"], server::codes::kNotAskedForHelp);
  ASSERT_EQ(Send(a, "order.setNeedHelpOrder", Json::array({a.userId, kTrainSlot, trainId, 2, Now()}))["code"], 0);

  Json visit = Send(b, "visit.init", Json::array({b.userId, a.userId, 1}));
  ASSERT_EQ(visit["code"], 0);
  const std::string board = std::to_string(16020002);
  EXPECT_EQ(visit["orderTrainList"][board]["needHelpCabin"], (Json{{"2", 2}}));
  // A visitor is shown the train but gets an empty order list.
  EXPECT_EQ(visit["orderList"], Json::object());
  // The helper's name as he typed it, his quotes kept.
  ASSERT_EQ(Send(b, "user.updateTownName", Json::array({b.userId, "%22Bell%22meadow"}))["code"], 0);
  Json helped = help(2);
  ASSERT_EQ(helped["code"], 0) << helped.dump();
  // The helper pays the daisy, 5 - 1 = 4; the owner's 5 are checked below and stay whole.
  EXPECT_EQ(Owned(Init(b), kOrderDaisy), 5 - 1);

  Json own = Init(a);
  const Json& record = own["orderTrainList"][board];
  EXPECT_EQ(record["helperInfo"]["2"]["userId"], b.userId);
  // The name was sent as %22Bell%22meadow, and %22 is an encoded quote, so the stored name is
  // "Bell"meadow with both quotes.
  EXPECT_EQ(record["helperInfo"]["2"]["userName"], "\"Bell\"meadow");
  // A carriage loaded by a friend is told by its helperInfo entry and is not marked 1 among the
  // completed ones.
  EXPECT_NE(record["completedCabin"]["2"], 1);
  EXPECT_EQ(Owned(own, kOrderDaisy), 5);
  // The same help sent as a new request is refused, so the helper cannot pay twice for one
  // carriage.
  EXPECT_EQ(help(2)["code"], server::codes::kCarriageLoaded);
  // The owner's own load of that carriage is refused as done, with the order as it stands.
  Json again = Send(a, "order.commitTrainOrder", Json::array({a.userId, kTrainSlot, trainId, 2, 0, Now()}));
  EXPECT_EQ(again["state"], "2");
  EXPECT_EQ(again["orderTrain"]["helperInfo"], record["helperInfo"]);
}

}  // namespace
