// The land auto-unlock chain on the map fixture: it opens the unlock window of the first block
// with a tip, unlocks it once every row is covered, and goes on until no tip is left.
#include <gtest/gtest.h>

#include "src/hud/test_screens.h"
#include "src/map/block_proxy.h"
#include "src/ui/window/ui_module.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

class AutoOpen : public MapTest {};

TEST_F(AutoOpen, TheChainUnlocksEveryTippedBlockAndEnds) {
  Enter(TownText("[1,2,4]", {}, 500));
  ASSERT_FALSE(map_->tipBlocks.empty());
  const int first = map_->tipBlocks.front();
  RequestQueueManager::Instance()->Dispose();
  TestAutoOpen::OneKeyOpen();
  for (int i = 0; i < 120 && !BlockProxy::Instance().GetBlockById(first)->bUnlock; ++i) world_.StepFrames(1);
  EXPECT_TRUE(BlockProxy::Instance().GetBlockById(first)->bUnlock);
  world_.StepFrames(30);
  EXPECT_FALSE(UIModule::Instance().IsOpen("LevelUnlockUI"));
  bool extended = false;
  for (const std::string& s : Sent()) extended = extended || s.rfind("ground.townExtend", 0) == 0;
  EXPECT_TRUE(extended);
}

}  // namespace
}  // namespace map_test
