/*
 * Follows a level-up from the bonus table to the user's stock. UserLevelUpProxy turns a span of
 * levels into records, each record lists its rewards and unlocks, and UserLevelUpWindowData merges
 * those lists for display and grants the rewards. The fixture loads a user at level 4, which is
 * what a level argument of -1 is resolved against.
 */
#include <gtest/gtest.h>

#include "src/config/rows/Module_profile_levelup_bonusConfig.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/data/user_level_up_proxy.h"
#include "src/data/user_level_up_window_data.h"
#include "tests/src/data/data_fixture.h"

namespace {

using Bonus = Bellmeadow::Config::Module_profile_levelup_bonusConfig;

// Reads as behaviour 072, module 11 and item 11000001, the item id that the tests look for.
constexpr const char* kCoins = "0721111000001";
constexpr const char* kDiamonds = "0721010000001";
constexpr const char* kFlower = "0720142010001";  // item 42010001

Bonus Row(int level, std::vector<Bonus::reward_> rewards, std::vector<std::string> unlocks, std::vector<int> counts,
          std::vector<int> isNews) {
  return Bonus{level, std::move(rewards), std::move(unlocks), std::move(counts), std::move(isNews)};
}

class LevelUpTest : public data_test::DataTest {
 protected:
  int LevelCount() const override { return 11; }  // highest level 10
  void AddTables(config_test::ConfigBundle& bundle) override {
    // Levels 8 and 9 have no row at all, while level 10 has an empty one; level 7 holds a single
    // reward cell with an empty id.
    std::vector<Bonus> rows = {
        // Three unlocks and two rewards: isNews 0-2 flag the unlocks, 3-4 the rewards.
        Row(5, {{kCoins, 100}, {kFlower, 2}}, {"40010001", "-1", "42010001"}, {1, 9, 3}, {0, 1, 1, 1}),
        Row(6, {{kDiamonds, 5}, {"", 0}, {kCoins, 1}}, {"40010001", "abc", "22060005"}, {2, 1, 1}, {1, 0, 0}),
        Row(7, {{"", 0}}, {"22060005"}, {1}, {1}),
        Row(10, {}, {}, {}, {}),
    };
    bundle.Table(rows);
  }
  void SetUp() override {
    DataTest::SetUp();
    DataManager::Instance()->Init(Payload(data_test::OwnPayload(7, 4)));
  }
  // Reduces records to their level numbers so that a whole range can be compared at once, order
  // included.
  static std::vector<int> Levels(const std::vector<const UserLevelUpInfo*>& records) {
    std::vector<int> out;
    for (auto* r : records) out.push_back(r->level());
    return out;
  }
};

TEST_F(LevelUpTest, RangesGiveEveryGainedLevelHighestFirst) {
  auto& proxy = UserLevelUpProxy::Instance();
  // The old level is left out and the new one included, so 8 from 5 gives 8, 7, 6. A new level of
  // -1 means the current 4, and an old level of -1 means just the new level, except that level 1
  // gives nothing. A new level of 14 is cut to the highest, 10.
  struct Case {
    int newLevel, oldLevel;
    std::vector<int> levels;
  } cases[] = {
      {8, 5, {8, 7, 6}}, {5, 5, {}}, {9, -1, {9}}, {1, -1, {}}, {-1, -1, {4}}, {-1, 2, {4, 3}}, {14, 8, {10, 9}},
  };
  for (const Case& c : cases) EXPECT_EQ(Levels(proxy.GetRangeUserLevelUpInfo(c.newLevel, c.oldLevel)), c.levels)
      << c.newLevel << " from " << c.oldLevel;
  EXPECT_EQ(&proxy.GetUserLevelUpInfo(6), &proxy.GetUserLevelUpInfo(6)) << "one record per level";
  EXPECT_EQ(proxy.GetUserLevelUpInfo(-1).level(), 5) << "the level after the current one";
  // A level beyond the table is answered with the record of the highest level.
  const UserLevelUpInfo& top = proxy.GetUserLevelUpInfo(42);
  EXPECT_EQ(top.level(), 10);
  EXPECT_TRUE(top.isMaxLevel());
  // This is the threshold of level 10's own row, 300, and not the 350 of row 11.
  EXPECT_EQ(top.maxExp(), 150 + 50 * 3);
}

TEST_F(LevelUpTest, RewardsAndUnlocksFollowTheTableRules) {
  auto& proxy = UserLevelUpProxy::Instance();
  const UserLevelUpInfo& five = proxy.GetUserLevelUpInfo(5);
  ASSERT_EQ(five.listRewards().size(), 2u);
  EXPECT_EQ(five.listRewards()[0].entityData.itemDefId, 11000001);
  EXPECT_TRUE(five.listRewards()[0].isNew) << "isNews[3]";
  EXPECT_FALSE(five.listRewards()[1].isNew) << "isNews[4] is missing";
  ASSERT_EQ(five.listUnlcok().size(), 2u) << "-1 adds nothing";
  EXPECT_EQ(five.listUnlcok()[0].itemDefId, 40010001);
  EXPECT_FALSE(five.listUnlcok()[0].isNew);
  // Counts and flags go by cell position, and the skipped -1 still uses up index 1. This unlock
  // therefore takes counts[2] = 3 and isNews[2] = 1.
  EXPECT_EQ(five.listUnlcok()[1].itemDefId, 42010001);
  EXPECT_EQ(five.listUnlcok()[1].count, 3);
  EXPECT_TRUE(five.listUnlcok()[1].isNew);

  const UserLevelUpInfo& six = proxy.GetUserLevelUpInfo(6);
  ASSERT_EQ(six.listRewards().size(), 1u) << "rewards stop at the first empty cell";
  // The coin reward behind the empty cell is lost, though the row does contain it.
  EXPECT_EQ(six.listRewards()[0].entityData.itemDefId, 10000001);
  ASSERT_EQ(six.listUnlcok().size(), 2u) << "a cell that is no number adds nothing";
  EXPECT_EQ(six.listUnlcok()[1].itemDefId, 22060005);

  EXPECT_TRUE(proxy.GetUserLevelUpInfo(7).listRewards().empty()) << "one cell with an empty id is no reward";
  EXPECT_TRUE(proxy.GetUserLevelUpInfo(8).listRewards().empty()) << "no reward row";
  // A level without a bonus row still has a record; its config pointer is null and its lists are
  // empty.
  EXPECT_EQ(proxy.GetUserLevelUpInfo(8).m_BonusConfig, nullptr);
}

TEST_F(LevelUpTest, WindowMergesUnlocksThenRewardsAndGrantsHighestLevelFirst) {
  auto records = UserLevelUpProxy::Instance().GetRangeUserLevelUpInfo(6, 4);
  ASSERT_EQ(Levels(records), (std::vector<int>{6, 5}));
  auto merged = UserLevelUpWindowData::GetListUnlock(records);
  struct Row {
    int id, count;
    bool isNew;
  };
  // An id keeps the place where it is first met, and level 6 is read before level 5. That is why
  // 22060005 from level 6 stands ahead of 42010001 from level 5.
  std::vector<Row> expected = {
      {40010001, 3, true},  // level 6 (2, new) + level 5 (1)
      {22060005, 1, false}, {42010001, 3, true},
      // rewards, merged apart from the unlocks: the flower is a second cell
      {10000001, 5, false}, {11000001, 100, true}, {42010001, 2, false},
  };
  ASSERT_EQ(merged.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(merged[i].itemDefId, expected[i].id) << i;
    EXPECT_EQ(merged[i].count, expected[i].count) << i;
    EXPECT_EQ(merged[i].isNew, expected[i].isNew) << i;
    // The index runs on from the unlocks into the rewards and does not restart at 0.
    EXPECT_EQ(merged[i].sortIndex, static_cast<int>(i));
  }

  auto& user = UserDataManager::Instance();
  // Read before granting, so that the checks below measure only the difference.
  int coins = user.user->token, flowers = ItemProxy::Instance().GetItemCount(42010001);
  UserLevelUpWindowData::GetRewards(records, {10, 20, 0});
  // Coins rise by level 5's 100 alone, without the one behind level 6's empty cell. Flowers rise
  // by the 2 given as a reward, since the 3 listed as unlocked are shown but not granted.
  EXPECT_EQ(user.user->token, coins + 100);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), flowers + 2);
  UserLevelUpWindowData::GetRewards({}, {});  // nothing to grant

  EXPECT_EQ(UserLevelUpWindowData::CountFormat(5), "+5");
  // Zero is shown as a single space, not as "+0" or an empty text.
  EXPECT_EQ(UserLevelUpWindowData::CountFormat(0), " ");
  EXPECT_EQ(UserLevelUpWindowData::LevelSentence({}), "");
}

}  // namespace
