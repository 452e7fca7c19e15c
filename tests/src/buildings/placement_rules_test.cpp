// The placement rules of the construction manager on a small town: outdoor land with a road,
// a locked block, and flower-shop land with walls, a door and a pivot; then the drag codes and
// limits of the shop.
#include <gtest/gtest.h>

#include <algorithm>

#include "src/buildings/construction_manager.h"
#include "src/buildings/flower_shop_cells.h"
#include "src/data/data_hooks.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

// An id divided by 10000 gives the sub type used in the item rows, so 22070001 is of sub type
// 2207. kFlower gets an item row but no building row, and kNoRow gets neither.
constexpr int kFloorA = 22070001, kFloorB = 22070002, kHut = 22010001, kWide = 22020001, kEast = 22030001;
constexpr int kField = 21010001, kFlower = 40010001, kNoRow = 22990001;
constexpr int kWall = 20010001, kShopFloor = 20020001, kDoor = 23010001, kWallDeco = 23020001, kDeco = 23030001,
              kWalkDeco = 23040001, kStand = 28120001;

// Position 1 is for outdoor things and 2 for things of the flower shop; the layer replaces the one
// Row sets.
Bm_buildingConfig Layered(int id, int w, int h, int layer, int position) {
  Bm_buildingConfig r = Row(id, w, h, true, position);
  r.layer = layer;
  return r;
}

// The shop's left wall is x = 0 (y 10..12) and its back wall y = 12 (x 0..2); the door stands at
// (6,12), the pivot at (9,12).
bool IsWall(const Grid& g) { return (g.x == 0 && g.y >= 10) || (g.y == 12 && g.x <= 2); }

// A town whose blocks 1, 2 and 4 are open. Block 3, covering x 10..14, is missing from the entered
// list and so stays locked. The road is the column x = 5 inside the outdoor land, and the shop's
// land is y 10..12.
class Placement : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {2, 5, 0, 5, 9}, {3, 10, 0, 14, 9}, {4, 0, 10, 9, 12}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(2, {2}, 3), Block(1, {1}, 1), Block(3, {3}, 1, 1, {1}),
                                               Block(4, {4}, 2)});
    b.Table(CostRows());
    b.Table(Unlocks());
    Bm_buildingConfig east = Row(kEast, 2, 1);
    // Orientation 1 is East, which turns the 2 x 1 footprint into 1 x 2.
    east.orient = 1;
    b.Table(std::vector<Bm_buildingConfig>{
        Row(kHut, 1, 1), Row(kWide, 2, 1), east, Layered(kFloorA, 1, 1, 2, 1), Layered(kFloorB, 1, 1, 2, 1),
        Layered(kField, 1, 1, 1, 1), Layered(kWall, 1, 1, 2, 2), Layered(kShopFloor, 1, 1, 2, 2), Row(kDoor, 1, 1, true, 2),
        Row(kWallDeco, 1, 2, true, 2), Row(kDeco, 1, 1, true, 2), Layered(kWalkDeco, 1, 1, 2, 2), Row(kStand, 1, 1, true, 2)});
    std::vector<Module_item_defConfig> defs;
    for (int id : {kFloorA, kFloorB, kHut, kWide, kEast, kField, kFlower, kWall, kShopFloor, kDoor, kWallDeco, kDeco,
                   kWalkDeco, kStand, 10000001, 11000001})
      defs.push_back(data_test::Def(id, id / 10000));
    b.Table(defs);
  }
  void SetUp() override {
    MapTest::SetUp();
    FlowerShopCells& shop = FlowerShopCells::Get();
    shop.present = [] { return true; };
    // These are the same five cells that IsWall accepts, with the corner (0,12) listed once. Both
    // must change together, or the wall rules and the overlap codes would disagree about the shop.
    shop.wallGrids = [] {
      std::vector<Grid> w;
      for (int y = 10; y <= 12; ++y) w.emplace_back(0, y);
      for (int x = 1; x <= 2; ++x) w.emplace_back(x, 12);
      return w;
    };
    shop.doorGrids = [] { return std::vector<Grid>{Grid(6, 12)}; };
    shop.pivot = [] { return std::optional<Grid>(Grid(9, 12)); };
    // Answers with a code for the rectangle, both corners included: 2 on the door cell, 4 on the
    // cell just before it, 0 on the pivot, 1 on a wall and -1 on none of these. A wall is only
    // remembered while the scan goes on, so a door or pivot cell found later decides instead. For
    // (5,12) the test x + 1 == 6 holds and gives 4; for (0,10)-(1,10) the scan ends with 1.
    shop.overlapsWallAreas = [](const Grid& s, const Grid& e) {
      int code = -1;
      for (int x = s.x; x <= e.x; ++x)
        for (int y = s.y; y <= e.y; ++y) {
          if (x == 6 && y == 12) return 2;
          if (x + 1 == 6 && y == 12) return 4;
          if (IsWall(Grid(x, y))) code = 1;
          if (x == 9 && y == 12) return 0;
        }
      return code;
    };
    // One shopper stands at (4,11). The answer is false exactly when the rectangle contains that
    // cell, so (4,11) itself gives false and (3,11) gives true.
    shop.shoppersAway = [](const Grid& s, const Grid& e) { return !(s.x <= 4 && e.x >= 4 && s.y <= 11 && e.y >= 11); };
    // A floor at (1,1), a hut at (2,2) and (8,3), a shop decoration at (3,11), a field at (7,7).
    Enter(TownText("1,2,4", {{1, 1, 501, kFloorA}, {2, 2, 502, kHut}, {3, 11, 504, kDeco}, {8, 3, 505, kHut}}));
    // Fields come from the farm's own templates: the registry entry stands in for one.
    auto field = std::make_shared<ThingOnMap>();
    // The id's leading 21, the Type and the registry slot below have to agree for the entry to
    // pass as a field.
    field->DefID = kField;
    field->Type = 21;
    field->Layer = 1;
    field->Start = field->End = Grid(7, 7);
    map_->thingsOnMap[21].push_back(field);
    // The entry was pushed straight into the registry, so the change has to be announced by hand.
    MapCtrller::ThingsChanged();
  }
};

// Start and end are the inclusive corners of the rectangle asked about; expected is 0 for a fit
// and -1 for a refusal.
struct Case {
  const char* what;
  int defId;
  Grid start, end;
  int expected;
};

// Each case is asked without a moved thing, and nothing is placed between cases, so their order in
// the table does not matter. The rectangle is taken as given, not from the row's size: kWide is 2
// x 1 in its row, yet it is asked about as 2 x 2, where (4,1)-(5,2) touches the road at x = 5 and
// (2,4)-(3,5) does not.
TEST_F(Placement, TheTwelveRulesDecideInOrder) {
  const Case cases[] = {
      {"a locked block refuses", kHut, {11, 1}, {11, 1}, -1},
      {"a floor replaces the floor starting at its cell", kFloorB, {1, 1}, {1, 1}, 0},
      {"a floor next to a floor fits", kFloorB, {1, 2}, {1, 2}, 0},
      {"its own layer taken refuses", kHut, {2, 2}, {2, 2}, -1},
      {"a road under a 2x2 refuses", kWide, {4, 1}, {5, 2}, -1},
      {"the same 2x2 on plain land fits", kWide, {2, 4}, {3, 5}, 0},
      {"a flower on a road is refused", kFlower, {5, 3}, {5, 3}, -1},
      {"a flower needs no building row", kFlower, {3, 3}, {3, 3}, 0},
      {"no building row refuses", kNoRow, {3, 3}, {3, 3}, -1},
      {"a field under a building refuses", kHut, {7, 7}, {7, 7}, -1},
      {"an outdoor thing on shop land refuses", kHut, {4, 10}, {4, 10}, -1},
      {"a shop thing outdoors refuses", kDeco, {3, 3}, {3, 3}, -1},
      {"a rectangle over the shop's edge refuses", kDeco, {3, 9}, {3, 10}, -1},
      {"a shopper on the cell refuses a decoration", kDeco, {4, 11}, {4, 11}, -1},
      {"a shopper does not refuse a shop floor", kShopFloor, {4, 11}, {4, 11}, 0},
      {"a shop floor over a building is not refused by the building layer", kShopFloor, {3, 11}, {3, 11}, 0},
      {"a decoration over a decoration is refused by its layer", kDeco, {3, 11}, {3, 11}, -1},
      {"a walkable decoration over a decoration passes the building layer", kWalkDeco, {3, 11}, {3, 11}, 0},
      {"a wall on a wall cell fits", kWall, {0, 10}, {0, 10}, 0},
      {"a wall on a floor cell is refused", kWall, {2, 11}, {2, 11}, -1},
      {"a 1x2 wall decoration on two wall cells fits", kWallDeco, {0, 11}, {0, 12}, 0},
      {"a 1x2 wall decoration on one wall and one floor cell is refused", kWallDeco, {1, 11}, {1, 12}, -1},
      {"a door fits only over a door cell", kDoor, {6, 12}, {6, 12}, 0},
      {"a door elsewhere is refused", kDoor, {4, 10}, {4, 10}, -1},
      {"a decoration on free shop floor fits", kDeco, {7, 10}, {7, 10}, 0},
      {"a decoration touching a wall is refused", kDeco, {0, 10}, {1, 10}, -1},
      {"a decoration just before the door is refused", kDeco, {5, 12}, {5, 12}, -1},
      {"a decoration on the pivot is refused", kDeco, {9, 12}, {9, 12}, -1},
      {"a stand just before the door is refused", kStand, {5, 12}, {5, 12}, -1},
      {"a stand on the pivot is refused", kStand, {9, 12}, {9, 12}, -1},
      {"a stand on free shop floor fits", kStand, {7, 11}, {7, 11}, 0},
      {"a shop floor on a wall cell is not asked about walls", kShopFloor, {0, 11}, {0, 11}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConstructionManager::Instance().CanPut(c.defId, c.start, c.end, nullptr), c.expected) << c.what;
    // The yes-or-no question must agree with the code for every case, so a rule added to one has
    // to show in the other.
    EXPECT_EQ(ConstructionManager::Instance().IsGridsAvailable(c.defId, c.start, c.end, nullptr), c.expected == 0)
        << c.what;
  }
}

// The third argument is either an orientation, from which the manager works out the end cell, or
// the end cell itself. Orientation 3 is West and here leaves the row's own orientation in force,
// while an explicit end cell overrides it.
TEST_F(Placement, WestMeansTheRowsOrientation) {
  // The row says East: 2 x 1 stands as (9,1)-(9,2); turned West it would reach the locked x = 10.
  EXPECT_EQ(ConstructionManager::Instance().CanPut(kEast, Grid(9, 1), 3, nullptr), 0);
  EXPECT_EQ(ConstructionManager::Instance().CanPut(kEast, Grid(9, 1), Grid(10, 1), nullptr), -1);
  // East from (8,2) covers (8,3), where a hut stands.
  EXPECT_EQ(ConstructionManager::Instance().CanPut(kEast, Grid(8, 2), 3, nullptr), -1);
}

// The last argument names the thing being moved, whose own cells then count as free. With null the
// hut standing on (2,2) blocks another one there.
TEST_F(Placement, TheMovedThingDoesNotBlockItself) {
  ThingCtrller* hut = At(2, 2);
  ASSERT_NE(hut, nullptr);
  EXPECT_EQ(ConstructionManager::Instance().CanPut(kHut, Grid(2, 2), Grid(2, 2), hut), 0);
  EXPECT_EQ(ConstructionManager::Instance().CanPut(kHut, Grid(2, 2), Grid(2, 2), nullptr), -1);
}

// The floor check wants both a floor piece and a floor already on the cell: the hut fails the
// first condition, and (2,1) fails the second.
TEST_F(Placement, OutdoorFloorAndShopHelpers) {
  EXPECT_TRUE(ConstructionManager::CanPutOurdoorFloorAndWall(kFloorB, Grid(1, 1)));
  EXPECT_FALSE(ConstructionManager::CanPutOurdoorFloorAndWall(kHut, Grid(1, 1)));
  EXPECT_FALSE(ConstructionManager::CanPutOurdoorFloorAndWall(kFloorB, Grid(2, 1)));
  ASSERT_NE(ConstructionManager::GetOutdoorFloor(Grid(1, 1)), nullptr);
  EXPECT_EQ(ConstructionManager::GetOutdoorFloor(Grid(1, 1))->defId(), kFloorA);
  EXPECT_EQ(ConstructionManager::GetOutdoorFloor(Grid(2, 2)), nullptr);
  // Both corners count: x 4..5 reaches the road column, x 3..4 stops just short of it.
  EXPECT_TRUE(ConstructionManager::isOverlayRoad(Grid(4, 0), Grid(5, 0)));
  EXPECT_FALSE(ConstructionManager::isOverlayRoad(Grid(3, 0), Grid(4, 0)));
  // The answer is 0 when the whole rectangle lies on shop land, 1 when none of it does and 2 when
  // it crosses the edge, as y 9..10 does.
  EXPECT_EQ(ConstructionManager::IsFlowerShopArea(Grid(3, 10), Grid(4, 11)), 0);
  EXPECT_EQ(ConstructionManager::IsFlowerShopArea(Grid(3, 3), Grid(4, 4)), 1);
  EXPECT_EQ(ConstructionManager::IsFlowerShopArea(Grid(3, 9), Grid(3, 10)), 2);
  // The door's x and the x before it are forbidden on the door's row only.
  EXPECT_FALSE(ConstructionManager::CanPutForbidenDoorWallGrids(Grid(5, 12), Grid(5, 12)));
  EXPECT_FALSE(ConstructionManager::CanPutForbidenDoorWallGrids(Grid(6, 12), Grid(7, 12)));
  EXPECT_TRUE(ConstructionManager::CanPutForbidenDoorWallGrids(Grid(5, 11), Grid(7, 11)));
  // This rectangle covers neither door column, x = 5 nor x = 6. The cell that rules it out is the
  // pivot at (9,12).
  EXPECT_FALSE(ConstructionManager::CanPutForbidenDoorWallGrids(Grid(8, 11), Grid(9, 12)));
}

TEST_F(Placement, TableQuestions) {
  int x = 0, y = 0;
  ConstructionManager::GetConstructionSize(kWide, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(2, 1));
  // Without a row the size falls back to 1 x 1, and the 2 and 1 left from the call before are
  // overwritten.
  ConstructionManager::GetConstructionSize(kNoRow, x, y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 1));
  EXPECT_EQ(ConstructionManager::GetConstructionLayer(kFloorA), 2);
  EXPECT_EQ(ConstructionManager::GetConstructionLayer(kNoRow), 0);
  EXPECT_EQ(ConstructionManager::GetConstructionRestriction(kDeco), 2);
  EXPECT_EQ(ConstructionManager::GetConstructType(kNoRow), 0);
  EXPECT_EQ(ConstructionManager::GetConstructType(kHut), 1);
  // East swaps 2 x 1 to 1 x 2. The end is the start plus the size less one, so (2,2) leads to (2 +
  // 0, 2 + 1) = (2,3).
  const Grid end = ConstructionManager::GetConstructionEndGrid(kWide, Grid(2, 2), 1);
  EXPECT_EQ(std::make_pair(end.x, end.y), std::make_pair(2, 3));
}

// Drag codes and limits against a store row, an item row and building limits.
constexpr int kLimited = 22050001, kHigh = 22060001, kCollect = 22080001;

// The items are set apart by what holds them back: kLimited by a limit that grows, kHigh by a
// store level of 12, kCollect by its collection. kHut has neither limits nor a store row.
class DragCodes : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {2, 5, 0, 5, 9}, {3, 10, 0, 14, 9}, {4, 0, 10, 9, 12}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(2, {2}, 3), Block(1, {1}, 1), Block(3, {3}, 1, 1, {1}),
                                               Block(4, {4}, 2)});
    b.Table(CostRows());
    b.Table(Unlocks());
    // Two may stand from level 1 and five from level 10.
    auto limited = [](int id) {
      Bm_buildingConfig r = Row(id, 1, 1);
      r.limits = {{"1", 2}, {"10", 5}};
      return r;
    };
    Bm_buildingConfig high = limited(kHigh);
    high.limits = {{"1", 2}};
    b.Table(std::vector<Bm_buildingConfig>{limited(kLimited), high, limited(kCollect), Row(kHut, 1, 1)});
    std::vector<Module_item_defConfig> defs;
    for (int id : {kLimited, kHigh, kCollect, kHut, 10000001, 11000001}) defs.push_back(data_test::Def(id, id / 10000));
    // Index 2 is kCollect, the third id in the list above; reordering that list would mark another
    // item as the collection piece.
    defs[2].isCollection = true;
    defs[2].unlockLv = 3;
    b.Table(defs);
    std::vector<Module_item_storeConfig> store;
    for (auto [id, level] : {std::pair{kLimited, 1}, {kHigh, 12}, {kCollect, 1}}) {
      Module_item_storeConfig s;
      s.itemDefId = id;
      s.level = level;
      s.storeType = 1;
      store.push_back(s);
    }
    b.Table(store);
  }
  // Only the number changes and nothing is recalculated, so the questions asked afterwards must
  // read the level at the time of the call.
  void SetLevel(int level) { UserDataManager::Instance().user->level = level; }
};

// Two of kLimited and two of kHigh are placed. At level 9 the limit for kLimited is 2 and is
// reached; at level 10 it is 5, so the same two leave room. kHigh is at its limit on both levels
// tried, but below level 12 the code names the level lock.
TEST_F(DragCodes, LimitsByLevelAndTheFirstCodeThatApplies) {
  Enter(TownText("1,2,4", {{1, 1, 501, kLimited}, {2, 1, 502, kLimited}, {3, 1, 503, kHigh}, {4, 1, 504, kHigh}}));
  struct Expect {
    int level, defId;
    bool atLimit;
    int code;
  };
  const Expect rows[] = {
      {9, kLimited, true, ConstructionCanntDragCode::UpperLimit},
      {10, kLimited, false, ConstructionCanntDragCode::None},
      // Locked by the store row's level: the level wins over the limit.
      {11, kHigh, true, ConstructionCanntDragCode::LevelLock},
      {12, kHigh, true, ConstructionCanntDragCode::UpperLimit},
      // No limits on the row: a limit of 0, always reached.
      {12, kHut, true, ConstructionCanntDragCode::UpperLimit},
      // A seed has no building row, yet no limit keeps it in the shop: it needs an empty field.
      {1, 40010001, true, ConstructionCanntDragCode::None},
  };
  for (const Expect& r : rows) {
    SetLevel(r.level);
    EXPECT_EQ(ConstructionManager::IsReachConstructUpperLimit(r.defId), r.atLimit) << r.defId << " at " << r.level;
    EXPECT_EQ(ConstructionManager::CanDragAndDrop(r.defId), r.code) << r.defId << " at " << r.level;
  }
  // At level 10 the limit of 5 less the two placed leaves 3.
  SetLevel(10);
  EXPECT_EQ(ItemProxy::Instance().GetRealTimeOwnLimit(kLimited) -
                static_cast<int>(BuildingProxy::Instance().GetBuildingListWithFilterItemSubType(kLimited).size()),
            3);
}

TEST_F(DragCodes, CollectionItemsWaitForTheirCollection) {
  Enter(TownText("1,2,4", {}));
  bool collected = false;
  // The hook captures a local by reference, so flipping the flag changes the next answer without
  // setting the hook again.
  DataHooks::Get().isCollected = [&](int) { return collected; };
  EXPECT_EQ(ConstructionManager::CanDragAndDrop(kCollect), ConstructionCanntDragCode::NotCollected);
  collected = true;
  EXPECT_EQ(ConstructionManager::CanDragAndDrop(kCollect), ConstructionCanntDragCode::None);
  // The hook outlives this test, but the local it refers to does not, so it has to be cleared
  // before the end.
  DataHooks::Get().isCollected = nullptr;
}

// IsUnlock compares the player's level with the store row: level 11 against 12 gives -1, and an
// item without a store row counts as unlocked with 0.
TEST_F(DragCodes, UnlockByLevel) {
  Enter(TownText("1,2,4", {}));
  SetLevel(11);
  EXPECT_EQ(ConstructionManager::IsUnlock(kHigh), -1);
  EXPECT_EQ(ConstructionManager::IsUnlock(kLimited), 0);
  EXPECT_EQ(ConstructionManager::IsUnlock(kHut), 0);  // no store row
  SetLevel(2);
  // This question goes by the item row instead. The store row of kCollect asks only for level 1,
  // so level 2 is refused by unlockLv alone.
  EXPECT_FALSE(ConstructionManager::IsUserLevelUnlock(kCollect));  // its unlockLv is 3
  SetLevel(3);
  EXPECT_TRUE(ConstructionManager::IsUserLevelUnlock(kCollect));
  EXPECT_FALSE(ConstructionManager::IsUserLevelUnlock(99990001));  // no item row
}

// Codes 0 and 5 have no text of their own and give an empty string.
TEST(DragCodeText, CodesNameTheirTexts) {
  EXPECT_EQ(ConstructionCanntDragCode::GetText(0), "");
  EXPECT_EQ(ConstructionCanntDragCode::GetText(5), "");
}

}  // namespace
}  // namespace buildings_test
