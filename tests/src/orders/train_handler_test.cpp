// The train handler with the requests held in the queue: a load shows at once and is sent with
// its positional parameters, the trip starts once when every carriage is loaded, a claim is
// taken once, and a train that is not at the station takes no load.
#include <gtest/gtest.h>

#include "src/config/app_data.h"
#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/config/rows/Bm_order_trainConfig.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/core/heart_beat.h"
#include "src/core/timer_wrap.h"
#include "src/core/feature_events.h"
#include "src/data/data_hooks.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/orders/train_order_handler.h"
#include "tests/src/data/data_fixture.h"

namespace orders_test {
namespace {

using namespace Bellmeadow::Config;

// Drives the train handler with one order of two carriages on board 16020002, without a server.
// Requests stay in the queue: Sent lists their parameters, and a test answers one through
// RunSucess or RunFail, so it decides when and in which order answers come. The train's state
// follows from the server second and the order's marks: Preview before 900, at the station until
// 2000, then gone, or on its trip once both carriages are loaded. The handler's load, start, claim
// and skip calls return an empty string when done and a reason otherwise.
class Train : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    Bm_order_boardConfig board;
    board.orderBoardId = 16020002;
    // Slot 10 ties the board to the train's order type 10: the handler is called with the board
    // id, while the requests carry the type.
    board.slotIdss = {10};
    board.buildingDefIds = {28040001, 28140101};
    b.Table(std::vector<Bm_order_boardConfig>{board});
    Bm_order_trainConfig t;
    t.orderId = 512;
    t.orderType = 10;
    // The length of the trip in seconds, not a point in time: a start at 1000 gives the order a
    // return second of 1120.
    t.rewardBackTime = 120;
    b.Table(std::vector<Bm_order_trainConfig>{t});
  }
  void SetUp() override {
    DataTest::SetUp();
    // The flag is static and outlasts the test, so TearDown must set it back or later tests would
    // find their requests held too.
    RequestQueueManager::AllowSendManually = false;
    DataManager::Instance()->Init(Payload(data_test::OwnPayload(77)));
    AppData::USER_ID = 77;
    ServerTime::Instance().SetServerSecond(1000);
    handler_ = std::make_unique<TrainOrderHandler>();
    // A reward inside cabin is paid for the load, one in rewardCabin for the claim after the trip.
    // Only carriage 1 pays for its load, 20 coins, and its claim brings 50.
    auto t = ReadOrderTrain(Json::parse(
        R"({"orderType":10,"orderId":512,"arriveTime":900,"leftTime":2000,
            "cabin":{"1":{"target":{"0740140010001":1},"reward":{"0721111000001":20}},
                     "2":{"target":{"0740142010001":2}}},
            "rewardCabin":{"1":{"0721111000001":50},"2":{"0721010000001":1}}})"));
    ASSERT_TRUE(t);
    // Parsing also hands the order to the proxy, which is how it can be found by board id later.
    train_ = TrainOrderProxy::Instance().ParseOrderInfo(*t);
    ASSERT_TRUE(train_);
  }
  void TearDown() override {
    handler_.reset();
    RequestQueueManager::AllowSendManually = true;
  }
  std::vector<std::string> Sent(const std::string& api) {
    std::vector<std::string> out;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api) out.push_back(r->APIParams.dump());
    return out;
  }
  std::unique_ptr<TrainOrderHandler> handler_;
  TrainOrderPtr train_;
};

TEST_F(Train, LoadsShowAtOnceAndTheTripStartsOnce) {
  EXPECT_EQ(train_->trainState(), TrainState::ArrivingWaitingLoad);
  EXPECT_EQ(handler_->LoadCarbin(16020002, 1), "");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 2);
  EXPECT_TRUE(train_->Carbin(1)->isCompleteByMe());
  // User, order type, order id and carriage come first and the server second last. The values have
  // no names, so their order must not change.
  EXPECT_EQ(Sent("order.commitTrainOrder"), std::vector<std::string>{"[77,10,512,1,0,1000]"});
  EXPECT_EQ(handler_->LoadCarbin(16020002, 1), "the carriage is loaded");
  EXPECT_EQ(handler_->StartTrain(16020002), "the train is ArrivingWaitingLoad");
  EXPECT_EQ(handler_->LoadCarbin(16020002, 2), "");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), 2);
  // The loaded train leaves at once; without a train on the map its departure ends at once too,
  // which starts the trip before the load answer comes.
  EXPECT_EQ(train_->trainState(), TrainState::ArrivingWaitingReward);
  EXPECT_EQ(train_->data->rewardBackTime, 1120);
  EXPECT_EQ(Sent("order.startTrain"), std::vector<std::string>{"[77,10,512,1000]"});
  EXPECT_NE(handler_->StartTrain(16020002), "");
  // Both loads are answered after the trip began; an answer that finds the train complete must not
  // start it a second time.
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "order.commitTrainOrder") r->RunSucess(Json::object());
  EXPECT_EQ(Sent("order.startTrain").size(), 1u);
  // One mission report, when the start is answered.
  int reports = 0;
  DataHooks::Get().reportCondition = [&reports](int type, int, float) { reports += type == 1400; };
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "order.startTrain") r->RunSucess(Json(true));
  EXPECT_EQ(reports, 1);
}

TEST_F(Train, ClaimsAreTakenOnceAfterTheRewardsAreBack) {
  // A train on its trip, set up by hand: both carriages loaded and the rewards due at 1100. At
  // 1000 the claim is refused; at 1100 itself it is already taken.
  train_->data->completedCabin = {{"1", 1}, {"2", 1}};
  train_->data->rewardBackTime = 1100;
  EXPECT_EQ(handler_->Claim(16020002, 1), "the train is ArrivingWaitingReward");
  ServerTime::Instance().SetServerSecond(1100);
  const int coins = UserDataManager::Instance().user->token;
  EXPECT_EQ(handler_->Claim(16020002, 1), "");
  // The claim pays at once, while its request is still unanswered. The second claim is stopped by
  // the carriage's own mark, so only one request goes out.
  EXPECT_EQ(UserDataManager::Instance().user->token, coins + 50);
  EXPECT_EQ(handler_->Claim(16020002, 1), "claimed already");
  EXPECT_EQ(Sent("order.claimTrainReward"), std::vector<std::string>{"[77,10,512,1,1100]"});
  EXPECT_EQ(handler_->Claim(16020002, 2), "");
  EXPECT_EQ(train_->trainState(), TrainState::RewardComplete);
  // The emptied train asks for its next order at once.
  EXPECT_EQ(Sent("order.flushTrainOrder"), std::vector<std::string>{"[77,10,1100]"});
}

// The server's order as a load answer carries it: the carriages loaded so far, no trip yet.
Json LoadAnswer(const char* state, const char* completed) {
  // The completed text is spliced in as it is, so it must be a whole JSON object. The order has no
  // rewardBackTime, so copying it over the local one would lose a trip already started.
  return Json::parse(std::string(R"({"state":")") + state + R"(","orderTrain":{"orderType":10,"orderId":512,
      "arriveTime":900,"leftTime":2000,"cabin":{"1":{"target":{"0740140010001":1},"reward":{"0721111000001":20}},
      "2":{"target":{"0740142010001":2}}},"completedCabin":)" + completed + "}}");
}

TEST_F(Train, ALoadAnsweredAfterTheDepartureKeepsTheTripAndItsRewardWaitsForTheAnswer) {
  const int coins = UserDataManager::Instance().user->token;
  ASSERT_EQ(handler_->LoadCarbin(16020002, 1), "");
  // The goods leave the stock with the load, but the 20 coins for carriage 1 come only with the
  // answer.
  EXPECT_EQ(UserDataManager::Instance().user->token, coins);
  ASSERT_EQ(handler_->LoadCarbin(16020002, 2), "");
  // The departure ended before the answers: the trip started with its return second.
  ASSERT_EQ(train_->data->rewardBackTime, 1120);
  // The requests are gathered first, so that each can be answered on its own, in the order sent,
  // with the coins checked in between.
  std::vector<Request*> loads;
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "order.commitTrainOrder") loads.push_back(r.get());
  ASSERT_EQ(loads.size(), 2u);
  loads[0]->RunSucess(LoadAnswer("1", R"({"1":1})"));
  EXPECT_EQ(UserDataManager::Instance().user->token, coins + 20);
  loads[1]->RunSucess(LoadAnswer("1", R"({"1":1,"2":1})"));
  // An answer brings a whole order, so the train is looked up again instead of relying on the
  // pointer held since SetUp.
  auto now = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(16020002, false);
  ASSERT_TRUE(now && now->data);
  EXPECT_EQ(now->trainState(), TrainState::ArrivingWaitingReward);
  EXPECT_EQ(now->data->rewardBackTime, 1120);
  EXPECT_EQ(Sent("order.startTrain").size(), 1u);
}

TEST_F(Train, ARefusedLoadGivesNoRewardAndAFullDepotTakesNoClaim) {
  const int coins = UserDataManager::Instance().user->token;
  ASSERT_EQ(handler_->LoadCarbin(16020002, 1), "");
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "order.commitTrainOrder") r->RunSucess(LoadAnswer("2", "{}"));
  EXPECT_EQ(UserDataManager::Instance().user->token, coins);

  train_ = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(16020002, false);
  train_->data->completedCabin = {{"1", 1}, {"2", 1}};
  train_->data->rewardBackTime = 1000;
  train_->allRewards = std::vector<EntityData>{EntityData(EntityBehaviourType::Gain, 40010001, 5)};
  // The hook describes a depot at 100 of 100, which leaves no room for the 5 goods set as rewards
  // above.
  DataHooks::Get().depotOf = [](int, DataHooks::DepotInfo& d) {
    d = {2402, 24020001, 100, 100};
    return true;
  };
  const int held = ItemProxy::Instance().GetItemCount(40010001);
  EXPECT_EQ(handler_->Claim(16020002, 1), "the depot is full");
  DataHooks::Get().depotOf = nullptr;
  // A refused claim must leave no trace, neither a mark nor goods nor a request, so that it can be
  // made again once there is room.
  EXPECT_FALSE(train_->Carbin(1)->isClaimedReward());
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), held);
  EXPECT_TRUE(Sent("order.claimTrainReward").empty());
}

// The server takes nothing for a load it refuses, by its "state" "2" or by a code: the goods go
// back into the stock and the carriage is to be loaded again.
TEST_F(Train, ARefusedLoadGivesItsGoodsBack) {
  struct Case {
    const char* name;
    int code;  // 0: answered "state" "2"
  } cases[] = {{"answered state 2", 0}, {"refused with a code", 20215}};
  for (const Case& k : cases) {
    auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(16020002, false);
    ASSERT_TRUE(t && t->data) << k.name;
    // Both passes must start with 3: if the first did not give back exactly the 1 it took, the
    // second stops here.
    ASSERT_EQ(ItemProxy::Instance().GetItemCount(40010001), 3) << k.name;
    ASSERT_EQ(handler_->LoadCarbin(16020002, 1), "") << k.name;
    EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 2) << k.name;
    bool answered = false;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    // Searched from the newest back, because the request of the earlier pass may still be in the
    // queue.
    for (auto it = all.rbegin(); it != all.rend() && !answered; ++it) {
      if ((*it)->APIName != "order.commitTrainOrder") continue;
      if (k.code) (*it)->RunFail(k.code, "refused");
      else (*it)->RunSucess(LoadAnswer("2", "{}"));
      answered = true;
    }
    ASSERT_TRUE(answered) << k.name;
    EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 3) << k.name;
    t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(16020002, false);
    ASSERT_TRUE(t && t->Carbin(1)) << k.name;
    EXPECT_FALSE(t->Carbin(1)->isComplete()) << k.name;
  }
}

TEST_F(Train, NoLoadOutsideTheWaitAndTheArrivalSkipMovesBothTimes) {
  ServerTime::Instance().SetServerSecond(2000);
  EXPECT_EQ(handler_->LoadCarbin(16020002, 1), "the train is Leave");
  EXPECT_TRUE(Sent("order.commitTrainOrder").empty());
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 3);
  // The carriage is checked before the state: the train is gone at second 2000, yet the reason
  // names the carriage.
  EXPECT_EQ(handler_->LoadCarbin(16020002, 7), "no such carriage");
  ServerTime::Instance().SetServerSecond(800);
  EXPECT_EQ(train_->trainState(), TrainState::Preview);
  EXPECT_EQ(handler_->Skip(16020002), "");
  // The skip brings the arrival forward to now, from 900 to 800, and the departure by the same
  // 100, so the stay keeps its 1100 seconds.
  EXPECT_EQ(train_->data->arriveTime, 800);
  EXPECT_EQ(train_->data->leftTime, 1900);
  EXPECT_EQ(train_->trainState(), TrainState::ArrivingWaitingLoad);
  EXPECT_EQ(Sent("order.skipTrainCooldown"), std::vector<std::string>{"[77,10,1,512,0,800]"});
}

TEST_F(Train, ASkipShortOfDiamondsOpensTheDiamondStoreAndChangesNothing) {
  Bm_game_speedupConfig row;
  row.coolDownId = 5;
  // The single tier starts at 0, so the wait of 100 seconds costs 4 diamonds; the 3 held below are
  // one short.
  row.gemCosts = {{"0", 4}};
  const SpeedupConfigInfo tiers(&row);
  // The train holds only the address of a local object, so the pointer must be cleared before the
  // test ends.
  train_->skipTrainArrive = &tiers;
  UserDataManager::Instance().userPayment->money = 3;
  int opened = 0;
  DataHooks::Get().openRecharge = [&](int) { ++opened; };
  ServerTime::Instance().SetServerSecond(800);
  EXPECT_EQ(handler_->Skip(16020002), "not enough diamonds");
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(train_->data->arriveTime, 900);
  EXPECT_EQ(UserDataManager::Instance().userPayment->money, 3);
  EXPECT_TRUE(Sent("order.skipTrainCooldown").empty());
  train_->skipTrainArrive = nullptr;
}

// A refused skip charged nothing: the diamonds paid for it go back; an answered one takes the
// server's purse.
TEST_F(Train, ARefusedSkipGivesItsDiamondsBack) {
  Bm_game_speedupConfig row;
  row.coolDownId = 5;
  row.gemCosts = {{"0", 4}};
  const SpeedupConfigInfo tiers(&row);
  // The purse starts at 10 and drops to 6 when the skip is made. A refusal adds the 4 back; an
  // answer replaces the sum with the server's 7, which charged 3 instead of 4.
  struct Case {
    const char* name;
    int failCode;  // 0: answered with the purse below
    int money;
  } cases[] = {{"refused", 20215, 10}, {"answered", 0, 7}};
  for (const Case& k : cases) {
    auto t = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(16020002, false);
    ASSERT_TRUE(t && t->data) << k.name;
    t->data->arriveTime = 900;
    t->data->leftTime = 2000;
    t->skipTrainArrive = &tiers;
    UserDataManager::Instance().userPayment->money = 10;
    ServerTime::Instance().SetServerSecond(800);
    ASSERT_EQ(handler_->Skip(16020002), "") << k.name;
    // The price is already taken, so the answer does not need the tiers. Clearing the pointer here
    // also covers an early exit by an ASSERT below.
    t->skipTrainArrive = nullptr;
    EXPECT_EQ(UserDataManager::Instance().userPayment->money, 6) << k.name;
    bool answered = false;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (auto it = all.rbegin(); it != all.rend() && !answered; ++it) {
      if ((*it)->APIName != "order.skipTrainCooldown") continue;
      if (k.failCode) (*it)->RunFail(k.failCode, "refused");
      else (*it)->RunSucess(Json{{"status", true}, {"cost", 3}, {"money", k.money}});
      answered = true;
    }
    ASSERT_TRUE(answered) << k.name;
    EXPECT_EQ(UserDataManager::Instance().userPayment->money, k.money) << k.name;
  }
}

// Which of the board's three countdowns runs, by name.
std::vector<std::string> Running(int boardId) {
  // The names come in a fixed order, arrival, stay, reward, so a test can compare the whole list
  // and so prove that no other countdown runs.
  std::vector<std::string> out;
  for (const std::string& name : {TrainOrderHandler::TrainArriveTimer(boardId), TrainOrderHandler::TrainOrderTimer(boardId),
                                  TrainOrderHandler::TrainRewardArriveTimer(boardId)})
    if (TimerWrap::Instance().HaveTimer(name)) out.push_back(name);
  return out;
}

TEST_F(Train, ALockedTrainFeatureAsksForNoOrder) {
  // The express train's feature has no unlock here: it stays without an order.
  EXPECT_EQ(handler_->FlushTrain(16020003), "the train is locked");
  EXPECT_TRUE(Sent("order.flushTrainOrder").empty());
}

// Timers are found by name, so two boards or two countdowns must not share one: 16020002 gives the
// prefix NormalTrain, 16020003 gives LuxuryTrain.
TEST(TrainTimers, NamesFollowTheBoard) {
  EXPECT_EQ(TrainOrderHandler::TrainArriveTimer(16020002), "NormalTrainArriveTimer");
  EXPECT_EQ(TrainOrderHandler::TrainOrderTimer(16020002), "NormalTrainOrderTimer");
  EXPECT_EQ(TrainOrderHandler::TrainRewardArriveTimer(16020002), "NormalTrainRewardArriveTimer");
  EXPECT_EQ(TrainOrderHandler::TrainArriveTimer(16020003), "LuxuryTrainArriveTimer");
  EXPECT_EQ(TrainOrderHandler::TrainOrderTimer(16020003), "LuxuryTrainOrderTimer");
  EXPECT_EQ(TrainOrderHandler::TrainRewardArriveTimer(16020003), "LuxuryTrainRewardArriveTimer");
}

TEST_F(Train, EachStateRunsItsOwnCountdownAndNoOther) {
  HeartBeat::Instance();
  // At most one countdown fits a moment: to the arrival at 900, through the stay until 2000, or to
  // the return at 1100 once loaded.
  struct Case {
    std::int64_t now;
    bool loaded;
    std::vector<std::string> running;
  } cases[] = {
      {800, false, {"NormalTrainArriveTimer"}},
      {1000, false, {"NormalTrainOrderTimer"}},
      {1000, true, {"NormalTrainRewardArriveTimer"}},  // on its trip back
      {2100, false, {}},                                // gone: nothing to count
  };
  for (const Case& c : cases) {
    // Stopped first, so that a countdown left from the previous pass cannot be taken for one
    // started in this pass.
    handler_->StopTrainTimers(16020002);
    ServerTime::Instance().SetServerSecond(c.now);
    train_->data->completedCabin.clear();
    train_->data->rewardBackTime = 0;
    if (c.loaded) {
      train_->data->completedCabin = {{"1", 1}, {"2", 1}};
      train_->data->rewardBackTime = 1100;
    }
    handler_->CheckTrainTimers(train_);
    EXPECT_EQ(Running(16020002), c.running) << c.now << (c.loaded ? " loaded" : "");
    // Asking again keeps the running one.
    handler_->CheckTrainTimers(train_);
    EXPECT_EQ(Running(16020002), c.running) << c.now;
  }
  handler_->StopTrainTimers(16020002);
  EXPECT_TRUE(Running(16020002).empty());
}

TEST_F(Train, TheArrivalCountdownsEndBringsTheStayCountdown) {
  HeartBeat::Instance();
  world_.StepFrames(1);
  ServerTime::Instance().SetServerSecond(890);
  handler_->CheckTrainTimers(train_);
  EXPECT_EQ(Running(16020002), std::vector<std::string>{"NormalTrainArriveTimer"});
  ServerTime::Instance().SetServerSecond(900);
  // The countdown had 900 - 890 = 10 seconds to run, so 11 goes past its end. The server second is
  // set to 900 before that, because the next countdown is chosen by the train's state.
  world_.Advance(11);
  // No station on the map: the arrival ends at once and the stay is counted.
  EXPECT_FALSE(train_->IsMove);
  EXPECT_EQ(Running(16020002), std::vector<std::string>{"NormalTrainOrderTimer"});
}

TEST_F(Train, ASkippedArrivalStopsItsCountdownAndStartsTheStay) {
  ServerTime::Instance().SetServerSecond(800);
  handler_->CheckTrainTimers(train_);
  EXPECT_EQ(handler_->Skip(16020002), "");
  EXPECT_EQ(train_->trainState(), TrainState::ArrivingWaitingLoad);
  EXPECT_EQ(Running(16020002), std::vector<std::string>{"NormalTrainOrderTimer"});
}

TEST_F(Train, OpeningTheStationTakesFriendsLoadsAndKeepsTheOwnMarks) {
  train_->data->completedCabin = {{"1", 1}};
  handler_->handler(TrainOrderEvent::OpenTrainStation, {});
  const Request* asked = nullptr;
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "order.getTrainOrderVo") asked = r.get();
  ASSERT_NE(asked, nullptr);
  // Orders are keyed by board id; a mark of 1 is the own load, 2 a friend's. Copying
  // completedCabin as it stands would wipe the own mark on carriage 1 with the 0, so the marks
  // must be merged.
  Json answer = Json::parse(R"({"16020002":{"orderType":10,"orderId":512,"arriveTime":900,"leftTime":2000,
      "cabin":{"1":{"target":{"0740140010001":1}},"2":{"target":{"0740142010001":2}}},
      "completedCabin":{"1":0,"2":2},"helperInfo":{"2":{"userId":9,"userName":"[ff0000]Bo","headImage":3}}}})");
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "order.getTrainOrderVo") r->RunSucess(answer);
  // The own load stays; the friend's joins with its helper.
  EXPECT_TRUE(train_->Carbin(1)->isCompleteByMe());
  ASSERT_TRUE(train_->Carbin(2)->isComplete());
  EXPECT_FALSE(train_->Carbin(2)->isCompleteByMe());
  ASSERT_NE(train_->Carbin(2)->helpInfo(), nullptr);
  EXPECT_EQ(train_->Carbin(2)->helpInfo()->userName, "[ff0000]Bo");
  // Loaded by the two of them, the train leaves and its trip starts once.
  EXPECT_EQ(train_->trainState(), TrainState::ArrivingWaitingReward);
  // The friend's load is what completes the train, so the start is sent without any load by the
  // player in this test.
  EXPECT_EQ(Sent("order.startTrain").size(), 1u);
}

}  // namespace
}  // namespace orders_test
