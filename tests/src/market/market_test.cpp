// The stall model, the level table and day cap, the list cache, the slot ranking, the price
// picker, the answer readers and the refunds of a refused purchase, on a small fixture: levels
// 1-3 with 4, 6 and 8 slots, three slots for diamonds priced 5 and 10 (a short list), a 60-second
// clearing, trade rows for two goods.
#include <vector>
#include <memory>
#include <set>
#include <map>
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "src/config/rows/Bm_building_tradeConfig.h"
#include "src/config/rows/Bm_building_trade_expConfig.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/config/rows/Bm_item_lucky_goodsConfig.h"
#include "src/config/rows/Bm_item_tradeConfig.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/market/market_requests.h"
#include "src/market/trading_system_building_ctrller.h"
#include "src/market/trading_system_goods_ui.h"
#include "src/ui/fx/sprk_item.h"
#include "src/market/trading_system_ui.h"
#include "tests/src/map/map_fixture.h"

namespace {

using namespace map_test;
constexpr int kStall = 28060001, kDaisy = 40010001, kAxe = 41010001;
constexpr int kOwner = 7, kOther = 9;

class MarketTest : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    MapTest::AddTables(b);
    Bm_building_tradeConfig trade;
    trade.itemDefId = kStall;
    trade.counterBuyLimit = 3;
    trade.counterBuyCosts = {5, 10};
    trade.dealFinishTime = 60;
    trade.adCooldown = 600;
    trade.adDuration = 1800;
    trade.coolDownId = 8;
    trade.tradeExpLimitPerDay = 100;
    trade.tearCost = 2;
    b.Table(std::vector<Bm_building_tradeConfig>{trade});
    b.Table(std::vector<Bm_building_trade_expConfig>{
        {1, 0, 4, "trade_tag_marketLv_1"}, {2, 20, 6, "trade_tag_marketLv_2"}, {3, 100, 8, "other"}});
    b.Table(std::vector<Bm_item_tradeConfig>{{kDaisy, 1, 10, 20, 5, 30, true}, {kAxe, 2, 5, 9, 3, 12, true}});
    Bm_item_lucky_goodsConfig lucky;
    lucky.luckyGoodsId = 101;
    lucky.itemId = "0720140010001";
    lucky.count = 3;
    lucky.cost = 30;
    b.Table(std::vector<Bm_item_lucky_goodsConfig>{lucky});
    Bm_game_speedupConfig tiers;
    tiers.coolDownId = 8;
    tiers.gemCosts = {{"0", 1}, {"60", 3}};
    b.Table(std::vector<Bm_game_speedupConfig>{tiers});
  }

  void SetUp() override {
    MapTest::SetUp();
    Enter(TownText("[1,2]", {}));
    Clock(1000);
  }

  static Vo::TransactionShopsSlot Slot(int state, int item, int count, int price, int cd = 0) {
    Vo::TransactionShopsSlot s;
    s.state = state;
    s.itemDefId = item;
    s.count = count;
    s.price = price;
    s.cd = cd;
    return s;
  }
  static Vo::TransactionShops Record(int userId, std::map<std::string, Vo::TransactionShopsSlot> slots, int level = 1) {
    Vo::TransactionShops r;
    r.userId = userId;
    r.columnList = std::move(slots);
    r.shopLevel = level;
    return r;
  }
  static TradingShopPtr Stall(const Vo::TransactionShops& r) {
    auto s = std::make_shared<TradingSystemShopInfo>();
    s->Init(r, -1);
    return s;
  }
};

TEST_F(MarketTest, MergeKeepsClearingSlotsAndTakesTheServersSlotsAndAdvertising) {
  Vo::TransactionShops held = Record(kOwner, {{"1", Slot(1, kDaisy, 2, 30, 1050)}, {"2", Slot(0, kAxe, 1, 7)}});
  held.unlockNum = 2;
  held.advertise = 1;
  held.beginAd = 900;
  held.shopExp = 50;
  TradingShopPtr stall = Stall(held);
  Vo::TransactionShopsSlot* kept = stall->GetSlotData(1);
  Vo::TransactionShops fresh = Record(kOwner, {{"1", Slot(1, kDaisy, 2, 30, 1050)}, {"3", Slot(0, kDaisy, 1, 10)}});
  fresh.columnList["1"].bName = "Bea";
  fresh.columnList["1"].lvl = 6;
  fresh.shopExp = 20;
  stall->Init(fresh, -1);
  EXPECT_EQ(stall->GetSlotData(1), kept);  // the same slot object, with the buyer's details
  EXPECT_EQ(kept->bName, "Bea");
  EXPECT_EQ(kept->lvl, 6);
  EXPECT_EQ(stall->GetSlotData(2), nullptr);  // no longer listed by the server
  ASSERT_NE(stall->GetSlotData(3), nullptr);
  EXPECT_EQ(stall->unlockSlotCountByGem(), 0);  // the server's slots bought and advertising
  EXPECT_FALSE(stall->isInAdTime());
  EXPECT_EQ(stall->shopExp(), 50);  // the larger experience stays
  // While a local change waits for its answer, a fetched record leaves the local slots alone.
  stall->OnShelveSlot(4, kDaisy, 1, 10);
  stall->shopData()->unlockNum = 1;
  stall->BeginLocalChange();
  stall->Init(fresh, -1);
  EXPECT_NE(stall->GetSlotData(4), nullptr);
  EXPECT_EQ(stall->unlockSlotCountByGem(), 1);
  stall->EndLocalChange();
  stall->Init(fresh, -1);
  EXPECT_EQ(stall->GetSlotData(4), nullptr);
  EXPECT_EQ(stall->unlockSlotCountByGem(), 0);
}

TEST_F(MarketTest, DerivedCountsAndCollectTimes) {
  TradingShopPtr stall = Stall(Record(kOwner, {{"1", Slot(1, kDaisy, 2, 30, 1100)}, {"2", Slot(1, kAxe, 1, 7, 1050)},
                                               {"3", Slot(0, kDaisy, 1, 10)}, {"4", Slot(1, kDaisy, 1, 12, 1000)}}));
  EXPECT_EQ(stall->slotsCountOnShelve(), 4);
  EXPECT_EQ(stall->slotsCountCanBuy(), 1);
  EXPECT_EQ(stall->canGetMoneyTime(), 1000);
  // A sold slot whose clearing ends now counts as collectable, while the cell still clears.
  EXPECT_EQ(stall->allMoneyCanGet(), 12);
  int n = 0;
  ASSERT_NE(stall->GetFirstSlotCanGet(&n), nullptr);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(stall->SlotStateOf(4), TradingSystemSlotState::Clearing);
  Clock(1001);
  EXPECT_EQ(stall->SlotStateOf(4), TradingSystemSlotState::SoldNoGet);
  // Collecting the last sold slot leaves no collect time behind (the building would re-enter
  // its money state every frame).
  TradingShopPtr one = Stall(Record(kOwner, {{"1", Slot(1, kDaisy, 2, 30, 900)}}));
  EXPECT_EQ(one->canGetMoneyTime(), 900);
  one->OffShelveSlot(1);
  EXPECT_EQ(one->canGetMoneyTime(), 0);
}

TEST_F(MarketTest, SlotStatesForOwnerAndVisitorAndGemSlots) {
  TradingShopPtr own = Stall(Record(kOwner, {{"1", Slot(0, kDaisy, 2, 30)}}));
  TradingShopPtr other = Stall(Record(kOther, {{"1", Slot(0, kDaisy, 2, 30)}}));
  using S = TradingSystemSlotState;
  const struct {
    int slot;
    S own;
  } cases[] = {{1, S::OnSaleNoSold}, {2, S::Empty}, {4, S::Empty}, {5, S::LevelUnlock}, {6, S::GemUnlock}, {7, S::Empty}};
  for (const auto& c : cases) EXPECT_EQ(own->SlotStateOf(c.slot), c.own) << c.slot;
  EXPECT_EQ(own->ShownSlotCount(true), 6);
  EXPECT_EQ(other->ShownSlotCount(false), 4);
  // At the highest level the gem slot follows the usable ones at once.
  TradingShopPtr top = Stall(Record(kOwner, {}, 3));
  EXPECT_EQ(top->SlotStateOf(9), S::GemUnlock);
  // Prices by slots bought; the list ends before the limit: no further slot is offered.
  const struct {
    int bought, price;
    bool buyable;
  } gems[] = {{0, 5, true}, {1, 10, true}, {2, 0, false}, {3, 0, false}};
  for (const auto& g : gems) {
    Vo::TransactionShops r = Record(kOwner, {});
    r.unlockNum = g.bought;
    TradingShopPtr s = Stall(r);
    EXPECT_EQ(s->gemCountToUnlockSlot(), g.price) << g.bought;
    EXPECT_EQ(s->canBuyGemSlot(), g.buyable) << g.bought;
  }
}

TEST_F(MarketTest, LevelsAndTheDayCap) {
  const auto& exp = TradingSystemExpHelper::Instance();
  EXPECT_EQ(exp.GetShopLevel(-1), -1);
  EXPECT_EQ(exp.GetShopLevel(20), 2);
  EXPECT_EQ(exp.GetShopLevelUpperExp(3), exp.GetShopLevelLowerExp(3));
  EXPECT_EQ(exp.GetShopLevelUpperExp(5), 100);
  EXPECT_EQ(exp.GetShopLevelOutlineColor(3), TradingSystemOutlineColor{});
  TradingShopPtr stall = Stall(Record(kOwner, {}));
  TradingSystemDayExp& day = TradingSystemShopInfoHelper::Instance().dayExp();
  day.exp = 90;
  day.updateTime = int(TradingMidnight(1000, 0));
  stall->AddShopExp(30);  // credited in full past the cap
  EXPECT_EQ(day.exp, 120);
  EXPECT_EQ(stall->shopExp(), 30);
  EXPECT_EQ(stall->shopLevel(), 2);
  stall->AddShopExp(30);  // the cap is reached: nothing more today
  EXPECT_EQ(stall->shopExp(), 30);
  // Days begin at the server zone's midnight: at +8 hours that is second 57,600.
  EXPECT_NE(TradingMidnight(57599, 28800), TradingMidnight(57600, 28800));
  EXPECT_EQ(TradingMidnight(57600, 28800), 57600);
  TradingSystemDayExp d{40, int(TradingMidnight(57599, 28800))};
  d.UpdateExp(57600, 28800);
  EXPECT_EQ(d.exp, 0);
}

TEST_F(MarketTest, ListCacheLivesFiveMinutesOrHalfAMinuteWhenEmpty) {
  MarketCacheData cache;
  EXPECT_TRUE(cache.isExpired());
  cache.SetMarketData({Stall(Record(kOther, {{"1", Slot(0, kDaisy, 1, 10)}}))});
  Clock(1300);
  EXPECT_NE(cache.marketData(), nullptr);
  EXPECT_FALSE(cache.isExpired());
  Clock(1301);
  EXPECT_EQ(cache.marketData(), nullptr);
  EXPECT_TRUE(cache.isExpired());
  cache.SetMarketData({});
  EXPECT_EQ(cache.expiredTime(), 1331);
}

TEST_F(MarketTest, RankingShowsTheWidestChoiceFirst) {
  TradingShopPtr stall = Stall(Record(kOther, {{"1", Slot(0, kDaisy, 1, 10)}, {"2", Slot(0, kDaisy, 1, 10)},
                                               {"3", Slot(1, kAxe, 1, 5, 2000)}, {"4", Slot(0, 22010001, 1, 1)}}));
  const std::vector<int> shown = TradingSystemMarketUI::GetShowSlots(*stall, 3);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(std::set<int>(shown.begin(), shown.begin() + 2), (std::set<int>{1, 4}));
  EXPECT_TRUE(shown[2] == 2 || shown[2] == 3);
}

TEST_F(MarketTest, PickerLimits) {
  SelectedGoodsInfo s;
  s.itemDefIdValue = kDaisy;
  s.owned = 8;
  s.m_minCount = 1;
  s.m_maxCount = 5;
  s.minPrice = 10;
  s.maxPrice = 20;
  TradingPickRange count, price;
  count.Show(s.minCount(), s.maxCount(), s.defalutCount());
  EXPECT_EQ(count.low, 1);
  EXPECT_EQ(count.high, 5);
  EXPECT_EQ(count.value, 4);
  const struct {
    int count, low, high, value;
  } prices[] = {{4, 40, 80, 60}, {5, 50, 100, 75}};
  for (const auto& p : prices) {
    price.Show(s.minPrice * p.count, s.maxPrice * p.count, s.averagePrice() * p.count);
    EXPECT_EQ(price.low, p.low);
    EXPECT_EQ(price.high, p.high);
    EXPECT_EQ(price.value, p.value);
  }
  s.owned = 1;  // the default 0 is not offered: the first entry is taken
  count.Show(s.minCount(), s.maxCount(), s.defalutCount());
  EXPECT_EQ(count.value, 1);
  s.maxPrice = 2000000000;
  s.owned = 5;
  EXPECT_EQ(s.maxTotalPrice(), 10000000000LL);
}

TEST_F(MarketTest, AnswersThatAreNoSuccessOrNoRecord) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"true", true}, {"false", false}, {R"({"status":true,"money":3})", true}, {R"({"status":false})", false},
               {"{}", false}, {"1", false}};
  for (const auto& c : cases) EXPECT_EQ(TransactionBoolReq::Succeeded(Json::parse(c.text)), c.ok) << c.text;
  EXPECT_FALSE(TradingSystemShopInfoHelper::ReadShop(Json(true)));
  EXPECT_FALSE(TradingSystemShopInfoHelper::ReadShop(Json::parse(R"({"status":false})")));
  EXPECT_TRUE(TradingSystemShopInfoHelper::ReadShopList(Json::parse(R"({"status":1})")).empty());
  EXPECT_THROW(TradingSystemShopInfoHelper::ReadShop(Json::parse(R"({"userId":"x"})")), AckConversionError);
}

// A refused purchase gives the price back; the codes that mean the goods are gone empty the slot.
TEST_F(MarketTest, RefusedPurchasesRefund) {
  InstallTradingSystemUI();
  const struct {
    int code;
    bool slotKept;
  } cases[] = {{20013, true}, {20455, false}, {20459, false}, {20465, true}};
  for (const auto& c : cases) {
    TradingShopPtr stall = Stall(Record(kOther, {{"1", Slot(0, kDaisy, 2, 30)}}));
    engine::Object* cell = engine::Object::Create("cell");
    auto* slot = cell->AddComponent<TradingSystemShopSlotUI>();
    slot->RefreshUI(stall, 1, true, true);
    const int coins = UserDataManager::Instance().user->token;
    slot->OnBtnSlotClicked();
    EXPECT_EQ(UserDataManager::Instance().user->token, coins - 30) << c.code;
    RequestPtr sent;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == "Transaction.buyItemDefId") sent = r;
    ASSERT_TRUE(sent) << c.code;
    EXPECT_EQ(sent->APIParams.dump(), "[7,9,1000,1,40010001,2,30]");
    sent->RunFail(c.code, "refused");
    EXPECT_EQ(UserDataManager::Instance().user->token, coins) << c.code;
    EXPECT_EQ(stall->GetSlotData(1) != nullptr, c.slotKept) << c.code;
    RequestQueueManager::Instance()->Dispose();
    engine::DestroyImmediate(cell);
  }
}

}  // namespace

namespace {

// A refused take-down gives its fee back; the codes that say the stall changed refetch it, and
// the slot's callback hears false once the refetch ran.
TEST_F(MarketTest, RefusedTakeDownsRefundTheFee) {
  InstallTradingSystemGoodsUI();
  std::vector<bool> heard;
  const CallbackDelegate refetch = [](const std::string&, const Values& args) {
    if (args.size() > 1)
      if (const auto* done = std::any_cast<std::function<void()>>(&args[1])) (*done)();
  };
  Messenger::AddListener(TradingSystemEvent::UpdateShopInfo, refetch);
  const struct {
    int code;
    bool refetched;
  } cases[] = {{20013, false}, {20455, true}, {20466, true}};
  for (const auto& c : cases) {
    heard.clear();
    engine::Object* o = engine::Object::Create("offshelve");
    auto* w = o->AddComponent<TradingSystemOffShelveUI>();
    TradingSystemOffShelveUI::OpenParam p;
    p.slotNum = 1;
    p.itemDefId = kDaisy;
    p.count = 2;
    p.priceDefId = 11000001;
    p.price = 30;
    p.costCount = 2;
    p.callback = [&heard](bool ok) { heard.push_back(ok); };
    w->OnOpen({p});
    const int diamonds = UserDataManager::Instance().userPayment->money;
    w->OffShelve();
    w->OffShelve();  // a second tap while the first is out sends nothing
    EXPECT_EQ(UserDataManager::Instance().userPayment->money, diamonds - 2) << c.code;
    int sent = 0;
    RequestPtr req;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == "Transaction.downColumn") ++sent, req = r;
    ASSERT_EQ(sent, 1) << c.code;
    req->RunFail(c.code, "refused");
    EXPECT_EQ(UserDataManager::Instance().userPayment->money, diamonds) << c.code;
    EXPECT_EQ(heard, std::vector<bool>{false}) << c.code;
    EXPECT_FALSE(w->m_IsSending);
    RequestQueueManager::Instance()->Dispose();
    engine::DestroyImmediate(o);
  }
}

}  // namespace

namespace {

int Queued(const std::string& api) {
  int n = 0;
  for (const auto& r : RequestQueueManager::Instance()->allRequests()) n += r->APIName == api;
  return n;
}

// A failed market list frees the tab for a later attempt, after a pause that grows.
TEST_F(MarketTest, AFailedMarketListIsTriedAgainLater) {
  InstallTradingSystemUI();
  engine::Object* o = engine::Object::Create("market");
  auto* tab = o->AddComponent<TradingSystemMarketUI>();
  tab->RefreshUI(-1);
  ASSERT_EQ(Queued("Transaction.refreshList"), 1);
  RequestPtr first = RequestQueueManager::Instance()->allRequests().back();
  RequestQueueManager::Instance()->Dispose();
  first->RunFail(-2, "time-out");
  Clock(1005);
  tab->Update();
  EXPECT_EQ(Queued("Transaction.refreshList"), 0);
  Clock(1010);
  tab->Update();
  EXPECT_EQ(Queued("Transaction.refreshList"), 1);
  RequestQueueManager::Instance()->Dispose();
  engine::DestroyImmediate(o);
}

}  // namespace

namespace {

TEST(MarketPages, PagesAndTheirCounts) {
  const struct {
    int n, perPage, pages;
    std::vector<int> onPages;
  } cases[] = {{16, 8, 2, {8, 8}}, {17, 8, 3, {8, 8, 1}}, {7, 8, 1, {7}}, {5, 2, 3, {2, 2, 1}}, {0, 2, 0, {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(TradingPageCount(c.n, c.perPage), c.pages) << c.n;
    for (std::size_t p = 0; p < c.onPages.size(); ++p)
      EXPECT_EQ(TradingCountOnPage(c.n, int(p) + 1, c.perPage), c.onPages[p]) << c.n << " page " << p + 1;
    EXPECT_EQ(TradingCountOnPage(c.n, -1, c.perPage), c.n);
  }
}

}  // namespace

namespace {

// The robot's shop: bought goods and goods without a row show empty cells that take no tap, and
// two quick taps buy once.
TEST_F(MarketTest, RobotShopCellsAndASinglePurchase) {
  InstallTradingSystemGoodsUI();
  engine::Object* o = engine::Object::Create("RobotShopUI");
  engine::Object::Create("Grid", engine::Object::Create("Bkgnd", o));
  auto* w = o->AddComponent<RobotShopUI>();
  w->itemIdList = {{"101", 0}, {"102", 1}, {"103", 0}};
  w->UpdateShopItem();
  const struct {
    const char* cell;
    bool shown;
  } cells[] = {{"Bkgnd/Grid/101/item", true}, {"Bkgnd/Grid/102/item", false}, {"Bkgnd/Grid/103/item", false}};
  for (const auto& c : cells) {
    engine::Object* item = o->Find(c.cell);
    ASSERT_NE(item, nullptr) << c.cell;
    EXPECT_EQ(item->activeSelf(), c.shown) << c.cell;
  }
  const int coins = UserDataManager::Instance().user->token;
  w->Buy("101");
  w->Buy("101");
  w->Buy("103");
  EXPECT_EQ(Queued("robot.buyRandomShop"), 1);
  EXPECT_EQ(UserDataManager::Instance().user->token, coins - 30);
  EXPECT_FALSE(o->Find("Bkgnd/Grid/101/item")->activeSelf());
  RequestQueueManager::Instance()->Dispose();
  engine::DestroyImmediate(o);
}

}  // namespace

namespace {

// The stall window opens by itself only inside the visited town of the visit that asked for it;
// a flag left by a failed visit is spent at home without opening the own window.
TEST(MarketAutoOpen, OnlyAVisitOpensTheStallAndAFailedVisitLeavesNothingBehind) {
  auto& helper = TradingSystemShopInfoHelper::Instance();
  helper.SetAutoOpenShop(true);
  EXPECT_FALSE(helper.TakeAutoOpenShop(false)) << "the visit failed: the stall answer comes at home";
  EXPECT_FALSE(helper.TakeAutoOpenShop(true)) << "the flag was spent";
  helper.SetAutoOpenShop(true);
  EXPECT_TRUE(helper.TakeAutoOpenShop(true));
  EXPECT_FALSE(helper.AutoOpenShop());
}

}  // namespace

namespace {

// The stall stands at its one depth whatever the cell, and its press bounce plays in a visited
// town too.
TEST(MarketStallBuilding, StandsAtItsFixedDepthAndBouncesForVisitors) {
  engine::testing::World world;
  engine::Object* o = engine::Object::Create("stall");
  auto* tween = o->AddComponent<SprkUITweenItemX>();
  auto* stall = o->AddComponent<TradingSystemBuildingCtrller>();
  EXPECT_FALSE(stall->UseNewDepth());
  EXPECT_TRUE(tween->CanScaleAnyway);
  for (Grid cell : {Grid(0, 0), Grid(57, 42), Grid(120, 3)}) {
    stall->ReDepth(cell);
    EXPECT_FLOAT_EQ(stall->transform().position().z, -13.999996f) << cell.x;
    EXPECT_NE(stall->transform().position().z, -14.0f);
  }
  engine::DestroyImmediate(o);
}

}  // namespace
