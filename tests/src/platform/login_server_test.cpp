// The login road against the reference game server with its real handlers and SQLite store: a new
// player enters, the held requests are answered, a second login finds the same town, and a server
// that goes away and comes back on the same address.
#include <gtest/gtest.h>

#include <memory>

#include "engine/sdk/account_sdk.h"
#include "server/api/catalogue.h"
#include "server/clock.h"
#include "server/game_server.h"
#include "server/sdk_token.h"
#include "src/data/user_data_manager.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/platform/login_fixture.h"

namespace login_testing {
namespace {

class LoginServerTest : public LoginTest {
 protected:
  void SetUp() override {
    server::RegisterGameApis(api_, sdkKey_);
    LoginTest::SetUp();
    engine::sdk::AccountSdk::SetTokenKey(sdkKey_);
    Start(0);
  }
  void TearDown() override {
    world_.reset();
    if (game_) game_->Stop();
    game_.reset();
    LoginTest::TearDown();
  }

  void Start(int port) {
    server::ServerOptions o;
    o.port = port;
    o.dbPath = dir_ + "/real.db";
    game_ = std::make_unique<server::GameServer>(o, api_, clock_);
    std::string error;
    ASSERT_TRUE(game_->Start(&error)) << error;
    port_ = game_->port();
    host_.url = "http://127.0.0.1:" + std::to_string(port_) + "/";
    game_->SetAnswerHook([this](const server::wire::Package* p, server::wire::Answer& a) {
      if (!p) return;
      std::lock_guard<std::mutex> lock(mutex_);
      ++packages_;
      for (std::size_t i = 0; i < p->requests.size(); ++i) {
        Json code = i < a.msg.size() && a.msg[i].is_object() ? a.msg[i].value("code", Json(0)) : Json(a.code);
        seen_.push_back({packages_, p->requests[i].api, p->requests[i].params});
        codes_.push_back(code.is_number_integer() ? code.get<int>() : -1);
      }
    });
  }

  struct Town {
    int userId, level, exp, coins, diamonds;
    std::string name;
    bool operator==(const Town&) const = default;
  };
  Town Shown() {
    const auto& u = UserDataManager::Instance();
    return {u.user->userId, u.user->level, u.user->exp, u.user->token, u.userPayment->money,
            DataManager::Instance()->current()->townName};
  }
  int LoginSuccesses() const { return engine::Notices::Count("GameEnterEvent_LoginSuccess"); }

  std::string sdkKey_ = server::NewSdkKey();
  server::Api api_;
  server::ManualClock clock_{1'700'000'000};
  std::unique_ptr<server::GameServer> game_;
  int port_ = 0;
  std::vector<int> codes_;
};

TEST_F(LoginServerTest, ANewPlayerEntersAndTheHeldRequestsAreAnswered) {
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); }));
  EXPECT_TRUE(AppData::IS_INSTALL);
  EXPECT_GT(AppData::USER_ID, 0);
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(package(3), (std::vector<std::string>{"activity.getActivityLibInfo", "statistics.saveLog", "game.sync"}));
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < seen_.size(); ++i) EXPECT_EQ(codes_[i], 0) << seen_[i].api;
}

TEST_F(LoginServerTest, LoggingInAgainRestoresTheSameTown) {
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); }));
  ASSERT_TRUE(RunIdle());
  Town first = Shown();

  // Back to login in the same run, then again after the server restarted on its database.
  DataManager::Instance()->ReturnBackToLogin("", "", false);
  ASSERT_TRUE(Run([this] { return LoginSuccesses() == 2; }));
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(Shown(), first);
  EXPECT_FALSE(AppData::IS_INSTALL);

  game_->Stop();
  Start(port_);
  DataManager::Instance()->ReturnBackToLogin("", "", false);
  ASSERT_TRUE(Run([this] { return LoginSuccesses() == 3; }));
  EXPECT_EQ(Shown(), first);
}

TEST_F(LoginServerTest, AKilledServerEndsInTheReconnectPanelAndTheLoginWorksOnceItIsBack) {
  game_->Stop();
  OpenLogin();
  ASSERT_TRUE(Run([] { return GlobalBubble::I->IsReconnectShown(); }));
  EXPECT_FALSE(Entered());
  EXPECT_EQ(AppData::USER_ID, 0);

  Start(port_);
  // The panel's button returns to login.
  DataManager::Instance()->ReturnBackToLogin("", "", false);
  ASSERT_TRUE(Run([this] { return Entered(); }));
  EXPECT_FALSE(GlobalBubble::I->IsReconnectShown());
}

// The Facebook friend refresh against the server's own answer: the player's own record is
// recognised (the server sends every Facebook id inside quotes) and only the friend is counted.
TEST_F(LoginServerTest, TheFacebookFriendRefreshTellsTheOwnRecordFromTheFriends) {
  // Ann plays first, so the server knows her Facebook id; then the player logs in.
  Script(R"({"account": {"login": {"sdk_id": "ann-1", "fb_id": "fb-ann"}}})");
  OpenLogin();
  ASSERT_TRUE(Run([this] { return LoginSuccesses() == 1; }));
  ASSERT_TRUE(RunIdle());
  const int ann = AppData::USER_ID;
  Script(R"({"account": {"login": {"sdk_id": "me-1", "fb_id": "fb-me"}},
             "facebook": {"initialized": true, "logged_in": true, "user_id": "fb-me", "name": "Me",
                          "friends": [{"id": "fb-ann", "name": "Ann", "picture": "http://p/ann"}]}})");
  DataManager::Instance()->ReturnBackToLogin("", "", false);
  ASSERT_TRUE(Run([this] { return LoginSuccesses() == 2; }));
  ASSERT_TRUE(RunIdle());
  const int me = AppData::USER_ID;
  ASSERT_NE(me, ann);

  RIDIRHelp::SetAccountType(2);
  ASSERT_TRUE(RIDIRHelp::Instance().isFbLogin());
  std::vector<std::string> friendUserIds;
  Json friendData;
  auto& h = RIDIRHelp::hooks();
  h.updateFBFriendsUserIds = [&](const std::vector<std::string>& ids) { friendUserIds = ids; };
  h.updateFBFriendData = [&](const Json& data) { friendData = data; };
  int called = 0;
  RIDIRHelp::Instance().FB_UpdateFriendList([&called] { ++called; });
  ASSERT_TRUE(Run([&called] { return called == 1; }));

  EXPECT_EQ(friendUserIds, std::vector<std::string>{std::to_string(ann)}) << "the player is not among the friends";
  const Json& self = RIDIRHelp::Instance().fbSelfInfo;
  EXPECT_EQ(self["userId"], me);
  EXPECT_EQ(self["facebookId"], "fb-me");
  const Json& annRecord = friendData[std::to_string(ann)];
  EXPECT_EQ(annRecord["facebookId"], "fb-ann");
  EXPECT_EQ(annRecord["facebookName"], "Ann");
  EXPECT_EQ(annRecord["facebookHeadImgUrl"], "http://p/ann");
}

}  // namespace
}  // namespace login_testing
