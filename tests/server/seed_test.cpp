// Players put into a server: the robot friend made at start, and seed files written in one
// transaction with ids from the reserved range, or refused whole.
#include <gtest/gtest.h>

#include <string>

#include "server/api/catalogue.h"
#include "server/api/robot.h"
#include "server/api/seed.h"
#include "server/store/little_shop.h"
#include "server/store/players.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

// The robot's id is far above those given to logins and is refused in seed files too, as a case
// below checks.
constexpr std::int64_t kRobot = 2'000'000'000;
constexpr int kStall = 28060001;

// The content is loaded on the first call and then shared by the tests, which only read it.
const std::shared_ptr<const GameContent>& Shipped() {
  static const auto content = GameContent::Load(DefaultContentFolder());
  return content;
}

class SeedTest : public ::testing::Test {
 protected:
  // No start time is given, so the tests take the time from the server's clock and don't expect a
  // fixed one.
  SeedTest() : server({.developerMode = true, .gameContent = Shipped()}) {}

  // Meant for COUNT queries: they give one row even for an empty table, so a single Step is
  // enough. The value is read before the statement and the transaction end.
  std::int64_t Count(const char* sql) {
    store::Transaction tx = server.store().Begin();
    store::Statement stmt = tx.Prepare(sql);
    stmt.Step();
    return stmt.Int(0);
  }
  // The robot is a row of this table too, so a server with one login counts 2.
  std::int64_t Players() { return Count("SELECT COUNT(*) FROM players"); }
  // Seeds straight into the running server's store, without a request, and checks the file against
  // the shipped content.
  SeedResult SeedText(const std::string& text) {
    return Seed(server.store(), *Shipped(), text, server.clock().NowSeconds());
  }
  Json Visit(test::Session& s, std::int64_t other) {
    return test::CallFirst(server, "visit.init", Json::array({s.userId, other, 0}), s);
  }
  // Counts the buildings of one kind in a town answer; the comparison adds 1 or 0.
  static int Things(const Json& town, int itemDefId) {
    int n = 0;
    for (const Json& b : town["buildingList"]) n += b["buildingDefId"] == itemDefId;
    return n;
  }

  testing::Server server;
};

TEST_F(SeedTest, RobotFriendIsAPlayerCreatedOnceWithItsTown) {
  test::Session alice = test::DevLogin(server, "alice");
  EXPECT_EQ(alice.userId, 1) << "the robot takes no id of the players who log in";
  Json init = test::CallFirst(server, "game.init", Json::array({alice.userId}), alice);
  EXPECT_EQ(init["globalRobotInfo"]["userId"], kRobot);
  EXPECT_EQ(init["globalRobotInfo"]["townName"], "\"Sprocket's Farm\"");
  Json town = Visit(alice, kRobot);
  ASSERT_EQ(test::Code(town), 0) << town.dump();
  EXPECT_EQ(town["profile"]["level"], 12);
  EXPECT_EQ(Things(town, kStall), 1) << "the market stall";
  EXPECT_GE(town["treeList"].size(), 2u);
  EXPECT_EQ(town["profileInfoList"]["1"]["info"], "\"Sprocket's Farm\"");
  // A copy taken before the restart, to compare with the town read from the store afterwards.
  const Json before = town["buildingList"];
  server.Restart();
  // False means nothing was created: the robot from the first start is still in the store. The
  // count of 2 below is that robot and alice, so the restart added no second one.
  EXPECT_FALSE(EnsureRobotFriend(server.store(), *Shipped(), server.clock().NowSeconds()));
  EXPECT_EQ(Players(), 2);
  // Logs in anew after the restart and visits with the new session.
  test::Session again = test::DevLogin(server, "alice");
  EXPECT_EQ(Visit(again, kRobot)["buildingList"], before);
  // Nobody logs in as the robot: its town is only visited.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts WHERE user_id = 2000000000"), 0);
}

TEST_F(SeedTest, SeededPlayersTakeReservedIdsAndLogInAsTheirName) {
  // Bea leaves her id to the seeder and Cal names his own, so one file covers both ways. Bea sets
  // nearly every member, while Cal leaves the rest to the defaults.
  SeedResult r = SeedText(R"({"players": [
      {"name": "Bea", "townName": "Bea's Meadow", "level": 6, "coins": 900, "diamonds": 40,
       "items": [{"itemDefId": 100101, "count": 7}],
       "buildings": [{"itemDefId": 24010001, "x": 31, "y": 31}, {"itemDefId": 26010001, "x": 40, "y": 42}],
       "info": [{"infoType": 2, "info": "4"}], "uniqueCode": "BEA2CODE"},
      {"name": "Cal", "id": 1000000050}]})");
  ASSERT_FALSE(r.refusal) << r.refusal->text();
  ASSERT_EQ(r.players.size(), 2u);
  EXPECT_EQ(r.players[0].second, store::kFirstSeededUserId);
  EXPECT_EQ(r.players[1].second, 1000000050);
  // The next seed goes on after the highest seeded id; a login still starts at 1.
  SeedResult next = SeedText(R"({"players": [{"name": "Dot"}]})");
  ASSERT_FALSE(next.refusal) << next.refusal->text();
  // One past Cal's 1000000050. The robot's higher id is not counted, or Dot would get 2000000001.
  EXPECT_EQ(next.players[0].second, 1000000051);
  test::Session alice = test::DevLogin(server, "alice");
  EXPECT_EQ(alice.userId, 1);

  Json bea = Visit(alice, store::kFirstSeededUserId);
  EXPECT_EQ(bea["profile"]["level"], 6);
  EXPECT_EQ(bea["townName"], "\"Bea's Meadow\"");
  // Just the two buildings named in the file: a "buildings" list replaces the starting town and
  // isn't added to it. Cal, who names none, gets as many as the starting town has.
  EXPECT_EQ(bea["buildingList"].size(), 2u);
  EXPECT_EQ(bea["treeList"].size(), 1u);
  EXPECT_EQ(bea["profileInfoList"]["2"]["info"], "4");
  // Cal has the starting town.
  EXPECT_EQ(Visit(alice, 1000000050)["buildingList"].size(), Shipped()->start().buildings.size());

  // Bea is the account of an SDK login of sdk_id "Bea".
  std::string t = server.SdkToken("Bea");
  Json record{{"code", 0}, {"sdk_id", "Bea"}, {"fb_id", ""}, {"token", t}};
  std::string entry =
      Json::array({Json::array({"game.login", Json::array({"Bea", "RiDir", "1001", 7, "device", record, t})})}).dump();
  Json login = test::Post(server, test::Package({entry}));
  // The login finds the seeded account because its sdk_id equals the seeded name. If the two did
  // not match, the server would make a new player with a low id, like alice.
  EXPECT_EQ(login["msg"][0]["USER_ID"], store::kFirstSeededUserId) << login.dump();
  test::Session bs{store::kFirstSeededUserId, login["msg"][0]["TOKEN"].get<std::string>()};
  Json own = test::CallFirst(server, "game.init", Json::array({bs.userId}), bs);
  // The file's "coins" come back as the profile's "token" and its "diamonds" as the payment's
  // "money".
  EXPECT_EQ(own["profile"]["token"], 900);
  EXPECT_EQ(own["profilePayment"]["money"], 40);
  EXPECT_EQ(test::Owned(own, 100101), 7);
  EXPECT_EQ(own["uniqueCode"], "BEA2CODE");
}

// A file with any bad row is refused whole: the reason names the row, nothing is written.
TEST_F(SeedTest, BadFilesAreRefusedWhole) {
  // Put in the store first, so that one case below can clash with a stored name and not just with
  // a name in its own file.
  ASSERT_FALSE(SeedText(R"({"players": [{"name": "Old"}]})").refusal);
  // `where` must match exactly: a section, a row such as "players[1]", or empty when the file as a
  // whole can't be read. `reason` is only a part of the message.
  struct Case {
    const char* name;
    const char* file;
    const char* where;
    const char* reason;
  } cases[] = {
      {"not JSON", R"({"players": [)", "", "not JSON"},
      {"not sections", R"([1, 2])", "", "not a JSON object"},
      {"a section nobody reads", R"({"players": [], "weather": []})", "weather", "no server family"},
      {"a row that is not an object", R"({"players": [{"name": "A"}, 7]})", "players[1]", "not an object"},
      {"a misspelt member", R"({"players": [{"name": "A", "levl": 3}]})", "players[0]", "levl"},
      {"no name", R"({"players": [{"level": 3}]})", "players[0]", "name"},
      {"a name twice", R"({"players": [{"name": "A"}, {"name": "A"}]})", "players[1]", "taken"},
      {"a name in the store", R"({"players": [{"name": "A"}, {"name": "Old"}]})", "players[1]", "taken"},
      {"an id of the players who log in", R"({"players": [{"name": "A", "id": 5}]})", "players[0]", "range"},
      {"the robot's id", R"({"players": [{"name": "A", "id": 2000000000}]})", "players[0]", "range"},
      {"an id taken in the file", R"({"players": [{"name": "A", "id": 1000000100}, {"name": "B", "id": 1000000100}]})",
       "players[1]", "taken"},
      {"an item without a row", R"({"players": [{"name": "A", "items": [{"itemDefId": 999, "count": 1}]}]})",
       "players[0]", "999"},
      {"a count of 0", R"({"players": [{"name": "A", "items": [{"itemDefId": 100101, "count": 0}]}]})", "players[0]",
       "count"},
      {"a building without a row", R"({"players": [{"name": "A", "buildings": [{"itemDefId": 22999999, "x": 31, "y": 31}]}]})",
       "players[0]", "22999999"},
      {"a building on locked land", R"({"players": [{"name": "A", "buildings": [{"itemDefId": 22010001, "x": 2, "y": 2}]}]})",
       "players[0]", "cannot stand"},
      {"a level beyond the table", R"({"players": [{"name": "A", "level": 100000}]})", "players[0]", "level"},
      {"negative coins", R"({"players": [{"name": "A", "coins": -1}]})", "players[0]", "coins"},
      {"a code with small letters", R"({"players": [{"name": "A", "uniqueCode": "abc"}]})", "players[0]", "uniqueCode"},
      {"a code twice", R"({"players": [{"name": "A", "uniqueCode": "SAME1"}, {"name": "B", "uniqueCode": "SAME1"}]})",
       "players[1]", "SAME1 is taken"},
  };
  // Counted after "Old" is in and before the bad files, so each refusal is held against the same
  // numbers.
  const std::int64_t players = Players(), accounts = Count("SELECT COUNT(*) FROM accounts"),
                     things = Count("SELECT COUNT(*) FROM buildings");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeedResult r = SeedText(c.file);
    ASSERT_TRUE(r.refusal);
    EXPECT_EQ(r.refusal->where, c.where) << r.refusal->text();
    EXPECT_NE(r.refusal->reason.find(c.reason), std::string::npos) << r.refusal->text();
    // Several files have a good row "A" before the bad one, so an unchanged count shows that the
    // good row was dropped too. A leftover "A" would also make later cases fail at players[0] as
    // taken.
    EXPECT_EQ(Players(), players);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts"), accounts);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM buildings"), things);
  }
}

// Social rows name players by their seeded names, and here the file that creates the two players
// also links them.
TEST_F(SeedTest, SocialRowsGiveCodesFollowsAndMailsOrAreRefusedWhole) {
  const char* good = R"({"players": [{"name": "Ann"}, {"name": "Bea"}],
    "social": [{"kind": "friendCode", "player": "Bea", "code": "BEA2345K"},
               {"kind": "follow", "from": "Ann", "to": "Bea"},
               {"kind": "mail", "to": "Bea", "title": "Hi", "annex": {"0721111000001": 5}}]})";
  ASSERT_FALSE(SeedText(good).refusal);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follows"), 1);
  // A seeded mail has no player as its sender and is stored with sender 0.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE sender_id = 0"), 1);
  // These files have no "players" section, so their names are looked up in the store, where Ann
  // and Bea now are. The code BEA2345K is refused for Ann because the good file gave it to Bea.
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {R"({"social": [{"kind": "friendCode", "player": "Nobody", "code": "X"}]})", "no player"},
      {R"({"social": [{"kind": "friendCode", "player": "Ann", "code": "BEA2345K"}]})", "taken"},
      {R"({"social": [{"kind": "follow", "from": "Ann", "to": "Ann"}]})", "two players"},
      {R"({"social": [{"kind": "mail", "to": "Ann", "annex": {"0721111000001": 0}}]})", "positive"},
      {R"({"social": [{"kind": "mail", "to": "Ann", "title": 3}]})", "not a text"},
      {R"({"social": [{"kind": "party"}]})", "kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SeedResult r = SeedText(c.file);
    ASSERT_TRUE(r.refusal);
    EXPECT_NE(r.refusal->reason.find(c.reason), std::string::npos) << r.refusal->text();
    // Still the one follow and one mail of the good file.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM follows"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mails"), 1);
  }
}

TEST_F(SeedTest, LittleShopRowsGiveAStockPricedInCoinsOrDiamondsOrAreRefusedWhole) {
  // The same item is offered twice at different prices. The two goods stay separate slots,
  // numbered from "0" in the order of the file.
  const char* good = R"({"players": [{"name": "Fay", "level": 3}],
    "littleShop": [{"player": "Fay", "goods": [{"item": 40010001, "count": 3, "coins": 30},
                                               {"item": 40010001, "count": 2, "diamonds": 4}]}]})";
  SeedResult r = SeedText(good);
  ASSERT_FALSE(r.refusal) << r.refusal->text();
  const std::int64_t fay = r.players[0].second;
  {
    // The block ends this reading transaction before the bad files below are seeded.
    store::Transaction tx = server.store().Begin();
    auto shop = store::LoadLittleShop(tx, fay);
    ASSERT_TRUE(shop);
    EXPECT_EQ((*shop)["lastTime"], server.clock().NowSeconds());
    const Json& slots = (*shop)["flowerItemList"];
    ASSERT_EQ(slots.size(), 2u);
    // A price is stored as the id of a currency item and an amount: 30 coins become this id with
    // 30, and 4 diamonds in the next slot become another id with 4.
    EXPECT_EQ(slots["0"]["priceId"], 741111000001);
    EXPECT_EQ(slots["0"]["priceCount"], 30);
    EXPECT_EQ(slots["1"]["priceId"], 741010000001);
    EXPECT_EQ(slots["1"]["priceCount"], 4);
    EXPECT_EQ(slots["1"]["count"], 2);
    EXPECT_EQ(slots["1"]["status"], 0);
  }
  // Goods need exactly one price, so both currencies together and no currency at all are refused.
  // An empty goods list is refused as well.
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {R"({"littleShop": [{"player": "Nobody", "goods": [{"item": 40010001, "count": 1, "coins": 1}]}]})", "no player"},
      {R"({"littleShop": [{"player": "Fay", "goods": []}]})", "not a list"},
      {R"({"littleShop": [{"player": "Fay", "goods": [{"item": 1, "count": 1, "coins": 1}]}]})", "no item"},
      {R"({"littleShop": [{"player": "Fay", "goods": [{"item": 40010001, "count": 0, "coins": 1}]}]})", "count"},
      {R"({"littleShop": [{"player": "Fay", "goods": [{"item": 40010001, "count": 1, "coins": 1, "diamonds": 1}]}]})",
       "both"},
      {R"({"littleShop": [{"player": "Fay", "goods": [{"item": 40010001, "count": 1}]}]})", "neither"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    SeedResult bad = SeedText(c.file);
    ASSERT_TRUE(bad.refusal);
    EXPECT_NE(bad.refusal->reason.find(c.reason), std::string::npos) << bad.refusal->text();
  }
  store::Transaction tx = server.store().Begin();
  // Most of the bad files name Fay herself, so her two slots show that a refused file neither
  // replaced nor emptied the stock she had.
  EXPECT_EQ((*store::LoadLittleShop(tx, fay))["flowerItemList"].size(), 2u);
}

}  // namespace
}  // namespace server
