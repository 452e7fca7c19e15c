// The ranking lists model and the reward bands: bands by table order, the lists the building
// shows, earned rewards with and without cover, the reward flag, the sort of a final ranking,
// the readers of the server's answers on bad input, and the texts of places.
#include <gtest/gtest.h>

#include "src/rankings/rank_text.h"
#include "tests/src/rankings/rankings_fixture.h"

namespace rankings_test {
namespace {

using engine::json::Json;

RankRewardInfoPtr Earned(int band, int rank, RankListInfo& list, bool claimed = false) {
  auto r = std::make_shared<RankRewardInfo>(band, rank, list);
  r->HaveGetReward = claimed;
  return r;
}

std::vector<int> Ids(const std::vector<RankRewardInfoPtr>& rewards) {
  std::vector<int> out;
  for (const auto& r : rewards) out.push_back(r->RewardId());
  return out;
}

class RankModelTest : public RankingsTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    // Reward type 3: overlapping bands, an empty interval list, a band without current-rank row
    // while type 4 has one for its rank.
    b.Table(std::vector<Bm_rank_listConfig>{ListRow(kA, 1, 100), ListRow(kFriends, 0, 0), ListRow(kB, 2, 100),
                                            ListRow(96100009, 3, 50)});
    b.Table(std::vector<Bm_rank_rewardConfig>{Band(101, 1, {1}, 1), Band(102, 1, {2, 3}, 2), Band(103, 1, {4, 10}, 4),
                                              Band(201, 2, {1, 5}, 3), Band(301, 3, {4, 5, 6, 10}, 4, kCoins, 5, "", 3),
                                              Band(302, 3, {5}, 4), Band(303, 3, {}, 0, kCoins, 0, kCoins, 2),
                                              Band(304, 3, {12}, 4)});
    b.Table(std::vector<Bm_rank_currentConfig>{{1, 1, 1, 1, kCoins, 30}, {2, 1, 3, 2, kCoins, 20},
                                               {3, 1, 10, 4, kCoins, 10}, {4, 2, 5, 3, kCoins, 7},
                                               {5, 4, 12, 4, kCoins, 9}});
    b.Language(1, {{"common_txt_number1", "No. {0}"}});
  }
};

TEST_F(RankModelTest, BandsFollowTheTableAndTheirIntervals) {
  RankListInfo* list = RankListProxy::Instance().GetRankListInfo(96100009);
  const RankRewardsConfig& bands = list->rewardsInfo();
  ASSERT_EQ(bands.listRewardData().size(), 4u);
  struct Case {
    int rank;
    int band;  // 0: none
  };
  for (const Case& k : {Case{3, 0}, Case{4, 301}, Case{5, 301}, Case{10, 301}, Case{11, 0}, Case{12, 304},
                        Case{-1, 303}, Case{0, 0}}) {
    const RankRewardConfig* b = bands.GetRewardDataByRank(k.rank);
    EXPECT_EQ(b ? b->config()->rankRewardId : 0, k.band) << "rank " << k.rank;
  }
  const RankRewardConfig& wide = *bands.listRewardData()[0];
  EXPECT_EQ(wide.minRank(), 4);
  EXPECT_EQ(wide.maxRank(), 10);
  ASSERT_EQ(wide.rewards().size(), 1u);  // the empty second id and the count 3 of no item are left out
  EXPECT_EQ(wide.currRewardEntity.count(), 0);  // type 3 has no current-rank row for rank 10
  const RankRewardConfig& none = *bands.listRewardData()[2];
  EXPECT_EQ(none.minRank(), -1);
  EXPECT_EQ(none.rewards().size(), 1u);  // the first slot's count 0 goes, the second stays
  // Type 4's row for rank 12 is not taken by type 3's band of rank 12.
  EXPECT_EQ(bands.listRewardData()[3]->currRewardEntity.itemDefId, -1);
  EXPECT_EQ(bands.GetListRewardDataByGrade(RankRewardGrade::Copper).size(), 3u);
  EXPECT_TRUE(bands.GetListRewardDataByGrade(RankRewardGrade::Gold).empty());
  // The list of type 1: the band's current-rank reward is the row of its worst rank.
  const RankRewardsConfig& a = RankListProxy::Instance().GetRankListInfo(kA)->rewardsInfo();
  EXPECT_EQ(a.GetRewardDataByRank(2)->currRewardEntity.count(), 20);
  RankRewardsConfig again;
  again.InitWithRewardType(*RankListProxy::Instance().GetRankListInfo(kA)->config());
  again.InitWithRewardType(*RankListProxy::Instance().GetRankListInfo(kA)->config());
  EXPECT_EQ(again.listRewardData().size(), 3u);
  EXPECT_EQ(RankRewardInfo(999, 1, *RankListProxy::Instance().GetRankListInfo(kA)).RewardId(), 0);
}

TEST_F(RankModelTest, BuildingListsKeepTheirOrderAndShareTheCache) {
  RankListProxy& proxy = RankListProxy::Instance();
  RankListInfo* a = proxy.GetRankListInfo(kA);
  EXPECT_EQ(proxy.GetRankListInfo(kA), a);
  EXPECT_EQ(proxy.GetBuildingRank(kA, false), nullptr);
  EXPECT_EQ(proxy.GetBuildingRank(kA, true), a);
  proxy.Reset();
  for (int id : {kB, kA, kFriends}) proxy.GetBuildingRank(id, true);
  std::vector<int> order;
  for (const RankListInfo* l : proxy.BuildingRankList()) order.push_back(l->listId());
  EXPECT_EQ(order, (std::vector<int>{kB, kA, kFriends}));
  proxy.DeleteInvalidRank(12345);
  EXPECT_EQ(proxy.BuildingRankList().size(), 3u);
  proxy.DeleteInvalidRank(kA);
  EXPECT_EQ(proxy.BuildingRankList().size(), 2u);
  EXPECT_EQ(proxy.GetRankListInfo(kA), a);  // the cache keeps it
  // A list without a row: neutral values.
  RankListInfo* unknown = proxy.GetRankListInfo(5);
  EXPECT_EQ(unknown->maxRanking(), -1);
  EXPECT_FALSE(unknown->IsUnlcok());
  EXPECT_EQ(unknown->rankListName(), "");
  EXPECT_TRUE(unknown->rewardsInfo().listRewardData().empty());
  EXPECT_EQ(proxy.GetRefreshTime(kA), 0);
  EXPECT_FALSE(a->IsUnlcok());  // level 1 below the row's 2
}

TEST_F(RankModelTest, EarnedRewardsWithAndWithoutCoverAndTheRewardFlag) {
  RankListProxy& proxy = RankListProxy::Instance();
  RankListInfo& a = *proxy.GetBuildingRank(kA, true);
  RankListInfo& b = *proxy.GetBuildingRank(kB, true);
  auto first = Earned(102, 2, a), second = Earned(102, 3, a), other = Earned(103, 2, a);
  std::vector<RankRewardInfoPtr> batch = {first, other, second};
  a.AddMyRewards(&batch, true, false);
  EXPECT_EQ(a.myRewards(), (std::vector<RankRewardInfoPtr>{first, other}));
  a.AddMyRewards(&batch, true, true);
  EXPECT_EQ(a.myRewards(), (std::vector<RankRewardInfoPtr>{other, second}));
  // A reward naming a band the list lacks is left out.
  std::vector<RankRewardInfoPtr> stray = {Earned(999, 1, a)};
  a.AddMyRewards(&stray, false, false);
  EXPECT_EQ(Ids(a.myRewards()), (std::vector<int>{103, 102}));
  a.AddMyRewards(nullptr, true, false);
  EXPECT_TRUE(a.myRewards().empty());

  struct Case {
    std::vector<bool> claimedA, claimedB;
    bool haveReward;
  };
  for (const Case& k : {Case{{}, {}, false}, Case{{true, true}, {true}, false}, Case{{true}, {false}, true},
                        Case{{false, true}, {}, true}}) {
    std::vector<RankRewardInfoPtr> ra, rb;
    for (std::size_t i = 0; i < k.claimedA.size(); ++i) ra.push_back(Earned(101 + int(i), 1, a, k.claimedA[i]));
    for (bool c : k.claimedB) rb.push_back(Earned(201, 1, b, c));
    a.AddMyRewards(&ra, true, false);
    b.AddMyRewards(&rb, true, false);
    proxy.UpdateHaveReward();
    EXPECT_EQ(proxy.HaveReward, k.haveReward);
  }
}

TEST_F(RankModelTest, FinalRankingsSortByATotalOrderAndRunningOnesKeepTheAnswers) {
  RankListInfo& a = *RankListProxy::Instance().GetRankListInfo(kA);
  auto user = [](int id, int score, int rank) {
    auto u = std::make_shared<RankUserInfo>();
    u->userId = id;
    u->score = score;
    u->rank = rank;
    return u;
  };
  // Equal scores: ranked before unranked; among the unranked the user id decides.
  std::vector<RankUserInfoPtr> users = {user(5, 50, 3), user(4, 80, 2), user(9, 80, -1), user(3, 80, 1),
                                        user(2, 80, -1), user(8, 50, -1), user(7, 50, 0)};
  a.InitListUserInfo(&users);
  std::vector<int> order;
  for (const auto& u : a.listUserInfo()) order.push_back(u->userId);
  EXPECT_EQ(order, (std::vector<int>{3, 4, 2, 9, 7, 5, 8}));
  EXPECT_EQ(a.listUserInfo()[0]->rankInfo, &a);
  a.InitListRTRankUserInfo(&users);
  EXPECT_EQ(a.listRTRankUserInfo()[0]->userId, 5);
}

TEST_F(RankModelTest, AnswersOfTheWrongShapeReadAsNothing) {
  EXPECT_FALSE(ReadCurrentRankInfo(Json::array()));
  auto empty = ReadCurrentRankInfo(Json::parse(R"({"rankInfo": {"nextRefTime": "120"}, "currRankList": {}})"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->currRankList.empty());
  EXPECT_EQ(empty->rankInfo.nextRefTime, 120);
  auto user = ReadRankUserInfo(Json::parse(R"({"userId": "12", "score": 4, "townName": 3, "facebookId": "\"123\"",
                                              "chamberName": null, "rank": "x"})"));
  EXPECT_EQ(user->userId, 12);
  EXPECT_EQ(user->townName, "3");
  EXPECT_EQ(user->facebookId(), "123");
  EXPECT_EQ(user->chamberNameWrapper(), "");
  EXPECT_EQ(user->rank, 0);
  user->set_facebookId("x");  // too short to hold quotes
  EXPECT_EQ(user->facebookId(), "");
  EXPECT_FALSE(ReadCurrentRankAwards(Json("text")));
  auto awards = ReadCurrentRankAwards(Json::parse(R"({"a": 3, "b": {"rankId": 7, "currRankAward": {"5": 1}}})"));
  ASSERT_EQ(awards->size(), 1u);
  EXPECT_EQ(awards->front().currRankAward.front().second, "1");
}

TEST_F(RankModelTest, BandRowsNameTheirRanks) {
  // Bands 4-10, 5-5 and the empty one of reward type 3; 1, 2-3 and 4-10 of type 1.
  std::vector<std::string> texts;
  for (int id : {96100009, kA})
    for (const auto& band : RankListProxy::Instance().GetRankListInfo(id)->rewardsInfo().listRewardData())
      texts.push_back(RankText::BandRanks(*band));
  EXPECT_EQ(texts, (std::vector<std::string>{"4~10", "5~5", "-1~-1", "12~12", "No. 1", "No. 2", "4~10"}));
}

TEST(RankText, PlacesAreOrdinals) {
  struct Case {
    int place;
    const char* text;
  };
  for (const Case& k : {Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"}, Case{11, "11th"},
                        Case{12, "12th"}, Case{13, "13th"}, Case{21, "21st"}, Case{102, "102nd"}, Case{111, "111th"}})
    EXPECT_EQ(RankText::Ordinal(k.place, 1), k.text);
  EXPECT_EQ(RankText::ShownName("\"[ff0000]Bea\""), "[[]ff0000]Bea");
  // Only the server's pair of quotes comes off: the player's own stay.
  EXPECT_EQ(RankText::ShownName(R"(""hi" "x"")"), R"("hi" "x")");
}

}  // namespace
}  // namespace rankings_test
