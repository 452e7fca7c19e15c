// The market as the server decides it, between a seller and a buyer on a small content: daisies
// (coins, 10-20 a unit, 5 a listing, 30 trade experience), axes (diamonds, 5-9, 3 a listing), a
// row that cannot hold a listing and one that is not salable; stall levels at 0, 20 and 100
// experience with 4, 6 and 8 slots; slots for diamonds priced 5 and 10 (limit 3); a 60-second
// clearing, a 40 experience day cap, a 2-diamond take-down; the robot's lucky goods; roses from
// level 2 and a collection piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/game_content.h"
#include "server/store/collections.h"
#include "server/store/players.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
// Named: the server tests compile as one unit and share names like kStart.
namespace market_api_test {

using wire::Json;
using test::Code;
using test::Owned;

// Sends the market requests of two logged-in players to a server running inside the test and
// compares answer codes, goods, coins, diamonds and stall contents. The fixture builds the server
// from a small hand-made content, logs both players in and wraps the requests, while a few helpers
// write to the store directly to reach states that would take many requests. Both players start
// from the same town, so the expected balances are its numbers plus and minus what the test did.
// The tests count on the server's clock standing still between two calls of Step, which is why end
// times are compared to the exact second.
constexpr int kStall = 28060001, kDaisy = 40010001, kAxe = 41020001, kBroken = 40020001, kLog = 30010001,
              kRose = 100101, kPiece = 41030001;
constexpr std::int64_t kStart = 1'700'000'000;

// The type is the id without its last four digits, so 40010001 gives 4001. The level defaults to
// 1, the level of the starting town, so an item is locked at the start only when a higher one is
// passed, as for kRose.
Json MarketItem(int id, int depot, int level = 1) {
  return Json{{"itemDefId", id}, {"type", id / 10000}, {"quickBuyCost", 0.0}, {"recycleId", ""},
              {"recycleCount", 0}, {"unlockLv", level}, {"warehouseId", depot}};
}

// The limits are per unit, while a listing names one price for the whole lot. Two daisies at 10 to
// 20 therefore take a price from 20 to 40, both ends included.
Json TradeRow(int id, int money, int low, int high, int limit, int exp, bool salable = true) {
  return Json{{"itemDefId", id}, {"moneyType", money}, {"priceLimitLow", low}, {"priceLimitHigh", high},
              {"countLimit", limit}, {"tradeExp", exp}, {"salable", salable}};
}

std::shared_ptr<const GameContent> MarketContentForTest() {
  MapContent::Tables t;
  // The row's coolDownId 8 points at the speed-up tiers further down, which price both the skipped
  // clearing of a sale and the skipped cooldown of an advertisement. The take-down has its own
  // fixed cost of 2.
  t["Bm_building_tradeConfig"] = Json::array({{{"itemDefId", kStall}, {"counterBuyLimit", 3}, {"counterBuyCosts", {5, 10}},
                                               {"dealFinishTime", 60}, {"adCooldown", 600}, {"adDuration", 1800},
                                               {"coolDownId", 8}, {"tradeExpLimitPerDay", 40}, {"tearCost", 2}}});
  // The third row has its low limit 9 above its high limit 4, so no price can fit it. The log's
  // limits are sound, and its listing is refused for the salable flag alone.
  t["Bm_item_tradeConfig"] = Json::array({TradeRow(kDaisy, 1, 10, 20, 5, 30), TradeRow(kAxe, 2, 5, 9, 3, 12),
                                          TradeRow(kBroken, 1, 9, 4, 5, 1), TradeRow(kLog, 1, 1, 2, 5, 1, false),
                                          TradeRow(kRose, 1, 1, 2, 5, 1), TradeRow(kPiece, 1, 1, 2, 5, 1)});
  // The thresholds are totals, not steps: one daisy sale brings 30, which passes 20 but not 100
  // and so gives level 2 with 6 slots.
  t["Bm_building_trade_expConfig"] =
      Json::array({{{"tradeLevel", 1}, {"tradeExp", 0}, {"counter", 4}, {"leverIcon", "a"}},
                   {{"tradeLevel", 2}, {"tradeExp", 20}, {"counter", 6}, {"leverIcon", "b"}},
                   {{"tradeLevel", 3}, {"tradeExp", 100}, {"counter", 8}, {"leverIcon", "c"}}});
  t["Bm_item_lucky_goodsConfig"] = Json::array(
      {{{"luckyGoodsId", 101}, {"luckyShopId", 1}, {"weight", 10}, {"itemId", "0720140010001"}, {"level", 1},
        {"count", 3}, {"moneyType", "0741111000001"}, {"cost", 30}, {"discount", 1.0}},
       {{"luckyGoodsId", 102}, {"luckyShopId", 1}, {"weight", 10}, {"itemId", "0720141020001"}, {"level", 1},
        {"count", 1}, {"moneyType", "0741111000001"}, {"cost", 500}, {"discount", 1.0}}});
  // The tier taken is the highest whose limit does not exceed the time left: 60 and 599 seconds
  // both cost 3, and 59 would cost 1.
  t["Bm_game_speedupConfig"] = Json::array(
      {{{"coolDownId", 8}, {"gemCosts", Json::array({{{"timeLimit", "0"}, {"cost", 1}}, {{"timeLimit", "60"}, {"cost", 3}}})}}});
  // An achievement counting each market condition type.
  Json conditions = Json::array(), tasks = Json::array();
  // The count of a million keeps the conditions from completing, so the tests can read the bare
  // progress. Task and condition ids are built from the type, 1100 giving 96001100 and 92001100,
  // and the mission test rebuilds them in the same way.
  for (int type : {1100, 1200, 2711}) {
    conditions.push_back(Json{{"conditionId", 92000000 + type}, {"content", std::to_string(type) + "00000000"},
                              {"count", 1000000}, {"gemForSkipping", -1}, {"guideId", "-1"}, {"text", "t"}, {"icon", "i"}});
    tasks.push_back(Json{{"taskId", 96000000 + type}, {"taskType", 98}, {"conditionIds", {92000000 + type}},
                         {"preTask", -1}, {"nextTasks", Json::array()}, {"basicRewardss", Json::array()}, {"score", 0}});
  }
  t["Bm_task_conditionConfig"] = conditions;
  t["Bm_taskConfig"] = tasks;
  // Both players begin with 100 coins (token) and 40 diamonds (money). The balances expected in
  // the tests are worked out from these two numbers, so a change here moves them all.
  Json town = Json::parse(R"({"townName": "Stalls", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 40, "bonusMoney": 0, "purchasedMoney": 0}, "info": [], "buildings": []})");
  // Three axes are exactly one full listing, which lets a test empty the stock with a single
  // request.
  town["items"] = Json::array({{{"itemDefId", kDaisy}, {"count", 10}}, {{"itemDefId", kAxe}, {"count", 3}},
                               {{"itemDefId", kBroken}, {"count", 5}}, {{"itemDefId", kLog}, {"count", 5}}, {{"itemDefId", kRose}, {"count", 2}},
                               {{"itemDefId", kPiece}, {"count", 2}}});
  Json items = Json::array({MarketItem(kDaisy, 2402), MarketItem(kAxe, 2401), MarketItem(kBroken, 2402),
                            MarketItem(kLog, 2401), MarketItem(kStall, 0), MarketItem(kRose, 2402, 2),
                            MarketItem(kPiece, 2401)});
  // This marks the last entry of the list, so kPiece has to stay last; an item appended after it
  // would become the collection piece instead.
  items.back()["isCollection"] = true;
  return GameContent::FromJson(town, items, Json::parse(R"([{"gemGoldRatio": 10}])"), t);
}

class MarketApiTest : public ::testing::Test {
 protected:
  // The server is built in the initializer list, before the logins in the body need it. It gets a
  // new content for each test, and nothing is carried from one test to the next.
  MarketApiTest() : server({.developerMode = true, .gmt = kStart, .gameContent = MarketContentForTest()}) {
    seller = test::DevLogin(server, "seller");
    buyer = test::DevLogin(server, "buyer");
  }
  Json Call(test::Session& s, const std::string& api, const Json& params) { return test::CallFirst(server, api, params, s); }
  Json Init(test::Session& s) { return Call(s, "game.init", Json::array({s.userId})); }
  std::int64_t Now() { return server.clock().NowSeconds(); }
  // Moves the clock relative to where it stands, so consecutive steps add up.
  void Step(std::int64_t seconds) { server.clock().Set(Now() + seconds); }
  // The price is that of the whole listing: 2 daisies at 30 are 15 a unit. The second sent is the
  // server's own, so no clock difference plays into these tests.
  Json List(test::Session& s, int slot, int item, int count, int price) {
    return Call(s, "Transaction.upperColumn", Json::array({s.userId, Now(), slot, item, count, price}));
  }
  // The stall bought from is fixed to the seller's. A purchase by the seller from the own stall
  // can be made with it too, but the test writes that request out to show both ids.
  Json Buy(test::Session& s, int slot, int item, int count, int price) {
    return Call(s, "Transaction.buyItemDefId", Json::array({s.userId, seller.userId, Now(), slot, item, count, price}));
  }
  // The tests look at a player's own stall with owner -1 or with the player's own id; a visitor
  // passes the id of the stall's owner.
  Json Stall(test::Session& s, std::int64_t owner) {
    return Call(s, "Transaction.visitShop", Json::array({s.userId, owner, Now()}));
  }
  // What a market request may change of a player.
  Json State(test::Session& s) {
    // Two States are compared only with no Step between them, so a difference comes from the
    // requests and not from time passing.
    Json town = Init(s);
    return Json{{"items", town["itemList"]}, {"profile", town["profile"]}, {"payment", town["profilePayment"]},
                {"stall", Stall(s, s.userId)}};
  }

  // Writes the level into the store past the requests, and the commit makes it visible to them.
  // ASSERT_TRUE leaves this function only: a missing player is reported as a failure, but the
  // calling test runs on.
  void SetLevel(const test::Session& s, int level) {
    auto tx = server.store().Begin();
    auto player = store::LoadPlayer(tx, s.userId);
    ASSERT_TRUE(player);
    player->level = level;
    store::SavePlayer(tx, *player);
    tx.Commit();
  }
  void SetTownName(const test::Session& s, const std::string& name) {
    auto tx = server.store().Begin();
    auto player = store::LoadPlayer(tx, s.userId);
    ASSERT_TRUE(player);
    player->townName = name;
    store::SavePlayer(tx, *player);
    tx.Commit();
  }
  // Stores the record of a collected item directly. The same listing or purchase that was refused
  // with kNotCollected goes through after it.
  void Collect(const test::Session& s, int item) {
    auto tx = server.store().Begin();
    store::SaveCollection(tx, s.userId, store::CollectionRecord{item, 1, true});
    tx.Commit();
  }

  testing::Server server;
  test::Session seller, buyer;
};

TEST_F(MarketApiTest, ListingKeepsToTheRowsLimitsAndTheOpenSlots) {
  const Json before = State(seller);
  // Each row breaks one rule and keeps the others, so its code can come from that rule alone. Six
  // daisies at 60 would fit the price range of 60 to 120 and fail on the count limit of 5. A count
  // of 0 at price 0 would fit a range of 0 to 0, so it needs a refusal of its own.
  const struct {
    const char* what;
    int slot, item, count, price, code;
  } refusals[] = {
      {"not salable", 1, kLog, 1, 1, codes::kMarketNotSalable},
      {"limits that cannot hold", 1, kBroken, 1, 5, codes::kMarketNotSalable},
      {"more than the count limit", 1, kDaisy, 6, 60, codes::kMarketOutOfLimits},
      {"below count x low", 1, kDaisy, 2, 19, codes::kMarketOutOfLimits},
      {"above count x high", 1, kDaisy, 2, 41, codes::kMarketOutOfLimits},
      {"no count", 1, kDaisy, 0, 0, codes::kMarketOutOfLimits},
      {"a slot the level does not open", 5, kDaisy, 1, 10, codes::kMarketSlotClosed},
      {"slot 0", 0, kDaisy, 1, 10, codes::kMarketSlotClosed},
  };
  for (const auto& r : refusals) EXPECT_EQ(Code(List(seller, r.slot, r.item, r.count, r.price)), r.code) << r.what;
  // One comparison covers all the refusals above: together they took no goods, no money and no
  // slot.
  EXPECT_EQ(State(seller), before);
  ASSERT_EQ(Code(List(seller, 1, kDaisy, 2, 30)), 0);
  EXPECT_EQ(Code(List(seller, 1, kDaisy, 1, 10)), codes::kMarketSlotBusy);
  // 27 is exactly 3 x 9, so the upper price limit is still allowed, and 3 is exactly the count
  // limit.
  EXPECT_EQ(Code(List(seller, 2, kAxe, 3, 27)), 0);
  // One axe at 5 keeps to its row and slot 3 is free. It fails because the three axes left the
  // stock when they were listed, not when they are sold.
  EXPECT_EQ(Code(List(seller, 3, kAxe, 1, 5)), codes::kItemCountNotEnough);
  Json town = Init(seller);
  EXPECT_EQ(Owned(town, kDaisy), 8);
  EXPECT_EQ(Owned(town, kAxe), 0);
  Json stall = Stall(seller, -1);
  EXPECT_EQ(stall["columnList"]["1"]["state"], 0);
  EXPECT_EQ(stall["columnList"]["1"]["price"], 30);
  EXPECT_EQ(stall["shopLevel"], 1);
}

TEST_F(MarketApiTest, APurchaseClearsThenPaysTheSellerWithTradeExperienceUnderTheDayCap) {
  ASSERT_EQ(Code(List(seller, 1, kDaisy, 2, 30)), 0);
  const Json before = State(buyer);
  // The buyer repeats the item, count and price seen on the stall, and all must match the listing;
  // 20 against the listed 30 is refused rather than charged at either price.
  EXPECT_EQ(Code(Buy(buyer, 1, kDaisy, 2, 20)), codes::kMarketGoodsNotMatch);
  EXPECT_EQ(Code(Buy(buyer, 2, kDaisy, 2, 30)), codes::kMarketSlotEmpty);
  EXPECT_EQ(Code(Call(seller, "Transaction.buyItemDefId", Json::array({seller.userId, seller.userId, Now(), 1, kDaisy, 2, 30}))),
            codes::kMarketOwnStall);
  // At level 2 the seller may list roses, while the buyer is still at level 1. The refusal that
  // follows therefore shows that the buyer's own level is checked too.
  SetLevel(seller, 2);
  ASSERT_EQ(Code(List(seller, 3, kRose, 1, 2)), 0);
  EXPECT_EQ(Code(Buy(buyer, 3, kRose, 1, 2)), codes::kMarketLevelLocked);
  // With the rose gone, the daisies are the stall's only goods, so the buyer's market list can be
  // expected empty once they are sold.
  ASSERT_EQ(Code(Call(seller, "Transaction.downColumn", Json::array({seller.userId, Now(), 3}))), 0);
  EXPECT_EQ(State(buyer), before);
  // The market list shows the seller's stall to the buyer, never to the seller.
  Json list = Call(buyer, "Transaction.refreshList", Json::array({buyer.userId, Now()}));
  ASSERT_TRUE(list.contains(std::to_string(seller.userId))) << list;
  EXPECT_TRUE(Call(seller, "Transaction.refreshList", Json::array({seller.userId, Now()})).empty());

  // The buyer's name, quotes and backslash typed, reaches the stall as every player text does.
  SetTownName(buyer, R"("Bo" \)");
  ASSERT_EQ(Code(Buy(buyer, 1, kDaisy, 2, 30)), 0);
  Json town = Init(buyer);
  EXPECT_EQ(town["profile"]["token"], 70);
  EXPECT_EQ(Owned(town, kDaisy), 12);
  // A sold slot keeps its listing until the seller collects, so a late buyer gets another code
  // than for an empty slot.
  EXPECT_EQ(Code(Buy(buyer, 1, kDaisy, 2, 30)), codes::kMarketBoughtByOther);
  EXPECT_EQ(Call(seller, "game.bubble", Json::array({seller.userId}))["shopSellBubbleState"], 1);
  Json slot = Stall(seller, -1)["columnList"]["1"];
  EXPECT_EQ(slot["state"], 1);
  EXPECT_EQ(slot["bUid"], buyer.userId);
  // The expected text is the name with one more pair of quotes around it and nothing escaped
  // inside.
  EXPECT_EQ(slot["bName"], R"(""Bo" \")");
  // cd is the second at which the clearing ends, not the seconds left.
  EXPECT_EQ(slot["cd"], Now() + 60);
  EXPECT_TRUE(Call(buyer, "Transaction.refreshList", Json::array({buyer.userId, Now()})).empty());

  // Sold goods are not taken down; the takings wait for the clearing.
  EXPECT_EQ(Code(Call(seller, "Transaction.downColumn", Json::array({seller.userId, Now(), 1}))), codes::kMarketSlotSold);
  // The last parameter is the number of seconds to skip for diamonds. With 0 the request is a
  // plain collection, which has to wait for the clearing.
  EXPECT_EQ(Code(Call(seller, "Transaction.speedMoney", Json::array({seller.userId, Now(), 1, 0}))), codes::kMarketNotCleared);
  // This lands exactly on the end second, at which the collection is already allowed.
  Step(60);
  ASSERT_EQ(Code(Call(seller, "Transaction.speedMoney", Json::array({seller.userId, Now(), 1, 0}))), 0);
  EXPECT_EQ(Code(Call(seller, "Transaction.speedMoney", Json::array({seller.userId, Now(), 1, 0}))), codes::kMarketSlotEmpty);
  town = Init(seller);
  EXPECT_EQ(town["profile"]["token"], 130);
  Json stall = Stall(seller, -1);
  EXPECT_EQ(stall["shopExp"], 30);
  // The stall's level follows from its 30 trade experience, past the threshold of 20. It is
  // separate from the player level set above, which merely happens to be 2 as well.
  EXPECT_EQ(stall["shopLevel"], 2);
  EXPECT_EQ(Json::parse(town["profileInfoList"]["77"]["info"].get<std::string>())["exp"], 30);

  // Two more sales the same day: the second passes the cap in full, the third earns nothing.
  for (int expected : {60, 60}) {
    ASSERT_EQ(Code(List(seller, 1, kDaisy, 1, 10)), 0);
    ASSERT_EQ(Code(Buy(buyer, 1, kDaisy, 1, 10)), 0);
    Step(60);
    ASSERT_EQ(Code(Call(seller, "Transaction.speedMoney", Json::array({seller.userId, Now(), 1, 0}))), 0);
    EXPECT_EQ(Stall(seller, -1)["shopExp"], expected);
  }
}

TEST_F(MarketApiTest, SpeedUpTakeDownAndSlotsAreChargedInDiamonds) {
  ASSERT_EQ(Code(List(seller, 1, kDaisy, 2, 30)), 0);
  ASSERT_EQ(Code(Buy(buyer, 1, kDaisy, 2, 30)), 0);
  Json done = Call(seller, "Transaction.speedMoney", Json::array({seller.userId, Now(), 1, 60}));
  ASSERT_EQ(Code(done), 0);
  EXPECT_EQ(done["money"], 37);  // 60 seconds left: the tier of 60
  ASSERT_EQ(Code(List(seller, 1, kDaisy, 2, 30)), 0);
  // The take-down costs 2 diamonds, 37 to 35, and returns the goods: 10 less 2 sold, less 2
  // listed, plus 2 back leaves 8.
  ASSERT_EQ(Code(Call(seller, "Transaction.downColumn", Json::array({seller.userId, Now(), 1}))), 0);
  Json town = Init(seller);
  EXPECT_EQ(town["profilePayment"]["money"], 35);
  EXPECT_EQ(Owned(town, kDaisy), 8);
  // Slots for diamonds: only the next ordinal, and the short cost list ends the offer.
  const struct {
    // The rows build on each other. Ordinal 2 is refused while 1 is not bought, then 1 costs 5 and
    // 2 costs 10. Ordinal 3 is within the limit of 3 but has no cost in the list, so it is not
    // sold.
    int ordinal, code, money;
  } slots[] = {{2, codes::kMarketNoSlotForSale, 35}, {1, 0, 30}, {2, 0, 20}, {3, codes::kMarketNoSlotForSale, 20}};
  for (const auto& s : slots) {
    EXPECT_EQ(Code(Call(seller, "Transaction.buyUnlockColumn", Json::array({seller.userId, Now(), s.ordinal}))), s.code)
        << s.ordinal;
    EXPECT_EQ(Init(seller)["profilePayment"]["money"], s.money) << s.ordinal;
  }
  EXPECT_EQ(Stall(seller, -1)["unlockNum"], 2);
  EXPECT_EQ(Code(List(seller, 6, kDaisy, 1, 10)), 0);  // 4 by level + 2 bought
}

// The sell window offers only goods of the seller's level that the seller has collected, and a
// visitor sees goods not collected as locked: the server keeps both rules.
TEST_F(MarketApiTest, GoodsAboveTheLevelOrNotCollectedAreNeitherListedNorSold) {
  const Json before = State(seller);
  EXPECT_EQ(Code(List(seller, 1, kRose, 1, 2)), codes::kMarketLevelLocked);
  EXPECT_EQ(Code(List(seller, 1, kPiece, 1, 2)), codes::kNotCollected);
  EXPECT_EQ(State(seller), before);
  Collect(seller, kPiece);
  ASSERT_EQ(Code(List(seller, 1, kPiece, 1, 2)), 0);
  const Json buyerBefore = State(buyer);
  EXPECT_EQ(Code(Buy(buyer, 1, kPiece, 1, 2)), codes::kNotCollected);
  EXPECT_EQ(State(buyer), buyerBefore);
  // The refused purchase leaves the piece for sale, and the visitor can still see it in the slot.
  EXPECT_EQ(Stall(buyer, seller.userId)["columnList"]["1"]["state"], 0);
  Collect(buyer, kPiece);
  EXPECT_EQ(Code(Buy(buyer, 1, kPiece, 1, 2)), 0);
}

TEST_F(MarketApiTest, AdvertisingRunsItsTimeThenCoolsDown) {
  // The last parameter is the cooldown time to skip for diamonds, with 0 asking for a plain start.
  auto open = [&](int seconds) { return Code(Call(seller, "Transaction.openAdvertise", Json::array({seller.userId, Now(), seconds}))); };
  auto close = [&] { return Code(Call(seller, "Transaction.closeAdvertise", Json::array({seller.userId, Now(), 0}))); };
  // An empty shelf has nothing to advertise.
  const Json empty = State(seller);
  EXPECT_EQ(open(0), codes::kMarketSlotEmpty);
  EXPECT_EQ(State(seller), empty);
  ASSERT_EQ(Code(List(seller, 1, kDaisy, 1, 10)), 0);
  EXPECT_EQ(close(), codes::kMarketAdState);
  EXPECT_EQ(open(5), codes::kMarketAdState);  // no cooldown to skip
  ASSERT_EQ(open(0), 0);
  EXPECT_EQ(open(0), codes::kMarketAdState);
  // The advertisement still runs at second 1800 itself and is over one second later.
  Step(1800);
  EXPECT_EQ(Stall(seller, -1)["advertise"], 1);
  Step(1);  // ran out: its cooldown follows
  Json stall = Stall(seller, -1);
  EXPECT_EQ(stall["advertise"], 0);
  // The cooldown counts from the end of the advertisement, not from the request that first notices
  // it a second later.
  EXPECT_EQ(stall["nextCD"], kStart + 1800 + 600);
  EXPECT_EQ(open(0), codes::kMarketAdState);
  // One of the 600 seconds has passed, so 599 are left and fall in the tier of 60, which costs 3:
  // 40 to 37.
  ASSERT_EQ(open(599), 0);  // skipped for the diamonds of its time left
  EXPECT_EQ(Init(seller)["profilePayment"]["money"], 37);
  // Closing early is charged as well, 37 to 34, although the request sends 0, and the cooldown
  // then starts from the close.
  ASSERT_EQ(close(), 0);
  EXPECT_EQ(Init(seller)["profilePayment"]["money"], 34);
  EXPECT_EQ(Stall(seller, -1)["nextCD"], Now() + 600);
}

TEST_F(MarketApiTest, ListingBuyingAndCollectingCountTheirMissionConditions) {
  auto counted = [&](test::Session& s, int type) {
    // The default of -1 tells a condition missing from the answer from one that stands at 0, which
    // the buyer's last check relies on.
    Json vo = Call(s, "story.getMissionVo", Json::array({s.userId, 96000000 + type, Now()}))["missionVo"];
    return vo["conditionsProgress"].value(std::to_string(92000000 + type), std::int64_t(-1));
  };
  Init(seller);  // opens the achievements
  Init(buyer);
  ASSERT_EQ(Code(List(seller, 1, kDaisy, 2, 30)), 0);
  ASSERT_EQ(Code(Buy(buyer, 1, kDaisy, 2, 30)), 0);
  Step(60);
  // The counts are read after the takings are collected, so the test does not settle which request
  // moves which count.
  ASSERT_EQ(Code(Call(seller, "Transaction.speedMoney", Json::array({seller.userId, Now(), 1, 0}))), 0);
  EXPECT_EQ(counted(seller, 1200), 2);
  EXPECT_EQ(counted(buyer, 1100), 2);
  EXPECT_EQ(counted(seller, 2711), 30);
  EXPECT_EQ(counted(buyer, 1200), 0);
}

TEST_F(MarketApiTest, TheRobotShopSellsEachGoodOnce) {
  Json shop = Call(buyer, "robot.getRandomShop", Json::array({buyer.userId, Now()}));
  ASSERT_TRUE(shop.contains("randomShop")) << shop;
  // The value beside a good's id is 0 while it can be bought and 1 once this player has bought it.
  EXPECT_EQ(shop["randomShop"]["itemIdList"], (Json{{"101", 0}, {"102", 0}}));
  auto buy = [&](const char* id) { return Code(Call(buyer, "robot.buyRandomShop", Json::array({buyer.userId, id, Now()}))); };
  // The good costs 500 and the buyer has 100 coins. The refusal must not use the good up or take
  // coins, as the 70 coins left at the end show.
  EXPECT_EQ(buy("102"), codes::kNotEnoughCoins);
  // An id that the shop does not hold gets the same code as a good already bought.
  EXPECT_EQ(buy("7"), codes::kLuckyGoodsGone);
  ASSERT_EQ(buy("101"), 0);
  EXPECT_EQ(buy("101"), codes::kLuckyGoodsGone);
  Json town = Init(buyer);
  EXPECT_EQ(town["profile"]["token"], 70);
  EXPECT_EQ(Owned(town, kDaisy), 13);
  EXPECT_EQ(Call(buyer, "robot.getRandomShop", Json::array({buyer.userId, Now()}))["randomShop"]["itemIdList"]["101"], 1);
}

}  // namespace market_api_test
}  // namespace server
