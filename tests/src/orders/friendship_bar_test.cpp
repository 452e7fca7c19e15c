// The friendship points bar: one segment per level, the reached levels full, the current one
// filled to its share of points, the rest empty, and segments beyond the top level hidden.
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/sprite.h"
#include "src/orders/special/special_windows.h"

namespace orders_test {
namespace {

TEST(FriendshipBar, SegmentsFillByLevelAndRate) {
  engine::testing::World world;
  engine::Object* bar = engine::Object::Create("FriendlyPoints");
  engine::Object* grid = engine::Object::Create("Grid", bar);
  std::vector<engine::ui::Sprite*> segments;
  for (int i = 1; i <= 4; ++i) {
    auto* s = engine::Object::Create("children_" + std::to_string(i), grid)->AddComponent<engine::ui::Sprite>();
    s->type = engine::ui::Sprite::Type::Filled;
    segments.push_back(s);
  }
  struct Case {
    int level, maxLevel;
    float rate;
    std::vector<float> fills;  // -1: hidden
  } cases[] = {
      {0, 3, 0.5f, {0.5f, 0, 0, -1}},
      {1, 3, 0.25f, {1, 0.25f, 0, -1}},
      {3, 3, 0.0f, {1, 1, 1, -1}},  // the top level: every segment full
      {2, 4, 1.5f, {1, 1, 1, 0}},   // a rate past 1 is held at 1
  };
  for (const Case& c : cases) {
    FunctionalBuildingFriendlyProgress p;
    p.currLevel = c.level;
    p.maxLevel = c.maxLevel;
    p.currPointsRate = c.rate;
    RefreshFriendlyPoints(bar, &p);
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const bool shown = c.fills[i] >= 0;
      EXPECT_EQ(segments[i]->object().activeSelf(), shown) << c.level << "/" << c.maxLevel << " segment " << i;
      if (shown) {
        EXPECT_FLOAT_EQ(segments[i]->fillAmount(), c.fills[i]) << c.level << "/" << c.maxLevel << " segment " << i;
      }
    }
  }
  // Without a progress the bar stays as it is.
  RefreshFriendlyPoints(bar, nullptr);
  EXPECT_FLOAT_EQ(segments[3]->fillAmount(), 0);
}

}  // namespace
}  // namespace orders_test
