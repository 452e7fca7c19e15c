// The shipped starting town's workshop, workbench and mine against the reference server, with a
// restart in the middle of the countdowns: the records, their end times and the waiting drops
// come back from the database, the server's clock still decides when they are done, a resent
// package grants nothing twice, and the client's payload mapping reads the production members.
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

constexpr int kProductionLog = 30010001, kProductionPlank = 31010001, kRose = 100101, kPosy = 32010001;
constexpr int kPickaxe = 42070001, kOre = 30030001;

class ProductionRoundTrip : public server_e2e::ShippedTownTest {
 protected:
  ProductionRoundTrip() : ShippedTownTest("maker") {}

  static Json Production(const Json& town) {
    Json out = Json::object();
    for (const char* name : {"produceListNum", "produceInfoList", "produceArrList", "flowerBuildingList",
                             "flowerQueueList", "flowerProduceList", "flowerArrangementList", "mineList"})
      out[name] = town[name];
    return out;
  }
};

TEST_F(ProductionRoundTrip, CountdownsSurviveARestartAndEndOnTheServersClock) {
  ASSERT_NO_FATAL_FAILURE(Login());
  const std::int64_t u = userId, start = Now();
  Json made = Send({Json::array({"building.produce", Json::array({u, 0, "41x31", 3, start})}),
                    Json::array({"flower.make", Json::array({u, "34x30", 3, kPosy, {1}, start})}),
                    Json::array({"mine.burst", Json::array({u, "31x41", 3, kPickaxe, start})})});
  ASSERT_EQ(made["code"], 0) << made.dump();
  for (const Json& m : made["msg"]) ASSERT_EQ(m["code"], 0) << m.dump();
  std::int64_t plank = made["msg"][0]["produceInfo"]["prodId"].get<std::int64_t>();
  std::int64_t posy = made["msg"][1]["flowerProduceInfo"]["produceId"].get<std::int64_t>();
  EXPECT_EQ(made["msg"][0]["produceInfo"]["endTime"], start + 20);
  EXPECT_EQ(made["msg"][1]["flowerProduceInfo"]["finishTime"], start + 20);
  // The pickaxe's single drop entry: three units of ore.
  EXPECT_EQ(made["msg"][2]["drop"], (Json{{"0720130030001", 3}}));
  Json before = Init();

  server.clock().Advance(10);
  server.Restart();
  ASSERT_NO_FATAL_FAILURE(Login());
  Json after = Init();
  EXPECT_EQ(Production(after), Production(before));
  EXPECT_EQ(after["produceInfoList"][std::to_string(plank)]["endTime"], start + 20);

  // Ten seconds are left on the server's clock, whatever second the client claims.
  EXPECT_EQ(Call("building.acceptProduce", Json::array({u, "41x31", 3, plank, start + 60}))["code"],
            server::codes::kProduceNotReady);
  EXPECT_EQ(Call("flower.finish", Json::array({u, "34x30", 3, posy, start + 60}))["code"],
            server::codes::kProduceNotReady);
  server.clock().Advance(10);
  Json collected = Send({Json::array({"building.acceptProduce", Json::array({u, "41x31", 3, plank, Now()})}),
                         Json::array({"flower.finish", Json::array({u, "34x30", 3, posy, Now()})}),
                         Json::array({"mine.receive", Json::array({u, Now()})})});
  for (const Json& m : collected["msg"]) ASSERT_EQ(m["code"], 0) << m.dump();
  // The same package again: its stored answer, nothing granted twice.
  EXPECT_EQ(Json(server::test::Post(server, last)["msg"]), collected["msg"]);

  Json town = Init();
  EXPECT_EQ(Owned(town, kProductionPlank), 1);
  EXPECT_EQ(Owned(town, kPosy), 1);
  EXPECT_EQ(Owned(town, kOre), 3);
  EXPECT_EQ(Owned(town, kProductionLog), 10 - 2);
  EXPECT_EQ(Owned(town, kRose), 5 - 2);
  EXPECT_EQ(Owned(town, kPickaxe), 2 - 1);
  // A plank 2, a posy 4, three ore 2 each.
  EXPECT_EQ(town["profile"]["exp"], 2 + 4 + 3 * 2);
  EXPECT_EQ(town["produceInfoList"], Json::object());
  EXPECT_EQ(town["flowerProduceList"], Json::object());
  EXPECT_EQ(town["flowerArrangementList"][std::to_string(kPosy)]["count"], 1);

  // The client's mapping of the login payload carries the production members as sent.
  GameInitAck ack;
  auto mapped = MapGameInitAck(after, ack);
  ASSERT_TRUE(mapped) << mapped.error;
  EXPECT_EQ(ack.produceInfoList, after["produceInfoList"]);
  EXPECT_EQ(ack.produceArrList, after["produceArrList"]);
  EXPECT_EQ(ack.flowerProduceList, after["flowerProduceList"]);
  EXPECT_EQ(ack.mineList, after["mineList"]);
}

}  // namespace
