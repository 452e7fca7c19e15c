// The developer console's grants through the client's pipeline: a developer-mode server grants
// coins that land in the mirror and in the store; a server outside developer mode refuses
// "temp.gm" and nothing changes on either side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/server_client.h"
#include "server/store/players.h"
#include "src/config/app_data.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/hud/ruvu.h"
#include "tests/server_e2e/client_tables.h"
#include "tests/src/config/config_fixture.h"
#include "tests/src/core/pipeline_fixture.h"

namespace {

using namespace Bellmeadow::Config;
using Json = engine::json::Json;

// The town starts with 100 coins in "token", the figure the tests below add to or expect
// unchanged. The item table holds a single row and no shipped file is read, so a change to the
// shipped content leaves these numbers alone.
std::shared_ptr<const server::GameContent> ServerContent() {
  Json start = Json::parse(R"({
    "townName": "Home", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 50, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [], "info": [{"infoType": 0, "info": ""}, {"infoType": 1, "info": "\"Home\""}]})");
  Json items = Json::parse(R"([{"itemDefId": 42010001, "type": 4201, "quickBuyCost": 2.5, "recycleId": "", "recycleCount": 0}])");
  return server::GameContent::FromJson(start, items, Json::parse(R"([{"gemGoldRatio": 10}])"));
}

// Both servers go through the same SetUp and differ in the developerMode flag alone, so whatever
// differs between the two tests comes from that flag.
class GmRoundTrip : public PipelineTest {
 protected:
  explicit GmRoundTrip(bool developer) : PipelineTest({.developerMode = developer, .gameContent = ServerContent()}) {}

  void SetUp() override {
    std::vector<Module_profile_levelConfig> levels = {{1, 0}, {2, 10}, {3, 30}};
    std::vector<Module_item_defConfig> defs(2);
    defs[0].itemDefId = 11000001, defs[0].type = 1100;
    defs[1].itemDefId = 10000001, defs[1].type = 1000;
    config_test::ConfigBundle bundle;
    bundle.Table(levels).Table(defs).Table(std::vector<Bm_game_system_unlockConfig>{{17000014, 0}});
    // The helper uses ASSERT, which returns from the helper but not from its caller. Without this
    // wrapper a failed install would let SetUp go on to log in with no tables loaded.
    ASSERT_NO_FATAL_FAILURE(InstallClientTables(bundle, roots_.data(), roots_.install()));
    // An SDK login, which every server accepts.
    const std::string t = server().SdkToken("local-1");
    // The token goes out twice, inside the record and again as the last login argument, so both
    // have to come from the same SdkToken call.
    Json record{{"msg", ""},   {"code", 0},   {"timestamp", 1},        {"sdk_id", "local-1"}, {"fb_id", ""},
                {"gg_id", ""}, {"gc_id", ""}, {"vn_id", "vn-local-1"}, {"token", t},          {"operation_type", 5}};
    std::string entry = Json::array({Json::array({"game.login", {"local-1", "RiDir", "1001", 7, "d", record, t}})}).dump();
    Json login = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(login["code"], 0) << login.dump();
    userId_ = login["USER_ID"].get<int>();
    // The id and the session token are put in place before "game.init" is queued, because that
    // request and the console's later ones travel through the client's pipeline as this player.
    AppData::USER_ID = userId_;
    host_.token = login["TOKEN"].get<std::string>();
    RequestQueueManager::AllowSendManually = true;
    Outcome init;
    Queue("game.init", Json::array({userId_}), init);
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(init.successes, 1) << init.msg;
    GameInitAck ack;
    // The mirror is filled from the answer the server really gave, by way of the client's own
    // mapping, so Coins() begins at the server's 100 and not at a value set by the test.
    auto mapped = MapGameInitAck(init.ack, ack);
    ASSERT_TRUE(mapped) << mapped.error;
    DataManager::Instance()->Init(ack);
    // The toast hook collects the texts instead of showing them, which lets a test count them and
    // compare their wording.
    RUVU::hooks().toast = [this](const std::string& text) { toasts_.push_back(text); };
    console_ = engine::Object::Create("RUVU")->AddComponent<RUVU>();
  }
  // The hook set in SetUp captures this fixture and would outlive it. Clearing the hooks keeps a
  // later toast from writing into a destroyed vector.
  void TearDown() override { RUVU::hooks() = {}; }

  // Coins() reads the client's mirror and StoredCoins() the server's store, so a test can tell a
  // grant that reached one side from a grant that reached both.
  int Coins() { return UserDataManager::Same(GameMode::Self).user->token; }
  std::int64_t StoredCoins() {
    auto tx = server().store().Begin();
    // The result is dereferenced unchecked, so the player must exist already; the login in SetUp
    // sees to that.
    return server::store::LoadPlayer(tx, userId_)->token;
  }

  config_test::TempRoots roots_;
  int userId_ = 0;
  RUVU* console_ = nullptr;
  std::vector<std::string> toasts_;
};

class GmOnDeveloperServer : public GmRoundTrip {
 protected:
  GmOnDeveloperServer() : GmRoundTrip(true) {}
};
class GmOnPlayServer : public GmRoundTrip {
 protected:
  GmOnPlayServer() : GmRoundTrip(false) {}
};

TEST_F(GmOnDeveloperServer, CoinsAreGrantedAndLandInTheMirror) {
  ASSERT_EQ(Coins(), 100);
  console_->OnCoin("250", {});
  EXPECT_EQ(Coins(), 100);  // nothing before the server's answer
  ASSERT_TRUE(RunUntilIdle());
  // 100 + 250 = 350, on the server first and then in the mirror.
  EXPECT_EQ(StoredCoins(), 350);
  EXPECT_EQ(Coins(), 350);
  EXPECT_TRUE(toasts_.empty());
  // The item road: applied locally once the server granted it.
  console_->OnItem("721111000001", "5", {});
  EXPECT_EQ(Coins(), 350);
  ASSERT_TRUE(RunUntilIdle());
  // 350 + 5 = 355: the item's count of "5" is added to the coins, on top of the first grant.
  EXPECT_EQ(StoredCoins(), 355);
  EXPECT_EQ(Coins(), 355);
  // One toast in all: the coin grant showed none, and the item grant reports its success once.
  EXPECT_EQ(toasts_, std::vector<std::string>{RUVU::kExecuted});
}

TEST_F(GmOnPlayServer, TheDeveloperApiIsRefusedAndNothingChanges) {
  // Both requests are queued before the pipeline runs, so one RunUntilIdle has to bring back both
  // refusals.
  console_->OnCoin("250", {});
  console_->OnItem("721111000001", "5", {});  // the item road applies nothing before the answer either
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(toasts_.size(), 2u);  // the server's refusal, once per request
  EXPECT_EQ(Coins(), 100);
  EXPECT_EQ(StoredCoins(), 100);
}

}  // namespace
