// The goods depot's level-up as the client sends it, against the reference server with the
// shipped content and starting town: the shortfall bought with "item.quickBuy", then the
// "building.upgrade" the depot handler builds; the next login finds the depot at its next level,
// the materials spent, the diamonds and experience as the client's mirror counts them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/server_client.h"
#include "server/store/players.h"
#include "src/buildings/building_info.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/vo.h"
#include "tests/server_e2e/client_tables.h"
#include "tests/src/config/config_fixture.h"
#include "tests/src/core/pipeline_fixture.h"

namespace {

using namespace Bellmeadow::Config;
using Json = engine::json::Json;

constexpr int kDepot = 24010001, kDepot2 = 24010002, kNails = 43010001, kPlanks = 43010002;

class DepotLevelUpRoundTrip : public PipelineTest {
 protected:
  DepotLevelUpRoundTrip()
      : PipelineTest({.developerMode = true, .gameContent = server::GameContent::Load(server::DefaultContentFolder())}) {}

  void SetUp() override {
    std::ifstream in(std::string(BM_SOURCE_DIR) + "/content/tables/Module_profile_levelConfig.json");
    std::vector<Module_profile_levelConfig> levels;
    for (const Json& r : Json::parse(in)) levels.push_back({r["level"].get<int>(), r["exp"].get<int>()});
    config_test::ConfigBundle bundle;
    bundle.Table(levels);
    ASSERT_NO_FATAL_FAILURE(InstallClientTables(bundle, roots_.data(), roots_.install()));
    RequestQueueManager::AllowSendManually = true;
    ASSERT_NO_FATAL_FAILURE(LogIn());
  }

  void LogIn() {
    host_.url = server().requestUrl();
    std::string entry = Json::array({Json::array({"game.login", {"depots", "dev", "1002", 7}})}).dump();
    Json login = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(login["code"], 0) << login.dump();
    userId_ = login["USER_ID"].get<int>();
    host_.token = login["TOKEN"].get<std::string>();
    Outcome init;
    Queue("game.init", Json::array({userId_}), init);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(init.successes, 1) << init.msg;
    ack_ = init.ack;
  }
  // The definition standing at a start cell in the last login payload.
  int DefAt(const std::string& cell) const {
    const Json& g = ack_["groundList"].value(cell, Json());
    if (!g.is_object()) return 0;
    return ack_["buildingList"][std::to_string(g["layer3"].get<std::int64_t>())]["buildingDefId"].get<int>();
  }
  int Owned(int item) const {
    for (const Json& byUser : ack_["itemList"])
      for (const Json& i : byUser)
        if (i.value("itemDefId", 0) == item) return i.value("count", 0);
    return 0;
  }
  server::store::Player Stored() {
    auto tx = server().store().Begin();
    return *server::store::LoadPlayer(tx, userId_);
  }

  config_test::TempRoots roots_;
  int userId_ = 0;
  Json ack_;
};

TEST_F(DepotLevelUpRoundTrip, TheServerTakesTheClientsLevelUp) {
  ASSERT_EQ(DefAt("31x31"), kDepot) << ack_["groundList"].dump();
  const auto before = Stored();
  Outcome nails, planks, up;
  Queue("item.quickBuy", Json::array({userId_, kNails, 3, 0}), nails);
  Queue("item.quickBuy", Json::array({userId_, kPlanks, 3, 0}), planks);
  BuildingUpgradeReq req(userId_, Grid(31, 31), 3, ServerTime::Instance().ServerSecond());
  Queue(req.APIName, req.APIParams, up);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(nails.successes + planks.successes, 2) << nails.msg << planks.msg;
  ASSERT_EQ(up.successes, 1) << up.msg;
  EXPECT_EQ(up.ack["building"]["buildingDefId"], kDepot2);

  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_EQ(DefAt("31x31"), kDepot2);
  EXPECT_EQ(Owned(kNails), 0);
  EXPECT_EQ(Owned(kPlanks), 0);
  // 3 nails at 1 and 3 planks at 1.5 (rounded up): 8 diamonds; the row left gives 15 experience.
  EXPECT_EQ(Stored().money, before.money - 8);
  EXPECT_EQ(Stored().exp, before.exp + 15);
}

}  // namespace
