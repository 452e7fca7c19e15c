// Fields, crops and fruit trees as the server decides them, on a small map of its own:
//
//   x 10..19 block 1 outdoor (unlocked)    x 20..21 block 2 road (unlocked)    x 22..31 block 3 (locked)
//
// Alice starts with a 2x2 flower bed at (11,11), a 2x2 pond bed at (11,14) and a young apple tree
// at (15,15); seeds, two more beds and one tree in stock. Crops: daisy (bed, 100 s, 3 flowers,
// 4 exp), lily (pond, 50 s, 3 flowers; the pond bed multiplies by 1.5). The tree grows 60 s,
// bears 3 apples twice, has one revival, and is cleared with an axe for 2 logs and 5 exp.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/town.h"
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

// Item derives an item's type as id / 10000, so kBed gives 2101 and kPond 2102, the same numbers
// the crop rows carry as their field type. A changed id can therefore change which seed fits which
// bed.
constexpr int kBed = 21010001, kPond = 21020001, kDaisy = 40010001, kRose = 40010002, kPoppy = 40010003,
              kLily = 40020001, kTree = 26010001, kApple = 42010001, kLog = 42020001, kAxe = 41020001;
constexpr std::int64_t kStart = 1'700'000'000;
// The same number as the uid text in the robot's row of Bm_game_npc_friendsConfig. The two must
// stay equal, since the robot test expects this id as the reviver's userId.
constexpr std::int64_t kRobot = 2'000'000'000;

// Flowers go to the flower depot, fruit and logs to the goods depot; no depot stands in the
// starting town, so none limits a harvest until a test stands one.
Json Item(int id, int unlockLv = 1, double quickBuyCost = 0) {
  // The leading two digits pick the depot: 40010001 / 1000000 is 40, the flower depot 2402, and
  // 42010001 gives 42, the goods depot 2401. Beds, trees and the axe get 0 and so belong to
  // neither.
  const int warehouse = id / 1000000 == 40 ? 2402 : id / 1000000 == 42 ? 2401 : 0;
  return Json{{"itemDefId", id}, {"type", id / 10000}, {"quickBuyCost", quickBuyCost}, {"recycleId", ""},
              {"recycleCount", 0}, {"unlockLv", unlockLv}, {"warehouseId", warehouse}};
}

// Size is the footprint in cells, and a request must name a matching end cell: a {2, 2} bed
// starting at 16x11 ends at 17x12. The limit is written for level 1 alone.
Json Row(int id, int layer, std::vector<int> size, int limit) {
  return Json{{"buildingDefId", id}, {"layer", layer},   {"movable", true},   {"rotatable", false},
              {"storable", false},   {"isDisable", false}, {"orient", 3},     {"areas", size},
              {"position", 1},       {"limits", Json::array({{{"level", "1"}, {"limit", limit}}})}};
}

// The type is that of the field the seed goes into, not of the seed itself: a daisy has 2101 and a
// lily 2102, so each is refused on the other's field.
Json Crop(int id, int type, int growth, int count, int exp) {
  return Json{{"seedId", id}, {"type", type}, {"growth", growth}, {"cropCount", count}, {"exp", exp},
              {"coolDownId", 1}, {"color", 1}, {"common", true}};
}

// The limit stays a text because the tables below also write quoted, empty and non-numeric limits,
// which the pricing has to read.
Json Tier(const char* limit, int cost) { return Json{{"timeLimit", limit}, {"cost", cost}}; }

// Each call builds a new set, so a test can break a row or erase one in its own copy without
// touching what other tests load.
MapContent::Tables Tables() {
  MapContent::Tables t;
  t["Bm_ground_areaConfig"] = Json::parse(R"([
    {"areaId": 1, "startingX": 10, "startingY": 10, "endingX": 19, "endingY": 19},
    {"areaId": 2, "startingX": 20, "startingY": 10, "endingX": 21, "endingY": 19},
    {"areaId": 3, "startingX": 22, "startingY": 10, "endingX": 31, "endingY": 19}])");
  // Blocks and areas pair one to one here. Block 3 counts as locked because the starting town's
  // infoType 6 lists just [1,2]; block 2 is open but has blockType 3, the road, so soil on it is
  // refused for another reason than soil on block 3.
  t["Bm_ground_blockConfig"] = Json::parse(R"([
    {"blockId": 1, "areaIds": [1], "preBlocks": [-1], "unlockLv": 1, "blockType": 1},
    {"blockId": 2, "areaIds": [2], "preBlocks": [-1], "unlockLv": 1, "blockType": 3},
    {"blockId": 3, "areaIds": [3], "preBlocks": [1], "unlockLv": 1, "blockType": 1}])");
  // Beds lie on layer 1 and trees on layer 3, which is why requests for a tree pass 3 and moving a
  // bed passes 1. The limit of 5 leaves room for the four trees one test plants, so the fifth is
  // refused for its price.
  t["Bm_buildingConfig"] = Json::array({Row(kBed, 1, {2, 2}, 5), Row(kPond, 1, {2, 2}, 5), Row(kTree, 3, {1, 1}, 5)});
  // A limit of 5 is small enough for one harvest of 3 to cross it, which the depot test uses.
  t["Bm_building_warehouseConfig"] = Json::parse(R"([
    {"buildingDefId": 24010001, "warehouseId": 2401, "itemLimit": 5},
    {"buildingDefId": 24020001, "warehouseId": 2402, "itemLimit": 5}])");
  // The price rises by 5 with each tree bought: 30, then 35, then 40. From 100 coins two purchases
  // leave 35, too few for the third.
  t["Module_item_storeConfig"] = Json::parse(R"([
    {"itemDefId": 26010001, "level": 1, "moneyType": "0741111000001", "priceBase": 30, "priceRiseRate": 5,
     "discount": 1, "discountStart": "", "discountEnd": ""}])");
  // Each refused sowing isolates one rule: the rose is in stock but unlocks at level 2, while the
  // poppy is unlocked but missing from the starting stock.
  t["Bm_plant_cropConfig"] = Json::array({Crop(kDaisy, 2101, 100, 3, 4), Crop(kRose, 2101, 10, 1, 1),
                                          Crop(kPoppy, 2101, 10, 1, 1), Crop(kLily, 2102, 50, 3, 2)});
  t["Bm_plant_crop_parameterConfig"] = Json::parse(R"([
    {"fieldId": 21010001, "type": 2101, "growth": 1.0, "cropCount": 1.0, "exp": 1.0},
    {"fieldId": 21020001, "type": 2102, "growth": 1.0, "cropCount": 1.5, "exp": 1.0}])");
  // The fruit, axe and gift are written as longer texts that end in item ids: 0720142010001 ends
  // in 42010001, which is kApple. The experience of 2 counts per fruit, so a harvest of 3 gives 6.
  t["Bm_building_fruiterConfig"] = Json::parse(R"([
    {"fruiterId": 26010001, "fruitId": "0720142010001", "growCycle": 60, "harvestTime": 2, "harvestCount": 3,
     "exp": 2, "resource": "26010000", "reviveCount": 1, "coolDownId": 2, "removeItemId": "0740141020001",
     "removeItemQuantity": 1, "giftId": "0720142020001", "giftQuantity": 2, "giftExp": 5}])");
  // Tiers as the table writes them: a limit may carry quotes.
  t["Bm_game_speedupConfig"] =
      Json::array({{{"coolDownId", 1}, {"gemCosts", {Tier("0", 1), Tier("30", 2), Tier("\"60\"", 3), Tier("90", 50)}}},
                   {{"coolDownId", 2}, {"gemCosts", {Tier("0", 2)}}},
                   {{"coolDownId", 3}, {"gemCosts", {Tier("", 9)}}},
                   {{"coolDownId", 4}, {"gemCosts", {Tier("20", 4), Tier("soon", 6)}}},
                   {{"coolDownId", 2}, {"gemCosts", {Tier("0", 99)}}}});
  // For reviving, level 1 waits 20 seconds and the entry from level 3 has an idle time of 0. That
  // 0 closes the band instead of meaning at once: the robot test finds no watering at level 3 even
  // when the 20 seconds are over.
  t["Bm_game_npc_settingConfig"] = Json::parse(R"([
    {"indexId": "train", "level": 1, "idleTimes": [], "times": []},
    {"indexId": "revive", "level": 1, "idleTimes": [{"level": "1", "idleTime": 20}, {"level": "3", "idleTime": 0}],
     "times": []}])");
  // The icon and the uid are texts here but come back as numbers in the reviver's record: iconId 7
  // and userId 2000000000, with npcLevel 9 as userLv.
  t["Bm_game_npc_friendsConfig"] = Json::parse(R"([
    {"indexId": 1, "npcName": "Robo", "npcIcon": "7", "npcLevel": 9, "npcShopId": 0, "uid": "2000000000"}])");
  // Experience counts up from the start and is not reset at a level: 10 reaches level 2 and 30
  // reaches level 3. The row for level 4 marks the end of the table and is not reached even with
  // 5000.
  t["Module_profile_levelConfig"] = Json::parse(R"([
    {"level": 1, "exp": 0}, {"level": 2, "exp": 10}, {"level": 3, "exp": 30}, {"level": 4, "exp": 1000}])");
  return t;
}

// The refusals and payments lean on these amounts: 10 diamonds (money) cannot pay a tier of 50 but
// can pay 3, and 100 coins (token) buy two trees. The infoType 2 value becomes a reviver's iconId,
// and infoType 3 is where the count of waterings is kept.
Json StartingTown() {
  return Json::parse(R"({
    "townName": "Orchard", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 10, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [{"itemDefId": 21010001, "count": 2}, {"itemDefId": 21020001, "count": 1},
              {"itemDefId": 40010001, "count": 3}, {"itemDefId": 40020001, "count": 1},
              {"itemDefId": 40010002, "count": 1}, {"itemDefId": 26010001, "count": 1}],
    "info": [{"infoType": 1, "info": "\"Orchard\""}, {"infoType": 2, "info": "4"}, {"infoType": 3, "info": "0"},
             {"infoType": 6, "info": "[1,2]"}],
    "buildings": [{"itemDefId": 21010001, "x": 11, "y": 11, "orient": 3},
                  {"itemDefId": 21020001, "x": 11, "y": 14, "orient": 3},
                  {"itemDefId": 26010001, "x": 15, "y": 15, "orient": 3}]})");
}

// The rose's unlock level of 2 keeps a new player from sowing it. The axe has a quick-buy cost
// because clearing the dead tree needs one and the starting stock has none.
Json Items() {
  return Json::array({Item(kBed), Item(kPond), Item(kDaisy), Item(kRose, 2), Item(kPoppy), Item(kLily), Item(kTree),
                      Item(kApple), Item(kLog), Item(kAxe, 1, 2.0)});
}

// One watering a day is the smallest limit that still lets a friend help, so the second watering
// on the same day already meets it.
const char* const kGameTable = R"([{"gemGoldRatio": 10, "helpTimeDailyLimit": 1}])";

std::shared_ptr<const GameContent> Content() {
  return GameContent::FromJson(StartingTown(), Items(), Json::parse(kGameTable), Tables());
}


// The first and last cell of a footprint, as the placing requests send them. A one-cell tree
// passes the same cell twice.
Json Pair(const char* a, const char* b) { return Json::array({a, b}); }

// Tests act through the game's requests and read the result back with Init, so they check what the
// server stored and not just what it answered. Where no request can bring about a state, such as a
// level or a standing depot, they write to the store directly.
class FarmApiTest : public ::testing::Test {
 protected:
  // The clock starts at kStart and moves only when a test sets it. A daisy sown before any such
  // step is thus ripe at exactly kStart + 100, and no test depends on real time passing.
  FarmApiTest() : server({.developerMode = true, .gmt = kStart, .gameContent = Content()}) {}

  Json Call(const std::string& api, const Json& params, Session& s) { return test::CallFirst(server, api, params, s); }

  Session Login(const std::string& name) { return test::DevLogin(server, name); }
  Json Init(Session& s) { return Call("game.init", Json::array({s.userId}), s); }

  // The parts of a load that a refused request must leave alone. Sections not named here are not
  // compared, so a new one that farming changes has to be added. Each name must be present in the
  // load, since reading a const object does not add a missing key.
  static Json State(const Json& town) {
    Json out = Json::object();
    for (const char* name : {"groundList", "buildingList", "itemList", "itemLogsList", "profile", "profilePayment",
                             "profileInfoList", "plantList", "treeList"})
      out[name] = town[name];
    return out;
  }
  // The decorId of the thing starting at the cell on the layer.
  static std::string DecorAt(const Json& town, const char* cell, int layer) {
    // The ground list holds the id as a number, while plantList and treeList use it as a text key,
    // hence the conversion. The cell must be the one where the thing starts, not just one it
    // covers.
    return std::to_string(town["groundList"][cell]["layer" + std::to_string(layer)].get<std::int64_t>());
  }
  // Gives a null value when something stands there but has no tree record, which lets the caller
  // check is_object() before reading fields.
  static Json TreeAt(const Json& town, const char* cell) {
    return town["treeList"].value(DecorAt(town, cell, 3), Json());
  }

  // The reqTime is the client's own claim of the time. Tests pass a wrong one on purpose to show
  // that the server's clock sets the harvest time.
  Json Sow(Session& s, const char* cell, int seed, std::int64_t reqTime = kStart) {
    return Call("plant.plant", Json::array({s.userId, cell, seed, reqTime}), s);
  }
  // The default stays at kStart even after a test has moved the clock, so an accepted harvest also
  // shows that the server did not go by the client's time.
  Json Harvest(Session& s, const char* cell, std::int64_t reqTime = kStart) {
    return Call("plant.harvest", Json::array({s.userId, cell, reqTime}), s);
  }
  Json TreeCall(Session& s, const char* api, const char* cell = "15x15") {
    return Call(api, Json::array({s.userId, cell, 3, kStart}), s);
  }
  // The session is that of the helper, and the owner's id follows it in the parameters. Mixing
  // them up turns the request into watering one's own tree or names a user who is not the caller.
  Json Water(Session& s, const Session& owner, const char* cell = "15x15") {
    return Call("tree.helpRevive", Json::array({s.userId, owner.userId, cell, 3}), s);
  }
  // Sets the level without touching the experience, so the two may disagree afterwards. The robot
  // test needs this to go up to level 3 and back down to 1, which no harvest could do.
  void SetLevel(const Session& s, int level) {
    store::Transaction tx = server.store().Begin();
    tx.Prepare("UPDATE players SET level = ?2 WHERE user_id = ?1").Bind(1, s.userId).Bind(2, level).Run();
    tx.Commit();
  }
  // Alice's young tree grown, harvested twice and dead with her call for help open.
  void KillTreeAndCallForHelp(Session& alice) {
    // The tree grows 60 seconds from login and again from the first harvest, so it is ripe at +60
    // and +120, and the clock is left at +120. A second call for another player turns the clock
    // back to +60, which works because that player's tree also started at kStart. A failed ASSERT
    // leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    server.clock().Set(kStart + 60);
    ASSERT_EQ(Code(TreeCall(alice, "tree.harvestFruit")), 0);
    server.clock().Set(kStart + 120);
    ASSERT_EQ(Code(TreeCall(alice, "tree.harvestFruit")), 0);
    ASSERT_EQ(Code(Call("tree.requireRevive", Json::array({alice.userId, "15x15", 3}), alice)), 0);
  }

  // The test framework builds a new fixture for each test, so each starts with its own server, an
  // unmoved clock and no players.
  testing::Server server;
};

// Each refused request leaves the town, its crops and trees exactly as they were.
TEST_F(FarmApiTest, RefusalsChangeNothing) {
  // Bob exists so that Alice's session can send a real user's id that is not hers; an id nobody
  // has, 999 below, is refused with a different code.
  Session bob = Login("bob");
  Session alice = Login("alice");
  const std::int64_t a = alice.userId;
  ASSERT_EQ(Code(Sow(alice, "11x11", kDaisy)), 0);
  // This bed stays empty, so the sowing cases at 16x11 fail on level or stock and not on a crop
  // already there. It covers 16..17 by 11..12, which makes 17x12 a covered cell that is not a
  // start.
  ASSERT_EQ(Code(Call("plant.putSoil", Json::array({a, kBed, Pair("16x11", "17x12"), {1}, 3, kStart}), alice)), 0);
  // Leaves 95 of the daisy's 100 seconds, which falls in the tier from 90 at a cost of 50, more
  // than the 10 diamonds Alice has.
  server.clock().Set(kStart + 5);
  struct Case {
    const char* name;
    const char* api;
    Json params;
    int code;
  };
  auto soil = [a](int id, const char* s, const char* e, std::vector<int> blocks) {
    return Json::array({a, id, Pair(s, e), blocks, 3, kStart});
  };
  // By default the tree is kTree from stock. The last two parameters let a case swap in a wrong
  // item or a bought flag outside 0 and 1.
  auto tree = [a](const char* s, const char* e, std::vector<int> blocks, int bought = 0, int id = kTree) {
    return Json::array({a, Pair(s, e), blocks, 3, kStart, id, bought});
  };
  // Where a request breaks two rules, the code tells which is checked first: the lily on 11x11
  // meets a bed that is both sown and of the wrong type, and the type wins. Keep each case to the
  // state set up above, since the cases share it and none may change it.
  const Case cases[] = {
      {"soil over a field", "plant.putSoil", soil(kBed, "12x12", "13x13", {1}), codes::kCellsTaken},
      {"soil on locked land", "plant.putSoil", soil(kBed, "23x11", "24x12", {3}), codes::kLandLocked},
      {"soil on a road", "plant.putSoil", soil(kBed, "20x11", "21x12", {2}), codes::kOnRoad},
      {"soil with the wrong end cell", "plant.putSoil", soil(kBed, "16x14", "16x14", {1}), codes::kFootprintMismatch},
      {"a seed is no soil", "plant.putSoil", soil(kDaisy, "16x14", "16x14", {1}), codes::kNotPlaceable},
      {"soil for another user", "plant.putSoil", Json::array({bob.userId, kBed, Pair("16x14", "17x15"), {1}, 3, 0}),
       codes::kNotTheCaller},
      {"soil with a text for its orientation", "plant.putSoil",
       Json::array({a, kBed, Pair("16x14", "17x15"), {1}, "3", 0}), codes::kBadParameter},
      {"sow the sown field", "plant.plant", Json::array({a, "11x11", kDaisy, kStart}), codes::kFieldSown},
      {"sow a daisy in the pond", "plant.plant", Json::array({a, "11x14", kDaisy, kStart}), codes::kWrongFieldType},
      {"sow a lily in a bed", "plant.plant", Json::array({a, "11x11", kLily, kStart}), codes::kWrongFieldType},
      {"sow where no field starts", "plant.plant", Json::array({a, "12x15", kLily, kStart}), codes::kNothingThere},
      {"sow a tree", "plant.plant", Json::array({a, "11x14", kTree, kStart}), codes::kNotPlaceable},
      {"sow where the field does not start", "plant.plant", Json::array({a, "17x12", kDaisy, kStart}),
       codes::kNothingThere},
      {"sow above the player's level", "plant.plant", Json::array({a, "16x11", kRose, kStart}), codes::kLevelTooLow},
      {"sow a seed not in stock", "plant.plant", Json::array({a, "16x11", kPoppy, kStart}),
       codes::kItemCountNotEnough},
      {"sow with a cell of a sign", "plant.plant", Json::array({a, "-1x14", kLily, kStart}), codes::kBadParameter},
      {"harvest early with a forged time", "plant.harvest", Json::array({a, "11x11", kStart + 1000}), codes::kNotRipe},
      {"harvest an empty field", "plant.harvest", Json::array({a, "11x14", kStart}), codes::kFieldEmpty},
      {"speed up 95 s for 50 diamonds", "plant.payForSpeedUp", Json::array({a, "11x11", 1, kStart}),
       codes::kNotEnoughDiamonds},
      {"speed up an empty field", "plant.payForSpeedUp", Json::array({a, "11x14", 0, kStart}), codes::kFieldEmpty},
      {"a tree over a field", "tree.plant", tree("12x12", "12x12", {1}), codes::kCellsTaken},
      {"a tree on another tree", "tree.plant", tree("15x15", "15x15", {1}), codes::kCellsTaken},
      {"a field item as a tree", "tree.plant", tree("17x17", "17x17", {1}, 0, kBed), codes::kNotPlaceable},
      {"a tree with a bought flag of 2", "tree.plant", tree("17x17", "17x17", {1}, 2), codes::kBadParameter},
      {"pick a young tree", "tree.harvestFruit", Json::array({a, "15x15", 3, kStart + 1000}), codes::kNotRipe},
      {"pick on the wrong layer", "tree.harvestFruit", Json::array({a, "15x15", 1, kStart}), codes::kNothingThere},
      {"pick a field", "tree.harvestFruit", Json::array({a, "11x11", 1, kStart}), codes::kNothingThere},
      {"call for help for a living tree", "tree.requireRevive", Json::array({a, "15x15", 3}),
       codes::kCannotCallForHelp},
      {"water an own tree", "tree.helpRevive", Json::array({a, a, "15x15", 3}), codes::kOwnTree},
      {"water an unasked tree", "tree.helpRevive", Json::array({a, bob.userId, "15x15", 3}), codes::kNoCallForHelp},
      {"water a player who has none", "tree.helpRevive", Json::array({a, 999, "15x15", 3}),
       codes::kVisitTargetUnavailable},
      {"thank without a reviver", "tree.thanksHelp", Json::array({a, "15x15", 3}), codes::kNoThanksDue},
      {"clear a living tree", "tree.clearDrop", Json::array({a, "15x15", 3}), codes::kTreeAlive},
      {"speed up a tree that is not there", "tree.speedUp", Json::array({a, "16x16", 3, 2, kStart}),
       codes::kNothingThere},
      {"the robot for another user", "robot.autoWater", Json::array({bob.userId, kStart}), codes::kNotTheCaller},
  };
  // Taken after the setup and with the clock standing still from here on, so any difference in a
  // later load comes from a refused request.
  const Json before = State(Init(alice));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Code(Call(c.api, c.params, alice)), c.code);
    // Compared after each case and not once at the end, so the trace names the request that
    // changed something.
    EXPECT_EQ(State(Init(alice)), before);
  }
}

// The server's clock decides: a crop is ripe at sowing + growth and harvested once; a speed-up
// costs the tier of the seconds the server has left; experience climbs the level table.
TEST_F(FarmApiTest, CropsRipenByTheServerClockAndPayTheTables) {
  Session alice = Login("alice");
  const std::int64_t a = alice.userId;
  Json sown = Sow(alice, "11x11", kDaisy, kStart - 500);  // a forged time decides nothing
  ASSERT_EQ(Code(sown), 0) << sown.dump();
  EXPECT_EQ(sown["plant"]["seedId"], kDaisy);
  EXPECT_EQ(sown["plant"]["harvestTime"], kStart + 100);
  // The lily needs 50 seconds, so it is long ripe when the daisy is cut at +100: a ripe crop waits
  // on its field.
  ASSERT_EQ(Code(Sow(alice, "11x14", kLily)), 0);
  Json town = Init(alice);
  EXPECT_EQ(town["plantList"][DecorAt(town, "11x11", 1)]["harvestTime"], kStart + 100);
  EXPECT_EQ(Owned(town, kDaisy), 2);
  EXPECT_EQ(Owned(town, kLily), 0);

  // One second before the harvest time is still too early, and the harvest time itself is enough;
  // the two steps pin the boundary.
  server.clock().Set(kStart + 99);
  EXPECT_EQ(Code(Harvest(alice, "11x11")), codes::kNotRipe);
  server.clock().Set(kStart + 100);
  Json cut = Harvest(alice, "11x11");
  ASSERT_EQ(Code(cut), 0) << cut.dump();
  EXPECT_EQ(cut["plant"]["seedId"], kDaisy);
  EXPECT_EQ(Code(Harvest(alice, "11x11")), codes::kFieldEmpty);
  // 3 flowers on a plain bed; 3 x 1.5 on the pond bed gives 4.
  ASSERT_EQ(Code(Harvest(alice, "11x14")), 0);
  town = Init(alice);
  // Seed and flower are the same item, so the harvest adds to the seeds left: 3 at the start, 1
  // sown, 3 cut, which makes 5.
  EXPECT_EQ(Owned(town, kDaisy), 2 + 3);
  EXPECT_EQ(Owned(town, kLily), 4);
  EXPECT_EQ(town["profile"]["exp"], 4 + 2);
  EXPECT_EQ(town["plantList"], Json::object());

  // Sown at 100: ripe at 200. The tier is that of the seconds left by the server's clock.
  struct Case {
    std::int64_t at;
    int code;
    int cost;
  };
  // The order matters, because the cases run on one crop: the paid speed-up at +140 makes it ripe,
  // and the same request at the same second is then refused. The refusal at +105 must not take
  // diamonds either, which the final balance shows.
  const Case cases[] = {
      {kStart + 105, codes::kNotEnoughDiamonds, 50},  // 95 s left
      {kStart + 140, 0, 3},                           // 60 s left: the quoted limit is 60
      {kStart + 140, codes::kNotGrowing, 0},          // ripe now: nothing left to pay for
  };
  ASSERT_EQ(Code(Sow(alice, "11x11", kDaisy)), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    server.clock().Set(c.at);
    // The 999 stands where the client names its own cost. The answer's cost of 3 shows that the
    // server prices the speed-up itself.
    Json paid = Call("plant.payForSpeedUp", Json::array({a, "11x11", 999, kStart}), alice);
    ASSERT_EQ(Code(paid), c.code) << paid.dump();
    if (c.code == 0) {
      EXPECT_EQ(paid["cost"], c.cost);
    }
  }
  // The clock stands at +140 while the crop would ripen at +200 by itself, so this harvest
  // succeeds through the payment alone.
  ASSERT_EQ(Code(Harvest(alice, "11x11")), 0);
  town = Init(alice);
  EXPECT_EQ(town["profilePayment"]["money"], 10 - 3);
  // 10 experience reach level 2.
  EXPECT_EQ(town["profile"]["exp"], 10);
  // The daisies gave 4 twice and the lily 2, exactly the 10 that level 2 asks for, so reaching the
  // threshold is enough.
  EXPECT_EQ(town["profile"]["level"], 2);
}

TEST_F(FarmApiTest, AFieldIsPlacedFromStockAndASownFieldMovesWithItsCrop) {
  Session alice = Login("alice");
  const std::int64_t a = alice.userId;
  Json put = Call("plant.putSoil", Json::array({a, kBed, Pair("16x11", "17x12"), {1}, 3, kStart}), alice);
  ASSERT_EQ(Code(put), 0) << put.dump();
  EXPECT_EQ(put["building"]["buildingDefId"], kBed);
  EXPECT_EQ(put["ground"]["gridId"], "16x11");
  // The cell's layer entry and the building's decorId are one number; this is the link DecorAt
  // follows to find a crop or tree.
  EXPECT_EQ(put["ground"]["layer1"], put["building"]["decorId"]);
  ASSERT_EQ(Code(Call("plant.putSoil", Json::array({a, kBed, Pair("16x14", "17x15"), {1}, 3, kStart}), alice)), 0);
  // Both units in stock are placed: a third has none.
  EXPECT_EQ(Code(Call("plant.putSoil", Json::array({a, kBed, Pair("16x17", "17x18"), {1}, 3, kStart}), alice)),
            codes::kItemCountNotEnough);
  ASSERT_EQ(Code(Sow(alice, "16x11", kDaisy)), 0);
  // The parameters name the old start cell, the layer, then the new first and last cell. The bed
  // goes to 18..19 by 11..12, clear of the bed placed at 16x14.
  ASSERT_EQ(Code(Call("building.move", Json::array({a, "16x11", 1, Pair("18x11", "19x12"), {1}}), alice)), 0);
  server.clock().Set(kStart + 100);
  EXPECT_EQ(Code(Harvest(alice, "16x11")), codes::kNothingThere);
  // The crop was sown at kStart and is ripe at +100 in its new place, so the move neither loses it
  // nor starts its growth again.
  EXPECT_EQ(Code(Harvest(alice, "18x11")), 0);
}

// A tree's life by the server's clock: two harvests, death, a call for help, a friend's watering,
// thanks, one more harvest, and the axe.
TEST_F(FarmApiTest, ATreeBearsDiesIsWateredByAFriendAndIsCleared) {
  Session alice = Login("alice");
  Session bob = Login("bob");
  const std::int64_t a = alice.userId;
  Json town = Init(alice);
  Json young = TreeAt(town, "15x15");
  ASSERT_TRUE(young.is_object()) << town["treeList"].dump();
  // The starting tree's growth counts from the player's first login, at kStart, and not from a
  // planting request.
  EXPECT_EQ(young["grownTime"], kStart + 60);
  EXPECT_EQ(young["roundCount"], 2);
  EXPECT_EQ(young["reviveCount"], 1);
  EXPECT_EQ(young["fruit"], "0720142010001");
  EXPECT_EQ(young["reviveUser"], nullptr);

  server.clock().Set(kStart + 59);
  EXPECT_EQ(Code(TreeCall(alice, "tree.harvestFruit")), codes::kNotRipe);
  server.clock().Set(kStart + 60);
  Json first = TreeCall(alice, "tree.harvestFruit");
  ASSERT_EQ(Code(first), 0) << first.dump();
  EXPECT_EQ(first["tree"]["roundCount"], 1);
  // The next growth starts at the moment of picking, not at the time the fruit was ripe; here both
  // are +60, so the next fruit is due at +120.
  EXPECT_EQ(first["tree"]["grownTime"], kStart + 120);
  EXPECT_EQ(Code(TreeCall(alice, "tree.harvestFruit")), codes::kNotRipe);
  // The speed-up of the second growth costs 2 diamonds.
  Json fast = Call("tree.speedUp", Json::array({a, "15x15", 3, 0, kStart}), alice);
  ASSERT_EQ(Code(fast), 0) << fast.dump();
  EXPECT_EQ(fast["cost"], 2);
  // Picked with the clock still at +60, so the fruit is there because of the speed-up.
  Json last = TreeCall(alice, "tree.harvestFruit");
  ASSERT_EQ(Code(last), 0);
  EXPECT_EQ(last["tree"]["roundCount"], 0);
  EXPECT_EQ(last["tree"]["isDestroy"], 1);
  // A dead tree answers a picker with kNotRipe, the same code as a growing one, while a speed-up
  // of it gives kNotGrowing.
  EXPECT_EQ(Code(TreeCall(alice, "tree.harvestFruit")), codes::kNotRipe);
  EXPECT_EQ(Code(Call("tree.speedUp", Json::array({a, "15x15", 3, 0, kStart}), alice)), codes::kNotGrowing);
  town = Init(alice);
  EXPECT_EQ(Owned(town, kApple), 6);
  // Two harvests of 3 apples at 2 experience each: 2 x 3 x 2 = 12.
  EXPECT_EQ(town["profile"]["exp"], 12);
  EXPECT_EQ(town["profilePayment"]["money"], 8);

  // Bob cannot water before Alice calls; her call opens it once.
  EXPECT_EQ(Code(Water(bob, alice)), codes::kNoCallForHelp);
  Json call = Call("tree.requireRevive", Json::array({a, "15x15", 3}), alice);
  ASSERT_EQ(Code(call), 0) << call.dump();
  EXPECT_EQ(call["tree"]["canRevive"], 1);
  // The revival is used up by the call itself, before anyone waters.
  EXPECT_EQ(call["tree"]["reviveCount"], 0);
  EXPECT_EQ(Code(Call("tree.requireRevive", Json::array({a, "15x15", 3}), alice)), codes::kCannotCallForHelp);
  server.clock().Set(kStart + 200);
  // The reviver's name as he typed it, his quotes kept.
  {
    // The name is written straight to the store so that it holds quote characters, and the check
    // below can tell whether they survive into the reviver's record.
    store::Transaction tx = server.store().Begin();
    auto player = store::LoadPlayer(tx, bob.userId);
    ASSERT_TRUE(player);
    player->townName = "\"Orchard\"";
    store::SavePlayer(tx, *player);
    tx.Commit();
  }
  Json watered = Water(bob, alice);
  ASSERT_EQ(Code(watered), 0) << watered.dump();
  // Watering gives back one round, not the two a young tree has, and the fruit needs a full 60
  // seconds from the watering: 200 + 60 = 260.
  EXPECT_EQ(watered["Tree"]["roundCount"], 1);
  EXPECT_EQ(watered["Tree"]["grownTime"], kStart + 260);
  EXPECT_EQ(watered["Tree"]["reviveUser"],
            (Json{{"iconId", 4}, {"nickName", "\"Orchard\""}, {"userLv", 1}, {"userId", bob.userId}, {"isSend", 0}}));
  EXPECT_EQ(Code(Water(bob, alice)), codes::kNoCallForHelp);
  Json bobs = Init(bob);
  // The info field is a text that itself holds JSON, so it is parsed a second time. It started as
  // a plain 0 and now carries the count and the time of the last watering, which the daily limit
  // depends on.
  Json count = Json::parse(bobs["profileInfoList"]["3"]["info"].get<std::string>());
  EXPECT_EQ(count, (Json{{"count", 1}, {"theLastTime", kStart + 200}}));

  // Alice's next load shows Bob; she thanks him once.
  EXPECT_EQ(TreeAt(Init(alice), "15x15")["reviveUser"]["userId"], bob.userId);
  Json thanks = Call("tree.thanksHelp", Json::array({a, "15x15", 3}), alice);
  ASSERT_EQ(Code(thanks), 0) << thanks.dump();
  // The isSend flag goes from 0 to 1 and is what marks the thanks as given; a second request is
  // refused.
  EXPECT_EQ(thanks["Tree"]["reviveUser"]["isSend"], 1);
  EXPECT_EQ(Code(Call("tree.thanksHelp", Json::array({a, "15x15", 3}), alice)), codes::kNoThanksDue);
  EXPECT_EQ(Code(Call("tree.sendThanksMail", Json::array({a}), alice)), 0);

  // The one revived round, then dead for good: the recorded reviver blocks another call.
  server.clock().Set(kStart + 260);
  ASSERT_EQ(Code(TreeCall(alice, "tree.harvestFruit")), 0);
  EXPECT_EQ(Code(Call("tree.requireRevive", Json::array({a, "15x15", 3}), alice)), codes::kCannotCallForHelp);

  // Clearing needs the axe; bought, it gives the gift and its experience, and the tree is gone.
  EXPECT_EQ(Code(Call("tree.clearDrop", Json::array({a, "15x15", 3}), alice)), codes::kItemCountNotEnough);
  ASSERT_EQ(Code(Call("item.quickBuy", Json::array({a, kAxe, 1, 0}), alice)), 0);
  Json cleared = Call("tree.clearDrop", Json::array({a, "15x15", 3}), alice);
  ASSERT_EQ(Code(cleared), 0) << cleared.dump();
  EXPECT_EQ(cleared["state"], 2);
  town = Init(alice);
  EXPECT_EQ(Owned(town, kAxe), 0);
  EXPECT_EQ(Owned(town, kLog), 2);
  EXPECT_EQ(Owned(town, kApple), 9);
  // 12 from the first two harvests, 6 from the revived round and 5 for clearing, 23 in all.
  EXPECT_EQ(town["profile"]["exp"], 12 + 6 + 5);
  EXPECT_EQ(town["treeList"], Json::object());
  // The cell's entry goes as a whole, as nothing else stood there; a leftover would keep the cell
  // taken.
  EXPECT_FALSE(town["groundList"].contains("15x15"));
}

TEST_F(FarmApiTest, ATreeIsBoughtOnTheSpotOnlyWhenTheClientSaysSoAndNoneIsInStock) {
  Session alice = Login("alice");
  const std::int64_t a = alice.userId;
  auto plant = [&](const char* cell, int bought) {
    return Call("tree.plant", Json::array({a, Pair(cell, cell), {1}, 3, kStart, kTree, bought}), alice);
  };
  Json fromStock = plant("17x17", 1);  // one in stock: it is the one planted, nothing bought
  ASSERT_EQ(Code(fromStock), 0) << fromStock.dump();
  EXPECT_EQ(fromStock["Tree"]["grownTime"], kStart + 60);
  // The stock is empty now, and with the flag at 0 the server refuses instead of spending coins
  // the client did not offer.
  EXPECT_EQ(Code(plant("18x17", 0)), codes::kItemCountNotEnough);
  ASSERT_EQ(Code(plant("18x17", 1)), 0);
  ASSERT_EQ(Code(plant("19x17", 1)), 0);
  Json town = Init(alice);
  EXPECT_EQ(town["profile"]["token"], 100 - 30 - 35);
  // The log counts the two trees bought, not the one planted from stock.
  EXPECT_EQ(town["itemLogsList"][std::to_string(kTree)]["count"], 2);
  // One tree from the starting town, one from stock and two bought.
  EXPECT_EQ(town["treeList"].size(), 4u);
  // The next price is 40 and 35 coins are left.
  EXPECT_EQ(Code(plant("19x18", 1)), codes::kNotEnoughCoins);
}

// Bob's watering limit of one a day on the server's wall clock.
TEST_F(FarmApiTest, AFriendWatersOnlyWithinTheDailyLimit) {
  // All three log in before the clock moves, so both trees grow from kStart and the helper's times
  // fit each of them.
  Session alice = Login("alice");
  Session carol = Login("carol");
  Session bob = Login("bob");
  ASSERT_NO_FATAL_FAILURE(KillTreeAndCallForHelp(alice));
  ASSERT_NO_FATAL_FAILURE(KillTreeAndCallForHelp(carol));
  // kStart is 22:13:20 UTC: the next day begins 6,400 seconds later.
  ASSERT_EQ(Code(Water(bob, alice)), 0);
  const Json before = State(Init(carol));
  EXPECT_EQ(Code(Water(bob, carol)), codes::kWateringLimit);
  EXPECT_EQ(State(Init(carol)), before);
  // 22:13:20 is 80,000 seconds into the day, and 86,400 - 80,000 = 6,400 puts the clock exactly on
  // midnight, the first second that counts as the new day.
  server.clock().Set(kStart + 6400);
  // This also shows that the refused watering left Carol's call for help open.
  EXPECT_EQ(Code(Water(bob, carol)), 0);
}

// The robot friend answers a call for help after its idle time, only within its level band.
TEST_F(FarmApiTest, TheRobotWatersAfterItsIdleTimeWithinItsBand) {
  Session alice = Login("alice");
  ASSERT_NO_FATAL_FAILURE(KillTreeAndCallForHelp(alice));  // called at kStart + 120
  // 19 of the 20 idle seconds have passed. The request claims a much later time, which changes
  // nothing.
  server.clock().Set(kStart + 139);
  Json early = Call("robot.autoWater", Json::array({alice.userId, kStart + 500}), alice);
  // Having nothing to water is a success with an empty tree object and not a refusal, so code 0
  // alone does not show that the robot came.
  ASSERT_EQ(Code(early), 0) << early.dump();
  EXPECT_EQ(early["tree"], Json::object());
  EXPECT_EQ(TreeAt(Init(alice), "15x15")["canRevive"], 1);
  // At +140 the idle time is over, so the level alone keeps the robot away. Back at level 1, the
  // same request at the same second succeeds.
  SetLevel(alice, 3);
  server.clock().Set(kStart + 140);
  EXPECT_EQ(Call("robot.autoWater", Json::array({alice.userId, kStart}), alice)["tree"], Json::object());
  SetLevel(alice, 1);
  Json watered = Call("robot.autoWater", Json::array({alice.userId, kStart}), alice);
  Json town = Init(alice);
  std::string key = DecorAt(town, "15x15", 3);
  ASSERT_TRUE(watered["tree"].contains(key)) << watered.dump();
  // The answer carries the same record as a full load, keyed by decorId, so a client can put it
  // into its tree list as it is.
  EXPECT_EQ(watered["tree"][key], TreeAt(town, "15x15"));
  EXPECT_EQ(watered["tree"][key]["roundCount"], 1);
  EXPECT_EQ(watered["tree"][key]["reviveUser"],
            (Json{{"iconId", 7}, {"nickName", "Robo"}, {"userLv", 9}, {"userId", kRobot}, {"isSend", 0}}));
  // Once watered nothing is due any more.
  EXPECT_EQ(Call("robot.autoWater", Json::array({alice.userId, kStart}), alice)["tree"], Json::object());
}

TEST_F(FarmApiTest, AVisitorSeesTheCropsAndTrees) {
  Session alice = Login("alice");
  Session bob = Login("bob");
  ASSERT_EQ(Code(Sow(alice, "11x11", kDaisy)), 0);
  Json own = Init(alice);
  // The visitor's id comes first, then the town's owner. The two sizes checked below make sure the
  // lists compared are not both empty.
  Json visit = Call("visit.init", Json::array({bob.userId, alice.userId, 1}), bob);
  ASSERT_EQ(Code(visit), 0);
  EXPECT_EQ(own["plantList"].size(), 1u);
  EXPECT_EQ(own["treeList"].size(), 1u);
  EXPECT_EQ(visit["plantList"], own["plantList"]);
  EXPECT_EQ(visit["treeList"], own["treeList"]);
}

// The free speed-up is the tutorial's: a session API that the footprints decide (guide_api_test).
TEST(FarmApiRegistryTest, TheFreeSpeedUpIsASessionApi) {
  Api api;
  GameApiOptions options;
  // The registry is built without a running server, so this test covers how the two requests are
  // registered and not what they do.
  options.content = Content();
  RegisterGameApis(api, options);
  auto free = api.Find("plant.freeSpeedUp");
  ASSERT_TRUE(free);
  EXPECT_EQ(free->access, Access::kSession);
  auto paid = api.Find("plant.payForSpeedUp");
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->access, Access::kSession);
}

// Harvests meet the depot as the client checks it: a full depot keeps the crop on its field and
// the fruit on its tree; from below its limit a harvest may pass it.
TEST_F(FarmApiTest, AFullDepotKeepsTheCropAndTheFruit) {
  Session alice = Login("alice");
  ASSERT_EQ(Code(Sow(alice, "11x11", kDaisy)), 0);
  // Runs one change in a transaction of its own and commits it, so the next request sees it.
  auto write = [&](auto&& change) {
    store::Transaction tx = server.store().Begin();
    change(tx);
    tx.Commit();
  };
  write([&](store::Transaction& tx) {
    int x = 16;
    // The depots stand at 16x18 and 17x18, away from the daisy at 11x11 and the tree at 15x15.
    // Once they stand, their limit of 5 applies to harvests.
    for (int depot : {24010001, 24020001}) {
      store::PlacedBuilding b;
      b.userId = alice.userId;
      b.buildingDefId = depot;
      b.x = x++;
      b.y = 18;
      b.layer = 3;
      store::InsertBuilding(tx, b);
    }
  });
  // Sets the count and does not add to it. The type must be item / 10000, as Item writes it.
  auto hold = [&](int item, int count) {
    write([&](store::Transaction& tx) { store::SetItemCount(tx, alice.userId, item, item / 10000, count, kStart); });
  };
  // The daisy is ripe now and the tree has been since +60, so a refusal below can come only from
  // the depot.
  server.clock().Set(kStart + 100);
  // Flowers: 5 daisies, a lily and a rose; goods: 5 logs.
  hold(kDaisy, 5);
  // Apples and logs share the goods depot, so 5 logs fill it although there is not a single apple.
  hold(kLog, 5);
  const Json before = State(Init(alice));
  EXPECT_EQ(Code(Harvest(alice, "11x11")), codes::kDepotFull);
  EXPECT_EQ(Code(TreeCall(alice, "tree.harvestFruit")), codes::kDepotFull);
  EXPECT_EQ(State(Init(alice)), before);

  hold(kDaisy, 2);  // 4 of 5
  hold(kLog, 4);
  // The depot is checked before the harvest and not after it: with 4 of 5 held there is room, and
  // the 3 flowers bring it to 7. The goods depot goes from 4 to 7 in the same way.
  ASSERT_EQ(Code(Harvest(alice, "11x11")), 0);
  ASSERT_EQ(Code(TreeCall(alice, "tree.harvestFruit")), 0);
  Json town = Init(alice);
  EXPECT_EQ(Owned(town, kDaisy), 2 + 3);
  EXPECT_EQ(Owned(town, kApple), 3);
}

TEST_F(FarmApiTest, TheFreeSpeedUpRipensAtOnceOnADeveloperServer) {
  Session alice = Login("alice");
  ASSERT_EQ(Code(Sow(alice, "11x11", kDaisy)), 0);
  ASSERT_EQ(Code(Call("plant.freeSpeedUp", Json::array({alice.userId, "11x11", kStart}), alice)), 0);
  // The clock has not moved since the sowing, so the crop is ripe through the free speed-up alone.
  EXPECT_EQ(Code(Harvest(alice, "11x11")), 0);
  EXPECT_EQ(Init(alice)["profilePayment"]["money"], 10);
}

TEST(FarmContentTest, BrokenFarmRowsAndStartingFieldsWithoutRowsAreRefused) {
  struct Case {
    const char* name;
    const char* table;
    const char* column;
    Json value;
  };
  const Case cases[] = {
      {"a gift that names nothing", "Bm_building_fruiterConfig", "giftId", "12345"},
      {"a tree that never grows", "Bm_building_fruiterConfig", "growCycle", 0},
      {"a crop that never grows", "Bm_plant_cropConfig", "growth", 0},
      {"a robot without a user id", "Bm_game_npc_friendsConfig", "uid", "robot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapContent::Tables t = Tables();
    // Just the first row of the table is changed, so each case breaks one value in otherwise valid
    // content and the error can be put down to it.
    t[c.table][0][c.column] = c.value;
    EXPECT_THROW(GameContent::FromJson(StartingTown(), Items(), Json::parse(kGameTable), t), ContentError);
  }
  MapContent::Tables t = Tables();
  // Row 1 is that of kPond, a field standing in the starting town. Content whose starting field
  // has no growth figures must fail on loading, not at the first sowing.
  t["Bm_plant_crop_parameterConfig"].erase(1);  // the pond bed of the starting town loses its row
  EXPECT_THROW(GameContent::FromJson(StartingTown(), Items(), Json::parse(kGameTable), t), ContentError);
}

TEST(FarmContentTest, SpeedUpTiersPriceAsTheClientDoes) {
  auto content = Content();
  const FarmContent& farm = content->farm();
  struct Case {
    int coolDownId;
    std::int64_t seconds;
    std::int64_t cost;
  };
  // The last tier whose limit the seconds reach gives the price: 29 stays at 1, 30 gives 2, 89
  // still 3 and 90 gives 50. Negative seconds cost nothing, but 0 already costs the first tier. In
  // row 4, 25 seconds reach both the limit of 20 and the wordless one after it, so the later 6
  // wins over 4.
  const Case cases[] = {
      {1, -1, 0}, {1, 0, 1}, {1, 29, 1}, {1, 30, 2}, {1, 60, 3}, {1, 89, 3}, {1, 90, 50},
      {2, 5, 2},     // the first row of an id counts
      {3, 100, 0},   // one cell without a limit: no tiers
      {4, 25, 6},    // a limit that is no number applies from 0 and comes later in the row
      {7, 100, 0}};  // no row
  for (const Case& c : cases) EXPECT_EQ(content->speedups().Price(c.coolDownId, c.seconds), c.cost) << c.seconds;
  // The level table's top row is never reached.
  EXPECT_EQ(farm.levels().Climb(1, 5000), 3);
  // One short of the 30 for level 3, so the player stops at 2.
  EXPECT_EQ(farm.levels().Climb(1, 29), 2);
}

// The client ends the session on a code its error table lacks; every farming refusal must show
// a text in each language instead.
TEST(FarmContentTest, EveryFarmingRefusalHasARowAndATextInEachLanguage) {
  // Reads the shipped tables from the source tree, not the small ones above, so a refusal code
  // added without its row or text is caught here.
  std::ifstream in(std::string(BM_SOURCE_DIR) + "/content/tables/Bm_errorcodeConfig.json");
  Json rows = Json::parse(in);
  std::map<int, Json> listed;
  for (const Json& row : rows) listed[row["errorcodeId"].get<int>()] = row;
  std::vector<Json> texts;
  for (int language = 1; language <= 5; ++language) {
    std::ifstream file(std::string(BM_SOURCE_DIR) + "/content/texts/" + std::to_string(language) + ".json");
    texts.push_back(Json::parse(file));
  }
  // This list is kept by hand: a new farming refusal is checked only once its code is added here.
  for (int code : {codes::kCannotCallForHelp, codes::kFieldSown, codes::kWrongFieldType, codes::kFieldEmpty,
                   codes::kNotRipe, codes::kNotGrowing, codes::kTreeAlive, codes::kNoCallForHelp,
                   codes::kWateringLimit, codes::kOwnTree, codes::kNoThanksDue}) {
    SCOPED_TRACE(code);
    // Must stop the test when the row is missing, since listed[code] on the next lines would add
    // an empty row and fail less clearly.
    ASSERT_TRUE(listed.contains(code));
    EXPECT_EQ(listed[code]["typeId"], 2);
    // The desId is the key into the text files, and the same key must be present in each of the
    // five.
    for (const Json& language : texts) EXPECT_TRUE(language.contains(listed[code]["desId"].get<std::string>()));
  }
}

}  // namespace
}  // namespace server
