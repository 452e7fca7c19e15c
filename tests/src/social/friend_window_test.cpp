// The friends window's rows and help batches.
#include "src/social/friend_window.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/config/app_data.h"

namespace {

using Json = engine::json::Json;

TEST(FriendSysUITest, HelpIsAskedInBatchesOfTenWithoutHeadersOrTheOwnId) {
  engine::testing::World world;
  AppData::USER_ID = 3;
  std::vector<Vo::FriendInfo> infos(25);
  std::vector<std::pair<std::string, const Vo::FriendInfo*>> rows{{"-1", nullptr}};
  for (int i = 0; i < 25; ++i) {
    infos[i].userId = i + 1;
    rows.emplace_back(std::to_string(i + 1), &infos[i]);
  }
  const auto batches = FriendSysUI::HelpBatches(rows);
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0].size(), 10u);
  EXPECT_EQ(batches[2].size(), 4u);  // 24 ids: the own one is left out
  EXPECT_EQ(batches[0][2], 4);
}

TEST(FriendSysUITest, TheFriendTabLeadsWithTheRobotThenTheSocialRowAndSearchShowsOnlyAHit) {
  engine::testing::World world;
  FriendProxy& p = FriendProxy::Instance();
  p.robotInfo.userId = 99;
  Json mutual = Json::object();
  mutual["5"] = Json{{"userId", 5}, {"userLevel", 2}};
  mutual["99"] = Json{{"userId", 99}, {"userLevel", 9}};
  ASSERT_TRUE(p.UpdateFriendData(Json{{"friendsInfo", {{"friendsInfoList", mutual}}}}));
  const auto rows = FriendSysUI::RowsOf(FriendState::Friend);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].first, "99");
  EXPECT_EQ(rows[1].first, "fb") << "the social-network row, while not logged in with it";
  EXPECT_EQ(rows[1].second, nullptr);
  EXPECT_EQ(rows[2].first, "5");
  p.ExplainSearchResultData(Json{{"status", 99}});
  EXPECT_TRUE(FriendSysUI::RowsOf(FriendState::Search).empty());
  p.ExplainSearchResultData(Json{{"status", 100}, {"info", {{"userId", 5}}}});
  EXPECT_EQ(FriendSysUI::RowsOf(FriendState::Search).size(), 1u);
}

}  // namespace
