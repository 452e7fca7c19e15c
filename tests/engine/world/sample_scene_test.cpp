/*
 * Loads the sample world folder into a test world and drives it through the console calls that
 * print the map, tap, drag and pinch. The fixture loads the town and steps one frame before each
 * of its tests, which then look objects up by name beneath it. Taps start from a screen point
 * computed from the object, while drags and pinches are checked against the camera's reported
 * state. A separate test covers loads that fail, which must name the file at fault and leave no
 * roots in the scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_log.h"
#include "engine/core/temp_dir.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/skeleton/skeleton_testing.h"
#include "engine/testing/world.h"
#include "engine/world/camera_focus.h"
#include "engine/world/clickable_item.h"
#include "engine/world/sample_scene.h"
#include "engine/world/world_console.h"

namespace engine::world {
namespace {

const std::string kSample = std::string(BM_SOURCE_DIR) + "/content/samples/world";

class SampleSceneTest : public ::testing::Test {
 public:
  SampleSceneTest() {
    // A failed load is recorded without stopping the test, since the fatal ASSERT macros return
    // from the function and cannot be used in a constructor. The town then stays null, which is
    // why each fixture test begins by checking it.
    auto r = LoadWorldSample(kSample);
    if (!r) ADD_FAILURE() << r.error();
    else town = *r;
    world.StepFrames(1);
  }
  testing::World world;
  Object* town = nullptr;
};

TEST_F(SampleSceneTest, MapListsWhatIsAroundTheCamera) {
  ASSERT_NE(town, nullptr);
  std::string map = DumpMap();
  EXPECT_NE(map.find("camera (0.00, 0.00) zoom 1.000 size 5.000"), std::string::npos) << map;
  EXPECT_NE(map.find("Town/FlowerShop sprite=flower_shop clickable active order=2"), std::string::npos) << map;
  EXPECT_NE(map.find("Town/FlowerShop/Sign text=\"Flowers\" active order=3"), std::string::npos) << map;
  EXPECT_NE(map.find("Town/Shopper skeleton=npc/idle clickable active order=4"), std::string::npos) << map;
  EXPECT_NE(map.find("Town/Fountain/Sparkle fx=playing active"), std::string::npos) << map;
  EXPECT_EQ(map.find("FarRoad"), std::string::npos) << map;

  town->Find("Oak")->SetActive(false);
  // The mapper is set statically, not on one camera. Its casts cut toward zero, and the Oak comes
  // out as cell (3,-2). Switching the Oak off first shows that inactive objects are still listed.
  MapCamera::SetCellMapper([](Vec3 g) {
    return std::optional<std::pair<int, int>>({static_cast<int>(g.x), static_cast<int>(g.y)});
  });
  map = DumpMap();
  EXPECT_NE(map.find("Town/Oak cell=(3,-2) sprite=tree_oak inactive order=0"), std::string::npos) << map;
}

TEST_F(SampleSceneTest, TapWorldReachesTheItemUnderTheFinger) {
  ASSERT_NE(town, nullptr);
  Object* shop = town->Find("FlowerShop");
  int clicks = 0;
  shop->GetComponent<ClickableItem>()->OnClick.Add([&] { ++clicks; });
  Vec2 at = ScreenPointOf(*shop);
  EXPECT_EQ(TapWorld(at.x, at.y), "tapped Town/FlowerShop");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(TapWorld(5, 5), "nothing to tap at (5, 5)");
  EXPECT_TRUE(TapItem(*shop));
  EXPECT_EQ(clicks, 2);

  // The shopper waves when tapped; stepping it to completion ends the wave once.
  Object* shopper = town->Find("Shopper");
  auto* player = shopper->GetComponent<skeleton::SkeletonAnimationPlayer>();
  int waves = 0;
  shopper->GetComponent<ClickableItem>()->OnClick.Add(
      [&] { player->Play("wave", 1, true, [&](skeleton::SkeletonPlayParam&) { ++waves; }); });
  ASSERT_TRUE(TapItem(*shopper));
  EXPECT_EQ(player->currentAnimationName(), "wave");
  ASSERT_TRUE(skeleton::StepToCompletion(world, *player));
  EXPECT_EQ(waves, 1);
}

TEST_F(SampleSceneTest, DragAndPinchMoveTheCameraWithinTheTown) {
  ASSERT_NE(town, nullptr);
  // At size 5 the view is 10 units high over 1080 pixels, so a unit is 108 pixels. Dragging 216
  // pixels left moves the camera 216 / 108 = 2 units right.
  EXPECT_EQ(DragWorld(960, 540, -216, 0), "dragged; camera at (2.00, 0.00)");
  EXPECT_EQ(Pinch(1.5f), "zoom 1.500");
  // Pinches multiply: 1.5 times 10 would give 15, so the zoom stops at its upper limit of 2.
  EXPECT_EQ(Pinch(10), "zoom 2.000");
  DragWorld(960, 540, -100000, 0);  // clamped at the town's edge
  MapCamera* cam = MapCamera::main();
  // Zoom 2 halves size 5 to 2.5, making half the view 2.5 * 16 / 9 = 4.44 wide. With the town's
  // edge at x 20, the camera's centre stops at 15.56.
  EXPECT_NEAR(cam->transform().position().x, 20 - 2.5f * 16 / 9, 1e-3);

  DragMap(world, {960, 540}, {300, 0});
  float after = cam->transform().position().x;
  world.StepFrames(5);
  EXPECT_LT(cam->transform().position().x, after);  // momentum carries on
  EXPECT_NE(audio::DumpSounds().find("no sounds"), std::string::npos);
}

TEST(SampleSceneErrors, MissingOrMalformedFilesAreNamed) {
  testing::World world;
  engine::testing::TempDir scratch("bm-world-sample");
  auto missing = LoadWorldSample(scratch / "no-such-folder");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("sprites.json"), std::string::npos) << missing.error();

  namespace fs = std::filesystem;
  fs::path dir = scratch / "bad";
  fs::create_directories(dir);
  for (const char* f : {"sprites.json", "npc_SkeletonData.asset", "sparkle.particle", "town.prefab"})
    fs::copy_file(fs::path(kSample) / f, dir / f, fs::copy_options::overwrite_existing);
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // the load starts. The duration is a string where a number is needed; the other three files stay
  // as copied.
  std::ofstream(dir / "npc_SkeletonData.asset") << R"({"animations": {"walk": {"duration": "slow"}}})";
  auto bad = LoadWorldSample(dir.string());
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("npc_SkeletonData.asset"), std::string::npos) << bad.error();
  EXPECT_EQ(App::Current().activeScene().roots().size(), 0u);  // nothing half-built
}

}  // namespace
}  // namespace engine::world
