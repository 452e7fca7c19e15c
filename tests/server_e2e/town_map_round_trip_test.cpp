// The shipped starting town against the reference server, played as the client sends it: a
// move, a turn, a take-back, a placement from stock, a buy-and-place in one package, a land
// unlock after buying its shortfall. A resent package changes nothing; after a restart on the
// same database the next login finds the same town, and the client's payload mapping reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/server_client.h"
#include "server/testing/server.h"
#include "src/data/vo.h"
#include "tests/server_e2e/shipped_town_fixture.h"

namespace {

using Json = engine::json::Json;
using server::test::Owned;

constexpr int kBench = 22010001, kLamp = 22010002, kArch = 22020001, kStake = 41010001;
constexpr int kGoodsDepot = 24010001, kFlowerDepot = 24020001;

class TownMapRoundTrip : public server_e2e::ShippedTownTest {
 protected:
  TownMapRoundTrip() : ShippedTownTest("mapper") {}

  static void ExpectAllSucceeded(const Json& answer) {
    ASSERT_EQ(answer["code"], 0) << answer.dump();
    for (const Json& m : answer["msg"]) EXPECT_EQ(m["code"], 0) << m.dump();
  }
  static Json At(const Json& town, const std::string& cell) {
    const Json& ground = town["groundList"].value(cell, Json());
    if (ground.is_null()) return nullptr;
    return town["buildingList"][std::to_string(ground["layer3"].get<std::int64_t>())];
  }
  static Json MapMembers(const Json& town) {
    Json out = Json::object();
    for (const char* name : {"groundList", "buildingList", "warehouseList", "itemLogsList", "itemList",
                             "profileInfoList", "profilePayment"})
      out[name] = town[name];
    out["coins"] = town["profile"]["token"];
    out["level"] = town["profile"]["level"];
    return out;
  }
};

TEST_F(TownMapRoundTrip, PlayedTownComesBackAfterARestart) {
  ASSERT_NO_FATAL_FAILURE(Login());
  Json start = Init();
  ASSERT_EQ(At(start, "38x32")["buildingDefId"], kLamp);
  ASSERT_EQ(At(start, "31x31")["buildingDefId"], kGoodsDepot);
  EXPECT_EQ(start["warehouseList"]["2401"]["decorId"], At(start, "31x31")["decorId"]);
  EXPECT_EQ(start["warehouseList"]["2402"]["decorId"], At(start, "31x36")["decorId"]);
  EXPECT_EQ(At(start, "31x36")["buildingDefId"], kFlowerDepot);
  // The starting roses, tulips and flower seeds fill the flower depot; the rose seeds, the axe,
  // the logs and the pickaxes the goods depot.
  EXPECT_EQ(start["warehouseList"]["2402"]["stock"], 5 + 5 + 3 + 3);
  EXPECT_EQ(start["warehouseList"]["2401"]["stock"], 10 + 1 + 10 + 2);
  const std::int64_t u = userId;
  auto pair = [](const char* a, const char* b) { return Json::array({a, b}); };

  ExpectAllSucceeded(Send({Json::array({"building.move", Json::array({u, "38x32", 3, pair("39x34", "39x34"), {1}})}),
                           Json::array({"building.rotate", Json::array({u, pair("36x36", "36x37"), {1}, 3, 1})}),
                           Json::array({"building.takeback", Json::array({u, "36x32", 3})})}));
  ExpectAllSucceeded(
      Send({Json::array({"building.put", Json::array({u, kBench, pair("40x34", "40x34"), {1}, 3, 1, 0})})}));
  // Buy-and-place: the bought unit is the one the put takes.
  Json buyAndPlace =
      Send({Json::array({"item.buy", Json::array({u, kArch, 1})}),
            Json::array({"building.put", Json::array({u, kArch, pair("34x40", "35x40"), {1}, 3, 0, 0})})});
  ExpectAllSucceeded(buyAndPlace);
  EXPECT_EQ(buyAndPlace["msg"][0]["cost"], 120);
  std::int64_t archId = buyAndPlace["msg"][1]["building"]["decorId"].get<std::int64_t>();
  // The same package again: its stored answer, nothing charged or placed twice.
  Json resent = server::test::Post(server, last);
  EXPECT_EQ(resent["msg"], buyAndPlace["msg"]);
  // The fifth unlock costs 200 coins and two stakes, which the player buys first.
  ExpectAllSucceeded(Send({Json::array({"item.quickBuy", Json::array({u, kStake, 2, 0})}),
                           Json::array({"ground.townExtend", Json::array({u, 5})})}));

  Json before = Init();
  EXPECT_EQ(At(before, "39x34")["buildingDefId"], kLamp);
  EXPECT_FALSE(before["groundList"].contains("38x32"));
  EXPECT_EQ(At(before, "36x36")["orient"], 1);
  EXPECT_FALSE(before["groundList"].contains("36x32"));
  EXPECT_EQ(At(before, "40x34")["buildingDefId"], kBench);
  EXPECT_EQ(At(before, "34x40")["decorId"], archId);
  EXPECT_EQ(Owned(before, kBench), 0);
  EXPECT_EQ(Owned(before, kArch), 0);
  EXPECT_EQ(Owned(before, kStake), 0);
  EXPECT_EQ(before["itemLogsList"][std::to_string(kArch)]["count"], 1);
  EXPECT_EQ(before["profileInfoList"]["6"]["info"], "[1,2,3,4,5]");
  EXPECT_EQ(before["profile"]["token"], 500 - 120 - 200);
  EXPECT_EQ(before["profilePayment"]["money"], 20 - 4);

  server.Restart();
  ASSERT_NO_FATAL_FAILURE(Login());
  Json after = Init();
  EXPECT_EQ(MapMembers(after), MapMembers(before));

  // The client's mapping of the login payload reads the map members.
  GameInitAck ack;
  auto mapped = MapGameInitAck(after, ack);
  ASSERT_TRUE(mapped) << mapped.error;
  ASSERT_TRUE(ack.itemLogsList);
  EXPECT_EQ(ack.itemLogsList->at(std::to_string(kArch)).count, 1);
  EXPECT_EQ(ack.groundList, after["groundList"]);
  EXPECT_EQ(ack.buildingList, after["buildingList"]);
}

}  // namespace
