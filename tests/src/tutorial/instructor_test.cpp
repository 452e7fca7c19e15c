// The instructor's placement on a named object of the buildings layer: of the land signs, the
// arrow points at the first whose block the player may open now, and every other sign of that
// name ends the step too. The character stands in the town's depth order at its cell.
#include <gtest/gtest.h>

#include "src/map/level_unlock_tip.h"
#include "src/map/map_geometry.h"
#include "src/map/simple_depth.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/tutorial/guide_trigger.h"
#include "src/tutorial/instructor_guidance.h"
#include "tests/src/map/map_fixture.h"

namespace tutorial_test {
namespace {

using namespace map_test;

// Three locked open blocks next to the open block 1: 6 needs level 5 and is listed first, 3 and
// 7 are open to the player now.
class LandSigns : public MapTest {
 protected:
  std::vector<Bm_ground_areaConfig> AreaRows() const override {
    auto rows = MapTest::AreaRows();
    rows.push_back({6, 15, 0, 19, 9});
    rows.push_back({7, 20, 0, 24, 9});
    return rows;
  }
  std::vector<Bm_ground_blockConfig> BlockRows() const override {
    auto rows = MapTest::BlockRows();
    rows.insert(rows.begin(), Block(6, {6}, 1, 5, {1}));
    rows.push_back(Block(7, {7}, 1, 1, {1}));
    return rows;
  }
  void TearDown() override {
    if (BeginnerGuidance::Exists()) engine::DestroyImmediate(&BeginnerGuidance::Instance()->object());
    MapTest::TearDown();
  }
  engine::Object* SignOf(int block) { return map_->unlockTipDic.at(block).get(); }
};

TEST_F(LandSigns, TheArrowPointsAtTheFirstSignThePlayerMayOpenAndTheOthersEndTheStepToo) {
  Enter(TownText("[1,2,4]", {}));
  ASSERT_EQ(map_->unlockTipDic.size(), 3u);
  engine::Object* root = engine::Object::Create("InstructorGuidance", &map_->object());
  engine::Object* arrow = engine::Object::Create("Arrow", root);
  auto* instructor = root->AddComponent<InstructorGuidance>();
  GuideRow row;
  row.guideGroup = 14;
  row.step = 2;
  row.tagPositionType = 4;
  row.tagPositionValues = {1, 0};
  row.additionalLogic = "groundUnlockTip";
  row.relayOnBuildingBehaviour = "OnClickThing";

  engine::Transform* target = instructor->SetPosition(arrow, true, &row, nullptr);
  ASSERT_EQ(target, &SignOf(3)->transform()) << "block 6 comes first but needs level 5";
  // At the sign plus the offset cell's position, 1.1 higher, in front of the town.
  const engine::Vec3 sign = SignOf(3)->transform().localPosition();
  const engine::Vec2 offset = MapMath::Grid2WorldPosition(Grid(1, 0));
  EXPECT_NEAR(arrow->transform().localPosition().x, sign.x + offset.x, 1e-4f);
  EXPECT_NEAR(arrow->transform().localPosition().y, sign.y + offset.y + 1.1f, 1e-4f);
  EXPECT_FLOAT_EQ(arrow->transform().position().z, -18);
  EXPECT_EQ(GuideTrigger::On(SignOf(3)), nullptr) << "the target's trigger is put by the show, not the placement";
  for (int other : {6, 7}) {
    GuideTrigger* t = GuideTrigger::On(SignOf(other));
    ASSERT_NE(t, nullptr) << other;
    EXPECT_TRUE(t->EnableClickThing) << other;
    EXPECT_EQ(t->Parameters, (std::vector<int>{14, 2})) << other;
  }

  // No sign the player may open: the first sign by name stays the target.
  for (int block : {3, 7}) BlockProxy::Instance().GetBlockById(block)->needLevel = 9;
  EXPECT_EQ(instructor->SetPosition(arrow, true, &row, nullptr), &SignOf(6)->transform());
  // Another name is found by its path alone, and the arrow is not raised.
  row.additionalLogic = "Hut";
  engine::Object* hut = engine::Object::Create("Hut", map_->object().Find("layer_Building"));
  hut->transform().SetLocalPosition({2, 3, 0});
  EXPECT_EQ(instructor->SetPosition(arrow, true, &row, nullptr), &hut->transform());
  EXPECT_NEAR(arrow->transform().localPosition().y, 3 + offset.y, 1e-4f);
}


// A 1 x 1 decoration at (3, 3) in front of (3, 4), one at (3, 5) behind it, and a 2 x 1 one
// from (6, 6).
class CharacterDepth : public MapTest {
 protected:
  void TearDown() override {
    if (BeginnerGuidance::Exists()) engine::DestroyImmediate(&BeginnerGuidance::Instance()->object());
    MapTest::TearDown();
  }
  float ZAt(int x, int y) {
    ThingOnMap* e = map_->ThingAt(x, y);
    return e && e->ctrl ? e->ctrl->z() : 0.f;
  }
};

TEST_F(CharacterDepth, TheCharacterSortsAtItsCellBetweenTheThingsBeforeAndBehindIt) {
  Enter(TownText("[1,2]", {{3, 3, 801, 22010001}, {3, 5, 802, 22010001}, {6, 6, 803, 22020001}}));
  engine::Object* root = engine::Object::Create("InstructorGuidance", &map_->object());
  engine::Object* holder = engine::Object::Create("Holder", root);
  engine::Object* player = engine::Object::Create("Player", holder);
  auto* instructor = root->AddComponent<InstructorGuidance>();
  instructor->Bind();
  GuideRow row;
  row.rolePositionType = 1;
  row.rolePositionValues = {3, 4};
  instructor->SetPosition(player, false, &row, nullptr);
  auto* depth = player->GetComponent<SimpleDepthSortableThing>();
  ASSERT_NE(depth, nullptr);
  const auto& listed = map_->depth.staticThings();
  EXPECT_NE(std::find(listed.begin(), listed.end(), depth), listed.end());
  EXPECT_EQ(GridText(depth->sGrid()), "[3,4]");
  EXPECT_EQ(GridText(depth->eGrid()), "[3,4]");
  EXPECT_EQ(depth->priority(), SortableThingPriority::GuideNPC);
  const float z = player->transform().position().z;
  EXPECT_LT(ZAt(3, 3), z);
  EXPECT_GT(ZAt(3, 5), z);
  // A row in front of a thing: the character sorts at the smaller of that cell and the thing's
  // start cell and draws in front of the thing; the same component moves there.
  row.rolePositionType = 2;
  row.rolePositionValues = {22020001, 1, -1};
  ASSERT_NE(instructor->SetPosition(player, false, &row, nullptr), nullptr);
  EXPECT_EQ(player->GetComponent<SimpleDepthSortableThing>(), depth);
  EXPECT_EQ(GridText(depth->sGrid()), "[6,5]");
  EXPECT_LT(player->transform().position().z, ZAt(6, 6));
  EXPECT_GT(player->transform().position().z, ZAt(3, 3));
  // Hidden by a row without a character, it leaves the order.
  GuideRow none;
  none.rolePositionType = -1;
  none.tagPositionType = -1;
  instructor->Detonate(&none, nullptr);
  EXPECT_EQ(std::find(listed.begin(), listed.end(), depth), listed.end());
}

}  // namespace
}  // namespace tutorial_test
