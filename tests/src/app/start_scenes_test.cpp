// From the boot scene to the login window without an update (updating switched off).
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/notice.h"
#include "engine/sdk/platform_services.h"
#include "engine/sdk/sdk_host.h"
#include "engine/testing/world.h"
#include "src/app/flows.h"
#include "src/app/instant_loaders.h"
#include "src/app/funnel.h"
#include "src/app/game_main.h"
#include "src/app/launch_settings.h"
#include "src/app/render_quality.h"
#include "src/app/start_scenes.h"
#include "tests/engine/core/temp_dir.h"

namespace app {
namespace {

TEST(StartScenes, BootSizesTheScreenLoadsMainAndTheLaunchOpensTheLoginWindow) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  engine::DeviceProfile p;
  p.graphicsDeviceName = "Adreno (TM) 320";  // Medium: 7/8 at each application
  engine::Device::SetProfile(p);
  auto& s = LaunchSettings::Current();
  s.updateMode = false;
  // Both folders lie in the temporary directory, so the launch sees no files left by another run.
  s.downloadFolder = dir / "downloads";
  s.shippedFolder = dir / "shipped";
  InitResourceFlow::Hooks() = app::testing::InstantLoaders();

  // The scenes have to be registered before one of them can be loaded by name.
  RegisterStartScenes(engine::App::Current());
  engine::App::Current().LoadSceneNow(kBootScene);
  // The size is already reduced before a frame has run: 1920 * 7 / 8 = 1680.
  EXPECT_EQ(engine::Screen::width(), 1680);  // the boot scene's application
  EXPECT_EQ(engine::App::Current().targetFrameRate(), ResolutionManager::kBootFrameRate);
  world.StepFrames(2);
  EXPECT_EQ(engine::App::Current().activeScene().name(), kMainScene);
  // The second application starts from the reduced size: 1680 becomes 1470, and 945 becomes
  // 826.875, cut to 826.
  EXPECT_EQ(engine::Screen::width(), 1470);  // and the main scene's
  EXPECT_EQ(engine::Screen::height(), 826);
  // The loop ends at the notice or after 30 frames, so a launch that hangs fails at the next line
  // instead of running on.
  for (int i = 0; i < 30 && engine::Notices::Count(GameFramework::kLoginOpenedNotice) == 0; ++i) world.StepFrames(1);
  EXPECT_EQ(engine::Notices::Count(GameFramework::kLoginOpenedNotice), 1);
  EXPECT_EQ(engine::App::Current().targetFrameRate(), GameMain::GameFrameRate);
}

}  // namespace
}  // namespace app


namespace app {
namespace {

// GameMain is created directly, without the boot scene. The three hooks post steps 5, 6 and 7, so
// the funnel's record shows where they ran in relation to the launch's own steps.
TEST(StartScenes, InstalledSdkStartsRunAfterTheLaunchInOrderAndSocialAgainOnResume) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  auto& s = LaunchSettings::Current();
  s.updateMode = false;
  s.downloadFolder = dir / "downloads";
  s.shippedFolder = dir / "shipped";
  InitResourceFlow::Hooks() = app::testing::InstantLoaders();
  int socials = 0;
  auto& sdk = SdkStartHooks::Current();
  sdk.startCrashReporter = [] { Funnel::Post(5, "activate"); };
  // Social activation can run again, so it posts its step the first time only, and the counter
  // tracks the repeats.
  sdk.activateSocial = [&socials] {
    if (++socials == 1) Funnel::Post(6, "activate");
  };
  sdk.startAttribution = [] { Funnel::Post(7, "activate"); };
  auto* main = engine::Object::Create("Main")->AddComponent<GameMain>();
  for (int i = 0; i < 30 && engine::Notices::Count(GameFramework::kLoginOpenedNotice) == 0; ++i) world.StepFrames(1);
  std::vector<int> steps;
  for (const auto& r : Funnel::Posted()) steps.push_back(r.step);
  // The hooks' steps fall between 4 and 8 in the order crash reporter, social, attribution. Step 2
  // is not posted in this run.
  EXPECT_EQ(steps, (std::vector<int>{1, 3, 4, 5, 6, 7, 8}));
  // Going into pause activates nothing; coming back from it does, which takes the count from 1 to
  // 2.
  main->OnApplicationPause(true);
  EXPECT_EQ(socials, 1);
  main->OnApplicationPause(false);
  EXPECT_EQ(socials, 2);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(StartScenes, TheBackKeySendsTheAppToTheBackOnlyOnAMeizuS6) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  auto& s = LaunchSettings::Current();
  s.updateMode = false;
  s.downloadFolder = dir / "downloads";
  s.shippedFolder = dir / "shipped";
  InitResourceFlow::Hooks() = app::testing::InstantLoaders();
  RegisterStartScenes(engine::App::Current());
  engine::App::Current().LoadSceneNow(kBootScene);
  world.StepFrames(2);
  // The cases count on the main scene running, so the test stops here if it is not active.
  ASSERT_EQ(engine::App::Current().activeScene().name(), kMainScene);

  struct Case {
    const char* model;
    bool held;
    bool toBack;
  };
  // "Meizu M5" and "Xiaomi S6" show that neither half of the name is enough, and "meizu s6" that
  // letter case counts. The last row has the right model but no held key.
  const Case cases[] = {
      {"Meizu S6", true, true},   {"Meizu M5", true, false},  {"meizu s6", true, false},
      {"Xiaomi S6", true, false}, {"Meizu S6", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.held ? " held" : " released"));
    // Without clearing, the call recorded for the first row would still be found in the later
    // ones.
    engine::sdk::Recorder::Clear();
    engine::DeviceProfile p;
    p.deviceModel = c.model;
    engine::Device::SetProfile(p);
    engine::sdk::Activity::SetBackKeyHeld(c.held);
    world.StepFrames(1);
    auto calls = engine::sdk::Recorder::Of("activity", "moveTaskToBack");
    EXPECT_EQ(!calls.empty(), c.toBack);
  }
  // The key is released here so that the state left behind does not depend on which row came last.
  engine::sdk::Activity::SetBackKeyHeld(false);
}

}  // namespace
}  // namespace app
