// The running rankings' store against a reference sort: ties by score, then the earlier time the
// score was reached, then the lower user id; the rank of one player counts only the rows ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/temp_dir.h"
#include "server/store/rankings.h"
#include "server/store/store.h"

namespace server::store {
namespace {

bool RanksBefore(const RankScore& a, const RankScore& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.reachedAt != b.reachedAt) return a.reachedAt < b.reachedAt;
  return a.userId < b.userId;
}

class RankingStoreTest : public ::testing::Test {
 protected:
  engine::testing::TempDir tmp_{"bm-rankings"};
  Store store_{tmp_ / "game.db"};
};

TEST_F(RankingStoreTest, TopAndRanksFollowTheReferenceSortWithTies) {
  std::mt19937 random(7);
  std::vector<RankScore> reference;
  Transaction tx = store_.Begin();
  // Few distinct scores and times, so every tie rule decides some places.
  for (std::int64_t id = 1; id <= 400; ++id) {
    const std::int64_t score = random() % 6 + 1, time = random() % 4;
    AddScore(tx, 5, 1, id, score, time);
    reference.push_back({id, score, time});
  }
  AddScore(tx, 5, 2, 1, 99, 0);   // another period
  AddScore(tx, 6, 1, 2, 99, 0);   // another list
  AddScore(tx, 5, 1, 401, 0, 0);  // nothing below 1 counts
  std::sort(reference.begin(), reference.end(), RanksBefore);

  EXPECT_EQ(TopScores(tx, 5, 1, 50), std::vector<RankScore>(reference.begin(), reference.begin() + 50));
  EXPECT_EQ(TopScores(tx, 5, 1, 1000).size(), 400u);
  struct Case {
    int index;  // into the reference order
    int limit;
    std::optional<int> rank;
  };
  for (const Case& k : {Case{0, 10, 1}, Case{9, 10, 10}, Case{10, 10, std::nullopt}, Case{199, 400, 200},
                        Case{399, 400, 400}, Case{399, 399, std::nullopt}, Case{5, 0, std::nullopt}})
    EXPECT_EQ(RankOf(tx, 5, 1, reference[k.index].userId, k.limit), k.rank) << k.index << " within " << k.limit;
  EXPECT_EQ(RankOf(tx, 5, 1, 401, 1000), std::nullopt);  // no score
}

TEST_F(RankingStoreTest, RaisingAScoreStampsItsTimeAndClaimsCountOnce) {
  Transaction tx = store_.Begin();
  AddScore(tx, 5, 1, 1, 10, 100);
  AddScore(tx, 5, 1, 2, 10, 50);
  EXPECT_EQ(RankOf(tx, 5, 1, 2, 10), 1);  // reached 10 first
  AddScore(tx, 5, 1, 1, 5, 200);
  EXPECT_EQ(LoadScore(tx, 5, 1, 1), (RankScore{1, 15, 200}));
  EXPECT_EQ(RankOf(tx, 5, 1, 1, 10), 1);

  EXPECT_TRUE(SaveRankAwardClaim(tx, 5, 1, 1, 107, 300));
  EXPECT_FALSE(SaveRankAwardClaim(tx, 5, 1, 1, 107, 301));
  EXPECT_TRUE(RankAwardClaimed(tx, 5, 1, 1, 107));
  EXPECT_FALSE(RankAwardClaimed(tx, 5, 2, 1, 107));  // a new period claims anew
}

}  // namespace
}  // namespace server::store
