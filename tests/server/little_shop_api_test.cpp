// The little shop and its partner as the server decides them, on a small town: a shop row of 2
// base slots, 2 more for 5 and 9 gems, 1 friend slot at 2 friends, a 600 s stock of daisies
// (2..2 units at 4 coins a unit) and a 3-gem restock; a partner on a 100 s trial, hired for a day
// at 8 gems or for three days by one contract (the player holds one), bringing 2 batches of 3
// units, resting 50 s after the last is bought.
#include <gtest/gtest.h>

#include <string>

#include "server/api/game_content.h"
#include "server/store/social.h"
#include "server/store/collections.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

constexpr int kShopDaisy = 40010001, kShopDefId = 28910001, kContract = 44010001, kShopPiece = 41030001;
constexpr std::int64_t kShopStart = 1'700'000'000;

Json ShopItem(int id, int depot, int level = 1) {
  return Json{{"itemDefId", id}, {"type", id / 10000}, {"quickBuyCost", 0.0}, {"recycleId", ""},
              {"recycleCount", 0}, {"unlockLv", level}, {"warehouseId", depot}};
}

// withPiece: a trade row for the collection piece too (the stock may then draw it).
MapContent::Tables ShopTables(bool withPiece) {
  MapContent::Tables t;
  t["Bm_ground_areaConfig"] =
      Json::array({{{"areaId", 1}, {"startingX", 10}, {"startingY", 10}, {"endingX", 19}, {"endingY", 19}}});
  t["Bm_ground_blockConfig"] =
      Json::array({{{"blockId", 1}, {"areaIds", {1}}, {"preBlocks", {-1}}, {"unlockLv", 1}, {"blockType", 1}}});
  t["Bm_game_system_unlockConfig"] =
      Json::array({{{"sysId", 17000037}, {"level", 1}}, {{"sysId", 17000042}, {"level", 1}}});
  t["Bm_building_stallConfig"] = Json::array({{{"buildingDefId", kShopDefId}, {"counterBase", 2}, {"counterBuyLimit", 2},
                                               {"counterBuyCosts", {5, 9}}, {"counterFriendLimit", 1},
                                               {"counterFriendRequires", {2}}, {"luckyShopId", 0},
                                               {"normalItemIntervals", {2, 2}}, {"normalItemPriceParameter", 1.0},
                                               {"refreshCd", 600}, {"refreshCost", 3}}});
  t["Bm_building_stall_partnerConfig"] = Json::array(
      {{{"partnerId", "1"}, {"freetime", 100}, {"prices", Json::array({{{"days", "86400"}, {"cost", 8}}, {{"days", "x"}, {"cost", 1}}})},
        {"discounts", {0}}, {"couponId", "0740144010001"}, {"couponCosts", Json::array({{{"days", "259200"}, {"cost", 1}}})}, {"partnerCd", 50}, {"purchaseCount", 2},
        {"goodsCountIntervals", {3, 3}}, {"goodsPriceIntervals", {1.0, 1.0}}}});
  t["Bm_item_tradeConfig"] = Json::array({{{"itemDefId", kShopDaisy}, {"moneyType", 1}, {"priceLimitLow", 4},
                                           {"priceLimitHigh", 8}, {"countLimit", 10}, {"tradeExp", 1}, {"salable", true}},
                                          {{"itemDefId", 40010002}, {"moneyType", 1}, {"priceLimitLow", 4},
                                           {"priceLimitHigh", 8}, {"countLimit", 10}, {"tradeExp", 1}, {"salable", true}},
                                          {{"itemDefId", kShopPiece}, {"moneyType", 1}, {"priceLimitLow", 4},
                                           {"priceLimitHigh", 8}, {"countLimit", 10}, {"tradeExp", 1}, {"salable", true}}});
  if (!withPiece) t["Bm_item_tradeConfig"].erase(2);
  return t;
}

std::shared_ptr<const GameContent> ShopContent(bool withPiece = false) {
  Json town = Json::parse(R"({"townName": "Shop", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 20, "bonusMoney": 0, "purchasedMoney": 0},
    "info": [{"infoType": 6, "info": "[1]"}], "buildings": [], "items": [{"itemDefId": 44010001, "count": 1}]})");
  // 40010002 opens only at level 9: the partner cannot fetch it yet.
  // 41030001 is a collection piece, fetched by the partner only once collected.
  Json items = Json::array({ShopItem(kShopDaisy, 2402), ShopItem(40010002, 2402, 9), ShopItem(kContract, 2401),
                            ShopItem(kShopPiece, 2401)});
  items.back()["isCollection"] = true;
  return GameContent::FromJson(town, items, Json::parse(R"([{"gemGoldRatio": 10}])"), ShopTables(withPiece));
}

class LittleShopApiTest : public ::testing::Test {
 protected:
  explicit LittleShopApiTest(bool withPiece = false)
      : server({.developerMode = true, .gmt = kShopStart, .gameContent = ShopContent(withPiece)}) {
    Login();
  }

  // A new session (a long wait outlives the token).
  void Login() {
    pkgIndex = 0;
    std::string entry = Json::array({Json::array({"game.login", Json::array({"shopper", "dev", "1001", 7})})}).dump();
    Json answer = test::Post(server, test::Package({entry}));
    token = answer["msg"][0]["TOKEN"].get<std::string>();
    user = answer["msg"][0]["USER_ID"].get<std::int64_t>();
  }

  // `middle`: the parameters between the user and the time, as a list written out with
  // Json::array (a braced list of one value is read as that value by one compiler and as a list of
  // it by another).
  Json Call(const std::string& api, Json middle = Json::array()) {
    Json params = Json::array({user});
    for (const Json& v : middle) params.push_back(v);
    params.push_back(Now());
    return CallWith(api, params);
  }
  Json CallWith(const std::string& api, const Json& params) {
    std::string entry = Json::array({Json::array({api, params})}).dump();
    Json answer = test::Post(server, test::Package({entry}, token, pkgIndex++));
    return answer["msg"].is_array() && !answer["msg"].empty() ? answer["msg"][0] : answer;
  }
  static int Code(const Json& m) { return m.is_object() && m.contains("code") ? m["code"].get<int>() : -1; }
  std::int64_t Now() { return server.clock().NowSeconds(); }
  void Step(std::int64_t s) { server.clock().Set(Now() + s); }
  Json Town() { return Call("game.init", Json::array()); }
  // Everything a little-shop request may change: the purse, the stock and both records.
  Json State() {
    Json town = Town();
    return Json{{"profile", town["profile"]}, {"payment", town["profilePayment"]}, {"items", town["itemList"]},
                {"shop", Call("flowerShop.getShopInfo", {0})["flowerShop"]},
                {"partner", Call("flowerShop.getPartnerInfo")["partnerShop"]}};
  }
  static int Owned(const Json& town, int id) {
    auto it = town["itemList"].find(std::to_string(id));
    return it == town["itemList"].end() ? 0 : it->begin()->at("count").get<int>();
  }

  testing::Server server;
  std::int64_t user = 0;
  std::string token;
  int pkgIndex = 0;
};

TEST_F(LittleShopApiTest, AStockIsMadeForTheOpenSlotsAndRenewedWhenItsPeriodEnds) {
  Json shop = Call("flowerShop.getShopInfo", {99})["flowerShop"];
  EXPECT_EQ(shop["lastTime"], kShopStart);
  // The friend count the client sends is not believed: no friend slot opens.
  EXPECT_EQ(shop["friendCount"], 0);
  ASSERT_EQ(shop["flowerItemList"].size(), 2u);
  const Json& slot = shop["flowerItemList"]["0"];
  EXPECT_EQ(slot["id"], kShopDaisy);
  EXPECT_EQ(slot["count"], 2);
  EXPECT_EQ(slot["priceId"], 741111000001);
  EXPECT_EQ(slot["priceCount"], 8);
  Step(599);
  EXPECT_EQ(Call("flowerShop.getShopInfo", {0})["flowerShop"]["lastTime"], kShopStart);
  Step(1);
  EXPECT_EQ(Call("flowerShop.getShopInfo", {0})["flowerShop"]["lastTime"], kShopStart + 600);
  // Two players who follow back are two friends: the friend slot opens with its goods.
  {
    store::Transaction tx = server.store().Begin();
    for (std::int64_t other : {7001, 7002, 7003}) store::SaveFollow(tx, user, other, kShopStart);
    for (std::int64_t other : {7001, 7002}) store::SaveFollow(tx, other, user, kShopStart);
    tx.Commit();
  }
  shop = Call("flowerShop.getShopInfo", {0})["flowerShop"];
  EXPECT_EQ(shop["friendCount"], 1);
  EXPECT_EQ(shop["flowerItemList"].size(), 3u);
}

TEST_F(LittleShopApiTest, APurchasePaysTheSlotsPriceAndTakesItsGoodsOnce) {
  Call("flowerShop.getShopInfo", {0});
  Json bought = Call("flowerShop.buyItem", {1});
  ASSERT_EQ(Code(bought), 0) << bought;
  EXPECT_EQ(bought["status"], true);
  Json town = Town();
  EXPECT_EQ(town["profile"]["token"], 92);
  EXPECT_EQ(Owned(town, kShopDaisy), 2);
  Json before = State();
  EXPECT_EQ(Code(Call("flowerShop.buyItem", {1})), codes::kLittleShopSoldOut);
  EXPECT_EQ(Code(Call("flowerShop.buyItem", {2})), codes::kLittleShopNoSuchSlot);
  Step(600);
  // The period ended: the old stock is not sold; a later fetch brings a new one.
  EXPECT_EQ(Code(Call("flowerShop.buyItem", {0})), codes::kLittleShopStockEnded);
  before["shop"] = State()["shop"];
  EXPECT_EQ(State(), before);
}

TEST_F(LittleShopApiTest, SlotsAreBoughtByTheRowsPricesUpToItsLimitAndARestockCostsItsGems) {
  Call("flowerShop.getShopInfo", {0});
  Json first = Call("flowerShop.buyCounter");
  ASSERT_EQ(Code(first), 0) << first;
  EXPECT_EQ(first["flowerShop"]["costCount"], 1);
  EXPECT_EQ(first["flowerShop"]["flowerItemList"].size(), 3u);
  EXPECT_EQ(Code(Call("flowerShop.buyCounter")), 0);
  EXPECT_EQ(Town()["profilePayment"]["money"], 20 - 5 - 9);
  Json before = State();
  EXPECT_EQ(Code(Call("flowerShop.buyCounter")), codes::kLittleShopSlotLimit);
  Step(10);
  Json restock = Call("flowerShop.flushCounter");
  ASSERT_EQ(Code(restock), 0) << restock;
  EXPECT_EQ(restock["flowerShop"]["lastTime"], kShopStart + 10);
  EXPECT_EQ(Town()["profilePayment"]["money"], 3);
  EXPECT_EQ(Code(Call("flowerShop.flushCounter")), 0);
  // 0 gems left: the next restock is refused and changes nothing.
  Json poor = State();
  EXPECT_EQ(Code(Call("flowerShop.flushCounter")), codes::kNotEnoughDiamonds);
  EXPECT_EQ(State(), poor);
  (void)before;
}

TEST_F(LittleShopApiTest, ARestockWithoutAnIntegerSecondIsRefusedAndChangesNothing) {
  Call("flowerShop.getShopInfo", {0});
  Json before = State();
  const Json params[] = {Json::array({user}), Json::array({user, "soon"}), Json::array({user, Json::object()}),
                         Json::array({user, Json::array()})};
  for (const Json& p : params) EXPECT_EQ(Code(CallWith("flowerShop.flushCounter", p)), codes::kBadParameter) << p;
  EXPECT_EQ(State(), before);
  EXPECT_EQ(Code(CallWith("flowerShop.flushCounter", Json::array({user, Now()}))), 0);
}

TEST_F(LittleShopApiTest, ThePartnerTripsOnlyWhileHiredOutOfHisRestAndWithEveryBatchBought) {
  Json partner = Call("flowerShop.getPartnerInfo")["partnerShop"];
  EXPECT_EQ(partner["isFreeMode"], 0);
  EXPECT_EQ(partner["expireTime"], kShopStart + 100);
  // A refusal of each rule changes nothing.
  struct Case {
    const char* api;
    Json middle;
    int code;
  };
  const Case refusals[] = {
      {"flowerShop.employPartnerTime", {86400, 1}, codes::kPartnerStillHired},
      {"flowerShop.partner", Json::array({Json::array({40010002})}), codes::kPartnerGoodsRefused},
      {"flowerShop.partner", Json::array({Json::array({12345})}), codes::kPartnerGoodsRefused},
      {"flowerShop.getPartnerItem", {0}, codes::kPartnerNoSuchBatch},
  };
  for (const Case& c : refusals) {
    Json before = State();
    EXPECT_EQ(Code(Call(c.api, c.middle)), c.code) << c.api;
    EXPECT_EQ(State(), before) << c.api;
  }
  Json sent = Call("flowerShop.partner", Json::array({Json::array({kShopDaisy, kShopDaisy, kShopDaisy})}));
  ASSERT_EQ(Code(sent), 0) << sent;
  ASSERT_EQ(sent["partnerShop"]["partnerItemList"].size(), 2u);
  EXPECT_EQ(sent["partnerShop"]["partnerItemList"]["1"]["count"], 3);
  EXPECT_EQ(sent["partnerShop"]["partnerItemList"]["1"]["priceCount"], 12);
  EXPECT_EQ(Code(Call("flowerShop.partner", Json::array({Json::array({kShopDaisy})}))), codes::kPartnerBatchesWaiting);
  EXPECT_EQ(Code(Call("flowerShop.getPartnerItem", {0})), 0);
  EXPECT_EQ(Code(Call("flowerShop.getPartnerItem", {0})), codes::kPartnerNoSuchBatch);
  EXPECT_EQ(Code(Call("flowerShop.getPartnerItem", {1})), 0);
  Json town = Town();
  EXPECT_EQ(Owned(town, kShopDaisy), 6);
  EXPECT_EQ(town["profile"]["token"], 100 - 24);
  // The last batch bought starts the rest.
  EXPECT_EQ(Call("flowerShop.getPartnerInfo")["partnerShop"]["partnerCd"], kShopStart + 50);
  EXPECT_EQ(Code(Call("flowerShop.partner", Json::array({Json::array({kShopDaisy})}))), codes::kPartnerResting);
  Step(100);
  EXPECT_EQ(Code(Call("flowerShop.partner", Json::array({Json::array({kShopDaisy})}))), codes::kPartnerNotHired);
  EXPECT_EQ(Code(Call("flowerShop.employPartnerTime", {3600, 1})), codes::kPartnerNoSuchOffer);
  EXPECT_EQ(Code(Call("flowerShop.employPartnerTime", {86400, 0})), codes::kPartnerNoSuchOffer);
  Json hired = Call("flowerShop.employPartnerTime", {86400, 1});
  ASSERT_EQ(Code(hired), 0) << hired;
  partner = Call("flowerShop.getPartnerInfo")["partnerShop"];
  EXPECT_EQ(partner["isFreeMode"], 1);
  EXPECT_EQ(partner["expireTime"], kShopStart + 100 + 86400);
  EXPECT_EQ(Town()["profilePayment"]["money"], 12);
}

class LittleShopPieceTest : public LittleShopApiTest {
 protected:
  LittleShopPieceTest() : LittleShopApiTest(true) {}
};

// The partner's goods picker offers only collected goods: the server fetches no piece the
// player has not collected.
TEST_F(LittleShopPieceTest, ThePartnerFetchesACollectionPieceOnlyOnceItIsCollected) {
  Call("flowerShop.getPartnerInfo");
  const Json before = State();
  EXPECT_EQ(Code(Call("flowerShop.partner", Json::array({Json::array({kShopDaisy, kShopPiece})}))), codes::kPartnerGoodsRefused);
  EXPECT_EQ(State(), before);
  {
    auto tx = server.store().Begin();
    store::SaveCollection(tx, user, store::CollectionRecord{kShopPiece, 1, true});
    tx.Commit();
  }
  Json sent = Call("flowerShop.partner", Json::array({Json::array({kShopDaisy, kShopPiece})}));
  ASSERT_EQ(Code(sent), 0) << sent;
  EXPECT_EQ(sent["partnerShop"]["partnerItemList"]["1"]["itemId"], kShopPiece);
}

TEST_F(LittleShopApiTest, AContractHiresThePartnerForItsLengthAndIsUsedUp) {
  // The first look starts the trial; the contract hires once it is over.
  Call("flowerShop.getPartnerInfo");
  Step(100);
  Json hired = Call("flowerShop.employPartnerTime", {259200, 0});
  ASSERT_EQ(Code(hired), 0) << hired;
  Json town = Town();
  EXPECT_EQ(Owned(town, kContract), 0);
  EXPECT_EQ(town["profilePayment"]["money"], 20);
  Json partner = Call("flowerShop.getPartnerInfo")["partnerShop"];
  EXPECT_EQ(partner["isFreeMode"], 1);
  EXPECT_EQ(partner["expireTime"], kShopStart + 100 + 259200);
  // Once the hire ends, no contract is left: the next contract hire is refused and changes nothing.
  Step(259200);
  Login();
  Json before = State();
  EXPECT_EQ(Code(Call("flowerShop.employPartnerTime", {259200, 0})), codes::kItemCountNotEnough);
  EXPECT_EQ(State(), before);
}

}  // namespace
}  // namespace server
