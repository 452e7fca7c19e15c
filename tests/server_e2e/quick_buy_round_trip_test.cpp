// The client's quick purchase against the reference server: the local mirror changes at once,
// the request leaves without waiting for anything, and what the server applied and stored agrees
// with the mirror.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/server_client.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_profile_levelConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/data/data_manager.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "tests/src/config/config_fixture.h"
#include "tests/server_e2e/client_tables.h"
#include "tests/src/core/pipeline_fixture.h"

namespace {

using namespace Bellmeadow::Config;
using Json = engine::json::Json;

// The player starts with four kGoods and no kFlower, so the tests cover both a count that grows
// and an item the player does not own yet.
constexpr int kGoods = 42010001, kFlower = 40010001;

// The same prices on both sides: the client's table and the server's content.
std::shared_ptr<const server::GameContent> QuickBuyServerContent() {
  Json start = Json::parse(R"({
    "townName": "Home", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 50, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [{"itemDefId": 42010001, "count": 4}],
    "info": [{"infoType": 0, "info": ""}, {"infoType": 1, "info": "\"Home\""}]})");
  // Both unit prices end in a half, so whether and where a total is rounded shows in the balance.
  // They must stay equal to the prices SetUp passes to Def, or the mirror and the server would
  // charge different amounts.
  Json items = Json::parse(R"([
    {"itemDefId": 42010001, "type": 4201, "quickBuyCost": 2.5, "recycleId": "", "recycleCount": 0},
    {"itemDefId": 40010001, "type": 4001, "quickBuyCost": 0.5, "recycleId": "", "recycleCount": 0}])");
  return server::GameContent::FromJson(start, items, Json::parse(R"([{"gemGoldRatio": 10}])"));
}

Module_item_defConfig Def(int id, int type, double quickBuyCost) {
  Module_item_defConfig d;
  d.itemDefId = id;
  d.type = type;
  d.resourceId = "r" + std::to_string(id);
  d.quickBuyCost = quickBuyCost;
  return d;
}

// Joins the client's pipeline to a server on the small content above. SetUp logs in, fills the
// client's mirror from "game.init" and starts recording the "item.quickBuy" answers; the tests
// then compare three views of a purchase: the mirror (Diamonds, Owned), the recorded answers and
// the server's store (StoredDiamonds, StoredCount).
class QuickBuyRoundTrip : public PipelineTest {
 protected:
  QuickBuyRoundTrip() : PipelineTest({.developerMode = true, .gameContent = QuickBuyServerContent()}) {}

  void SetUp() override {
    std::vector<Module_profile_levelConfig> levels = {{1, 0}, {2, 10}, {3, 30}};
    std::vector<Module_item_defConfig> defs = {Def(kGoods, 4201, 2.5), Def(kFlower, 4001, 0.5),
                                               Def(10000001, 1000, 0), Def(11000001, 1100, 0)};
    std::vector<Bm_game_system_unlockConfig> unlocks = {{17000014, 0}};
    config_test::ConfigBundle bundle;
    bundle.Table(levels).Table(defs).Table(unlocks);
    // A fatal assertion inside a helper only leaves that helper, so the wrapper is what stops
    // SetUp when the tables could not be installed.
    ASSERT_NO_FATAL_FAILURE(InstallClientTables(bundle, roots_.data(), roots_.install()));

    // The developer login, then "game.init" through the client's pipeline into the mirror.
    std::string entry = Json::array({Json::array({"game.login", {"alice", "dev", "1001", 7}})}).dump();
    // The login is posted straight to the server, outside the client's queue, because the queued
    // "game.init" needs the user id and token it returns.
    Json login = server::test::Post(server(), server::test::Package({entry}))["msg"][0];
    ASSERT_EQ(login["code"], 0) << login.dump();
    userId_ = login["USER_ID"].get<int>();
    host_.token = login["TOKEN"].get<std::string>();
    RequestQueueManager::AllowSendManually = true;
    Outcome init;
    Queue("game.init", Json::array({userId_}), init);
    // The outcome is filled in while the frames run, so it is read only after the queue has gone
    // idle.
    ASSERT_TRUE(RunUntilIdle());
    ASSERT_EQ(init.successes, 1) << init.msg;
    GameInitAck ack;
    auto mapped = MapGameInitAck(init.ack, ack);
    ASSERT_TRUE(mapped) << mapped.error;
    DataManager::Instance()->Init(ack);
    // Installed after "game.init" has finished. The hook only copies answers and leaves them
    // unchanged; it skips a call that comes without a package.
    Rewrite([this](const server::wire::Package* p, server::wire::Answer& a) {
      if (!p) return;
      std::lock_guard lock(answersMutex_);
      // Requests and answer messages pair up by index; the second bound covers an answer with
      // fewer messages than the package had requests.
      for (std::size_t i = 0; i < p->requests.size() && i < a.msg.size(); ++i)
        if (p->requests[i].api == "item.quickBuy") answers_.push_back(a.msg[i]);
    });
  }

  int Diamonds() { return UserDataManager::Same(GameMode::Self).userPayment->money; }
  int Owned(int id) { return ItemProxy::Instance().GetItemCount(id); }
  // Returns a copy made under the lock, so a test can go through it without holding the mutex.
  std::vector<Json> Answers() {
    std::lock_guard lock(answersMutex_);
    return answers_;
  }
  // What the server keeps for the player.
  std::int64_t StoredDiamonds() {
    auto tx = server().store().Begin();
    return server::store::LoadPlayer(tx, userId_)->money;
  }
  std::int64_t StoredCount(int id) {
    auto tx = server().store().Begin();
    auto item = server::store::FindItem(tx, userId_, id);
    // An item without a stored row counts as zero.
    return item ? item->count : 0;
  }

  config_test::TempRoots roots_;
  int userId_ = 0;
  std::mutex answersMutex_;
  std::vector<Json> answers_;
};

TEST_F(QuickBuyRoundTrip, OneItemChangesTheMirrorAtOnceAndTheServerAgrees) {
  ASSERT_EQ(Diamonds(), 50);
  ASSERT_EQ(Owned(kGoods), 4);
  // Three units at 2.5 cost 7.5, charged as 8: 50 becomes 42, and the four units in stock become
  // seven.
  ASSERT_TRUE(SpendMoneyHandler::Instance().QuickBuyItem(kGoods, 3, 0));
  // Before any frame: the mirror has changed and the request is already on its way.
  EXPECT_EQ(Diamonds(), 42);  // 7.5 rounded up
  EXPECT_EQ(Owned(kGoods), 7);
  EXPECT_TRUE(RequestQueueManager::Instance()->current());
  ASSERT_TRUE(RunUntilIdle());
  auto answers = Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]["code"], 0);
  // The answer carries the resulting balance and the resulting count, 42 and 7, not the price and
  // the amount bought.
  EXPECT_EQ(answers[0]["money"], Diamonds());
  EXPECT_EQ(answers[0]["itemCount"], Owned(kGoods));
  EXPECT_EQ(StoredDiamonds(), Diamonds());
  EXPECT_EQ(StoredCount(kGoods), Owned(kGoods));
}

TEST_F(QuickBuyRoundTrip, ListOfItemsIsPricedPerItemOnBothSides) {
  // The two lists are parallel: one kGoods and three kFlower.
  std::vector<int> ids = {kGoods, kFlower}, counts = {1, 3};
  ASSERT_TRUE(SpendMoneyHandler::Instance().QuickBuyItem(&ids, &counts, 0));
  // Rounding each item's total gives 3 + 2 = 5 and leaves 45; rounding the sum, 2.5 + 1.5 = 4,
  // would leave 46.
  EXPECT_EQ(Diamonds(), 50 - 3 - 2);  // ceil(2.5) + ceil(1.5)
  ASSERT_TRUE(RunUntilIdle());
  // The list reaches the server as one "item.quickBuy" request per item, hence two answers from a
  // single call.
  EXPECT_EQ(Answers().size(), 2u);
  EXPECT_EQ(StoredDiamonds(), Diamonds());
  EXPECT_EQ(StoredCount(kGoods), Owned(kGoods));
  EXPECT_EQ(StoredCount(kFlower), 3);
  EXPECT_EQ(Owned(kFlower), 3);
}

}  // namespace

namespace {

// The starting town the shipped content gives a new player is one the client can enter.
TEST_F(QuickBuyRoundTrip, ShippedStartingTownCanBeEntered) {
  auto content = server::GameContent::Load(server::DefaultContentFolder());
  // A second server beside the fixture's own, this one on the shipped content; the requests below
  // are posted to it directly and not through the client's pipeline.
  server::testing::Server shipped({.gameContent = content});
  std::string t = shipped.SdkToken("local-1");
  Json record{{"msg", ""},   {"code", 0},   {"timestamp", 1},     {"sdk_id", "local-1"},   {"fb_id", ""},
              {"gg_id", ""}, {"gc_id", ""}, {"vn_id", "vn-local-1"}, {"token", t}, {"operation_type", 5}};
  // The same SDK token goes in twice, inside the record and as the last parameter.
  std::string login = Json::array({Json::array({"game.login", {"local-1", "RiDir", "1001", 7, "d", record, t}})}).dump();
  Json ack = server::test::Post(shipped, server::test::Package({login}))["msg"][0];
  ASSERT_EQ(ack["code"], 0) << ack.dump();
  int userId = ack["USER_ID"].get<int>();
  std::string init = Json::array({Json::array({"game.init", {userId}})}).dump();
  Json town = server::test::Post(shipped, server::test::Package({init}, ack["TOKEN"].get<std::string>(), 0))["msg"][0];
  ASSERT_EQ(town["code"], 0) << town.dump();
  GameInitAck payload;
  auto mapped = MapGameInitAck(town, payload);
  ASSERT_TRUE(mapped) << mapped.error;
  // Replaces the mirror that SetUp filled from the small content, so Diamonds() below reads the
  // shipped town's balance.
  ASSERT_NO_THROW(DataManager::Instance()->Init(payload));
  EXPECT_EQ(Diamonds(), content->start().money);
  // This token is an amount the player owns, part of the starting profile, unlike the login token
  // strings above.
  EXPECT_EQ(UserDataManager::Same(GameMode::Self).user->token, content->start().token);
}

}  // namespace
