/*
 * Raises press and release events on a clickable item and checks the click handlers and the press
 * tween that sit on the same object. The tween answers the events with a scale change that runs as
 * the world advances, so the tests raise an event, let time pass and read the house's scale.
 */
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/world/clickable_item.h"
#include "src/ui/fx/sprk_item.h"

namespace {

using engine::Object;

class SprkItemTest : public ::testing::Test {
 public:
  SprkItemTest() {
    house = Object::Create("House");
    item = house->AddComponent<engine::world::ClickableItem>();
  }
  SprkUITweenItemX* AddPress(bool heldDown) {
    auto* p = house->AddComponent<SprkUITweenItemX>();
    p->canButtonBeHeldDown = heldDown;
    // Re-subscribe with the setting in place, as a template-set value would be.
    p->SetEnabled(false);
    p->SetEnabled(true);
    p->onUpScale = {2, 2, 2};
    p->ButtonDownCallback = [this] { ++downs; };
    return p;
  }
  float ScaleX() const { return house->transform().localScale().x; }
  engine::testing::World world{30};
  Object* house = nullptr;
  engine::world::ClickableItem* item = nullptr;
  int downs = 0;
};

TEST_F(SprkItemTest, HandlersAddedUnderOneKeyRunOnce) {
  int clicks = 0;
  // Each pass hands over a new lambda, but the key is the same, so a click counts 1 and not 3.
  for (int i = 0; i < 3; ++i) SprkUIItemWrapper::AddClick(house, "open", [&] { ++clicks; });
  SprkUIItemWrapper::AddClick(nullptr, "open", [&] { ++clicks; });
  SprkUIItemWrapper::GetMyWrap(house)->OnSprkClick();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(SprkUIItemWrapper::GetMyWrap(nullptr), nullptr);
}

TEST_F(SprkItemTest, PressShrinksAndReleaseSpringsBack) {
  AddPress(true);
  item->OnDown.Raise();
  EXPECT_EQ(downs, 1);
  EXPECT_FLOAT_EQ(ScaleX(), 2) << "starts from the up scale";
  world.Advance(0.15);
  EXPECT_FLOAT_EQ(ScaleX(), 1.8f);
  world.Advance(0.5);
  EXPECT_FLOAT_EQ(ScaleX(), 1.8f) << "held down";
  item->OnUp.Raise();
  world.Advance(0.15);
  EXPECT_FLOAT_EQ(ScaleX(), 2);
}

// No OnUp is raised: the scale is still below 2 after 0.12 s and back at 2 by 0.27 s.
TEST_F(SprkItemTest, WithoutHoldingItSpringsBackByItself) {
  AddPress(false);
  item->OnDown.Raise();
  world.Advance(0.12);
  EXPECT_LT(ScaleX(), 2);
  world.Advance(0.15);
  EXPECT_FLOAT_EQ(ScaleX(), 2);
}

TEST_F(SprkItemTest, BlockedMapIgnoresThePress) {
  auto* p = AddPress(true);
  // The query is handed the CanScaleAnyway setting and answers whether the press is blocked: false
  // gives true and the press is dropped, true gives false and it goes through.
  SprkUITweenItemX::SetBlockedQuery([](bool anyway) { return !anyway; });
  item->OnDown.Raise();
  world.Advance(0.2);
  EXPECT_EQ(downs, 0);
  EXPECT_FLOAT_EQ(ScaleX(), 1) << "not even snapped to the up scale";
  p->CanScaleAnyway = true;
  item->OnDown.Raise();
  EXPECT_EQ(downs, 1);
}

}  // namespace
