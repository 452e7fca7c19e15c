// A town with two ordinary fields side by side, one below, a pond bed and an apple tree, crop
// rows of 100 s and 3600 s, a water crop, speed-up tiers and the robot's "revive" band.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/ui/register.h"
#include "src/config/rows/Bm_building_fruiterConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_game_npc_settingConfig.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/config/rows/Bm_plant_cropConfig.h"
#include "src/config/rows/Bm_plant_crop_parameterConfig.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/farm/farm_actions.h"
#include "src/farm/farm_setup.h"
#include "tests/src/map/map_fixture.h"

namespace farm_test {

using namespace map_test;
using namespace Bellmeadow::Config;

// Tests and the tables below share these ids, but Town() and Tree() spell some of them out as
// digits in their JSON text, so changing a value here means changing it there too.
constexpr int kField = 21010001, kPond = 21020001, kTree = 26010001;
constexpr int kDaisy = 40010001, kSlow = 40010002, kLily = 40020001, kApple = 42010001, kAxe = 41020001;
// Server second at which each test starts. Harvest and grown times are absolute, so tests write
// them as offsets from it: kT0 + 50 is a crop with 50 s to go.
constexpr std::int64_t kT0 = 100000;

inline Bm_buildingConfig FarmRow(int id, int w, int layer) {
  Bm_buildingConfig r = Row(id, w, w);
  r.layer = layer;
  r.rotatable = r.storable = false;
  return r;
}

// A test builds a payload with Town(), Crop() and Tree(), passes it to Enter(), then moves time
// with Clock() and reads the requests sent through Count().
class FarmTest : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 19, 19}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1)});
    b.Table(std::vector<Bm_buildingConfig>{FarmRow(kField, 2, 1), FarmRow(kPond, 2, 1), FarmRow(kTree, 1, 3)});
    b.Table(std::vector<Module_item_defConfig>{
        Res(kField, "field"), Res(kPond, "field_water"), data_test::Def(kTree, 2601),
        data_test::Def(kDaisy, 4001), data_test::Def(kSlow, 4001), data_test::Def(kLily, 4002),
        data_test::Def(kApple, 4201), data_test::Def(kAxe, 4102), data_test::Def(10000001, 1000),
        data_test::Def(11000001, 1100)});
    // The second value ties a crop to its bed: 2101 matches the kField row of the parameter table,
    // 2102 the kPond row. The seventh gives the colour tab of the seed menu, so kSlow is the one
    // in tab 2.
    b.Table(std::vector<Bm_plant_cropConfig>{{kDaisy, 2101, 100, 3, 1, 5, 1, true},
                                             {kSlow, 2101, 3600, 2, 3, 5, 2, true},
                                             {kLily, 2102, 100, 3, 2, 5, 3, false}});
    b.Table(std::vector<Bm_plant_crop_parameterConfig>{{kField, 2101, 1.0, 1.0, 1.0}, {kPond, 2102, 1.0, 1.5, 1.0}});
    Bm_game_speedupConfig tiers;
    tiers.coolDownId = 5;
    // Each key is the least number of seconds left for its price. A crop with 50 s to go falls
    // under "30" and costs 2, taking the purse of 20 to 18.
    tiers.gemCosts = {{"0", 1}, {"30", 2}, {"60", 4}};
    b.Table(std::vector<Bm_game_speedupConfig>{tiers});
    Bm_building_fruiterConfig tree;
    tree.fruiterId = kTree;
    tree.fruitId = "0720142010001";
    // Added to the moment of harvest: a tree picked at kT0 + 1 with a round left is next grown at
    // 100041.
    tree.growCycle = 40;
    tree.harvestTime = 2;
    tree.harvestCount = 3;
    tree.exp = 2;
    tree.reviveCount = 1;
    tree.coolDownId = 5;
    tree.removeItemId = "0740141020001";
    tree.removeItemQuantity = 1;
    tree.giftId = "0720142010001";
    tree.giftQuantity = 2;
    tree.giftExp = 5;
    b.Table(std::vector<Bm_building_fruiterConfig>{tree});
    Bm_game_npc_settingConfig revive;
    revive.indexId = "revive";
    revive.idleTimes = {{"2", 20}, {"5", 0}};
    b.Table(std::vector<Bm_game_npc_settingConfig>{revive});
    Bm_gameConfig game;
    game.helpTimeDailyLimit = 2;
    b.Table(std::vector<Bm_gameConfig>{game});
    b.Table(Unlocks());
  }
  void SetUp() override {
    MapTest::SetUp();
    ServerTime::Instance().SetServerSecond(kT0);
    // The tree's letter carries labels.
    auto& registry = engine::assets::ComponentRegistry::Global();
    // The registry is global and outlives a single test, so the components are registered just
    // once per process.
    if (!registry.Find("Label")) engine::ui::RegisterComponents(registry);
    InstallFarm();
  }
  // Fields at (0,0), (2,0), (0,2), (4,0), (6,0); the pond at (10,0); the tree at (12,0).
  std::vector<Placed> Things() const {
    // The third value is the decor id that crop and tree records refer to: Crop(3, ...) stands on
    // the field at (0,2), and Tree() relies on 7. Fields are two cells wide, so (1,1) still
    // belongs to field 1.
    return {{0, 0, 1, kField}, {2, 0, 2, kField}, {0, 2, 3, kField}, {4, 0, 4, kField},
            {6, 0, 5, kField}, {10, 0, 6, kPond}, {12, 0, 7, kTree}};
  }
  // The town with its crops ("decor" -> seed, harvestTime) and the tree record, seeds in stock.
  std::string Town(const std::string& plants, const std::string& tree, int level = 1, int seeds = 3) {
    std::string t = TownText("[1]", Things(), 500, 20);
    // 9 is the length of the text replaced. Both searched texts must occur literally in what
    // TownText returns, since replace throws when find yields npos.
    t.replace(t.find(R"("level":1)"), 9, R"("level":)" + std::to_string(level));
    const std::string items = R"({"a":{"1":{"itemDefId":22010001,"count":1}}})";
    // kSlow is left out on purpose of the stock, so the seed menu reports it with a count of 0.
    t.replace(t.find(items), items.size(),
              R"({"40010001":{"1":{"itemId":1,"itemDefId":40010001,"count":)" + std::to_string(seeds) +
                  R"(}},"40020001":{"2":{"itemId":2,"itemDefId":40020001,"count":1}},)" +
                  R"("41020001":{"3":{"itemId":3,"itemDefId":41020001,"count":1}}})");
    // Drops the outer closing brace so that the two lists become members of the same object; the
    // final "}}" closes treeList and then the town.
    t.pop_back();
    return t + R"(,"plantList":{)" + plants + R"(},"treeList":{)" + tree + "}}";
  }
  // Yields one member without a trailing comma; a caller with several crops joins them with ",".
  static std::string Crop(int decor, int seed, std::int64_t harvest) {
    return "\"" + std::to_string(decor) + "\":{\"decorId\":" + std::to_string(decor) + ",\"userId\":7,\"seedId\":" +
           std::to_string(seed) + ",\"harvestTime\":" + std::to_string(harvest) + "}";
  }
  static std::string Tree(std::int64_t grown, int rounds, int destroy = 0, int canRevive = 0, int revives = 1) {
    return "\"7\":{\"userId\":7,\"decorId\":7,\"grownTime\":" + std::to_string(grown) + ",\"roundCount\":" +
           std::to_string(rounds) + ",\"isDestroy\":" + std::to_string(destroy) + ",\"fruit\":\"0720142010001\"," +
           "\"fruitCount\":3,\"reviveCount\":" + std::to_string(revives) + ",\"canRevive\":" + std::to_string(canRevive) + "}";
  }
  // A second entry in one test leaves the old town first, as the session does between towns.
  void Enter(const std::string& payload) {
    if (MapCtrller::I) MapCtrller::I->ClearAllThings();
    MapTest::Enter(payload);
  }
  // Visits the town of the payload (another player's) from the town entered before.
  void Visit(const std::string& payload) {
    auto& h = DataManager::hooks();
    std::function<void(std::optional<GameInitAck>)> answer;
    // Keeps the success callback instead of calling it, so the reply can be delivered after
    // EnterVisit has returned.
    h.sendVisitInit = [&answer](int, int, std::function<void(std::optional<GameInitAck>)> ok, std::function<void(int)>) {
      answer = std::move(ok);
    };
    DataManager::Instance()->EnterVisit(8, 1);
    // The answer comes after the own town was torn down, as from the server.
    ASSERT_TRUE(answer);
    answer(Payload(payload));
    for (int i = 0; i < 400 && !(MapCtrller::I && MapCtrller::I->bInitedData); ++i) world_.StepFrames(1);
    ASSERT_TRUE(MapCtrller::I && MapCtrller::I->bInitedData);
  }
  void Clock(std::int64_t s) { ServerTime::Instance().SetServerSecond(s); }
  // Runs frames until the crops just sown stand on the map.
  void Settle() { world_.StepFrames(2); }
  int Count(const std::string& api) {
    int n = 0;
    // A prefix test: the added space keeps "plant.plant" from also counting a longer name that
    // begins the same way.
    for (const std::string& s : Sent()) n += s.rfind(api + " ", 0) == 0;
    return n;
  }
};

}  // namespace farm_test
