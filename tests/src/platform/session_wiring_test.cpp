// What the platform room installs for the running game: the SDK starts after the launch, the
// session owner's account-in-use dialog, and the end of the loading screen at the town entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/notice.h"
#include "engine/sdk/platform_services.h"
#include "engine/sdk/sdk_host.h"
#include "engine/ui/testing.h"
#include "src/app/flows.h"
#include "src/app/instant_loaders.h"
#include "src/app/funnel.h"
#include "src/app/game_main.h"
#include "src/app/launch_settings.h"
#include "src/app/loading_screen.h"
#include "src/app/ui_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/platform/login_fixture.h"
#include "src/platform/sdk_starts.h"
#include "tests/engine/core/temp_dir.h"
#include "tests/src/platform/sdk_fixture.h"

namespace {

int Count(const std::vector<int>& steps, int step) {
  return static_cast<int>(std::count(steps.begin(), steps.end(), step));
}

std::vector<int> PostedSteps() {
  std::vector<int> steps;
  for (const auto& r : app::Funnel::Posted()) steps.push_back(r.step);
  return steps;
}

class SdkStartsTest : public sdk_test::SdkTest {
 protected:
  // Runs the main scene's launch (no update) to the login window with the platform's SDK starts.
  app::GameMain* Launch() {
    auto& s = app::LaunchSettings::Current();
    s.updateMode = false;
    s.downloadFolder = dir_ / "downloads";
    s.shippedFolder = dir_ / "shipped";
    app::InitResourceFlow::Hooks() = app::testing::InstantLoaders();
    InstallSdkStarts();
    auto* main = engine::Object::Create("Main")->AddComponent<app::GameMain>();
    world().StepUntil([] { return engine::Notices::Count(app::GameFramework::kLoginOpenedNotice) > 0; }, 60);
    world().StepFrames(3);  // the social-network SDK answers its start on a later frame
    return main;
  }
  engine::testing::TempDir dir_;
};

TEST_F(SdkStartsTest, EachStartStepIsPostedOnceAndTheCrashReporterOnlyWithAnAppId) {
  struct Case {
    const char* appId;
    int crashSteps;
  };
  for (const Case c : {Case{"", 0}, Case{"bugly-1", 1}}) {
    Fresh();
    if (*c.appId) {
      sdk_test::WriteSettings(engine::Files::InstallFolder(), "Parameter.txt",
                              std::string("sdkTarget\tVnOverseasServer\nBuglyAppId\t") + c.appId + "\n");
    }
    app::GameMain* main = Launch();
    ASSERT_EQ(engine::Notices::Count(app::GameFramework::kLoginOpenedNotice), 1) << c.appId;
    std::vector<int> steps = PostedSteps();
    EXPECT_EQ(Count(steps, 5), c.crashSteps) << c.appId;
    EXPECT_EQ(engine::sdk::CrashReporter::IsInitialized(), c.crashSteps == 1) << c.appId;
    EXPECT_EQ(Count(steps, 6), 1) << c.appId;
    EXPECT_EQ(Count(steps, 7), 1) << c.appId;
    EXPECT_FALSE(engine::sdk::Recorder::Of("attribution").empty()) << c.appId;

    // A return from the background reports the activation again, not the funnel step.
    std::size_t activations = engine::sdk::Recorder::Of("facebook", "ActivateApp").size();
    EXPECT_GE(activations, 1u) << c.appId;
    main->OnApplicationPause(true);
    main->OnApplicationPause(false);
    world().StepFrames(3);
    EXPECT_EQ(engine::sdk::Recorder::Of("facebook", "ActivateApp").size(), activations + 1) << c.appId;
    EXPECT_EQ(Count(PostedSteps(), 6), 1) << c.appId;
  }
}

}  // namespace

namespace login_testing {
namespace {

TEST_F(LoginTest, TheTownEntryEndsTheLoadingScreenTheLoginLeftUp) {
  // The login's version re-check leaves the loading screen at 0 %; the entry must end it.
  app::UIManager::Instance()->Loading(true, {}, app::NotiConst::VERSION_CHECK_ID)(0);
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); })) << Trace();
  const auto& screen = app::LoadingScreen::Current();
  EXPECT_FALSE(screen.visible());
  EXPECT_FALSE(screen.barShown());
  EXPECT_TRUE(screen.inputEnabled());
}

TEST_F(LoginTest, AccountInUseEndsTheSessionAndItsCancelLogsTheAccountOut) {
  OpenLogin();
  ASSERT_TRUE(Run([this] { return Entered(); })) << Trace();
  engine::sdk::Recorder::Clear();

  ServerLink::host().AccountOnOtherDevicesAndShowNewGameDialog();
  world_->StepFrames(2);
  EXPECT_FALSE(DataManager::IsGameLoggedIn);
  EXPECT_EQ(DialogText(), "[ffffffff]" + Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId("common_hint_account") + "[-]");
  auto* dialog = GlobalBubble::I->Dialog.get();
  ASSERT_TRUE(dialog && dialog->CancelBtn);
  ASSERT_TRUE(dialog->CancelBtn->object().activeInHierarchy());
  ASSERT_TRUE(engine::ui::testing::TapWidget(dialog->CancelBtn->object().transform().Path()));
  world_->StepFrames(2);
  EXPECT_FALSE(engine::sdk::Recorder::Of("account", "logout").empty()) << engine::sdk::Recorder::Dump();
  EXPECT_TRUE(IsOpen(WindowName::SLoginPanel()));
}

}  // namespace
}  // namespace login_testing
