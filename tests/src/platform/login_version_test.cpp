// The version file read again after "game.login": the login goes on only while the client is
// current; a newer app, newer resources or a missing channel end the session with a dialog.
#include <gtest/gtest.h>

#include "src/app/launch_fixture.h"
#include "src/platform/game_login_req.h"

namespace {

class LoginVersionTest : public app::testing::LaunchFixture {
 protected:
  void SetUp() override {
    LaunchFixture::SetUp();
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog());
    ASSERT_TRUE(finished_) << gm()->StateText();
  }
  // Runs the re-check; true when it let the login go on.
  bool Recheck() {
    bool same = false;
    GameLoginReq::CheckVersion([&same] { same = true; });
    RunUntil([&] { return same || gm()->dialog().has_value(); });
    return same;
  }
};

TEST_F(LoginVersionTest, TheSameVersionLetsTheLoginGoOn) {
  EXPECT_TRUE(Recheck());
  EXPECT_FALSE(gm()->dialog().has_value());
}

struct Ending {
  const char* name;
  const char* version;   // published before the re-check ("" publishes nothing)
  const char* channel;   // the app's channel at the re-check
  const char* text;
  const char* opened;    // the address the confirm opens
};

class LoginVersionEndingTest : public LoginVersionTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(LoginVersionEndingTest, EndsWithItsDialogAndQuitsOnConfirm) {
  const Ending& e = GetParam();
  if (*e.version) Publish(tree_, e.version);
  app::LaunchSettings::Current().channel = e.channel;
  EXPECT_FALSE(Recheck());
  ASSERT_TRUE(gm()->dialog().has_value());
  EXPECT_EQ(gm()->dialog()->text, e.text);
  EXPECT_FALSE(gm()->dialog()->hasCancel);
  EXPECT_TRUE(gm()->ConfirmDialog());
  world_->StepFrames(2);
  EXPECT_TRUE(gm()->quitRequested());
  EXPECT_EQ(gm()->openedUrl(), e.opened);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, LoginVersionEndingTest,
    ::testing::Values(Ending{"newer_app", "2.1.0", "Android", "The latest app version is available!",
                             "https://store.example/bellmeadow"},
                      Ending{"newer_resources", "2.0.1", "Android",
                             "For an improved gaming experience, please restart the game to download the latest "
                             "resources (Wi-Fi connection recommended).",
                             ""},
                      Ending{"missing_channel", "", "Huawei", "channel error:Huawei", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
