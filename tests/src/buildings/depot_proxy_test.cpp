/*
 * Tests how the depot proxy measures stored goods against a warehouse row's limit, how it judges a
 * list of item gains and costs in advance, and which rows a depot reads after the tables are
 * reloaded. The fixture supplies the warehouse rows, enters a town with one placed depot and adds
 * goods through the item proxy. The proxies are shared instances, so stock added early in a test
 * counts in its later checks. A check returns 0 when the list may go ahead and a negative code
 * when it may not.
 */
#include <gtest/gtest.h>

#include "src/buildings/depot_proxy.h"
#include "src/data/data_hooks.h"
#include "src/data/entity.h"
#include "src/data/vo.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

constexpr int kDepot = 24010001, kGoods = 40010001;

// The goods depot (limit 100) placed at [0,0]; goods are stored in it.
class Depot : public MapTest {
 protected:
  // Each row gives a building id, its depot type and its item limit. Two ids share type 2401, and
  // the only row of type 2402 has a limit of 0.
  void AddTables(config_test::ConfigBundle& b) override {
    MapTest::AddTables(b);
    b.Table(std::vector<Bm_building_warehouseConfig>{{kDepot, 2401, 100}, {24010002, 2401, 150}, {24020001, 2402, 0}});
  }
  void EnterWith(int goods) {
    Enter(TownText("[1,2,4]", {{0, 0, 13, kDepot}}));
    if (goods) ItemProxy::Instance().AddItem(kGoods, goods);
  }
  // The pointers lead into the by-value list, so they are valid only until this call returns.
  int Check(std::vector<EntityData> list, bool once = true, bool anyway = false) {
    std::vector<const EntityData*> ptrs;
    for (const auto& e : list) ptrs.push_back(&e);
    return DepotProxy::Instance().CanDoEntityBehaviour(ptrs, once, anyway);
  }
};

EntityData Gain(int n) { return EntityData(EntityBehaviourType::Gain, kGoods, n); }
EntityData Use(int n) { return EntityData(EntityBehaviourType::Consume, kGoods, n); }

TEST_F(Depot, CapacityCheckAtTheLimitEdges) {
  EnterWith(95);
  DepotInfo* d = DepotProxy::Instance().GetDepotByDepotType(2401);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->itemsAmount(), 95);
  EXPECT_FLOAT_EQ(d->percent(), 0.95f);
  struct Case {
    const char* what;
    std::vector<EntityData> list;
    bool once, anyway;
    int want;
  };
  // Each case starts from 95 of 100. With the once flag Gain(10) passes because 95 is still below
  // the limit, but it leaves the tally at 105, so a following Gain(1) gets -2. In the
  // running-count case 95 + 50 = 145 covers a cost of 140, which the stock alone would not.
  const std::vector<Case> cases = {
      {"one rise may cross the limit", {Gain(10)}, true, false, 0},
      {"not without the once flag", {Gain(10)}, false, false, -2},
      {"a second rise past it fails", {Gain(10), Gain(1)}, true, false, -2},
      {"exactly to the limit", {Gain(5)}, false, false, 0},
      {"a cost beyond the count", {Use(96)}, true, false, -3},
      {"add any way skips the limit", {Gain(50), Gain(50)}, false, true, 0},
      {"counts run over the list", {Gain(50), Use(140)}, true, true, 0},
      {"a zero count is skipped", {Gain(0)}, false, false, 0},
      {"a currency has no depot", {EntityData(EntityBehaviourType::Gain, 11000001, 9999)}, false, false, 0},
      {"a reduce changes no tally", {EntityData(EntityBehaviourType::Reduce, kGoods, 500)}, false, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.list, c.once, c.anyway), c.want) << c.what;
  // Through the player data's hook.
  DataHooks::DepotInfo info;
  ASSERT_TRUE(DataHooks::Get().depotOf(kGoods, info));
  EXPECT_EQ(info.fill, 95);
  EXPECT_EQ(info.itemLimit, 100);
  EXPECT_FALSE(DepotProxy::Instance().IsDepotUpperLimitByItemId(kGoods));
  ItemProxy::Instance().AddItem(kGoods, 5);
  EXPECT_TRUE(DepotProxy::Instance().IsDepotUpperLimitByItemId(kGoods));
  EXPECT_EQ(Check({Gain(1)}, true, false), -2);  // already full: no rise at all
}

// A lookup by type needs a placed depot, while a lookup by building id needs only a table row.
TEST_F(Depot, NoPlacedDepotMeansNoLimitAndAZeroLimitIsFull) {
  EnterWith(0);
  // No flower depot stands: flowers pass unchecked.
  EXPECT_EQ(DepotProxy::Instance().GetDepotByDepotType(2402), nullptr);
  EXPECT_EQ(Check({EntityData(EntityBehaviourType::Gain, 42010001, 1000)}, false, false), 0);
  DepotInfo* flowers = DepotProxy::Instance().GetDepotByBuildingId(24020001);
  ASSERT_NE(flowers, nullptr);
  // A limit of 0 cannot be divided by, so the fill reads as full.
  EXPECT_FLOAT_EQ(flowers->percent(), 1.0f);
  EXPECT_EQ(DepotProxy::Instance().GetDepotByBuildingId(99), nullptr);
  EXPECT_EQ(DepotInfo::DEPOT_Max, 150);
}

// A login with a server branch loads the tables again and the depots index them anew: a depot
// handed out before keeps reading its own rows, never freed memory.
TEST_F(Depot, ADepotKeepsItsRowsOverATableReload) {
  EnterWith(0);
  DepotInfo* d = DepotProxy::Instance().GetDepotByBuildingId(kDepot);
  ASSERT_TRUE(d && d->depotConfig);
  // The other tables stay alive to the end of the run: only the warehouse rows are under test.
  static std::vector<ConfigManager::TableMap> kept;
  kept.push_back(ConfigManager::Instance()->configurations());
  // The kept copy must not hold the old warehouse rows itself, or the reads through d below would
  // pass even if the depot did not keep them alive.
  kept.back().erase(FullNameOf<Bm_building_warehouseConfig>());
  config_test::ConfigBundle other;
  other.Table(std::vector<Bm_building_warehouseConfig>{{kDepot, 2401, 300}});
  const std::string path = path_ + ".other";
  engine::Files::WriteAtomic(path, other.Bytes());
  ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(path).ok);
  DepotProxy::Instance().Init(GameInitAck{});
  // The loaded table now says 300 for this id, so 100 can only come from the old row.
  EXPECT_EQ(d->depotConfig->itemLimit, 100);
  EXPECT_EQ(d->depotConfig->buildingDefId, kDepot);
  EXPECT_FLOAT_EQ(d->percent(), 0.0f);
  // After this call a lookup hands out a depot built on the reloaded row.
  DepotProxy::Instance().NewOrClear();
  DepotInfo* fresh = DepotProxy::Instance().GetDepotByBuildingId(kDepot);
  ASSERT_TRUE(fresh && fresh->depotConfig);
  EXPECT_EQ(fresh->depotConfig->itemLimit, 300);
}

}  // namespace
}  // namespace buildings_test
