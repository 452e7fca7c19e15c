// Crop growth on a stepped server clock, the crop table and its payload mapping.
#include <gtest/gtest.h>

#include "tests/src/farm/farm_fixture.h"

namespace farm_test {
namespace {

class Plants : public FarmTest {};

TEST_F(Plants, StageFollowsTheShareOfGrowthAndRipensAtTheHarvestTime) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100), ""));
  PlantInfo* p = PlantProxy::Instance().GetPlant(Grid(0, 0));
  ASSERT_NE(p, nullptr);
  struct Case {
    int done;
    FlowerStatus stage;
    BuildableObject::ObjectStatus status;
    int left;
  };
  using S = BuildableObject::ObjectStatus;
  const std::vector<Case> cases = {{0, FlowerStatus::Seed, S::Running, 100},       {29, FlowerStatus::Seed, S::Running, 71},
                                   {30, FlowerStatus::Seedling, S::Running, 70},   {98, FlowerStatus::Seedling, S::Running, 2},
                                   {99, FlowerStatus::Maturity, S::Completed, 1}, {100, FlowerStatus::Maturity, S::Completed, 0},
                                   {500, FlowerStatus::Maturity, S::Completed, 0}};
  for (const Case& c : cases) {
    Clock(kT0 + c.done);
    EXPECT_EQ(p->flowerStatus(), c.stage) << c.done;
    EXPECT_EQ(p->Status(), c.status) << c.done;
    EXPECT_EQ(p->RemainingProgressTime(), c.left) << c.done;
  }
  // 99 % is ripe to look at, but the scissors wait for the harvest time.
  Clock(kT0 + 99);
  EXPECT_EQ(Farm::HarvestCrop(FlowerAt(Grid(0, 0))), "error_30404");
  // A harvest time further off than the growth (the clocks disagree) clamps to nothing done.
  p->plant.harvestTime = static_cast<std::int32_t>(kT0 + 500);
  EXPECT_EQ(p->ProgressTime(), 0);
  EXPECT_EQ(p->flowerStatus(), FlowerStatus::Seed);
}

TEST_F(Plants, PriceIsTheTierOfTheSecondsLeft) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100), ""));
  PlantInfo* p = PlantProxy::Instance().GetPlant(Grid(0, 0));
  const std::vector<std::pair<int, int>> cases = {{0, 4}, {40, 4}, {41, 2}, {70, 2}, {71, 1}, {99, 1}};
  for (auto [done, price] : cases) {
    Clock(kT0 + done);
    EXPECT_EQ(p->AccelerateCost(), price) << done;
  }
}

TEST_F(Plants, LoadSkipsCropsWithoutFieldSeedOrRow) {
  const std::string plants = Crop(1, kDaisy, kT0 + 10) + "," + Crop(99, kDaisy, kT0) + "," + Crop(2, 0, kT0) + "," +
                             Crop(3, 40019999, kT0) + R"(,"4":{"decorId":"four","seedId":40010001})" + "," +
                             Crop(6, kLily, kT0 + 5);
  Enter(Town(plants, ""));
  PlantProxy& proxy = PlantProxy::Instance();
  ASSERT_EQ(proxy.All().size(), 2u);
  EXPECT_EQ(proxy.GetPlant(Grid(0, 0))->ID(), kDaisy);
  EXPECT_EQ(proxy.GetPlant(Grid(10, 0))->ID(), kLily);
  EXPECT_EQ(proxy.GetPlant(Grid(2, 0)), nullptr);
  // The map puts each crop on its field's start cell.
  ASSERT_NE(FlowerAt(Grid(0, 0)), nullptr);
  ASSERT_NE(FlowerAt(Grid(10, 0)), nullptr);
  EXPECT_EQ(map_->ThingAt(1, 1)->DefID, kField);
  EXPECT_EQ(map_->ThingAt(0, 0)->DefID, kDaisy);
  EXPECT_EQ(map_->ThingAt(0, 0)->Layer, 3);
  // The player data asks whether a crop of the town grows an item.
  EXPECT_TRUE(DataHooks::Get().cropGrows(kDaisy));
  EXPECT_FALSE(DataHooks::Get().cropGrows(kSlow));
}

TEST_F(Plants, TableOperationsTreatMissingCellsAsNothing) {
  Enter(Town("", ""));
  PlantProxy& proxy = PlantProxy::Instance();
  EXPECT_EQ(proxy.AddPlant(Grid(0, 0), 0), nullptr);
  EXPECT_EQ(proxy.AddPlant(Grid(0, 0), 40019999), nullptr);
  const std::int64_t sown = FarmNow();
  PlantInfo* a = proxy.AddPlant(Grid(0, 0), kDaisy);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->plant.harvestTime, sown + 100);
  EXPECT_EQ(a->ProgressTime(), 0);
  EXPECT_EQ(a->flowerStatus(), FlowerStatus::Seed);
  proxy.PayForSpeedUp(Grid(0, 0));
  EXPECT_EQ(a->flowerStatus(), FlowerStatus::Maturity);
  proxy.PayForSpeedUp(Grid(4, 4));  // nothing there
  proxy.AddPlant(Grid(2, 0), kSlow);
  // A move onto a sown field would lose a crop: it is left where it was.
  proxy.UpdatePlant(Grid(0, 0), Grid(2, 0));
  EXPECT_EQ(proxy.GetPlant(Grid(0, 0)), a);
  proxy.UpdatePlant(Grid(0, 0), Grid(0, 2));
  EXPECT_EQ(proxy.GetPlant(Grid(0, 2)), a);
  EXPECT_EQ(a->startGrid().y, 2);
  proxy.HarvestPlant(Grid(0, 2));
  proxy.HarvestPlant(Grid(0, 2));
  EXPECT_EQ(proxy.GetPlant(Grid(0, 2)), nullptr);
  // The cell without a crop answers with its tree.
  EXPECT_EQ(proxy.GetBuildableObject(Grid(0, 2)), nullptr);
}

// A login with a server branch loads the tables again while the town still stands: the crops,
// their map things and the tree keep reading the rows they were made with (the next load of the
// town takes the new ones), never freed memory.
TEST_F(Plants, CropsAndTreesOutliveATableReload) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100), Tree(kT0 + 40, 2)));
  PlantInfo* p = PlantProxy::Instance().GetPlant(Grid(0, 0));
  TreeInfo* t = TreeProxy::Instance().GetTree(Grid(12, 0));
  FlowerCtrller* crop = FlowerAt(Grid(0, 0));
  ASSERT_TRUE(p && t && crop);
  // The other rooms' tables stay alive to the end of the run: only the farm's rows are under test.
  static std::vector<ConfigManager::TableMap> kept;
  kept.push_back(ConfigManager::Instance()->configurations());
  kept.back().erase(FullNameOf<Bm_plant_cropConfig>());
  kept.back().erase(FullNameOf<Bm_building_fruiterConfig>());
  config_test::ConfigBundle other;
  other.Table(std::vector<Bm_plant_cropConfig>{{kDaisy, 2101, 200, 9, 1, 5, 1, true}});
  const std::string path = path_ + ".other";
  engine::Files::WriteAtomic(path, other.Bytes());
  ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(path).ok);
  EXPECT_EQ(p->MaxProgressTime(), 100);
  EXPECT_EQ(p->cropConfig()->cropCount, 3);
  EXPECT_EQ(crop->crop->growth, 100);
  EXPECT_EQ(t->MaxProgressTime(), 40);
  EXPECT_EQ(t->GetStatus(), TreeStatus::Seed);
  Clock(kT0 + 100);
  world_.StepFrames(3);
  EXPECT_EQ(p->flowerStatus(), FlowerStatus::Maturity);
  // New crops take the new row.
  PlantInfo* fresh = PlantProxy::Instance().AddPlant(Grid(2, 0), kDaisy);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->MaxProgressTime(), 200);
}

TEST_F(Plants, HarvestCountTruncatesTheFieldMultiplier) {
  EXPECT_EQ(Farm::CropYield(kDaisy, kField), 3);
  EXPECT_EQ(Farm::CropYield(kLily, kPond), 4);  // 3 x 1.5
  EXPECT_EQ(Farm::CropYield(kDaisy, 0), 3);
  EXPECT_EQ(Farm::CropYield(40019999, kField), 0);
}

}  // namespace
}  // namespace farm_test
