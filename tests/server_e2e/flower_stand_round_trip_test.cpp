// The shipped starting town's flower stands and register against the reference server, with a
// restart while a stand sells: the goods come back from the database, the server's clock still
// decides when the sale is over, a resent package grants nothing twice, and the client's payload
// mapping reads the stand members.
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

constexpr int kStandDaisy = 40010001, kLily = 40020001, kRibbon = 50010001;

class FlowerStandRoundTrip : public server_e2e::ShippedTownTest {
 protected:
  FlowerStandRoundTrip() : ShippedTownTest("maker") {}

  static int Owned(const Json& town, int id) {
    auto it = town["itemList"].find(std::to_string(id));
    return it == town["itemList"].end() ? 0 : it->begin()->at("count").get<int>();
  }
};

TEST_F(FlowerStandRoundTrip, ASaleSurvivesARestartAndEndsOnTheServersClock) {
  ASSERT_NO_FATAL_FAILURE(Login());
  const std::int64_t u = userId, start = Now();
  Json first = Init();
  EXPECT_EQ(first["profileInfoList"]["4"]["info"], "150");
  const int daisies = Owned(first, kStandDaisy), lilies = Owned(first, kLily);
  const std::int64_t coins = first["profile"]["token"].get<std::int64_t>();
  ASSERT_GE(daisies, 3);
  ASSERT_GE(lilies, 2);

  Json shelved = Send({Json::array({"goods.onShelf", Json::array({u, "40x67", 3, kStandDaisy, 3, -1, Json::array(), start, 1})}),
                       Json::array({"goods.buyWrapper", Json::array({u, kRibbon, start, 0})}),
                       Json::array({"goods.onShelf", Json::array({u, "42x67", 3, kLily, 2, kRibbon, Json::array(), start, 0})})});
  ASSERT_EQ(shelved["code"], 0) << shelved.dump();
  for (const Json& m : shelved["msg"]) ASSERT_EQ(m["code"], 0) << m.dump();
  Json before = Init();
  ASSERT_EQ(before["goodsList"].size(), 2u);

  server.clock().Advance(15);
  server.Restart();
  ASSERT_NO_FATAL_FAILURE(Login());
  Json after = Init();
  EXPECT_EQ(after["goodsList"], before["goodsList"]);
  EXPECT_EQ(after["wrapperList"], before["wrapperList"]);

  // The daisies sell one every 10 s: 15 s left by the server's clock, whatever the client claims.
  EXPECT_EQ(Call("goods.getExp", Json::array({u, "40x67", 3, start + 600}))["code"], server::codes::kSaleNotOver);
  server.clock().Advance(15);
  Json collected = Send({Json::array({"goods.getExp", Json::array({u, "40x67", 3, Now()})}),
                         Json::array({"goods.recycleCashier", Json::array({u, Now()})})});
  for (const Json& m : collected["msg"]) ASSERT_EQ(m["code"], 0) << m.dump();
  EXPECT_EQ(collected["msg"][0]["gain"], 3 * 10);
  EXPECT_EQ(collected["msg"][1]["gain"], 150);
  // The same package again: its stored answer, nothing granted twice.
  EXPECT_EQ(Json(server::test::Post(server, last)["msg"]), collected["msg"]);

  Json town = Init();
  EXPECT_EQ(town["profile"]["token"], coins - 20 + 30 + 150);
  EXPECT_EQ(town["profileInfoList"]["4"]["info"], "0");
  EXPECT_EQ(Owned(town, kStandDaisy), daisies - 3);
  EXPECT_EQ(Owned(town, kLily), lilies - 2);
  ASSERT_EQ(town["goodsList"].size(), 1u);
  // Wrapped lilies: 10 + max(1, ceil(10 x 0.25)).
  EXPECT_EQ(town["goodsList"].begin()->at("rewards"), (Json{{"0721111000001", 2 * 13}}));
  EXPECT_EQ(town["wrapperList"][std::to_string(kRibbon)]["count"], 5 - 2);

  // The client's mapping of the login payload carries the stand members as sent.
  GameInitAck ack;
  auto mapped = MapGameInitAck(town, ack);
  ASSERT_TRUE(mapped) << mapped.error;
  EXPECT_EQ(ack.goodsList, town["goodsList"]);
  EXPECT_EQ(ack.wrapperList, town["wrapperList"]);
  EXPECT_EQ(ack.giftList, town["giftList"]);
  EXPECT_EQ(ack.profileInfoList.at("4").info, "0");
}

}  // namespace
