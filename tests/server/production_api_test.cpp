// Production as the server decides it, on a small town of its own (block 10..29 x 10..29):
//
//   a serial workshop at 10x10 (recipes: a plank from 2 logs in 20 s; a crate from 1 log, level 3),
//   a parallel oven at 14x10 (bread from 2 wheat in 30 s, 2 loaves) and a second oven at 18x10
//   placed by the test with its ribbon uncut, a workbench at 10x14 (a posy from part 1, 2 roses;
//   a big bunch from part 1 three times), a mine at 14x14 (pickaxe: 3 ore; drill: 4 units of ore
//   or quartz; dynamite unlocked at level 5; a shovel without a drop row).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/game_content.h"
#include "server/store/statement.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;
using test::Owned;
using test::Code;

// StartingTown repeats the building ids as literals in its JSON text, so a changed value here has
// to be changed there too.
constexpr int kWorkshop = 25070001, kOven = 25090001, kBench = 27060001, kMine = 25080002;
constexpr int kLog = 30010001, kWheat = 30010002, kPlank = 31010001, kCrate = 31010002, kBread = 31020001;
constexpr int kRose = 100101, kPosy = 32010001, kBunch = 32010002;
constexpr int kPickaxe = 42070001, kDrill = 42070002, kDynamite = 42070003, kShovel = 42070009;
constexpr int kOre = 30030001, kQuartz = 30030002;
// The server's clock starts at this second, so end times can be checked as exact values, such as
// kStart + 20 for a plank.
constexpr std::int64_t kStart = 1'700'000'000;

// The form in which the tables name a spent item: Use(30010001) is "0740130010001". Recipes and
// mine tools carry it in their requireId columns.
std::string Use(int id) { return "07401" + std::to_string(id); }
// The form for a granted item. The server's produce and drop maps are keyed by the same text, so
// tests compare against Gain(id) rather than the bare id.
std::string Gain(int id) { return "07201" + std::to_string(id); }

// The type is the id without its last four digits, by integer division: 30010001 gives 3001.
// Content passes depot 2401 for goods, 2402 for the rose and 0 for buildings.
Json Item(int id, int depot) {
  return Json{{"itemDefId", id}, {"type", id / 10000}, {"quickBuyCost", 1.0}, {"recycleId", ""},
              {"recycleCount", 0}, {"unlockLv", 1},    {"warehouseId", depot}};
}

// The building covers size by size cells. The limit of 2 at level 1 leaves room for the second
// oven that RefusalsChangeNothing places. Storable is set for the workshop and the workbench.
Json Row(int id, int size, bool storable = false) {
  return Json{{"buildingDefId", id}, {"layer", 3},        {"movable", false}, {"rotatable", false},
              {"storable", storable}, {"isDisable", false}, {"orient", 3},      {"areas", {size, size}},
              {"position", 1},       {"limits", Json::array({{{"level", "1"}, {"limit", 2}}})}};
}

// Fills the fixed column set of a recipe row: eight materials and four products. Needs beyond the
// eighth would be dropped without a word. For the plank, requireId_1 becomes "0740130010001" with
// count 2, and requireId_2 to requireId_8 become "-1" with count 0.
Json Recipe(int id, std::vector<std::pair<int, int>> needs, int product, int amount, int seconds, int exp) {
  Json r{{"produceId", id}, {"produceTime", seconds}, {"exp", exp}};
  for (int n = 1; n <= 8; ++n) {
    bool set = n <= int(needs.size());
    r["requireId_" + std::to_string(n)] = set ? Use(needs[n - 1].first) : "-1";
    r["requireCount_" + std::to_string(n)] = set ? needs[n - 1].second : 0;
  }
  // The one product has equal lower and upper limits and probability 1.0, so the yield is fixed
  // and the tests can expect exact amounts.
  for (int n = 1; n <= 4; ++n) {
    std::string s = "_" + std::to_string(n);
    r["productId" + s] = n == 1 ? Gain(product) : "-1";
    r["productLimitLower" + s] = n == 1 ? amount : 0;
    r["productLimitHigher" + s] = n == 1 ? amount : 0;
    r["productProbability" + s] = n == 1 ? 1.0 : 0.0;
  }
  return r;
}

// One row shape serves workshops and the workbench, which differ in the names of their id and list
// columns. Recipes and levels run in parallel, one level per recipe. Limit is the number of slots
// in all, free those open from the start, and prices the cost of the others in order: the workshop
// has 3 slots, 1 free, and sells two for 5 and 100.
Json Producer(const char* idColumn, int id, const char* listColumn, std::vector<int> recipes, std::vector<int> levels,
              int limit, int free, std::vector<int> prices, int type, int coolDown) {
  return Json{{idColumn, id},          {listColumn, recipes},     {"produceListUnlocks", levels},
              {"produceQueueLimit", limit}, {"produceQueueOwen", free}, {"produceQueuePrices", prices},
              {"produceType", type},   {"coolDownId", coolDown}};
}

// Units is how many pieces one use of the tool yields, shared out among the drops by weight. Exp
// counts per piece: the pickaxe's 3 ore at 2 each give 6.
Json Drop(int tool, int units, std::vector<std::pair<int, int>> drops, int exp) {
  Json items = Json::array();
  for (auto [id, weight] : drops) items.push_back({{"itemId", Gain(id)}, {"weight", weight}});
  return Json{{"mineId", tool}, {"requireId", Use(tool)}, {"cost", 1}, {"dropCountLimit", units},
              {"dropItems", items}, {"exp", exp}};
}

// Builds a new set on each call, so ProductionContentTest can spoil one cell without touching the
// content of another case.
MapContent::Tables Tables() {
  MapContent::Tables t;
  // The area's bounds are inclusive on both axes. The cell 25x25 used by a refusal lies inside it,
  // so that request fails for want of a building, not for being off the land.
  t["Bm_ground_areaConfig"] = Json::array({{{"areaId", 1}, {"startingX", 10}, {"startingY", 10}, {"endingX", 29},
                                            {"endingY", 29}}});
  t["Bm_ground_blockConfig"] = Json::array(
      {{{"blockId", 1}, {"areaIds", {1}}, {"preBlocks", {-1}}, {"unlockLv", 1}, {"blockType", 1}}});
  t["Bm_buildingConfig"] = Json::array({Row(kWorkshop, 3, true), Row(kOven, 3), Row(kBench, 2, true), Row(kMine, 3)});
  // This row makes a newly placed oven wait for its ribbon, and building.produce answers
  // kNotFinished until then. The oven in the starting town works at once.
  t["Bm_building_upgradeConfig"] =
      Json::array({{{"buildingDefId", kOven}, {"playerLevel", 1}, {"cutRibbon", true}}});
  // Row order matters here: ProductionContentTest reaches the workshop as row 0 and the oven as
  // row 1. The oven's cool-down id 1002 has no row in the speed-up table below.
  t["Bm_building_workmenConfig"] = Json::array(
      {Producer("workmenId", kWorkshop, "produceLists", {kPlank, kCrate}, {1, 3}, 3, 1, {5, 100}, 2, 1001),
       Producer("workmenId", kOven, "produceLists", {kBread}, {1}, 2, 1, {5}, 1, 1002)});
  // Order matters here as well: the broken-row cases take the plank as row 0 and the bread as row
  // 2.
  t["Bm_building_produceConfig"] = Json::array({Recipe(kPlank, {{kLog, 2}}, kPlank, 1, 20, 2),
                                                Recipe(kCrate, {{kLog, 1}}, kCrate, 1, 40, 5),
                                                Recipe(kBread, {{kWheat, 2}}, kBread, 2, 30, 3)});
  // One slot, one free and no prices: this is why flower.unlockQueue answers kNoSlotToBuy.
  t["Bm_flower_workbenchConfig"] = Json::array({Producer("flowerWorkbenchId", kBench, "flowerArrangementLists",
                                                         {kPosy, kBunch}, {1, 1}, 1, 1, {}, 1, 1003)});
  // The parts a client must send come from both requirement lists. The bunch needs {1, 1} and {1},
  // so {1, 1, 1}. The posy is made from {1} alone: the 0 and 7 in its second list ask for nothing,
  // and part 7 has no row in the part table.
  t["Bm_flower_arrangementConfig"] = Json::array(
      {{{"flowerArrangementId", kPosy}, {"flowerRequirement_1s", {1}}, {"flowerRequirement_2s", {0, 7}},
        {"itemDefId", kPosy}, {"productCount", 1}, {"produceTime", 20}, {"exp", 4}},
       {{"flowerArrangementId", kBunch}, {"flowerRequirement_1s", {1, 1}}, {"flowerRequirement_2s", {1}},
        {"itemDefId", kBunch}, {"productCount", 2}, {"produceTime", 40}, {"exp", 3}}});
  // Part 1 costs two roses, so a posy takes 2 and a bunch 3 x 2 = 6, one more than the 5 in the
  // starting stock.
  t["Bm_flower_partConfig"] = Json::array({{{"flowerArrangementPartId", 1}, {"flowerId", kRose}, {"flowerCount", 2}}});
  // Tools and unlock levels run in parallel. The shovel is listed here but has no drop row, which
  // gives the case of a tool the mine offers and the server still refuses.
  t["Bm_building_mineConfig"] = Json::array({{{"itemDefId", kMine},
                                              {"mineIds", {kPickaxe, kDrill, kDynamite, kShovel}},
                                              {"unlockLevels", {1, 1, 5, 1}}}});
  // A single weighted entry makes the pickaxe's result certain. The drill's weights of 3 to 1
  // leave the split to the roll, so its test checks the sum instead.
  t["Bm_building_mine_dropConfig"] =
      Json::array({Drop(kPickaxe, 3, {{kOre, 1}}, 2), Drop(kDrill, 4, {{kOre, 3}, {kQuartz, 1}}, 3),
                   Drop(kDynamite, 6, {{kOre, 1}}, 4)});
  // A tier's limit is the fewest seconds left at which its cost applies. Limits are passed as text
  // because one of them carries quotation marks inside the value, and the reader has to accept
  // both spellings.
  auto tiers = [](std::vector<std::pair<const char*, int>> list) {
    Json out = Json::array();
    for (auto [limit, cost] : list) out.push_back({{"timeLimit", limit}, {"cost", cost}});
    return out;
  };
  // For the workshop's 1001, 19 s left cost 1, 20 s cost 2 and 60 s cost 4. For the workbench's
  // 1003, the cost rises from 1 to 3 at 10 s.
  t["Bm_game_speedupConfig"] =
      Json::array({{{"coolDownId", 1001}, {"gemCosts", tiers({{"0", 1}, {"\"20\"", 2}, {"60", 4}})}},
                   {{"coolDownId", 1003}, {"gemCosts", tiers({{"0", 1}, {"10", 3}})}}});
  t["Bm_game_system_unlockConfig"] = Json::array();
  // Six points reach level 2, exactly what one pickaxe load earns. Level 3 lies far off at 1000,
  // so the crate stays locked throughout these tests.
  t["Module_profile_levelConfig"] =
      Json::array({{{"level", 1}, {"exp", 0}}, {{"level", 2}, {"exp", 6}}, {{"level", 3}, {"exp", 1000}}});
  // The second oven is bought for a diamond, so the unit placed in the same package waits for its ribbon.
  t["Module_item_storeConfig"] = Json::array({{{"itemDefId", kOven}, {"level", 1}, {"moneyType", "0741010000001"},
                                               {"priceBase", 1}, {"priceRiseRate", 0}, {"discount", 1.0},
                                               {"discountStart", ""}, {"discountEnd", ""}}});
  return t;
}

// The 60 diamonds cover the workshop's first slot at 5 but not the second at 100.
Json StartingTown() {
  Json town = Json::parse(R"({
    "townName": "Works", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 0, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 60, "bonusMoney": 0, "purchasedMoney": 0},
    "info": [{"infoType": 6, "info": "[1]"}],
    "buildings": [{"itemDefId": 25070001, "x": 10, "y": 10, "orient": 3},
                  {"itemDefId": 25090001, "x": 14, "y": 10, "orient": 3},
                  {"itemDefId": 27060001, "x": 10, "y": 14, "orient": 3},
                  {"itemDefId": 25080002, "x": 14, "y": 14, "orient": 3}]})");
  // The amounts are chosen against the recipes: 7 logs make three planks with one left, 10 wheat
  // make exactly five bakings, and 5 roses make a posy but no bunch. No dynamite is held, yet its
  // refusal is expected to name the level, so the level is checked before the stock.
  town["items"] = Json::array({{{"itemDefId", kLog}, {"count", 7}}, {{"itemDefId", kWheat}, {"count", 10}},
                               {{"itemDefId", kRose}, {"count", 5}}, {{"itemDefId", kPickaxe}, {"count", 1}},
                               {{"itemDefId", kDrill}, {"count", 1}}, {{"itemDefId", kShovel}, {"count", 1}}});
  return town;
}

// Joins the town, the item list and the tables into one content object. An id used in the tables
// belongs in the item list too.
std::shared_ptr<const GameContent> Content() {
  Json items = Json::array();
  for (int id : {kLog, kWheat, kPlank, kCrate, kBread, kPosy, kBunch, kPickaxe, kDrill, kDynamite, kShovel, kOre,
                 kQuartz})
    items.push_back(Item(id, 2401));
  items.push_back(Item(kRose, 2402));
  for (int id : {kWorkshop, kOven, kMine}) items.push_back(Item(id, 0));
  // The workbench is the one item here with a recycle count above 0, and it is the building that
  // the last test sells.
  Json bench = Item(kBench, 0);
  bench["recycleId"] = "11000001";
  bench["recycleCount"] = 4;
  items.push_back(bench);
  return GameContent::FromJson(StartingTown(), items, Json::parse(R"([{"gemGoldRatio": 10}])"), Tables());
}

// Googletest builds a new fixture for every test, so each starts with its own server, a new login
// and the full starting stock. Time moves by Step, which lets tests stand exactly on a boundary
// second.
class ProductionApiTest : public ::testing::Test {
 protected:
  // The fixed seed makes the mine's rolls repeatable from run to run.
  ProductionApiTest()
      : server({.developerMode = true, .gmt = kStart, .gameContent = Content(), .randomSeed = 7}) {
    // Login goes out without a token or package number, since the token comes back in its answer.
    // If the answer lacks either field, get throws and the test body does not run.
    std::string entry = Json::array({Json::array({"game.login", Json::array({"maker", "dev", "1001", 7})})}).dump();
    Json answer = test::Post(server, test::Package({entry}));
    user = answer["msg"][0]["USER_ID"].get<std::int64_t>();
    token = answer["msg"][0]["TOKEN"].get<std::string>();
  }

  // Sends one request in a package of its own and returns its message. If the answer holds no
  // message list, the whole answer comes back, so a failed check prints what the server really
  // said.
  Json Call(const std::string& api, const Json& params) {
    std::string entry = Json::array({Json::array({api, params})}).dump();
    Json answer = test::Post(server, test::Package({entry}, token, pkgIndex++));
    return answer["msg"].is_array() && !answer["msg"].empty() ? answer["msg"][0] : answer;
  }
  Json Init() { return Call("game.init", Json::array({user})); }
  // Reads the server's clock, so the second sent with a request agrees with the server unless a
  // test forges it.
  std::int64_t Now() { return server.clock().NowSeconds(); }
  // Negative steps are allowed and turn the clock back; the speed-up test uses that.
  void Step(std::int64_t seconds) { server.clock().Set(Now() + seconds); }

  // Everything a production request may change.
  static Json State(const Json& town) {
    // The town is const, and reading a missing key through the JSON library's const operator[] is
    // undefined, so every name listed must be present in the game.init answer. A new list that
    // production can change has to be added here, or refusals would go unchecked for it.
    Json out = Json::object();
    for (const char* name : {"itemList", "profile", "profilePayment", "buildingList", "produceListNum",
                             "produceInfoList", "produceArrList", "flowerBuildingList", "flowerQueueList",
                             "flowerProduceList", "flowerArrangementList", "mineList"})
      out[name] = town[name];
    return out;
  }

  // The index is a position in the producer's own recipe list, not a recipe id: at 10x10, 0 is the
  // plank and 1 the crate.
  Json Produce(int index, const char* cell = "10x10") {
    return Call("building.produce", Json::array({user, index, cell, 3, Now()}));
  }
  // A reqTime of 0 stands for the current second, so a literal 0 cannot be sent through this
  // helper.
  Json Accept(std::int64_t prodId, const char* cell = "10x10", std::int64_t reqTime = 0) {
    return Call("building.acceptProduce", Json::array({user, cell, 3, prodId, reqTime ? reqTime : Now()}));
  }
  // Cost is the price the client believes in. The server works out its own and refuses if the two
  // cannot be reconciled.
  Json SpeedUp(std::int64_t prodId, int cost, const char* cell = "10x10") {
    return Call("building.produceUpSpeed", Json::array({user, cell, 3, prodId, cost, Now()}));
  }

  testing::Server server;
  std::int64_t user = 0;
  std::string token;
  // Numbers the packages sent with the token. A test that posts a package itself must take its
  // number from here as well, as RefusalsChangeNothing does.
  int pkgIndex = 0;
};

TEST_F(ProductionApiTest, ASerialWorkshopQueuesItsSlotsAndGrantsARecordOnceAfterTheServersEnd) {
  Json start = Init();
  // The ground list leads from a cell to the id of the building standing there, and the production
  // lists are keyed by that id as text.
  std::string decor = std::to_string(start["groundList"]["10x10"]["layer3"].get<std::int64_t>());
  // The queue number counts bought slots, not open ones: it is 0 although one slot is free, and 1
  // after the purchase below.
  EXPECT_EQ(start["produceListNum"][decor]["queueNumber"], 0);

  Json first = Produce(0);
  ASSERT_EQ(Code(first), 0) << first.dump();
  const Json& info = first["produceInfo"];
  EXPECT_EQ(info["produceId"], kPlank);
  EXPECT_EQ(info["endTime"], kStart + 20);
  EXPECT_EQ(info["produce"], (Json{{Gain(kPlank), 1}}));
  EXPECT_EQ(info["decorId"].dump(), decor);
  std::int64_t a = info["prodId"].get<std::int64_t>();
  EXPECT_TRUE(first["produceQueue"]["prodIdArr"].contains(std::to_string(a)));
  // One open slot, and it works.
  EXPECT_EQ(Code(Produce(0)), codes::kNoIdleSlot);

  // A forged future second decides nothing; the server's clock does.
  EXPECT_EQ(Code(Accept(a, "10x10", kStart + 1000)), codes::kProduceNotReady);
  // 19 s is one second short and 20 s is the end itself, so the pair pins the boundary: a record
  // is ready once the clock equals its end time.
  Step(19);
  EXPECT_EQ(Code(Accept(a)), codes::kProduceNotReady);
  Step(1);
  Json got = Accept(a);
  ASSERT_EQ(Code(got), 0) << got.dump();
  EXPECT_EQ(got["exp"], 2);
  // The harvest removes the record, so a repeat finds nothing and cannot grant a second plank.
  EXPECT_EQ(Code(Accept(a)), codes::kUnknownProduce);
  Json town = Init();
  EXPECT_EQ(Owned(town, kPlank), 1);
  // Of the two starts sent so far, the refused one took no logs: 7 - 2 = 5 remain.
  EXPECT_EQ(Owned(town, kLog), 7 - 2);
  EXPECT_EQ(town["profile"]["exp"], 2);
  EXPECT_EQ(town["profile"]["level"], 1);

  // A bought slot; the second start of a serial workshop begins where the first ends.
  Json bought = Call("building.queueUnlock", Json::array({user, "10x10", 3}));
  ASSERT_EQ(Code(bought), 0) << bought.dump();
  EXPECT_EQ(bought["cost"], 5);
  EXPECT_EQ(bought["produceQueueNumber"]["queueNumber"], 1);
  // The initializers run from left to right, so b starts before c. That order is what the times
  // below rest on: b runs from 0 to 20 s and c from 20 to 40 s.
  Json b = Produce(0), c = Produce(0);
  ASSERT_EQ(Code(c), 0) << c.dump();
  EXPECT_EQ(b["produceInfo"]["endTime"], Now() + 20);
  EXPECT_EQ(c["produceInfo"]["startTime"], Now() + 20);
  EXPECT_EQ(c["produceInfo"]["endTime"], Now() + 40);
  // The next slot costs 100 diamonds, more than the 55 held.
  EXPECT_EQ(Code(Call("building.queueUnlock", Json::array({user, "10x10", 3}))), codes::kNotEnoughDiamonds);
  EXPECT_EQ(Init()["profilePayment"]["money"], 60 - 5);
}

// The server accepts a sent price if it is right for some moment within five seconds of its own
// clock, and then charges its own price.
TEST_F(ProductionApiTest, ASpeedUpChargesTheServersPriceOfTheSecondsLeftWithinTheClockSkew) {
  std::int64_t id = Produce(0)["produceInfo"]["prodId"].get<std::int64_t>();
  struct Case {
    std::int64_t step;  // seconds passed before the speed-up is priced
    int cost;           // what the client sends
    int code;
  };
  // Tiers: from 0 s 1 diamond, from 20 s 2 diamonds. 20 s left at the start.
  const Case refused[] = {
      {0, 4, codes::kPriceMismatch},  // no tier within five seconds costs 4
      {0, 0, codes::kPriceMismatch},
      {10, 2, codes::kPriceMismatch},  // 10 s left: 2 diamonds needs 20 s, more than the skew away
  };
  Json before = State(Init());
  for (const Case& c : refused) {
    // Steps add up over the cases: the first two are priced with 20 s left, the third with 10 s
    // left.
    Step(c.step);
    EXPECT_EQ(Code(SpeedUp(id, c.cost)), c.code) << c.cost;
  }
  EXPECT_EQ(State(Init()), before);
  // 16 s left cost 1 diamond; a client whose clock is four seconds behind sends 2 and is charged 1.
  Step(-6);
  // The clock is now at kStart + 4. With 16 s left the price is 1, but four seconds earlier it was
  // 2 for 20 s, which lies within the skew.
  Json sped = SpeedUp(id, 2);
  ASSERT_EQ(Code(sped), 0) << sped.dump();
  EXPECT_EQ(sped["cost"], 1);
  // The speed-up moves the end time to the present but leaves the record in place. A second
  // speed-up is therefore refused as finished, and the harvest still has to be asked for.
  EXPECT_EQ(sped["produceInfo"]["endTime"], Now());
  EXPECT_EQ(sped["money"], 59);
  EXPECT_EQ(Code(SpeedUp(id, 1)), codes::kProduceFinished);
  EXPECT_EQ(Code(Accept(id)), 0);
}

TEST_F(ProductionApiTest, AParallelWorkshopRefusesAStartAtTheCeilingOfThreePerOpenSlot) {
  std::vector<std::int64_t> ids;
  // Each baking is finished before the next begins, so the slot is idle every time. What fills up
  // is the number of uncollected records, 3 for the one open slot.
  for (int round = 0; round < 3; ++round) {
    Json started = Produce(0, "14x10");
    ASSERT_EQ(Code(started), 0) << started.dump();
    EXPECT_EQ(started["produceInfo"]["produce"], (Json{{Gain(kBread), 2}}));
    ids.push_back(started["produceInfo"]["prodId"].get<std::int64_t>());
    Step(30);
  }
  Json before = State(Init());
  EXPECT_EQ(before["produceInfoList"].size(), 3u);
  EXPECT_EQ(Code(Produce(0, "14x10")), codes::kProductionCeiling);
  EXPECT_EQ(State(Init()), before);
  // Taking the middle record shows that any finished one can be collected out of turn, and that
  // one harvest makes room for one start.
  ASSERT_EQ(Code(Accept(ids[1], "14x10")), 0);
  ASSERT_EQ(Code(Produce(0, "14x10")), 0);
  Json after = Init();
  EXPECT_EQ(Owned(after, kBread), 2);
  // Experience is counted per loaf: 3 for each of the 2 loaves collected.
  EXPECT_EQ(after["profile"]["exp"], 3 * 2);
  // Four starts succeeded at 2 wheat each. The one refused at the ceiling used none.
  EXPECT_EQ(Owned(after, kWheat), 10 - 4 * 2);
}

TEST_F(ProductionApiTest, TheWorkbenchMakesAnArrangementFromItsOwnPartListAndCountsIt) {
  Json made = Call("flower.make", Json::array({user, "10x14", 3, kPosy, {1}, Now()}));
  ASSERT_EQ(Code(made), 0) << made.dump();
  const Json& run = made["flowerProduceInfo"];
  EXPECT_EQ(run["flowerArrangementId"], kPosy);
  EXPECT_EQ(run["finishTime"], kStart + 20);
  std::int64_t id = run["produceId"].get<std::int64_t>();
  // A workbench queue is keyed by building id and slot number, here slot 0.
  std::string queue = std::to_string(run["decorId"].get<std::int64_t>()) + "_0";
  EXPECT_TRUE(made["flowerQueueList"][queue]["produceArray"].contains(std::to_string(id)));
  Json town = Init();
  EXPECT_EQ(Owned(town, kRose), 5 - 2);
  // The arrangement is counted when it is started; the posy itself reaches the stock at the
  // finish.
  EXPECT_EQ(town["flowerArrangementList"][std::to_string(kPosy)]["count"], 1);
  EXPECT_EQ(town["flowerProduceList"][std::to_string(id)]["finishTime"], kStart + 20);
  EXPECT_EQ(town["flowerQueueList"][queue]["decorId"], run["decorId"]);

  // Reads the clock anew on each call, so the same lambda serves before and after the speed-up.
  auto finish = [&] { return Call("flower.finish", Json::array({user, "10x14", 3, id, Now()})); };
  EXPECT_EQ(Code(finish()), codes::kProduceNotReady);
  Step(5);  // 15 s left: from 10 s the tier costs 3
  Json sped = Call("flower.payForSpeedUp", Json::array({user, "10x14", 3, id, 3, Now()}));
  ASSERT_EQ(Code(sped), 0) << sped.dump();
  EXPECT_EQ(sped["cost"], 3);
  ASSERT_EQ(Code(finish()), 0);
  // As with a workshop, finishing removes the record, so the posy and its experience are granted
  // once.
  EXPECT_EQ(Code(finish()), codes::kUnknownProduce);
  town = Init();
  EXPECT_EQ(Owned(town, kPosy), 1);
  EXPECT_EQ(town["profile"]["exp"], 4);
  EXPECT_EQ(town["flowerProduceList"], Json::object());
  // The workbench has no slot to sell.
  EXPECT_EQ(Code(Call("flower.unlockQueue", Json::array({user, "10x14", 3, Now()}))), codes::kNoSlotToBuy);
}

TEST_F(ProductionApiTest, TheMineRollsTheToolsUnitsOnceAndGrantsThemWithTheirExperienceOnce) {
  auto burst = [&](int tool) { return Call("mine.burst", Json::array({user, "14x14", 3, tool, Now()})); };
  auto receive = [&] { return Call("mine.receive", Json::array({user, Now()})); };
  Json dug = burst(kPickaxe);
  ASSERT_EQ(Code(dug), 0) << dug.dump();
  EXPECT_EQ(dug["drop"], (Json{{Gain(kOre), 3}}));
  EXPECT_EQ(dug["requireId"], kPickaxe);
  Json waiting = Init();
  // The waiting drop is kept under the user's id, not under the mine's building id.
  EXPECT_EQ(waiting["mineList"][std::to_string(user)]["drop"], dug["drop"]);
  // The pickaxe is spent when the digging happens, before anything is received.
  EXPECT_EQ(Owned(waiting, kPickaxe), 0);
  // The drill is in stock and unlocked, so the drops still waiting are the reason for this
  // refusal.
  EXPECT_EQ(Code(burst(kDrill)), codes::kDropsWaiting);
  Json got = receive();
  ASSERT_EQ(Code(got), 0) << got.dump();
  EXPECT_EQ(got["exp"], 3 * 2);
  EXPECT_EQ(Code(receive()), codes::kNothingToCollect);
  Json town = Init();
  EXPECT_EQ(Owned(town, kOre), 3);
  EXPECT_EQ(town["profile"]["exp"], 6);
  EXPECT_EQ(town["profile"]["level"], 2);  // the experience raised the level on the server too
  // The mine's entry stays after the collection with an empty drop, which allows the next burst.
  EXPECT_EQ(town["mineList"][std::to_string(user)]["drop"], Json::object());

  // Two weighted entries: the roll fills exactly the row's four units with them.
  Json drilled = burst(kDrill);
  ASSERT_EQ(Code(drilled), 0) << drilled.dump();
  int units = 0;
  // How the units divide between ore and quartz depends on the roll, so the test checks the keys
  // and the sum.
  for (auto it = drilled["drop"].begin(); it != drilled["drop"].end(); ++it) {
    EXPECT_TRUE(it.key() == Gain(kOre) || it.key() == Gain(kQuartz)) << it.key();
    units += it->get<int>();
  }
  EXPECT_EQ(units, 4);
}

TEST_F(ProductionApiTest, RefusalsChangeNothing) {
  // Preparation: the workshop's only slot works, the second oven waits for its ribbon.
  ASSERT_EQ(Code(Produce(0)), 0);
  {
    // Buying and placing travel as two requests in one package, and the placing relies on the oven
    // just bought. The corners 18x10 and 20x12 span its 3 by 3 cells.
    std::string buy = Json::array({Json::array({"item.buy", Json::array({user, kOven, 1})})}).dump();
    std::string put =
        Json::array({Json::array({"building.put", Json::array({user, kOven, {"18x10", "20x12"}, {1}, 3, 0, Now()})})})
            .dump();
    Json answer = test::Post(server, test::Package({buy, put}, token, pkgIndex++));
    // The count is checked first, since the loop over the messages would pass on an empty list.
    ASSERT_TRUE(answer["msg"].is_array() && answer["msg"].size() == 2) << answer.dump();
    for (const Json& m : answer["msg"]) ASSERT_EQ(Code(m), 0) << answer.dump();
  }
  Json town = Init();
  // The plank is the one production running, so the first entry is its record.
  std::int64_t working = town["produceInfoList"].begin()->at("prodId").get<std::int64_t>();
  struct Case {
    const char* what;
    const char* api;
    Json params;
    int code;
  };
  // The clock stands still through the table of cases, so this second stays current for all of
  // them.
  const std::int64_t u = user, other = user + 1, t = Now();
  // Some rows also fix the order of the checks. The workshop's slot is busy throughout, yet an
  // unknown index and a locked recipe are reported as such, so both are examined before the slot.
  // The workshop's record id offered to flower.finish is unknown there.
  const Case cases[] = {
      {"another user", "building.produce", {other, 0, "10x10", 3, t}, codes::kNotTheCaller},
      {"index as text", "building.produce", {u, "0", "10x10", 3, t}, codes::kBadParameter},
      {"no second", "building.produce", {u, 0, "10x10", 3}, codes::kBadParameter},
      {"not a cell", "building.produce", {u, 0, "10-10", 3, t}, codes::kBadParameter},
      {"empty cell", "building.produce", {u, 0, "25x25", 3, t}, codes::kNothingThere},
      {"the workbench", "building.produce", {u, 0, "10x14", 3, t}, codes::kNotAProducer},
      {"the mine", "building.produce", {u, 0, "14x14", 3, t}, codes::kNotAProducer},
      {"ribbon uncut", "building.produce", {u, 0, "18x10", 3, t}, codes::kNotFinished},
      {"no such index", "building.produce", {u, 2, "10x10", 3, t}, codes::kUnknownRecipe},
      {"negative index", "building.produce", {u, -1, "10x10", 3, t}, codes::kUnknownRecipe},
      {"locked recipe", "building.produce", {u, 1, "10x10", 3, t}, codes::kLevelTooLow},
      {"busy slot", "building.produce", {u, 0, "10x10", 3, t}, codes::kNoIdleSlot},
      {"unknown record", "building.acceptProduce", {u, "10x10", 3, working + 99, t}, codes::kUnknownProduce},
      {"record of another producer", "building.acceptProduce", {u, "14x10", 3, working, t}, codes::kUnknownProduce},
      {"early harvest", "building.acceptProduce", {u, "10x10", 3, working, t + 999}, codes::kProduceNotReady},
      {"negative cost", "building.produceUpSpeed", {u, "10x10", 3, working, -1, t}, codes::kBadParameter},
      {"wrong price", "building.produceUpSpeed", {u, "10x10", 3, working, 7, t}, codes::kPriceMismatch},
      {"workshop call on the workbench", "building.queueUnlock", {u, "10x14", 3}, codes::kNotAProducer},
      {"parts of another arrangement", "flower.make", {u, "10x14", 3, kPosy, {1, 1, 1}, t}, codes::kPartsMismatch},
      {"parts not a list", "flower.make", {u, "10x14", 3, kPosy, 1, t}, codes::kBadParameter},
      {"arrangement not offered", "flower.make", {u, "10x14", 3, kPlank, {1}, t}, codes::kUnknownRecipe},
      {"short of roses", "flower.make", {u, "10x14", 3, kBunch, {1, 1, 1}, t}, codes::kItemCountNotEnough},
      {"flower call on a workshop", "flower.make", {u, "10x10", 3, kPosy, {1}, t}, codes::kNotAProducer},
      {"nothing to finish", "flower.finish", {u, "10x14", 3, working, t}, codes::kUnknownProduce},
      {"unlock without a second", "flower.unlockQueue", {u, "10x14", 3}, codes::kBadParameter},
      {"tool of no mine", "mine.burst", {u, "10x10", 3, kPickaxe, t}, codes::kNotAProducer},
      {"not a tool", "mine.burst", {u, "14x14", 3, kLog, t}, codes::kUnknownTool},
      {"tool without drops", "mine.burst", {u, "14x14", 3, kShovel, t}, codes::kUnknownTool},
      {"locked tool", "mine.burst", {u, "14x14", 3, kDynamite, t}, codes::kLevelTooLow},
      {"nothing dug", "mine.receive", {u, t}, codes::kNothingToCollect},
      {"another user's mine", "mine.receive", {other, t}, codes::kNotTheCaller},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The state is taken again for each case, so a request that wrongly changes something is
    // reported under its own name and not under the later ones.
    Json before = State(Init());
    Json answer = Call(c.api, c.params);
    EXPECT_EQ(Code(answer), c.code) << answer.dump();
    EXPECT_EQ(State(Init()), before);
  }
  // Short of wheat once the ten are baked: the oven refuses and keeps the stock.
  for (int i = 0; i < 5; ++i) {
    // Every loaf is collected before the next start, so neither the busy slot nor the ceiling of
    // three can stop the oven. Five rounds at 2 wheat use up all 10, leaving the stock as the
    // reason for the final refusal.
    Json started = Produce(0, "14x10");
    ASSERT_EQ(Code(started), 0) << started.dump();
    Step(30);
    ASSERT_EQ(Code(Accept(started["produceInfo"]["prodId"].get<std::int64_t>(), "14x10")), 0);
  }
  Json before = State(Init());
  EXPECT_EQ(Code(Produce(0, "14x10")), codes::kItemCountNotEnough);
  EXPECT_EQ(State(Init()), before);
}

// A broken production row stops the server at start-up with the table and column named.
TEST(ProductionContentTest, BrokenRowsAreRefusedWhenTheTablesAreRead) {
  // Each case overwrites one cell of otherwise sound tables. The row is an index into the arrays
  // built by Tables, so reordering those would spoil a different row.
  struct Case {
    const char* what;
    const char* table;
    std::size_t row;
    const char* column;
    Json value;
    // Text the error must contain. It can differ from the column that was overwritten: a spoiled
    // dropItems is reported as "drops".
    const char* named;
  };
  // The values break a rule between columns or within one: 2 free slots exceed the workbench's
  // limit of 1, and a lower product limit of 3 exceeds the bread's upper limit of 2. Braced values
  // such as {1} become one-element arrays.
  const Case cases[] = {
      {"a level short", "Bm_building_workmenConfig", 0, "produceListUnlocks", {1}, "produceListUnlocks"},
      {"more free slots than slots", "Bm_flower_workbenchConfig", 0, "produceQueueOwen", 2, "produceQueueOwen"},
      {"a negative slot price", "Bm_building_workmenConfig", 1, "produceQueuePrices", {-5}, "produceQueuePrices"},
      {"a material that names nothing", "Bm_building_produceConfig", 0, "requireId_1", "12", "requireId_1"},
      {"a product range upside down", "Bm_building_produceConfig", 2, "productLimitLower_1", 3, "productLimit"},
      {"tools without levels", "Bm_building_mineConfig", 0, "unlockLevels", {1}, "unlockLevels"},
      {"units without drops", "Bm_building_mine_dropConfig", 0, "dropItems", Json::array(), "drops"},
      {"a cost that names nothing", "Bm_building_mine_dropConfig", 1, "requireId", "x", "requireId"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MapContent::Tables tables = Tables();
    tables[c.table][c.row][c.column] = c.value;
    try {
      // Reaching the line after this call means the broken row was accepted. An exception of
      // another type than ContentError is not caught here and fails the test as well.
      ProductionContent::FromJson(tables);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  // Quoted tier limits are read; a cool-down id without a row prices everything at 0.
  SpeedupTable tiers = SpeedupTable::FromJson(Tables());
  // 19 and 20 stand on either side of the tier whose limit is written with quotation marks;
  // misreading it would change one of the two prices.
  EXPECT_EQ(tiers.Price(1001, 19), 1);
  EXPECT_EQ(tiers.Price(1001, 20), 2);
  EXPECT_EQ(tiers.Price(1001, -1), 0);
  EXPECT_EQ(tiers.Price(4242, 1000), 0);
}

// A producer taken back into stock or sold takes its records and bought slots out of the store:
// put again it starts with none, whatever the id it gets.
TEST_F(ProductionApiTest, AStoredOrSoldProducerTakesItsRecordsAlong) {
  // Counts the rows in the store itself, so records left behind by a removed building would show
  // up even if no answer to the client mentioned them.
  auto rowsOf = [this](std::int64_t decorId) {
    store::Transaction tx = server.store().Begin();
    std::int64_t n = 0;
    for (const char* table : {"produce_records", "producer_slots"}) {
      // A table name cannot be bound as an SQL parameter, so it is joined into the text from the
      // fixed list above; the two ids are bound.
      store::Statement count =
          tx.Prepare(std::string("SELECT COUNT(*) FROM ") + table + " WHERE user_id = ?1 AND decor_id = ?2");
      count.Bind(1, user).Bind(2, decorId);
      if (count.Step()) n += count.Int(0);
    }
    return n;
  };
  struct Case {
    const char* name;
    const char* cell;
    const char* api;
    // Parameters of the request that gives the producer its first record, before it is taken away.
    Json made;
  };
  const Case cases[] = {
      {"a workshop stored", "10x10", "building.takeback", Json::array({user, 0, "10x10", 3, Now()})},
      {"a workbench sold", "10x14", "building.sell", Json::array({user, "10x14", 3, kPosy, {1}, Now()})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json town = Init();
    // The id must be read while the building stands, because the cell no longer leads to it after
    // the removal.
    const std::int64_t decorId = town["groundList"][c.cell]["layer3"].get<std::int64_t>();
    const bool workshop = std::string(c.api) == "building.takeback";
    Json made = Call(workshop ? "building.produce" : "flower.make", c.made);
    ASSERT_EQ(Code(made), 0) << made.dump();
    if (workshop) {
      // Adds a bought slot, so the workshop's case covers the slots as well as the records. The
      // workbench has none to sell.
      ASSERT_EQ(Code(Call("building.queueUnlock", Json::array({user, c.cell, 3}))), 0);
    }
    // Without rows beforehand, the zero expected after the removal would prove nothing.
    ASSERT_GT(rowsOf(decorId), 0);
    // Both requests take the same parameters. The production is still running at this point, and
    // the removal is expected to succeed all the same.
    Json gone = Call(c.api, Json::array({user, c.cell, 3}));
    ASSERT_EQ(Code(gone), 0) << gone.dump();
    EXPECT_EQ(rowsOf(decorId), 0);
  }
}

}  // namespace
}  // namespace server
