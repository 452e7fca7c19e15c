// A world with the level, item and warehouse tables loaded and an own-town payload at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"
#include "tests/src/config/config_fixture.h"

namespace data_test {

using namespace Bellmeadow::Config;

// The integer division keeps the digits above the last six: 42010001 gives 42 and so depot 2402,
// while 22060005 gives 22 and keeps 0, which means no depot.
inline Module_item_defConfig Def(int id, int type, double quickBuyCost = 0.0) {
  Module_item_defConfig d;
  d.itemDefId = id;
  d.type = type;
  d.resourceId = "r" + std::to_string(id);
  d.quickBuyCost = quickBuyCost;
  // Flowers (42...) go to the flower depot, goods (40...) to the goods depot.
  d.warehouseId = id / 1000000 == 42 ? 2402 : id / 1000000 == 40 ? 2401 : 0;
  return d;
}

// The text must end with the brace of the outer object, because the drops tests strip that one
// character to append more members. The stock is fixed at 4 of 42010001 and 3 of 40010001, and
// expected numbers in several tests are computed from it.
inline std::string OwnPayload(int userId = 7, int level = 1, int exp = 0, int token = 100, int money = 50) {
  return R"({"profile":{"userId":)" + std::to_string(userId) + R"(,"level":)" + std::to_string(level) +
         R"(,"exp":)" + std::to_string(exp) + R"(,"token":)" + std::to_string(token) +
         R"(},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},"":{"infoType":5,"info":"\"T\\u4e2down\""}},)"
         R"("profilePayment":{"money":)" + std::to_string(money) +
         R"(},"itemList":{"a":{"1":{"itemDefId":42010001,"count":4}},"b":{"2":{"itemDefId":40010001,"count":3}}},)"
         R"("townName":"\"Home\"","buildingList":{"9":{"x":1}}})";
}

// Base fixture that writes its tables to a bundle file and loads them through ConfigManager.
// Derived fixtures vary the tables through the virtual methods.
class DataTest : public ::testing::Test {
 protected:
  // No payload is loaded here. A derived fixture that needs a user calls this first and then Init,
  // so the tables are in place by then.
  void SetUp() override {
    std::vector<Module_profile_levelConfig> levels;
    int thresholds[] = {0, 0, 10, 30, 60, 100, 150};
    // Levels 1 to 7 take the listed thresholds and each later level adds 50, so level 10 gets 150
    // + 50 * 3 = 300.
    for (int l = 1; l <= LevelCount(); ++l) levels.push_back({l, l <= 7 ? thresholds[l - 1] : 150 + 50 * (l - 7)});
    std::vector<Module_item_defConfig> defs = {Def(42010001, 4201, 2.5), Def(40010001, 4001, 0.5),
                                               Def(22060005, 2206), Def(10000001, 1000), Def(11000001, 1100)};
    for (const auto& d : MoreDefs()) defs.push_back(d);
    config_test::ConfigBundle bundle;
    std::vector<Bm_game_system_unlockConfig> unlocks = {{17000013, 4}, {17000014, 0}};
    bundle.Table(levels).Table(defs).Table(unlocks);
    // Has to come before Bytes() below, so that the extra tables end up in the same file.
    AddTables(bundle);
    path_ = roots_.data() + "/tables.ab";
    engine::Files::WriteAtomic(path_, bundle.Bytes());
    auto r = ConfigManager::Instance()->LoadBundleFile(path_);
    ASSERT_TRUE(r.ok) << r.error;
    DataManager::Instance();
  }
  // Rows of the level table (the highest level is one below); further tables of a test.
  virtual int LevelCount() const { return 7; }
  virtual void AddTables(config_test::ConfigBundle&) {}
  // Item rows a test adds to the item table.
  virtual std::vector<Module_item_defConfig> MoreDefs() const { return {}; }
  // The result is dereferenced unchecked, so the text has to be valid for GameInitAck.
  GameInitAck Payload(const std::string& text) { return *DataUtility::CopyDataStructure<GameInitAck>(text); }

  // Declared before the world, so it is constructed first and destroyed last.
  config_test::TempRoots roots_;
  engine::testing::World world_;
  std::string path_;
};

}  // namespace data_test
