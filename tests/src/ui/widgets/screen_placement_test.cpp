/*
 * Conversions between cell indices, grids, number arrays and vectors are checked with plain
 * values; placement and shader fixing are checked on real objects. The placement tests take their
 * root object and camera from the UI fixture, and their expected numbers follow from a root origin
 * at screen point (568, 320). The shader test needs no UI and makes its own world, where the order
 * of creating materials, registering the shader and forcing the fix decides the outcome.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/sprite.h"
#include "engine/world/text_mesh.h"
#include "src/ui/ui_fixture.h"
#include "src/ui/widgets/screen_placement.h"

namespace uitest {
namespace {

using Utility::Grid;

// Indices and coordinates both start at 1, with 100 cells to a row: index = (y - 1) * 100 + x. The
// row ends matter most, since 200 must give (100, 2), where a plain remainder by 100 would give x
// = 0. The loop covers 100 full rows.
TEST(CellIndexTest, ConversionsAreInverse) {
  EXPECT_EQ(Utility::ToDimensionalGrid(1), (Grid{1, 1}));
  EXPECT_EQ(Utility::ToDimensionalGrid(100), (Grid{100, 1}));
  EXPECT_EQ(Utility::ToDimensionalGrid(101), (Grid{1, 2}));
  EXPECT_EQ(Utility::ToDimensionalGrid(200), (Grid{100, 2}));
  for (int i = 1; i <= 10000; ++i) ASSERT_EQ(Utility::ToUniDimension(Utility::ToDimensionalGrid(i)), i) << i;
  Grid s, e;
  // The sides of the rectangle change places: from (10, 10), an end 2 across and 5 up becomes one
  // 5 across and 2 up, hence (15, 12).
  Utility::AntiDirectionOfGrids({10, 10}, {12, 15}, s, e);
  EXPECT_EQ(s, (Grid{10, 10}));
  EXPECT_EQ(e, (Grid{15, 12}));
}

TEST(CellIndexTest, RectangleWalkOrderAndStop) {
  std::vector<Grid> seen;
  // The corners may come in either order: x runs from 4 to 5 although the start has the larger x.
  // x is the outer loop and y the inner one.
  Utility::ForeachStart2End({5, 3}, {4, 4}, [&](Grid g) {
    seen.push_back(g);
    return true;
  });
  EXPECT_THAT(seen, testing::ElementsAre(Grid{4, 3}, Grid{4, 4}, Grid{5, 3}, Grid{5, 4}));
  seen.clear();
  Utility::ForeachStart2End({1, 1}, {3, 3}, [&](Grid g) {
    seen.push_back(g);
    // The cell is stored before the test, so the second call returns false and the walk ends after
    // 2 of the 9 cells.
    return seen.size() < 2;
  });
  EXPECT_EQ(seen.size(), 2u);
}

TEST(CellIndexTest, VectorsFromNumberArrays) {
  std::vector<double> two{1, 2}, three{1, 2, 3};
  // Too few numbers give the zero vector, not a partly filled (1, 2, 0). A null array also gives
  // zero, as the last check shows.
  EXPECT_EQ(Utility::DoubleArrayToVec3(&two), (engine::Vec3{}));
  EXPECT_EQ(Utility::DoubleArrayToVec3(&three), (engine::Vec3{1, 2, 3}));
  EXPECT_EQ(Utility::DoubleArrayToVec2(&two), (engine::Vec2{1, 2}));
  EXPECT_EQ(Utility::DoubleArrayToVec2(nullptr), (engine::Vec2{}));
}

class PlacementTest : public UiTest {};

TEST_F(PlacementTest, ScreenPositionNeedsACamera) {
  engine::Object* go = engine::Object::Create("W", rootObject);
  // Cleared so that the call without a camera argument has none to fall back on; the result is
  // then the zero vector.
  engine::ui::Camera::currentCamera = nullptr;
  EXPECT_EQ(GameObjectExtends::GetScreenPosition(go), (engine::Vec3{}));
  go->transform().SetLocalPosition({100, 50, 0});
  engine::Vec3 p = GameObjectExtends::GetScreenPosition(go, camera);
  // The root's origin lies at (568, 320) on screen and one unit is one pixel here: 568 + 100 = 668
  // and 320 + 50 = 370.
  EXPECT_NEAR(p.x, 668, 1e-3);
  EXPECT_NEAR(p.y, 370, 1e-3);
  GameObjectExtends::SetZDepth(go, -7);
  EXPECT_EQ(go->transform().localPosition(), (engine::Vec3{100, 50, -7}));
}

// A widget over a map object: the object's map-camera screen point in the pixels of its parent.
TEST_F(PlacementTest, WidgetLocalPositionComesThroughTheMapCamera) {
  engine::Object* panel = engine::Object::Create("Panel", rootObject);
  // The offset makes the panel's local space differ from the root's, so a result given in root
  // coordinates would miss by (30, -20).
  panel->transform().SetLocalPosition({30, -20, 0});
  engine::Object* go = engine::Object::Create("Bubble", panel);
  EXPECT_EQ(GameObjectExtends::GetWidgetLocalPosition(go), (engine::Vec3{})) << "no map camera";

  // Created only after the check without a map camera. The next lookup passes no camera and must
  // find this one by itself.
  auto* map = engine::Object::Create("MapCamera")->AddComponent<engine::world::MapCamera>();
  map->orthographicSize = 4;
  go->transform().SetPosition({0.5f, 0.25f, 0});
  // The expected point is worked out in two steps: the map camera turns the world position into a
  // screen point, then the UI camera turns that point into the panel's local space.
  const engine::Vec3 screen = map->WorldToScreenPoint(go->transform().position());
  const engine::Vec3 want = camera->ScreenToLocal({screen.x, screen.y}, panel->transform());
  const engine::Vec3 got = GameObjectExtends::GetWidgetLocalPosition(go);
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
  // A null object gives zero even when a map camera is passed.
  EXPECT_EQ(GameObjectExtends::GetWidgetLocalPosition(nullptr, map), (engine::Vec3{}));
}

TEST_F(PlacementTest, PopUpKeepsItsFarCornerOnScreen) {
  engine::Object* tip = engine::Object::Create("Tip", rootObject);
  tip->SetLayer(5);
  engine::Object* body = engine::Object::Create("Body", tip);
  auto* sprite = body->AddComponent<engine::ui::Sprite>();
  sprite->SetDimensions(200, 100);
  // Subtracting (568, 320) turns screen points into root positions. A touch at x = 1136 would put
  // the right side at 1236, so the anchor moves back 100 to 1036. At y = 700 the top would be at
  // 750 on a screen 640 high, so the anchor drops to 590. The left side is not kept on screen:
  // with x at 0, half the body lies beyond the edge.
  struct Case {
    engine::Vec3 touch;
    engine::Vec3 want;  // local position in the UI root
  } cases[] = {
      // A centred 200 x 100 body: its far corner is 100 right of and 50 above the anchor.
      {{100, 100, 0}, {100 - 568, 100 - 320, 0}},
      {{1136, 100, 0}, {1036 - 568, 100 - 320, 0}},  // at the right edge: moved left
      {{-50, 700, 0}, {-568, 590 - 320, 0}},          // negative x taken as 0; top kept on screen
  };
  for (const Case& c : cases) {
    // The same tip is placed three times, so the result must depend on the touch and not on where
    // the tip was before.
    Utility::FitOnScreenEx(camera, tip->transform(), c.touch);
    EXPECT_NEAR(tip->transform().localPosition().x, c.want.x, 0.5f) << c.touch.x;
    EXPECT_NEAR(tip->transform().localPosition().y, c.want.y, 0.5f) << c.touch.x;
  }
}

// A material made while its shader was not loaded yet carries a stand-in of that name; the forced
// fix swaps in the shader the engine knows by the name, under the object and in its skeletons.
TEST(FixShadersTest, OnlyAForcedFixTakesTheShaderTheEngineFindsByName) {
  engine::testing::World world;
  namespace ea = engine::assets;
  using T = ea::ShaderPropertyType;
  // Each call makes a separate material whose shader has just "_MainTex", so "_Color" appearing
  // later shows that the shader was replaced.
  auto made = [](const std::string& material, const std::string& shader) {
    return std::make_shared<ea::Material>(material, ea::Shader{shader, {{"_MainTex", T::Texture}}});
  };
  engine::Object* root = engine::Object::Create("Thing");
  engine::Object* hidden = engine::Object::Create("Hidden", root);
  hidden->SetActive(false);
  auto* text = hidden->AddComponent<engine::world::TextMesh>();
  text->SetSharedMaterial(made("caption", "Glow"));
  auto* unknown = engine::Object::Create("Other", root)->AddComponent<engine::world::TextMesh>();
  // "Gone" is never registered in this test, so the lookup by name has nothing to offer for this
  // material.
  unknown->SetSharedMaterial(made("other", "Gone"));
  auto data = std::make_shared<engine::skeleton::SkeletonData>();
  data->slots.push_back({"body", "root", "body"});
  auto skin = std::make_shared<engine::skeleton::Skin>("default");
  engine::skeleton::RegionAttachment body;
  body.name = "body";
  // The local body shares ownership of this material, so the later check through body.material
  // sees a shader swapped inside the material itself.
  body.material = made("npc", "Glow");
  skin->SetAttachment(0, "body", body);
  data->skins.push_back(skin);
  auto* npc = engine::Object::Create("Npc", root)->AddComponent<engine::skeleton::SkeletonAnimation>();
  npc->SetSkeletonData(data);
  // Registered after the materials were made, under the same name but with one more property.
  // Registering alone does not alter them, as the check after the unforced calls shows.
  ea::RegisterShader({"Glow", {{"_MainTex", T::Texture}, {"_Color", T::Color}}});

  GameObjectExtends::FixShaders(root);
  GameObjectExtends::FixShaders(npc);
  EXPECT_FALSE(text->sharedMaterial()->HasProperty("_Color")) << "not forced: nothing changes";
  // This single call on the root has to reach both the inactive caption and the skeleton's
  // material below it.
  GameObjectExtends::FixShaders(root, true);
  EXPECT_TRUE(text->sharedMaterial()->HasProperty("_Color")) << "inactive objects are fixed too";
  EXPECT_TRUE(body.material->HasProperty("_Color"));
  EXPECT_EQ(unknown->sharedMaterial()->shader().properties.size(), 1u) << "an unknown name keeps its shader";
  GameObjectExtends::FixShaders(nullptr, true);
}

}  // namespace
}  // namespace uitest
