// A building's countdown played as the client sends it, against the reference server with the
// shipped content: a cottage site bought, placed and started in one package; the server restarts
// during the countdown and the next login finds the same end second, so the client's clock shows
// the same seconds left; the client prices the speed-up from the shipped tiers and takes the
// diamonds from its own mirror at once, and the server agrees; the ribbon's experience leaves
// both at the same level.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/server_client.h"
#include "server/store/players.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "tests/src/config/config_fixture.h"
#include "tests/server_e2e/client_tables.h"
#include "tests/src/core/pipeline_fixture.h"

namespace {

using namespace Bellmeadow::Config;
using Json = engine::json::Json;

constexpr int kSite = 28010001, kCottage = 28010002;

const Json& Shipped(const std::string& table) {
  static std::map<std::string, Json> tables;
  auto it = tables.find(table);
  if (it == tables.end()) {
    std::ifstream in(std::string(BM_SOURCE_DIR) + "/content/tables/" + table + ".json");
    it = tables.emplace(table, Json::parse(in)).first;
  }
  return it->second;
}

const Json& RowOf(const Json& rows, const char* key, int value) {
  for (const Json& r : rows)
    if (r[key] == value) return r;
  static const Json kNone;
  return kNone;
}

// The client's price of the seconds left, from the shipped tiers it was given.
int ClientPrice(int coolDownId, std::int64_t secondsLeft) {
  return GemSpeedupProxy::Instance().GetGemSpeedupInfo(coolDownId)->GetCost(secondsLeft);
}

class BuildingCountdownRoundTrip : public PipelineTest {
 protected:
  BuildingCountdownRoundTrip()
      : PipelineTest({.developerMode = true, .gameContent = server::GameContent::Load(server::DefaultContentFolder())}) {}

  void SetUp() override {
    // The client's tables: the shipped level table and the currencies.
    std::vector<Module_profile_levelConfig> levels;
    for (const Json& r : Shipped("Module_profile_levelConfig")) levels.push_back({r["level"].get<int>(), r["exp"].get<int>()});
    std::vector<Module_item_defConfig> defs(2);
    defs[0].itemDefId = 10000001;
    defs[0].type = 1000;
    defs[1].itemDefId = 11000001;
    defs[1].type = 1100;
    config_test::ConfigBundle bundle;
    std::vector<Bm_game_speedupConfig> tiers;
    for (const Json& r : Shipped("Bm_game_speedupConfig")) {
      Bm_game_speedupConfig row;
      row.coolDownId = r["coolDownId"].get<int>();
      for (const Json& t : r["gemCosts"]) row.gemCosts.push_back({t["timeLimit"].get<std::string>(), t["cost"].get<int>()});
      tiers.push_back(row);
    }
    bundle.Table(levels).Table(defs).Table(tiers);
    ASSERT_NO_FATAL_FAILURE(InstallClientTables(bundle, roots_.data(), roots_.install()));
    RequestQueueManager::AllowSendManually = true;
    ASSERT_NO_FATAL_FAILURE(LogIn());
  }

  // The developer login, then "game.init" through the client's pipeline into the mirror.
  void LogIn() {
    host_.url = server().requestUrl();
    std::string entry = Json::array({Json::array({"game.login", {"builder", "dev", "1001", 7}})}).dump();
    Json login = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(login["code"], 0) << login.dump();
    userId_ = login["USER_ID"].get<int>();
    host_.token = login["TOKEN"].get<std::string>();
    Outcome init;
    Queue("game.init", Json::array({userId_}), init);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(init.successes, 1) << init.msg;
    auto mapped = MapGameInitAck(init.ack, ack_);
    ASSERT_TRUE(mapped) << mapped.error;
    DataManager::Instance()->Init(ack_);
  }

  // The cottage's record in the last login payload.
  Json Cottage() const {
    for (auto it = ack_.buildingList.begin(); it != ack_.buildingList.end(); ++it)
      if ((*it)["buildingDefId"] == kCottage) return *it;
    return nullptr;
  }
  static std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }
  std::int64_t Second() const { return Now(); }
  int Diamonds() { return UserDataManager::Same(GameMode::Self).userPayment->money; }
  server::store::Player Stored() {
    auto tx = server().store().Begin();
    return *server::store::LoadPlayer(tx, userId_);
  }

  config_test::TempRoots roots_;
  int userId_ = 0;
  GameInitAck ack_;
};

TEST_F(BuildingCountdownRoundTrip, TheCountdownOutlivesARestartAndTheSpeedUpCostsTheSameOnBothSides) {
  const Json cells = Json::array({"40x34", "41x35"});
  Outcome bought, started;
  Queue("building.buy", Json::array({userId_, kSite, cells, {1}, 3, Second()}), bought);
  Queue("building.upgrade", Json::array({userId_, "40x34", 3, Second()}), started);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(bought.successes, 1) << bought.msg;
  ASSERT_EQ(started.successes, 1) << started.msg;
  const std::int64_t end = started.ack["building"]["effectiveTime"].get<std::int64_t>();
  const std::int64_t leftBefore = end - Now();
  const Json& site = RowOf(Shipped("Bm_building_upgradeConfig"), "buildingDefId", kSite);
  ASSERT_EQ(leftBefore, site["upgradeTime"].get<std::int64_t>());

  server().clock().Advance(20);
  server().RestartOnSamePort();
  ASSERT_NO_FATAL_FAILURE(LogIn());
  Json cottage = Cottage();
  ASSERT_TRUE(cottage.is_object()) << ack_.buildingList.dump();
  EXPECT_EQ(cottage["effectiveTime"], end);
  EXPECT_EQ(cottage["cutRibbon"], 0);
  const std::int64_t left = cottage["effectiveTime"].get<std::int64_t>() - Now();
  EXPECT_EQ(left, leftBefore - 20);

  // The client prices the seconds left with its row's tiers and pays at once.
  const int coolDownId = RowOf(Shipped("Bm_building_upgradeConfig"), "buildingDefId", kCottage)["coolDownId"].get<int>();
  const int cost = ClientPrice(coolDownId, left);
  ASSERT_GT(cost, 0);
  Outcome paid;
  Queue("building.payForSpeedUp", Json::array({userId_, "40x34", 3, cost, Second()}), paid);
  UserDataManager::Instance().AddCurrency(ItemType::Gem, -cost, false);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(paid.successes, 1) << paid.msg;
  EXPECT_EQ(paid.ack["status"], true);
  EXPECT_EQ(Stored().money, Diamonds());

  // The step has ended: the ribbon's experience, on both sides.
  Outcome cut;
  Queue("building.cutRibbon", Json::array({userId_, "40x34", 3, Second()}), cut);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(cut.successes, 1) << cut.msg;
  UserDataManager::Instance().AddUserExp(RowOf(Shipped("Bm_building_upgradeConfig"), "buildingDefId", kCottage)["exp"].get<int>(),
                                         false, false, false);
  const auto& user = *UserDataManager::Same(GameMode::Self).user;
  EXPECT_EQ(Stored().exp, user.exp);
  EXPECT_EQ(Stored().level, user.level);
  EXPECT_GT(user.exp, 0);
}

}  // namespace
