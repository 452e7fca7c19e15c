// The rankings window's rules apart from its template: which list a tab shows, the reward tab's
// rows and where the list scrolls after a claim.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "src/rankings/rank_building_panel.h"
#include "tests/src/rankings/rankings_fixture.h"

namespace rankings_test {
namespace {

using Rewards = std::vector<RankRewardInfoPtr>;

// Checks the choices RankBuildingPanel makes apart from its template. Tabs are resolved by name
// against the lists last given to UpdateRanks, with the reward tab behind them. For that tab,
// UnclaimedRewards gathers the rows of several lists into one sorted vector, and ScrollTarget
// searches the vector for the row to show after a claim. Both rely on the HaveGetReward flags of
// shared reward objects.
class RankPanelTest : public RankingsTest {
 protected:
  RankRewardInfoPtr Earned(int band, int rank, RankListInfo& list, bool claimed = false) {
    auto r = std::make_shared<RankRewardInfo>(band, rank, list);
    r->HaveGetReward = claimed;
    return r;
  }
};

TEST_F(RankPanelTest, TabsFollowTheListsThenTheRewardTab) {
  RankListProxy& proxy = RankListProxy::Instance();
  std::vector<RankListInfo*> lists = {proxy.GetRankListInfo(kA), proxy.GetRankListInfo(kFriends),
                                      proxy.GetRankListInfo(kB)};
  auto* panel = engine::Object::Create("RankBuildingPanel")->AddComponent<RankBuildingPanel>();
  struct Case {
    std::string tab;
    int list;  // 0: the reward tab
    bool friends, ordinary;
  };
  // The arguments travel as std::any, so the empty friends vector is spelled with its full type; a
  // cast to any other type would fail.
  panel->UpdateRanks({lists, std::vector<Vo::FriendGetUserSocialInfoAck>{}});
  // Tabs count from 1. With three lists children_4 is the reward tab; children_5 falls to it as
  // well, and children_0 to the first list.
  for (const Case& k : {Case{"children_1", kA, false, true}, Case{"children_2", kFriends, true, false},
                        Case{"children_3", kB, false, true}, Case{"children_4", 0, false, false},
                        Case{"children_5", 0, false, false}, Case{"children_0", kA, false, true}}) {
    RankListInfo* list = panel->GetBookMarkRank(k.tab);
    EXPECT_EQ(list ? list->listId() : 0, k.list) << k.tab;
    EXPECT_EQ(panel->isRewardBookMark(k.tab), k.list == 0) << k.tab;
    EXPECT_EQ(panel->isFacebookBookMark(k.tab), k.friends) << k.tab;
    EXPECT_EQ(panel->isOrdinaryBookMark(k.tab), k.ordinary) << k.tab;
  }
  panel->UpdateRanks({std::vector<RankListInfo*>{}, std::vector<Vo::FriendGetUserSocialInfoAck>{}});
  EXPECT_TRUE(panel->isRewardBookMark("children_1"));
}

TEST_F(RankPanelTest, RewardRowsSortByRankThenBandAndTheListScrollsToTheNextUnclaimed) {
  RankListInfo& a = *RankListProxy::Instance().GetRankListInfo(kA);
  RankListInfo& b = *RankListProxy::Instance().GetRankListInfo(kB);
  auto a103 = Earned(103, 5, a), a102 = Earned(102, 2, a), a101 = Earned(101, 2, a), done = Earned(101, 1, b, true);
  auto b201 = Earned(201, 4, b);
  Rewards ra = {a103, a102, a101}, rb = {done, b201};
  a.AddMyRewards(&ra, true, false);
  b.AddMyRewards(&rb, true, false);
  const Rewards rows = RankBuildingPanel::UnclaimedRewards({&a, &b});
  // The claimed reward has the best rank, 1, but drops out; at the equal rank 2, band 101 goes
  // before 102.
  EXPECT_EQ(rows, (Rewards{a101, a102, b201, a103}));

  struct Case {
    RankRewardInfoPtr claimed;
    std::vector<bool> claimedNow;  // of rows, in order
    RankRewardInfoPtr target;
  };
  // The search goes forward first and back only when nothing is left there: after a103 it meets
  // b201 before a101.
  const std::vector<Case> cases = {
      {a102, {false, true, false, false}, b201},  // the one after
      {a103, {false, false, false, true}, b201},  // the last: the nearest before
      {a101, {true, true, true, true}, nullptr},  // none left
      {done, {false, false, false, false}, nullptr},  // not a row
  };
  for (const Case& k : cases) {
    // The rows are a snapshot: setting a flag removes no entry, and each case overwrites the flags
    // of the one before.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i]->HaveGetReward = k.claimedNow[i];
    EXPECT_EQ(RankBuildingPanel::ScrollTarget(rows, k.claimed), k.target);
  }
}

}  // namespace
}  // namespace rankings_test
