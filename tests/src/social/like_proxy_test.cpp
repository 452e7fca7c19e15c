// The like model's day rules and the like answer's handling.
#include "src/social/like_proxy.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/social/like_handler.h"

namespace {

// Checks who may be liked today from two inputs: the text list of ids already liked and the day's
// count against the cap. The second half follows how the list text is rewritten and extended.
TEST(LikeProxyTest, TheDaysListAndCapDecideWhoMayBeLiked) {
  engine::testing::World world;
  struct Case {
    std::string liked;
    int sumDay, friendId;
    bool may;
  };
  // Ids are compared whole, so 79 is not found in "[7,9]". With a cap of 3, a count of 3 refuses
  // even an empty list, while 2 still lets 8 through.
  for (const Case& c : {Case{"[7,9]", 0, 7, false}, Case{"[7,9]", 0, 9, false}, Case{"[7,9]", 0, 79, true},
                        Case{"7, 9", 0, 9, true}, Case{"", 0, 5, true}, Case{"", 3, 5, false}, Case{"7", 2, 8, true}}) {
    // A new model for each case, because CanILikeOther rewrites the list it reads.
    LikeProxy p;
    p.likeTotalNumConfig = 3;
    p.likeFriendsId = c.liked;
    p.sum_day = c.sumDay;
    EXPECT_EQ(p.CanILikeOther(c.friendId), c.may) << c.liked << " " << c.friendId;
  }
  LikeProxy p;
  p.likeTotalNumConfig = 3;
  p.likeFriendsId = "[7,9]";
  // The question has a side effect: it strips the brackets from the stored list, which lets
  // MeLikeOther append ",5" to plain text.
  EXPECT_TRUE(p.CanILikeOther(4));
  EXPECT_EQ(p.likeFriendsId, "7,9");
  p.MeLikeOther(5);
  EXPECT_EQ(p.likeFriendsId, "7,9,5");
  EXPECT_EQ(p.sum_day, 1);
  LikeProxy fresh;
  fresh.MeLikeOther(5);
  // The first id of a day gets no leading comma.
  EXPECT_EQ(fresh.likeFriendsId, "5");
}

TEST(LikeProxyTest, ALikeReceivedTakesOneUnitAndClearsAnEmptyGift) {
  engine::testing::World world;
  LikeProxy p;
  // A gift of one unit of item 101 and a total of four likes. The like takes the last unit, which
  // also resets the item id, and raises the total to 5.
  p.Refresh(101, 1, 0, 4, 0, 0, 0);
  p.OtherLikeMe();
  EXPECT_EQ(p.currGiftItemId, 0);
  EXPECT_EQ(p.currGiftItemNum, 0);
  EXPECT_EQ(p.sum_total, 5);
  EXPECT_TRUE(p.canChangeGift());
}

TEST(LikeHandlerTest, AnAnswerWithoutAwardStillRefreshesTheTownAndBroadcasts) {
  engine::testing::World world;
  int updates = 0;
  Messenger::AddListener(LikeEvent::LikeUpdate, [&updates](const std::string&, const Values&) { ++updates; });
  // An award id of 0 means no gift, but the new total must still reach the neighbour's model and
  // the update must still go out.
  LikeHandler::LikeOtherBack(Json{{"upvoteSum", 8}, {"upvoteRewardCount", 0}, {"awardId", 0}});
  EXPECT_EQ(LikeProxy::Neighbor().sum_total, 8);
  EXPECT_EQ(LikeProxy::Neighbor().currGiftItemId, 0);
  EXPECT_EQ(updates, 1);
  LikeHandler::LikeOtherBack(Json::array());  // no like answer: nothing
  EXPECT_EQ(updates, 1);
}

TEST(LikeHandlerTest, AMissingBonusSettingGivesNoCoins) {
  engine::testing::World world;
  // No setting is loaded here, so the lookup has to fall back to 0.
  EXPECT_EQ(LikeHandler::BonusCoins(), 0);
}

TEST(LikeHandlerTest, AGiftThatCannotBeConsumedLeavesTheGiftUp) {
  engine::testing::World world;
  // Starts with no gift up, so if PutInItem wrote the gift before the items were really consumed,
  // 100101 and 2 would show in the fields below.
  LikeProxy::Instance().Refresh(0, 0, 3, 5, 0, 0, 0);
  LikeHandler::PutInItem(100101, 2);  // the player holds none
  EXPECT_EQ(LikeProxy::Instance().currGiftItemId, 0);
  EXPECT_EQ(LikeProxy::Instance().currGiftItemNum, 0);
}

}  // namespace
