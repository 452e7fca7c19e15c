// The little shop's client-first purchase against the reference server: the mirror pays and
// takes the goods at once, and a refusal gives back what it took, so client and server agree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/api/game_content.h"
#include "server/store/little_shop.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "src/config/rows/Bm_building_stallConfig.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/shop/little_shop/flower_little_shop_ui.h"
#include "src/shop/little_shop/little_shop_requests.h"
#include "tests/server_e2e/client_tables.h"
#include "tests/src/config/config_fixture.h"
#include "tests/src/core/pipeline_fixture.h"

namespace {

using namespace Bellmeadow::Config;
using Json = engine::json::Json;

// The one item on sale. The server's item and trade tables and the client's definitions all name
// it, so a new id has to go into each of them.
constexpr int kShopGoods = 40010001;

// Content small enough to predict. Each interval has equal ends, so amounts and price factors
// cannot vary, and the tests can assert plain numbers.
std::shared_ptr<const server::GameContent> LittleShopServerContent() {
  Json start = Json::parse(R"({"townName": "Home", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 10, "bonusMoney": 0, "purchasedMoney": 0}, "items": [],
    "info": [{"infoType": 0, "info": ""}, {"infoType": 1, "info": "\"Home\""}]})");
  Json items = Json::parse(R"([{"itemDefId": 40010001, "type": 4001, "quickBuyCost": 0.5, "recycleId": "", "recycleCount": 0}])");
  server::MapContent::Tables t;
  // The two counters give the two goods SetUp waits for, and an amount between 3 and 3 gives the 3
  // pieces each purchase adds. The refreshCd of 600 and refreshCost of 3 come back in the refusal
  // tests as the seconds taken off the stock and the gems of a restock.
  t["Bm_building_stallConfig"] = Json::parse(R"([{"buildingDefId": 28910001, "counterBase": 2, "counterBuyLimit": 1,
    "counterBuyCosts": [5], "counterFriendLimit": 0, "counterFriendRequires": [], "normalItemIntervals": [3, 3],
    "normalItemPriceParameter": 1.0, "refreshCd": 600, "refreshCost": 3}])");
  // Two purchases of two pieces each: the batch test finds two batches in the list and gains 2
  // with each one.
  t["Bm_building_stall_partnerConfig"] = Json::parse(R"([{"partnerId": "1", "freetime": 100, "prices": [],
    "partnerCd": 50, "purchaseCount": 2, "goodsCountIntervals": [2, 2], "goodsPriceIntervals": [1.0, 1.0]}])");
  // The purchase test pays 15 coins for 3 pieces, which is 5 apiece, the low end of this price
  // range.
  t["Bm_item_tradeConfig"] = Json::parse(R"([{"itemDefId": 40010001, "moneyType": 1, "priceLimitLow": 5,
    "priceLimitHigh": 9, "countLimit": 10, "tradeExp": 1, "salable": true}])");
  return server::GameContent::FromJson(start, items, Json::parse(R"([{"gemGoldRatio": 10}])"), t);
}

// The id is worked into resourceId so that no two definitions share one: 40010001 becomes
// "r40010001".
Module_item_defConfig ShopDef(int id, int type) {
  Module_item_defConfig d;
  d.itemDefId = id, d.type = type, d.resourceId = "r" + std::to_string(id);
  return d;
}

class LittleShopRoundTrip : public PipelineTest {
 protected:
  LittleShopRoundTrip() : PipelineTest({.developerMode = true, .gameContent = LittleShopServerContent()}) {}

  void SetUp() override {
    std::vector<Module_profile_levelConfig> levels = {{1, 0}, {2, 10}};
    std::vector<Module_item_defConfig> defs = {ShopDef(kShopGoods, 4001), ShopDef(10000001, 1000), ShopDef(11000001, 1100)};
    std::vector<Bm_game_system_unlockConfig> unlocks = {{17000037, 1}};
    Bm_building_stallConfig stall;
    // The client's copy of the stall row has to agree with the server's above. The client acts on
    // its own tables before any answer comes, so a different refreshCost here would make it pay
    // another price than the server takes.
    stall.counterBase = 2, stall.counterBuyLimit = 1, stall.counterBuyCosts = {5}, stall.refreshCd = 600, stall.refreshCost = 3;
    config_test::ConfigBundle bundle;
    bundle.Table(levels).Table(defs).Table(unlocks).Table(std::vector<Bm_building_stallConfig>{stall});
    ASSERT_NO_FATAL_FAILURE(InstallClientTables(bundle, roots_.data(), roots_.install()));
    std::string entry = Json::array({Json::array({"game.login", {"alice", "dev", "1001", 7}})}).dump();
    Json login = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(login["code"], 0) << login.dump();
    userId_ = login["USER_ID"].get<int>();
    host_.token = login["TOKEN"].get<std::string>();
    RequestQueueManager::AllowSendManually = true;
    Outcome init;
    Queue("game.init", Json::array({userId_}), init);
    ASSERT_TRUE(RunUntilIdle());
    GameInitAck ack;
    ASSERT_TRUE(MapGameInitAck(init.ack, ack));
    DataManager::Instance()->Init(ack);
    AppData::USER_ID = userId_;
    // The stock is fetched before the tab is built, since the tab works on the proxy's shop data.
    // The size check stops here if the server sent no two goods, as the tests index slots 0 and 1.
    FlowerLittleShopNetManager::Instance().SendGetShopInfo(nullptr, nullptr);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(FlowerLittleShopProxy::Instance().shopData().goodsList().size(), 2u);
    FlowerLittleShopProxy::Instance().shopData().InitShopConfig(0);
    tab_ = engine::Object::Create("BuyTab")->AddComponent<FlowerLittleShopSubBuyUI>();
    // The tab gets a pointer to the proxy's own data, so a sale made through the tab is what
    // LocallySold() then reads from the proxy.
    tab_->m_ShopData = &FlowerLittleShopProxy::Instance().shopData();
  }
  int Coins() { return UserDataManager::Same(GameMode::Self).user->token; }
  int Owned() { return ItemProxy::Instance().GetItemCount(kShopGoods); }
  std::int64_t StoredCoins() {
    auto tx = server().store().Begin();
    return server::store::LoadPlayer(tx, userId_)->token;
  }
  std::int64_t StoredOwned() {
    auto tx = server().store().Begin();
    auto item = server::store::FindItem(tx, userId_, kShopGoods);
    // No row for the item counts as 0, which is how the store stands before the first purchase;
    // the starting town owns nothing.
    return item ? item->count : 0;
  }
  bool LocallySold(int slot) { return FlowerLittleShopProxy::Instance().shopData().goodsList()[std::size_t(slot)].isSold(); }

  config_test::TempRoots roots_;
  int userId_ = 0;
  FlowerLittleShopSubBuyUI* tab_ = nullptr;
};

TEST_F(LittleShopRoundTrip, APurchasePaysAtOnceAndTheServerAgrees) {
  tab_->BuyGoods(0);
  // These three checks come before RunUntilIdle on purpose: they show that the mirror pays 15 and
  // takes 3 pieces without waiting for the server.
  EXPECT_EQ(Coins(), 100 - 15);
  EXPECT_EQ(Owned(), 3);
  EXPECT_TRUE(LocallySold(0));
  ASSERT_TRUE(RunUntilIdle());
  // The two sides are compared with each other, so the server must have charged the same 15 coins
  // and granted the same 3 pieces.
  EXPECT_EQ(StoredCoins(), Coins());
  EXPECT_EQ(StoredOwned(), Owned());
}

TEST_F(LittleShopRoundTrip, ARefusedPurchaseGivesBackWhatItTook) {
  struct Case {
    const char* what;
    // The value 1 marks slot 1 as sold in the server's record, and the client learns nothing of it
    // until it tries to buy.
    int soldOnServer;  // -1: the stock's period ended instead
    bool soldAfter;
  } cases[] = {{"sold already on the server", 1, true}, {"the stock's period is over", -1, false}};
  // Both cases run on one player and one shop, so the order counts: the first has to leave 100
  // coins and no goods for the second, which takes slot 0 because slot 1 is sold by then.
  for (const Case& c : cases) {
    {
      // The inner braces end the transaction before the client's purchase reaches the server.
      auto tx = server().store().Begin();
      Json shop = *server::store::LoadLittleShop(tx, userId_);
      if (c.soldOnServer == 1) shop["flowerItemList"]["1"]["status"] = 1;
      else shop["lastTime"] = shop["lastTime"].get<std::int64_t>() - 600;
      server::store::SaveLittleShop(tx, userId_, shop);
      tx.Commit();
    }
    const int slot = c.soldOnServer == 1 ? 1 : 0;
    tab_->BuyGoods(slot);
    // The goods are in the mirror already, so the zero expected further down comes from undoing
    // the purchase and not from never having made it.
    EXPECT_EQ(Owned(), 3) << c.what;
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Coins(), 100) << c.what;
    EXPECT_EQ(Owned(), 0) << c.what;
    EXPECT_EQ(StoredCoins(), Coins()) << c.what;
    EXPECT_EQ(StoredOwned(), Owned()) << c.what;
    // The two refusals end differently for the slot: goods the server has sold stay marked as
    // sold, while a stock whose period is over gets its slot back unsold.
    EXPECT_EQ(LocallySold(slot), c.soldAfter) << c.what;
  }
}

TEST_F(LittleShopRoundTrip, ARefusedBatchPurchaseGivesBackWhatItTookAndCallsOffTheRest) {
  // The partner's state is loaded first and the order for goods sent after it, each with its own
  // run of the pipeline, so the batches exist before the tab is given them.
  FlowerLittleShopNetManager::Instance().SendGetPartnerInfo(nullptr, nullptr);
  ASSERT_TRUE(RunUntilIdle());
  FlowerLittleShopNetManager::Instance().SendPartner({kShopGoods, kShopGoods, kShopGoods}, nullptr, nullptr);
  ASSERT_TRUE(RunUntilIdle());
  FlowerLittleShopPartnerData& partner = FlowerLittleShopProxy::Instance().partnerData();
  ASSERT_EQ(partner.goodsList().size(), 2u);
  auto* tab = engine::Object::Create("PartnerTab")->AddComponent<FlowerLittleShopSubPartnerUI>();
  tab->m_PartnerData = &partner;
  // The first batch is bought normally. It leaves the second as the last one, whose purchase
  // starts the partner's rest.
  tab->BuyBatch(0);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(StoredCoins(), Coins());
  EXPECT_EQ(StoredOwned(), Owned());
  // The server has the second batch bought already: the client's purchase of it is undone.
  {
    auto tx = server().store().Begin();
    Json record = *server::store::LoadPartner(tx, userId_);
    record["partnerItemList"]["1"]["status"] = 1;
    server::store::SavePartner(tx, userId_, record);
    tx.Commit();
  }
  // Taken after the first batch was paid, so the refund is measured against that state and not
  // against the starting 100 coins.
  const int coins = Coins(), owned = Owned();
  tab->BuyBatch(1);
  // The mirror has the batch's 2 pieces before the server answers.
  EXPECT_EQ(Owned(), owned + 2);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Owned(), owned);
  // The mirror offers the refused batch again, along with the coins and goods put back as they
  // were.
  EXPECT_FALSE(partner.goodsList()[1].isSold());
  EXPECT_EQ(partner.partnerCd(), 0);  // the rest the last batch started is called off
  EXPECT_EQ(StoredCoins(), Coins());
  EXPECT_EQ(StoredOwned(), Owned());
}

TEST_F(LittleShopRoundTrip, ARefusedRestockGivesItsGemsBack) {
  // The server holds fewer gems than the mirror shows: it refuses the restock the client paid.
  {
    auto tx = server().store().Begin();
    // The gems are lowered in the store directly, so the mirror is not told. A restock costs 3:
    // the mirror's 3 cover it, the server's 2 do not.
    tx.Prepare("UPDATE players SET money = 2 WHERE user_id = ?1").Bind(1, std::int64_t(userId_)).Run();
    tx.Commit();
  }
  auto& payment = *UserDataManager::Same(GameMode::Self).userPayment;
  payment.money = 3;
  // Read before the restock, so the last check can show that the refusal restored the time the
  // stock began.
  const int before = FlowerLittleShopProxy::Instance().shopData().shopBeginRefreshTime();
  tab_->Restock();
  // 3 - 3 = 0, paid before the server has answered; the refusal then brings the 3 back.
  EXPECT_EQ(payment.money, 0);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(payment.money, 3);
  // The flag has to come down after a refusal as well, or the tab would go on as if the request
  // were still under way.
  EXPECT_FALSE(tab_->m_IsUpdatingServerData);
  EXPECT_EQ(FlowerLittleShopProxy::Instance().shopData().shopBeginRefreshTime(), before);
}

}  // namespace
