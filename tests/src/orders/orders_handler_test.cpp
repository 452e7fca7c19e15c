// The order board's handler on a stepped server clock, with the requests held in the queue: a
// tear-up cools at once, a delivery starts the truck, the collect goes to the right slot and is
// sent once at a time, and a level that opens a slot refills exactly it.
#include <gtest/gtest.h>

#include "engine/core/notice.h"
#include "src/config/app_data.h"
#include "src/config/rows/Bm_orderConfig.h"
#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/core/feature_events.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/data/item_proxy.h"
#include "src/orders/order_handler.h"
#include "tests/src/data/data_fixture.h"

namespace orders_test {
namespace {

using namespace Bellmeadow::Config;

// Fixture for the handler tests: requests stay in the queue, so a test reads them with Sent and
// plays the server with Answer. User 77 and server second 1000 are fixed, which is why the
// expected parameter lists begin with 77 and, while the clock stands still, end with 1000.
class Handler : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    Bm_order_boardConfig board;
    board.orderBoardId = 16020001;
    board.slotIdss = {1, 2, 3, 4, 5};
    // Keys are player levels, values the number of open slots: three from level 1, four from level
    // 10. The fifth slot id stays closed under both limits.
    board.orderSlotLimits = {{"1", 3}, {"10", 4}};
    // With three deliveries already finished, the next one earns the bonus rate below.
    board.orderUpgradeCount = 3;
    board.orderBonusRate = 1.5;
    b.Table(std::vector<Bm_order_boardConfig>{board});
    Bm_orderConfig row;
    row.orderId = 1601001;
    row.tearCd = 600;
    b.Table(std::vector<Bm_orderConfig>{row});
  }
  void SetUp() override {
    DataTest::SetUp();
    // A static switch that outlives the test, so TearDown has to turn it back on.
    RequestQueueManager::AllowSendManually = false;
    DataManager::Instance()->Init(Payload(data_test::OwnPayload(77, 9)));
    AppData::USER_ID = 77;
    ServerTime::Instance().SetServerSecond(1000);
    // Built last, once the tables, user and clock are in place. The tests mostly reach it through
    // Messenger broadcasts rather than direct calls.
    handler_ = std::make_unique<OrderHandler>();
  }
  void TearDown() override {
    handler_.reset();
    RequestQueueManager::AllowSendManually = true;
  }
  // The cooldown is the server second at which it ends, not a duration: 1300 on a clock at 1000
  // leaves 300 seconds, and 0 means none.
  static Vo::Order Order(int position, int cooldown = 0) {
    Vo::Order o;
    o.position = position;
    o.orderId = 1601001;
    o.target = {{"0740140010001", 2}};  // 3 held
    o.reward = {{"0721111000001", 5}};
    o.cooldown = cooldown;
    return o;
  }
  // Stores the order in OrderProxy as if the server had sent it and returns the stored object, so
  // later changes by the handler show through the pointer.
  NormalOrderPtr Put(int position, int cooldown = 0) {
    return OrderProxy::Instance().ParseServerNormalOrder(Order(position, cooldown))->second;
  }
  // Answered requests stay in the list, so sizes are running totals for the test and the newest
  // request is at the back.
  std::vector<std::string> Sent(const std::string& api) {
    std::vector<std::string> out;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api) out.push_back(r->APIParams.dump());
    return out;
  }
  // Answers the first unanswered request of that name. The request is held by a copy: an answer
  // may queue another request, and the queue's list may move.
  void Answer(const std::string& api, const Json& message, int failCode = 0) {
    for (RequestPtr r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api && (r->successCallBack || r->failCallBack)) {
        if (failCode) r->RunFail(failCode, "refused");
        else r->RunSucess(message);
        // Empty callbacks mark the request as answered; without this the next Answer would pick
        // the same one again.
        r->successCallBack = nullptr;
        r->failCallBack = nullptr;
        // Leaves before the loop advances, since the callback may have grown the list being
        // walked.
        return;
      }
    ADD_FAILURE() << "no " << api << " waits";
  }
  std::unique_ptr<OrderHandler> handler_;
};

TEST_F(Handler, TearUpCoolsAtOnceAndTheAnswerRestartsTheCountdown) {
  NormalOrderPtr o = Put(2);
  Messenger::Broadcast(OrderEvent::sTearOrder, {o});
  // 1000 now plus the row's tearCd of 600, set before any answer arrives.
  EXPECT_EQ(o->coolDown, 1600);
  EXPECT_TRUE(o->isInSendingMsg);
  EXPECT_TRUE(TimerWrap::Instance().HaveTimer("NormalOrderCoolDown_2"));
  ASSERT_EQ(Sent("order.flush").size(), 1u);
  // The fourth value is 2 for a tear-up; the refill of a newly opened slot sends 1 there.
  EXPECT_EQ(Sent("order.flush")[0], "[77,16020001,2,2,1000]");
  Answer("order.flush", engine::json::ToJson(Order(2, 1300)));
  NormalOrderPtr next = OrderProxy::Instance().GetNormalOrderDataByPosition(0, 2);
  // The answer puts a new object in the slot, so the old pointer no longer shows the slot's state
  // and the test goes on with the new one.
  ASSERT_NE(next, o);
  EXPECT_EQ(next->coolDown, 1300);
  EXPECT_FALSE(next->isInSendingMsg);
  EXPECT_TRUE(TimerWrap::Instance().HaveTimer("NormalOrderCoolDown_2"));
  // The skip ends the cooldown locally and sends the price of the seconds left.
  Messenger::Broadcast(OrderEvent::sSkipCoolDown, {next});
  EXPECT_FALSE(next->isCoolDown());
  EXPECT_FALSE(TimerWrap::Instance().HaveTimer("NormalOrderCoolDown_2"));
  ASSERT_EQ(Sent("order.skipOrderCooldown").size(), 1u);
  EXPECT_EQ(Sent("order.skipOrderCooldown")[0], "[77,2,1601001,0,1000]");
}

// A skip the server refuses or answers false cools the slot again for the time left, unless that
// ran out meanwhile; a true answer keeps the cooldown ended.
TEST_F(Handler, ARefusedCooldownSkipCoolsTheSlotAgain) {
  struct Case {
    const char* name;
    int failCode;  // 0: answered
    bool status;
    std::int64_t answeredAt;
    bool coolsAgain;
  } cases[] = {
      {"refused", 30215, false, 1000, true},
      {"answered false", 0, false, 1000, true},
      {"answered true", 0, true, 1000, false},
      {"refused after the cooldown ran out", 30215, false, 1300, false},
  };
  for (const Case& k : cases) {
    // The last case moves the clock to 1300, so each case sets its own start.
    ServerTime::Instance().SetServerSecond(1000);
    NormalOrderPtr o = Put(2, 1300);
    ASSERT_TRUE(o->isCoolDown()) << k.name;
    Messenger::Broadcast(OrderEvent::sSkipCoolDown, {o});
    ASSERT_FALSE(o->isCoolDown()) << k.name;
    // Time passes between the skip and its answer. At 1300 a cooldown ending at 1300 has already
    // run out, so the refusal has nothing to restore.
    ServerTime::Instance().SetServerSecond(k.answeredAt);
    Answer("order.skipOrderCooldown", Json{{"status", k.status}}, k.failCode);
    NormalOrderPtr now = OrderProxy::Instance().GetNormalOrderDataByPosition(0, 2);
    ASSERT_EQ(now, o) << k.name;
    // The original end second comes back, not a fresh cooldown counted from the answer.
    EXPECT_EQ(now->coolDown, k.coolsAgain ? 1300 : 0) << k.name;
    EXPECT_EQ(now->isCoolDown(), k.coolsAgain) << k.name;
    EXPECT_EQ(TimerWrap::Instance().HaveTimer("NormalOrderCoolDown_2"), k.coolsAgain) << k.name;
    // All cases share slot 2 and thus one timer name; a timer restarted by one case must not leak
    // into the next.
    TimerWrap::Instance().DestroyTimer("NormalOrderCoolDown_2");
  }
}

TEST_F(Handler, DeliveryStartsTheTruckAndAWaitingRewardIsCollectedFirst) {
  NormalOrderPtr o = Put(1);
  o->boardInfo->FinishedOrderNum = 3;  // the 4th delivery is a bonus one
  Messenger::Broadcast(OrderEvent::sFinishOrder, {o});
  // Three held less the two the order takes, removed before the server answers.
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 1);
  // The truck is due 45 seconds after the delivery at 1000.
  EXPECT_EQ(o->boardInfo->TrackArriveTime, 1045);
  EXPECT_EQ(o->boardInfo->FinishedOrderNum, 4);
  EXPECT_TRUE(TimerWrap::Instance().HaveTimer(OrderEvent::TrackTimerName));
  ASSERT_EQ(handler_->reward.size(), 1u);
  EXPECT_EQ(handler_->reward[0].count(), 8);  // 5 at 1.5, rounded up
  EXPECT_EQ(Sent("order.complete"), std::vector<std::string>{"[77,16020001,1,1601001,1000]"});
  EXPECT_FALSE(handler_->CanHarvestReward());
  // The trip ends: the next tap on deliver collects instead of delivering.
  handler_->TrackTimerEnd(o->boardInfo);
  // The trip's end was called by hand, so the real countdown is still registered and is removed
  // here.
  TimerWrap::Instance().DestroyTimer(OrderEvent::TrackTimerName);
  EXPECT_TRUE(handler_->CanHarvestReward());
  NormalOrderPtr other = Put(2);
  Messenger::Broadcast(OrderEvent::sFinishOrder, {other});
  EXPECT_EQ(Sent("order.complete").size(), 1u);
  // The collect names slot 1, where the reward was earned, although the tap was on the order in
  // slot 2.
  EXPECT_EQ(Sent("order.getReward"), std::vector<std::string>{"[77,16020001,1,1000]"});
  // A second collect while one is in flight sends nothing; a failure lets the next tap retry.
  handler_->HarvestOrderReward();
  EXPECT_EQ(Sent("order.getReward").size(), 1u);
  Answer("order.getReward", Json::object(), 30602);
  // The failure reopens the gate that blocked the second collect, and the reward is kept for the
  // retry.
  EXPECT_TRUE(OrderProxy::Instance().canTrackRewardRequest);
  handler_->HarvestOrderReward();
  EXPECT_EQ(Sent("order.getReward").size(), 2u);
  Answer("order.getReward", Json::parse(R"({"position":1,"orderId":1601001,"reward":{"0721111000001":5},"isBonus":1})"));
  EXPECT_TRUE(handler_->reward.empty());
  EXPECT_FALSE(OrderProxy::Instance().IsGamingGetOrderReward);
  EXPECT_TRUE(handler_->TrackIdle());
}

TEST_F(Handler, EachLoginRewardIsCollectedWithItsOwnSlot) {
  Vo::OrderBoardReward a, b;
  a.position = 2;
  a.reward = {{"0721111000001", 5}};
  b.position = 4;
  b.reward = {{"0721111000001", 7}};
  // Rewards left from an earlier session reach the handler as separate entries, each keeping its
  // slot.
  OrderProxy::Instance().ParseOrderReward({a, b});
  EXPECT_EQ(handler_->reward.size(), 2u);
  EXPECT_TRUE(OrderProxy::Instance().IsInitGameWaitClickReward);
  handler_->HarvestOrderReward();
  EXPECT_EQ(Sent("order.getReward"), std::vector<std::string>{"[77,16020001,2,1000]"});
  Answer("order.getReward", engine::json::ToJson(a));
  // Only the collected entry goes; the 7 from slot 4 now stands first and is collected next.
  ASSERT_EQ(handler_->reward.size(), 1u);
  EXPECT_EQ(handler_->reward[0].count(), 7);
  handler_->HarvestOrderReward();
  EXPECT_EQ(Sent("order.getReward").back(), "[77,16020001,4,1000]");
  Answer("order.getReward", engine::json::ToJson(b));
  EXPECT_TRUE(handler_->reward.empty());
  EXPECT_FALSE(OrderProxy::Instance().IsInitGameWaitClickReward);
}

TEST_F(Handler, ALevelThatOpensASlotRefillsExactlyIt) {
  Put(1);
  Put(2);
  Put(3);
  // Three slots are open and all three hold orders, so there is nothing to ask for.
  handler_->OrderDataParseEnd({16020001});
  EXPECT_TRUE(Sent("order.flush").empty());
  handler_->UserLevelUp(9, 9);
  EXPECT_TRUE(Sent("order.flush").empty());
  // Crossing level 10 raises the limit from three to four, so only position 4 is requested.
  handler_->UserLevelUp(9, 10);
  EXPECT_EQ(Sent("order.flush"), std::vector<std::string>{"[77,16020001,4,1,1000]"});
}

TEST_F(Handler, APlayerBelowEveryLimitHasALockedBoardUntilTheFirstLevel) {
  OrderBoardInfo* board = OrderProxy::Instance().GetBoardById(16020001, true);
  // The lowest limit is now level 12, which leaves no slot open for this player.
  board->boardConfig.orderSlotLimits = {{"12", 3}};
  engine::Notices::Clear();
  handler_->OrderDataParseEnd({16020001});
  EXPECT_FALSE(board->bUnlock);
  EXPECT_TRUE(Sent("order.flush").empty());
  // The notice goes out even for a locked board with no request sent.
  EXPECT_EQ(engine::Notices::Count(OrderEvent::FlushOrder), 1);
  handler_->UserLevelUp(9, 12);
  EXPECT_TRUE(board->bUnlock);
  // Unlocking opens three slots at once, all empty, so each gets its own request.
  EXPECT_EQ(Sent("order.flush").size(), 3u);
  EXPECT_EQ(engine::Notices::Count(OrderEvent::FlushOrder), 2);
}

TEST_F(Handler, MissingGoodsDeliverNothing) {
  Vo::Order big = Order(1);
  // Nine wanted with three held: the delivery stops before it touches stock, reward or queue.
  big.target = {{"0740140010001", 9}};
  NormalOrderPtr o = OrderProxy::Instance().ParseServerNormalOrder(big)->second;
  Messenger::Broadcast(OrderEvent::sFinishOrder, {o});
  EXPECT_TRUE(Sent("order.complete").empty());
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 3);
  EXPECT_TRUE(handler_->reward.empty());
}

}  // namespace
}  // namespace orders_test
