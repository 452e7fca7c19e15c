// The NotNullNorEmpty_ checks: an empty cell (one record with an empty key) is no entry.
#include <gtest/gtest.h>

#include "src/config/row_registry.h"
#include "src/config/rows/all_rows.h"

namespace {

using namespace Bellmeadow::Config;

// The check gives false for exactly one record with an empty key and for a null row. It looks no
// further than that: two empty keys pass, and so does an empty list.
TEST(RowChecks, PlaceholderRecordIsEmptyRealKeyIsNot) {
  struct Case {
    std::vector<std::string> keys;
    bool expected;
  };
  const Case cases[] = {
      {{""}, false},                 // the placeholder of an empty cell
      {{"721818000002"}, true},      // one real entry
      {{"", ""}, true},              // two records: not examined
      {{}, true},                    // an empty list
  };
  // The same keys go into three row classes because each has its own check function.
  for (const Case& c : cases) {
    Bm_storyConfig story;
    Module_profile_levelup_bonusConfig level;
    Bm_game_speedupConfig speedup;
    for (auto& k : c.keys) {
      story.completeRewardss.push_back({k, 1});
      level.rewards.push_back({k, 1});
      speedup.gemCosts.push_back({k, 1});
    }
    EXPECT_EQ(Bm_storyConfigExt::NotNullNorEmpty_completeRewardss(&story), c.expected);
    // The check's name differs from the column it tests.
    EXPECT_EQ(Module_profile_levelup_bonusConfigExt::NotNullNorEmpty_dropItems(&level), c.expected);
    EXPECT_EQ(Bm_game_speedupConfigExt::NotNullNorEmpty_gemCosts(&speedup), c.expected);
  }
  // A null row is answered with false rather than read.
  EXPECT_FALSE(Bm_storyConfigExt::NotNullNorEmpty_costs(nullptr));
  EXPECT_FALSE(Bm_gameConfigExt::NotNullNorEmpty_helpRewards(nullptr));
}

TEST(RowClasses, EveryTableIsRegisteredByFullAndShortName) {
  // An exact count, so adding or removing a row class means changing it here.
  EXPECT_EQ(RowClasses().size(), 108u);
  const RowClass* game = FindRowClass("Bellmeadow.Config.Bm_gameConfig");
  ASSERT_TRUE(game);
  // Both names must lead to the same entry, not to two equal ones.
  EXPECT_EQ(FindRowClass("Bm_gameConfig"), game);
  EXPECT_EQ(FindRowClass("EffectConfig")->fullName, "Bellmeadow.Config.EffectConfig");
  EXPECT_EQ(FindRowClass("Bm_nosuchConfig"), nullptr);
}

TEST(RowClasses, ColumnsKeepDeclaredOrderAndZeroValues) {
  Module_item_storeConfig row;
  std::vector<std::string_view> names;
  engine::reflect::ForEachField(row, [&](std::string_view n, auto&) { names.push_back(n); });
  ASSERT_EQ(names.size(), 19u);
  EXPECT_EQ(names.front(), "itemDefId");
  // Index 7 is the eighth column; with the first and last it pins the declared order, which
  // ForEachField follows.
  EXPECT_EQ(names[7], "discount");
  EXPECT_EQ(names.back(), "packingUnlockPrices");
  // The row is declared without an initialiser, so this zero has to come from the class itself.
  EXPECT_EQ(row.discount, 0.0);
  EXPECT_TRUE(row.packingUnlockPrices.empty());
  EXPECT_EQ(engine::reflect::FieldCount<Bm_gameConfig>(), 82u);
}

}  // namespace
