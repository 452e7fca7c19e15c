// The friends model: level order, relation states, the tab maps, help marks and limits.
#include "src/social/friend_proxy.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/config/app_data.h"

namespace {

using Json = engine::json::Json;

// Builds one user record in the shape the server sends, for the tests to put under an id key in
// the fans, mutual, following, helper or visitor maps. The town name is itself a quoted JSON
// string inside the string. The isNew default of 1 means already seen: the relation test expects a
// new fan only from the record built with 0, so pass 0 to get one.
Json Info(int id, int level, int isNew = 1) {
  return Json{{"userId", id}, {"userLevel", level}, {"townName", "\"T\""}, {"headImgId", 0}, {"isNew", isNew}};
}

// Drops the record pointers and keeps the order, so one comparison checks the section header keys,
// the ids and their sequence together.
std::vector<std::string> Keys(const std::vector<std::pair<std::string, const Vo::FriendInfo*>>& map) {
  std::vector<std::string> out;
  for (auto& [k, v] : map) out.push_back(k);
  return out;
}

TEST(FriendProxyTest, MapsAreInLevelOrderAndRelationStatesFollowThem) {
  engine::testing::World world;
  FriendProxy& p = FriendProxy::Instance();
  Json fans = Json::object();
  fans["1"] = Info(1, 10, 0);
  fans["2"] = Info(2, 30);
  fans["3"] = Info(3, 10);
  Json mutual = Json::object();
  mutual["4"] = Info(4, 5);
  Json following = Json::object();
  following["5"] = Info(5, 7);
  ASSERT_TRUE(p.UpdateFriendData(
      Json{{"friendsInfo", {{"fansInfoList", fans}, {"friendsInfoList", mutual}, {"followingInfoList", following}}}}));
  std::vector<std::string> fanOrder;
  for (auto& [k, v] : p.GetFansInfos()) fanOrder.push_back(k);
  // Level 30 comes first; ids 1 and 3 tie at level 10 and stay in id order.
  EXPECT_EQ(fanOrder, (std::vector<std::string>{"2", "1", "3"}));
  struct Case {
    int id;
    FriendState state;
    bool following, newFan;
  };
  // Mutual friend 4 and one-way follow 5 both report Follow, so the state alone does not tell them
  // apart. Of the fans, 1 was built with isNew 0 and counts as new, while 2 does not. Id 9 is in
  // no map and gives None.
  for (const Case& c : {Case{4, FriendState::Follow, true, false}, Case{5, FriendState::Follow, true, false},
                        Case{1, FriendState::Fans, false, true}, Case{2, FriendState::Fans, false, false},
                        Case{9, FriendState::None, false, false}}) {
    EXPECT_EQ(p.GetFriendState(c.id), c.state) << c.id;
    EXPECT_EQ(p.IsFollowing(c.id), c.following) << c.id;
    EXPECT_EQ(p.IsNewFans(c.id), c.newFan) << c.id;
  }
  EXPECT_TRUE(p.IsHasNewFans());
  EXPECT_EQ(p.GetFriendInfo("9"), nullptr);
  // Only the mutual map is counted: the three fans and the one followed user add nothing.
  EXPECT_EQ(p.friendCount(), 1);
}

// A good answer first puts one friend in the model, so that a refused answer which still cleared
// or replaced the maps would show up in the count.
TEST(FriendProxyTest, BadAnswersChangeNothingAndMissingMapsAreEmpty) {
  engine::testing::World world;
  FriendProxy& p = FriendProxy::Instance();
  Json mutual = Json::object();
  mutual["4"] = Info(4, 5);
  ASSERT_TRUE(p.UpdateFriendData(Json{{"friendsInfo", {{"friendsInfoList", mutual}}}}));
  EXPECT_TRUE(p.GetFansInfos().empty());
  // The last case has a proper friendsInfo but an array where a map belongs. A missing map reads
  // as empty, yet one of the wrong type refuses the whole answer.
  for (const char* bad : {R"({})", R"([])", R"({"friendsInfo": 3})", R"({"friendsInfo": {"fansInfoList": [1]}})"}) {
    EXPECT_FALSE(p.UpdateFriendData(Json::parse(bad))) << bad;
    EXPECT_EQ(p.friendCount(), 1) << bad;
  }
  // Footsteps are stricter than the friends answer: both lists must be present, even if empty.
  EXPECT_FALSE(p.ExplainFootstepsData(Json{{"helpedUserList", Json::object()}}));
}

TEST(FriendProxyTest, HelpMarksLiveUntilTheNextListAndNeverMarkTheOwnId) {
  engine::testing::World world;
  AppData::USER_ID = 7;
  FriendProxy& p = FriendProxy::Instance();
  // Id 7 is the player's own and gets no mark despite its content; 9 gets none because its entry
  // is empty.
  p.UpdateOhterUserHelpInfos(Json::parse(R"({"7": {"water": 1}, "8": {"water": 1}, "9": {}})"));
  EXPECT_FALSE(p.IsNeedHelp(7));
  EXPECT_TRUE(p.IsNeedHelp(8));
  EXPECT_FALSE(p.IsNeedHelp(9));
  // Help answers arrive in batches, so an empty entry for 8 does not take back the mark it already
  // has.
  p.UpdateOhterUserHelpInfos(Json::parse(R"({"8": {}})"));
  EXPECT_TRUE(p.IsNeedHelp(8));
  // Even a friends answer without a single map counts as a new list and wipes the marks.
  ASSERT_TRUE(p.UpdateFriendData(Json{{"friendsInfo", Json::object()}}));
  EXPECT_FALSE(p.IsNeedHelp(8));
}

TEST(FriendProxyTest, SocialFriendsCountOnceAndSortStablyWithMissingRecordsLast) {
  engine::testing::World world;
  FriendProxy& p = FriendProxy::Instance();
  EXPECT_TRUE(p.GetFBFriendIds(true).empty());
  Json mutual = Json::object();
  mutual["4"] = Info(4, 5);
  mutual["6"] = Info(6, 5);
  ASSERT_TRUE(p.UpdateFriendData(Json{{"friendsInfo", {{"friendsInfoList", mutual}}}}));
  p.updateFBFriendsUserIds({"3", "4", "5"});
  Json social = Json::object();
  social["4"] = Info(4, 20);
  social["5"] = Info(5, 40);
  p.updateFBFriendData(social);
  // Levels 40 and 20 put 5 before 4; id 3 was named as a social friend but has no record, so it
  // goes last.
  EXPECT_EQ(p.GetFBFriendIds(false), (std::vector<std::int32_t>{5, 4, 3}));
  // Friend 4 is both mutual and social and appears once, in the social section under the "fb"
  // header. Id 3 has no record and so no row.
  EXPECT_EQ(Keys(p.GetAllFriendInfos()), (std::vector<std::string>{"fb", "5", "4", "6"}));
  // Counts 5, 4 and 6; the header key is not a friend.
  EXPECT_EQ(p.allFriendCount(), 3);
}

TEST(FriendProxyTest, FootstepsListAHelperWhoAlsoVisitedOnce) {
  engine::testing::World world;
  FriendProxy& p = FriendProxy::Instance();
  Json helped = Json::object(), visited = Json::object();
  helped["1"] = Info(1, 1);
  visited["1"] = Info(1, 1);
  visited["2"] = Info(2, 1);
  ASSERT_TRUE(p.ExplainFootstepsData(Json{{"helpedUserList", helped}, {"visitedUserList", visited}}));
  // The keys "-1" and "-2" head the helpers and the visitors. User 1 is in both lists and is shown
  // only as a helper.
  EXPECT_EQ(Keys(p.GetFootstepsInfos()), (std::vector<std::string>{"-1", "1", "-2", "2"}));
  ASSERT_TRUE(p.ExplainFootstepsData(Json{{"helpedUserList", Json::object()}, {"visitedUserList", visited}}));
  // With no helpers the "-1" header goes too, and user 1 now shows among the visitors.
  EXPECT_EQ(Keys(p.GetFootstepsInfos()), (std::vector<std::string>{"-2", "1", "2"}));
}

TEST(FriendProxyTest, TheFriendsLimitIsReachedExactlyAtItsValue) {
  engine::testing::World world;
  FriendProxy& p = FriendProxy::Instance();
  p.friendsLimit = 2;
  Json mutual = Json::object();
  mutual["4"] = Info(4, 5);
  ASSERT_TRUE(p.UpdateFriendData(Json{{"friendsInfo", {{"friendsInfoList", mutual}}}}));
  EXPECT_FALSE(p.IsMaxFriendCount());
  // The answer carries the full list again, now with two friends against a limit of 2, so reaching
  // the limit already counts as full.
  mutual["5"] = Info(5, 5);
  ASSERT_TRUE(p.UpdateFriendData(Json{{"friendsInfo", {{"friendsInfoList", mutual}}}}));
  EXPECT_TRUE(p.IsMaxFriendCount());
}

}  // namespace
