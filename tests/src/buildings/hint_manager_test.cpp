// The new-item dots: the stored entry of an item across level changes and placements, the
// flower stand's dot without an entry, unmarked and not yet unlocked rows.
#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "src/buildings/hint_manager.h"
#include "src/data/data_hooks.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

constexpr int kNew = 22050001, kStand = 28120001, kUnmarked = 22060001, kLater = 22080001;

// Four items that differ in store level, mark and limits, with one kNew and one stand already
// placed, so each test starts one short of an untouched limit.
class Hints : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1)});
    std::vector<Bm_buildingConfig> rows;
    std::vector<Module_item_defConfig> defs;
    std::vector<Module_item_storeConfig> store;
    for (auto [id, level, marked] : {std::tuple{kNew, 1, true}, {kStand, 1, true}, {kUnmarked, 1, false}, {kLater, 5, true}}) {
      Bm_buildingConfig r = Row(id, 1, 1);
      // Limits pair a player level with a count: the stand may stand twice from level 1, the
      // others three times from level 1 and five times from level 10.
      r.limits = id == kStand ? std::vector<Bm_buildingConfig::limit_>{{"1", 2}}
                              : std::vector<Bm_buildingConfig::limit_>{{"1", 3}, {"10", 5}};
      rows.push_back(r);
      defs.push_back(data_test::Def(id, id / 10000));
      Module_item_storeConfig s;
      s.itemDefId = id;
      s.storeType = 1;
      s.weight = id == kStand ? "2_stands" : id == kLater ? "3_later" : "1_things";
      s.level = level;
      s.isMark = marked;
      store.push_back(s);
    }
    b.Table(rows);
    b.Table(defs);
    b.Table(store);
  }
  void SetUp() override {
    MapTest::SetUp();
    Enter(TownText("1", {{1, 1, 701, kNew}, {2, 2, 702, kStand}}));
    // The hook answers from the live building proxy, so a building added in the middle of a test
    // counts at the next question. It is shared by the whole process, which is why TearDown clears
    // it.
    DataHooks::Get().placedBuildingDefIds = [](int) {
      std::vector<int> ids;
      for (BuildingInfo* b : BuildingProxy::Instance().All()) ids.push_back(b->defId());
      return ids;
    };
    HintManager::Instance().EntranceHint = [this](bool shown) { entrance_.push_back(shown); };
  }
  void TearDown() override {
    DataHooks::Get().placedBuildingDefIds = nullptr;
    MapTest::TearDown();
  }
  // The default of 0 stands for an item without an entry.
  static int Stored(int id) { return engine::Prefs::GetInt(HintManager::Instance().GetStoreHintKey(id), 0); }
  static const Module_item_storeConfig* StoreRow(int id) {
    return ConfigManager::Instance()->Find<Module_item_storeConfig>(
        [id](const Module_item_storeConfig& r) { return r.itemDefId == id; });
  }
  // Sets the level directly and then runs the recalculation by hand; the entries change in that
  // second call, not with the level itself.
  void LevelTo(int level) {
    UserDataManager::Instance().user->level = level;
    HintManager::Instance().AutoUpdateItemsHint();
  }
  std::vector<bool> entrance_;
};

// An entry holds the limit it was made for, plus 10000 while the item is new: 10003 is new at
// limit 3, and 3 is seen at limit 3. A recalculation marks the item new again only when the limit
// differs from the stored one, as when level 10 raises 3 to 5.
TEST_F(Hints, TheEntryOfAnItemAcrossLevelChangesAndPlacements) {
  HintManager& h = HintManager::Instance();
  EXPECT_EQ(h.GetStoreHintKey(kNew), "722050001");
  struct Step {
    const char* what;
    std::function<void()> act;
    int stored;
    bool itemDot, tabDot;
  };
  const Step steps[] = {
      {"level change: limit 3, one placed, no entry: new", [&] { LevelTo(1); }, 10003, true, true},
      {"the same limit again: unchanged", [&] { LevelTo(2); }, 10003, true, true},
      {"placed on the map: seen", [&] { h.HideItemHint(kNew); }, 3, false, false},
      {"the limit grows to 5: new again", [&] { LevelTo(10); }, 10005, true, true},
      {"seen at 5", [&] { h.HideItemHint(kNew); }, 5, false, false},
      {"all 5 placed while new: seen at the next level change",
       [&] {
         engine::Prefs::SetInt(h.GetStoreHintKey(kNew), 10005);
         // Four more buildings join the one from the town and make 5 of 5. Nothing more can be
         // placed, so the recalculation drops the 10000 and leaves 5.
         for (int x = 3; x <= 6; ++x) BuildingProxy::Instance().AddBuidingInfo(Grid(x, 5), kNew);
         LevelTo(11);
       },
       5, false, false},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Stored(kNew), s.stored) << s.what;
    EXPECT_EQ(h.IsItemHint(StoreRow(kNew)), s.itemDot) << s.what;
    EXPECT_EQ(h.IsTabHint("1_things"), s.tabDot) << s.what;
  }
  // The build button heard each placement: the stand still shows its dot.
  EXPECT_EQ(entrance_, (std::vector<bool>{true, true}));
}

// The stand's dot follows the placed count directly: one of two shows it, two of two hides it, and
// no entry is written.
TEST_F(Hints, FlowerStandsShowTheirDotWhileMoreMayBePlaced) {
  HintManager& h = HintManager::Instance();
  EXPECT_TRUE(h.IsItemHint(StoreRow(kStand)));
  EXPECT_EQ(Stored(kStand), 0);
  EXPECT_TRUE(h.IsTabHint("2_stands"));
  BuildingProxy::Instance().AddBuidingInfo(Grid(4, 4), kStand);
  EXPECT_FALSE(h.IsItemHint(StoreRow(kStand)));
  EXPECT_FALSE(h.IsTabHint("2_stands"));
}

TEST_F(Hints, UnmarkedAndLockedRows) {
  HintManager& h = HintManager::Instance();
  LevelTo(1);
  // A row above the level is not recomputed: its first entry comes with the unlocking level.
  EXPECT_EQ(Stored(kLater), 0);
  EXPECT_FALSE(h.IsItemHint(StoreRow(kLater)));
  LevelTo(5);
  // Level 5 still falls under the limit given from level 1, so the first entry is 10000 + 3.
  EXPECT_EQ(Stored(kLater), 10003);
  // An unmarked row never shows a dot, whatever its entry.
  EXPECT_EQ(Stored(kUnmarked), 10003);
  EXPECT_FALSE(h.IsItemHint(StoreRow(kUnmarked)));
  EXPECT_FALSE(h.IsItemHint(nullptr));
  // The second stand reaches its limit of 2. Without it the stand's own dot would keep the
  // entrance hint on.
  BuildingProxy::Instance().AddBuidingInfo(Grid(4, 4), kStand);
  // Nothing new anywhere once both are seen.
  h.HideItemHint(kNew);
  h.HideItemHint(kLater);
  EXPECT_FALSE(h.IsEntranceHint());
  EXPECT_EQ(ConstructionUnlockTipText(12), "Level 12 to unlock");
}

}  // namespace
}  // namespace buildings_test
