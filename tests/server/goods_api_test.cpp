// The flower stands as the server decides them, on a small town of their own:
//
//   x 10..19 outdoor land (a bench at 12x12, a stand whose row lets it stand outdoors at 11x11),
//   x 20..29 flower-shop land (stands at 21x11 and 23x11, each showing 5 units).
//   Daisies (10 coins, 10 s a unit), lilies (10 coins, rate 2) and posies (a product, 40 coins,
//   30 s); a ribbon wrapping (+25 %, 5 for 20 coins or 30 diamonds for ever), a lace wrapping of
//   level 3 and a card gift (bonus 7, 5 for 10 coins). The register starts with 40 coins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/game_content.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

constexpr int kStand = 28120001, kOutdoorStand = 28120003, kBench = 22010001;
constexpr int kDaisy = 40010001, kLily = 40020001, kPlainFlower = 40010002, kPosy = 32010001;
constexpr int kRibbon = 50010001, kLace = 50010002, kCard = 50020001;
constexpr int kOakFloor = 20020001, kTileFloor = 20020002, kCreamWall = 20010001;
constexpr std::int64_t kStart = 1'700'000'000;
const char* const kCoins = "0741111000001";
const char* const kGems = "0741010000001";

Json Item(int id, int depot) {
  return Json{{"itemDefId", id}, {"type", id / 10000}, {"quickBuyCost", 0.0}, {"recycleId", ""},
              {"recycleCount", 0}, {"unlockLv", 1},    {"warehouseId", depot}};
}

Json Row(int id, int position, bool storable = false) {
  return Json{{"buildingDefId", id}, {"layer", 3},        {"movable", true}, {"rotatable", true},
              {"storable", storable}, {"isDisable", false}, {"orient", 3},    {"areas", {1, 1}},
              {"position", position}, {"limits", Json::array({{{"level", "1"}, {"limit", 4}}})}};
}

Json Offer(int id, int base, int units, double bonus, int level = 1, int forever = 0) {
  return Json{{"itemDefId", id},      {"storeType", 2}, {"level", level},      {"moneyType", kCoins},
              {"priceBase", base},    {"priceRiseRate", 0}, {"count", units},  {"priceForSale", bonus},
              {"discount", 1.0},      {"discountStart", ""}, {"discountEnd", ""},
              {"packingUnlockPrices", Json::array({{{"entityId", forever ? kGems : ""}, {"price", forever}}})}};
}

MapContent::Tables Tables() {
  MapContent::Tables t;
  t["Bm_ground_areaConfig"] = Json::array({{{"areaId", 1}, {"startingX", 10}, {"startingY", 10}, {"endingX", 19}, {"endingY", 19}},
                                           {{"areaId", 2}, {"startingX", 20}, {"startingY", 10}, {"endingX", 29}, {"endingY", 19}}});
  t["Bm_ground_blockConfig"] =
      Json::array({{{"blockId", 1}, {"areaIds", {1}}, {"preBlocks", {-1}}, {"unlockLv", 1}, {"blockType", 1}},
                   {{"blockId", 2}, {"areaIds", {2}}, {"preBlocks", {-1}}, {"unlockLv", 1}, {"blockType", 2}}});
  Json floor = Row(kOakFloor, 2, true), tiles = Row(kTileFloor, 2, true), wall = Row(kCreamWall, 2, true);
  floor["layer"] = tiles["layer"] = 1;
  wall["layer"] = 2;
  t["Bm_buildingConfig"] =
      Json::array({Row(kStand, 2, true), Row(kOutdoorStand, 1), Row(kBench, 1), floor, tiles, wall});
  t["Bm_building_flowershelfConfig"] =
      Json::array({{{"itemDefId", kStand}, {"count", 5}}, {{"itemDefId", kOutdoorStand}, {"count", 5}}});
  t["Bm_item_flowersellConfig"] = Json::array(
      {{{"goodsId", kDaisy}, {"itemIncreaseRate", 1}, {"price", 10}, {"sellTime", 10}},
       {{"goodsId", kLily}, {"itemIncreaseRate", 2}, {"price", 10}, {"sellTime", 10}},
       {{"goodsId", kPosy}, {"itemIncreaseRate", 1}, {"price", 40}, {"sellTime", 30}}});
  t["Module_item_storeConfig"] =
      Json::array({Offer(kRibbon, 20, 5, 0.25, 1, 30), Offer(kLace, 40, 5, 0.5, 3, 60), Offer(kCard, 10, 5, 7.0)});
  t["Bm_game_speedupConfig"] = Json::array(
      {{{"coolDownId", 16990001}, {"gemCosts", Json::array({{{"timeLimit", "0"}, {"cost", 1}}, {{"timeLimit", "20"}, {"cost", 2}}})}}});
  t["Bm_game_system_unlockConfig"] = Json::array({{{"sysId", 17000032}, {"level", 1}}});
  return t;
}

Json StartingTown() {
  Json town = Json::parse(R"({
    "townName": "Stalls", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 40, "bonusMoney": 0, "purchasedMoney": 0},
    "info": [{"infoType": 6, "info": "[1,2]"}, {"infoType": 4, "info": "\"40\""}],
    "buildings": [{"itemDefId": 28120001, "x": 21, "y": 11, "orient": 3},
                  {"itemDefId": 28120001, "x": 23, "y": 11, "orient": 3},
                  {"itemDefId": 28120003, "x": 11, "y": 11, "orient": 3},
                  {"itemDefId": 22010001, "x": 12, "y": 12, "orient": 3}]})");
  town["items"] = Json::array({{{"itemDefId", kDaisy}, {"count", 10}}, {{"itemDefId", kLily}, {"count", 6}},
                               {{"itemDefId", kPlainFlower}, {"count", 3}}, {{"itemDefId", kPosy}, {"count", 2}},
                               {{"itemDefId", kOakFloor}, {"count", 1}}, {{"itemDefId", kTileFloor}, {"count", 1}},
                               {{"itemDefId", kCreamWall}, {"count", 1}}});
  return town;
}

std::shared_ptr<const GameContent> Content() {
  Json items = Json::array();
  for (int id : {kDaisy, kLily, kPlainFlower}) items.push_back(Item(id, 2402));
  items.push_back(Item(kPosy, 2401));
  for (int id : {kStand, kOutdoorStand, kBench, kRibbon, kLace, kCard, kOakFloor, kTileFloor, kCreamWall})
    items.push_back(Item(id, 0));
  return GameContent::FromJson(StartingTown(), items, Json::parse(R"([{"gemGoldRatio": 10}])"), Tables());
}

class GoodsApiTest : public ::testing::Test {
 protected:
  GoodsApiTest() : server({.developerMode = true, .gmt = kStart, .gameContent = Content()}) {
    user = Login("maker", token);
  }

  std::int64_t Login(const char* id, std::string& tokenOut) {
    std::string entry = Json::array({Json::array({"game.login", Json::array({id, "dev", "1001", 7})})}).dump();
    Json answer = test::Post(server, test::Package({entry}));
    tokenOut = answer["msg"][0]["TOKEN"].get<std::string>();
    return answer["msg"][0]["USER_ID"].get<std::int64_t>();
  }

  Json Call(const std::string& api, const Json& params) {
    std::string entry = Json::array({Json::array({api, params})}).dump();
    Json answer = test::Post(server, test::Package({entry}, token, pkgIndex++));
    return answer["msg"].is_array() && !answer["msg"].empty() ? answer["msg"][0] : answer;
  }
  static int Code(const Json& msg) { return msg.is_object() && msg.contains("code") ? msg["code"].get<int>() : -1; }
  Json Init() { return Call("game.init", Json::array({user})); }
  std::int64_t Now() { return server.clock().NowSeconds(); }
  void Step(std::int64_t seconds) { server.clock().Set(Now() + seconds); }

  static int Owned(const Json& town, int id) {
    auto it = town["itemList"].find(std::to_string(id));
    return it == town["itemList"].end() ? 0 : it->begin()->at("count").get<int>();
  }
  static Json Cashier(const Json& town) { return town["profileInfoList"]["4"]["info"]; }
  // Everything a goods request may change.
  static Json State(const Json& town) {
    Json out = Json::object();
    for (const char* name : {"itemList", "profile", "profilePayment", "profileInfoList", "goodsList", "wrapperList",
                             "giftList", "buildingList"})
      out[name] = town[name];
    return out;
  }

  Json Shelve(const char* cell, int goods, int count, int wrapper = -1, Json gifts = Json::array(), int onSale = 1) {
    return Call("goods.onShelf", Json::array({user, cell, 3, goods, count, wrapper, gifts, Now(), onSale}));
  }
  Json OnStand(const char* api, const char* cell = "21x11", std::int64_t reqTime = 0) {
    return Call(api, Json::array({user, cell, 3, reqTime ? reqTime : Now()}));
  }

  testing::Server server;
  std::int64_t user = 0;
  std::string token;
  int pkgIndex = 0;
};

TEST_F(GoodsApiTest, ASaleEndsByTheServerClockAndPaysOnce) {
  Json shelved = Shelve("21x11", kDaisy, 3);
  ASSERT_EQ(Code(shelved), 0) << shelved;
  Json town = Init();
  EXPECT_EQ(Owned(town, kDaisy), 7);
  ASSERT_EQ(town["goodsList"].size(), 1u);
  const Json& goods = *town["goodsList"].begin();
  EXPECT_EQ(goods["itemDefId"], kDaisy);
  EXPECT_EQ(goods["count"], 3);
  EXPECT_EQ(goods["wrapperId"], -1);
  EXPECT_EQ(goods["isSell"], 1);
  EXPECT_EQ(goods["harvestTime"], kStart + 30);
  EXPECT_EQ(goods["rewards"], (Json{{"0721111000001", 30}}));

  // A client second far ahead of the server's changes nothing.
  Step(29);
  EXPECT_EQ(Code(OnStand("goods.getExp", "21x11", kStart + 1000)), codes::kSaleNotOver);
  EXPECT_EQ(Init()["profile"]["token"], 100);
  Step(1);
  Json got = OnStand("goods.getExp");
  ASSERT_EQ(Code(got), 0) << got;
  EXPECT_EQ(got["status"], true);
  EXPECT_EQ(got["gain"], 30);
  EXPECT_EQ(Code(OnStand("goods.getExp")), codes::kStandEmpty);
  town = Init();
  EXPECT_EQ(town["profile"]["token"], 130);
  EXPECT_TRUE(town["goodsList"].empty());
}

TEST_F(GoodsApiTest, UnitPriceAddsTheWrappingAndGiftBonuses) {
  ASSERT_EQ(Code(Call("goods.buyWrapper", Json::array({user, kRibbon, Now(), 0}))), 0);
  ASSERT_EQ(Code(Call("goods.buyGift", Json::array({user, kCard, Now()}))), 0);
  struct Case {
    const char* what;
    const char* cell;
    int goods, wrapper;
    Json gifts;
    int unitPrice;
  };
  const std::vector<Case> cases = {
      // 10 + max(1, ceil(10 x 0.25))
      {"wrapped daisies", "21x11", kDaisy, kRibbon, Json::array(), 13},
      // 10 + 3 + max(1, ceil(7 / 2))
      {"wrapped lilies with a card", "23x11", kLily, kRibbon, Json::array({kCard}), 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json shelved = Shelve(c.cell, c.goods, 2, c.wrapper, c.gifts);
    ASSERT_EQ(Code(shelved), 0) << shelved;
    EXPECT_EQ(shelved["goods"]["rewards"]["0721111000001"], 2 * c.unitPrice);
  }
  Json town = Init();
  EXPECT_EQ(town["wrapperList"][std::to_string(kRibbon)]["count"], 1);
  EXPECT_EQ(town["giftList"][std::to_string(kCard)]["count"], 3);
  EXPECT_EQ(town["profile"]["token"], 100 - 20 - 10);
}

TEST_F(GoodsApiTest, TakingDownGivesBackGoodsAndPieceWrappingsNotGifts) {
  ASSERT_EQ(Code(Call("goods.buyWrapper", Json::array({user, kRibbon, Now(), 0}))), 0);
  ASSERT_EQ(Code(Call("goods.buyGift", Json::array({user, kCard, Now()}))), 0);
  ASSERT_EQ(Code(Shelve("21x11", kDaisy, 2, kRibbon, Json::array({kCard}), 0)), 0);
  Json shown = *Init()["goodsList"].begin();
  EXPECT_EQ(shown["isSell"], 0);
  EXPECT_EQ(shown["gifts"], (Json{{"0", kCard}}));
  Json down = OnStand("goods.offShelf");
  ASSERT_EQ(Code(down), 0) << down;
  EXPECT_EQ(down["status"], true);
  Json town = Init();
  EXPECT_EQ(Owned(town, kDaisy), 10);
  EXPECT_EQ(town["wrapperList"][std::to_string(kRibbon)]["count"], 5);
  EXPECT_EQ(town["giftList"][std::to_string(kCard)]["count"], 3);
  EXPECT_TRUE(town["goodsList"].empty());

  // Displayed again, then sold: the sale starts at the server's second.
  ASSERT_EQ(Code(Shelve("21x11", kDaisy, 2, -1, Json::array(), 0)), 0);
  Step(100);
  ASSERT_EQ(Code(OnStand("goods.onSell")), 0);
  EXPECT_EQ(Init()["goodsList"].begin()->at("harvestTime"), kStart + 100 + 20);
  EXPECT_EQ(Code(OnStand("goods.onSell")), codes::kGoodsNotDisplayed);
}

TEST_F(GoodsApiTest, ABusyStandKeepsItsSale) {
  ASSERT_EQ(Code(Shelve("21x11", kDaisy, 3)), 0);
  Json before = State(Init());
  EXPECT_EQ(Code(OnStand("goods.offShelf")), codes::kGoodsOnSale);
  EXPECT_EQ(Code(Shelve("21x11", kLily, 1)), codes::kStandBusy);
  EXPECT_EQ(Code(Call("building.takeback", Json::array({user, "21x11", 3}))), codes::kStandBusy);
  EXPECT_EQ(State(Init()), before);
}

TEST_F(GoodsApiTest, ASpeedUpIsPricedByTheServerNotTheClient) {
  ASSERT_EQ(Code(Shelve("21x11", kDaisy, 3)), 0);
  Step(5);  // 25 s left: the 20 s tier
  Json sped = Call("goods.sellUpSpeed", Json::array({user, "21x11", 3, 0, Now()}));
  ASSERT_EQ(Code(sped), 0) << sped;
  EXPECT_EQ(sped["cost"], 2);
  EXPECT_EQ(sped["money"], 38);
  EXPECT_EQ(Code(Call("goods.sellUpSpeed", Json::array({user, "21x11", 3, 0, Now()}))), codes::kNothingToSpeedUp);
  Json got = OnStand("goods.getExp");
  ASSERT_EQ(Code(got), 0) << got;
  EXPECT_EQ(got["gain"], 30);
}

TEST_F(GoodsApiTest, SellingMovesTheCoinsIntoTheRegisterWhichPaysOnce) {
  ASSERT_EQ(Code(Shelve("21x11", kPosy, 2)), 0);
  // A running sale stays on the stand: its coins come only after the sale time.
  const Json selling = State(Init());
  EXPECT_EQ(Code(OnStand("goods.sell")), codes::kSaleNotOver);
  EXPECT_EQ(State(Init()), selling);
  Step(Init()["goodsList"].begin()->at("harvestTime").get<std::int64_t>() - Now());
  Json sold = OnStand("goods.sell");
  ASSERT_EQ(Code(sold), 0) << sold;
  EXPECT_EQ(sold["moduleProfileInfo"]["info"], "120");
  Json town = Init();
  EXPECT_TRUE(town["goodsList"].empty());
  EXPECT_EQ(Cashier(town), "120");
  Json paid = Call("goods.recycleCashier", Json::array({user, Now()}));
  ASSERT_EQ(Code(paid), 0) << paid;
  EXPECT_EQ(paid["gain"], 120);
  EXPECT_EQ(paid["moduleProfile"]["token"], 220);
  EXPECT_EQ(Code(Call("goods.recycleCashier", Json::array({user, Now()}))), codes::kCashierEmpty);
  town = Init();
  EXPECT_EQ(town["profile"]["token"], 220);
  EXPECT_EQ(Cashier(town), "0");
}

TEST_F(GoodsApiTest, WrappingsForEverAreNeverUsedUp) {
  Json bought = Call("goods.buyWrapper", Json::array({user, kRibbon, Now(), 1}));
  ASSERT_EQ(Code(bought), 0) << bought;
  EXPECT_EQ(bought["goods"]["isUnlock"], 1);
  EXPECT_EQ(bought["money"], 10);
  EXPECT_EQ(Code(Call("goods.buyWrapper", Json::array({user, kRibbon, Now(), 1}))), codes::kBoughtForEver);
  ASSERT_EQ(Code(Shelve("21x11", kDaisy, 5, kRibbon)), 0);
  ASSERT_EQ(Code(Shelve("23x11", kDaisy, 5, kRibbon)), 0);
  EXPECT_EQ(Init()["wrapperList"][std::to_string(kRibbon)]["count"], 0);
}

TEST_F(GoodsApiTest, RefusalsChangeNothing) {
  std::string otherToken;
  std::int64_t other = Login("visitor", otherToken);
  const std::int64_t u = user, t = Now();
  const Json none = Json::array();
  struct Case {
    const char* what;
    std::string api;
    Json params;
    int code;
  };
  const std::vector<Case> cases = {
      {"another user's id", "goods.onShelf", {other, "21x11", 3, kDaisy, 1, -1, none, t, 1}, codes::kNotTheCaller},
      {"no cell", "goods.onShelf", {u, "21-11", 3, kDaisy, 1, -1, none, t, 1}, codes::kBadParameter},
      {"layer as text", "goods.onShelf", {u, "21x11", "3", kDaisy, 1, -1, none, t, 1}, codes::kBadParameter},
      {"nothing there", "goods.onShelf", {u, "25x15", 3, kDaisy, 1, -1, none, t, 1}, codes::kNothingThere},
      {"a bench", "goods.onShelf", {u, "12x12", 3, kDaisy, 1, -1, none, t, 1}, codes::kNotAStand},
      {"a stand outside the shop", "goods.onShelf", {u, "11x11", 3, kDaisy, 1, -1, none, t, 1},
       codes::kStandOutsideShop},
      {"no count", "goods.onShelf", {u, "21x11", 3, kDaisy, 0, -1, none, t, 1}, codes::kBadParameter},
      {"gifts not a list", "goods.onShelf", {u, "21x11", 3, kDaisy, 1, -1, kCard, t, 1}, codes::kBadParameter},
      {"sale flag 2", "goods.onShelf", {u, "21x11", 3, kDaisy, 1, -1, none, t, 2}, codes::kBadParameter},
      {"goods without a sell row", "goods.onShelf", {u, "21x11", 3, kPlainFlower, 1, -1, none, t, 1},
       codes::kNoSellRow},
      {"more than the stand shows", "goods.onShelf", {u, "21x11", 3, kDaisy, 6, -1, none, t, 1},
       codes::kShelfTooSmall},
      {"more than the stock", "goods.onShelf", {u, "21x11", 3, kPosy, 3, -1, none, t, 1},
       codes::kItemCountNotEnough},
      {"a wrapped product", "goods.onShelf", {u, "21x11", 3, kPosy, 1, kRibbon, none, t, 1},
       codes::kNotForTheseGoods},
      {"a wrapping as a gift", "goods.onShelf", {u, "21x11", 3, kDaisy, 1, -1, {kRibbon}, t, 1},
       codes::kNotForTheseGoods},
      {"a wrapping never bought", "goods.onShelf", {u, "21x11", 3, kDaisy, 1, kRibbon, none, t, 1},
       codes::kItemCountNotEnough},
      {"a gift never bought", "goods.onShelf", {u, "21x11", 3, kDaisy, 1, -1, {kCard}, t, 1},
       codes::kItemCountNotEnough},
      {"selling an empty stand", "goods.onSell", {u, "21x11", 3, t}, codes::kGoodsNotDisplayed},
      {"taking down nothing", "goods.offShelf", {u, "21x11", 3, t}, codes::kStandEmpty},
      {"collecting nothing", "goods.getExp", {u, "21x11", 3, t}, codes::kStandEmpty},
      {"speeding up nothing", "goods.sellUpSpeed", {u, "21x11", 3, 1, t}, codes::kStandEmpty},
      {"negative cost", "goods.sellUpSpeed", {u, "21x11", 3, -1, t}, codes::kBadParameter},
      {"selling nothing", "goods.sell", {u, "21x11", 3, t}, codes::kStandEmpty},
      {"a gift bought as a wrapping", "goods.buyWrapper", {u, kCard, t, 0}, codes::kNotForSale},
      {"a wrapping above the level", "goods.buyWrapper", {u, kLace, t, 0}, codes::kLevelTooLow},
      {"for-ever flag 2", "goods.buyWrapper", {u, kRibbon, t, 2}, codes::kBadParameter},
      {"a daisy as a gift", "goods.buyGift", {u, kDaisy, t}, codes::kNotForSale},
      {"another user's register", "goods.recycleCashier", {other, t}, codes::kNotTheCaller},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json before = State(Init());
    Json answer = Call(c.api, c.params);
    EXPECT_EQ(Code(answer), c.code) << answer;
    EXPECT_EQ(State(Init()), before);
  }
}

// Decorating: a piece goes onto shop land, is taken back and another takes its cell; a wall piece
// lies on a layer of its own above the floor.
TEST_F(GoodsApiTest, ShopPiecesArePaintedOverOnShopLand) {
  auto put = [&](int id, const char* cell) {
    return Call("building.put", Json::array({user, id, {cell, cell}, {2}, 3, 1, Now()}));
  };
  ASSERT_EQ(Code(put(kOakFloor, "25x15")), 0);
  EXPECT_EQ(Code(put(kCreamWall, "25x15")), 0);
  EXPECT_EQ(Code(put(kTileFloor, "25x15")), codes::kCellsTaken);
  ASSERT_EQ(Code(Call("building.takeback", Json::array({user, "25x15", 1}))), 0);
  EXPECT_EQ(Code(put(kTileFloor, "25x15")), 0);
  EXPECT_EQ(Code(Call("building.put", Json::array({user, kOakFloor, {"15x15", "15x15"}, {1}, 3, 1, Now()}))),
            codes::kWrongLand);
}

TEST_F(GoodsApiTest, AVisitorSeesTheStandsButNotTheirTakings) {
  ASSERT_EQ(Code(Call("goods.buyWrapper", Json::array({user, kRibbon, Now(), 0}))), 0);
  ASSERT_EQ(Code(Shelve("21x11", kDaisy, 2, kRibbon)), 0);
  std::string otherToken;
  std::int64_t visitor = Login("visitor", otherToken);
  token.swap(otherToken);
  int ownIndex = pkgIndex;
  pkgIndex = 0;
  std::int64_t owner = user;
  Json seen = Call("visit.init", Json::array({visitor, owner, 1}));
  token.swap(otherToken);
  pkgIndex = ownIndex;
  ASSERT_EQ(seen["goodsList"].size(), 1u) << seen;
  const Json& goods = *seen["goodsList"].begin();
  EXPECT_EQ(goods["itemDefId"], kDaisy);
  EXPECT_EQ(goods["wrapperId"], kRibbon);
  EXPECT_TRUE(goods["rewards"].empty());
  EXPECT_TRUE(seen["wrapperList"].empty());
  EXPECT_FALSE(seen["profileInfoList"].contains("4"));
}

}  // namespace
}  // namespace server
