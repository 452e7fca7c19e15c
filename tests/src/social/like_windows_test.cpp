// The liker-gift windows' rules: when the put-in button is on and how far the count goes.
#include "src/social/like_windows.h"

#include <gtest/gtest.h>

namespace {

TEST(LikeGiftWindowsTest, PutInOnlyWithoutAGiftWithUnitsAndCountsUpToAHundred) {
  struct Case {
    int item, left;
    bool serverBack, enabled;
  };
  for (const Case& c : {Case{101, 3, true, false}, Case{101, 0, true, true}, Case{0, 0, true, true},
                        Case{0, 0, false, false}})
    EXPECT_EQ(LikePutGiftPanel::CanPut(c.item, c.left, c.serverBack), c.enabled) << c.item << " " << c.left;
  EXPECT_EQ(LikeSelectGiftPanel::MaxCount(250), 100);
  EXPECT_EQ(LikeSelectGiftPanel::MaxCount(3), 3);
  EXPECT_EQ(LikeSelectGiftPanel::MaxCount(0), 0);
}

}  // namespace
