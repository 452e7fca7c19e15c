#include <gtest/gtest.h>

#include "src/config/rows/Bm_buildingConfig.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "tests/src/shop/shop_fixture.h"

namespace shop_test {
namespace {

constexpr int kFloor = 20020001, kOtherFloor = 20020002, kWall = 20010001, kDoor = 23010001;

class DecorateTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    engine::Object* o = engine::Object::Create("flowershop");
    shop_ = o->AddComponent<FlowerShopCtrller>();
    shop_->Build(Grid(45, 71), 8, 6, 12, 12, true, [](int, int) { return true; });
  }
  std::string SlotName(int x, int y, int slot) {
    return shop_->things.at(std::to_string(x) + "x" + std::to_string(y)).Deco->GetComponent<FlowerShopDeco>()->Sprites[slot];
  }
  FlowerShopCtrller* shop_ = nullptr;
};

TEST_F(DecorateTest, PaintingFloorsCountsChangesAndUndoes) {
  auto step = shop_->DecorateContinually(Grid(44, 70), kFloor);
  ASSERT_TRUE(step);
  EXPECT_EQ(SlotName(44, 70, 0), "20020001");
  EXPECT_EQ(shop_->getTempDecorateTimes(), 1);
  // The same cell again reverts it; the count goes back.
  EXPECT_TRUE(shop_->DecorateContinually(Grid(44, 70), kFloor));
  EXPECT_EQ(SlotName(44, 70, 0), "default_floor");
  EXPECT_EQ(shop_->getTempDecorateTimes(), 0);
  // An undo step restores the previous name.
  auto undo = shop_->DecorateContinually(Grid(43, 70), kOtherFloor);
  undo();
  EXPECT_EQ(SlotName(43, 70, 0), "default_floor");
  EXPECT_EQ(shop_->getTempDecorateTimes(), 0);
  // Outside the floor and on walls floors do not paint; walls paint on wall cells only.
  EXPECT_FALSE(shop_->DecorateContinually(Grid(46, 70), kFloor));
  EXPECT_FALSE(shop_->DecorateContinually(Grid(44, 70), kWall));
  EXPECT_TRUE(shop_->DecorateContinually(Grid(45, 68), kWall));
  EXPECT_EQ(SlotName(45, 68, 1), "20010001r");
  EXPECT_TRUE(shop_->DecorateContinually(Grid(44, 71), kWall));
  EXPECT_EQ(SlotName(44, 71, 1), "20010001l");
  EXPECT_FALSE(shop_->DecorateContinually(Grid(44, 71), kWall));  // already changed: nothing more
  EXPECT_TRUE(shop_->DecorateOnce(Grid(45, 68), kDoor) == nullptr);  // the wall slot holds a change
  shop_->RollBack();
  EXPECT_EQ(SlotName(45, 68, 1), "default_wall_right");
  EXPECT_EQ(SlotName(44, 71, 1), "default_wall_left");
  EXPECT_EQ(shop_->getTempDecorateTimes(), 0);
}

TEST_F(DecorateTest, AtTheCapOnlyChangedCellsPaint) {
  constexpr int kCarpet = 23040001;
  // 34 of the 35 floor cells, the 10 wall cells and 6 carpets: 50 changes.
  ASSERT_EQ(shop_->floorGrids.size(), 35u);
  for (std::size_t i = 0; i + 1 < shop_->floorGrids.size(); ++i)
    ASSERT_TRUE(shop_->DecorateContinually(shop_->floorGrids[i], kFloor));
  for (const Grid& w : shop_->wallGrids) ASSERT_TRUE(shop_->DecorateContinually(w, kWall));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(shop_->DecorateOnce(shop_->floorGrids[static_cast<std::size_t>(i)], kCarpet));
  ASSERT_EQ(shop_->getTempDecorateTimes(), FlowerShopCtrller::MaxDecorateTimes);
  // The unchanged floor cell is refused; a changed one reverts, and then may be painted again.
  const Grid unchanged = shop_->floorGrids.back(), changed = shop_->floorGrids.front();
  EXPECT_FALSE(shop_->DecorateContinually(unchanged, kFloor));
  EXPECT_EQ(shop_->getTempDecorateTimes(), 50);
  EXPECT_TRUE(shop_->DecorateContinually(changed, kFloor));
  EXPECT_EQ(shop_->getTempDecorateTimes(), 49);
  EXPECT_TRUE(shop_->DecorateContinually(unchanged, kFloor));
  EXPECT_EQ(shop_->getTempDecorateTimes(), 50);
}

}  // namespace
}  // namespace shop_test
