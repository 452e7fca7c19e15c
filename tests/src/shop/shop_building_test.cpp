/*
 * Checks the geometry and state of the flower shop and the takings of its cash register. Each shop
 * test builds a shop with its pivot at (45,71), so the expected cells follow from the width and
 * depth passed in: the left wall runs along row 71, the right wall and door along column 45. The
 * door is driven by broadcast messages instead of direct calls, and the register is read from the
 * user data singleton.
 */
#include <gtest/gtest.h>

#include <set>

#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/building/money_check_account.h"
#include "src/shop/shoppers/npc_manager2.h"
#include "tests/src/shop/shop_fixture.h"

namespace shop_test {
namespace {

// Keeps the order of the cells, so a comparison with this text fails on a reordered list as well
// as on a wrong cell.
std::string Cells(const std::vector<Grid>& cells) {
  std::string s;
  for (const Grid& g : cells) s += "(" + std::to_string(g.x) + "," + std::to_string(g.y) + ")";
  return s;
}

class ShopBuildingTest : public ShopTest {
 protected:
  // The cell callback answers true whatever the flag is, so a closed shop differs from an open one
  // by `open` alone.
  FlowerShopCtrller* Shop(int mx, int my, bool open = true) {
    engine::Object* o = engine::Object::Create("flowershop");
    auto* s = o->AddComponent<FlowerShopCtrller>();
    s->Build(Grid(45, 71), mx, my, 12, 12, open, [](int, int) { return true; });
    return s;
  }
};

TEST_F(ShopBuildingTest, AFiveByFourShopHasItsWallsFloorAndOpenCells) {
  FlowerShopCtrller* s = Shop(5, 4);
  EXPECT_EQ(Cells(s->leftWallGrids), "(44,71)(43,71)(42,71)(41,71)");
  EXPECT_EQ(Cells(s->rightWallGrids), "(45,68)");  // rows 69 and 70 are the door
  EXPECT_EQ(s->wallGrids.size(), 5u);
  // Columns 41 to 44 by rows 68 to 70: 4 x 3 = 12. The open cells below reach one column and one
  // row further, 5 x 4 = 20.
  EXPECT_EQ(s->floorGrids.size(), 12u);
  EXPECT_EQ(s->GetOpenGrides().size(), 20u);
  EXPECT_EQ(Cells(s->doorGrids), "(45,69)(45,70)");
  EXPECT_TRUE(s->IsAvailable());
  // Open cells run y first, x within a row, and include the strip before the open sides.
  EXPECT_EQ(Cells({s->GetOpenGrides().front(), s->GetOpenGrides().back()}), "(40,67)(44,70)");
  // A piece per wall and floor cell, named by its cell; the pivot has none.
  EXPECT_EQ(s->things.size(), 5u + 12u);
  EXPECT_EQ(s->things.count("45x71"), 0u);
  EXPECT_EQ(s->things.at("44x71").Deco->GetComponent<FlowerShopDeco>()->Sprites[1], "default_wall_left");
  EXPECT_EQ(s->things.at("44x70").Deco->GetComponent<FlowerShopDeco>()->Sprites[0], "default_floor");
}

TEST_F(ShopBuildingTest, AWideShopSkipsOnlyTheDoorRowsOfItsRightWall) {
  FlowerShopCtrller* s = Shop(5, 6);
  EXPECT_EQ(Cells(s->rightWallGrids), "(45,68)(45,67)(45,66)");
  std::vector<Grid> door, open, close;
  // Comparing addresses checks that the call returns the shop's own wall list, not a copy, besides
  // filling the three vectors.
  EXPECT_EQ(&s->GetDoorAndOpenCloseGrids(door, open, close), &s->wallGrids);
  EXPECT_EQ(open.size(), 5u * 6u);
  EXPECT_EQ(close.size(), 6u + 6u);  // (40..45, 71) and (45, 65..70)
}

TEST_F(ShopBuildingTest, WithoutUnlockedLandTheShopIsGreyAndClosed) {
  FlowerShopCtrller* s = Shop(5, 4, false);
  EXPECT_FALSE(s->IsAvailable());
  EXPECT_TRUE(s->GetOpenGrides().empty());
  // With the flag off only the pivot counts as closed, yet the wall and floor pieces are still
  // created, in grey.
  EXPECT_EQ(Cells(s->closeGrids), "(45,71)");
  EXPECT_TRUE(s->things.at("44x71").Deco->GetComponent<FlowerShopDeco>()->gray);
  // A second build keeps the pieces it has.
  engine::Object* piece = s->things.at("44x71").Deco.get();
  s->Build(Grid(45, 71), 5, 4, 12, 12, false, [](int, int) { return true; });
  EXPECT_EQ(s->things.at("44x71").Deco.get(), piece);
}

TEST_F(ShopBuildingTest, OverlapCodesOfRectangles) {
  // Six deep, so the right wall has three cells, 66 to 68, and a rectangle can cover wall cells
  // without touching the door.
  FlowerShopCtrller* s = Shop(5, 6);
  struct Case {
    Grid start, end;
    int code;
  } cases[] = {
      {{45, 68}, {45, 70}, 2},  // a wall cell, then a door cell
      {{45, 66}, {45, 68}, 1},  // wall cells only
      {{41, 71}, {43, 71}, 1},
      {{41, 66}, {42, 67}, -1},  // floor without shoppers
      {{45, 71}, {45, 71}, 0},   // the pivot
      {{44, 69}, {44, 69}, 4},   // just inside the door
      {{44, 71}, {45, 71}, 0},   // a wall cell, then the pivot
  };
  for (const Case& c : cases)
    EXPECT_EQ(s->IsOverlapsWallAreas(c.start, c.end), c.code) << c.start.x << "," << c.start.y;
  EXPECT_TRUE(FlowerShopCtrller::NeedOverlayWallAreas(2001));
  EXPECT_TRUE(FlowerShopCtrller::NeedOverlayWallAreas(2302));
  EXPECT_FALSE(FlowerShopCtrller::NeedOverlayWallAreas(2303));
  EXPECT_EQ(FlowerShopCtrller::GetLayer(2002), 1);
  EXPECT_EQ(FlowerShopCtrller::GetLayer(2304), 2);
  EXPECT_EQ(FlowerShopCtrller::GetLayer(2303), 3);
  // Row 60 lies beyond the shop's last row, 65, and still gets an orientation.
  EXPECT_EQ(s->GetDoorOrWallOrient(Grid(45, 60)), 3);
  EXPECT_EQ(s->GetDoorOrWallOrient(Grid(44, 71)), 1);
  const Grid wall(45, 68), left(44, 71);
  EXPECT_EQ(s->EstimateWallType(&wall), WallType::Right);
  EXPECT_EQ(s->EstimateWallType(&left), WallType::Left);
  // A null cell is allowed and counts as the left wall.
  EXPECT_EQ(s->EstimateWallType(nullptr), WallType::Left);
}

TEST_F(ShopBuildingTest, TheDoorCountsEachShopperOnceAndNeverSticks) {
  FlowerShopCtrller* s = Shop(5, 6);
  auto send = [](const std::string& e, int who) { Messenger::Broadcast(e, {who}); };
  send(FlowerShopOpenDoorEvent::OpenDoor, 1);
  send(FlowerShopOpenDoorEvent::OpenDoor, 2);
  send(FlowerShopOpenDoorEvent::OpenDoor, 2);  // a repeated open counts once
  send(FlowerShopOpenDoorEvent::CloseDoor, 1);
  EXPECT_TRUE(s->IsDoorOpen());
  send(FlowerShopOpenDoorEvent::CloseDoor, 2);
  EXPECT_FALSE(s->IsDoorOpen());
  // If this pushed a count to -1, the open for shopper 3 would only bring it back to 0 and the
  // door would stay shut.
  send(FlowerShopOpenDoorEvent::CloseDoor, 2);  // never below nothing
  send(FlowerShopOpenDoorEvent::OpenDoor, 3);
  EXPECT_TRUE(s->IsDoorOpen());
  // The shopper is parked between its events: the door closes all the same.
  s->ForgetPasser(3);
  EXPECT_FALSE(s->IsDoorOpen());
  // Seven messages and one forgotten shopper leave four entries, because only a change between
  // nobody and somebody at the door is logged.
  EXPECT_EQ(s->doorLog, (std::vector<std::string>{"Animations/Open", "Animations/Close", "Animations/Open",
                                                  "Animations/Close"}));
}

TEST_F(ShopBuildingTest, TheRegisterReadsItsTakingsAndANonNumberAsNothing) {
  // A reference into the singleton: each assignment below is what the static Takings() reads next,
  // so the loop needs no register object.
  auto& info = UserDataManager::Instance().cashInfo;
  struct Case {
    std::string text;
    int takings;
  } cases[] = {{"150", 150}, {"\"42\"", 42}, {"abc", 0}, {"", 0}, {"-5", 0}};
  for (const Case& c : cases) {
    info = Vo::ModuleProfileInfo{7, 4, c.text, 0};
    EXPECT_EQ(MoneyCheckAccount::Takings(), c.takings) << c.text;
  }
  engine::Object* o = engine::Object::Create("register");
  auto* r = o->AddComponent<MoneyCheckAccount>();
  info = Vo::ModuleProfileInfo{7, 4, "10", 0};
  r->AddMoney(25);
  EXPECT_EQ(MoneyCheckAccount::Takings(), 35);
}

}  // namespace
}  // namespace shop_test
