// The instructor's placement on a named object of the buildings layer: of the land signs, the
// arrow points at the first whose block the player may open now, and every other sign of that
// name ends the step too.
#include <gtest/gtest.h>

#include "src/map/level_unlock_tip.h"
#include "src/map/map_geometry.h"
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

}  // namespace
}  // namespace tutorial_test
