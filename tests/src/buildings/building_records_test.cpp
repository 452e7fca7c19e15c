// The building mirror of one town without a map: the placed-thing record's cells and layers, the
// proxy's lookups and changes, the construction chain, and what the building requests put on the
// wire and take from their answers.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/json.h"
#include "src/buildings/building_chain.h"
#include "src/buildings/building_info.h"
#include "src/core/request_queue_manager.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

constexpr int kLand = 21010001, kFloor = 22070001, kBench = 22010001, kBench2 = 22010002, kBig = 22020001;
constexpr int kSite = 22810001, kL1 = 22810002, kL2 = 22810003, kLoopA = 22900001, kLoopB = 22900002;

Bm_building_upgradeConfig Step(int id, int type, int next, std::string c1 = "-1", std::string c2 = "-1",
                               std::string c3 = "-1") {
  Bm_building_upgradeConfig c;
  c.buildingDefId = id;
  c.upgradeType = type;
  c.upgradeBuildingId = next;
  c.upgradeItemId_1 = std::move(c1);
  c.upgradeItemCount_1 = 1;
  c.upgradeItemId_2 = std::move(c2);
  c.upgradeItemCount_2 = 2;
  c.upgradeItemId_3 = std::move(c3);
  c.upgradeItemCount_3 = 3;
  return c;
}

Bm_buildingConfig OnLayer(int id, int layer, int w = 1, int h = 1) {
  Bm_buildingConfig r = Row(id, w, h);
  r.layer = layer;
  return r;
}

class Records : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_buildingConfig>{OnLayer(kLand, 1), OnLayer(kFloor, 2), Row(kBench, 1, 1), Row(kBench2, 1, 1),
                                           Row(kBig, 2, 3), Row(kSite, 1, 1), Row(kL1, 1, 1), Row(kL2, 1, 1),
                                           Row(kLoopA, 1, 1), Row(kLoopB, 1, 1)});
    std::vector<Module_item_defConfig> defs;
    for (int id : {kLand, kFloor, kBench, kBench2, kBig, kSite, kL1, kL2, kLoopA, kLoopB})
      defs.push_back(data_test::Def(id, id / 10000));
    b.Table(defs);
    // A second row leading to L2 comes after L1's: the first in table order is L2's previous.
    b.Table(std::vector<Bm_building_upgradeConfig>{
        Step(kSite, 1, kL1, "0740143010001"), Step(kL1, 2, kL2, "0740143010001", "-1", "0740143010002"),
        Step(kBench, 2, kL2), Step(kL2, 2, -1), Step(kLoopA, 2, kLoopB), Step(kLoopB, 2, kLoopA)});
  }
  void SetUp() override {
    MapTest::SetUp();
    RequestQueueManager::AllowSendManually = false;
  }
  BuildingProxy& P() { return BuildingProxy::Instance(); }
  void Load(const std::string& grounds, const std::string& buildings) {
    P().NewOrClear();
    P().InitFrom(Json::parse(grounds), Json::parse(buildings));
  }
  static std::string Building(int decor, int def, int orient = 3) {
    return "\"" + std::to_string(decor) + "\":{\"decorId\":" + std::to_string(decor) +
           ",\"buildingDefId\":" + std::to_string(def) + ",\"orient\":" + std::to_string(orient) + "}";
  }
};

TEST_F(Records, CellsLayersAndContainment) {
  auto big = ConfigManager::Instance()->FindRow<Bm_buildingConfig>(
      [](const Bm_buildingConfig& r) { return r.buildingDefId == kBig; });
  ASSERT_NE(big, nullptr);
  auto ground = std::make_shared<Vo::Ground>();
  ground->gridId = "10x20";
  auto building = std::make_shared<Vo::Building>();
  building->decorId = 5;
  building->buildingDefId = kBig;
  BuildingInfo info(big, nullptr, building, ground);
  // An [2, 3] footprint from (10, 20): only East swaps the extents.
  const struct {
    int orient;
    Grid end;
  } ends[] = {{3, {11, 22}}, {1, {12, 21}}, {2, {11, 22}}, {4, {11, 22}}, {0, {11, 22}}};
  for (const auto& e : ends) {
    info.Rotate(e.orient);
    EXPECT_EQ(info.endGrid, e.end) << "orient " << e.orient;
  }
  info.Rotate(3);
  for (Grid g : {Grid(10, 20), Grid(11, 20), Grid(10, 22), Grid(11, 22)}) EXPECT_TRUE(info.ContainsGrid(g)) << GridText(g);
  for (Grid g : {Grid(9, 20), Grid(12, 21), Grid(10, 19), Grid(11, 23)}) EXPECT_FALSE(info.ContainsGrid(g)) << GridText(g);

  // The layer holding the thing: its instance id, or its definition id while placed locally;
  // a value of 0 or less never matches.
  ground->layer2 = 5;
  EXPECT_EQ(info.groundInfoLayer(), 2);
  info.UpdateGroundById(-1);
  EXPECT_EQ(ground->layer2, -1);
  EXPECT_EQ(ground->layer1, 0);
  EXPECT_EQ(info.groundInfoLayer(), 0);
  ground->layer3 = kBig;
  EXPECT_EQ(info.groundInfoLayer(), 3);
  building->decorId = 0;
  ground->layer3 = 0;
  EXPECT_EQ(info.groundInfoLayer(), 0);

  // A new row alone leaves the cells until the next turn.
  auto bench = ConfigManager::Instance()->FindRow<Bm_buildingConfig>(
      [](const Bm_buildingConfig& r) { return r.buildingDefId == kBench; });
  info.UpdateBuildingConfig(bench, nullptr);
  EXPECT_EQ(info.endGrid, Grid(11, 22));
  info.Rotate(3);
  EXPECT_EQ(info.endGrid, Grid(10, 20));
}

// A login with a server branch loads the tables again while the town's records stand: a
// building keeps reading the row and item definition it was made with, never freed memory, and
// a building made afterwards takes the new rows.
TEST_F(Records, BuildingsAndItemsOutliveATableReload) {
  BuildingInfo* big = P().AddBuidingInfo(Grid(5, 5), kBig);
  ASSERT_TRUE(big && big->buildingConfig && big->itemInfo && big->itemInfo->itemDef);
  const ItemInfo* item = big->itemInfo;
  // The other tables stay alive to the end of the run: only these two rows are under test.
  static std::vector<ConfigManager::TableMap> kept;
  kept.push_back(ConfigManager::Instance()->configurations());
  kept.back().erase(FullNameOf<Bm_buildingConfig>());
  kept.back().erase(FullNameOf<Module_item_defConfig>());
  config_test::ConfigBundle other;
  other.Table(std::vector<Bm_buildingConfig>{Row(kBig, 4, 4), Row(kBench, 1, 1)});
  other.Table(std::vector<Module_item_defConfig>{data_test::Def(kBig, 2203), data_test::Def(kBench, 2201)});
  const std::string path = path_ + ".other";
  engine::Files::WriteAtomic(path, other.Bytes());
  ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(path).ok);
  EXPECT_EQ(big->buildingConfig->areas, (std::vector<int>{2, 3}));
  EXPECT_EQ(big->layer(), 3);
  EXPECT_EQ(item->itemDef->itemDefId, kBig);
  EXPECT_EQ(item->itemDef->type, 2202);
  big->Recompute();
  EXPECT_EQ(big->endGrid, Grid(6, 7));
  BuildingInfo* bench = P().AddBuidingInfo(Grid(8, 8), kBench);
  ASSERT_TRUE(bench && bench->buildingConfig);
  EXPECT_EQ(bench->buildingConfig.get(), ConfigManager::Instance()->FindRow<Bm_buildingConfig>(
                                             [](const Bm_buildingConfig& r) { return r.buildingDefId == kBench; }).get());
}

TEST_F(Records, LookupsOverTheLayersOfACell) {
  Load(R"({"3x3":{"gridId":"3x3","layer1":1,"layer2":0,"layer3":2},"4x4":{"gridId":"4x4","layer1":3}})",
       "{" + Building(1, kLand) + "," + Building(2, kBench) + "," + Building(3, kLand) + "}");
  auto layers = P().GetBuidlingListByGrid(Grid(3, 3));
  ASSERT_NE(layers[0], nullptr);
  EXPECT_EQ(layers[0]->defId(), kLand);
  EXPECT_EQ(layers[1], nullptr);
  ASSERT_NE(layers[2], nullptr);
  EXPECT_EQ(layers[2]->defId(), kBench);
  EXPECT_EQ(P().GetBuidlingByGrid(Grid(3, 3), 0), layers[2]);  // the topmost
  EXPECT_EQ(P().GetBuidlingByGrid(Grid(4, 4), 0)->defId(), kLand);
  EXPECT_EQ(P().GetBuidlingByGrid(Grid(5, 5), 0), nullptr);
  EXPECT_EQ(P().GetBuildingInfoByDecorId(2), layers[2]);
  EXPECT_EQ(P().GetBuildingListByBuildingDefId(kLand).size(), 2u);
  EXPECT_TRUE(P().GetBuildingListByBuildingDefId(kBig).empty());
  EXPECT_EQ(P().GetBuildingInfoByGrid2(Grid(4, 4)), P().GetBuidlingByGrid(Grid(4, 4), 1));
  EXPECT_EQ(P().FindAll([](const BuildingInfo& b) { return b.layer() == 1; }).size(), 2u);
}

// A login's records join their kind's list in cell order; a record on a cell that already holds
// one of its kind replaces that one in its place (a cell listed twice, the same thing on two
// layers, a record left from before the login), and a town of one kind keeps all of its cells.
TEST_F(Records, ALoginsRecordsKeepCellOrderAndReplaceTheirKindOnTheSameCell) {
  const struct {
    const char* what;
    std::string grounds, buildings;
    bool keepEarlier;  // load over the records of the previous case instead of clearing first
    std::vector<std::pair<int, std::string>> bench, land;  // (decor id, cell) in list order
  } cases[] = {
      {"in cell order", R"({"5x5":{"gridId":"5x5","layer3":2},"1x1":{"gridId":"1x1","layer3":3,"layer1":4}})",
       "{" + Building(2, kBench) + "," + Building(3, kBench) + "," + Building(4, kLand) + "}", false,
       {{2, "5x5"}, {3, "1x1"}}, {{4, "1x1"}}},
      {"a cell listed twice", R"({"a":{"gridId":"2x2","layer3":2},"b":{"gridId":"3x3","layer3":3},"c":{"gridId":"2x2","layer3":5}})",
       "{" + Building(2, kBench) + "," + Building(3, kBench) + "," + Building(5, kBench) + "}", false,
       {{5, "2x2"}, {3, "3x3"}}, {}},
      {"one thing on two layers", R"({"4x4":{"gridId":"4x4","layer1":2,"layer3":2}})", "{" + Building(2, kBench) + "}",
       false, {{2, "4x4"}}, {}},
      {"over the last login", R"({"4x4":{"gridId":"4x4","layer3":7},"6x6":{"gridId":"6x6","layer3":8}})",
       "{" + Building(7, kBench) + "," + Building(8, kBench) + "}", true, {{7, "4x4"}, {8, "6x6"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.keepEarlier) P().NewOrClear();
    P().InitFrom(Json::parse(c.grounds), Json::parse(c.buildings));
    auto listed = [this](int def) {
      std::vector<std::pair<int, std::string>> out;
      for (BuildingInfo* b : P().GetBuildingListByBuildingDefId(def)) out.emplace_back(b->building->decorId, b->ground->gridId);
      return out;
    };
    EXPECT_EQ(listed(kBench), c.bench);
    EXPECT_EQ(listed(kLand), c.land);
  }

  // Twenty thousand things of one kind, then the same login again over them.
  std::string grounds = "{", buildings = "{";
  constexpr int kThings = 20000;
  for (int i = 0; i < kThings; ++i) {
    const std::string cell = std::to_string(i % 200) + "x" + std::to_string(i / 200);
    grounds += std::string(i ? "," : "") + "\"" + cell + "\":{\"gridId\":\"" + cell + "\",\"layer3\":" + std::to_string(i + 1) + "}";
    buildings += std::string(i ? "," : "") + Building(i + 1, kBench);
  }
  grounds += "}";
  buildings += "}";
  P().NewOrClear();
  const Json groundJson = engine::json::ParseJson(grounds).value, buildingJson = engine::json::ParseJson(buildings).value;
  for (int round = 0; round < 2; ++round) {
    P().InitFrom(groundJson, buildingJson);
    std::vector<BuildingInfo*> all = P().GetBuildingListByBuildingDefId(kBench);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kThings)) << "round " << round;
    EXPECT_EQ(all.front()->ground->gridId, "0x0");
    EXPECT_EQ(all[201]->ground->gridId, "1x1");
    EXPECT_EQ(all.back()->building->decorId, kThings);
  }
}

TEST_F(Records, LocalPlacementsReplaceAndRemove) {
  Load("{}", "{}");
  BuildingInfo* a = P().AddBuidingInfo(Grid(5, 5), kBench);
  ASSERT_NE(a, nullptr);
  // Found by its definition id in the cell before any answer brings an instance id.
  EXPECT_EQ(P().GetBuidlingByGrid(Grid(5, 5), 3), a);
  EXPECT_EQ(P().AddBuidingInfo(Grid(5, 5), kBench), a);
  EXPECT_EQ(P().GetBuildingListByBuildingDefId(kBench).size(), 1u);
  EXPECT_EQ(P().AddBuidingInfo(Grid(5, 5), 0), nullptr);
  EXPECT_EQ(P().AddBuidingInfo(Grid(5, 5), 99990001), nullptr);
  // The limit counts every definition of the sub type.
  P().AddBuidingInfo(Grid(6, 6), kBench2);
  EXPECT_EQ(P().GetBuildingListWithFilterItemSubType(kBench).size(), 2u);
  EXPECT_EQ(P().GetBuildingListByItemSubType(2201).size(), 2u);

  // A server record removed: the cell record goes, the building record stays but finds nothing.
  Load(R"({"3x3":{"gridId":"3x3","layer3":2}})", "{" + Building(2, kBench) + "}");
  P().DelBuildingInfo(P().GetBuildingInfoByDecorId(2));
  EXPECT_EQ(P().groundList.count("3x3"), 0u);
  EXPECT_EQ(P().buildingList.count("2"), 1u);
  EXPECT_EQ(P().GetBuildingInfoByDecorId(2), nullptr);
}

TEST_F(Records, UpgradeFollowsTheChainToItsEnd) {
  Load(R"({"2x2":{"gridId":"2x2","layer3":9}})", "{" + Building(9, kSite) + "}");
  BuildingInfo* info = P().GetBuildingInfoByDecorId(9);
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(P().UpgradeBuilding(Grid(2, 2), 3));
  EXPECT_TRUE(P().GetBuildingListByBuildingDefId(kSite).empty());
  ASSERT_EQ(P().GetBuildingListByBuildingDefId(kL1).size(), 1u);
  EXPECT_EQ(P().GetBuildingListByBuildingDefId(kL1)[0], info);  // the same record moves
  EXPECT_EQ(P().groundList["2x2"]->layer3, kL1);
  EXPECT_TRUE(P().UpgradeBuilding(Grid(2, 2), 0));
  EXPECT_EQ(info->defId(), kL2);
  // No step past the end: the record stays at L2 rather than turning into -1.
  EXPECT_FALSE(P().UpgradeBuilding(Grid(2, 2), 3));
  EXPECT_EQ(info->defId(), kL2);
  EXPECT_FALSE(P().UpgradeBuilding(Grid(7, 7), 3));

  // The answer brings the cell record and the instance id; the local times stay.
  info->building->effectiveTime = 777;
  Vo::Building b;
  b.decorId = 9;
  b.buildingDefId = kL2;
  b.effectiveTime = 5;
  Vo::Ground g;
  g.gridId = "2x2";
  g.layer3 = 9;
  P().UpdateServerInfoOnlyDecorId(b, g);
  EXPECT_EQ(info->building->effectiveTime, 777);
  EXPECT_EQ(P().groundList["2x2"]->layer3, 9);
  EXPECT_EQ(P().GetBuildingInfoByDecorId(9), info);
  // An answer naming another definition changes nothing.
  b.buildingDefId = kL1;
  b.decorId = 10;
  P().UpdateServerInfoOnlyDecorId(b, g);
  EXPECT_EQ(P().GetBuildingInfoByDecorId(10), nullptr);
}

// Everything a countdown reads off a placed thing moves its record's version, whoever changes
// it: a cache of "nothing changed" keyed by the version can never miss a change.
TEST_F(Records, EveryChangeOfARecordMovesItsVersion) {
  const std::string grounds = R"({"2x2":{"gridId":"2x2","layer3":9}})";
  Load(grounds, "{" + Building(9, kSite) + "}");
  BuildingInfo* info = P().GetBuidlingByGrid(Grid(2, 2), 3);
  ASSERT_NE(info, nullptr);
  auto bench = ConfigManager::Instance()->FindRow<Bm_buildingConfig>(
      [](const Bm_buildingConfig& r) { return r.buildingDefId == kBench; });
  auto answer = [](int def, int end) {
    Vo::Building b;
    b.decorId = 9;
    b.buildingDefId = def;
    b.effectiveTime = end;
    return b;
  };
  Vo::Ground cell;
  cell.gridId = "2x2";
  cell.layer3 = 9;
  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      {"end second (a speed-up)", [&] { info->EditBuilding([](Vo::Building& b) { b.effectiveTime = 1234; }); }},
      {"ribbon", [&] { info->EditBuilding([](Vo::Building& b) { b.cutRibbon = 1; }); }},
      {"status", [&] { info->EditBuilding([](Vo::Building& b) { b.status = 2; }); }},
      {"next step", [&] { ASSERT_TRUE(P().UpgradeBuilding(Grid(2, 2), 3)); }},
      {"definition id", [&] { info->UpdateBuildingById(kL1); }},
      {"row", [&] { info->UpdateBuildingConfig(bench, nullptr); }},
      {"record replaced by an answer", [&] { P().UpdateServerInfo(answer(kL1, 2000), cell); }},
      {"instance id from an answer", [&] { P().UpdateServerInfoOnlyDecorId(answer(kL1, 5), cell); }},
      {"cell layer", [&] { info->UpdateGroundById(9); }},
      {"move", [&] { P().MoveBuildingInfo(info, Grid(4, 4)); }},
      {"turn", [&] { info->Rotate(1); }},
  };
  for (const auto& c : changes) {
    const std::uint64_t before = info->version(), latest = BuildingInfo::LatestVersion();
    c.make();
    EXPECT_GT(info->version(), before) << c.change;
    EXPECT_EQ(BuildingInfo::LatestVersion(), info->version()) << c.change;
    EXPECT_GT(BuildingInfo::LatestVersion(), latest) << c.change;
  }
  EXPECT_EQ(info->building->effectiveTime, 2000);
  // A reload makes new records: none of them carries a value seen before.
  const std::uint64_t seen = BuildingInfo::LatestVersion();
  Load(grounds, "{" + Building(9, kSite) + "}");
  BuildingInfo* reloaded = P().GetBuidlingByGrid(Grid(2, 2), 3);
  ASSERT_NE(reloaded, nullptr);
  EXPECT_GT(reloaded->version(), seen);
  // Reads leave it.
  const std::uint64_t now = reloaded->version();
  (void)reloaded->groundInfoLayer();
  (void)reloaded->ContainsGrid(Grid(2, 2));
  (void)P().GetBuildingInfoByDecorId(9);
  EXPECT_EQ(reloaded->version(), now);
}

TEST_F(Records, ChainWrappersAndWalk) {
  auto& chain = BuildingUpgradeInfoProxy::Instance();
  BuildingUpgradeInfo* site = chain.GetUpgradeInfoById(kSite);
  BuildingUpgradeInfo* l1 = chain.GetUpgradeInfoById(kL1);
  BuildingUpgradeInfo* l2 = chain.GetUpgradeInfoById(kL2);
  ASSERT_TRUE(site && l1 && l2);
  EXPECT_EQ(site->GetPrevBuildingDefId(), -1);
  EXPECT_EQ(site->GetPrevBuildingInfo(), nullptr);
  EXPECT_EQ(l1->GetPrevBuildingDefId(), kSite);
  EXPECT_EQ(l1->GetPrevBuildingInfo(), site);
  EXPECT_EQ(l2->GetPrevBuildingDefId(), kL1);  // L1's row comes before the bench's
  EXPECT_TRUE(site->bHaveNextLevel());
  EXPECT_TRUE(l1->bHaveNextLevel());
  EXPECT_FALSE(l2->bHaveNextLevel());
  EXPECT_EQ(chain.GetUpgradeInfoById(kBig), nullptr);
  // "-1" drops the second material; the first and third stay in order.
  auto costs = l1->upgradeEntitys();
  ASSERT_EQ(costs.size(), 2u);
  EXPECT_EQ(costs[0].itemDefId, 43010001);
  EXPECT_EQ(costs[1].itemDefId, 43010002);
  EXPECT_EQ(costs[1].count(), 3);
  EXPECT_TRUE(l2->upgradeEntitys().empty());
  EXPECT_TRUE(l2->bCanUpgrade());
  EXPECT_FALSE(l1->bCanUpgrade());
  EXPECT_EQ(BuildingChain::Walk(kSite), (std::vector<int>{kSite, kL1, kL2}));
  EXPECT_EQ(BuildingChain::Walk(kLoopA), (std::vector<int>{kLoopA, kLoopB}));
}

TEST_F(Records, RequestParametersOnTheWire) {
  const Bm_buildingConfig* big = ConfigManager::Instance()->Find<Bm_buildingConfig>(
      [](const Bm_buildingConfig& r) { return r.buildingDefId == kBig; });
  const struct {
    std::shared_ptr<Request> req;
    const char* api;
    Json params;
    bool immediate;
  } cases[] = {
      {std::make_shared<BuildingPutReq>(7, kBig, Grid(10, 12), Grid(11, 13), std::vector<int>{1, 2}, 1, 1, 1234, big),
       "building.put", Json::parse(R"([7,22020001,["10x12","11x13"],[1,2],1,1,1234])"), false},
      {std::make_shared<BuildingBuyReq>(7, kBig, Grid(3, 4), Grid(4, 5), std::vector<int>{1}, 3, 99), "building.buy",
       Json::parse(R"([7,22020001,["3x4","4x5"],[1],3,99])"), true},
      {std::make_shared<BuildingMoveReq>(7, Grid(1, 1), 3, Grid(2, 2), Grid(3, 3), std::vector<int>{4}), "building.move",
       Json::parse(R"([7,"1x1",3,["2x2","3x3"],[4]])"), true},
      {std::make_shared<BuildingRotateReq>(7, Grid(1, 1), Grid(3, 2), std::vector<int>{4}, 3, 1), "building.rotate",
       Json::parse(R"([7,["1x1","3x2"],[4],3,1])"), true},
      {std::make_shared<BuildingTakeBackReq>(7, Grid(1, 1), 2), "building.takeback", Json::parse(R"([7,"1x1",2])"), false},
      {std::make_shared<BuildingSellReq>(7, Grid(1, 1), 3), "building.sell", Json::parse(R"([7,"1x1",3])"), false},
      {std::make_shared<BuildingUpgradeReq>(7, Grid(31, 31), 3, 50), "building.upgrade", Json::parse(R"([7,"31x31",3,50])"),
       false},
      {std::make_shared<BuildingCutRibbonReq>(7, Grid(2, 2), 3, 50), "building.cutRibbon",
       Json::parse(R"([7,"2x2",3,50])"), true},
      {std::make_shared<BuildingPayForSpeedUpReq>(7, Grid(2, 2), 3, 6, 50), "building.payForSpeedUp",
       Json::parse(R"([7,"2x2",3,6,50])"), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.req->APIName, c.api);
    EXPECT_EQ(c.req->APIParams, c.params) << c.api;
    EXPECT_EQ(c.req->bImmediate, c.immediate) << c.api;
  }
}

TEST_F(Records, AnswersReachTheMirrorAndTheCallbacks) {
  // The speed-up answer: a plain true or an object with a true "status".
  for (const char* text : {"true", R"({"status":true,"cost":6})"}) {
    BuildingPayForSpeedUpReq req(7, Grid(2, 2), 3, 6, 50);
    bool got = false;
    req.successCallBack = [&](const std::any& a) { got = std::any_cast<bool>(a); };
    req.Sucess(Json::parse(text));
    EXPECT_TRUE(got) << text;
  }
  // A put of a storable thing runs its callback when sent; a non-storable one never does.
  Bm_buildingConfig storable = Row(kBench, 1, 1, true), fixed = Row(kBench, 1, 1, false);
  int runs = 0;
  std::make_shared<BuildingPutReq>(7, kBench, Grid(1, 1), Grid(1, 1), std::vector<int>{}, 3, 0, 1, &storable,
                                   [&] { ++runs; })
      ->Do({}, {});
  std::make_shared<BuildingPutReq>(7, kBench, Grid(1, 1), Grid(1, 1), std::vector<int>{}, 3, 0, 1, &fixed, [&] { ++runs; })
      ->Do({}, {});
  EXPECT_EQ(runs, 1);

  // The upgrade answer gives the local record its instance id; an unmappable one changes nothing.
  Load("{}", "{}");
  BuildingInfo* info = P().AddBuidingInfo(Grid(2, 2), kL1);
  ASSERT_NE(info, nullptr);
  BuildingUpgradeReq up(7, Grid(2, 2), 3, 50);
  std::any seen;
  up.successCallBack = [&](const std::any& a) { seen = a; };
  up.Sucess(Json::parse(R"({"ground":"nope"})"));
  EXPECT_FALSE(seen.has_value());
  EXPECT_EQ(info->building->decorId, 0);
  up.Sucess(Json::parse(R"({"ground":{"gridId":"2x2","layer3":41},"building":{"decorId":41,"buildingDefId":22810002}})"));
  EXPECT_TRUE(seen.has_value());
  EXPECT_EQ(info->building->decorId, 41);
  EXPECT_EQ(P().GetBuildingInfoByDecorId(41), info);
}

// A put waiting in the queue over a reload of the tables (a login with a server branch) still
// knows its row's storable flag when it is sent, without reading the freed row.
TEST_F(Records, APutWaitingOverATableReloadKeepsItsRowsFlag) {
  static std::vector<ConfigManager::TableMap> kept;
  kept.push_back(ConfigManager::Instance()->configurations());
  kept.back().erase(FullNameOf<Bm_buildingConfig>());
  int runs = 0;
  auto waiting = std::make_shared<BuildingPutReq>(
      7, kBench, Grid(1, 1), Grid(1, 1), std::vector<int>{}, 3, 0, 1,
      ConfigManager::Instance()->Find<Bm_buildingConfig>([](const Bm_buildingConfig& r) { return r.buildingDefId == kBench; }),
      [&runs] { ++runs; });
  config_test::ConfigBundle other;
  other.Table(std::vector<Bm_buildingConfig>{Row(kBench, 1, 1, false)});
  const std::string path = path_ + ".other";
  engine::Files::WriteAtomic(path, other.Bytes());
  ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(path).ok);
  waiting->Do({}, {});
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace buildings_test
