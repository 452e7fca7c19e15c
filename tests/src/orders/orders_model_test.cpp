// The orders' models on a stepped server clock: the board's bonus rule, the collect's doubling,
// slots kept in order, and the train state derived from the times on every read.
#include <gtest/gtest.h>

#include "src/config/app_data.h"
#include "src/config/rows/Bm_orderConfig.h"
#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/config/rows/Bm_order_trainConfig.h"
#include "src/core/server_time.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/board/order_requests.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/orders/train/train_requests.h"
#include "tests/src/data/data_fixture.h"

namespace orders_test {
namespace {

using namespace Bellmeadow::Config;

// Fixture for the board and train tests. It adds the order rows to the config the base fixture
// loads and puts the server clock at second 1000 before each test, so the absolute times below can
// be read against that number.
class OrdersTest : public data_test::DataTest {
 protected:
  // The two board rows differ by slot. Board 16020001 owns slots 1 to 5 and carries the bonus
  // settings, while 16020002 owns slot 10, which is also the orderType of the train row. Changing
  // these ids, the count of 3 or the rate of 1.5 breaks expectations throughout the tests.
  void AddTables(config_test::ConfigBundle& b) override {
    Bm_order_boardConfig board;
    board.orderBoardId = 16020001;
    board.slotIdss = {1, 2, 3, 4, 5};
    board.orderUpgradeCount = 3;
    board.orderBonusRate = 1.5;
    board.buildingDefIds = {28030001};
    Bm_order_boardConfig train;
    train.orderBoardId = 16020002;
    train.slotIdss = {10};
    train.buildingDefIds = {28040001, 28040002};
    b.Table(std::vector<Bm_order_boardConfig>{board, train});
    Bm_orderConfig row;
    row.orderId = 1601001;
    row.tearCd = 60;
    b.Table(std::vector<Bm_orderConfig>{row});
    Bm_order_trainConfig t;
    t.orderId = 512;
    t.orderType = 10;
    t.rewardBackTime = 120;
    b.Table(std::vector<Bm_order_trainConfig>{t});
  }
  void SetUp() override {
    // The base set-up runs first, so the clock value written next is the one each test starts
    // with.
    DataTest::SetUp();
    ServerTime::Instance().SetServerSecond(1000);
  }
  // Builds a server record for one slot. The cooldown is the absolute server second at which it
  // ends, not a length: 1030 on a clock of 1000 leaves 30 seconds. Zero means no cooldown.
  static Vo::Order Order(int position, int cooldown = 0) {
    Vo::Order o;
    o.position = position;
    o.orderId = 1601001;
    o.target = {{"0740130010001", 2}};
    o.reward = {{"0721111000001", 5}, {"0721414000001", 3}};
    o.cooldown = cooldown;
    return o;
  }
};

// Progress runs in cycles of N + 1 deliveries, so with N = 3 a count of 7 gives 7 mod 4 = 3 and a
// count of 8 starts again at 0. A zero or negative N gives 0 whatever the count.
TEST_F(OrdersTest, BonusProgressAndRateTable) {
  struct Case {
    int n, finished, progress;
  } cases[] = {{3, 0, 0}, {3, 3, 3}, {3, 7, 3}, {3, 8, 0}, {0, 5, 0}, {-1, 9, 0}, {1, 1, 1}, {1, 2, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(BonusProgressOf(c.n, c.finished), c.progress) << "N " << c.n << " F " << c.finished;

  // Each count is multiplied by the rate and rounded to the nearest whole, with halves going up.
  // The 4.5 case rules out rounding halves to even, which would give 4, and 5 x 1.001 = 5.005
  // staying at 5 rules out rounding every fraction up.
  const std::vector<EntityData> rewards = {EntityData("0721111000001", 5), EntityData("0721414000001", 3)};
  EXPECT_EQ(ApplyBonusRate(rewards, 1.5)[0].count(), 8);  // 7.5 rounded up
  EXPECT_EQ(ApplyBonusRate(rewards, 1.5)[1].count(), 5);  // 4.5
  EXPECT_EQ(ApplyBonusRate(rewards, 2.0)[0].count(), 10);  // whole stays whole
  EXPECT_EQ(ApplyBonusRate(rewards, 1.001)[0].count(), 5);
  EXPECT_EQ(ApplyBonusRate(rewards, 1.0)[1].count(), 3);
}

// The order works out its bonus from the board's current values on each call, so changing the
// board after parsing changes the answer without parsing again.
TEST_F(OrdersTest, BonusDeliveryEveryFourthAndAlwaysWithoutACount) {
  auto& proxy = OrderProxy::Instance();
  auto parsed = proxy.ParseServerNormalOrder(Order(1));
  ASSERT_TRUE(parsed);
  OrderBoardInfo* board = parsed->first;
  const NormalOrderPtr& o = parsed->second;
  // Seven finished orders put the progress at 3, equal to the required count, so the next delivery
  // is the bonus one. At 8 the progress is back to 0 and the plain reward of 5 returns.
  board->FinishedOrderNum = 7;
  EXPECT_TRUE(o->isBonusNow());
  EXPECT_DOUBLE_EQ(o->orderBonusRate(), 1.5);
  EXPECT_EQ(o->clientCompleteRewardEntitys()[0].count(), 8);
  board->FinishedOrderNum = 8;
  EXPECT_FALSE(o->isBonusNow());
  EXPECT_EQ(o->clientCompleteRewardEntitys()[0].count(), 5);
  // With a required count of 0 the progress is 0 as well, so the two match on every delivery and
  // the rate applies each time.
  board->boardConfig.orderUpgradeCount = 0;
  EXPECT_TRUE(o->isBonusNow());
  EXPECT_EQ(o->clientCompleteRewardEntitys()[0].count(), 8);
}

TEST_F(OrdersTest, CooldownEndsAtItsSecondAndACoolingOrderIsNeverDeliverable) {
  auto& proxy = OrderProxy::Instance();
  NormalOrderPtr o = proxy.ParseServerNormalOrder(Order(2, 1030))->second;
  EXPECT_TRUE(o->isCoolDown());
  EXPECT_FALSE(o->isMaterialFull());
  EXPECT_EQ(o->coolSecondsLeft(), 30);
  EXPECT_EQ(o->coolCost(), 0);  // no speed-up row: free
  // The end second itself no longer counts as cooling: at 1030 the order with cooldown 1030 is
  // ready.
  ServerTime::Instance().SetServerSecond(1030);
  EXPECT_FALSE(o->isCoolDown());
  o->coolDown = 0;
  EXPECT_FALSE(o->isCoolDown());
}

// Orders arrive for slots 3, 1 and 2 to show that the board sorts them by slot and not by arrival.
TEST_F(OrdersTest, SlotsStaySortedAReplacedSlotDropsTheOldOrderAndUnknownSlotsAreIgnored) {
  auto& proxy = OrderProxy::Instance();
  proxy.ParseServerNormalOrder(Order(3));
  NormalOrderPtr first = proxy.ParseServerNormalOrder(Order(1))->second;
  // Marks the first order object so that it can be told from its replacement. The flag reads false
  // after slot 1 is parsed again, so the sending state does not carry over to the new order.
  first->isInSendingMsg = true;
  proxy.ParseServerNormalOrder(Order(2));
  OrderBoardInfo* board = proxy.GetBoardById(16020001, false);
  ASSERT_NE(board, nullptr);
  ASSERT_EQ(board->orders.size(), 3u);
  EXPECT_EQ(board->orders[0]->serverOrderType, 1);
  EXPECT_EQ(board->orders[2]->serverOrderType, 3);
  NormalOrderPtr again = proxy.ParseServerNormalOrder(Order(1))->second;
  EXPECT_EQ(board->orders.size(), 3u);
  EXPECT_FALSE(again->isInSendingMsg);
  // A board id of 0 still finds the order in slot 1, and it is the replacement that comes back.
  EXPECT_EQ(proxy.GetNormalOrderDataByPosition(0, 1), again);
  // Slot 99 is listed by neither board row, so parsing yields an empty result.
  EXPECT_FALSE(proxy.ParseServerNormalOrder(Order(99)));
  EXPECT_EQ(proxy.BuildingDefId2BoardId(28030001), 16020001);
  EXPECT_EQ(proxy.BuildingDefId2BoardId(1), 0);
}

TEST_F(OrdersTest, FirstCompletionReadsProfileEntry111) {
  auto& proxy = OrderProxy::Instance();
  struct Case {
    const char* info;
    bool first;
  } cases[] = {{"1", true}, {"\"2\"", true}, {"0", false}, {"x", false}};
  // The entry's info is text holding a number, either bare or in JSON quotes. Values 1 and 2 count
  // as a first completion; 0 and text that is not a number do not.
  for (const Case& c : cases) {
    Vo::ModuleProfileInfo e;
    e.info = c.info;
    proxy.InitProfileInfo({{"111", e}});
    EXPECT_EQ(proxy.IsFirstCompletion, c.first) << c.info;
  }
  proxy.InitProfileInfo({});
  EXPECT_FALSE(proxy.IsFirstCompletion);
}

TEST_F(OrdersTest, LoginPayloadFillsBoardsAndLeavesOutAMistypedRecord) {
  GameInitAck ack = Payload(data_test::OwnPayload());
  ack.orderBoardList = engine::json::Json::parse(R"({"16020001":{"boardId":16020001,"progress":3}})");
  // Record b has text where the position number belongs and is left out alone, so a and c still
  // load. Record c has no target and is accepted all the same.
  ack.orderList = engine::json::Json::parse(
      R"({"a":{"position":2,"orderId":1601001,"target":{"0740130010001":2}},"b":{"position":"x"},
          "c":{"position":1,"orderId":1601001}})");
  auto& proxy = OrderProxy::Instance();
  proxy.NewOrClear();
  proxy.Init(ack);
  OrderBoardInfo* board = proxy.GetBoardById(16020001, false);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->orders.size(), 2u);
  EXPECT_EQ(board->FinishedOrderNum, 3);
  // The payload's progress of 3 becomes the finished count and equals the required count of 3, so
  // the bonus is due straight after login.
  EXPECT_TRUE(board->orders[0]->isBonusNow());
}

TEST(OrderRequests, CollectDoublesABonusAndSkipsReadEitherAnswer) {
  OrderGetRewardAck ack;
  ack.reward = {{"A", 50}, {"B", 3}};
  struct Case {
    int isBonus, a, b;
  } cases[] = {{1, 100, 6}, {0, 50, 3}, {2, 50, 3}};
  for (const Case& c : cases) {
    // Fix changes the rewards in place, so each case starts from a fresh copy; otherwise the
    // doubling would carry into the next case. Only a flag of exactly 1 doubles, and 2 leaves the
    // rewards as they are.
    OrderGetRewardAck copy = ack;
    copy.isBonus = c.isBonus;
    copy.Fix();
    EXPECT_EQ(copy.reward["A"], c.a) << c.isBonus;
    EXPECT_EQ(copy.reward["B"], c.b) << c.isBonus;
  }
  // The answer may be a bare boolean or an object with a boolean status. A text status such as
  // "yes" reads as false.
  EXPECT_TRUE(ReadStatusAnswer(Json(true)));
  EXPECT_TRUE(ReadStatusAnswer(Json::parse(R"({"status":true})")));
  EXPECT_FALSE(ReadStatusAnswer(Json::parse(R"({"status":"yes"})")));
}

TEST_F(OrdersTest, RequestParametersArePositional) {
  AppData::USER_ID = 77;
  // The flush and skip requests take their last parameter from this clock, whereas the commit
  // requests below are handed 900 as an argument.
  ServerTime::Instance().SetServerSecond(900);
  EXPECT_EQ(OrderFlushRequest(16020001, 3, 1).APIParams, Json::parse("[77,16020001,3,1,900]"));
  EXPECT_EQ(OrderSkipCooldownRequest(3, 1601001, 4).APIParams, Json::parse("[77,3,1601001,4,900]"));
  EXPECT_TRUE(OrderGetRewardRequest(16020001, 3).bNeedLoading);
  // The argument order differs from the order sent: the time is passed before the final flag, but
  // goes out after it. The help request has no such argument and sends 0 in that place.
  EXPECT_EQ(CommitOrderTrainReq(nullptr, nullptr, 77, 10, 512, 3, 900, 1).APIParams, Json::parse("[77,10,512,3,1,900]"));
  EXPECT_EQ(HelpCommitOrderTrainReq(nullptr, nullptr, 77, 88, 10, 512, 3, 900).APIParams,
            Json::parse("[77,88,10,512,3,0,900]"));
  EXPECT_EQ(GetTrainOrderVoReq(77, 77).APIParams, Json::parse("[77,77]"));
}

// A train order of three carriages whose keys come as 3, 1, 2.
TrainOrderPtr Train(const std::string& extra = "") {
  const std::string text =
      R"({"orderType":10,"orderId":512,"arriveTime":1000,"leftTime":2000,"rewardBackTime":0,
          "cabin":{"3":{"target":{"0740130010003":1}},"1":{"target":{"0740130010001":1}},
                   "2":{"target":{"0740130010002":1},"reward":{"0721111000001":20}}},
          "rewardCabin":{"10":{"0721111000001":9},"2":{"0721111000001":7},"1":{"0721111000001":5}})" +
      extra + "}";
  auto t = ReadOrderTrain(Json::parse(text));
  if (!t) return nullptr;
  return TrainOrderProxy::Instance().ParseOrderInfo(*t);
}

TEST_F(OrdersTest, CarriagesAreOrderedByIdAndNeedsKeepThePayloadOrder) {
  TrainOrderPtr t = Train();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->carbinInfo);
  ASSERT_EQ(t->carbinInfo->size(), 3u);
  EXPECT_EQ((*t->carbinInfo)[0]->CarbinId, 1);
  EXPECT_EQ((*t->carbinInfo)[2]->CarbinId, 3);
  ASSERT_EQ(t->needItems->size(), 3u);
  EXPECT_EQ((*t->needItems)[0].entityId, "0740130010003");
  EXPECT_EQ((*t->needItems)[1].entityId, "0740130010001");
  // Returned rewards by carriage id as a number: 1, 2, 10.
  ASSERT_EQ(t->allRewards->size(), 3u);
  // The counts 5, 7 and 9 belong to carriages 1, 2 and 10. Sorted as text, 10 would come before 2
  // and the last count would be 7.
  EXPECT_EQ((*t->allRewards)[0].count(), 5);
  EXPECT_EQ((*t->allRewards)[2].count(), 9);
  // Compares pointers, so the proxy must hand back the very object that parsing returned.
  EXPECT_EQ(TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(16020002, false), t);
}

TEST_F(OrdersTest, HelpersAndAskedCarriages) {
  TrainOrderPtr t = Train(R"(,"completedCabin":{"2":5,"1":1},"needHelpCabin":{"4":3},
                             "helperInfo":{"2":{"userId":88,"userName":"[ff0000]Bo","headImage":1}})");
  ASSERT_TRUE(t);
  // A completed value of 1 reads as done by the player, while 5 on carriage 2 is complete but not
  // by the player. Helper details are looked up by carriage id, so carriage 1 has none.
  TrainCarbinInfo* two = t->Carbin(2);
  EXPECT_TRUE(two->isComplete());
  EXPECT_FALSE(two->isCompleteByMe());
  ASSERT_NE(two->helpInfo(), nullptr);
  // The colour tag in the name is kept as received.
  EXPECT_EQ(two->helpInfo()->userName, "[ff0000]Bo");
  EXPECT_TRUE(t->Carbin(1)->isCompleteByMe());
  EXPECT_EQ(t->Carbin(1)->helpInfo(), nullptr);
  EXPECT_TRUE(t->Carbin(3)->isAskedFriend());  // the value names the carriage, not the key
  EXPECT_FALSE(t->Carbin(2)->isAskedFriend());
}

TEST_F(OrdersTest, TrainStateFollowsTheClock) {
  TrainOrderPtr open = Train();
  TrainOrderPtr loaded = Train(R"(,"completedCabin":{"1":1,"2":1,"3":1})");
  // A copy of the data, so setting a return time here leaves the loaded train's own at 0.
  Vo::OrderTrain tripData = *loaded->data;
  tripData.rewardBackTime = 5000;
  TrainOrderInfo trip(loaded->config, loaded->board, tripData);
  Vo::OrderTrain claimedData = tripData;
  claimedData.claimedReward = {{"1", 1}, {"2", 1}, {"3", 1}};
  TrainOrderInfo claimed(loaded->config, loaded->board, claimedData);
  TrainOrderInfo empty(std::nullopt, loaded->board, std::nullopt);
  // The train shows as arriving one second before its arrival time of 1000. An unfilled train
  // leaves at 2000 exactly, but a filled one with no return time stays loaded however late it
  // gets. With a return time of 5000 the reward is ready at that second, and the last row shows
  // that the arrival check comes before the trip's.
  struct Case {
    const TrainOrderInfo* train;
    std::int64_t now;
    TrainState state;
  } cases[] = {
      {&empty, 1000, TrainState::UnLock},
      {open.get(), 998, TrainState::Preview},
      {open.get(), 999, TrainState::ArrivingWaitingLoad},
      {open.get(), 1999, TrainState::ArrivingWaitingLoad},
      {open.get(), 2000, TrainState::Leave},
      {loaded.get(), 999, TrainState::ArrivingLoadComplete},
      {loaded.get(), 99999, TrainState::ArrivingLoadComplete},
      {&trip, 4999, TrainState::ArrivingWaitingReward},
      {&trip, 5000, TrainState::Reward},
      {&claimed, 5000, TrainState::RewardComplete},
      {&trip, 100, TrainState::Preview},
  };
  for (const Case& c : cases) {
    // The same second is checked twice, once passed in and once read from the clock. The cases
    // also step back in time on the same train, which would fail if a state were remembered
    // between reads.
    EXPECT_EQ(c.train->StateAt(c.now), c.state) << c.now << " " << TrainStateName(c.state);
    ServerTime::Instance().SetServerSecond(c.now);
    EXPECT_EQ(c.train->trainState(), c.state) << "read at " << c.now;
  }
}

TEST_F(OrdersTest, TrainOrdersWithoutRowsAreDropped) {
  // The missing times and carriages do not stop the read; the order is dropped later because no
  // train row has id 999.
  auto t = ReadOrderTrain(Json::parse(R"({"orderType":10,"orderId":999})"));
  ASSERT_TRUE(t);
  EXPECT_EQ(TrainOrderProxy::Instance().ParseOrderInfo(*t), nullptr);
  // Now the id has a row, but type 77 matches neither that row's type nor a slot of either board.
  t->orderType = 77;
  t->orderId = 512;
  EXPECT_EQ(TrainOrderProxy::Instance().ParseOrderInfo(*t), nullptr);
  // A target that is a list instead of an object makes the whole train unreadable, unlike fields
  // that are merely absent.
  EXPECT_FALSE(ReadOrderTrain(Json::parse(R"({"cabin":{"1":{"target":[1]}}})")));
}

}  // namespace
}  // namespace orders_test
