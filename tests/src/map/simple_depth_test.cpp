// Objects that are no map things of their own joining the town's depth order over a cell
// rectangle at a priority of their own.
#include <gtest/gtest.h>

#include <algorithm>

#include "src/map/simple_depth.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

// Two 1 x 1 decorations, one a row in front of (3, 4) and one a row behind it.
class SimpleDepthTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    Enter(TownText("[1,2]", {{3, 3, 801, 22010001}, {3, 5, 802, 22010001}}));
  }
  float ZAt(int x, int y) {
    ThingOnMap* e = map_->ThingAt(x, y);
    return e && e->ctrl ? e->ctrl->z() : 0.f;
  }
  bool Listed(const std::vector<ISortableThing*>& list, const ISortableThing* t) {
    return std::find(list.begin(), list.end(), t) != list.end();
  }
};

TEST_F(SimpleDepthTest, ARegistrationTakesItsCellsPriorityAndListAndReusesTheComponent) {
  struct Case {
    const char* what;
    int x, y, w, h;
    bool moving, sort;
    int priority;
    int ex, ey;  // the end cell
  } cases[] = {
      {"one cell, static, sorted", 3, 4, 1, 1, false, true, SortableThingPriority::Normal, 3, 4},
      {"a rectangle, static, not sorted", 6, 2, 2, 3, false, false, SortableThingPriority::GuideNPC, 7, 4},
      {"one cell, moving", 2, 7, 1, 1, true, false, 20500, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Object* go = engine::Object::Create("npc", &map_->object());
    const int passes = map_->depth.passes;
    ASSERT_TRUE(ConstructionManager::AddSimpleDepthSortableThing<SimpleDepthSortableThing>(
        go, c.x, c.y, c.w, c.h, c.moving, c.sort, c.priority, false));
    auto* t = go->GetComponent<SimpleDepthSortableThing>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GridText(t->sGrid()), GridText(Grid(c.x, c.y)));
    EXPECT_EQ(GridText(t->eGrid()), GridText(Grid(c.ex, c.ey)));
    EXPECT_EQ(t->priority(), c.priority);
    EXPECT_EQ(Listed(map_->depth.movingThings(), t), c.moving);
    EXPECT_EQ(Listed(map_->depth.staticThings(), t), !c.moving);
    EXPECT_EQ(map_->depth.passes, passes + (c.sort ? 1 : 0)) << "a static pass only when asked";
    // Again with other cells and the other list: the same component, in one list only.
    ASSERT_TRUE(ConstructionManager::AddSimpleDepthSortableThing<SimpleDepthSortableThing>(
        go, 1, 1, 1, 1, !c.moving, true, SortableThingPriority::Normal, false));
    EXPECT_EQ(go->GetComponent<SimpleDepthSortableThing>(), t);
    EXPECT_EQ(go->GetComponentsInChildren<SimpleDepthSortableThing>(true).size(), 1u);
    EXPECT_EQ(GridText(t->eGrid()), "[1,1]");
    EXPECT_EQ(Listed(map_->depth.movingThings(), t), !c.moving);
    EXPECT_EQ(Listed(map_->depth.staticThings(), t), c.moving);
    // Destroyed, it leaves the order.
    engine::DestroyImmediate(go);
    EXPECT_FALSE(Listed(map_->depth.movingThings(), t) || Listed(map_->depth.staticThings(), t));
  }
  // A component the object brings is the one registered.
  engine::Object* go = engine::Object::Create("npc", &map_->object());
  auto* own = go->AddComponent<SimpleDepthSortableThing>();
  ASSERT_TRUE(ConstructionManager::AddSimpleDepthSortableThing<SimpleDepthSortableThing>(
      go, 3, 4, 1, 1, false, true, SortableThingPriority::Normal, false));
  EXPECT_EQ(go->GetComponent<SimpleDepthSortableThing>(), own);
  EXPECT_TRUE(Listed(map_->depth.staticThings(), own));
  // No object: nothing registered.
  const std::size_t count = map_->depth.staticThings().size();
  EXPECT_FALSE(ConstructionManager::AddSimpleDepthSortableThing<SimpleDepthSortableThing>(
      nullptr, 3, 4, 1, 1, false, true, SortableThingPriority::Normal, false));
  EXPECT_EQ(map_->depth.staticThings().size(), count);
}

TEST_F(SimpleDepthTest, ASortedThingDrawsBetweenTheThingsInFrontOfAndBehindIt) {
  engine::Object* go = engine::Object::Create("npc", map_->object().Find("layer_Building"));
  ASSERT_TRUE(ConstructionManager::AddSimpleDepthSortableThing<SimpleDepthSortableThing>(
      go, 3, 4, 1, 1, false, true, SortableThingPriority::Normal, false));
  const float z = go->transform().position().z;
  EXPECT_LT(ZAt(3, 3), z) << "the thing in front is nearer";
  EXPECT_GT(ZAt(3, 5), z) << "the thing behind is farther";
  EXPECT_GE(z, ThingDepthManager::LayerMinZ);
  EXPECT_LT(z, ThingDepthManager::LayerMaxZ);
  // Registered again a row behind both, it is sorted there at once.
  ASSERT_TRUE(ConstructionManager::AddSimpleDepthSortableThing<SimpleDepthSortableThing>(
      go, 3, 6, 1, 1, false, true, SortableThingPriority::Normal, false));
  EXPECT_GT(go->transform().position().z, ZAt(3, 5));
}

}  // namespace
}  // namespace map_test
