/*
 * Checks the small helpers for interpolation, transforms, panel clipping and object cloning by
 * writing through a helper and reading the result back from the engine objects. Cloning depends on
 * component registries that know how to copy each type, so the clone tests fill those registries
 * first. One test goes through a registry as a whole, so a component type added there without a
 * way to copy it fails here and not later in a running window.
 */
#include <gtest/gtest.h>

#include "engine/testing/copyable.h"

#include <stdexcept>

#include "engine/testing/world.h"
#include "engine/ui/label.h"
#include "src/ui/lists/duplicator.h"
#include "src/ui/widgets/ui_util.h"
#include "src/app/app_components.h"
#include "src/ui/fx/fx_registry.h"
#include "src/ui/widgets/widget_components.h"

namespace {

using namespace UI::Util;

TEST(UiUtilTest, LerpsClampOnlyColours) {
  EXPECT_FLOAT_EQ(Vector3X::Lerp(0, 10, 1.5f), 15);
  // Each component has its own factor, and factors outside 0 to 1 extrapolate: 10 * 1.5 = 15 and
  // 10 * -1 = -10. For colours the factor is clamped first, so 1.5 counts as 1 and -1 as 0.
  EXPECT_EQ(Vector3X::Lerp({0, 0, 0}, {10, 10, 10}, {0.5f, 1.5f, -1}), (engine::Vec3{5, 15, -10}));
  EXPECT_EQ(Vector2X::Lerp({0, 0}, {10, 20}, {0.1f, 0.5f}).y, 10);
  engine::Color c = ColorX::Lerp({0, 0, 0, 0}, {1, 1, 1, 1}, {1.5f, -1, 0.5f, 1});
  EXPECT_EQ(c, (engine::Color{1, 0, 0.5f, 1}));
}

TEST(UiUtilTest, TransformWrites) {
  engine::testing::World world;
  engine::Object* root = engine::Object::Create("root");
  engine::Object* go = engine::Object::Create("go", root);
  engine::Transform& t = go->transform();
  t.SetLocalPosition({1, 2, 3});
  // A list may be shorter than three: the values given fill x, y, z in order and the other axes
  // keep theirs. More than three throws.
  TransformX::SetLocalPosition(t, {5});
  EXPECT_EQ(t.localPosition(), (engine::Vec3{5, 2, 3}));
  TransformX::SetLocalPosition(t, {7, 8, 9});
  EXPECT_EQ(t.localPosition(), (engine::Vec3{7, 8, 9}));
  EXPECT_THROW(TransformX::SetLocalPosition(t, {1, 2, 3, 4}), std::invalid_argument);
  TransformX::AdjustLocalY(t, 2);
  // With false the z of the new position is ignored, so 100 is dropped and the earlier 9 stays.
  TransformX::SetLocalPosition(t, engine::Vec3{0, 0, 100}, false);
  EXPECT_EQ(t.localPosition(), (engine::Vec3{0, 0, 9}));

  struct Case {
    bool horizontal;
    engine::Vec3 want;
  } cases[] = {{false, {2, -3, 1}}, {true, {-2, 3, 1}}};
  for (const Case& c : cases) {
    // Flip works on the current scale, so the scale is set anew for each case. A horizontal flip
    // negates x, a vertical one y.
    t.SetLocalScale({2, 3, 1});
    TransformX::Flip(t, c.horizontal);
    EXPECT_EQ(t.localScale(), c.want);
  }
  TransformX::Reset(t);
  EXPECT_EQ(t.localScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(GameObjectX::GetPath(*root), "root");
  EXPECT_EQ(GameObjectX::GetPath(*go), "root/go");
}

TEST(UiUtilTest, ClippingRoundTrip) {
  engine::testing::World world;
  auto* panel = engine::Object::Create("p")->AddComponent<engine::ui::Panel>();
  panel->transform().SetLocalPosition({4, 5, 0});
  panel->SetClipOffset({-4, -5});
  panel->SetBaseClipRegion({0, 0, 300, 200});
  ClippingInfo info = PanelX::GetClippingInfo(*panel);
  // The offset is disturbed between saving and restoring, so the check on it can pass only if the
  // saved value was written back. The region and position must come through unchanged.
  panel->SetClipOffset({0, 0});
  PanelX::SetClippingInfo(*panel, info);
  EXPECT_EQ(panel->clipOffset(), (engine::Vec2{-4, -5}));
  EXPECT_EQ(panel->baseClipRegion(), (engine::ui::Vec4{0, 0, 300, 200}));
  EXPECT_EQ(panel->transform().localPosition(), (engine::Vec3{4, 5, 0}));
}

// Every component type of the widget, effects and start-up rooms says how a live one is copied.
TEST(GameObjectXTest, EveryWidgetRoomTypeCanBeCopied) {
  WidgetComponentRegistry();
  app::RegisterAppComponents(engine::assets::ComponentRegistry::Global());
  // Comparing the list of names with an empty one, instead of counting, makes a failure print the
  // types concerned.
  EXPECT_EQ(engine::testing::UncopyableTypes(FxComponentRegistry()), std::vector<std::string>{});
}

// A clone stands beside its source, placed as it is; a component no registry knows fails it.
TEST(GameObjectXTest, CloneCopiesUnderTheSameParentAtTheSamePlace) {
  engine::testing::World world;
  // Fetching the registry makes the widget types known to the cloning below.
  WidgetComponentRegistry();
  engine::Object* parent = engine::Object::Create("Grid");
  parent->transform().SetLocalPosition({100, 0, 0});
  engine::Object* cell = engine::Object::Create("Cell", parent);
  cell->transform().SetLocalPosition({5, 6, 0});
  cell->transform().SetLocalScale({2, 2, 1});
  cell->AddComponent<engine::ui::Label>()->SetText("seven");
  auto* dup = cell->AddComponent<Duplicator>();
  dup->X = 7;
  engine::Object* copy = UI::Util::GameObjectX::Clone(*cell);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().parent(), &parent->transform());
  // The parent stands at x 100, so copying the world position into the local one would give 105
  // here.
  EXPECT_EQ(copy->transform().localPosition(), (engine::Vec3{5, 6, 0}));
  EXPECT_EQ(copy->transform().localScale(), (engine::Vec3{2, 2, 1}));
  EXPECT_EQ(copy->GetComponent<engine::ui::Label>()->text(), "seven");
  EXPECT_EQ(copy->GetComponent<Duplicator>()->X, 7) << "a setter field travels through its hook";

  // A type local to this test cannot be in a registry, which makes the clone fail.
  struct Stray : engine::Component {};
  cell->AddComponent<Stray>();
  EXPECT_EQ(UI::Util::GameObjectX::Clone(*cell), nullptr);
  // The two children are the cell and the first copy, so the failed clone left no half-built
  // object under the parent.
  EXPECT_EQ(parent->transform().childCount(), 2);
}

}  // namespace
