// The login window's road on a stepped clock: the SDK stand-in scripted, the game server scripted.
#include <gtest/gtest.h>

#include <set>

#include "engine/sdk/platform_services.h"
#include "engine/sdk/sdk_host.h"
#include "src/app/loading_screen.h"
#include "src/config/config_manager_ext.h"
#include "src/core/messenger.h"
#include "src/data/user_data_manager.h"
#include "src/platform/login_fixture.h"
#include "src/platform/facebook_binding_panel.h"
#include "src/platform/login_panel.h"
#include "src/platform/sdk/ridir_help.h"

namespace login_testing {
namespace {

TEST_F(LoginTest, DefaultAccountLogsInAndEntersTheGame) {
  engine::sdk::CrashReporter::Init("bellmeadow");
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); })) << Trace();
  EXPECT_FALSE(IsOpen(WindowName::SLoginPanel()));
  EXPECT_TRUE(DataManager::IsGameLoggedIn);
  EXPECT_EQ(AppData::USER_ID, 77);
  EXPECT_EQ(AppData::TOKEN, SessionToken());
  EXPECT_EQ(UserDataManager::Instance().user->level, 3);
  EXPECT_EQ(versionChecks_, 1);

  // "game.login" in the SDK form: seven parameters, the SDK's record whole.
  auto logins = seenOf("game.login");
  ASSERT_EQ(logins.size(), 1u);
  const Json& p = logins[0].params;
  ASSERT_EQ(p.size(), 7u);
  const auto& ret = *RIDIRHelp::Instance().sdkLoginRet;
  EXPECT_EQ(p[0], ret.sdk_id);
  EXPECT_EQ(p[1], "RiDir");
  EXPECT_EQ(p[2], "bellmeadow");
  EXPECT_EQ(p[3], 7);
  EXPECT_TRUE(p[4].is_string());
  ASSERT_TRUE(p[5].is_object());
  EXPECT_EQ(p[5]["operation_type"], 5);
  EXPECT_EQ(p[6], ret.token);
  EXPECT_EQ(package(1), std::vector<std::string>{"game.login"});
  EXPECT_EQ(package(2), std::vector<std::string>{"game.init"});
  EXPECT_EQ(seenOf("game.init")[0].params, Json::array({77}));

  // The requests held during the entry go out together: the activity library, the device summary
  // and the sync of the four values.
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(package(3), (std::vector<std::string>{"activity.getActivityLibInfo", "statistics.saveLog", "game.sync"}));
  const Json log = seenOf("statistics.saveLog")[0].params;
  EXPECT_EQ(log[0], 77);
  EXPECT_EQ(log[1], "explorer");
  ASSERT_EQ(log[2].size(), 3u);
  EXPECT_EQ(log[2][0], "device_info");
  EXPECT_EQ(log[2][2], "2");
  // Funnel step 9 is posted with the SDK's answer and step 10 at the entry; the crash reporter
  // learns the user id.
  EXPECT_EQ(engine::Notices::Count("Funnel.9.activate"), 1);
  EXPECT_EQ(engine::Notices::Count("Funnel.10.activate"), 1);
  EXPECT_FALSE(engine::sdk::Recorder::Of("crash", "SetUserId").empty());
}

TEST_F(LoginTest, ReturningHomeFromAVisitEntersTheOwnTownAgain) {
  FacebookBindingPanel::ShowBindingHit = false;
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); }));
  EXPECT_TRUE(FacebookBindingPanel::ShowBindingHit) << "a fresh login arms the binding hint";
  FacebookBindingPanel::ShowBindingHit = false;
  ASSERT_TRUE(RunIdle());
  DataManager::Instance()->ExitVisit();
  ASSERT_TRUE(Run([] { return engine::Notices::Count("GameEnterEvent_LoginSuccess") == 2; }));
  EXPECT_FALSE(FacebookBindingPanel::ShowBindingHit) << "the return home is no fresh login";
  EXPECT_EQ(seenOf("game.init").size(), 2u);
  EXPECT_EQ(seenOf("game.login").size(), 1u);
  EXPECT_TRUE(DataManager::Available());
  // The device summary belongs to a login only.
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(seenOf("statistics.saveLog").size(), 1u);
}

TEST_F(LoginTest, LeavingAVisitAndReturningToLoginShowAShippedLoadingTip) {
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); }));
  ASSERT_TRUE(RunIdle());
  std::set<std::string> tips;
  for (const char* id : {"tip_1", "tip_2", "tip_3"}) tips.insert(Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId(id));
  ASSERT_FALSE(tips.count("tip_1"));
  const app::LoadingScreen& screen = app::LoadingScreen::Current();
  DataManager::Instance()->ExitVisit();
  EXPECT_TRUE(tips.count(screen.tip())) << screen.tip();
  ASSERT_TRUE(Run([this] { return Entered(); }));
  ASSERT_TRUE(RunIdle());
  DataManager::Instance()->ReturnBackToLogin("", "", false);
  EXPECT_TRUE(tips.count(screen.tip())) << screen.tip();
}

TEST_F(LoginTest, OpeningResetsThePackageIndexAndTheEntryTrigger) {
  RequestQueueManager::StaticPkgIndex = 12;
  OpenLogin();
  EXPECT_EQ(RequestQueueManager::StaticPkgIndex, 0);
  EXPECT_EQ(engine::Notices::Count("GameEnterEvent_Reset"), 1);
  EXPECT_EQ(engine::Notices::Count("MailEvent::CancelBubble"), 1);
}

TEST_F(LoginTest, SdkInitErrorShowsTheReconnectPanelAndARetryLogsIn) {
  Script(R"({"account": {"init": [{"code": 9, "msg": "no service"}, {"code": 0}]}})");
  OpenLogin();
  ASSERT_TRUE(Run([] { return GlobalBubble::I->IsReconnectShown(); }));
  EXPECT_TRUE(seenOf("game.login").empty());
  auto reports = engine::sdk::Recorder::Of("crash", "ReportException");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].args[0], "SDK");
  EXPECT_NE(reports[0].args[1].get<std::string>().find("LoginFail, errorCode: 9\r\nerrorMsg: no service"),
            std::string::npos);
  // The reconnect panel's button returns to login, which runs the road again.
  DataManager::Instance()->ReturnBackToLogin("", "", false);
  ASSERT_TRUE(Run([this] { return Entered(); }));
  EXPECT_EQ(seenOf("game.login").size(), 1u);
}

TEST_F(LoginTest, SdkLoginErrorSendsNothingAndALaterErrorIsIgnored) {
  Script(R"({"account": {"login": {"code": 3, "msg": "refused"}}})");
  OpenLogin();
  ASSERT_TRUE(Run([] { return GlobalBubble::I->IsReconnectShown(); }));
  world_->StepFrames(10);
  EXPECT_TRUE(seenOf("game.login").empty());
  EXPECT_FALSE(RIDIRHelp::Instance().sdkLoginRet.has_value());
  // A second error without a new start changes nothing.
  UIController* ui = UIModule::Instance().GetUIBase("LoginPanel");
  ASSERT_NE(ui, nullptr);
  auto* panel = ui->object().GetComponent<LoginPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isStartLogin);
  panel->SDKInitCallBack(true, 4, "again");
  EXPECT_EQ(engine::sdk::Recorder::Of("crash", "ReportException").size(), 1u);
  EXPECT_TRUE(seenOf("game.login").empty());
}

TEST_F(LoginTest, AnAccountSwitchAnswerReturnsToLoginWithoutGameLogin) {
  Script(R"({"account": {"login": [{"operation_type": 1}, {"operation_type": 5}]}})");
  OpenLogin();
  // The switch stores the account kind and goes back to login, whose second SDK login is plain.
  ASSERT_TRUE(Run([this] { return Entered(); }));
  EXPECT_EQ(RIDIRHelp::AccountType(), 1);
  EXPECT_EQ(seenOf("game.login").size(), 1u);
  EXPECT_EQ(engine::sdk::Recorder::Of("account", "login").size(), 2u);
}

}  // namespace
}  // namespace login_testing
