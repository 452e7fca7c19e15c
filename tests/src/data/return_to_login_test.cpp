/*
 * Checks how a session ends and the player gets back to the login window. DataManager clears the
 * payload, asks for the loading screen and goes on to the dialog and the window once that screen
 * reports it is filled. The fixture holds that report in fill_, so a test can look at the state in
 * between. Hooks write their steps to log_, which shows their order, and DialogHost keeps the
 * closing function of a message box until the test calls it.
 */
#include <gtest/gtest.h>

#include "src/core/server_link_host.h"
#include "src/data/data_manager.h"
#include "tests/src/data/data_fixture.h"

namespace {

// Message boxes of the overlay, answered by the test.
struct DialogHost : ServerLinkHost {
  std::vector<std::string> texts;
  std::function<void()> close;
  void ShowDialog(const std::string& text, std::function<void()> onClose) override {
    texts.push_back(text);
    close = std::move(onClose);
  }
};

class ReturnToLoginTest : public data_test::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    ServerLink::SetHost(&host_);
    DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
    auto& h = DataManager::hooks();
    h.loading = [this](float seconds, std::function<void()> done) {
      // std::to_string gives six decimals, so 0.5 becomes "0.500000" and the first three
      // characters are enough to compare.
      log_.push_back("loading " + std::to_string(seconds).substr(0, 3));
      fill_ = std::move(done);
    };
    h.closeLoading = [this] { log_.push_back("close loading"); };
    h.openLoginWindow = [this] { log_.push_back("login"); };
    h.accountLogout = [this] { log_.push_back("logout"); };
  }
  // host_ is a member of the fixture, so ServerLink has to drop its address before the fixture is
  // destroyed.
  void TearDown() override { ServerLink::SetHost(nullptr); }
  void Fill() {
    ASSERT_TRUE(fill_);
    // The function is moved out and fill_ emptied before the call, because the step may ask for a
    // loading screen again and store a new function; emptying it afterwards would lose that one.
    auto done = std::move(fill_);
    fill_ = nullptr;
    done();
  }
  DialogHost host_;
  std::vector<std::string> log_;
  std::function<void()> fill_;
};

// A server message replaces the whole text, except the one about resolving the host name, which
// gives way to the general tip. Without a message, an empty code or -3 shows the tip alone, while
// 500 adds the error line after a blank one.
TEST_F(ReturnToLoginTest, DialogTextFollowsErrorCodeAndOverrideRules) {
  // Without a text table the keys stand for their texts.
  struct Case {
    const char* code;
    const char* msg;
    const char* text;
  } cases[] = {
      {"", "", "Network_Timeout_Relogin_Tip"},
      {"-3", "", "Network_Timeout_Relogin_Tip"},
      {"500", "", "Network_Timeout_Relogin_Tip\n\nNetwork_Failed_with_ErrorCode"},
      {"500", "server says no", "server says no"},
      {"-3", "Could not resolve HostName", "Network_Timeout_Relogin_Tip"},
      {"-3", "timed out", "timed out"},
  };
  for (const Case& c : cases) EXPECT_EQ(DataManager::ReturnToLoginText(c.code, c.msg), c.text) << c.code << " " << c.msg;
}

TEST_F(ReturnToLoginTest, SessionEndsAtOnceAndLoginOpensAfterLoadingAndDialog) {
  DataManager::Instance()->ReturnBackToLogin("500", "", true);
  EXPECT_EQ(DataManager::Instance()->current(), nullptr) << "cleared before the loading screen";
  EXPECT_EQ(log_, (std::vector<std::string>{"loading 0.5"}));
  Fill();
  EXPECT_EQ(log_.back(), "close loading");
  ASSERT_EQ(host_.texts.size(), 1u);
  EXPECT_EQ(host_.texts[0], DataManager::ReturnToLoginText("500", ""));
  // The forced dialog holds back the login window, which opens when the box is closed.
  host_.close();
  EXPECT_EQ(log_.back(), "login");

  log_.clear();
  DataManager::Instance()->ReturnBackToLogin("", "", false);
  Fill();
  EXPECT_EQ(log_, (std::vector<std::string>{"loading 0.5", "close loading", "login"})) << "no dialog unless forced";
  EXPECT_EQ(host_.texts.size(), 1u);
}

TEST_F(ReturnToLoginTest, CallbackDecidesWhenTheLoginWindowOpens) {
  std::function<void()> openStep;
  // The callback receives the opening of the window as a function and may keep it for later.
  DataManager::Instance()->ReturnBackToLoginWithCallback([&](std::function<void()> open) { openStep = open; }, "", "", false);
  Fill();
  ASSERT_TRUE(openStep);
  EXPECT_EQ(log_.back(), "close loading") << "the callback holds the opening";
  openStep();
  EXPECT_EQ(log_.back(), "login");
}

TEST_F(ReturnToLoginTest, AccountInUseDialogLogsOutOnCancel) {
  std::string text, caption;
  std::function<void()> confirm, cancel;
  DataManager::hooks().showAccountInUse = [&](const std::string& t, const std::string& c, std::function<void()> ok,
                                              std::function<void()> no) {
    text = t, caption = c, confirm = ok, cancel = no;
  };
  DataManager::Instance()->AccountOnOtherDevicesAndShowNewGameDialog();
  EXPECT_EQ(DataManager::Instance()->current(), nullptr);
  EXPECT_TRUE(text.empty()) << "the dialog waits for the loading screen";
  Fill();
  EXPECT_EQ(text, "common_hint_account");
  EXPECT_EQ(caption, "common_button_account");
  // Cancel logs the account out before the window opens; confirm, called next on a cleared log,
  // only opens the window.
  cancel();
  EXPECT_EQ(log_, (std::vector<std::string>{"loading 0.5", "close loading", "logout", "login"}));
  log_.clear();
  confirm();
  EXPECT_EQ(log_, (std::vector<std::string>{"login"}));

  // Without the dialog hook the overlay's message box tells it.
  DataManager::hooks().showAccountInUse = nullptr;
  DataManager::Instance()->AccountOnOtherDevicesAndShowNewGameDialog();
  Fill();
  ASSERT_EQ(host_.texts.size(), 1u);
  EXPECT_EQ(host_.texts[0], "common_hint_account");
  host_.close();
  EXPECT_EQ(log_.back(), "login");
}

TEST_F(ReturnToLoginTest, OlderOpenLoginHookStillShowsItsOwnDialog) {
  auto& h = DataManager::hooks();
  // With openLoginWindow empty, openLogin takes over after loading and is handed the code, the
  // message and the force flag, so the overlay's message box stays unused.
  h.openLoginWindow = nullptr;
  std::vector<std::string> calls;
  h.openLogin = [&](const std::string& code, const std::string& msg, bool force) {
    calls.push_back(code + "|" + msg + "|" + (force ? "1" : "0"));
  };
  DataManager::Instance()->ReturnBackToLogin("42", "m", true);
  EXPECT_TRUE(calls.empty());
  Fill();
  EXPECT_EQ(calls, (std::vector<std::string>{"42|m|1"}));
  EXPECT_TRUE(host_.texts.empty());
}

}  // namespace
