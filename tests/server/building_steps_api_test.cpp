// The life of placed buildings as the server decides it, on a small town of its own:
//
//   one unlocked outdoor block over x, y 10..29; a cottage chain site -> L1 (built in 60 s, opens
//   with a ribbon, 10 exp) -> L2 (painted, 120 s, ribbon, 20 exp, from level 2) -> L3 (repaired
//   with 2 nails, 300 s, no ribbon, 30 exp) -> end; a goods depot with a second level for 3 nails;
//   a bench sold for 7 coins and a statue without a recycle price.
//
// Alice starts at level 1 with 20 diamonds, a site and an L1 in stock, one nail and one paint, an
// L2 at (16,16), an L3 at (24,24), the depot at (20,20), the bench at (12,12) and the statue at
// (14,14). Levels need 10, 30 and 60 experience; level 3 is the highest reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "server/api/game_content.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;
using test::Owned;
using test::Code;

constexpr int kSite = 28010001, kL1 = 28010002, kL2 = 28010003, kL3 = 28010004;
constexpr int kDepot = 24010001, kDepot2 = 24010002, kBench = 22010001, kStatue = 22050001;
constexpr int kNails = 43010001, kPaint = 43010003;
constexpr std::int64_t kStart = 1'700'000'000;
const char* const kCoins = "0741111000001";

Json Item(int id, std::string recycleId = "", int recycleCount = 0, double quickBuyCost = 0) {
  return Json{{"itemDefId", id},          {"type", id / 10000},           {"quickBuyCost", quickBuyCost},
              {"recycleId", recycleId},   {"recycleCount", recycleCount}, {"unlockLv", 1},
              {"warehouseId", id / 1000000 == 43 ? 2401 : 0}};
}

Json Row(int id, int size) {
  return Json{{"buildingDefId", id}, {"layer", 3},         {"movable", true},   {"rotatable", true},
              {"storable", true},    {"isDisable", false}, {"orient", 3},       {"areas", {size, size}},
              {"position", 1},       {"limits", Json::array({{{"level", "1"}, {"limit", 10}}})}};
}

std::string Entity(int behaviour, int item) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d01%d", behaviour, item);
  return text;
}

Json Step(int id, int level, std::vector<std::pair<std::string, int>> costs, int exp, int type, int time, int next,
          int coolDownId, bool ribbon) {
  Json row{{"buildingDefId", id}, {"playerLevel", level},     {"exp", exp},           {"upgradeType", type},
           {"upgradeTime", time}, {"upgradeBuildingId", next}, {"coolDownId", coolDownId}, {"cutRibbon", ribbon}};
  for (int slot = 1; slot <= 3; ++slot) {
    bool set = slot <= int(costs.size());
    row["upgradeItemId_" + std::to_string(slot)] = set ? costs[slot - 1].first : "-1";
    row["upgradeItemCount_" + std::to_string(slot)] = set ? costs[slot - 1].second : 0;
  }
  return row;
}

Json Tiers(int id, std::vector<std::pair<std::string, int>> tiers) {
  Json cells = Json::array();
  for (auto& [limit, cost] : tiers) cells.push_back({{"timeLimit", limit}, {"cost", cost}});
  return Json{{"coolDownId", id}, {"gemCosts", cells}};
}

MapContent::Tables Tables() {
  MapContent::Tables t;
  t["Bm_ground_areaConfig"] = Json::array({{{"areaId", 1}, {"startingX", 10}, {"startingY", 10}, {"endingX", 29},
                                            {"endingY", 29}}});
  t["Bm_ground_blockConfig"] = Json::array(
      {{{"blockId", 1}, {"areaIds", {1}}, {"preBlocks", {-1}}, {"unlockLv", 1}, {"blockType", 1}}});
  t["Bm_buildingConfig"] = Json::array({Row(kSite, 2), Row(kL1, 2), Row(kL2, 2), Row(kL3, 2), Row(kDepot, 2),
                                        Row(kDepot2, 2), Row(kBench, 1), Row(kStatue, 1)});
  t["Bm_building_upgradeConfig"] = Json::array({
      Step(kSite, 1, {}, 0, 1, 60, kL1, 1, false),
      Step(kL1, 1, {{Entity(60, kPaint), 1}}, 10, 2, 120, kL2, 1, true),
      Step(kL2, 2, {{Entity(74, kNails), 2}}, 20, 2, 300, kL3, 2, true),
      Step(kL3, 1, {}, 30, 2, 0, -1, 2, false),
      // A depot's level-up is immediate whatever time its row names.
      Step(kDepot, 1, {{Entity(74, kNails), 3}}, 15, 2, 500, kDepot2, 0, false),
      Step(kDepot2, 1, {}, 0, 2, 0, -1, 0, false),
  });
  t["Bm_building_warehouseConfig"] = Json::array({{{"buildingDefId", kDepot}, {"warehouseId", 2401}, {"itemLimit", 50}},
                                                  {{"buildingDefId", kDepot2}, {"warehouseId", 2401}, {"itemLimit", 90}}});
  t["Bm_game_speedupConfig"] = Json::array({Tiers(1, {{"0", 1}, {"30", 2}, {"\"120\"", 3}}), Tiers(2, {{"0", 2}, {"120", 4}})});
  t["Module_profile_levelConfig"] = Json::array({{{"level", 1}, {"exp", 0}}, {{"level", 2}, {"exp", 10}},
                                                 {{"level", 3}, {"exp", 30}}, {{"level", 4}, {"exp", 60}}});
  auto store = [](int id) {
    return Json{{"itemDefId", id}, {"level", 1}, {"moneyType", kCoins}, {"priceBase", 40}, {"priceRiseRate", 0},
                {"discount", 1}, {"discountStart", ""}, {"discountEnd", ""}};
  };
  t["Module_item_storeConfig"] = Json::array({store(kSite), store(kL1)});
  t["Bm_game_system_unlockConfig"] = Json::array({{{"sysId", 17000032}, {"level", 1}}});
  return t;
}

Json StartingTown() {
  return Json::parse(R"({
    "townName": "Steps", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 500, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 20, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [{"itemDefId": 28010001, "count": 1}, {"itemDefId": 28010002, "count": 1},
              {"itemDefId": 43010001, "count": 1}, {"itemDefId": 43010003, "count": 1}],
    "info": [{"infoType": 6, "info": "[1]"}],
    "buildings": [{"itemDefId": 28010003, "x": 16, "y": 16, "orient": 3},
                  {"itemDefId": 28010004, "x": 24, "y": 24, "orient": 3},
                  {"itemDefId": 24010001, "x": 20, "y": 20, "orient": 3},
                  {"itemDefId": 22010001, "x": 12, "y": 12, "orient": 3},
                  {"itemDefId": 22050001, "x": 14, "y": 14, "orient": 3}]})");
}

std::shared_ptr<const GameContent> Content() {
  Json items = Json::array({Item(kSite), Item(kL1), Item(kL2), Item(kL3), Item(kDepot), Item(kDepot2),
                            Item(kBench, "11000001", 7), Item(kStatue), Item(kNails, "", 0, 1.0), Item(kPaint)});
  return GameContent::FromJson(StartingTown(), items, Json::parse(R"([{"gemGoldRatio": 10}])"), Tables());
}

Json Pair(const char* a, const char* b) { return Json::array({a, b}); }

class BuildingStepsApiTest : public ::testing::Test {
 protected:
  BuildingStepsApiTest() : server({.developerMode = true, .gmt = kStart, .gameContent = Content()}) {
    std::string entry = Json::array({Json::array({"game.login", Json::array({"alice", "dev", "1001", 7})})}).dump();
    Json msg = test::Post(server, test::Package({entry}))["msg"][0];
    user = msg["USER_ID"].get<std::int64_t>();
    token = msg["TOKEN"].get<std::string>();
  }

  // The messages of one package holding the requests in order.
  Json Send(const std::vector<std::pair<std::string, Json>>& requests) {
    std::vector<std::string> entries;
    for (const auto& [api, params] : requests) entries.push_back(Json::array({Json::array({api, params})}).dump());
    last = test::Package(entries, token, pkgIndex++);
    return test::Post(server, last)["msg"];
  }
  Json Resend() { return test::Post(server, last)["msg"]; }
  Json Call(const std::string& api, const Json& params) { return Send({{api, params}})[0]; }

  Json Init() { return Call("game.init", Json::array({user})); }
  Json Sync() { return Call("game.sync", Json::array({user, 0, 0, 0, 0})); }
  Json At(const std::string& cell) {
    Json town = Init();
    const Json& ground = town["groundList"].value(cell, Json());
    return ground.is_null() ? Json() : town["buildingList"][std::to_string(ground["layer3"].get<std::int64_t>())];
  }
  // What a refusal must leave as it was.
  Json State() {
    Json town = Init();
    return Json{{"groundList", town["groundList"]}, {"buildingList", town["buildingList"]},
                {"itemList", town["itemList"]},     {"profile", town["profile"]},
                {"profilePayment", town["profilePayment"]}};
  }

  Json Upgrade(const char* cell) { return Call("building.upgrade", Json::array({user, cell, 3, 0})); }
  Json Ribbon(const char* cell) { return Call("building.cutRibbon", Json::array({user, cell, 3, 0})); }
  Json SpeedUp(const char* cell, int cost) { return Call("building.payForSpeedUp", Json::array({user, cell, 3, cost, 0})); }

  struct Case {
    const char* name;
    const char* api;
    Json params;
    int code;
  };
  void ExpectRefusals(const std::vector<Case>& cases) {
    const Json before = State();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Code(Call(c.api, c.params)), c.code);
      EXPECT_EQ(State(), before);
    }
  }

  testing::Server server;
  std::int64_t user = 0;
  std::string token;
  int pkgIndex = 0;
  std::string last;  // the body of the last package sent
};

TEST_F(BuildingStepsApiTest, RefusalsChangeNothing) {
  const std::int64_t u = user;
  ExpectRefusals({
      {"upgrade at the end of the chain", "building.upgrade", Json::array({u, "24x24", 3, 0}), codes::kCannotUpgrade},
      {"upgrade a thing without a chain row", "building.upgrade", Json::array({u, "12x12", 3, 0}),
       codes::kCannotUpgrade},
      {"upgrade below the row's level", "building.upgrade", Json::array({u, "16x16", 3, 0}), codes::kLevelTooLow},
      {"upgrade on an empty cell", "building.upgrade", Json::array({u, "11x11", 3, 0}), codes::kNothingThere},
      {"upgrade on the wrong layer", "building.upgrade", Json::array({u, "16x16", 2, 0}), codes::kNothingThere},
      {"upgrade on layer 4", "building.upgrade", Json::array({u, "16x16", 4, 0}), codes::kBadParameter},
      {"upgrade on layer 0", "building.upgrade", Json::array({u, "16x16", 0, 0}), codes::kBadParameter},
      {"upgrade off the map", "building.upgrade", Json::array({u, "100x16", 3, 0}), codes::kBadParameter},
      {"upgrade without a second", "building.upgrade", Json::array({u, "16x16", 3}), codes::kBadParameter},
      {"upgrade another user's thing", "building.upgrade", Json::array({u + 1, "16x16", 3, 0}), codes::kNotTheCaller},
      {"cut a ribbon that is not due", "building.cutRibbon", Json::array({u, "16x16", 3, 0}), codes::kNoRibbonDue},
      {"speed up a finished thing", "building.payForSpeedUp", Json::array({u, "16x16", 3, 1, 0}),
       codes::kNothingToSpeedUp},
      {"speed up at a negative cost", "building.payForSpeedUp", Json::array({u, "16x16", 3, -1, 0}),
       codes::kBadParameter},
      {"speed up with a text cost", "building.payForSpeedUp", Json::array({u, "16x16", 3, "1", 0}),
       codes::kBadParameter},
      {"sell a thing without a recycle price", "building.sell", Json::array({u, "14x14", 3}), codes::kNotRecyclable},
      {"sell a depot", "building.sell", Json::array({u, "20x20", 3}), codes::kNotRecyclable},
      {"buy and put on a taken cell", "building.buy", Json::array({u, kSite, Pair("16x16", "17x17"), {1}, 3, 0}),
       codes::kCellsTaken},
      {"buy and put what the store has not", "building.buy",
       Json::array({u, kL2, Pair("10x10", "11x11"), {1}, 3, 0}), codes::kNotForSale},
  });

  // A step under way: its clock, its ribbon, its price and its costs refuse.
  Json started = Send({{"building.buy", Json::array({u, kSite, Pair("10x10", "11x11"), {1}, 3, 0})},
                       {"building.upgrade", Json::array({u, "10x10", 3, 0})}});
  ASSERT_EQ(Code(started[1]), 0) << started.dump();
  server.clock().Advance(10);  // 50 seconds left: 2 diamonds
  ExpectRefusals({
      {"upgrade while its step runs", "building.upgrade", Json::array({u, "10x10", 3, 0}), codes::kCannotUpgrade},
      {"cut the ribbon before the step ends", "building.cutRibbon", Json::array({u, "10x10", 3, 0}),
       codes::kNotFinished},
      {"a cost that is no price of the seconds left", "building.payForSpeedUp",
       Json::array({u, "10x10", 3, 3, 0}), codes::kPriceMismatch},
      {"a speed-up for nothing", "building.payForSpeedUp", Json::array({u, "10x10", 3, 0, 0}), codes::kPriceMismatch},
  });
  {
    store::Transaction tx = server.store().Begin();
    tx.Prepare("UPDATE players SET money = 1 WHERE user_id = ?1").Bind(1, user).Run();
    tx.Commit();
  }
  ExpectRefusals({{"a speed-up without the diamonds", "building.payForSpeedUp", Json::array({u, "10x10", 3, 2, 0}),
                   codes::kNotEnoughDiamonds}});
  {
    store::Transaction tx = server.store().Begin();
    tx.Prepare("UPDATE players SET level = 2 WHERE user_id = ?1").Bind(1, user).Run();
    tx.Commit();
  }
  ExpectRefusals({{"a repair without the nails", "building.upgrade", Json::array({u, "16x16", 3, 0}),
                   codes::kItemCountNotEnough}});
}

TEST_F(BuildingStepsApiTest, AChainIsBuiltPaintedRepairedAndItsExperienceRaisesTheLevel) {
  // Bought and placed, the site is finished; its step to L1 is the construction.
  Json bought = Call("building.buy", Json::array({user, kSite, Pair("10x10", "11x11"), {1}, 3, kStart}));
  ASSERT_EQ(Code(bought), 0) << bought.dump();
  EXPECT_EQ(bought["building"]["effectiveTime"], 0);
  EXPECT_EQ(Owned(Init(), kSite), 1);  // the unit in stock stays there
  Json built = Upgrade("10x10");
  ASSERT_EQ(Code(built), 0) << built.dump();
  EXPECT_EQ(built["building"]["buildingDefId"], kL1);
  EXPECT_EQ(built["building"]["effectiveTime"], kStart + 60);
  EXPECT_EQ(built["building"]["cutRibbon"], 0);
  EXPECT_EQ(built["ground"]["layer3"], built["building"]["decorId"]);

  // The ribbon waits for the step's end, within the clock skew.
  server.clock().Set(kStart + 54);
  EXPECT_EQ(Code(Ribbon("10x10")), codes::kNotFinished);
  server.clock().Set(kStart + 55);
  Json cut = Ribbon("10x10");
  ASSERT_EQ(Code(cut), 0) << cut.dump();
  EXPECT_EQ(cut["building"]["cutRibbon"], 1);
  EXPECT_EQ(cut["decorId"], cut["building"]["decorId"]);
  EXPECT_EQ(Sync(), (Json{{"code", 0}, {"level", 2}, {"exp", 10}, {"token", 460}, {"money", 20}}));
  EXPECT_EQ(Code(Ribbon("10x10")), codes::kNoRibbonDue);

  // Painted: the paint marks the step and is not taken.
  Json painted = Upgrade("10x10");
  ASSERT_EQ(Code(painted), 0) << painted.dump();
  EXPECT_EQ(painted["building"]["buildingDefId"], kL2);
  EXPECT_EQ(painted["building"]["effectiveTime"], kStart + 55 + 120);
  Json town = Init();
  EXPECT_EQ(Owned(town, kPaint), 1);
  // The login payload carries the stored times and flags.
  Json record = town["buildingList"][std::to_string(painted["building"]["decorId"].get<std::int64_t>())];
  EXPECT_EQ(record, painted["building"]);
  server.clock().Set(kStart + 55 + 120);
  ASSERT_EQ(Code(Ribbon("10x10")), 0);
  EXPECT_EQ(Sync()["level"], 3);

  // Repaired with the nails; L3 needs no ribbon, so its experience comes with the step. Level 3
  // is the highest the table lets a player reach.
  ASSERT_EQ(Code(Call("item.quickBuy", Json::array({user, kNails, 1, 0}))), 0);
  Json repaired = Upgrade("10x10");
  ASSERT_EQ(Code(repaired), 0) << repaired.dump();
  EXPECT_EQ(repaired["building"]["buildingDefId"], kL3);
  EXPECT_EQ(repaired["building"]["cutRibbon"], 1);
  EXPECT_EQ(Owned(Init(), kNails), 0);
  EXPECT_EQ(Sync(), (Json{{"code", 0}, {"level", 3}, {"exp", 60}, {"token", 460}, {"money", 19}}));
  EXPECT_EQ(Code(Upgrade("10x10")), codes::kCannotUpgrade);  // its step runs, then the chain ends
}

TEST_F(BuildingStepsApiTest, ASpeedUpChargesTheServersPriceOfTheSecondsLeft) {
  Json started = Send({{"building.buy", Json::array({user, kSite, Pair("10x10", "11x11"), {1}, 3, 0})},
                       {"building.upgrade", Json::array({user, "10x10", 3, 0})}});
  ASSERT_EQ(Code(started[1]), 0) << started.dump();
  // Tiers of the L1 row: 1 from 0 s, 2 from 30 s, 3 from 120 s (its limit written in quotes).
  // The cost sent must be a price within 5 s of the seconds left; the server's own price of the
  // seconds left is what is charged.
  struct Case {
    std::int64_t left;
    int cost;
    int code;
    int charged;
  };
  const Case cases[] = {
      {60, 2, 0, 2},
      {60, 3, codes::kPriceMismatch, 0},
      {60, 1, codes::kPriceMismatch, 0},
      {35, 1, codes::kPriceMismatch, 0},  // 29 seconds are within 5 of 34, not of 35
      {34, 1, 0, 2},                      // a client 5 s ahead pays what 34 s cost
      {27, 2, 0, 1},                      // a client 3 s behind pays what 27 s cost
      {1, 1, 0, 1},
      {0, 1, codes::kNothingToSpeedUp, 0},   // ended on the server, not yet on a client behind it
      {-4, 1, codes::kNothingToSpeedUp, 0},
      {-5, 0, codes::kNothingToSpeedUp, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.left << " s left, cost " << c.cost);
    server.clock().Set(kStart + 60 - c.left);
    Json record = At("10x10");
    const std::int64_t before = Init()["profilePayment"]["money"].get<std::int64_t>();
    Json paid = SpeedUp("10x10", c.cost);
    EXPECT_EQ(Code(paid), c.code) << paid.dump();
    EXPECT_EQ(Init()["profilePayment"]["money"], before - c.charged);
    if (c.code != 0) {
      EXPECT_EQ(At("10x10"), record);
      continue;
    }
    EXPECT_EQ(paid["status"], true);
    EXPECT_EQ(paid["cost"], c.charged);
    EXPECT_EQ(paid["money"], before - c.charged);
    EXPECT_EQ(At("10x10")["effectiveTime"], kStart + 60 - c.left);
    // Back to the running step for the next case.
    store::Transaction tx = server.store().Begin();
    tx.Prepare("UPDATE buildings SET effective_time = ?1 WHERE decor_id = ?2")
        .Bind(1, kStart + 60)
        .Bind(2, record["decorId"].get<std::int64_t>())
        .Run();
    tx.Commit();
  }
  EXPECT_EQ(Init()["profilePayment"]["money"], 20 - 2 - 2 - 1 - 1);
  // A resent package is answered again and charges nothing more.
  server.clock().Set(kStart + 30);
  Json paid = Send({{"building.payForSpeedUp", Json::array({user, "10x10", 3, 2, 0})}});
  ASSERT_EQ(Code(paid[0]), 0) << paid.dump();
  EXPECT_EQ(Resend(), paid);
  EXPECT_EQ(Init()["profilePayment"]["money"], 20 - 2 - 2 - 1 - 1 - 2);
  server.clock().Set(kStart + 36);
  EXPECT_EQ(Code(SpeedUp("10x10", 0)), codes::kNothingToSpeedUp);
}

// Each step is charged once: the speed-ups that follow the first, repeated or racing it in
// packages of their own, find the step ended and take nothing.
TEST_F(BuildingStepsApiTest, AStepIsSpedUpAndChargedOnce) {
  Json started = Send({{"building.buy", Json::array({user, kSite, Pair("10x10", "11x11"), {1}, 3, 0})},
                       {"building.upgrade", Json::array({user, "10x10", 3, 0})}});
  ASSERT_EQ(Code(started[1]), 0) << started.dump();
  server.clock().Set(kStart + 58);  // 2 s left: the lowest tier, 1 diamond
  int accepted = 0;
  for (int i = 0; i < 5; ++i) accepted += Code(SpeedUp("10x10", 1)) == 0;
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(Init()["profilePayment"]["money"], 19);

  {
    store::Transaction tx = server.store().Begin();
    tx.Prepare("UPDATE buildings SET effective_time = ?1 WHERE x = 10 AND y = 10").Bind(1, kStart + 60).Run();
    tx.Commit();
  }
  // Two packages at once, each with its own index.
  std::string entry = Json::array({Json::array({"building.payForSpeedUp", Json::array({user, "10x10", 3, 1, 0})})}).dump();
  const std::string first = test::Package({entry}, token, pkgIndex++), second = test::Package({entry}, token, pkgIndex++);
  Json answers[2];
  std::thread a([&] { answers[0] = test::Post(server, first)["msg"][0]; });
  std::thread b([&] { answers[1] = test::Post(server, second)["msg"][0]; });
  a.join();
  b.join();
  EXPECT_EQ(Code(answers[0]) == 0, Code(answers[1]) == codes::kNothingToSpeedUp) << answers[0] << answers[1];
  EXPECT_EQ(Code(answers[0]) + Code(answers[1]), codes::kNothingToSpeedUp);
  EXPECT_EQ(Init()["profilePayment"]["money"], 18);
}

TEST_F(BuildingStepsApiTest, AUnitIsNewOnlyWhenItsPackageBoughtIt) {
  // The L1 in stock is finished at once whatever the flag says.
  Json fromStock = Call("building.put", Json::array({user, kL1, Pair("10x10", "11x11"), {1}, 3, 0, 0}));
  ASSERT_EQ(Code(fromStock), 0) << fromStock.dump();
  EXPECT_EQ(fromStock["building"]["effectiveTime"], 0);
  EXPECT_EQ(fromStock["building"]["cutRibbon"], 1);
  // One bought in the same package counts down the construction leading to L1 and waits for
  // its ribbon, whatever the flag says.
  Json fresh = Send({{"item.buy", Json::array({user, kL1, 1})},
                     {"building.put", Json::array({user, kL1, Pair("10x12", "11x13"), {1}, 3, 1, 0})}});
  ASSERT_EQ(Code(fresh[1]), 0) << fresh.dump();
  EXPECT_EQ(fresh[1]["building"]["effectiveTime"], kStart + 60);
  EXPECT_EQ(fresh[1]["building"]["cutRibbon"], 0);
  // Bought in one package, placed in the next: it was in stock.
  ASSERT_EQ(Code(Call("item.buy", Json::array({user, kL1, 1}))), 0);
  Json later = Call("building.put", Json::array({user, kL1, Pair("10x14", "11x15"), {1}, 3, 0, 0}));
  ASSERT_EQ(Code(later), 0) << later.dump();
  EXPECT_EQ(later["building"]["cutRibbon"], 1);
  // A refused put leaves the bought unit noted as new for the next put of the package.
  Json retried = Send({{"item.buy", Json::array({user, kL1, 1})},
                       {"building.put", Json::array({user, kL1, Pair("16x16", "17x17"), {1}, 3, 1, 0})},
                       {"building.put", Json::array({user, kL1, Pair("12x10", "13x11"), {1}, 3, 1, 0})}});
  EXPECT_EQ(Code(retried[1]), codes::kCellsTaken);
  ASSERT_EQ(Code(retried[2]), 0) << retried.dump();
  EXPECT_EQ(retried[2]["building"]["cutRibbon"], 0);
}

TEST_F(BuildingStepsApiTest, DepotsLevelUpAtOnceAndSellingPaysTheRecyclePrice) {
  ASSERT_EQ(Code(Call("item.quickBuy", Json::array({user, kNails, 2, 0}))), 0);
  Json depot = Upgrade("20x20");
  ASSERT_EQ(Code(depot), 0) << depot.dump();
  EXPECT_EQ(depot["building"]["buildingDefId"], kDepot2);
  EXPECT_EQ(depot["building"]["effectiveTime"], 0);
  Json town = Init();
  EXPECT_EQ(town["warehouseList"]["2401"]["decorId"], depot["building"]["decorId"]);
  EXPECT_EQ(town["profile"]["exp"], 15);  // the row it left
  EXPECT_EQ(town["profile"]["level"], 2);
  EXPECT_EQ(Owned(town, kNails), 0);
  EXPECT_EQ(Code(Upgrade("20x20")), codes::kCannotUpgrade);

  Json sold = Call("building.sell", Json::array({user, "12x12", 3}));
  ASSERT_EQ(Code(sold), 0) << sold.dump();
  EXPECT_EQ(sold["ground"]["layer3"], 0);
  EXPECT_EQ(sold["gainCount"], 507);
  EXPECT_FALSE(Init()["groundList"].contains("12x12"));
}

TEST_F(BuildingStepsApiTest, TheStockOfBuildingItemsListsOwnedBuildingsOnly) {
  Json items = Call("game.getBuildingItems", Json::array({user}));
  ASSERT_EQ(Code(items), 0) << items.dump();
  const Json& mine = items[std::to_string(user)];
  ASSERT_TRUE(mine.is_object()) << items.dump();
  EXPECT_EQ(mine.size(), 2u);  // no nails or paint
  EXPECT_EQ(mine[std::to_string(kSite)]["itemDefId"], kSite);
  EXPECT_EQ(mine[std::to_string(kSite)]["count"], 1);
  EXPECT_EQ(mine[std::to_string(kSite)]["updateTime"], Init()["itemList"][std::to_string(kSite)].begin()->at("updateTime"));
  ASSERT_EQ(Code(Call("building.put", Json::array({user, kL1, Pair("10x10", "11x11"), {1}, 3, 1, 0}))), 0);
  Json after = Call("game.getBuildingItems", Json::array({user}));
  EXPECT_FALSE(after[std::to_string(user)].contains(std::to_string(kL1)));
  EXPECT_EQ(Code(Call("game.getBuildingItems", Json::array({user + 1}))), codes::kNotTheCaller);
}

}  // namespace
}  // namespace server
