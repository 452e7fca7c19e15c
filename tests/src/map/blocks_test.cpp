#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

class Blocks : public MapTest {};

TEST_F(Blocks, PrerequisitesLevelsAndTheUnlockedText) {
  UserDataManager::Instance();
  BlockProxy& p = BlockProxy::Instance();
  p.InitFrom("[1,a,3]");  // "a" is skipped
  EXPECT_TRUE(p.GetBlockById(1)->bUnlock);
  EXPECT_FALSE(p.GetBlockById(2)->bUnlock);
  EXPECT_TRUE(p.GetBlockById(3)->bUnlock);
  EXPECT_EQ(p.UnlockedText(), "[1,3]");
  struct Case {
    std::string text;
    std::vector<int> ids;
  } texts[] = {{"[12,,15]", {12, 15}}, {"[]", {}}, {"", {}}, {"[7]", {7}}, {"[1,a,3]", {1, 3}}, {"\"[4, 5]\"", {4, 5}}};
  for (const Case& c : texts) EXPECT_EQ(ParseBlockIds(c.text), c.ids) << c.text;

  // Block 3's only prerequisite is block 1: one unlocked alternative is enough; -1 is no block.
  p.InitFrom("[]");
  EXPECT_FALSE(p.GetBlockById(3)->isPreBlockUnlock());
  EXPECT_TRUE(p.GetBlockById(1)->isPreBlockUnlock());
  p.GetBlockById(1)->bUnlock = true;
  EXPECT_TRUE(p.GetBlockById(3)->isPreBlockUnlock());
}

TEST_F(Blocks, CostFollowsTheUnlockedCountAndOwnersFollowTableOrder) {
  BlockProxy& p = BlockProxy::Instance();
  p.InitFrom("[1,2]");
  // Two unlocked: every locked block shows cost row 3 (free); after a third, row 4.
  EXPECT_TRUE(p.GetBlockById(3)->unlockCosts().empty());
  p.GetBlockById(4)->bUnlock = true;
  const auto cost = p.GetBlockById(3)->unlockCosts();
  ASSERT_EQ(cost.size(), 2u);
  EXPECT_EQ(cost[0], (std::pair<std::string, int>{"0741111000001", 200}));
  p.GetBlockById(3)->bUnlock = true;
  EXPECT_TRUE(p.GetBlockById(3)->unlockCosts().empty());  // no row 5: free

  // The road block comes first in the table and owns the column it shares with block 1.
  EXPECT_EQ(p.GetBlockByGrid(Grid(5, 3))->blockId(), 2);
  EXPECT_EQ(p.GetBlockByGrid(Grid(4, 3))->blockId(), 1);
  EXPECT_EQ(p.GetBlockByGrid(Grid(50, 50)), nullptr);
  EXPECT_EQ(p.GetBlockIdsByGrids(Grid(6, 3), Grid(4, 4)), (std::vector<int>{1, 2}));
  EXPECT_TRUE(p.IsAnyGridBeyondUndefinedBlock(Grid(13, 0), Grid(15, 0)));
  EXPECT_FALSE(p.IsAnyGridBeyondUndefinedBlock(Grid(0, 0), Grid(14, 9)));
  // The index by cell equals the plain walk over blocks and areas on every cell.
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      BlockInfo* walked = nullptr;
      for (BlockInfo* b : p.GetAll())
        if (b->Contains(x, y)) {
          walked = b;
          break;
        }
      EXPECT_EQ(p.GetBlockByGrid(Grid(x, y)), walked) << x << "," << y;
    }
}

class ShopFeatureLevel : public MapTest {
  std::vector<Bm_game_system_unlockConfig> Unlocks() const override { return {{17000001, 12}, {17000025, 1}, {17000032, 1}}; }
};

TEST_F(ShopFeatureLevel, AShopBlockNeedsTheLevelOfItsFeature) {
  BlockProxy::Instance().InitFrom("[]");
  EXPECT_EQ(BlockProxy::Instance().GetBlockById(4)->needLevel, 12);
  EXPECT_EQ(BlockProxy::Instance().GetBlockById(1)->needLevel, 1);
}

}  // namespace
}  // namespace map_test
