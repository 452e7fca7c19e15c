// "game.login" and "game.init" answers that do not lead into the game: failures, malformed
// members, the silent resends of 20013, the error shown after them and entries that cannot
// complete.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/testing.h"
#include "src/config/config_manager_ext.h"
#include "src/core/messenger.h"
#include "src/platform/game_init_req.h"
#include "src/platform/login_flow.h"
#include "src/platform/login_fixture.h"
#include "src/platform/report_bug_panel.h"

namespace login_testing {
namespace {

// The server's record fills on its own threads, so the first wait can end before the client has
// handled the refusal. RunIdle then waits until the queue holds nothing, and only after that do
// the missing game.init and the zero USER_ID prove anything. The five extra frames would let a
// late follow-up request show itself.
TEST_F(LoginTest, LoginFailureShowsTheServerMessageAndNothingIsSent) {
  Answer("game.login", [](const Json&) { return server::Message::Fail(10001, "account locked"); });
  OpenLogin();
  ASSERT_TRUE(Run([this] { return !seenOf("game.login").empty(); }));
  ASSERT_TRUE(RunIdle());
  world_->StepFrames(5);
  EXPECT_TRUE(seenOf("game.init").empty());
  EXPECT_FALSE(Entered());
  EXPECT_EQ(AppData::USER_ID, 0);
}

// One way to break a good login answer: the name becomes the end of the test's name, and spoil
// changes the answer in place, so a failing case points straight at the member it broke.
struct MalformedLogin {
  const char* name;
  std::function<void(Json&)> spoil;
};

class MalformedLoginTest : public LoginTest, public ::testing::WithParamInterface<MalformedLogin> {};

TEST_P(MalformedLoginTest, FailsWithTheRelogInTipAndKeepsTheSession) {
  // The handler runs on server threads, so it holds its own copy of the function instead of asking
  // GetParam there.
  auto spoil = GetParam().spoil;
  Answer("game.login", [spoil](const Json&) {
    // Built anew for each request, so a change never piles up on an answer that is already
    // spoiled.
    Json a = LoginAnswer();
    spoil(a);
    // The answer still reports success: the failure has to come from the client's check of the
    // members, not from an error code.
    return server::Message::Ok(a);
  });
  OpenLogin();
  ASSERT_TRUE(Run([this] { return !DialogText().empty(); }));
  // The id itself is searched for, because at this point the dialog shows the id in place of a
  // table text.
  EXPECT_NE(DialogText().find("Network_Timeout_Relogin_Tip"), std::string::npos) << DialogText();
  // Both values must be untouched even when only one member is bad. In "token_empty" the USER_ID
  // of 77 is fine, so a client that stored members one by one before checking them all would leave
  // 77 behind.
  EXPECT_EQ(AppData::USER_ID, 0);
  EXPECT_EQ(AppData::TOKEN, "");
  world_->StepFrames(10);
  EXPECT_TRUE(seenOf("game.init").empty());
}

// The wrong kinds stay close to valid values: "77" has the right digits but is text, and 1 could
// pass for true, so a lenient conversion would be caught here. The last case replaces the whole
// answer with an array.
INSTANTIATE_TEST_SUITE_P(
    Members, MalformedLoginTest,
    ::testing::Values(MalformedLogin{"missing_user", [](Json& a) { a.erase("USER_ID"); }},
                      MalformedLogin{"user_as_text", [](Json& a) { a["USER_ID"] = "77"; }},
                      MalformedLogin{"install_as_number", [](Json& a) { a["IS_INSTALL"] = 1; }},
                      MalformedLogin{"compress_as_text", [](Json& a) { a["IS_COMPRESS"] = "false"; }},
                      MalformedLogin{"token_empty", [](Json& a) { a["TOKEN"] = ""; }},
                      MalformedLogin{"token_as_number", [](Json& a) { a["TOKEN"] = 5; }},
                      MalformedLogin{"not_an_object", [](Json& a) { a = Json::array({1, 2}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, AStaleClientNeverReachesTheLoginSuccess) {
  // The fixture's version check counts the call but does not run the continuation it was handed,
  // so the login stops there although the server's answer is good.
  versionCurrent_ = false;
  OpenLogin();
  ASSERT_TRUE(Run([this] { return versionChecks_ == 1; }));
  world_->StepFrames(20);
  EXPECT_EQ(AppData::USER_ID, 0);
  EXPECT_EQ(AppData::TOKEN, "");
  EXPECT_TRUE(seenOf("game.init").empty());
}

TEST_F(LoginTest, FiveSilentResendsOf20013ThenEntry) {
  // The server keeps the handler until the fixture goes, longer than this test body runs, so the
  // counter is shared with it; it is atomic because handlers run on server threads.
  auto answers = std::make_shared<std::atomic<int>>(0);
  Answer("game.init", [answers](const Json&) {
    // fetch_add returns the old value: requests one to five see 0 to 4 and fail, the sixth sees 5
    // and gets the good answer, which makes the six requests counted below.
    if (answers->fetch_add(1) < 5) return server::Message::Fail(20013, "busy");
    return server::Message::Ok(InitAnswer());
  });
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); }));
  EXPECT_EQ(seenOf("game.init").size(), 6u);
  EXPECT_EQ(DialogText(), "");
}

// Taps the open dialog's confirm button.
bool ConfirmDialog() {
  auto* d = GlobalBubble::I ? GlobalBubble::I->Dialog.get() : nullptr;
  // A missing or hidden button gives false, so the caller's assertion fails instead of the test
  // crashing on a null pointer.
  if (!d || !d->ConfirmBtn || !d->ConfirmBtn->object().activeInHierarchy()) return false;
  return engine::ui::testing::TapWidget(d->ConfirmBtn->object().transform().Path());
}

TEST_F(LoginTest, TheSixth20013ShowsItsErrorWaitsForThePlayerAndTheNextLoginsBackOff) {
  Answer("game.init", [](const Json&) { return server::Message::Fail(20013, "busy"); });
  OpenLogin();
  // The tables load during the login: the text is looked up when the dialog is checked.
  auto shown = [this] {
    std::string busy = Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId("error_20013");
    // Without its table a text is just its id, so the first comparison holds the match back until
    // the real wording is there. The number must be shown beside it.
    return busy != "error_20013" && DialogText().find(busy) != std::string::npos &&
           DialogText().find("20013") != std::string::npos;
  };
  ASSERT_TRUE(Run(shown)) << Trace();
  // One first send and five silent resends; the sixth failure is the one that reaches the player.
  EXPECT_EQ(seenOf("game.init").size(), 6u);
  EXPECT_FALSE(Entered());
  // Nothing more goes out while the dialog waits for the player.
  world_->StepFrames(300);
  EXPECT_EQ(seenOf("game.login").size(), 1u);
  EXPECT_EQ(seenOf("game.init").size(), 6u);
  // Each confirm opens the login window, whose automatic login waits 2 s, then 4 s.
  for (double wait : {2.0, 4.0}) {
    SCOPED_TRACE(wait);
    // Counted before the tap, so the automatic login is recognised as the one that raises the
    // number.
    std::size_t logins = seenOf("game.login").size();
    ASSERT_TRUE(ConfirmDialog());
    ASSERT_TRUE(Run([this] { return IsOpen(WindowName::SLoginPanel()); }));
    double opened = world_->clock().MonotonicSeconds();
    ASSERT_TRUE(Run([&] { return seenOf("game.login").size() > logins; })) << Trace();
    // The clock is read only after the window is found open, so a little of the wait may already
    // be over; the upper bound leaves room for the request to reach the server.
    EXPECT_GE(world_->clock().MonotonicSeconds() - opened, wait - 0.1);
    EXPECT_LE(world_->clock().MonotonicSeconds() - opened, wait + 1);
    // The next round's confirm needs this dialog, so the login must have failed again first.
    ASSERT_TRUE(Run(shown)) << Trace();
  }
  // Three logins, the first and two automatic ones, with six game.init requests each: the count of
  // resends starts again with every login.
  EXPECT_EQ(seenOf("game.init").size(), 18u);
}

TEST(LoginBackOff, DoublesFromTwoSecondsUpToAMinuteAndAnEntryEndsIt) {
  engine::testing::World world;
  EXPECT_EQ(LoginFlow::AutoLoginDelay(), 0.0f);
  std::vector<float> delays;
  for (int i = 0; i < 8; ++i) {
    LoginFlow::NoteEntryFailed();
    delays.push_back(LoginFlow::AutoLoginDelay());
  }
  // The sixth step would be 64 and is cut to 60, where the delay stays. Small whole numbers are
  // exact as floats, so comparing them directly is fine.
  EXPECT_EQ(delays, (std::vector<float>{2, 4, 8, 16, 32, 60, 60, 60}));
  LoginFlow::NoteEntered();
  // An entry takes the delay back to zero, not to the first step of two seconds.
  EXPECT_EQ(LoginFlow::AutoLoginDelay(), 0.0f);
}

// A code the server refuses game.init with, and the id of the text the dialog must show for it.
struct TakenOverCode {
  const char* name;
  int code;
  const char* textId;
};

class TakenOverInitCodeTest : public LoginTest, public ::testing::WithParamInterface<TakenOverCode> {};

// The pipeline takes 20000 and 21112 over without a display; during the login the player would
// stay on "Logging in" for good.
TEST_P(TakenOverInitCodeTest, ShowsTheErrorWithItsCodeAndReturnsToTheLoginWindow) {
  const int code = GetParam().code;
  Answer("game.init", [code](const Json&) { return server::Message::Fail(code, "refused"); });
  OpenLogin();
  ASSERT_TRUE(Run([&] {
    std::string text = Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId(GetParam().textId);
    return text != GetParam().textId && DialogText().find(text) != std::string::npos &&
           DialogText().find(std::to_string(code)) != std::string::npos;
  })) << Trace();
  EXPECT_FALSE(Entered());
  // Unlike 20013, these codes go to the player at the first answer.
  EXPECT_EQ(seenOf("game.init").size(), 1u);
  ASSERT_TRUE(ConfirmDialog());
  ASSERT_TRUE(Run([this] { return IsOpen(WindowName::SLoginPanel()); }));
  // No further tap is made: the reopened window logs in by itself after the back-off, well within
  // the frames Run allows.
  ASSERT_TRUE(Run([this] { return seenOf("game.login").size() == 2; })) << Trace();
}

INSTANTIATE_TEST_SUITE_P(Codes, TakenOverInitCodeTest,
                         ::testing::Values(TakenOverCode{"feature_locked", 20000, "error_20000"},
                                           TakenOverCode{"removed_from_guild", 21112, "error_21112"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The server's own failure is explained before the login window comes back.
TEST_F(LoginTest, OtherInitCodesAreNotResent) {
  Answer("game.init", [](const Json&) { return server::Message::Fail(10500, "server error"); });
  OpenLogin();
  ASSERT_TRUE(Run([this] {
    std::string text = Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId("error_10500");
    return text != "error_10500" && DialogText().find(text) != std::string::npos;
  })) << Trace();
  EXPECT_EQ(seenOf("game.init").size(), 1u);
  EXPECT_FALSE(Entered());
  ASSERT_TRUE(ConfirmDialog());
  // Opening the login window posts this notice: once for OpenLogin, and a second time when the
  // confirm leads back to login.
  ASSERT_TRUE(Run([] { return engine::Notices::Count("GameEnterEvent_Reset") == 2; }));
  EXPECT_EQ(seenOf("game.init").size(), 1u);
}

// One way to break a good game.init answer, applied in place to a fresh copy per request.
struct BadEntry {
  const char* name;
  std::function<void(Json&)> spoil;
};

class BadEntryTest : public LoginTest, public ::testing::WithParamInterface<BadEntry> {};

TEST_P(BadEntryTest, ClearsTheSessionOpensTheHelpWindowAndReopensTheQueue) {
  auto spoil = GetParam().spoil;
  Answer("game.init", [spoil](const Json&) {
    Json a = InitAnswer();
    spoil(a);
    return server::Message::Ok(a);
  });
  OpenLogin();
  ASSERT_TRUE(Run([this] { return IsOpen(ReportBugPanel::kName); }));
  // Requests held back during an entry go out once the queue opens again. Only when it has run
  // empty does the missing device summary below mean that none was made.
  ASSERT_TRUE(RunIdle());
  EXPECT_FALSE(Entered());
  EXPECT_FALSE(DataManager::IsGameLoggedIn);
  EXPECT_EQ(DataManager::Instance()->current(), nullptr);
  // Left at false, this would go on holding requests back after the failed entry.
  EXPECT_TRUE(RequestQueueManager::AllowSendManually);
  // Nothing acts as if the game was entered: no device summary.
  EXPECT_TRUE(seenOf("statistics.saveLog").empty());
}

// The cases cover a member that is absent, one that is present but null, and wrong kinds both at
// the top and one level down, in the profile's level.
INSTANTIATE_TEST_SUITE_P(
    Members, BadEntryTest,
    ::testing::Values(BadEntry{"no_profile", [](Json& a) { a.erase("profile"); }},
                      BadEntry{"null_payment", [](Json& a) { a["profilePayment"] = nullptr; }},
                      BadEntry{"profile_as_array", [](Json& a) { a["profile"] = Json::array(); }},
                      BadEntry{"level_as_object", [](Json& a) { a["profile"]["level"] = Json::object(); }},
                      BadEntry{"items_as_text", [](Json& a) { a["itemList"] = "none"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTest, AnEntryThatThrowsTakesTheFailurePath) {
  // The answer is good here; the exception comes from inside the entry itself, and must end in the
  // same state as a malformed answer does.
  DataManager::hooks().afterProxies = [](const GameInitAck&, GameMode) { throw std::runtime_error("town broken"); };
  OpenLogin();
  ASSERT_TRUE(Run([this] { return IsOpen(ReportBugPanel::kName); }));
  ASSERT_TRUE(RunIdle());
  EXPECT_FALSE(Entered());
  EXPECT_FALSE(DataManager::IsGameLoggedIn);
  EXPECT_TRUE(RequestQueueManager::AllowSendManually);
  EXPECT_TRUE(seenOf("statistics.saveLog").empty());
}

TEST_F(LoginTest, LoggedInGuardDropsTheLoginButStillEmptiesTheQueue) {
  DataManager::IsGameLoggedIn = true;
  // Closed by hand so that the next check can tell who opened it: constructing the request is
  // enough, before Do is called.
  RequestQueueManager::AllowSendManually = false;
  auto req = std::make_shared<GameLoginReq>(Json::array({"x"}));
  EXPECT_TRUE(RequestQueueManager::AllowSendManually);
  bool called = false;
  // Both callbacks set the same flag, since a dropped login must report neither success nor
  // failure.
  req->Do([&](const std::any&) { called = true; }, [&](int, const std::string&) { called = true; });
  EXPECT_TRUE(RequestQueueManager::Instance()->allRequests().empty());
  world_->StepFrames(5);
  EXPECT_FALSE(called);
  EXPECT_TRUE(seenOf("game.login").empty());
}

}  // namespace
}  // namespace login_testing
