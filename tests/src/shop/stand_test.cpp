#include <gtest/gtest.h>

#include "engine/audio/audio_log.h"
#include "engine/core/app.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_bubble_tip.h"
#include "src/shop/stands/flower_stand_controller.h"
#include "src/shop/stands/flower_stand_proxy.h"
#include "src/shop/stands/flower_stand_windows.h"
#include "src/shop/stands/goods_requests.h"
#include "src/ui/fx/sound_fx.h"
#include "tests/src/shop/shop_fixture.h"

namespace shop_test {
namespace {

TEST_F(ShopTest, UnitPriceAddsTheWrappingShareAndEachGiftPerIncreaseStep) {
  struct Case {
    int goods, wrapper;
    std::vector<int> gifts;
    int price;
  } cases[] = {
      {40010001, -1, {}, 10},                    // no wrapping, no gift: the sell row's price
      {40010001, 50010001, {}, 13},              // 10 x 0.25 rounds up to 3
      {40010001, 50010002, {}, 11},              // 10 x 0.01 = 0.1 rounds up to 1
      {40010001, 50010003, {}, 11},              // a factor of 0 still adds 1
      {40020001, 50010001, {50020001}, 17},      // gift 7 at rate 2: 3.5 rounds up to 4
      {40020001, -1, {50020002}, 11},            // a gift worth 0 adds 1
      {40010001, 50099999, {50099998}, 10},      // items without a store row add nothing
      {99999999, 50010001, {}, 0},               // goods without a sell row are worth nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(GoodsUnitPrice(c.goods, c.wrapper, c.gifts), c.price) << c.goods << " " << c.wrapper;
}

TEST_F(ShopTest, ForecastCountsTheIncreaseRate) {
  EXPECT_EQ(GoodsSaleMoney(40010001, 50010001, {}, 3), 3 * (10 + 3));
  EXPECT_EQ(GoodsSaleTime(40010001, 3), 30);
  // Rate 2: twice the price and twice the time; a gift adds its whole store price.
  EXPECT_EQ(GoodsSaleMoney(40020001, -1, {50020001}, 2), 2 * (2 * 10 + 7));
  EXPECT_EQ(GoodsSaleTime(40020001, 2), 40);
  EXPECT_EQ(GoodsSaleMoney(99999999, -1, {}, 2), 0);
}

TEST_F(ShopTest, AStockCellTakesTheShelfLimitAndTheSalePrice) {
  struct Case {
    int stand, goods, owned;
    int max, maxItemNum, price;
  } cases[] = {
      {28120001, 40010001, 4, 10, 4, 10},    // fewer owned than the shelf takes
      {28120001, 40020001, 30, 10, 10, 20},  // the shelf's 10; increase rate 2
      {28129999, 40010001, 4, 0, 0, 10},     // no shelf row: the capacity stays 0
      {28120001, 49999999, 4, 10, 4, 0},     // no sale row: the price stays
  };
  for (const Case& c : cases) {
    engine::Object* o = engine::Object::Create("cell");
    FSItemDo* cell = o->AddComponent<FSItemDo>();
    cell->standDefId = c.stand, cell->itemDefId = c.goods, cell->itemCurrentNum = c.owned;
    cell->ShowInterfaceInfo();
    EXPECT_EQ(cell->max, c.max) << c.stand << " " << c.goods;
    EXPECT_EQ(cell->maxItemNum, c.maxItemNum) << c.stand << " " << c.goods;
    EXPECT_EQ(cell->flowerPrice, c.price) << c.stand << " " << c.goods;
  }
  // A later stand without a row keeps the capacity read before.
  engine::Object* o = engine::Object::Create("cell");
  FSItemDo* cell = o->AddComponent<FSItemDo>();
  cell->CountLimitData(28120001);
  cell->CountLimitData(28129999);
  EXPECT_EQ(cell->max, 10);
}

TEST_F(ShopTest, ProxyLoadsGoodsWrappingsAndGifts) {
  GameInitAck ack = Payload(data_test::OwnPayload());
  ack.goodsList = Json::parse(R"({"a":{"decorId":5,"itemDefId":40010001,"count":3,"wrapperId":50010001,
      "gifts":{"0":50020001},"harvestTime":1030,"isSell":1},"b":{"decorId":5,"itemDefId":40020001,"count":1},
      "c":{"decorId":"x"}})");
  ack.wrapperList = Json::parse(R"({"1":{"itemId":50010001,"count":0,"isUnlock":1},"2":{"itemId":50010002,"count":0,"isUnlock":0},
      "3":{"itemId":50010003,"count":4,"isUnlock":0},"4":{"itemId":42010001,"count":4,"isUnlock":0}})");
  ack.giftList = Json::parse(R"({"1":{"itemId":50020001,"count":0}})");
  FlowerStandProxy& p = FlowerStandProxy::Instance();
  p.NewOrClear();
  p.Init(ack);
  // The record whose decorId does not map is left out.
  EXPECT_EQ(p.flowerGoodsCount, 2);
  GoodsInfo g;
  ASSERT_TRUE(p.GetFlowerGoodsInfoByDecroId(5, g));
  EXPECT_EQ(g.itemDefId, 40010001);  // the first of two with the same decorId
  EXPECT_EQ(g.giftDefId, std::vector<int>{50020001});
  g.giftDefId.clear();
  GoodsInfo again;
  p.GetFlowerGoodsInfoByDecroId(5, again);
  EXPECT_EQ(again.giftDefId.size(), 1u);  // the copy had its own list
  EXPECT_FALSE(p.GetFlowerGoodsInfoByDecroId(6, g));
  using S = FlowerStandProxy::WrapperGiftBuyState;
  EXPECT_EQ(p.GetWrapperGiftBuyState(50010001), S::Forever);
  EXPECT_EQ(p.GetWrapperGiftBuyState(50010002), S::None);
  EXPECT_EQ(p.GetWrapperGiftBuyState(50010003), S::Count);
  EXPECT_EQ(p.GetWrapperGiftBuyState(50020001), S::Count);  // a gift is Count whatever its count
  EXPECT_EQ(p.GetWrapperGiftBuyState(12345), S::None);
  // Owned units join the same town's item mirror (the fixture's item table knows 42010001).
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), 4);
  EXPECT_EQ(ItemProxy::Neighbor().GetItemCount(42010001), 0);
}

TEST_F(ShopTest, RequestsCarryTheirParametersInTheServersOrder) {
  AppData::USER_ID = 7;
  SetSecond(1000);
  GoodsOnShelfReq shelf("40x67", 3, 40010001, 3, -1, {}, 1);
  EXPECT_EQ(shelf.APIName, "goods.onShelf");
  EXPECT_EQ(shelf.APIParams, Json::parse(R"([7,"40x67",3,40010001,3,-1,[],1000,1])"));
  GoodsBuyWrapperReq wrap(50010001, 1);
  EXPECT_EQ(wrap.APIParams, Json::parse("[7,50010001,1000,1]"));
  GoodsSellUpSpeedReq speed("40x67", 3, 4);
  EXPECT_EQ(speed.APIParams, Json::parse(R"([7,"40x67",3,4,1000])"));
  EXPECT_TRUE(GoodsOnSellReq("40x67", 3).bImmediate);
  EXPECT_FALSE(shelf.bImmediate);
  // A status answer is the boolean itself or its member.
  EXPECT_TRUE(GoodsStatus(Json(true)));
  EXPECT_FALSE(GoodsStatus(Json::parse(R"({"status":false})")));
  EXPECT_THROW(GoodsStatus(Json::parse(R"({"status":1})")), AckConversionError);
}

// A stand on an object of its own, with the unit events it broadcasts counted.
class StandTest : public ShopTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    ShopTest::AddTables(b);
    // The stand's finish costs more diamonds than the player's 50.
    Bm_game_speedupConfig tiers;
    tiers.coolDownId = 16990001;
    tiers.gemCosts = {{"0", 60}};
    b.Table(std::vector<Bm_game_speedupConfig>{tiers});
  }
  void SetUp() override {
    ShopTest::SetUp();
    engine::Object* o = engine::Object::Create("stand");
    stand_ = o->AddComponent<FlowerStandController>();
    stand_->Item.itemDefId = 28120001;
    Messenger::AddListener(FlowerStandController::FlowerFinished, CallbackDelegate([this](const std::string&, const Values& v) {
                             if (!v.empty()) seconds_.push_back(ServerTime::Instance().ServerSecond()), (void)v;
                           }));
  }
  // Runs the stand's per-frame loop at a server second.
  void FrameAt(std::int64_t s) {
    SetSecond(s);
    stand_->Update();
  }
  FlowerStandController* stand_ = nullptr;
  std::vector<std::int64_t> seconds_;
};

TEST_F(StandTest, ABatchAnnouncesEachUnitButTheLast) {
  SetSecond(1000);
  stand_->OnShelf(true, 40010001, 3, -1, {});
  EXPECT_EQ(stand_->__GetCurrentState(), FlowerStandController::FlowerStandState::GoodsOnSell);
  EXPECT_EQ(stand_->finalHarvestTime(), 1030);
  EXPECT_EQ(stand_->nextHarvestTime(), 1010);
  for (std::int64_t s = 1000; s <= 1030; ++s) FrameAt(s);
  EXPECT_EQ(seconds_, (std::vector<std::int64_t>{1010, 1020}));
  EXPECT_EQ(stand_->__GetCurrentState(), FlowerStandController::FlowerStandState::RewardsToGet);
  EXPECT_EQ(stand_->rewardCoins(), 30);
  EXPECT_EQ(stand_->finalHarvestTime(), -1);
  EXPECT_FALSE(stand_->isSelling());
}

TEST_F(StandTest, AfterTheBackgroundOneUnitGoesOutPerFrame) {
  SetSecond(1000);
  stand_->OnShelf(true, 40010001, 4, 50010001, {});
  EXPECT_EQ(stand_->sellSinglePrice(), 13);
  FrameAt(1035);
  FrameAt(1035);
  EXPECT_EQ(seconds_.size(), 2u);  // one a frame
  FrameAt(1035);
  FrameAt(1035);
  EXPECT_EQ(seconds_.size(), 3u);  // 1010, 1020, 1030: then nothing until the end
  FrameAt(1040);
  EXPECT_EQ(seconds_.size(), 3u);
  EXPECT_EQ(stand_->rewardCoins(), 4 * 13);
}

TEST_F(StandTest, DisplayedGoodsDoNotSell) {
  SetSecond(1000);
  stand_->OnShelf(false, 40010001, 2, -1, {});
  EXPECT_EQ(stand_->__GetCurrentState(), FlowerStandController::FlowerStandState::GoodsOnStand);
  FrameAt(2000);
  EXPECT_TRUE(seconds_.empty());
  EXPECT_EQ(stand_->__GetCurrentState(), FlowerStandController::FlowerStandState::GoodsOnStand);
}

// At quit the bubble pool (kept across scenes) is destroyed before the map: a stand whose coins
// wait must not reach its freed bubble when it is disabled, and takes a new one afterwards.
TEST_F(StandTest, AStandWhoseCoinsWaitOutlivesItsBubble) {
  SetSecond(1000);
  stand_->OnShelf(true, 40010001, 1, -1, {});
  FrameAt(1011);
  ASSERT_EQ(stand_->__GetCurrentState(), FlowerStandController::FlowerStandState::RewardsToGet);
  ASSERT_EQ(MapBubbleTipUIManager::Instance().busy(), 1u);
  engine::Object* pool = engine::FindObject("MapBubbleTipUIManager");
  ASSERT_NE(pool, nullptr);
  engine::DestroyImmediate(pool);
  stand_->object().SetActive(false);
  stand_->object().SetActive(true);
  stand_->ManipulateInShop(true);
  EXPECT_EQ(MapBubbleTipUIManager::Instance().busy(), 1u);
  EXPECT_NE(engine::FindObject("MapBubbleTipUIManager"), nullptr);
}

TEST_F(StandTest, AFinishWithTooFewDiamondsOpensTheStore) {
  SetSecond(1000);
  stand_->OnShelf(true, 40010001, 3, -1, {});
  std::vector<int> stores;
  DataHooks::Get().openRecharge = [&stores](int currency) { stores.push_back(currency); };
  EXPECT_EQ(stand_->SpeedUp(), "not enough diamonds");
  DataHooks::Get().openRecharge = nullptr;
  EXPECT_EQ(stores, std::vector<int>{10000001});
  EXPECT_EQ(stand_->__GetCurrentState(), FlowerStandController::FlowerStandState::GoodsOnSell);
}

// A tap on a stand sounds in each state, but not the one that leaves its coins to collect.
TEST_F(StandTest, ATapSoundsUnlessCoinsWaitToBeCollected) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload(7, 3, 0, 100, 50)));
  // Stands take taps only from a town whose data is in.
  engine::Object::Create("MapRoot")->AddComponent<MapCtrller>()->bInitedData = true;
  SoundFX::Instance();
  auto clicks = [] {
    int n = 0;
    for (const auto& r : engine::audio::AudioLog::Entries()) n += r.id == "UI_ClickFlowerStands";
    return n;
  };
  SetSecond(1000);
  engine::audio::AudioLog::Clear();
  stand_->OnShelf(false, 40010001, 2, -1, {});
  stand_->OnClicked();  // displayed: the take-down window
  EXPECT_EQ(clicks(), 1);
  stand_->OnShelf(true, 40010001, 1, -1, {});
  stand_->OnClicked();  // selling: its countdown
  EXPECT_EQ(clicks(), 2);
  FrameAt(1011);
  ASSERT_EQ(stand_->__GetCurrentState(), FlowerStandController::FlowerStandState::RewardsToGet);
  stand_->OnClicked();
  EXPECT_EQ(clicks(), 2);
}

TEST(NextHarvestTime, ARebuildPicksTheNextUnitOfTheBatch) {
  struct Case {
    std::int64_t final, now;
    int interval, count;
    std::int64_t next;
  } cases[] = {
      {1030, 1000, 10, 3, 1010},  // a fresh batch
      {1030, 1015, 10, 3, 1020},  // rebuilt halfway
      {1030, 1030, 10, 3, 1030},  // rebuilt at the end: the sale ends on the next frame
      {1030, 1040, 10, 3, 1030},
      {1030, 1000, 0, 3, 1030},   // no interval
      {1030, 900, 10, 3, 1010},   // never more units than the batch holds
  };
  for (const Case& c : cases)
    EXPECT_EQ(FlowerStandController::CalcNextHarvestTime(c.final, c.now, c.interval, c.count), c.next) << c.now;
}

TEST_F(StandTest, ARebuildFromTheGoodsRecordEntersTheRightState) {
  struct Case {
    std::int64_t now;
    int isSell;
    FlowerStandController::FlowerStandState state;
    std::int64_t next;
  } cases[] = {
      {1015, 1, FlowerStandController::FlowerStandState::GoodsOnSell, 1020},
      {1030, 1, FlowerStandController::FlowerStandState::GoodsOnSell, 1030},
      {1031, 1, FlowerStandController::FlowerStandState::RewardsToGet, -1},
      {1015, 0, FlowerStandController::FlowerStandState::GoodsOnStand, 1020},
  };
  for (const Case& c : cases) {
    GameInitAck ack = Payload(data_test::OwnPayload());
    ack.goodsList = Json::parse(R"({"9":{"decorId":9,"itemDefId":40010001,"count":3,"harvestTime":1030,"isSell":)" +
                                std::to_string(c.isSell) + "}}");
    FlowerStandProxy::Instance().NewOrClear();
    FlowerStandProxy::Instance().Init(ack);
    SetSecond(c.now);
    engine::Object* o = engine::Object::Create("rebuilt");
    auto* s = o->AddComponent<FlowerStandController>();
    auto building = std::make_shared<Vo::Building>();
    building->decorId = 9;
    BuildingInfo info(nullptr, nullptr, building, nullptr);
    s->Item.buidlingInfo = &info;
    s->RefreshState();
    EXPECT_EQ(s->__GetCurrentState(), c.state) << c.now;
    if (c.next != -1) {
      EXPECT_EQ(s->nextHarvestTime(), c.next) << c.now;
    }
    EXPECT_EQ(s->rewardCoins(), 30);
    s->Item.buidlingInfo = nullptr;
    engine::DestroyImmediate(o);
  }
}

}  // namespace
}  // namespace shop_test
