// The two construction requests as a building's controller sends them: their parameters, the
// ribbon's answer starting the opening, the upgrade's not-now refusals handled without a message;
// and the answer's records handed over.
#include <gtest/gtest.h>

#include "src/buildings/construction_ctrller2.h"
#include "src/buildings/construction_net_manager.h"
#include "src/config/app_data.h"
#include "src/core/server_time.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;

// A two-step chain: L1 waits for its ribbon, then steps on to L2 by itself (an upgrade of 100 s).
constexpr int kNetL1 = 22810002, kNetL2 = 22810003;

class NetManager : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {4, 0, 10, 9, 12}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1), Block(4, {4}, 2)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(4)});
    b.Table(std::vector<Bm_buildingConfig>{Row(kNetL1, 1, 1), Row(kNetL2, 1, 1)});
    b.Table(std::vector<Module_item_defConfig>{data_test::Def(kNetL1, 2281), data_test::Def(kNetL2, 2281),
                                               data_test::Def(10000001, 1000)});
    b.Table(std::vector<Bm_building_upgradeConfig>{ChainStep(kNetL1, 2, 100, kNetL2, 91, true),
                                                   ChainStep(kNetL2, 2, 0, -1, 91, true)});
  }
  void SetUp() override {
    MapTest::SetUp();
    ServerTime::Instance().SetServerSecond(5000);
    // L1 built long ago, its ribbon not yet cut.
    Enter(TownText("[1]", {{3, 4, 11, kNetL1}}));
    ServerTime::Instance().SetServerSecond(5000);
  }
  ConstructionCtrller2* Building() { return dynamic_cast<ConstructionCtrller2*>(At(3, 4)); }
  std::shared_ptr<Request> Held(const std::string& api) {
    std::shared_ptr<Request> found;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api) found = r;
    return found;
  }
  std::vector<std::string> SentOf(const std::string& api) {
    std::vector<std::string> out;
    for (const std::string& s : Sent())
      if (s.rfind(api + " ", 0) == 0) out.push_back(s);
    return out;
  }
};

TEST_F(NetManager, TheControllersRibbonAndUpgradeGoThroughTheManager) {
  ConstructionCtrller2* c = Building();
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->state, ConstructionState::RibbonCutting);
  const std::string args = "[" + std::to_string(AppData::USER_ID) + ",\"3x4\",3,5000]";

  // The ribbon: sent at once with cell, layer and second; its answer starts the opening.
  c->OnClicked();
  std::shared_ptr<Request> ribbon = Held("building.cutRibbon");
  ASSERT_TRUE(ribbon);
  EXPECT_TRUE(ribbon->bImmediate);
  EXPECT_EQ(SentOf("building.cutRibbon"), std::vector<std::string>{"building.cutRibbon " + args});
  ribbon->RunSucess(Json::parse(R"({"ground": {"gridId": "3x4", "layer3": 9}, "building": {"decorId": 9, "buildingDefId": 22810002}})"));
  EXPECT_FALSE(c->isRibbonCutting());
  EXPECT_NE(c->state, ConstructionState::RibbonCutting);

  // Opened, L1 steps on to L2 by itself (its step costs nothing): the upgrade is queued with the
  // same parameters, and its not-now refusal is handled without a message.
  EXPECT_EQ(SentOf("building.upgrade"), std::vector<std::string>{"building.upgrade " + args});
  std::shared_ptr<Request> upgrade = Held("building.upgrade");
  ASSERT_TRUE(upgrade);
  EXPECT_FALSE(upgrade->bImmediate);
  upgrade->RunFail(20206, "cannot be upgraded");
  EXPECT_TRUE(upgrade->failHandle);
}

// The upgrade's three not-now refusals are handled quietly; any other code takes the usual error
// road.
TEST_F(NetManager, OnlyTheNotNowUpgradeRefusalsAreHandledQuietly) {
  const std::string args = "[" + std::to_string(AppData::USER_ID) + ",\"3x4\",3,5000]";
  for (const auto& [code, quiet] : std::vector<std::pair<int, bool>>{{20205, true}, {20206, true}, {30105, true},
                                                                    {30106, false}, {10422, false}}) {
    ConstructionNetManager::RequestConstructionUpgrade(Grid(3, 4), 3, {});
    std::shared_ptr<Request> upgrade = Held("building.upgrade");
    ASSERT_TRUE(upgrade);
    EXPECT_FALSE(upgrade->bImmediate);
    EXPECT_EQ(upgrade->APIParams.dump(), args);
    upgrade->RunFail(code, "refused");
    EXPECT_EQ(upgrade->failHandle, quiet) << code;
  }
}

TEST_F(NetManager, TheAnswersRecordsAreHandedOverAndAMalformedOneGivesNone) {
  std::vector<std::string> got;
  for (const char* answer : {R"({"ground": {"gridId": "3x4", "layer3": 9}, "building": {"decorId": 9, "buildingDefId": 28010002}})",
                             R"({"ground": {"gridId": [5]}})"}) {
    ConstructionNetManager::RequestConstructionCutRibbon(Grid(3, 4), 3, [&](const Vo::Ground& g, const Vo::Building& b) {
      got.push_back(g.gridId + " " + std::to_string(b.buildingDefId));
    });
    std::shared_ptr<Request> ribbon = Held("building.cutRibbon");
    ASSERT_TRUE(ribbon);
    ribbon->RunSucess(Json::parse(answer));
  }
  EXPECT_EQ(got, std::vector<std::string>{"3x4 28010002"});
}

TEST(NetManagerCodes, OnlyTheThreeUpgradeRefusalsAreQuiet) {
  for (int code : {20205, 20206, 30105}) EXPECT_TRUE(ConstructionNetManager::IsQuietUpgradeFailure(code)) << code;
  for (int code : {0, 10422, 30106, 20207}) EXPECT_FALSE(ConstructionNetManager::IsQuietUpgradeFailure(code)) << code;
}

}  // namespace
}  // namespace buildings_test
