// The one road of gains into a player's stock: the depot room as the client checks it, and the
// locks and depot rules of purchases.
//
// A goods depot of 10 (24010001; its next level 24010002 holds 20) and a flower depot of 5
// (24020001) are in the tables; a test stands them in the town by a store write. Nails and
// boards are goods, daisies flowers; the statue has no depot.
#include <gtest/gtest.h>

#include <string>

#include "server/api/game_content.h"
#include "server/api/grants.h"
#include "server/api/params.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/town.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;
using test::Code;
using test::Owned;
using test::Session;

constexpr int kNails = 43010001, kBoards = 43010002, kLocked = 43010009, kPiece = 43010008, kDaisy = 40010001,
              kStatue = 22050001, kDepot = 24010001, kDepot2 = 24010002, kFlowerDepot = 24020001;
constexpr std::int64_t kStart = 1'700'000'000;
const char* const kCoins = "0741111000001";

Json Item(int id, int warehouse, int unlockLv = 1, bool collection = false) {
  return Json{{"itemDefId", id},  {"type", id / 10000},  {"quickBuyCost", 1.0},        {"recycleId", ""},
              {"recycleCount", 0}, {"unlockLv", unlockLv}, {"warehouseId", warehouse}, {"isCollection", collection}};
}

Json StoreRow(int id, int level) {
  return Json{{"itemDefId", id}, {"level", level}, {"moneyType", kCoins}, {"priceBase", 1}, {"priceRiseRate", 0},
              {"discount", 1},   {"discountStart", ""}, {"discountEnd", ""}};
}

std::shared_ptr<const GameContent> Content() {
  MapContent::Tables t;
  t["Bm_building_warehouseConfig"] = Json::array({{{"buildingDefId", kDepot}, {"warehouseId", 2401}, {"itemLimit", 10}},
                                                  {{"buildingDefId", kDepot2}, {"warehouseId", 2401}, {"itemLimit", 20}},
                                                  {{"buildingDefId", kFlowerDepot}, {"warehouseId", 2402}, {"itemLimit", 5}}});
  t["Module_item_storeConfig"] = Json::array({StoreRow(kNails, 1), StoreRow(kLocked, 5), StoreRow(kPiece, 1)});
  t["Module_profile_levelConfig"] = Json::parse(R"([{"level": 1, "exp": 0}, {"level": 2, "exp": 10},
                                                    {"level": 3, "exp": 30}, {"level": 4, "exp": 60}])");
  // Level 2 gives coins and nails, level 3 diamonds; a cell after an empty one is not read, and a
  // second row of a level is not either.
  t["Module_profile_levelup_bonusConfig"] = Json::parse(R"([
    {"level": 2, "rewards": [{"entityID": "0721111000001", "value": 50}, {"entityID": "0720143010001", "value": 2}]},
    {"level": 3, "rewards": [{"entityID": "0721010000001", "value": 5}, {"entityID": "", "value": 0},
                             {"entityID": "0721111000001", "value": 999}]},
    {"level": 2, "rewards": [{"entityID": "0721111000001", "value": 999}]}])");
  Json items = Json::array({Item(kNails, 2401), Item(kBoards, 2401), Item(kLocked, 2401, 5), Item(kPiece, 2401, 1, true),
                            Item(kDaisy, 2402), Item(kStatue, 0), Item(kDepot, 0), Item(kDepot2, 0),
                            Item(kFlowerDepot, 0)});
  Json town = Json::parse(R"({
    "townName": "Depots", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 500, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 50, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [], "info": []})");
  return GameContent::FromJson(town, items, Json::parse(R"([{"gemGoldRatio": 10}])"), t);
}

class GrantsTest : public ::testing::Test {
 protected:
  GrantsTest() : content(Content()), server({.developerMode = true, .gmt = kStart, .gameContent = content}) {
    // "test.grant" [entity, amount, 1 past the limit]: one gain through the shared road.
    server.Handle(
        "test.grant",
        [c = content](Context& ctx) {
          auto entity = TextParam(ctx, 0);
          auto amount = IntParam(ctx, 1);
          auto past = IntParam(ctx, 2);
          auto player = store::LoadPlayer(ctx.tx(), ctx.userId());
          if (!entity || !amount || !past || !player) return BadParameter("a test grant needs its parameters");
          auto rule = *past == 1 ? DepotRule::kPastLimit : DepotRule::kFullRefuses;
          if (auto refusal = GrantEntity(ctx, *c, *player, *entity, *amount, rule)) return *refusal;
          store::SavePlayer(ctx.tx(), *player);
          return Message::Ok();
        },
        Access::kSession);
    alice = test::DevLogin(server, "alice");
  }

  Json Call(const std::string& api, const Json& params) { return test::CallFirst(server, api, params, alice); }
  Json Init() { return Call("game.init", Json::array({alice.userId})); }
  Json State() {
    Json town = Init();
    return Json{{"itemList", town["itemList"]}, {"profile", town["profile"]}, {"profilePayment", town["profilePayment"]}};
  }

  void Stand(int depot) {
    store::Transaction tx = server.store().Begin();
    store::PlacedBuilding b;
    b.userId = alice.userId;
    b.buildingDefId = depot;
    b.x = 10 + 3 * stood++;
    b.y = 10;
    b.layer = 3;
    store::InsertBuilding(tx, b);
    tx.Commit();
  }
  void Hold(int item, std::int64_t count) {
    store::Transaction tx = server.store().Begin();
    store::SetItemCount(tx, alice.userId, item, item / 10000, count, kStart);
    tx.Commit();
  }

  static std::string Entity(int item) { return "07201" + std::to_string(item); }

  std::shared_ptr<const GameContent> content;
  testing::Server server;
  Session alice;
  int stood = 0;
};

TEST_F(GrantsTest, AGainMeetsItsDepotAsTheClientChecksIt) {
  Stand(kDepot);
  struct Case {
    const char* name;
    int nails, boards, daisies;  // held before
    int item, amount, past;
    int code;
    int after;  // of the item granted, when granted
  };
  const Case cases[] = {
      {"below the limit a gain may pass it", 6, 3, 0, kNails, 5, 0, 0, 11},
      {"at the limit nothing more goes in", 7, 3, 0, kNails, 1, 0, codes::kDepotFull, 7},
      {"the depot counts every item of its kind", 0, 10, 0, kNails, 1, 0, codes::kDepotFull, 0},
      {"past the limit nothing more goes in", 9, 3, 0, kBoards, 1, 0, codes::kDepotFull, 3},
      {"a purchase goes in past the limit", 7, 3, 0, kNails, 4, 1, 0, 11},
      {"no flower depot stands: no limit", 7, 3, 40, kDaisy, 9, 0, 0, 49},
      {"an item of no depot", 7, 3, 0, kStatue, 2, 0, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(kNails, c.nails);
    Hold(kBoards, c.boards);
    Hold(kDaisy, c.daisies);
    Hold(kStatue, 0);
    const Json before = State();
    Json answer = Call("test.grant", Json::array({Entity(c.item), c.amount, c.past}));
    EXPECT_EQ(Code(answer), c.code) << answer.dump();
    if (c.code != 0) {
      EXPECT_EQ(State(), before);
    }
    EXPECT_EQ(Owned(Init(), c.item), c.after);
  }

  // Coins are no item: a full depot leaves them alone; a purse that would overflow refuses.
  Hold(kNails, 10);
  ASSERT_EQ(Code(Call("test.grant", Json::array({kCoins, 5, 0}))), 0);
  EXPECT_EQ(Init()["profile"]["token"], 505);
  EXPECT_EQ(Code(Call("test.grant", Json::array({kCoins, 2147483647, 0}))), codes::kAmountTooLarge);
  EXPECT_EQ(Init()["profile"]["token"], 505);
}

TEST_F(GrantsTest, TheDepotStandingIsTheFirstOfItsKindAndItsLevelSetsTheLimit) {
  Stand(kDepot2);
  Hold(kNails, 15);
  ASSERT_EQ(Code(Call("test.grant", Json::array({Entity(kNails), 5, 0}))), 0);  // 15 of 20
  EXPECT_EQ(Code(Call("test.grant", Json::array({Entity(kNails), 1, 0}))), codes::kDepotFull);
  Stand(kFlowerDepot);
  Hold(kDaisy, 5);
  EXPECT_EQ(Code(Call("test.grant", Json::array({Entity(kDaisy), 1, 0}))), codes::kDepotFull);
  EXPECT_EQ(Owned(Init(), kDaisy), 5);
}

// Quick buys and store purchases are locked by level and collection as the client shows them,
// and go into a full depot as the client adds them.
TEST_F(GrantsTest, PurchasesKeepTheirLocksAndPassAFullDepot) {
  Stand(kDepot);
  Hold(kNails, 10);
  const Json before = State();
  struct Refusal {
    const char* name;
    const char* api;
    Json params;
    int code;
  };
  const Refusal refusals[] = {
      {"quick buy above the item's level", "item.quickBuy", Json::array({alice.userId, kLocked, 1, 0}),
       codes::kLevelTooLow},
      {"quick buy of a piece not collected", "item.quickBuy", Json::array({alice.userId, kPiece, 1, 0}),
       codes::kNotCollected},
      {"store purchase above the row's level", "item.buy", Json::array({alice.userId, kLocked, 1}),
       codes::kLevelTooLow},
      {"store purchase of a piece not collected", "item.buy", Json::array({alice.userId, kPiece, 1}),
       codes::kNotCollected},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Code(Call(r.api, r.params)), r.code);
    EXPECT_EQ(State(), before);
  }
  Json quick = Call("item.quickBuy", Json::array({alice.userId, kNails, 2, 0}));
  ASSERT_EQ(Code(quick), 0) << quick.dump();
  EXPECT_EQ(quick["itemCount"], 12);
  Json bought = Call("item.buy", Json::array({alice.userId, kNails, 1}));
  ASSERT_EQ(Code(bought), 0) << bought.dump();
  EXPECT_EQ(bought["itemCount"], 13);
  Json town = Init();
  EXPECT_EQ(Owned(town, kNails), 13);
  EXPECT_EQ(town["profilePayment"]["money"], 48);
  EXPECT_EQ(town["profile"]["token"], 499);
  // At the item's level the lock opens.
  {
    store::Transaction tx = server.store().Begin();
    tx.Prepare("UPDATE players SET level = 5 WHERE user_id = ?1").Bind(1, alice.userId).Run();
    tx.Commit();
  }
  EXPECT_EQ(Code(Call("item.quickBuy", Json::array({alice.userId, kLocked, 1, 0}))), 0);
  EXPECT_EQ(Code(Call("item.buy", Json::array({alice.userId, kLocked, 1}))), 0);
}

// Each level reached gives its rewards on the server as the client's level-up window applies
// them: past a full depot, once per level.
TEST_F(GrantsTest, LevelsReachedGiveTheirRewards) {
  Stand(kDepot);
  Hold(kNails, 10);
  ASSERT_EQ(Code(Call("temp.gm", Json::array({alice.userId, "721414000001", 35}))), 0);
  Json town = Init();
  EXPECT_EQ(town["profile"]["level"], 3);
  EXPECT_EQ(town["profile"]["token"], 500 + 50);
  EXPECT_EQ(town["profilePayment"]["money"], 50 + 5);
  EXPECT_EQ(Owned(town, kNails), 12);
  // More experience within level 3 gives nothing more.
  ASSERT_EQ(Code(Call("temp.gm", Json::array({alice.userId, "721414000001", 5}))), 0);
  EXPECT_EQ(Init()["profile"]["token"], 550);
}

}  // namespace
}  // namespace server
