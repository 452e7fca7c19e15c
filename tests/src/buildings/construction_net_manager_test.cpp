// The two construction requests: their parameters, the answer's records handed over, and the
// upgrade refusals handled without a message.
#include <gtest/gtest.h>

#include "src/buildings/construction_net_manager.h"
#include "src/core/server_time.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;

class NetManager : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    Enter(TownText("1,2", {}));
    ServerTime::Instance().SetServerSecond(5000);
  }
};

TEST_F(NetManager, RequestsCarryCellLayerAndSecondAndHandOverTheRecords) {
  std::vector<std::string> got;
  ConstructionNetManager::RequestConstructionUpgrade(Grid(3, 4), 3, [&](const Vo::Ground& g, const Vo::Building& b) {
    got.push_back(g.gridId + " " + std::to_string(b.buildingDefId));
  });
  ConstructionNetManager::RequestConstructionCutRibbon(Grid(3, 4), 3, {});
  std::vector<std::string> sent;
  for (const std::string& r : Sent())
    if (r.rfind("building.", 0) == 0) sent.push_back(r);
  ASSERT_EQ(sent.size(), 2u) << ::testing::PrintToString(Sent());
  EXPECT_EQ(sent[0].substr(0, sent[0].find(',') + 1), "building.upgrade [0,");
  EXPECT_NE(sent[0].find(R"("3x4",3,5000])"), std::string::npos) << sent[0];
  EXPECT_NE(sent[1].find("building.cutRibbon"), std::string::npos);
  auto& queued = RequestQueueManager::Instance()->allRequests();
  std::shared_ptr<Request> upgrade;
  for (const auto& r : queued)
    if (r->APIName == "building.upgrade") upgrade = r;
  ASSERT_TRUE(upgrade);
  upgrade->RunSucess(Json::parse(R"({"ground": {"gridId": "3x4", "layer3": 9}, "building": {"decorId": 9, "buildingDefId": 28010002}})"));
  EXPECT_EQ(got, std::vector<std::string>{"3x4 28010002"});
  // A malformed record hands nothing over.
  upgrade->RunSucess(Json::parse(R"({"ground": {"gridId": [5]}})"));
  EXPECT_EQ(got.size(), 1u);
}

TEST(NetManagerCodes, OnlyTheThreeUpgradeRefusalsAreQuiet) {
  for (int code : {20205, 20206, 30105}) EXPECT_TRUE(ConstructionNetManager::IsQuietUpgradeFailure(code)) << code;
  for (int code : {0, 10422, 30106, 20207}) EXPECT_FALSE(ConstructionNetManager::IsQuietUpgradeFailure(code)) << code;
}

}  // namespace
}  // namespace buildings_test
