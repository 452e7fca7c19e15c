#include <algorithm>

#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

// The thing's own collider and one on an inactive child: both follow the availability.
struct TwoColliders {
  engine::world::BoxCollider2D* own;
  engine::world::BoxCollider2D* child;
};
TwoColliders AddTwoColliders(ThingCtrller* t) {
  engine::Object* kid = engine::Object::Create("Kid", &t->object());
  kid->SetActive(false);
  return {t->AddComponent<engine::world::BoxCollider2D>(), kid->AddComponent<engine::world::BoxCollider2D>()};
}
bool GreyNow(ThingCtrller* t) { return t->GetComponent<engine::world::SpriteRenderer>()->color.r == 0.f; }
void SetIsDisable(ThingCtrller* t, bool isDisable) {
  auto row = std::make_shared<Bm_buildingConfig>(*t->Item.buidlingInfo->buildingConfig);
  row->isDisable = isDisable;
  t->Item.buidlingInfo->buildingConfig = row;
}

TEST_F(MapTest, AvailabilityFollowsTheBlockAndTheItemLevelOnlyWhenTheTemplateAsks) {
  // 22010001 on open land at 1,1 and 22020001 on the locked block 3 at 12,1.
  Enter(TownText("[1,2,4]", {{1, 1, 1, 22010001}, {12, 1, 2, 22020001}}));
  struct Case {
    const char* name;
    bool flag;
    int defId;  // 0: the placed one; another id has no item row, so its level is never reached
    bool onLockedBlock, isDisable;
    bool clickable, grey;
  } cases[] = {
      {"flag off: nothing", false, 99990001, true, true, true, false},
      {"item locked, isDisable", true, 99990001, false, true, false, true},
      {"item locked, no isDisable", true, 99990001, false, false, false, false},
      {"block locked, isDisable", true, 0, true, true, false, true},
      {"all unlocked: restored", true, 0, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThingCtrller* t = c.onLockedBlock ? At(12, 1) : At(1, 1);
    ASSERT_TRUE(t);
    const TwoColliders col = AddTwoColliders(t);
    const int placed = t->Item.itemDefId;
    SetIsDisable(t, c.isDisable);
    t->apply(false);  // starts from the other look, so "nothing" shows
    t->apply(true);
    if (c.defId) t->Item.itemDefId = c.defId;
    t->ControlUnlockByLevelUp = c.flag;
    t->applyAvailable(1);
    EXPECT_EQ(t->IsClickable(), c.clickable);
    EXPECT_EQ(col.own->enabled(), c.clickable);
    EXPECT_EQ(col.child->enabled(), c.clickable);
    EXPECT_EQ(GreyNow(t), c.grey);
    t->Item.itemDefId = placed;
    t->ControlUnlockByLevelUp = false;
  }
  // Block 3's neighbour is open: asking about it toasts nothing.
  EXPECT_EQ(std::count(MapFeedback::Toasts().begin(), MapFeedback::Toasts().end(), "no_unlock"), 0);
}

TEST_F(MapTest, ALockedThingTakesTapsAgainAfterALevelUpAndABlockUnlock) {
  Enter(TownText("[1,2,4]", {{1, 1, 1, 22010001}, {12, 1, 2, 22020001}}, 1000, 1000));
  ItemProxy::Instance().AddItem(41010001, 2);  // what block 3 costs
  ThingCtrller* leveled = At(1, 1);
  ThingCtrller* blocked = At(12, 1);
  ASSERT_TRUE(leveled && blocked);
  for (ThingCtrller* t : {leveled, blocked}) {
    SetIsDisable(t, true);
    t->ControlUnlockByLevelUp = true;
  }
  // The item whose row is missing stands for one above the level; block 3 is still closed.
  leveled->Item.itemDefId = 99990001;
  leveled->applyAvailable(1);
  blocked->applyAvailable(1);
  EXPECT_FALSE(leveled->IsClickable());
  EXPECT_FALSE(blocked->IsClickable());
  leveled->Item.itemDefId = 22010001;
  UserLevelChangedData up;
  up.oldLevel = 1;
  up.newLevel = 2;
  UserDataManager::Instance().OnUserLevelChangedCallback(up);
  EXPECT_TRUE(leveled->IsClickable());
  EXPECT_FALSE(GreyNow(leveled));
  EXPECT_FALSE(blocked->IsClickable());
  ASSERT_TRUE(map_->UnlockBlock(3));
  EXPECT_FALSE(blocked->IsClickable());  // a frame later
  world_.StepFrames(2);
  EXPECT_TRUE(blocked->IsClickable());
  EXPECT_FALSE(GreyNow(blocked));
}

}  // namespace
}  // namespace map_test
