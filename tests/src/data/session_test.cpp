#include <gtest/gtest.h>

#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/core/request_queue_manager.h"
#include "src/core/timer_wrap.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "tests/src/data/data_fixture.h"

using data_test::DataTest;

namespace {
// A proxy of a later room that records when it is emptied and filled.
struct Recorder : IProxy {
  std::string name;
  std::vector<std::string>* log = nullptr;
  bool sawBuildings = false;  // the payload it was filled from carried building records
  void NewOrClear() override { log->push_back("clear " + name); }
  void Init(const GameInitAck& ack) override {
    log->push_back("init " + name);
    sawBuildings = !ack.buildingList.is_null();
  }
};
GameInitAck AckOf(const std::string& text) { return *DataUtility::CopyDataStructure<GameInitAck>(text); }
}  // namespace

class SessionTest : public DataTest {
 public:
  void SetUp() override {
    DataTest::SetUp();
    for (const char* name : {"DepotProxy", "FlowerLittleShopProxy", "BuildingProxy"}) {
      for (int m = 0; m < 2; ++m) {
        auto& r = recorders_[name][m];
        r.name = std::string(name) + (m ? "/other" : "/own");
        r.log = &log_;
      }
      DataManager::RegisterProxy(name, [this, n = std::string(name)](GameMode m) -> IProxy* {
        return &recorders_[n][m == GameMode::Other ? 1 : 0];
      });
    }
    auto& h = DataManager::hooks();
    h.loading = [this](float, std::function<void()> done) { fill_ = done; };
    h.sendVisitInit = [this](int, int, std::function<void(std::optional<GameInitAck>)> ok, std::function<void(int)> fail) {
      visitOk_ = ok;
      visitFail_ = fail;
    };
    h.sendGameInit = [this](std::function<void()> ok, std::function<void(int, std::string)>) {
      ++gameInits_;
      gameInitOk_ = ok;
    };
    h.openMainScreen = [this] { ++mainScreens_; };
    h.tearDownTown = [this] { ++tearDowns_; };
    h.leaveScreens = [this] { ++leftScreens_; };
    h.showHomeBuildHint = [this] { ++homeBuildHints_; };
  }
  std::map<std::string, Recorder[2]> recorders_;
  std::vector<std::string> log_;
  std::function<void()> fill_;
  std::function<void()> gameInitOk_;
  std::function<void(std::optional<GameInitAck>)> visitOk_;
  std::function<void(int)> visitFail_;
  int gameInits_ = 0, mainScreens_ = 0, tearDowns_ = 0, leftScreens_ = 0, homeBuildHints_ = 0;
};

TEST_F(SessionTest, FillsProxiesInFixedOrder) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
  EXPECT_EQ(log_, (std::vector<std::string>{"clear DepotProxy/own", "init DepotProxy/own", "clear BuildingProxy/own",
                                            "init BuildingProxy/own", "clear FlowerLittleShopProxy/own",
                                            "init FlowerLittleShopProxy/own"}));
  EXPECT_EQ(DataManager::Instance()->lastFilled(),
            (std::vector<std::string>{"DepotProxy", "UserDataManager", "ItemProxy", "BuildingProxy", "ItemLogsProxy", "GlobalextDropProxy", "FlowerLittleShopProxy"}));
  EXPECT_TRUE(DataManager::Available());
  EXPECT_EQ(DataManager::Mode(), GameMode::Self);
  // The building proxy read the payload's building records; the payload's own copy goes once
  // every proxy is filled, the rest of the payload stays.
  EXPECT_TRUE(recorders_["BuildingProxy"][0].sawBuildings);
  EXPECT_TRUE(DataManager::Instance()->current()->buildingList.is_null());
  EXPECT_EQ(DataManager::Instance()->current()->townName, "\"Home\"");
}

TEST_F(SessionTest, VisitWaitsForBothFillAndAnswerThenReturnRestoresOwnTown) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload(7, 3, 12, 100, 50)));
  log_.clear();
  DataManager::Instance()->EnterVisit(9, 1);
  ASSERT_TRUE(visitOk_);
  EXPECT_EQ(leftScreens_, 1);
  EXPECT_EQ(tearDowns_, 0) << "the own town stays until the visited one replaces it";
  visitOk_(Payload(data_test::OwnPayload(9, 5, 70, 1, 2)));
  // The answer waits aside while the bar fills: nothing reads the visited town yet.
  EXPECT_EQ(DataManager::Mode(), GameMode::Self);
  EXPECT_TRUE(DataManager::Instance()->visitPending());
  EXPECT_TRUE(log_.empty());
  fill_();
  EXPECT_EQ(tearDowns_, 1);
  EXPECT_FALSE(DataManager::Instance()->visitPending());
  EXPECT_EQ(DataManager::Instance()->visitedUserId(), 9);
  EXPECT_EQ(DataManager::Instance()->current(), DataManager::Instance()->visitInit()) << "one payload, not a copy";
  EXPECT_EQ(log_.front(), "clear DepotProxy/other");
  EXPECT_FALSE(DataManager::Available());
  EXPECT_EQ(UserDataManager::Automatic().user->userId, 9);
  EXPECT_EQ(UserDataManager::Instance().user->userId, 7);
  EXPECT_EQ(UserDataManager::Instance().user->level, 3);

  DataManager::Instance()->ExitVisit();
  EXPECT_EQ(gameInits_, 1);
  EXPECT_EQ(DataManager::Mode(), GameMode::Self);
  EXPECT_FALSE(DataManager::Available());
  EXPECT_EQ(UserDataManager::Automatic().user->userId, 7);
  EXPECT_EQ(ItemProxy::Automatic().GetItemCount(42010001), 4);
}

TEST_F(SessionTest, VisitOwnUserDoesNothingAndFailureReopensMainScreen) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
  int before = mainScreens_;
  DataManager::Instance()->EnterVisit(7, 1);
  EXPECT_FALSE(visitOk_);
  DataManager::Instance()->EnterVisit(9, 1);
  visitFail_(500);
  fill_();
  EXPECT_EQ(mainScreens_, before + 1);
  EXPECT_EQ(DataManager::Mode(), GameMode::Self);
}

// A visit that fails, or whose answer comes after the player went on (a later visit, the way
// home, the return to login), leaves the town shown as it was: no proxy emptied, nothing torn
// down, the visit mode never entered.
TEST_F(SessionTest, FailedOrLateVisitAnswersLeaveTheTownShown) {
  struct Case {
    const char* name;
    std::function<void(SessionTest&)> run;
    int mainScreens, hints;
  } cases[] = {
      {"refused by the server", [](SessionTest& t) { t.visitFail_(10422); t.fill_(); }, 1, 0},
      {"no such town (20014)", [](SessionTest& t) { t.fill_(); t.visitFail_(20014); }, 0, 1},
      {"an answer that does not map", [](SessionTest& t) { t.visitOk_(std::nullopt); t.fill_(); }, 1, 0},
      {"answered after a later visit was asked for",
       [](SessionTest& t) {
         auto ok = t.visitOk_;
         auto fill = t.fill_;
         DataManager::Instance()->EnterVisit(10, 1);
         ok(AckOf(data_test::OwnPayload(9, 5)));
         fill();
       },
       0, 0},
      {"answered after the return to login",
       [](SessionTest& t) {
         DataManager::Instance()->ClearAllThingsForLogin();
         DataManager::Instance()->Init(AckOf(data_test::OwnPayload(7, 3)));
         t.log_.clear();
         t.tearDowns_ = t.mainScreens_ = 0;
         t.visitOk_(AckOf(data_test::OwnPayload(9, 5)));
         t.fill_();
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataManager::Instance()->Init(Payload(data_test::OwnPayload(7, 3)));
    log_.clear();
    mainScreens_ = tearDowns_ = homeBuildHints_ = 0;
    DataManager::Instance()->EnterVisit(9, 1);
    ASSERT_TRUE(visitOk_ && fill_);
    c.run(*this);
    EXPECT_TRUE(log_.empty()) << log_.front();
    EXPECT_EQ(tearDowns_, 0);
    EXPECT_EQ(DataManager::Mode(), GameMode::Self);
    EXPECT_EQ(UserDataManager::Automatic().user->userId, 7);
    EXPECT_EQ(UserDataManager::Instance().user->level, 3);
    EXPECT_EQ(mainScreens_, c.mainScreens);
    EXPECT_EQ(homeBuildHints_, c.hints);
  }
}

// The own town is taken down before a visited one is entered: one that cannot be entered (no
// profile entry 0) returns to the login instead of leaving a town half built.
TEST_F(SessionTest, AVisitedTownThatCannotBeEnteredReturnsToTheLogin) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload(7, 3)));
  DataManager::Instance()->EnterVisit(9, 1);
  visitOk_(AckOf(R"({"profile":{"userId":9,"level":2},"profileInfoList":{}})"));
  auto fill = fill_;  // the return to login shows the loading screen again
  fill();
  EXPECT_EQ(DataManager::Mode(), GameMode::Self);
  EXPECT_FALSE(DataManager::IsGameLoggedIn);
  EXPECT_FALSE(DataManager::Instance()->current());
}

TEST_F(SessionTest, ClearForLoginEmptiesPayload) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
  DataManager::Instance()->ClearAllThingsForLogin();
  EXPECT_FALSE(DataManager::Available());
  EXPECT_FALSE(DataManager::IsGameLoggedIn);
}

// A request still queued when the session ends fails then and never leaves.
TEST_F(SessionTest, ClearForLoginFailsAndDropsQueuedRequests) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
  RequestQueueManager::AllowSendManually = false;
  int failed = 0, succeeded = 0;
  auto r = std::make_shared<Request>("item.quickBuy", Json::array({7, 42010001, 1, 0}));
  r->Do([&](const std::any&) { ++succeeded; }, [&](int, const std::string&) { ++failed; });
  ASSERT_EQ(RequestQueueManager::Instance()->allRequests().size(), 1u);
  DataManager::Instance()->ClearAllThingsForLogin();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(succeeded, 0);
  EXPECT_TRUE(RequestQueueManager::Instance()->allRequests().empty());
  EXPECT_FALSE(RequestQueueManager::AllowSendManually) << "held until the next login";
}

// Taking a town down (a visit, its return, the return to login) first ends any text editing on
// the main screen, then ends every named countdown without its end callbacks; only the return
// to login runs the further login steps.
TEST_F(SessionTest, TeardownsEndTheCountdowns) {
  struct Case {
    const char* name;
    std::function<void()> run;
    int loginSteps;
  } cases[] = {
      {"return to login", [] { DataManager::Instance()->ClearAllThingsForLogin(); }, 1},
      {"leaving a visit", [] { DataManager::Instance()->ExitVisit(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
    int ended = 0, loginSteps = 0, bubbles = 0, editsEnded = 0;
    DataManager::hooks().clearForLogin = [&] { ++loginSteps; };
    DataManager::hooks().endMainScreenEditing = [&] {
      EXPECT_EQ(tearDowns_, 0) << "editing ends before the town goes";
      ++editsEnded;
    };
    tearDowns_ = 0;
    CallbackDelegate onBubble = [&](const std::string&, const Values&) { ++bubbles; };
    Messenger::AddListener(MailEvent::CancelBubble, onBubble);
    TimerWrap::Instance().ListenToTimer("shop", nullptr, [&](const Values*) { ++ended; }, 60, false, 0);
    ASSERT_TRUE(TimerWrap::Instance().HaveTimer("shop"));
    c.run();
    EXPECT_FALSE(TimerWrap::Instance().HaveTimer("shop"));
    EXPECT_EQ(loginSteps, c.loginSteps);
    EXPECT_EQ(bubbles, c.loginSteps) << "the mail bubble goes with the return to login";
    EXPECT_EQ(editsEnded, 1);
    Messenger::RemoveListener(MailEvent::CancelBubble, onBubble);
    world_.Advance(61);
    EXPECT_EQ(ended, 0);
  }
}

// After a town is taken down, what nothing holds any more is freed: at once for the visit and
// the return to login, and once more when the own town is back from a visit (the loading screen
// filled and "game.init" answered, whichever comes last).
TEST_F(SessionTest, TeardownsFreeWhatNothingHoldsAfterTheTown) {
  int released = 0;
  DataManager::hooks().releaseUnused = [&] {
    EXPECT_GT(tearDowns_, 0) << "after the town went";
    ++released;
  };
  DataManager::Instance()->Init(Payload(data_test::OwnPayload(7, 3)));
  DataManager::Instance()->EnterVisit(9, 1);
  visitOk_(Payload(data_test::OwnPayload(9, 5)));
  EXPECT_EQ(released, 0) << "the own town stays until the visited one replaces it";
  fill_();
  EXPECT_EQ(released, 1);
  DataManager::Instance()->ExitVisit();
  EXPECT_EQ(released, 2);
  ASSERT_TRUE(fill_ && gameInitOk_);
  gameInitOk_();
  EXPECT_EQ(released, 2) << "the loading screen has not filled yet";
  fill_();
  EXPECT_EQ(released, 3);
  DataManager::Instance()->ClearAllThingsForLogin();
  EXPECT_EQ(released, 4);
  DataManager::hooks().releaseUnused = nullptr;
}

TEST_F(SessionTest, BadPayloadNamesTheMember) {
  try {
    DataUtility::CopyDataStructure<GameInitAck>(std::string(R"({"profile":{"level":"abc"}})"));
    FAIL();
  } catch (const DataConversionError& e) {
    EXPECT_NE(std::string(e.what()).find("profile.level"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(DataUtility::CopyDataStructure<GameInitAck>(std::any{}).has_value());
  auto ack = DataUtility::CopyDataStructure<Vo::ModuleProfile>(std::string(R"({"level":"","exp":"12"})"));
  EXPECT_EQ(ack->level, 0);
  EXPECT_EQ(ack->exp, 12);
}

#include "src/data/feature_proxy.h"

TEST_F(SessionTest, FeatureUnlocksFollowTheTownShown) {
  DataManager::Instance()->Init(Payload(data_test::OwnPayload(7, 3)));
  const auto board = static_cast<FeatureCategory>(17000013);
  struct Case { int level; bool open; } cases[] = {{3, false}, {4, true}, {9, true}};
  for (auto c : cases) EXPECT_EQ(FeatureProxy::Instance().IsAvailable(board, c.level), c.open) << c.level;
  EXPECT_FALSE(FeatureProxy::Instance().IsAvailable(board));
  EXPECT_EQ(FeatureProxy::Instance().GetAvailableLevel(static_cast<FeatureCategory>(17000099)), -1);
  EXPECT_FALSE(FeatureProxy::Instance().IsAvailable(static_cast<FeatureCategory>(17000099), 100));
  EXPECT_EQ(FeatureProxy::Instance().AvailableFeatures(0).size(), 1u);

  DataManager::Instance()->EnterVisit(9, 1);
  visitOk_(Payload(data_test::OwnPayload(9, 5)));
  fill_();
  EXPECT_TRUE(FeatureProxy::Automatic().IsAvailable(board));
  EXPECT_FALSE(FeatureProxy::Instance().IsAvailable(board));
}
