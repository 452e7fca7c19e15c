// The shipped farming content against the reference server, played as the client sends it:
// a crop sown before a restart keeps its harvest second, so the seconds left are the same
// after the next login, and it is harvested once the clock passes them; two players share a
// fruit tree's life: A's tree dies and calls for help, B visits and waters it, A's next load
// shows B as reviver and A thanks B once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/server_client.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "src/data/vo.h"
#include "tests/server_e2e/shipped_town_fixture.h"

namespace {

using Json = engine::json::Json;
using server::test::Owned;

constexpr int kDaisy = 40010001, kApple = 42010001;
constexpr std::int64_t kStart = 1'700'000'000;

using server_e2e::Player;

class FarmRoundTrip : public server_e2e::ShippedTownPlayersTest {
 protected:
  FarmRoundTrip() : ShippedTownPlayersTest({.gmt = kStart}) {}
  static std::string DecorAt(const Json& town, const char* cell, int layer) {
    return std::to_string(town["groundList"][cell]["layer" + std::to_string(layer)].get<std::int64_t>());
  }
};

TEST_F(FarmRoundTrip, ACropKeepsItsSecondsLeftOverARestartAndRipensWhenTheClockPasses) {
  Player a = Login("farmer");
  Json start = Init(a);
  const std::string bed = DecorAt(start, "36x39", 1);
  ASSERT_EQ(start["buildingList"][bed]["buildingDefId"], 21010001);
  ASSERT_EQ(Owned(start, kDaisy), 5);
  Json sown = Send(a, "plant.plant", Json::array({a.userId, "36x39", kDaisy, kStart}));
  ASSERT_EQ(sown["code"], 0) << sown.dump();
  const std::int64_t ripe = sown["plant"]["harvestTime"].get<std::int64_t>();
  EXPECT_EQ(ripe, kStart + 30);

  server.clock().Set(kStart + 10);
  server.Restart();
  a = Login("farmer");
  Json after = Init(a);
  ASSERT_TRUE(after["plantList"].contains(bed)) << after["plantList"].dump();
  EXPECT_EQ(after["plantList"][bed]["harvestTime"].get<std::int64_t>() - kStart - 10, 20);
  EXPECT_EQ(Owned(after, kDaisy), 4);
  GameInitAck ack;
  auto mapped = MapGameInitAck(after, ack);
  ASSERT_TRUE(mapped) << mapped.error;
  EXPECT_EQ(ack.plantList, after["plantList"]);
  EXPECT_EQ(ack.treeList, after["treeList"]);

  server.clock().Set(ripe - 1);
  EXPECT_EQ(Send(a, "plant.harvest", Json::array({a.userId, "36x39", ripe}))["code"], server::codes::kNotRipe);
  server.clock().Set(ripe);
  Json cut = Send(a, "plant.harvest", Json::array({a.userId, "36x39", ripe}));
  ASSERT_EQ(cut["code"], 0) << cut.dump();
  // The package sent again is answered from the store: nothing is harvested twice.
  EXPECT_EQ(Json(server::test::Post(server, a.last)["msg"][0]), cut);
  Json done = Init(a);
  EXPECT_EQ(Owned(done, kDaisy), 4 + 2);
  EXPECT_EQ(done["profile"]["exp"], 1);
  EXPECT_EQ(done["plantList"], Json::object());
}

TEST_F(FarmRoundTrip, AFriendWatersADeadTreeAndIsThankedOnce) {
  Player a = Login("grower");
  Player b = Login("helper");
  const std::int64_t u = a.userId;
  auto tree = [&](const char* api) { return Send(a, api, Json::array({u, "40x42", 3, kStart})); };
  server.clock().Set(kStart + 40);
  ASSERT_EQ(tree("tree.harvestFruit")["code"], 0);
  server.clock().Set(kStart + 80);
  ASSERT_EQ(tree("tree.harvestFruit")["code"], 0);
  ASSERT_EQ(Send(a, "tree.requireRevive", Json::array({u, "40x42", 3}))["code"], 0);
  Json own = Init(a);
  const std::string key = DecorAt(own, "40x42", 3);
  EXPECT_EQ(Owned(own, kApple), 6);
  EXPECT_EQ(own["treeList"][key]["canRevive"], 1);

  Json visit = Send(b, "visit.init", Json::array({b.userId, u, 1}));
  ASSERT_EQ(visit["code"], 0);
  EXPECT_EQ(visit["treeList"], own["treeList"]);
  Json watered = Send(b, "tree.helpRevive", Json::array({b.userId, u, "40x42", 3}));
  ASSERT_EQ(watered["code"], 0) << watered.dump();

  Json next = Init(a);
  const Json& reviver = next["treeList"][key]["reviveUser"];
  EXPECT_EQ(reviver["userId"], b.userId);
  EXPECT_EQ(reviver["nickName"], "Bellmeadow");
  EXPECT_EQ(reviver["isSend"], 0);
  EXPECT_EQ(next["treeList"][key]["roundCount"], 1);
  ASSERT_EQ(Send(a, "tree.thanksHelp", Json::array({u, "40x42", 3}))["code"], 0);
  EXPECT_EQ(Send(a, "tree.thanksHelp", Json::array({u, "40x42", 3}))["code"], server::codes::kNoThanksDue);
  EXPECT_EQ(Init(a)["treeList"][key]["reviveUser"]["isSend"], 1);
}

}  // namespace
