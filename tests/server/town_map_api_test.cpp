// The town map as the server decides it, on a small map of its own:
//
//   x 10..19 block 1 outdoor (unlocked)    x 20..21 block 2 road (unlocked)    x 22..31 block 3 (locked)
//   y 10..19, the row of blocks 1 to 3, 6; y 20..29: block 4 flower-shop land (unlocked), 5, 7, 8.
//
// Alice starts with benches at (11,11) and (11,14), an arch at (11,13)-(12,13) and a fixed
// 2x2 statue at (14,14), a rock obstacle stands at (18,18) until level 3.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/api/town_rules.h"
#include "server/store/transaction.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;
using test::Owned;
using test::Session;
using test::Code;

// An item id divided by 10000 gives its type, so 22010001 is of type 2201. The shop ids below give
// 2302, 2303 and 2304, the subtypes that the wall rules are tested with further down.
constexpr int kBench = 22010001, kArch = 22020001, kStatue = 22050001, kTall = 22060001, kRock = 22990001;
constexpr int kShopPicture = 23020001, kShopCarpet = 23040001;
constexpr int kShopChair = 23030001, kDepot = 24010001, kHall = 28010001, kStake = 41010001;
// The server's clock starts here. The arch's discount window in the store table is written as
// absolute seconds, 1700000100 to 1700000200, so changing this value means changing those strings
// too.
constexpr std::int64_t kStart = 1'700'000'000;
// Ids of the two currencies as the cost and store tables spell them. The tests read the balance of
// the first as profile.token and of the second as profilePayment.money.
const char* const kCoins = "0741111000001";
const char* const kGems = "0741010000001";

// One row of the item table. The type is derived from the id, and the stake alone names warehouse
// 2401, the one that the depot's row in MapTables opens.
Json Item(int id, int unlockLv = 1, double quickBuyCost = 0) {
  return Json{{"itemDefId", id}, {"type", id / 10000}, {"quickBuyCost", quickBuyCost}, {"recycleId", ""},
              {"recycleCount", 0}, {"unlockLv", unlockLv}, {"warehouseId", id == kStake ? 2401 : 0}};
}

// One row of the building table. A single flag drives movable, rotatable and storable together,
// which is why the statue alone can serve the refusals of move, turn and take-back. Position 1
// marks a thing for outdoors and 2 one for the flower shop; the layer is 3 unless a caller
// overwrites it.
Json Row(int id, std::vector<int> size, bool moves, int limit, int position = 1, int orient = 3) {
  return Json{{"buildingDefId", id}, {"layer", 3},       {"movable", moves},  {"rotatable", moves},
              {"storable", moves},   {"isDisable", false}, {"orient", orient}, {"areas", size},
              {"position", position}, {"limits", Json::array({{{"level", "1"}, {"limit", limit}}})}};
}

// One row of the block table. A prerequisite list of {-1} stands for none. The type is 1 for
// outdoor land, 2 for flower-shop land and 3 for a road.
Json Block(int id, std::vector<int> areas, std::vector<int> pre, int level, int type) {
  return Json{{"blockId", id}, {"areaIds", areas}, {"preBlocks", pre}, {"unlockLv", level}, {"blockType", type}};
}

// Both corners belong to the area: x 10 to 19 is ten cells wide, and the neighbouring area starts
// at 20 with no gap or overlap.
Json Area(int id, int x0, int y0, int x1, int y1) {
  return Json{{"areaId", id}, {"startingX", x0}, {"startingY", y0}, {"endingX", x1}, {"endingY", y1}};
}

// The price of the unlock with this ordinal, whichever block it is spent on. The table has five
// fixed slots, so unused ones are still written, with item "-1" and quantity 0; a sixth cost would
// be dropped silently.
Json CostRow(int index, std::vector<std::pair<std::string, int>> costs) {
  Json row{{"indexId", index}};
  for (int slot = 1; slot <= 5; ++slot) {
    // With one cost, slot 1 is set and slots 2 to 5 are filler. The cast keeps the comparison
    // between signed numbers.
    bool set = slot <= int(costs.size());
    row["unlockItemId_" + std::to_string(slot)] = set ? costs[slot - 1].first : "-1";
    row["unlockItemQuantity_" + std::to_string(slot)] = set ? costs[slot - 1].second : 0;
  }
  return row;
}

// One row of the store table. A unit costs the base plus the rise for every unit already bought,
// so base 10 and rise 5 give 10, 15, 20. The discount is a factor on the price, 1 for none, and
// its window is given as seconds in text; empty strings leave it without a window.
Json StoreRow(int id, const char* money, int base, int rise, double discount = 1, std::string from = "",
              std::string to = "", int level = 1) {
  return Json{{"itemDefId", id},   {"level", level},       {"moneyType", money},    {"priceBase", base},
              {"priceRiseRate", rise}, {"discount", discount}, {"discountStart", from}, {"discountEnd", to}};
}

// The stake as a cost row names it: a prefix followed by the item id, unlike the bare number that
// the item table uses.
std::string Stake() { return std::string("07401") + std::to_string(kStake); }

// The tables are built anew and returned by value, so a test can break or extend its copy without
// touching any other test.
MapContent::Tables MapTables() {
  MapContent::Tables t;
  // Area n is the single area of block n, so a cell's block can be read straight off these
  // rectangles.
  t["Bm_ground_areaConfig"] = Json::array({Area(1, 10, 10, 19, 19), Area(2, 20, 10, 21, 19), Area(3, 22, 10, 31, 19),
                                           Area(4, 10, 20, 19, 29), Area(5, 22, 20, 31, 29), Area(6, 32, 10, 41, 19),
                                           Area(7, 32, 20, 41, 29), Area(8, 42, 10, 51, 19)});
  // The prerequisites are chosen for the unlock test: block 6 can follow 5 or 1, block 7 names 5
  // and a block 99 that does not exist, and block 8 names 99 alone. Block 5 also needs level 5.
  t["Bm_ground_blockConfig"] = Json::array({Block(1, {1}, {-1}, 1, 1), Block(2, {2}, {-1}, 1, 3),
                                            Block(3, {3}, {1}, 1, 1), Block(4, {4}, {-1}, 1, 2),
                                            Block(5, {5}, {3}, 5, 1), Block(6, {6}, {5, 1}, 1, 1),
                                            Block(7, {7}, {5, 99}, 1, 1), Block(8, {8}, {99}, 1, 1)});
  // Blocks 1, 2 and 4 start unlocked: the next unlock is the fourth.
  t["Bm_ground_block_costConfig"] = Json::array({CostRow(4, {{kCoins, 100}, {Stake(), 2}}), CostRow(5, {{kGems, 5}})});
  // The limits matter to the tests. Two benches stand at the start and three are allowed, so
  // exactly one more can be put; the statue's limit of 1 is used up from the beginning.
  t["Bm_buildingConfig"] = Json::array({Row(kBench, {1, 1}, true, 3), Row(kArch, {2, 1}, true, 4),
                                        Row(kStatue, {2, 2}, false, 1), Row(kTall, {1, 1}, true, 5),
                                        Row(kRock, {1, 1}, false, 0), Row(kShopChair, {1, 1}, true, 5, 2),
                                        Row(kDepot, {2, 2}, true, 1), Row(kHall, {2, 2}, true, 2)});
  // The ribbon flag here is what makes a freshly bought hall stand unfinished, with cutRibbon 0,
  // until its ceremony.
  Json hallChain{{"buildingDefId", kHall}, {"playerLevel", 1}, {"cutRibbon", true}};
  t["Bm_building_upgradeConfig"] = Json::array({hallChain});
  t["Bm_building_warehouseConfig"] = Json::array({{{"buildingDefId", kDepot}, {"warehouseId", 2401}, {"itemLimit", 50}}});
  // The statue has no row, so it is not for sale. Alice's 150 coins buy three halls at 40 but not
  // four, and her 10 diamonds buy three arches at 3 but not four. The last row asks for level 4.
  t["Module_item_storeConfig"] =
      Json::array({StoreRow(kBench, kCoins, 10, 5), StoreRow(kArch, kGems, 3, 0, 0.5, "1700000100", "1700000200"),
                   StoreRow(kHall, kCoins, 40, 0), StoreRow(kTall, kCoins, 1, 0, 1, "", "", 4)});
  t["Bm_ground_objectConfig"] = Json::array({{{"blockId", 1}, {"objectIdArrays", {1}}}});
  // The obstacle is an ordinary item placed by the tables. The level at which it disappears is not
  // set here but by unlockLv 3 in its row in Items.
  t["Bm_ground_resourceConfig"] = Json::array(
      {{{"objectId", 1}, {"itemDefId", kRock}, {"direction", 3}, {"anchorX", 18}, {"anchorY", 18}}});
  t["Bm_game_system_unlockConfig"] = Json::array({{{"sysId", 17000032}, {"level", 1}}});
  return t;
}

// The stock in "items" is separate from what already stands in "buildings": two benches stand and
// two more are in stock. There is no arch in stock and a single stake, one short of the price of
// the first unlock. The spare statue makes a second one fail on its limit and not on missing
// stock.
Json StartingTown() {
  return Json::parse(R"({
    "townName": "Grid", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 150, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 10, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [{"itemDefId": 22010001, "count": 2}, {"itemDefId": 41010001, "count": 1},
              {"itemDefId": 22050001, "count": 1}],
    "info": [{"infoType": 6, "info": "[1,2,4]"}],
    "buildings": [{"itemDefId": 22010001, "x": 11, "y": 11, "orient": 3},
                  {"itemDefId": 22010001, "x": 11, "y": 14, "orient": 3},
                  {"itemDefId": 22020001, "x": 11, "y": 13, "orient": 3},
                  {"itemDefId": 22050001, "x": 14, "y": 14, "orient": 3}]})");
}

// Level 4 for the tall thing and level 3 for the rock are the thresholds the tests cross or miss.
// The stake is the one item with a quick-buy price, 2 diamonds each.
Json Items() {
  return Json::array({Item(kBench), Item(kArch), Item(kStatue), Item(kTall, 4), Item(kRock, 3), Item(kShopChair),
                      Item(kDepot), Item(kHall), Item(kStake, 1, 2.0)});
}

std::shared_ptr<const GameContent> Content() {
  return GameContent::FromJson(StartingTown(), Items(), Json::parse(R"([{"gemGoldRatio": 10}])"), MapTables());
}


// The start and end cell of a footprint, both included: a 2x2 thing at 16x16 ends at 17x17, and a
// single cell repeats its id.
Json Pair(const char* a, const char* b) { return Json::array({a, b}); }

// GoogleTest builds a new fixture for each test, so each one gets its own server, players and
// clock, and nothing bought or placed in one test is seen by another.
class TownMapApiTest : public ::testing::Test {
 protected:
  TownMapApiTest() : TownMapApiTest(Content()) {}
  // Separate from the default constructor so that a derived fixture can run the same helpers on
  // other content.
  explicit TownMapApiTest(std::shared_ptr<const GameContent> content)
      : server({.developerMode = true, .gmt = kStart, .gameContent = std::move(content)}) {}

  // The first message of a one-request package.
  Json Call(const std::string& api, const Json& params, Session& s) { return test::CallFirst(server, api, params, s); }
  // Every message of one package holding the requests in order.
  Json CallAll(const std::vector<std::pair<std::string, Json>>& requests, Session& s) {
    // Each request becomes an entry of its own, an array holding one [api, params] pair, already
    // dumped to text before it goes into the package.
    std::vector<std::string> entries;
    for (const auto& [api, params] : requests) entries.push_back(Json::array({Json::array({api, params})}).dump());
    // The package number must advance with every package sent, which is why the session is taken
    // by reference. The reply's messages come back in request order, so index 1 answers the second
    // request.
    return test::Post(server, test::Package(entries, s.token, s.pkgIndex++))["msg"];
  }

  Session Login(const std::string& name) { return test::DevLogin(server, name); }
  // Reads the town back from the server. The tests compare this answer and not just the reply to a
  // change, so they see what was really stored.
  Json Init(Session& s) { return Call("game.init", Json::array({s.userId}), s); }

  // What a refusal must leave as it was.
  static Json MapState(const Json& town) {
    // Just these members are compared; other parts of the answer may differ between two calls
    // without failing a test.
    return Json{{"groundList", town["groundList"]},     {"buildingList", town["buildingList"]},
                {"itemList", town["itemList"]},         {"itemLogsList", town["itemLogsList"]},
                {"profile", town["profile"]},           {"profilePayment", town["profilePayment"]},
                {"profileInfoList", town["profileInfoList"]}};
  }
  // Finds a thing in two steps: the ground record of its start cell gives a decorId for the layer,
  // and that id is the key into buildingList. Only the start cell works: the arch at 11x13 also
  // covers 12x13, but asking for 12x13 gives null.
  static Json Building(const Json& town, int x, int y, int layer = 3) {
    // value() supplies null for a cell without a record, since indexing a const object with a
    // missing key is not allowed. It returns a copy, which the reference keeps alive until the
    // function ends.
    const Json& ground = town["groundList"].value(std::to_string(x) + "x" + std::to_string(y), Json());
    if (ground.is_null()) return nullptr;
    // A layer holds 0 when nothing starts there, which the next line turns into null like a
    // missing record.
    std::int64_t decorId = ground["layer" + std::to_string(layer)].get<std::int64_t>();
    return decorId > 0 ? town["buildingList"][std::to_string(decorId)] : Json();
  }

  // By default the thing comes from stock. A fromStock of 0 goes with an "item.buy" for the same
  // thing sent just before it in the package.
  Json Put(Session& s, int id, const char* start, const char* end, std::vector<int> blocks, int orient = 3,
           int fromStock = 1) {
    return Call("building.put", Json::array({s.userId, id, Pair(start, end), blocks, orient, fromStock, kStart}), s);
  }

  // Tests also reach through it to the clock and the store, to change time or a player's level
  // without a request.
  testing::Server server;
};

TEST_F(TownMapApiTest, TheStartingTownStandsInTheListsTheClientReads) {
  Session alice = Login("alice");
  Json town = Init(alice);
  // Four things stand, so there are four records. A record belongs to a start cell: the second
  // cell of the arch and the other three of the statue add none, and neither does the obstacle.
  EXPECT_EQ(town["groundList"].size(), 4u);
  Json bench = Building(town, 11, 11);
  ASSERT_TRUE(bench.is_object()) << town["groundList"].dump();
  EXPECT_EQ(bench["buildingDefId"], kBench);
  EXPECT_EQ(bench["userId"], alice.userId);
  EXPECT_EQ(bench["orient"], 3);
  // A thing of the starting town counts as finished, so no ribbon cutting holds it back from being
  // stored.
  EXPECT_EQ(bench["cutRibbon"], 1);
  const Json& ground = town["groundList"]["11x11"];
  std::vector<std::string> members;
  for (auto it = ground.begin(); it != ground.end(); ++it) members.push_back(it.key());
  // The comparison covers the order as well as the names. Sorted keys would put gridId before
  // userId and fail.
  EXPECT_EQ(members, (std::vector<std::string>{"userId", "gridId", "layer1Type", "layer1", "layer2Type", "layer2",
                                               "layer3Type", "layer3"}));
  EXPECT_EQ(ground["gridId"], "11x11");
  EXPECT_EQ(ground["layer1"], 0);
  EXPECT_EQ(town["profileInfoList"]["6"]["info"], "[1,2,4]");
  // An empty object, not null or an array. The things Alice starts with are not counted as
  // purchases.
  EXPECT_EQ(town["itemLogsList"], Json::object());
}

TEST_F(TownMapApiTest, PutPlacesAUnitFromStockWithTheFootprintTheTablesGive) {
  Session alice = Login("alice");
  Json put = Put(alice, kBench, "16x11", "16x11", {1});
  ASSERT_EQ(Code(put), 0) << put.dump();
  std::int64_t decorId = put["building"]["decorId"].get<std::int64_t>();
  EXPECT_GT(decorId, 0);
  EXPECT_EQ(put["ground"]["gridId"], "16x11");
  EXPECT_EQ(put["ground"]["layer3"], decorId);
  EXPECT_EQ(put["building"]["buildingDefId"], kBench);
  Json town = Init(alice);
  EXPECT_EQ(Building(town, 16, 11)["decorId"], decorId);
  // Two benches were in stock and one was put; the two that already stood do not count as owned
  // stock.
  EXPECT_EQ(Owned(town, kBench), 1);
  // A hall bought for the placement in the same package: the unit from "item.buy" is the one put;
  // a building of a chain that opens with a ribbon cutting waits for it unless it came from stock.
  Json bought = CallAll({{"item.buy", Json::array({alice.userId, kHall, 1})},
                         {"building.put", Json::array({alice.userId, kHall, Pair("16x16", "17x17"), {1}, 3, 0, kStart})}},
                        alice);
  ASSERT_EQ(Code(bought[1]), 0) << bought.dump();
  EXPECT_EQ(bought[1]["building"]["cutRibbon"], 0);
  // The purchase added one hall and the placement used it, so the stock is back at zero.
  EXPECT_EQ(Owned(Init(alice), kHall), 0);
}

// Each refused put, move, turn or take-back leaves the town exactly as it was.
TEST_F(TownMapApiTest, RefusalsChangeNothing) {
  Session bob = Login("bob");
  // Bob's bench at 16x11 makes the "another owner's thing" cases real: something stands on that
  // cell, but in his town and not in Alice's.
  ASSERT_EQ(Code(Put(bob, kBench, "16x11", "16x11", {1})), 0);
  Session alice = Login("alice");
  std::int64_t a = alice.userId;
  struct Case {
    const char* name;
    const char* api;
    Json params;
    int code;
  };
  // Builds the same parameters as Put, but as data, so that the cases can sit in one table with
  // the other calls.
  auto put = [a](int id, const char* s, const char* e, std::vector<int> blocks, int orient = 3) {
    return Json::array({a, id, Pair(s, e), blocks, orient, 1, kStart});
  };
  // Some cases break several rules at once and so pin the order of the checks. Alice has no arch
  // in stock, yet a wrong end cell is reported first; the tall thing is refused for its level
  // before its missing stock. An arch of 2x1 at 16x16 ends at 17x16 in orientation 3 and at 16x17
  // in orientation 1. At 19x16 it spans blocks 1 and 2, so naming block 1 alone is a mismatch.
  const Case cases[] = {
      {"put over another thing", "building.put", put(kBench, "15x15", "15x15", {1}), codes::kCellsTaken},
      {"put over an obstacle", "building.put", put(kBench, "18x18", "18x18", {1}), codes::kCellsTaken},
      {"put on locked land", "building.put", put(kBench, "23x11", "23x11", {3}), codes::kLandLocked},
      {"put outside every block", "building.put", put(kBench, "5x5", "5x5", {}), codes::kLandLocked},
      {"put half outside every block", "building.put", put(kArch, "9x12", "10x12", {1}), codes::kLandLocked},
      {"put on a road", "building.put", put(kBench, "20x11", "20x11", {2}), codes::kOnRoad},
      {"put on flower-shop land", "building.put", put(kBench, "11x21", "11x21", {4}), codes::kWrongLand},
      {"shop thing outdoors", "building.put", put(kShopChair, "17x11", "17x11", {1}), codes::kWrongLand},
      {"wrong end cell", "building.put", put(kStatue, "16x16", "16x16", {1}), codes::kFootprintMismatch},
      {"end cell of another orientation", "building.put", put(kArch, "16x16", "16x17", {1}),
       codes::kFootprintMismatch},
      {"wrong block ids", "building.put", put(kBench, "17x11", "17x11", {3}), codes::kFootprintMismatch},
      {"missing block ids", "building.put", put(kArch, "19x16", "20x16", {1}), codes::kFootprintMismatch},
      {"off the map", "building.put", put(kStatue, "99x99", "100x100", {}), codes::kBadParameter},
      {"above the player's level", "building.put", put(kTall, "17x11", "17x11", {1}), codes::kLevelTooLow},
      {"past the limit", "building.put", put(kStatue, "16x16", "17x17", {1}), codes::kLimitReached},
      {"not a thing of the map", "building.put", put(kDepot, "16x16", "17x17", {1}), codes::kNotPlaceable},
      {"unknown item", "building.put", put(99, "16x16", "16x16", {1}), codes::kNotPlaceable},
      {"none in stock", "building.put", put(kArch, "16x16", "17x16", {1}), codes::kItemCountNotEnough},
      {"orientation out of range", "building.put", put(kBench, "17x11", "17x11", {1}, 5), codes::kBadParameter},
      {"cell id with a sign", "building.put", put(kBench, "-1x11", "-1x11", {1}), codes::kBadParameter},
      {"another user's id", "building.put", Json::array({bob.userId, kBench, Pair("17x11", "17x11"), {1}, 3, 1, 0}),
       codes::kNotTheCaller},
      {"move another owner's thing", "building.move", Json::array({a, "16x11", 3, Pair("17x11", "17x11"), {1}}),
       codes::kNothingThere},
      {"move from the wrong layer", "building.move", Json::array({a, "11x11", 1, Pair("17x11", "17x11"), {1}}),
       codes::kNothingThere},
      {"move a fixed thing", "building.move", Json::array({a, "14x14", 3, Pair("16x16", "17x17"), {1}}),
       codes::kNotMovable},
      {"move onto another thing", "building.move", Json::array({a, "11x11", 3, Pair("15x14", "15x14"), {1}}),
       codes::kCellsTaken},
      {"move onto a road", "building.move", Json::array({a, "11x11", 3, Pair("21x11", "21x11"), {2}}),
       codes::kOnRoad},
      {"move onto locked land", "building.move", Json::array({a, "11x11", 3, Pair("22x11", "22x11"), {3}}),
       codes::kLandLocked},
      {"move with a wrong end cell", "building.move", Json::array({a, "11x13", 3, Pair("16x16", "16x16"), {1}}),
       codes::kFootprintMismatch},
      {"turn a fixed thing", "building.rotate", Json::array({a, Pair("14x14", "15x15"), {1}, 3, 1}),
       codes::kNotRotatable},
      {"turn onto another thing", "building.rotate", Json::array({a, Pair("11x13", "11x14"), {1}, 3, 1}),
       codes::kCellsTaken},
      {"turn with the old end cell", "building.rotate", Json::array({a, Pair("11x13", "12x13"), {1}, 3, 1}),
       codes::kFootprintMismatch},
      {"turn another owner's thing", "building.rotate", Json::array({a, Pair("16x11", "16x11"), {1}, 3, 1}),
       codes::kNothingThere},
      {"store a fixed thing", "building.takeback", Json::array({a, "14x14", 3}), codes::kNotStorable},
      {"store another owner's thing", "building.takeback", Json::array({a, "16x11", 3}), codes::kNothingThere},
      {"store from an empty cell", "building.takeback", Json::array({a, "17x17", 3}), codes::kNothingThere},
      {"buy without the coins", "item.buy", Json::array({a, kHall, 4}), codes::kNotEnoughCoins},
      {"buy without the diamonds", "item.buy", Json::array({a, kArch, 4}), codes::kNotEnoughDiamonds},
      {"buy what the store has not", "item.buy", Json::array({a, kStatue, 1}), codes::kNotForSale},
      {"buy above the store row's level", "item.buy", Json::array({a, kTall, 1}), codes::kLevelTooLow},
      {"buy beyond one purchase", "item.buy", Json::array({a, kBench, 10000}), codes::kBadParameter},
      {"unlock without the stakes", "ground.townExtend", Json::array({a, 3}), codes::kItemCountNotEnough},
  };
  // Taken once, before the loop. Each refusal is held against this same state, so if a case did
  // change something, the later ones would fail as well; look at the first failure.
  const Json before = MapState(Init(alice));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Code(Call(c.api, c.params, alice)), c.code);
    EXPECT_EQ(MapState(Init(alice)), before);
  }
}

TEST_F(TownMapApiTest, MoveTurnAndStoreChangeOnlyTheCallersThing) {
  Session alice = Login("alice");
  std::int64_t a = alice.userId;
  // The bench at 11x11 is one cell in size, so its start and end cell are the same.
  Json moved = Call("building.move", Json::array({a, "11x11", 3, Pair("16x12", "16x12"), {1}}), alice);
  ASSERT_EQ(Code(moved), 0) << moved.dump();
  EXPECT_EQ(moved["originGround"]["layer3"], 0);
  Json town = Init(alice);
  ASSERT_TRUE(Building(town, 16, 12).is_object());
  // The reply still shows the old cell with layer3 at 0, but the stored record is gone, because
  // nothing starts there any more.
  EXPECT_FALSE(town["groundList"].contains("11x11"));
  // A 2 x 2 move over its own old cells is no overlap.
  Json arch = Call("building.move", Json::array({a, "11x13", 3, Pair("12x13", "13x13"), {1}}), alice);
  // The arch covered x 11 and 12 and now covers 12 and 13, so cell 12x13 is in both footprints.
  ASSERT_EQ(Code(arch), 0) << arch.dump();
  // Turned East the arch is 1 x 2; the same orientation again changes nothing.
  ASSERT_EQ(Code(Call("building.rotate", Json::array({a, Pair("12x13", "12x14"), {1}, 3, 1}), alice)), 0);
  Json turned = Init(alice);
  // The arch now covers 12x13 and 12x14. The turn keeps the start cell, so it is found under the
  // same id as before.
  EXPECT_EQ(Building(turned, 12, 13)["orient"], 1);
  ASSERT_EQ(Code(Call("building.rotate", Json::array({a, Pair("12x13", "12x14"), {1}, 3, 1}), alice)), 0);
  EXPECT_EQ(MapState(Init(alice)), MapState(turned));
  // Stored, it is back in stock; the cell record goes once nothing starts there.
  Json stored = Call("building.takeback", Json::array({a, "12x13", 3}), alice);
  ASSERT_EQ(Code(stored), 0) << stored.dump();
  EXPECT_EQ(stored["ground"]["layer3"], 0);
  Json after = Init(alice);
  EXPECT_FALSE(after["groundList"].contains("12x13"));
  // The town started without an arch in stock, so this one is the arch just taken off the map.
  EXPECT_EQ(Owned(after, kArch), 1);
  // A hall bought for its placement waits for its ribbon cutting and cannot be stored before.
  Json bought = CallAll({{"item.buy", Json::array({a, kHall, 1})},
                         {"building.put", Json::array({a, kHall, Pair("16x16", "17x17"), {1}, 3, 0, kStart})}},
                        alice);
  ASSERT_EQ(Code(bought[1]), 0) << bought.dump();
  // The hall was put with cutRibbon 0, and this is refused although its building row marks it as
  // storable.
  EXPECT_EQ(Code(Call("building.takeback", Json::array({a, "16x16", 3}), alice)), codes::kNotFinished);
}

TEST_F(TownMapApiTest, StorePriceRisesWithEachPurchaseAndFollowsTheDiscountWindow) {
  Session alice = Login("alice");
  struct Case {
    std::int64_t gmt;
    int itemDefId, count;
    int cost;
  };
  // The rows run in order on one player, and the clock only moves forward. The bench's second row
  // starts from a log of 1, hence 15 and 20. The arch's rise is 0, so its changes in price come
  // from the window alone.
  const Case cases[] = {
      {kStart, kBench, 1, 10},       // the base price
      {kStart, kBench, 2, 15 + 20},  // one more unit each time the log grows
      {kStart + 99, kArch, 1, 3},    // just before the discount window
      {kStart + 100, kArch, 1, 2},   // ceil(0.5 x 3) from its first second
      {kStart + 200, kArch, 1, 2},   // to its last
      {kStart + 201, kArch, 1, 3},
  };
  // Expected balances, lowered along with the purchases. The diamonds go 10, 7, 5, 3, 0, so the
  // last arch takes exactly what is left.
  int coins = 150, gems = 10, benches = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gmt);
    // The discount is judged by the server's clock at the time of the request, so it must be set
    // before the purchase.
    server.clock().Set(c.gmt);
    Json bought = Call("item.buy", Json::array({alice.userId, c.itemDefId, c.count}), alice);
    ASSERT_EQ(Code(bought), 0) << bought.dump();
    EXPECT_EQ(bought["cost"], c.cost);
    (c.itemDefId == kBench ? coins : gems) -= c.cost;
    if (c.itemDefId == kBench) benches += c.count;
  }
  Json town = Init(alice);
  EXPECT_EQ(town["profile"]["token"], coins);
  EXPECT_EQ(town["profilePayment"]["money"], gems);
  EXPECT_EQ(Owned(town, kBench), benches);
  // The log counts units and not purchases: one bench and then two make 3. The stock rises by the
  // same number, from 2 to 5.
  EXPECT_EQ(town["itemLogsList"][std::to_string(kBench)]["count"], 3);
  EXPECT_EQ(town["itemLogsList"][std::to_string(kArch)]["count"], 4);
}

TEST_F(TownMapApiTest, UnlockNeedsOnePrerequisiteTheLevelAndTheNextCostRow) {
  Session alice = Login("alice");
  std::int64_t a = alice.userId;
  // Brings the stakes from 1 to the 2 that the fourth unlock costs, and the diamonds from 10 to 8.
  ASSERT_EQ(Code(Call("item.quickBuy", Json::array({a, kStake, 1, 0}), alice)), 0);  // 2 diamonds
  struct Case {
    const char* name;
    int blockId;
    int code;
  };
  // The order of the rows matters, since each success changes what the next one meets. Block 6 is
  // the fourth unlock and takes 100 coins and both stakes, block 3 is the fifth and takes 5
  // diamonds. Block 5 is tried twice: first block 3 holds it back, then level 5. For block 7 the
  // missing block 99 does not stand in for the locked block 5.
  const Case cases[] = {
      {"no such block", 77, codes::kUnknownBlock},
      {"unlocked at the start", 1, codes::kBlockUnlocked},
      {"its only prerequisite is locked", 5, codes::kPrerequisiteLocked},
      {"one of two prerequisites is enough: 100 coins and 2 stakes", 6, 0},
      {"every prerequisite that exists is locked", 7, codes::kPrerequisiteLocked},
      {"the fifth unlock costs 5 diamonds", 3, 0},
      {"its prerequisite is now unlocked, its level is not reached", 5, codes::kLevelTooLow},
      {"no cost row for the sixth: free; a prerequisite without a block asks nothing", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Code(Call("ground.townExtend", Json::array({a, c.blockId}), alice)), c.code);
  }
  Json town = Init(alice);
  // Newly unlocked blocks are appended in the order they were opened, not sorted. Refused attempts
  // leave no trace in the list.
  EXPECT_EQ(town["profileInfoList"]["6"]["info"], "[1,2,4,6,3,8]");
  EXPECT_EQ(town["profile"]["token"], 50);
  EXPECT_EQ(town["profilePayment"]["money"], 10 - 2 - 5);
  EXPECT_EQ(Owned(town, kStake), 0);
  // The newly unlocked land takes things.
  EXPECT_EQ(Code(Put(alice, kBench, "23x11", "23x11", {3})), 0);
}

TEST_F(TownMapApiTest, TheObstacleGoesAtItsLevelAndAVisitorSeesTheTownButNotThePurchases) {
  Session alice = Login("alice");
  Session bob = Login("bob");
  EXPECT_EQ(Code(Put(alice, kBench, "18x18", "18x18", {1})), codes::kCellsTaken);
  {
    // Raises the level directly in the store, to exactly the rock's unlockLv of 3. It has to be
    // committed before the next request, and the block ends the transaction's life by then.
    store::Transaction tx = server.store().Begin();
    tx.Prepare("UPDATE players SET level = 3 WHERE user_id = ?1").Bind(1, alice.userId).Run();
    tx.Commit();
  }
  // The same request as before the level change. The earlier refusal used up no bench, and the
  // limit still has room for one.
  ASSERT_EQ(Code(Put(alice, kBench, "18x18", "18x18", {1})), 0);
  // Gives Alice an entry in her purchase log; without it the empty log in the visit below would
  // prove nothing.
  ASSERT_EQ(Code(Call("item.buy", Json::array({alice.userId, kBench, 1}), alice)), 0);
  Json own = Init(alice);
  Json visit = Call("visit.init", Json::array({bob.userId, alice.userId, 1}), bob);
  ASSERT_EQ(Code(visit), 0);
  EXPECT_EQ(visit["groundList"], own["groundList"]);
  EXPECT_EQ(visit["buildingList"], own["buildingList"]);
  EXPECT_EQ(visit["profileInfoList"]["6"], own["profileInfoList"]["6"]);
  EXPECT_EQ(visit["itemLogsList"], Json::object());
  // Alice still has benches in stock, so an empty list here means that her stock is withheld from
  // the visitor.
  EXPECT_EQ(visit["itemList"], Json::object());
}

// The flower shop's corner at (19,29) of block 4: its left wall runs along y 29, its right wall
// along x 19. Alice holds two pictures, a chair and a 2x2 carpet.
std::shared_ptr<const GameContent> ShopContent() {
  MapContent::Tables t = MapTables();
  // The cell where the two walls meet, x first and then y.
  t["Bm_gameConfig"] = Json::parse(R"([{"wallMiddles": [19, 29]}])");
  Json carpet = Row(kShopCarpet, {2, 2}, true, 5, 2);
  // Row always writes layer 3, so the carpet's layer has to be replaced before the row is copied
  // into the table.
  carpet["layer"] = 2;
  t["Bm_buildingConfig"].push_back(Row(kShopPicture, {1, 1}, true, 5, 2));
  t["Bm_buildingConfig"].push_back(carpet);
  Json start = StartingTown();
  // The first element spells out std::pair so that the compiler can work out the type of the list;
  // the other braces then convert to it.
  for (auto [id, n] : {std::pair{kShopPicture, 2}, {kShopChair, 1}, {kShopCarpet, 1}})
    start["items"].push_back({{"itemDefId", id}, {"count", n}});
  // Items already holds the chair, so only the picture and the carpet are added.
  Json items = Items();
  items.push_back(Item(kShopPicture));
  items.push_back(Item(kShopCarpet));
  return GameContent::FromJson(start, items, Json::parse(R"([{"gemGoldRatio": 10}])"), t);
}

// Runs the shop tests with the helpers of the map tests, on a server that knows the walls and
// holds the decorations in stock.
class ShopDecorationApiTest : public TownMapApiTest {
 protected:
  ShopDecorationApiTest() : TownMapApiTest(ShopContent()) {}
};

// A picture hangs on the shop's wall cells only; a chair or a carpet keeps clear of the walls
// and the corner. A refusal leaves the town as it was.
TEST_F(ShopDecorationApiTest, DecorationsHangOnTheShopsWallsOrKeepClearOfThem) {
  Session alice = Login("alice");
  struct Case {
    const char* what;
    int id;
    const char *start, *end;
    int code;
  };
  // The refusals come first and the successes last. The corner 19x29 takes neither picture nor
  // chair. The carpet at 18x27 reaches x 19 with its right half, which is enough to refuse it,
  // while at 16x26 it ends at x 17 and is clear of both walls.
  const Case cases[] = {
      {"picture on the floor", kShopPicture, "12x25", "12x25", codes::kNotOnShopWall},
      {"picture on the corner", kShopPicture, "19x29", "19x29", codes::kNotOnShopWall},
      {"chair on the right wall", kShopChair, "19x25", "19x25", codes::kOnShopWall},
      {"chair on the corner", kShopChair, "19x29", "19x29", codes::kOnShopWall},
      {"carpet over the right wall", kShopCarpet, "18x27", "19x28", codes::kOnShopWall},
      {"picture on the left wall", kShopPicture, "12x29", "12x29", 0},
      {"picture on the right wall", kShopPicture, "19x25", "19x25", 0},
      {"chair on the floor", kShopChair, "12x25", "12x25", 0},
      {"carpet on the floor", kShopCarpet, "16x26", "17x27", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read again for each case, because the accepted placements change the town as the loop goes
    // on.
    Json before = MapState(Init(alice));
    Json put = Put(alice, c.id, c.start, c.end, {4});
    EXPECT_EQ(Code(put), c.code) << put.dump();
    if (c.code != 0) {
      EXPECT_EQ(MapState(Init(alice)), before);
    }
  }
  Json town = Init(alice);
  // The carpet must be looked up in layer 2; the default layer 3 is empty at this cell.
  EXPECT_EQ(Building(town, 16, 26, 2)["buildingDefId"], kShopCarpet);
  // Two pictures were in stock and two were hung, so the refused attempts on the floor and the
  // corner used up none.
  EXPECT_EQ(Owned(town, kShopPicture), 0);
}

TEST(TownMapRulesTest, TheShopsDoorsAndTheCellsInsideThemTakeNoDecoration) {
  // Filled by hand and checked without a server or tables, with just the door and wall cells that
  // the cases need.
  ShopCells shop;
  shop.pivot = {45, 71};
  shop.doors = {{45, 69}, {45, 70}};
  shop.walls = {{44, 71}, {45, 68}};
  struct Case {
    int subtype, x, y, code;
  };
  // The doors are at 45x69 and 45x70. A chair is refused on a door and on the cell one step inside
  // it, such as 44x69, but allowed two steps inside, at 43x70. A picture cannot hang on a door
  // cell, but can on the wall next to it at 45x68.
  for (const Case& c : {Case{2303, 45, 70, codes::kOnShopWall}, Case{2303, 44, 69, codes::kOnShopWall},
                        Case{2304, 44, 70, codes::kOnShopWall}, Case{2303, 43, 70, 0}, Case{2302, 45, 69, codes::kNotOnShopWall},
                        Case{2302, 45, 68, 0}})
    EXPECT_EQ(shop.Check(c.subtype, Rect{{c.x, c.y}, {c.x, c.y}}), c.code) << c.subtype << " at " << c.x << "x" << c.y;
}

TEST(TownMapContentTest, AStartingThingThatCannotStandThereIsRefused) {
  struct Case {
    const char* name;
    Json building;
  };
  // The statue at 14x14 covers 15x15, the rock stands at 18x18, and x 25 lies in locked block 3.
  // The stake is a known item without a row in the building table.
  const Case cases[] = {
      {"on another starting thing", Json{{"itemDefId", kBench}, {"x", 15}, {"y", 15}, {"orient", 3}}},
      {"on the obstacle", Json{{"itemDefId", kBench}, {"x", 18}, {"y", 18}, {"orient", 3}}},
      {"on locked land", Json{{"itemDefId", kBench}, {"x", 25}, {"y", 15}, {"orient", 3}}},
      {"without a building row", Json{{"itemDefId", kStake}, {"x", 16}, {"y", 16}, {"orient", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh town each time, so that a case fails for its own building and not for one added
    // before it.
    Json start = StartingTown();
    start["buildings"].push_back(c.building);
    EXPECT_THROW(GameContent::FromJson(start, Items(), Json::parse(R"([{"gemGoldRatio": 10}])"), MapTables()),
                 ContentError);
  }
  MapContent::Tables broken = MapTables();
  // Changes one id in an otherwise usable set of tables, so the bad cost item is the reason for
  // the refusal. Loading the map tables alone is enough to find it.
  broken["Bm_ground_block_costConfig"][0]["unlockItemId_1"] = "12345";
  EXPECT_THROW(MapContent::FromJson(broken), ContentError);
}

// The client ends the session on a code its error table lacks; a refused purchase or placement
// must show its text instead.
TEST(TownMapContentTest, EveryGameRuleRefusalHasARowInTheClientsErrorTable) {
  // Reads the real table from the source tree, unlike the other tests here, which use the small
  // tables above.
  std::ifstream in(std::string(BM_SOURCE_DIR) + "/content/tables/Bm_errorcodeConfig.json");
  Json rows = Json::parse(in);
  std::set<int> listed;
  for (const Json& row : rows) listed.insert(row["errorcodeId"].get<int>());
  // The list is kept by hand: a new refusal code is covered only once it is added here.
  for (int code : {codes::kUnknownItem, codes::kItemCountNotEnough, codes::kNotEnoughDiamonds, codes::kNotForSale,
                   codes::kNotEnoughCoins, codes::kNotPlaceable, codes::kFootprintMismatch, codes::kLandLocked,
                   codes::kOnRoad, codes::kWrongLand, codes::kCellsTaken, codes::kLevelTooLow, codes::kLimitReached,
                   codes::kNothingThere, codes::kNotMovable, codes::kNotRotatable, codes::kNotStorable,
                   codes::kNotFinished, codes::kUnknownBlock, codes::kBlockUnlocked, codes::kPrerequisiteLocked,
                   codes::kNotRecyclable, codes::kCannotUpgrade, codes::kNoRibbonDue, codes::kNothingToSpeedUp,
                   codes::kNotOnShopWall, codes::kOnShopWall})
    EXPECT_TRUE(listed.contains(code)) << code;
}

TEST(TownMapRulesTest, BlockListsAndCellIdsReadOnlyWhatTheyShould) {
  // Empty and non-numeric entries are skipped and the rest kept. A repeated number stays at its
  // first place, and the brackets may be missing.
  EXPECT_EQ(ParseBlockList("[12,,15]"), (std::vector<int>{12, 15}));
  EXPECT_EQ(ParseBlockList("[1,a,3]"), (std::vector<int>{1, 3}));
  EXPECT_EQ(ParseBlockList("[]"), std::vector<int>{});
  EXPECT_EQ(ParseBlockList("3,4,3"), (std::vector<int>{3, 4}));
  EXPECT_EQ(BlockListText({1, 2, 4}), "[1,2,4]");
  // Each part must be one or two digits with nothing around them: no sign, space, leading zero or
  // trailing text. That is why an end cell of 100x100 counts as a bad parameter above.
  for (const char* bad : {"", "x", "1x", "x1", "100x1", "1x100", "+1x1", "1 x1", "1x1x", "01x"})
    EXPECT_FALSE(ParseCellId(bad)) << bad;
  // Both ends of the range 0 to 99 are valid; a lone 0 is not taken for a leading zero.
  EXPECT_EQ(ParseCellId("0x99"), (Cell{0, 99}));
}

}  // namespace
}  // namespace server
