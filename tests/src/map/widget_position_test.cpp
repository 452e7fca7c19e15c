#include "engine/ui/camera.h"
#include "engine/world/map_camera.h"
#include "src/ui/widgets/map_widget_position.h"
#include "src/ui/window/ui_assets.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

// Widgets over the map: a UI camera and a scaled, moved parent, so a position in the wrong
// space or through the wrong camera shows.
class WidgetOverMap : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
    map_->LookAt(Grid(4, 4));
    world_.StepFrames(1);
    engine::Object* cam = engine::Object::Create("UICamera");
    ui_ = cam->AddComponent<engine::ui::Camera>();
    ui_->orthographicSize = 1;
    cam->transform().SetPosition({0.5f, -0.25f, 0});
    parent_ = engine::Object::Create("Panel");
    parent_->transform().SetPosition({0.2f, 0.1f, 0});
    parent_->transform().SetLocalScale({0.004f, 0.004f, 1});
    widget_ = engine::Object::Create("Widget", parent_);
  }
  // The screen point of a parent-local position through the UI camera.
  engine::Vec2 Screen(engine::Vec3 local) {
    const engine::Vec3 s = ui_->WorldToScreenPoint(parent_->transform().TransformPoint(local));
    return {s.x, s.y};
  }
  engine::Vec2 MapScreen(engine::Vec2 world) {
    const engine::Vec3 s = map_->camera()->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  engine::ui::Camera* ui_ = nullptr;
  engine::Object* parent_ = nullptr;
  engine::Object* widget_ = nullptr;
};

TEST_F(WidgetOverMap, AMapObjectsScreenPointInTheWidgetsParentSpace) {
  engine::Object* thing = map_->ThingAt(2, 2)->Trans.get();
  ASSERT_NE(thing, nullptr);
  // A widget object placed at the thing's map position shows over the thing.
  widget_->transform().SetPosition(thing->transform().position());
  const engine::Vec3 local = GetWidgetLocalPosition(widget_, map_->camera());
  const engine::Vec3 p = thing->transform().position();
  const engine::Vec2 want = MapScreen({p.x, p.y}), got = Screen(local);
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
  EXPECT_EQ(local.z, 0);
  // Without an object there is nothing to place.
  EXPECT_EQ(GetWidgetLocalPosition(nullptr), (engine::Vec3{0, 0, 0}));
}

TEST_F(WidgetOverMap, AWidgetSnapsToTheCellUnderIt) {
  // Points inside cell (3,4)'s diamond, off its vertex, all snap to the cell's own point.
  const engine::Vec2 cell = MapMath::Grid2WorldPosition(Grid(3, 4));
  const engine::Vec2 want = MapScreen(cell);
  for (engine::Vec2 off : {engine::Vec2{0, 0.3f}, engine::Vec2{0.5f, 0.64f}, engine::Vec2{-0.6f, 0.7f}}) {
    const engine::Vec2 screen = MapScreen(cell + off);
    const engine::Vec3 world = ui_->ScreenToWorldPoint({screen.x, screen.y, 0});
    widget_->transform().SetPosition(world);
    const engine::Vec3 local = FixLocalPositionByGrid(widget_, ui_);
    const engine::Vec2 got = Screen(local);
    EXPECT_NEAR(got.x, want.x, 0.01f) << off.x << "," << off.y;
    EXPECT_NEAR(got.y, want.y, 0.01f) << off.x << "," << off.y;
  }
  // Without the map's hook the widget keeps its own position.
  auto hook = std::move(MapWidgetHooks::Get().cellScreenPoint);
  MapWidgetHooks::Get().cellScreenPoint = nullptr;
  widget_->transform().SetLocalPosition({12, 34, 0});
  EXPECT_EQ(FixLocalPositionByGrid(widget_, ui_), (engine::Vec3{12, 34, 0}));
  MapWidgetHooks::Get().cellScreenPoint = std::move(hook);
}

}  // namespace
}  // namespace map_test

namespace map_test {
namespace {

class NoPieces : public MapTest {
 protected:
  void TearDown() override {
    UIAssets::SetLoader(nullptr);
    MapTest::TearDown();
  }
};

TEST_F(NoPieces, AFailedPieceTemplateIsReportedAndTheTownIsStillBuilt) {
  UIAssets::SetLoader([](const std::string& path, std::function<void(UITemplateResult)> done) {
    if (path.find("MapPieces") != std::string::npos) done(engine::assets::Error{"no such bundle"});
    else done(UIAssets::LoadNow(path));
  });
  InstallTownMap();
  MapCtrller* map = MapCtrller::Ensure();
  bool done = false;
  map->GenerateMap([&done] { done = true; });
  for (int i = 0; i < 10 && !done; ++i) world_.StepFrames(1);
  ASSERT_TRUE(done);
  ASSERT_EQ(map->background.errors.size(), 1u);
  EXPECT_EQ(map->background.errors[0], "MapPieces not loaded: no such bundle");
  EXPECT_EQ(map->background.groundPieces, 0);
  // The town comes all the same: its things, its tips, its ready notice.
  Enter(TownText("[1,2,4]", {{2, 2, 11, 22010001}}));
  EXPECT_NE(map_->ThingAt(2, 2), nullptr);
  EXPECT_NE(std::find(map_->tipBlocks.begin(), map_->tipBlocks.end(), 3), map_->tipBlocks.end());
  EXPECT_EQ(engine::Notices::Count("Map.TownReady"), 1);
}

}  // namespace
}  // namespace map_test
