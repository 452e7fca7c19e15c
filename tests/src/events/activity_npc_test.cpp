// An event's NPC on the town map: made from its template at the event row's cell, it stands in
// the town's depth order between the things in front of and behind that cell.
#include <gtest/gtest.h>

#include <algorithm>

#include "src/events/activity_manager.h"
#include "src/events/activity_npc.h"
#include "src/map/simple_depth.h"
#include "src/ui/ui_components.h"
#include "tests/src/map/map_fixture.h"
#include "tests/support/checkout_templates.h"

namespace {

using namespace map_test;

// A 1 x 1 decoration at (3, 3), a row in front of (3, 4), and one at (3, 5) behind it.
class ActivityNPCDepth : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    UiComponentRegistry();
    InstallActivityNPC();
    Enter(TownText("[1,2]", {{3, 3, 801, 22010001}, {3, 5, 802, 22010001}}));
  }
  void TearDown() override {
    ActivityManager::Instance().Clear();
    MapTest::TearDown();
  }
  float ZAt(int x, int y) {
    ThingOnMap* e = map_->ThingAt(x, y);
    return e && e->ctrl ? e->ctrl->z() : 0.f;
  }
  test_support::CheckoutTemplates templates_;
};

TEST_F(ActivityNPCDepth, TheNPCStandsAtItsCellBetweenTheThingsBeforeAndBehindIt) {
  ActivityManager::EventRow row;
  row.indexId = 10001;
  row.type = static_cast<int>(GEType::Sign);
  row.npcPositions = {3, 4};
  ActivityNPC* npc = ActivityManager::Instance().CreateNPC(row, 0);
  ASSERT_NE(npc, nullptr);
  auto* depth = npc->object().GetComponent<SimpleDepthSortableThing>();
  ASSERT_NE(depth, nullptr);
  const auto& listed = map_->depth.staticThings();
  EXPECT_NE(std::find(listed.begin(), listed.end(), depth), listed.end()) << "static and sorted at once";
  EXPECT_EQ(GridText(depth->sGrid()), "[3,4]");
  EXPECT_EQ(GridText(depth->eGrid()), "[3,4]");
  EXPECT_EQ(depth->priority(), SortableThingPriority::Normal);
  const float z = npc->object().transform().position().z;
  EXPECT_LT(ZAt(3, 3), z);
  EXPECT_GT(ZAt(3, 5), z);
  // The event's NPC made again replaces the first, which leaves the order.
  ActivityNPC* again = ActivityManager::Instance().CreateNPC(row, 0);
  ASSERT_NE(again, nullptr);
  world_.StepFrames(1);
  EXPECT_EQ(std::find(listed.begin(), listed.end(), depth), listed.end());
  EXPECT_EQ(std::count(listed.begin(), listed.end(), again->object().GetComponent<SimpleDepthSortableThing>()), 1);
}

}  // namespace
