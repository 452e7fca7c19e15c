// The window-template preload and its cache, and the loading screen's timed fill.
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/app/loading_panel.h"
#include "src/app/loading_screen.h"
#include "src/app/ui_manager.h"
#include "tests/engine/core/temp_dir.h"

namespace app {
namespace {

// The install folder gets a bundle for GameMainUI alone. The other listed windows fail to load,
// yet they count towards the progress and do not hold up the finish.
TEST(UIManagerCache, PreloadsEveryListedWindowOnceAndKeepsFailedOnesEmpty) {
  engine::testing::TempDir install;
  engine::testing::World world;
  engine::Files::SetInstallFolder(install.path());
  engine::assets::BundleWriter bundle;
  bundle.Add("gamemainui.prefab", R"({"name": "GameMainUI", "children": [{"name": "Title"}]})");
  ASSERT_TRUE(bundle.WriteTo(install / "BundleResources/views/gamemainui.prefab.ab").ok());

  auto* ui = UIManager::Instance();
  ASSERT_EQ(ui->AdvanceResourceCount(), 45);
  EXPECT_EQ(ui->AdvancedUIList().front(), UIManager::loginWindowName);
  std::vector<float> progress;
  int finished = 0;
  ui->StartAdvanceLoaderUI([&] { ++finished; }, [&](float p) { progress.push_back(p); });
  for (int i = 0; i < 600 && finished == 0; ++i) world.StepFrames(1);
  ASSERT_EQ(finished, 1);
  ASSERT_EQ(progress.size(), 45u);
  // Progress is the number of windows done, 1 to 45, not a fraction.
  for (std::size_t i = 0; i < progress.size(); ++i) EXPECT_EQ(progress[i], static_cast<float>(i + 1));

  engine::assets::TemplatePtr asset;
  // The return value tells whether the name is cached, and the asset whether its load succeeded;
  // callers have to look at both.
  ASSERT_TRUE(ui->GetUIPanel("GameMainUI", asset));
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(ui->GetUIPanel("PlantUI", asset));  // cached, but its load failed
  EXPECT_EQ(asset, nullptr);
  EXPECT_FALSE(ui->GetUIPanel("NotPreloaded", asset));
  // Further frames show that the finish callback does not come a second time.
  world.StepFrames(5);
  EXPECT_EQ(finished, 1);
  engine::Files::SetInstallFolder("");
}

TEST(LoadingTimedFill, FillsByFrameStepsAndTheLastStepEndsTheShowingOnce) {
  engine::testing::World world;
  LaunchScreens::Ensure();
  world.StepFrames(1);  // a frame time to measure
  int finished = 0;
  UIManager::Instance()->Loading(true, [&] { ++finished; }, "tip", 0.5f);
  std::vector<float> seen;
  // 40 frames of 1/30 s are about 1.3 s, well beyond the 0.5 s fill.
  for (int i = 0; i < 40 && finished == 0; ++i) {
    world.StepFrames(1);
    // The value is sampled while the bar is shown, so whatever it holds after the end cannot break
    // the rising order checked below.
    if (LoadingScreen::Current().barShown()) seen.push_back(LoadingScreen::Current().barValue());
  }
  EXPECT_EQ(finished, 1);
  // Half a second gives about 15 steps; asking for 10 leaves room for differences in timing.
  ASSERT_GE(seen.size(), 10u);  // about half a second of 1/30 s frames
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
  EXPECT_FALSE(LoadingScreen::Current().barShown());

  // Closing stops a fill under way: its finish never runs.
  finished = 0;
  UIManager::Instance()->Loading(true, [&] { ++finished; }, "tip", 0.5f);
  world.StepFrames(2);
  UIManager::Instance()->CloseLoading(true);
  // 30 frames are about a second, long enough for the closed fill to have finished had it gone on.
  world.StepFrames(30);
  EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace app
