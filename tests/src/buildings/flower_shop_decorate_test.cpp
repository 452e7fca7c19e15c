// A decorating run of the flower shop from the building shop hides the shop's decorations that
// would cover what it paints and shows them again when the run ends.
#include <gtest/gtest.h>

#include "src/buildings/flower_shop_cells.h"
#include "src/buildings/thing_factory_run.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

constexpr int kWall = 20010001, kOldWall = 20010002, kFloor = 20020001, kOldFloor = 20020002;

class Decorate : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {4, 0, 10, 9, 12}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1), Block(4, {4}, 2)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(4)});
    std::vector<Bm_buildingConfig> rows;
    std::vector<Module_item_defConfig> defs;
    std::vector<Module_item_storeConfig> store;
    for (int id : {kWall, kOldWall, kFloor, kOldFloor}) {
      Bm_buildingConfig r = Row(id, 1, 1, true, 2);
      r.layer = id / 10000 == 2001 ? 2 : 1;
      r.limits = {{"1", 200}};
      rows.push_back(r);
      defs.push_back(data_test::Def(id, id / 10000));
      Module_item_storeConfig s;
      s.itemDefId = id;
      s.storeType = 1;
      s.level = 1;
      s.moneyType = "0741111000001";
      s.priceBase = 5;
      s.discount = 1.0;
      store.push_back(s);
    }
    defs.push_back(data_test::Def(11000001, 1100));
    AddRows(rows, defs);
    b.Table(rows);
    b.Table(defs);
    b.Table(store);
  }
  void SetUp() override {
    MapTest::SetUp();
    FlowerShopCells& shop = FlowerShopCells::Get();
    shop.present = [] { return true; };
    shop.wallGrids = [] { return std::vector<Grid>{Grid(0, 10), Grid(0, 11)}; };
    // The payload's grounds name each tile on its own layer.
    std::vector<Placed> things = {{0, 10, 801, kOldWall}, {3, 11, 802, kOldFloor}};
    for (const Placed& p : Decorations()) things.push_back(p);
    std::string town = TownText("1,4", things);
    for (auto [from, to] : {std::pair{R"("layer3":801)", R"("layer2":801)"}, {R"("layer3":802)", R"("layer1":802)"}})
      town.replace(town.find(from), std::string(from).size(), to);
    Enter(town);
  }
  virtual std::vector<Placed> Decorations() const { return {}; }
  virtual void AddRows(std::vector<Bm_buildingConfig>&, std::vector<Module_item_defConfig>&) {}
};

// A wall decoration, a piece of furniture and a carpet stand in the shop.
constexpr int kPicture = 23020001, kTable = 23030001, kRug = 23040001;

class DecoratedShop : public Decorate {
 protected:
  void AddRows(std::vector<Bm_buildingConfig>& rows, std::vector<Module_item_defConfig>& defs) override {
    for (int id : {kPicture, kTable, kRug}) {
      rows.push_back(Row(id, 1, 1, true, 2));
      defs.push_back(data_test::Def(id, id / 10000));
    }
  }
  std::vector<Placed> Decorations() const override {
    return {{6, 10, 901, kPicture}, {7, 11, 902, kTable}, {8, 12, 903, kRug}};
  }
  // The decorations whose picture is hidden, in the order picture, table, rug.
  std::vector<int> Hidden() {
    std::vector<int> out;
    for (auto [x, y, id] : {std::tuple{6, 10, kPicture}, {7, 11, kTable}, {8, 12, kRug}})
      if (map_->CellLine(x, y).find(" hidden") != std::string::npos) out.push_back(id);
    return out;
  }
};

// Painting hides the decorations that would cover the painted tiles, greys the tiles the piece
// leaves alone, and the end of the run (or a release off the shop's land) shows them again.
TEST_F(DecoratedShop, ARunHidesTheDecorationsOverWhatItPaints) {
  ThingFactoryRun& run = ThingFactoryRun::Instance();
  std::vector<int> greyed;
  run.flowerShop.highlight = [&greyed](int sub) { greyed.push_back(sub); };
  // The flower shop's painting stands in as a count of pieces, each with its undo.
  int pending = 0;
  run.flowerShop.decorate = [&pending](int, const Grid&) {
    ++pending;
    return std::function<void()>([&pending] { --pending; });
  };
  run.flowerShop.pendingCount = [&pending] { return pending; };
  run.flowerShop.rollBack = [&pending] { pending = 0; };
  run.Reset();
  ASSERT_EQ(Hidden(), std::vector<int>{});
  struct Case {
    int piece;
    std::vector<int> hidden;
  };
  const Case cases[] = {{kFloor, {kPicture, kTable, kRug}}, {kWall, {kPicture, kTable, kRug}}, {kPicture, {kTable, kRug}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    greyed.clear();
    run.onDecorateStart(c.piece);
    EXPECT_EQ(Hidden(), c.hidden);
    EXPECT_EQ(greyed, std::vector<int>{c.piece / 10000});
    run.handleNo();  // nothing painted: the run ends at once
    EXPECT_EQ(Hidden(), std::vector<int>{});
    EXPECT_EQ(greyed, (std::vector<int>{c.piece / 10000, 0}));
  }
  // Released off the town's land: shown again, the run stays open; a painted and cancelled run
  // shows them too.
  run.onDecorateStart(kFloor);
  EXPECT_EQ(run.onDecorationRelease(kFloor, Grid(40, 40), 3), "released off unlocked land");
  EXPECT_EQ(Hidden(), std::vector<int>{});
  EXPECT_TRUE(run.running());
  run.handleNo();
  run.onDecorateStart(kFloor);
  EXPECT_EQ(run.onDecorationRelease(kFloor, Grid(2, 11), 3), "");
  map_->ClickBlockCallback(Grid(4, 11));
  world_.StepFrames(1);
  EXPECT_EQ(run.decoratedTimes, 1);
  EXPECT_EQ(Hidden().size(), 3u);
  run.handleNo();
  EXPECT_EQ(Hidden(), std::vector<int>{});
  run.Reset();
  run.flowerShop = {};
}

}  // namespace
}  // namespace buildings_test
