// The little shop's and partner's models, the buy tab's pages, the partner tab's prices, the
// partner's routes, walk and views, and the tip bubble's on-screen test, against small tables:
// a shop row of 2 base slots with slot prices 5 and 9 and friend steps 3 and 5, a lucky bundle,
// and a partner row with two hire offers and a day's cooldown.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/prefs.h"
#include "src/config/app_data.h"
#include "src/config/rows/Bm_building_stallConfig.h"
#include "src/config/rows/Bm_building_stall_partnerConfig.h"
#include "src/config/rows/Bm_item_lucky_goodsConfig.h"
#include "src/core/game_events.h"
#include "src/core/guide_hooks.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/shop/little_shop/flower_little_shop_hire_npc.h"
#include "src/shop/little_shop/flower_little_shop_tip_ui.h"
#include "src/shop/little_shop/flower_little_shop_ui.h"
#include "src/shop/little_shop/little_shop_friends.h"
#include "src/shop/little_shop/little_shop_model.h"
#include "src/shop/little_shop/little_shop_requests.h"
#include "tests/src/data/data_fixture.h"

namespace little_shop_test {
namespace {

using namespace Bellmeadow::Config;
using engine::json::Json;
using PartnerState = FlowerLittleShopPartnerData::PartnerState;

// Feeds hand-made config rows and server records to the shop and partner models, then checks what
// the tabs and the walking partner derive from them. AddTables supplies the rows, SetUp fixes the
// clock and the player, and Shop and Partner build the records that InitShopData and InitData take
// in. Times are seconds set against a server second of 1000, so an expected 1600 is that base plus
// the row's refreshCd of 600. Several tests run a case table against one model, so a case replaces
// the state its predecessor left.
class LittleShopTest : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    // Both price and friend lists are shorter than or equal to their limits: three slots may be
    // bought but only two prices are listed, which is what lets a test reach past the end of
    // counterBuyCosts.
    Bm_building_stallConfig s;
    s.buildingDefId = 28910001, s.counterBase = 2, s.counterBuyLimit = 3, s.counterBuyCosts = {5, 9};
    s.counterFriendLimit = 2, s.counterFriendRequires = {3, 5}, s.refreshCd = 600, s.refreshCost = 3;
    b.Table(std::vector<Bm_building_stallConfig>{s});
    // Count 4 and cost 6 differ on purpose from the count 2 and price 10 that Shop() writes into
    // its records, so a value read from the wrong source shows up in the lucky slot's checks.
    Bm_item_lucky_goodsConfig l;
    l.luckyGoodsId = 7, l.itemId = "0720142010001", l.count = 4, l.moneyType = "0741010000001", l.cost = 6, l.discount = 0.25;
    b.Table(std::vector<Bm_item_lucky_goodsConfig>{l});
    // The second price has a key that is not a number, and it sits between two readable ones so
    // that dropping it would shift the discounts if they were matched by the offers' new
    // positions.
    Bm_building_stall_partnerConfig p;
    p.partnerId = "1", p.prices = {{"86400", 50}, {"bad", 1}, {"259200", 120}}, p.discounts = {0, 0.5, 0.2};
    p.partnerCd = 86400, p.dialogues = {"d_trial", "d_active", "d_cd", "d_inactive", "d_accept"}, p.resource = "darro";
    b.Table(std::vector<Bm_building_stall_partnerConfig>{p});
  }
  void SetUp() override {
    data_test::DataTest::SetUp();
    ServerTime::Instance().SetServerSecond(1000);
    // Set again before each test of this fixture, because two tests switch to player 124 and the
    // id is static, so it outlives them.
    AppData::USER_ID = 123;
  }
  // Each tuple is slot key, id, type and status. Type 1 makes the id a lucky row's id, while type
  // 0 makes it the item itself. Count and price are the same for every good.
  static Vo::FlowerShop Shop(int lastTime, std::vector<std::tuple<std::string, int, int, int>> goods, int costCount = 0,
                             int friendCount = 0) {
    Vo::FlowerShop s;
    s.lastTime = lastTime, s.costCount = costCount, s.friendCount = friendCount;
    for (auto& [key, id, type, status] : goods) {
      auto g = std::make_shared<Vo::FlowerItemList>();
      g->id = id, g->type = type, g->count = 2, g->priceId = 741111000001, g->priceCount = 10, g->status = status;
      s.flowerItemList.emplace_back(key, g);
    }
    return s;
  }
  // Makes one batch per entry of statuses, keyed by its position. A batch with status 0 is still
  // waiting to be accepted; with no statuses the record holds no batches.
  static Vo::PartnerShop Partner(int expire, int cd, int freeMode, std::vector<int> statuses = {}) {
    Vo::PartnerShop p;
    p.partnerId = 1, p.expireTime = expire, p.partnerCd = cd, p.isFreeMode = freeMode;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
      auto b = std::make_shared<Vo::PartnerItemList>();
      b->itemId = 40010001, b->count = 3, b->priceId = 741111000001, b->priceCount = 9, b->status = statuses[i];
      p.partnerItemList.emplace_back(std::to_string(i), b);
    }
    return p;
  }
  // Built afresh for each test, so a test can check what the models answer before any config or
  // record has reached them.
  FlowerLittleShopData shop;
  FlowerLittleShopPartnerData partner;
};

// A sale is marked locally by SoldOut before the server's list may show it. An answer for the same
// lastTime with the same goods must not clear that mark, while a changed list or a new period
// takes its statuses from the answer.
TEST_F(LittleShopTest, TheMergeKeepsTheSamePeriodsMarksUntilTheGoodsChange) {
  shop.InitShopConfig(0);
  shop.InitShopData(Shop(900, {{"0", 40010001, 0, 0}, {"1", 42010001, 0, 0}}));
  shop.goodsList()[0].SoldOut();
  // The cases run in order on one shop. The first answer says status 0 for slot 0 yet the slot
  // stays sold; the second adds a slot, so status 0 wins; the third has a new lastTime and its own
  // status 1. The unlock count follows the answer in all three.
  struct Case {
    const char* what;
    Vo::FlowerShop answer;
    std::size_t goods;
    bool firstSold;
    int costCount;
  } cases[] = {
      {"same goods, other statuses", Shop(900, {{"0", 40010001, 0, 0}, {"1", 42010001, 0, 1}}, 1), 2, true, 1},
      {"one more slot", Shop(900, {{"0", 40010001, 0, 0}, {"1", 42010001, 0, 0}, {"2", 40010001, 0, 0}}, 1), 3, false, 1},
      {"another period", Shop(1500, {{"0", 40010001, 0, 1}}), 1, true, 0},
  };
  for (Case& c : cases) {
    shop.InitShopData(c.answer);
    EXPECT_EQ(shop.goodsList().size(), c.goods) << c.what;
    EXPECT_EQ(shop.goodsList()[0].isSold(), c.firstSold) << c.what;
    EXPECT_EQ(shop.diamondUnlockSlotCount(), c.costCount) << c.what;
    // Marks the first good again so that the next case starts from a local sale, whatever the last
    // answer did to it.
    shop.goodsList()[0].SoldOut();
  }
  EXPECT_EQ(shop.goodsList()[0].index(), 0);
}

TEST_F(LittleShopTest, CountsFollowTheRowAndAShortOrEmptyListIsNeverReadPastItsEnd) {
  // Without InitShopConfig there is no row to read, so the count falls back to 0 and the price is
  // absent rather than 0.
  EXPECT_EQ(shop.defaultSlotCount(), 0);
  EXPECT_FALSE(shop.currentDiamondCountForUnlock());
  shop.InitShopConfig(0);
  LittleShopFriends::Get().allFriendCountHook = [] { return 7; };
  // With costCount 1 and friendCount 1 the second entries apply: price 9, 3 - 1 = 2 slots left to
  // buy, 5 - 7 = -2 friends needed, and 2 + 1 + 1 = 4 slots in total. A negative friend need means
  // the player already has more friends than the step asks for.
  struct Case {
    int costCount, friendCount;
    int price, leftToBuy, friendsNeeded, total;
  } cases[] = {
      {0, 0, 5, 3, 3 - 7, 2},
      {1, 1, 9, 2, 5 - 7, 4},
      {2, 1, 9, 1, 5 - 7, 5},  // past the list's end the last price repeats
  };
  for (const Case& c : cases) {
    shop.InitShopData(Shop(1000, {}, c.costCount, c.friendCount));
    EXPECT_EQ(shop.currentDiamondCountForUnlock(), c.price) << c.costCount;
    EXPECT_EQ(shop.leftDiamondUnlockSlotCount(), c.leftToBuy) << c.costCount;
    EXPECT_EQ(shop.leftNeedFriendCountForUnlock(), c.friendsNeeded) << c.costCount;
    EXPECT_EQ(shop.totalUnlockSlotCount(), c.total) << c.costCount;
  }
  EXPECT_EQ(shop.shopEndRefreshTime(), 1600);
  EXPECT_EQ(shop.leftRefreshTime(), 600);
  // The hook sits in a shared instance, so it is cleared here to keep the count of 7 out of later
  // tests.
  LittleShopFriends::Get().allFriendCountHook = nullptr;
}

TEST_F(LittleShopTest, ALuckySlotSellsTheRowsBundleAtTheRowsPriceAndOneWithoutARowNothing) {
  // Slot 0 finds row 7 and takes item, count, currency and price from it. Slot 1 names row 99,
  // which no table holds, so its item and cost are empty and must be tested before use. Slot 2 is
  // an ordinary good and keeps its record's price of 10.
  shop.InitShopData(Shop(1000, {{"0", 7, 1, 0}, {"1", 99, 1, 0}, {"2", 40010001, 0, 0}}));
  const auto& g = shop.goodsList();
  // The definition id is the last eight digits of the row's entity id: 0720142010001 gives
  // 42010001. The same holds for the currency, where 0741010000001 gives 10000001.
  EXPECT_EQ(g[0].itemDefId(), 42010001);
  EXPECT_EQ(g[0].itemCount(), 4);
  EXPECT_EQ(g[0].costId(), 10000001);
  EXPECT_EQ(g[0].costCount(), 6);
  EXPECT_DOUBLE_EQ(g[0].discount(), 0.25);
  EXPECT_TRUE(g[1].isLuckyWithoutRow());
  EXPECT_FALSE(g[1].item());
  EXPECT_FALSE(g[1].cost());
  EXPECT_EQ(g[2].costId(), 11000001);
  EXPECT_EQ(g[2].costCount(), 10);
  EXPECT_EQ(g[2].item()->entityId, "0720140010001");
}

TEST_F(LittleShopTest, TheSaleKeyNamesThePlayerAndThePeriodsEnd) {
  shop.InitShopConfig(0);
  shop.InitShopData(Shop(1000, {}));
  // The key ends in player 123 followed directly by the period's end, 1000 + 600 = 1600. A new
  // period or another player therefore yields a new key, and the click no longer counts.
  EXPECT_EQ(shop.keyForCurrentSale(), "flowerlittleshopdata:keyforcurrentsale1231600");
  EXPECT_FALSE(shop.hasClickedForCurrentSale());
  shop.ClickForCurrentSale();
  EXPECT_TRUE(shop.hasClickedForCurrentSale());
  shop.InitShopData(Shop(1600, {}));
  EXPECT_FALSE(shop.hasClickedForCurrentSale());
  AppData::USER_ID = 124;
  shop.InitShopData(Shop(1000, {}));
  EXPECT_FALSE(shop.hasClickedForCurrentSale());
}

TEST_F(LittleShopTest, PagesHoldTenCellsWithTheLocksAfterTheGoods) {
  using B = FlowerLittleShopSubBuyUI;
  // Positions count from 0 over the whole list and end is exclusive. With 12 goods the locks take
  // positions 12 and 13, making 14 cells and two pages; page 2 runs from 10 to 14. Two slots left
  // to buy still give a single diamond lock cell, and page 1 reports the lock positions although
  // they lie beyond its end.
  struct Case {
    int page, total, goods, dl, fl;
    int first, end, diamond, friendLock, last;
  } cases[] = {
      {2, 12, 12, 2, 1, 10, 14, 12, 13, 2},  // goods 11 and 12, then both locks
      {1, 12, 12, 2, 1, 0, 10, 12, 13, 2},
      {2, 12, 12, 0, 1, 10, 13, -1, 12, 2},  // nothing left to buy: the friend lock moves up
      {1, 4, 4, 0, 0, 0, 4, -1, -1, 1},
  };
  for (const Case& c : cases) {
    B::PageLayout l = B::Layout(c.page, c.total, c.goods, c.dl, c.fl, true);
    EXPECT_EQ(l.first, c.first) << c.page << "/" << c.dl;
    EXPECT_EQ(l.end, c.end) << c.page << "/" << c.dl;
    EXPECT_EQ(l.diamondLock, c.diamond) << c.page << "/" << c.dl;
    EXPECT_EQ(l.friendLock, c.friendLock) << c.page << "/" << c.dl;
    EXPECT_EQ(l.lastPage, c.last) << c.page << "/" << c.dl;
  }
  // An empty list still has page 1 as its last page, so a page number stays valid with nothing to
  // show.
  B::PageLayout none = B::Layout(1, 0, 0, 0, 0, false);
  EXPECT_EQ(none.end, 0);
  EXPECT_EQ(none.lastPage, 1);
}

TEST_F(LittleShopTest, ThePartnersStateTurnsAtItsCooldownAndHireEnds) {
  // Before any record arrives the partner counts as resting, with nothing to accept.
  EXPECT_EQ(partner.currentState(), PartnerState::CD);
  EXPECT_FALSE(partner.isFreeMode());
  EXPECT_FALSE(partner.canAccept());
  // The cooldown is over once the clock reaches partnerCd, and the hire is over once it reaches
  // expireTime; the 1000 and 1001 rows pin those edges. A running hire is Trial with freeMode 0
  // and Active with 1. Accepting depends on a waiting batch rather than on the state: the last row
  // rests but can still hand over goods, as one of its two batches has status 0.
  struct Case {
    int expire, cd, freeMode;
    std::vector<int> batches;
    PartnerState state;
    bool accept, search;
  } cases[] = {
      {2000, 500, 0, {}, PartnerState::Trial, false, true},
      {2000, 500, 1, {}, PartnerState::Active, false, true},
      {2000, 1000, 1, {}, PartnerState::Active, false, true},  // at partnerCd the rest is over
      {2000, 1001, 1, {1}, PartnerState::CD, false, false},
      {1000, 500, 1, {}, PartnerState::Inactive, false, false},  // at expireTime the hire is over
      {2000, 1500, 1, {0, 1}, PartnerState::CD, true, false},
  };
  for (const Case& c : cases) {
    partner.InitData(Partner(c.expire, c.cd, c.freeMode, c.batches));
    EXPECT_EQ(partner.currentState(), c.state) << c.expire << "/" << c.cd;
    EXPECT_EQ(partner.canAccept(), c.accept) << c.expire << "/" << c.cd;
    EXPECT_EQ(partner.canSearchItem(), c.search) << c.expire << "/" << c.cd;
  }
  // Goods waiting speak the Accept line whatever the state.
  EXPECT_EQ(partner.GetCurrentDialogue(), "d_accept");
  // The partner's key ends in the player id and partnerCd, here 123 and the 1500 of the last case
  // in the loop.
  EXPECT_EQ(partner.keyForCurrentSale(), "flowerlittleshoppartnerdata:keyforcurrentsale1231500");
  partner.ResetCDTime();
  EXPECT_EQ(partner.partnerCd(), 1000 + 86400);
  // The new end counts from the present second, 1000 + 60, and is not added to the 2000 the record
  // held.
  partner.ResetExpiredTime(60, 1);
  EXPECT_EQ(partner.expiredTime(), 1060);
}

TEST_F(LittleShopTest, HireOptionsSkipUnreadableLengthsAndPriceTheirBeforeAmounts) {
  partner.InitData(Partner(0, 0, 1));
  const auto& offers = partner.listBuyData();
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].dayTime(), 1);
  EXPECT_EQ(offers[0].costId, "0741010000001");
  EXPECT_EQ(offers[1].time, 259200);
  EXPECT_DOUBLE_EQ(offers[1].discount, 0.2);  // the discount of its own position, not the skipped one's
  EXPECT_EQ(FlowerLittleShopSubPartnerUI::BeforePrice(offers, 1), 153);
  EXPECT_EQ(partner.spriteName(), "darro");
  // Positions 0 to 3 have icons of their own; position 4 lies past them and falls back to the
  // first.
  const char* icons[] = {"Hire_icon_Contract_D1", "Hire_icon_Contract_D3", "Hire_icon_Contract_D7",
                         "Hire_icon_Contract_D30", "Hire_icon_Contract_D1"};
  for (int p = 0; p < 5; ++p) EXPECT_EQ(FlowerLittleShopSubPartnerUI::HireIcon(p), icons[p]) << p;
}

TEST_F(LittleShopTest, RoutesJoinTheTutorialsStartOntoTheEnterRoute) {
  const auto enter = FlowerLittleShopHireNPC::EnterPath(), exit = FlowerLittleShopHireNPC::ExitPath();
  // An absent path and one without points both come out as an empty text, so the null start is
  // checked separately below.
  auto text = [](const std::optional<std::vector<Grid>>& path) {
    std::string out;
    if (path)
      for (const Grid& g : *path) out += "(" + std::to_string(g.x) + "," + std::to_string(g.y) + ")";
    return out;
  };
  // The tutorial's points come first and the walk then joins the route to its end at (55,78). A
  // start at (37,90) goes by way of the corner (37,77), whereas one ending at (56,77) goes
  // straight to the last point. A start at (54,77) keeps that point twice.
  struct Case {
    std::vector<Grid> start;
    const char* route;
  } cases[] = {
      {{Grid(59, 77), Grid(56, 77)}, "(59,77)(56,77)(55,78)"},
      {{Grid(37, 90)}, "(37,90)(37,77)(54,77)(55,78)"},
      {{Grid(54, 77)}, "(54,77)(54,77)(55,78)"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text(FlowerLittleShopHireNPC::ForceEnterPath(&c.start, &enter, &exit)), c.route);
  EXPECT_FALSE(FlowerLittleShopHireNPC::ForceEnterPath(nullptr, &enter, &exit));
}

TEST_F(LittleShopTest, TheTutorialHoldsThePartnerBackOnlyWhileItsGroupIsOpen) {
  // The hooks are shared by the whole program, so they are copied first and put back after the
  // loop.
  const GuideHooks saved = GuideHooks::Get();
  struct Case {
    bool enabled, completed, skipped, holds;
  } cases[] = {
      {false, false, false, false},
      {true, false, false, true},
      {true, true, false, false},
      {true, false, true, false},
  };
  for (const Case& c : cases) {
    GuideHooks& g = GuideHooks::Get();
    g.isEnabled = [c] { return c.enabled; };
    // Answers true for group 32 alone, so a query about a different group would leave the partner
    // held and fail the completed and skipped cases.
    g.groupKeyCompleted = [c](int group) { return group == 32 && c.completed; };
    g.groupSkipLevel = [c](int group) { return group == 32 && c.skipped; };
    EXPECT_EQ(FlowerLittleShopHireNPC::tutorialHolds(), c.holds) << c.enabled << c.completed << c.skipped;
  }
  GuideHooks::Get() = saved;
}

TEST_F(LittleShopTest, EachWalkSegmentPicksItsView) {
  // Walking towards lower coordinates shows the front and towards higher ones the back; moving
  // along y mirrors the view and moving along x does not. So (37,105) to (37,77), y falling, is
  // front and mirrored.
  struct Case {
    Grid from, to;
    bool front, mirrored;
  } cases[] = {
      {Grid(54, 77), Grid(37, 77), true, false},
      {Grid(37, 105), Grid(37, 77), true, true},
      {Grid(37, 77), Grid(37, 105), false, true},
      {Grid(37, 77), Grid(54, 77), false, false},
  };
  for (const Case& c : cases) {
    auto v = FlowerLittleShopHireNPC::ViewFor(c.from, c.to);
    EXPECT_EQ(v.front, c.front) << c.from.x << "," << c.from.y;
    EXPECT_EQ(v.mirrored, c.mirrored) << c.from.x << "," << c.from.y;
  }
  // With no next point there is no direction, and the view is the back one.
  EXPECT_FALSE(FlowerLittleShopHireNPC::ViewFor(Grid(1, 1), std::nullopt).front);
}

TEST_F(LittleShopTest, AWalkStandsAFrameAtEachPointAndNeverOvershoots) {
  engine::Object* o = engine::Object::Create("partner");
  auto* npc = o->AddComponent<FlowerLittleShopHireNPC>();
  auto* path = o->AddComponent<FlowerLittleShopHireNPCPathCtrller>();
  path->SetNPC(npc);
  path->SetPath(std::nullopt, {}, {{Grid(55, 78), Grid(54, 77), Grid(37, 77)}});
  std::optional<Grid> arrived;
  // Kept apart from arrived because the callback may be handed an empty grid, which would
  // otherwise look the same as no call.
  bool called = false;
  path->Exit([&](std::optional<Grid> g) { arrived = g, called = true; }, 200.0f);
  EXPECT_EQ(npc->depthCell().x, 55);
  // A step long enough to pass the first segment stops on its end point.
  world_.StepFrames(1);
  EXPECT_EQ(npc->depthCell().x, 54);
  EXPECT_EQ(npc->depthCell().y, 77);
  EXPECT_TRUE(world_.StepUntil([&] { return called; }, 100));
  EXPECT_EQ(arrived->x, 37);
  EXPECT_EQ(npc->depthCell().x, 37);
}

TEST_F(LittleShopTest, LastFlowerTalkIsQueuedThreeTimesAPlayerEvenAcrossRestarts) {
  auto consume = [] { Messenger::Broadcast(EntityBehaviourEvent::ConsumeLastFlower, Values{std::vector<int>{40010001}}); };
  engine::Object* o = engine::Object::Create("partner");
  auto* npc = o->AddComponent<FlowerLittleShopHireNPC>();
  // One broadcast more than the limit of three, to show that the limit and not the number of calls
  // sets the queue's length.
  for (int k = 0; k < 4; ++k) consume();
  EXPECT_EQ(npc->delayTalk().size(), 9u);  // three rounds of three lines; the fourth queues none
  engine::DestroyImmediate(o);
  // A new partner (a new run) finds the count in the preferences.
  npc = engine::Object::Create("partner")->AddComponent<FlowerLittleShopHireNPC>();
  consume();
  EXPECT_TRUE(npc->delayTalk().empty());
  // The count is kept per player, so the same partner that just queued nothing now queues a full
  // round of three lines.
  AppData::USER_ID = 124;
  consume();
  EXPECT_EQ(npc->delayTalk().size(), 3u);
}

TEST_F(LittleShopTest, TheBubbleIsOnScreenInsideItsMarginsOnly) {
  // Both limits are exclusive: x = 523 is inside and 524 is not, y = 360 is inside and 361 is not.
  struct Case {
    float x, y;
    bool on;
  } cases[] = {{0, 0, true}, {523, 0, true}, {524, 0, false}, {-523, 0, true}, {0, 360, true}, {0, 361, false}};
  // A 960 x 640 camera: w = (960 + 88) / 2 = 524, h = (640 + 82) / 2 = 361.
  for (const Case& c : cases) EXPECT_EQ(FlowerLittleShopTipUI::OnScreen(c.x, c.y, 960, 640), c.on) << c.x << "," << c.y;
}

TEST_F(LittleShopTest, AFalseAnswerIsARefusalAndARecordOfTheWrongTypeNamesItsMember) {
  // The answer may be a bare boolean or an object with a status member. An object without that
  // member is neither yes nor no and throws.
  EXPECT_TRUE(LittleShopStatus(Json(true)));
  EXPECT_FALSE(LittleShopStatus(Json::parse(R"({"status": false})")));
  EXPECT_THROW(LittleShopStatus(Json::parse(R"({"ok": 1})")), AckConversionError);
  // The purchase needs a record to work on, so a plain false surfaces as a conversion error and
  // not as a finished purchase.
  FlowerShopBuyItemReq buy(0);
  EXPECT_THROW(buy.Sucess(Json(false)), AckConversionError);
  FlowerShopGetShopInfoReq info;
  try {
    info.Sucess(Json::parse(R"({"flowerShop": {"lastTime": "soon"}})"));
    ADD_FAILURE() << "a mistyped record converted";
  } catch (const AckConversionError& e) {
    EXPECT_NE(std::string(e.what()).find("lastTime"), std::string::npos) << e.what();
  }
  // A missing flowerShop member is no error: the optional simply stays unset, unlike the mistyped
  // lastTime above.
  std::optional<Vo::FlowerShop> none;
  EXPECT_EQ(Vo::ReadFlowerShop(Json::parse(R"({"status": true})"), none), "");
  EXPECT_FALSE(none);
}

TEST_F(LittleShopTest, AReversedEntityUndoesTheOriginal) {
  EntityData gain(EntityBehaviourType::Gain, 40010001, 3);
  // The direction lies in the entity id and not in the sign of the count, which stays 3. Reversing
  // twice must give back the first id.
  EntityData back = ReverseEntity(gain);
  EXPECT_EQ(back.entityId, "0740140010001");
  EXPECT_EQ(back.count(), 3);
  EXPECT_EQ(ReverseEntity(back).entityId, gain.entityId);
}

// A row that prices no slot and names no friend step sells no slot and opens none.
class LittleShopEmptyRowTest : public data_test::DataTest {
 protected:
  // The limits stay above zero while the price and friend lists are left empty, so the zero counts
  // in the test come from the empty lists and not from the limits.
  void AddTables(config_test::ConfigBundle& b) override {
    Bm_building_stallConfig s;
    s.counterBase = 2, s.counterBuyLimit = 3, s.counterFriendLimit = 2, s.refreshCd = 600;
    b.Table(std::vector<Bm_building_stallConfig>{s});
  }
};

TEST_F(LittleShopEmptyRowTest, EmptyPriceAndFriendListsGiveNoLockCells) {
  FlowerLittleShopData shop;
  shop.InitShopConfig(0);
  Vo::FlowerShop record;
  shop.InitShopData(record);
  EXPECT_FALSE(shop.currentDiamondCountForUnlock());
  EXPECT_FALSE(shop.currentFriendCountForUnlock());
  EXPECT_EQ(shop.leftDiamondUnlockSlotCount(), 0);
  EXPECT_EQ(shop.leftFriendUnlockSlotCount(), 0);
  // Zero here means there is no further step to reach, so a caller cannot take it alone as leave
  // to open a slot.
  EXPECT_EQ(shop.leftNeedFriendCountForUnlock(), 0);
  auto l = FlowerLittleShopSubBuyUI::Layout(1, shop.totalUnlockSlotCount(), 0, shop.leftDiamondUnlockSlotCount(),
                                            shop.leftFriendUnlockSlotCount(), true);
  // With -1 for both locks the page draws no lock cell, although the unlock limits of 3 and 2 are
  // not used up.
  EXPECT_EQ(l.diamondLock, -1);
  EXPECT_EQ(l.friendLock, -1);
}

}  // namespace
}  // namespace little_shop_test
