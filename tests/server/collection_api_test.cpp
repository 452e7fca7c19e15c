// Collections and the handbook as the server decides them, on a small town holding 5 daisies and
// 3 water lilies: a pear tree completed by 2 daisies (rewards 5 plum fragments and 30 coins), a
// plum tree completed by 3 fragments (7 collection coins), fragments worth 10 collection coins
// each, a piece locked until level 5, and a handbook lily of 2 flowers paying 20 coins.
#include <gtest/gtest.h>

#include <string>

#include "server/api/game_content.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

// The first four digits of an id are its type: CollectionItem stores id / 10000, so 26010101 gives
// 2601 and 40040101 gives 4004. The pear and its twin share the trailing 0101, so a new id has to
// keep this layout.
constexpr int kDaisy = 40010001, kLily = 40020001, kPear = 26010101, kPlum = 26010102, kLocked = 26010103;
// A handbook flower of sub type 4004: collected only once its twin of sub type 2601 (the pear) is.
constexpr int kTwin = 40040101;
// Serves both as the server's gmt and as the last parameter of each request, so the two times
// agree.
constexpr std::int64_t kCollectionStart = 1'700'000'000;

Json CollectionItem(int id, int depot, Json extra = Json::object()) {
  Json row = {{"itemDefId", id}, {"type", id / 10000}, {"quickBuyCost", 0.0}, {"recycleId", ""},
              {"recycleCount", 0}, {"unlockLv", 1},      {"warehouseId", depot}};
  // Runs after the defaults are set, so a key in extra replaces the default: a Piece with unlockLv
  // 5 overwrites the 1 above.
  for (auto it = extra.begin(); it != extra.end(); ++it) row[it.key()] = *it;
  return row;
}
// Builds a piece with a single request. The request names its item by a longer entity id that ends
// in the item id: "720140010001" ends in 40010001, the daisy.
Json Piece(int id, const std::string& request, int count, Json rewards, int unlockLv = 1) {
  return CollectionItem(id, 0, {{"isCollection", true},
                                {"unlockLv", unlockLv},
                                {"collectionRequests", Json::array({{{"entityId", request}, {"count", count}}})},
                                {"collectionRewards", std::move(rewards)}});
}

// The stock is chosen so that refusals have one cause. Five daisies exceed the pear's need of 2,
// three lilies exceed the handbook's 2, and two twins are held although the pear still locks them.
// Profile level 1 keeps kLocked, at level 5, out of reach.
std::shared_ptr<const GameContent> CollectionContent() {
  Json town = Json::parse(R"({"townName": "Album", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 20, "bonusMoney": 0, "purchasedMoney": 0},
    "info": [{"infoType": 6, "info": "[1]"}], "buildings": [],
    "items": [{"itemDefId": 40010001, "count": 5}, {"itemDefId": 40020001, "count": 3}, {"itemDefId": 40040101, "count": 2}]})");
  Json items = Json::array(
      {CollectionItem(kDaisy, 2402),
       CollectionItem(kLily, 2402, {{"handbookSubmits", {1, 2}}, {"handbookReward", R"([{"x":1},{"721111000001":20}])"}}),
       Piece(kPear, "720140010001", 2,
             Json::array({{{"entityId", "721226990001"}, {"count", 5}}, {{"entityId", "721111000001"}, {"count", 30}}})),
       Piece(kPlum, "721226990001", 3, Json::array({{{"entityId", "721818000002"}, {"count", 7}}})),
       Piece(kLocked, "720140010001", 1, Json::array(), 5),
       CollectionItem(26990001, 0, {{"changeToCollectionCoin", 10}}),
       CollectionItem(kTwin, 2402, {{"handbookSubmits", {1}}, {"handbookReward", R"([{"721111000001":5}])"}})});
  MapContent::Tables t;
  // Pear and plum share suit 16900003, so it is complete only when both are done. The locked piece
  // has a suit of its own, since it would otherwise keep that one open.
  t["Bm_item_collection_suitConfig"] = Json::array(
      {{{"suitId", 16900003}, {"collections", {kPear, kPlum}}, {"level", 1}, {"type", 2}},
       {{"suitId", 16900004}, {"collections", {kLocked}}, {"level", 1}, {"type", 2}},
       {{"suitId", 16900011}, {"collections", {kLily}}, {"level", 1}, {"type", 1}},
       {{"suitId", 16900012}, {"collections", {kTwin}}, {"level", 1}, {"type", 1}}});
  return GameContent::FromJson(town, items, Json::parse(R"([{"gemGoldRatio": 10}])"), t);
}

// Each test gets its own server and a fresh login, so no progress carries over between tests.
// Within a test the steps build on each other and their order matters.
class CollectionApiTest : public ::testing::Test {
 protected:
  CollectionApiTest() : server({.developerMode = true, .gmt = kCollectionStart, .gameContent = CollectionContent()}) {
    std::string entry = Json::array({Json::array({"game.login", Json::array({"album", "dev", "1001", 7})})}).dump();
    Json answer = test::Post(server, test::Package({entry}));
    token = answer["msg"][0]["TOKEN"].get<std::string>();
    user = answer["msg"][0]["USER_ID"].get<std::int64_t>();
  }
  // Wraps the arguments between the user id and the time: {kPear, kDaisy, 1} is sent as [user,
  // 26010101, 40010001, 1, 1700000000]. Returns the first message, or the whole answer when there
  // is no message list, so that the caller can still inspect it.
  Json Call(const std::string& api, Json middle = Json::array()) {
    Json params = Json::array({user});
    for (const Json& v : middle) params.push_back(v);
    params.push_back(kCollectionStart);
    std::string entry = Json::array({Json::array({api, params})}).dump();
    Json answer = test::Post(server, test::Package({entry}, token, pkgIndex++));
    return answer["msg"].is_array() && !answer["msg"].empty() ? answer["msg"][0] : answer;
  }
  int CodeOf(const std::string& api, Json middle) { return test::Code(Call(api, std::move(middle))); }
  Json Town() { return Call("game.init"); }
  // Gives an empty string when the town has no entry of that type, which differs from "[]", an
  // entry holding an empty list.
  static std::string Info(const Json& town, int type) {
    auto it = town["profileInfoList"].find(std::to_string(type));
    return it == town["profileInfoList"].end() ? "" : (*it)["info"].get<std::string>();
  }
  // Everything a refusal must leave alone.
  Json State() {
    // One game.init answer supplies all the parts, so they belong to the same moment.
    Json town = Town();
    return Json{{"items", town["itemList"]},         {"payment", town["profilePayment"]},
                {"debris", town["debrisList"]},      {"records", town["collectionInfoList"]},
                {"books", town["handbookInfoList"]}, {"info", town["profileInfoList"]}};
  }
  // Takes a new snapshot before each case, so one that wrongly changes the town fails alone and
  // the following cases are compared with the state it left.
  void ExpectRefusals(const std::vector<std::tuple<const char*, Json, int>>& cases) {
    for (const auto& [api, middle, code] : cases) {
      const Json before = State();
      EXPECT_EQ(CodeOf(api, middle), code) << api << " " << middle.dump();
      EXPECT_EQ(State(), before) << api << " " << middle.dump();
    }
  }

  testing::Server server;
  std::int64_t user = 0;
  std::string token;
  // Goes up with every Call, including refused ones and the game.init reads made by State.
  int pkgIndex = 0;
};

TEST_F(CollectionApiTest, ItemRequestsFragmentsAndTheirConversion) {
  // A count of 3 is refused although 5 daisies are held, because the pear needs only 2. The daisy
  // is no piece, as its row lacks isCollection, and a conversion that names nothing is an error
  // too.
  ExpectRefusals({
      {"collection.submit", {kPear, kLily, 1}, codes::kCollectionWrongRequest},
      {"collection.submit", {kPlum, 26990001, 1}, codes::kCollectionWrongRequest},  // a fragment request
      {"collection.submit", {kPear, kDaisy, 0}, codes::kCollectionBadCount},
      {"collection.submit", {kPear, kDaisy, 3}, codes::kCollectionBadCount},  // more than still needed
      {"collection.submit", {kLocked, kDaisy, 1}, codes::kCollectionLocked},
      {"collection.submit", {kDaisy, kDaisy, 1}, codes::kCollectionNoSuchItem},
      {"collection.finishCollection", {kPear}, codes::kCollectionNotFull},
      {"collection.finishCollection", {kPlum}, codes::kCollectionNotFull},
      {"collection.conversion", {"{}"}, codes::kCollectionBadConversion},
  });
  EXPECT_EQ(test::Code(Call("collection.submit", {kPear, kDaisy, 1})), 0);
  EXPECT_EQ(test::Code(Call("collection.submit", {kPear, kDaisy, 1})), 0);
  Json town = Town();
  // Submitting takes the daisies at once, before the piece is finished: 5 - 2 = 3. The refused
  // submits above cost none.
  EXPECT_EQ(test::Owned(town, kDaisy), 3);
  EXPECT_EQ(town["collectionInfoList"][std::to_string(kPear)]["progress"]["720140010001"], 2);
  // Filling the request pays nothing by itself; this call grants the rewards, taking the token
  // from 100 to 130 and adding 5 fragments.
  EXPECT_EQ(test::Code(Call("collection.finishCollection", {kPear})), 0);
  town = Town();
  EXPECT_EQ(town["collectionInfoList"][std::to_string(kPear)]["isDone"], 1);
  EXPECT_EQ(town["debrisList"]["26990001"]["count"], 5);
  EXPECT_EQ(town["profile"]["token"], 130);
  ExpectRefusals({{"collection.finishCollection", {kPear}, codes::kCollectionAlreadyDone},
                  {"collection.submit", {kPear, kDaisy, 1}, codes::kCollectionAlreadyDone},
                  // The plum still needs 3 of the 5 fragments: only 2 are surplus.
                  {"collection.conversion", {R"({"26990001":3})"}, codes::kCollectionBadConversion}});
  // Needs no submit first: finishing takes the 3 fragments straight from the stock, leaving 5 - 3
  // = 2.
  EXPECT_EQ(test::Code(Call("collection.finishCollection", {kPlum})), 0);
  town = Town();
  EXPECT_EQ(town["debrisList"]["26990001"]["count"], 2);
  // Info type 14 holds the collection coins as text, and type 13 the list of completed suits.
  EXPECT_EQ(Info(town, 14), "7");
  EXPECT_EQ(Info(town, 13), "[16900003]");
  // With the plum done nothing is reserved any more, so 3 fails only because 2 are left. The
  // second id is one digit short of the fragment's.
  ExpectRefusals({{"collection.conversion", {R"({"26990001":3})"}, codes::kCollectionBadConversion},
                  {"collection.conversion", {R"({"2699000":1})"}, codes::kCollectionBadConversion},
                  {"collection.conversion", {R"({"26990001":-1})"}, codes::kCollectionBadConversion},
                  {"collection.conversion", {"not json"}, codes::kCollectionBadConversion}});
  // Two fragments at 10 coins each join the 7 already there, giving 27.
  EXPECT_EQ(test::Code(Call("collection.conversion", {R"({"26990001":2})"})), 0);
  town = Town();
  // The entry stays in the list with count 0 instead of disappearing.
  EXPECT_EQ(town["debrisList"]["26990001"]["count"], 0);
  EXPECT_EQ(Info(town, 14), "27");
  ExpectRefusals({{"collection.conversion", {R"({"26990001":1})"}, codes::kCollectionBadConversion}});
}

TEST_F(CollectionApiTest, HandbookHandInsPayOnTheCompletingOneAndRecordTheSeries) {
  Json town = Town();
  EXPECT_EQ(Info(town, 13), "[]");
  // Three lilies are in stock, yet 3 is more than the handbook takes. Daisy and pear have no
  // handbookSubmits, and the twin waits for the unfinished pear.
  ExpectRefusals({{"collection.submitHandbook", {kLily, 3}, codes::kCollectionBadCount},
                  {"collection.submitHandbook", {kLily, 0}, codes::kCollectionBadCount},
                  {"collection.submitHandbook", {kDaisy, 1}, codes::kCollectionNoSuchItem},
                  {"collection.submitHandbook", {kPear, 1}, codes::kCollectionNoSuchItem},
                  {"collection.submitHandbook", {kTwin, 1}, codes::kCollectionLocked}});
  EXPECT_EQ(test::Code(Call("collection.submitHandbook", {kLily, 1})), 0);
  town = Town();
  // The first of two lilies is recorded but leaves the coins at 100; the second completes the
  // entry and pays 20.
  EXPECT_EQ(town["profile"]["token"], 100);
  EXPECT_EQ(town["handbookInfoList"][std::to_string(kLily)]["progress"]["0"], 1);
  EXPECT_EQ(test::Code(Call("collection.submitHandbook", {kLily, 1})), 0);
  town = Town();
  EXPECT_EQ(town["profile"]["token"], 120);
  EXPECT_EQ(test::Owned(town, kLily), 1);
  EXPECT_EQ(Info(town, 13), "[16900011]");
  // One lily is still held, so the refusal comes from the finished entry and not from an empty
  // stock.
  ExpectRefusals({{"collection.submitHandbook", {kLily, 1}, codes::kCollectionAlreadyDone}});
}

}  // namespace
}  // namespace server
