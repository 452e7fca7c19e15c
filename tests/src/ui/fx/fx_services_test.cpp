/*
 * Checks that one-shot skeleton effects fetch their templates through the loader the fixture
 * installs, and that a path climbing out of its folder is turned away with a warning.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "fx_fixture.h"
#include "src/ui/fx/fx_services.h"

namespace {

using engine::skeleton::SkeletonAnimationPlayer;

class FxServicesTest : public fxtest::FxWorld {};

TEST_F(FxServicesTest, SkeletonSpawnsLoadThroughTheGameLoaderAndRefuseEscapingPaths) {
  Add("Thing/Truck.prefab", R"({"name": "Truck"})");
  InstallFxServices();
  SkeletonAnimationPlayer::PlayOnece("Thing/Truck", {1, 2, 0}, "run");
  EXPECT_EQ(loads[Path("Thing/Truck.prefab")], 1);
  world.StepFrames(1);
  bool truckLeft = false;
  for (auto& root : engine::App::Current().activeScene().roots()) truckLeft = truckLeft || root->name() == "Truck";
  EXPECT_FALSE(truckLeft) << "a template without a player is spawned and destroyed at once";

  engine::LogCapture log;
  SkeletonAnimationPlayer::PlayOnece("../secret", {}, "run");
  EXPECT_TRUE(log.Contains("refused template path", engine::LogLevel::Warning));
  // The loader counts a path before it answers, even one that fails, so a refused path must be
  // stopped before it gets there.
  for (const auto& [path, count] : loads) EXPECT_EQ(path.find(".."), std::string::npos) << path;
}

}  // namespace
