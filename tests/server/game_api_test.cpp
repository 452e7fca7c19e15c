// The game's APIs over loopback: logins in both forms, session tokens, the town payload, item
// purchases and sales kept in SQLite, and the small APIs of the login road.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/sdk_token.h"
#include "server/store/player_items.h"
#include "server/store/sessions.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;
using test::Owned;
using test::Session;

// Coins and diamonds have item ids but are not kept in the item list: coins are profile.token and
// diamonds profilePayment.money.
constexpr int kCoin = 11000001, kDiamond = 10000001;
constexpr int kRose = 101, kTulip = 102, kSeed = 103, kJewel = 104;

// A small content made for these tests, with numbers that can be worked out by hand: a new player
// has 100 coins, 10 diamonds, 4 roses and 2 tulips. Changing a value here changes the expected
// sums in many tests below.
std::shared_ptr<const GameContent> TestContent() {
  Json start = Json::parse(R"({
    "townName": "Meadow", "timezoneOffset": 3600,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 50, "energyLimit": 50},
    "payment": {"money": 10, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [{"itemDefId": 101, "count": 4}, {"itemDefId": 102, "count": 2}],
    "info": [{"infoType": 1, "info": "\"Meadow\""}]})");
  // A cost of 0 means the item can't be bought, and an empty recycleId with count 0 means it can't
  // be sold. Costs are fractional, so totals need rounding.
  auto row = [](int id, double cost, const char* recycleId, int recycleCount) {
    return Json{{"itemDefId", id}, {"type", 4001},          {"quickBuyCost", cost},
                {"recycleId", recycleId}, {"recycleCount", recycleCount}};
  };
  // A rose costs 1.5 diamonds and sells for 3 coins, a seed costs 0.5 and sells for one rose, and
  // a tulip can be neither bought nor sold. The jewel's price of 100000 is far above the starting
  // balance.
  Json items = Json::array({row(kRose, 1.5, "11000001", 3), row(kTulip, 0, "", 0), row(kSeed, 0.5, "101", 1),
                            row(kJewel, 100000, "10000001", 2)});
  return GameContent::FromJson(start, items, Json::parse(R"([{"gemGoldRatio": 10}])"));
}

// The outcome of a package with one request. A package can be refused as a whole, or accepted with
// a refusal inside the message, so both levels are kept.
struct Reply {
  int code = 0;  // the package code
  Json msg;      // the first request's message
  // Prefers the message's own code and falls back to the package code, which covers refused
  // packages as well as answers that are plain maps without a code.
  int MessageCode() const { return msg.is_object() && msg.contains("code") ? msg["code"].get<int>() : code; }
};


// Each test gets its own server in developer mode, with the small content above and sessions of
// 3600 seconds. The helpers build packages as the client sends them.
class GameApiTest : public ::testing::Test {
 protected:
  explicit GameApiTest(bool developerMode = true)
      : server({.developerMode = developerMode, .gameContent = TestContent(), .sessionSeconds = 3600}) {}

  // Sends one request as a package of its own. With a session the package carries its token and
  // the next package index, which is why the session is passed by pointer: the index has to
  // advance in the caller's copy.
  Reply Call(const std::string& api, const Json& params, Session* session = nullptr) {
    std::string entry = Json::array({Json::array({api, params})}).dump();
    std::string body = session ? test::Package({entry}, session->token, session->pkgIndex++) : test::Package({entry});
    Json answer = test::Post(server, body);
    Reply r;
    r.code = answer["code"].get<int>();
    // A list of messages is reduced to its first entry. Anything else, such as the msg of a
    // refused package, is kept as it came.
    if (answer["msg"].is_array() && !answer["msg"].empty()) r.msg = answer["msg"][0];
    else r.msg = answer["msg"];
    return r;
  }

  // The record an SDK login hands to the client, sent along with the login. Its sdk_id and token
  // have to match the login's own, and its code has to be 0.
  static Json SdkRecord(const std::string& sdkId, const std::string& token, const std::string& fbId = "") {
    return Json{{"msg", ""},    {"code", 0},  {"timestamp", 1}, {"sdk_id", sdkId}, {"fb_id", fbId}, {"gg_id", ""},
                {"gc_id", ""},  {"vn_id", ""}, {"token", token}, {"operation_type", 5}};
  }
  // The token appears twice, inside the record at position 5 and by itself at position 6. The
  // refusal tests change these positions by index, so the order matters.
  static Json SdkLoginWith(const std::string& sdkId, const std::string& fbId, const std::string& token) {
    return Json::array({sdkId, "RiDir", "1001", 7, "device-1", SdkRecord(sdkId, token, fbId), token});
  }
  // With a token the vendor signed for the ids.
  Json SdkLogin(const std::string& sdkId, const std::string& fbId = "") {
    return SdkLoginWith(sdkId, fbId, server.SdkToken(sdkId, fbId));
  }
  static Json DevLogin(const std::string& name) { return Json::array({name, "dev", "1001", 7}); }

  // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
  // After a failed login the empty session keeps the test from reading members that aren't there.
  Session LoginWith(const Json& params) {
    Reply r = Call("game.login", params);
    EXPECT_EQ(r.MessageCode(), 0) << r.msg.dump();
    if (r.MessageCode() != 0) return {};
    return Session{r.msg["USER_ID"].get<std::int64_t>(), r.msg["TOKEN"].get<std::string>()};
  }
  Session Login(const std::string& name) { return LoginWith(DevLogin(name)); }

  Json Init(Session& s) {
    Reply r = Call("game.init", Json::array({s.userId}), &s);
    EXPECT_EQ(r.MessageCode(), 0) << r.msg.dump();
    return r.msg;
  }

  testing::Server server;
};

// The same fixture with developer mode off, for the rules that differ there.
class ProductionServerTest : public GameApiTest {
 protected:
  ProductionServerTest() : GameApiTest(false) {}
};

TEST_F(GameApiTest, BothLoginFormsAnswerEveryMemberWithItsJsonType) {
  // Both forms go through the same checks, so the client can read the answer without knowing which
  // way it logged in.
  for (const Json& params : {SdkLogin("sdk-42"), DevLogin("alice")}) {
    SCOPED_TRACE(params.dump());
    Reply r = Call("game.login", params);
    ASSERT_EQ(r.MessageCode(), 0) << r.msg.dump();
    const Json& m = r.msg;
    for (const char* text : {"WEB_HOST", "CDN_HOST", "TOKEN", "LANG", "PHP_VER"}) EXPECT_TRUE(m[text].is_string()) << text;
    EXPECT_TRUE(m["USER_ID"].is_number_integer());
    EXPECT_GT(m["USER_ID"].get<int>(), 0);
    EXPECT_TRUE(m["TIME_OFFSET"].is_number_integer());
    ASSERT_TRUE(m["IS_COMPRESS"].is_boolean());
    EXPECT_FALSE(m["IS_COMPRESS"].get<bool>());
    ASSERT_TRUE(m["IS_INSTALL"].is_boolean());
    EXPECT_TRUE(m["IS_INSTALL"].get<bool>());
    EXPECT_EQ(m["TOKEN"].get<std::string>().size(), 64u);
    // This is the timezoneOffset of the test content, 3600, passed on to the client.
    EXPECT_EQ(m["TIME_OFFSET"], 3600);
    // The same identity again is the same player, no longer a first login.
    Reply again = Call("game.login", params);
    EXPECT_EQ(again.msg["USER_ID"], m["USER_ID"]);
    EXPECT_FALSE(again.msg["IS_INSTALL"].get<bool>());
    // The second login finds the same player but issues a new token; TokenChecks shows that the
    // earlier one then stops working.
    EXPECT_NE(again.msg["TOKEN"], m["TOKEN"]);
  }
  // Two identities, two players.
  EXPECT_NE(Login("bob").userId, Login("carol").userId);
}

TEST(CompressingServerTest, LoginTellsThatPackagesAreCompressed) {
  // The fixture's server doesn't compress, so this test starts its own with zip on. The package is
  // built and posted with zip set to match.
  testing::Server server({.zip = true, .gameContent = TestContent()});
  std::string t = server.SdkToken("local-1");
  std::string entry = Json::array({Json::array({"game.login", {"local-1", "RiDir", "1001", 7, "d",
                                                              {{"code", 0}, {"sdk_id", "local-1"}, {"token", t}}, t}})})
                          .dump();
  Json answer = test::Post(server, test::Package({entry}, "", 0, /*zip=*/true), /*zip=*/true);
  ASSERT_EQ(answer["msg"][0]["code"], 0) << answer.dump();
  EXPECT_EQ(answer["msg"][0]["IS_COMPRESS"], true);
}

TEST_F(GameApiTest, LoginRefusals) {
  Json wrongId = SdkLogin("sdk-1");
  // The variants start from a login that would be accepted and spoil one thing each, so a refusal
  // points at a single rule.
  wrongId[5]["sdk_id"] = "sdk-2";
  Json wrongToken = SdkLogin("sdk-1");
  wrongToken[6] = server.SdkToken("sdk-1");
  Json failedSdk = SdkLogin("sdk-1");
  failedSdk[5]["code"] = 3;
  Json noRecord = SdkLogin("sdk-1");
  // This is a text that holds an empty object, not an object, and it must be refused without
  // reading members from it.
  noRecord[5] = "{}";
  Json noToken = SdkLogin("sdk-1");
  // The token is emptied in both places so that they still agree. The refusal then comes from the
  // missing token and not from a mismatch.
  noToken[6] = "";
  noToken[5]["token"] = "";
  struct Case {
    const char* name;
    Json params;
    int code;
  } cases[] = {
      {"record of another account", wrongId, codes::kLoginRefused},
      {"record with another token", wrongToken, codes::kLoginRefused},
      {"record of a failed SDK login", failedSdk, codes::kLoginRefused},
      {"record that is not an object", noRecord, codes::kLoginRefused},
      {"no token", noToken, codes::kLoginRefused},
      {"no parameters", Json::array(), codes::kBadParameter},
      {"empty developer name", DevLogin(""), codes::kBadParameter},
      {"developer name not a text", Json::array({5, "dev", "1001", 7}), codes::kBadParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Call("game.login", c.params).MessageCode(), c.code);
  }
  // None of them created a player.
  store::Transaction tx = server.store().Begin();
  // Counts the rows in the store itself, since a refused login could still leave a player behind
  // without the answer showing it.
  store::Statement count = tx.Prepare("SELECT COUNT(*) FROM players");
  count.Step();
  EXPECT_EQ(count.Int(0), 0);
}

TEST_F(GameApiTest, SdkLoginNeedsATokenTheVendorSignedForTheAccount) {
  const std::string& key = server.sdkKey();
  // This token is signed for both ids. The cases below present it with sdk-2 and then with fb-2,
  // which shows that the signature covers each of them.
  std::string good = server.SdkToken("sdk-1", "fb-1");
  std::string forged = good;
  // Swaps the last character for a different digit, so the token keeps its length and layout and
  // fails on the signature alone.
  forged.back() = forged.back() == '0' ? '1' : '0';
  // Right ids and an expiry an hour ahead: the signing key is the one thing that differs from an
  // accepted token.
  std::string otherKey = SignSdkToken(NewSdkKey(), "sdk-1", "fb-1", server.clock().NowSeconds() + 3600);
  std::string shortLived = server.SdkToken("sdk-1", "fb-1", 60);
  // The expiry is the part before the first dot. The last case replaces it with "x" and keeps the
  // rest, so the server must refuse a number it can't parse.
  struct Case {
    const char* name;
    Json params;
  } refused[] = {
      {"forged signature", SdkLoginWith("sdk-1", "fb-1", forged)},
      {"signed with another key", SdkLoginWith("sdk-1", "fb-1", otherKey)},
      {"token of another vendor id", SdkLoginWith("sdk-2", "fb-1", good)},
      {"token of another Facebook id", SdkLoginWith("sdk-1", "fb-2", good)},
      {"not a signed token", SdkLoginWith("sdk-1", "fb-1", "sdk-token")},
      {"expiry that is not a number", SdkLoginWith("sdk-1", "fb-1", "x" + good.substr(good.find('.')))},
  };
  std::ostringstream log;
  // Sends std::cerr into a buffer so that the server's log can be searched afterwards. Until the
  // old buffer is put back, use EXPECT and not ASSERT: an early return would leave std::cerr
  // writing into a destroyed stream.
  std::streambuf* saved = std::cerr.rdbuf(log.rdbuf());
  std::vector<Json> answers;
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    Reply r = Call("game.login", c.params);
    EXPECT_EQ(r.MessageCode(), codes::kLoginRefused) << r.msg.dump();
    answers.push_back(r.msg);
  }
  // Valid for a minute: accepted now, refused once it has expired.
  Reply fresh = Call("game.login", SdkLoginWith("sdk-1", "fb-1", shortLived));
  EXPECT_EQ(fresh.MessageCode(), 0) << fresh.msg.dump();
  // The token was made to last 60 seconds, so this lands on the expiry second itself, which
  // already counts as expired.
  server.clock().Advance(60);
  Reply expired = Call("game.login", SdkLoginWith("sdk-1", "fb-1", shortLived));
  EXPECT_EQ(expired.MessageCode(), codes::kLoginRefused);
  EXPECT_EQ(expired.msg["msg"], "the SDK token has expired");
  answers.push_back(expired.msg);
  Reply ok = Call("game.login", SdkLoginWith("sdk-1", "fb-1", server.SdkToken("sdk-1", "fb-1")));
  EXPECT_EQ(ok.MessageCode(), 0) << ok.msg.dump();
  // A later token for the same ids leads to the same player: identity comes from the ids, not from
  // the token.
  EXPECT_EQ(ok.msg["USER_ID"], fresh.msg["USER_ID"]);
  std::cerr.rdbuf(saved);
  // The key shows nowhere: not in the refusals, not in the server's log.
  std::string seen = log.str();
  for (const Json& a : answers) seen += a.dump();
  std::string hex;
  // Writes each key byte as two hex digits, high half first, so 0xaf becomes "af". The search
  // below looks for this form and for the raw bytes.
  for (unsigned char c : key) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  EXPECT_EQ(seen.find(hex), std::string::npos);
  EXPECT_EQ(seen.find(key), std::string::npos);
}

TEST(SdkKeylessServerTest, RefusesEverySdkLogin) {
  // This server is here to sign a genuine token, so the refusal can't be blamed on a bad one.
  testing::Server signer({.gameContent = TestContent()});
  // A server started without a key cannot tell a vendor's token from a forged one.
  server::GameApiOptions apis{TestContent()};
  Api api;
  RegisterGameApis(api, apis);
  ServerOptions options;
  // A database file of its own, named after the signer's, keeps the two servers apart.
  options.dbPath = signer.dbPath() + ".keyless";
  // Starts at the signer's time, so the token has not expired for the second server either.
  ManualClock clock(signer.clock().NowSeconds());
  GameServer keyless(options, api, clock);
  std::string t = signer.SdkToken("sdk-1");
  Json login = Json::array({"sdk-1", "RiDir", "1001", 7, "d", {{"code", 0}, {"sdk_id", "sdk-1"}, {"token", t}}, t});
  std::string entry = Json::array({Json::array({"game.login", login})}).dump();
  // Hands the form body straight to the server object and parses the text it returns, with no
  // network in between.
  Json answer = Json::parse(keyless.AnswerForm(test::Package({entry}), "application/x-www-form-urlencoded"));
  EXPECT_EQ(answer["msg"][0]["code"], codes::kLoginRefused);
  // The code is the same as for other refused logins, so the text is what proves that the missing
  // key was the reason.
  EXPECT_EQ(answer["msg"][0]["msg"], "the server holds no SDK key");
}

TEST_F(ProductionServerTest, DeveloperLoginIsRefusedOutsideDeveloperMode) {
  EXPECT_EQ(Call("game.login", DevLogin("alice")).MessageCode(), codes::kDeveloperOnly);
  // Turning developer mode off closes the name login and leaves the SDK login as it was.
  EXPECT_EQ(Call("game.login", SdkLogin("sdk-1")).MessageCode(), 0);
}

TEST_F(GameApiTest, TokenChecks) {
  Session alice = Login("alice");
  Session bob = Login("bob");
  // As long as a real token, so it is refused because no session has it and not because of its
  // length.
  Session wrong{alice.userId, std::string(64, 'a')};
  Reply missing = Call("game.init", Json::array({alice.userId}));
  EXPECT_EQ(missing.MessageCode(), codes::kTokenInvalid);
  // A wrong token refuses the whole package, so the code is read at package level; MessageCode
  // would also accept it inside a message.
  EXPECT_EQ(Call("game.init", Json::array({alice.userId}), &wrong).code, codes::kTokenInvalid);
  // Bob's token asking for Alice's town: refused, not answered with either town.
  Reply other = Call("game.init", Json::array({alice.userId}), &bob);
  // Bob's token is valid, so the package passes and the request itself is refused, because its
  // user id is not the one the session belongs to.
  EXPECT_EQ(other.MessageCode(), codes::kNotTheCaller);
  EXPECT_FALSE(other.msg.contains("profile"));
  // A new login of Alice ends her earlier session.
  Session again = Login("alice");
  // A player has one live session: the second login replaced the token that alice still holds.
  EXPECT_EQ(Call("game.sync", Json::array({alice.userId, 1, 0, 0, 0}), &alice).code, codes::kTokenInvalid);
  EXPECT_EQ(Call("game.sync", Json::array({alice.userId, 1, 0, 0, 0}), &again).MessageCode(), 0);
  // Sessions expire.
  server.clock().Advance(3599);
  // Valid at second 3599 and expired at 3600. This successful call does not prolong the session,
  // so its life is counted from the login and not from the last use.
  EXPECT_EQ(Call("game.sync", Json::array({alice.userId, 1, 0, 0, 0}), &again).MessageCode(), 0);
  server.clock().Advance(1);
  EXPECT_EQ(Call("game.sync", Json::array({alice.userId, 1, 0, 0, 0}), &again).code, codes::kTokenExpired);
  // A login package that carries the ended token still logs in.
  std::string entry = Json::array({Json::array({"game.login", DevLogin("alice")})}).dump();
  // The login has to work with a dead token in the package, or a client that still sends its old
  // one could never get a new session.
  Json answer = test::Post(server, test::Package({entry}, again.token, 0));
  EXPECT_EQ(answer["msg"][0]["code"], 0);
  EXPECT_EQ(answer["msg"][0]["USER_ID"], alice.userId);
}

TEST_F(GameApiTest, NewPlayerGetsTheStartingTownWithEveryMemberInOrder) {
  Session s = Login("alice");
  Json town = Init(s);
  // The comparison below is exact in names and order, so a member added to the town payload,
  // removed from it or moved has to be changed here too.
  static const std::vector<std::string> kMembers = {
      "profile", "profileInfoList", "profilePayment", "itemList", "itemLogsList", "warehouseList", "groundList",
      "buildingList", "orderBoardList", "produceListNum", "produceInfoList", "produceArrList", "orderList",
      "orderBoardReward", "unreadMailList", "chatCocList", "orderBuildingFriendshipList", "plantList",
      "flowerBuildingList", "flowerQueueList", "flowerArrangementList", "flowerProduceList", "goodsList",
      "orderTrainList", "journalInfo", "treeList", "timezoneOffset", "friends", "friendCode", "activitySignedInfo",
      "missionList", "storyList", "cocInfo", "cocMissionInfo", "debrisList", "collectionInfoList",
      "handbookInfoList", "wrapperList", "giftList", "globalRobotInfo", "noticeList", "mineList", "townName",
      "activityList", "ticketRefTime", "activityPartyList", "dropList", "activityDrawList", "valuePackList",
      "uniqueCode", "guideVo"};
  std::vector<std::string> members;
  // The answer's code belongs to the reply and not to the town, so it is left out of the
  // comparison.
  for (auto it = town.begin(); it != town.end(); ++it)
    if (it.key() != "code") members.push_back(it.key());
  EXPECT_EQ(members, kMembers);
  EXPECT_EQ(town["profile"]["userId"], s.userId);
  EXPECT_EQ(town["profile"]["level"], 1);
  EXPECT_EQ(town["profile"]["token"], 100);
  EXPECT_EQ(town["profile"]["registerTime"], server.clock().NowSeconds());
  EXPECT_EQ(town["profilePayment"]["money"], 10);
  EXPECT_EQ(Owned(town, kRose), 4);
  // The info text is itself JSON, so the quotes are part of the stored value. townName is answered
  // in the same quoted form.
  EXPECT_EQ(town["profileInfoList"]["1"]["info"], "\"Meadow\"");
  EXPECT_EQ(town["townName"], "\"Meadow\"");
  EXPECT_EQ(town["timezoneOffset"], 3600);
  EXPECT_EQ(town["uniqueCode"].get<std::string>().size(), 10u);
  // The list is empty for a new player and must still be sent as an object, not as an empty array.
  EXPECT_TRUE(town["groundList"].is_object());
}

TEST_F(GameApiTest, LoggingInAgainRestoresTheSameStateFromTheDatabase) {
  Session s = Login("alice");
  // Three seeds cost 1.5 diamonds, rounded up to 2, and the rose sold next brings 3 coins.
  // Balances and items have thus both changed before the restart.
  ASSERT_EQ(Call("item.quickBuy", Json::array({s.userId, kSeed, 3, 0}), &s).MessageCode(), 0);
  ASSERT_EQ(Call("item.sell", Json::array({s.userId, kRose, 1}), &s).MessageCode(), 0);
  Json before = Init(s);
  server.Restart();
  Session again = Login("alice");
  ASSERT_EQ(again.userId, s.userId);
  Json after = Init(again);
  // Compares the whole payload, so a value kept just in memory would show as a difference. The
  // clock stands still in between, which keeps the times equal.
  EXPECT_EQ(after, before);
  EXPECT_EQ(Owned(after, kSeed), 3);
  EXPECT_EQ(Owned(after, kRose), 3);
}

TEST_F(GameApiTest, QuickBuyTakesTheTablePriceAndAddsTheItems) {
  // Rounding is applied to the total and not to each unit: three roses cost 4.5, so 5, where
  // rounding each one would give 6. For coins, 25 at 10 a diamond is 2.5, so 3.
  struct Case {
    int itemDefId, count;
    int cost;
  } cases[] = {
      {kRose, 3, 5},  // 4.5 rounded up
      {kSeed, 1, 1},  // 0.5 rounded up
      {kCoin, 25, 3}, // 10 coins a diamond, rounded up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemDefId);
    // Every case buys as a new player, so each starts from the full 10 diamonds.
    Session s = Login("buyer" + std::to_string(c.itemDefId));
    Json before = Init(s);
    Reply r = Call("item.quickBuy", Json::array({s.userId, c.itemDefId, c.count, 0}), &s);
    ASSERT_EQ(r.MessageCode(), 0) << r.msg.dump();
    EXPECT_EQ(r.msg["cost"], c.cost);
    EXPECT_EQ(r.msg["money"], 10 - c.cost);
    Json after = Init(s);
    EXPECT_EQ(after["profilePayment"]["money"], 10 - c.cost);
    // Bought coins raise the profile's balance and never show up in the item list, so they are
    // checked in a different place.
    if (c.itemDefId == kCoin) {
      EXPECT_EQ(after["profile"]["token"], 100 + c.count);
    } else {
      EXPECT_EQ(Owned(after, c.itemDefId), Owned(before, c.itemDefId) + c.count);
      EXPECT_EQ(r.msg["itemCount"], Owned(after, c.itemDefId));
    }
  }
}

TEST_F(GameApiTest, QuickBuyAndSellRefusalsChangeNothing) {
  Session s = Login("alice");
  Json before = Init(s);
  // Seven roses cost 10.5, rounded up to 11, one more than the player has. A count of 5000000000
  // doesn't fit in 32 bits and must be refused, not cut down. The player holds two tulips, so
  // selling one fails for its missing price and not for its count.
  struct Case {
    const char* api;
    Json params;
    int code;
  } cases[] = {
      {"item.quickBuy", Json::array({s.userId, kJewel, 1, 0}), codes::kNotEnoughDiamonds},
      {"item.quickBuy", Json::array({s.userId, kRose, 7, 0}), codes::kNotEnoughDiamonds},  // 11 > 10
      {"item.quickBuy", Json::array({s.userId, 999, 1, 0}), codes::kUnknownItem},
      {"item.quickBuy", Json::array({s.userId, kDiamond, 1, 0}), codes::kUnknownItem},
      {"item.quickBuy", Json::array({s.userId, kTulip, 1, 0}), codes::kNotForSale},
      {"item.quickBuy", Json::array({s.userId, kRose, 0, 0}), codes::kBadParameter},
      {"item.quickBuy", Json::array({s.userId, kRose, -2, 0}), codes::kBadParameter},
      {"item.quickBuy", Json::array({s.userId, kRose, "2", 0}), codes::kBadParameter},
      {"item.quickBuy", Json::array({s.userId, kRose, 5'000'000'000LL, 0}), codes::kBadParameter},
      {"item.quickBuy", Json::array({s.userId, kRose, 1}), codes::kBadParameter},
      {"item.quickBuy", Json::array({s.userId + 1, kRose, 1, 0}), codes::kNotTheCaller},
      {"item.sell", Json::array({s.userId, kRose, 5}), codes::kItemCountNotEnough},
      {"item.sell", Json::array({s.userId, kSeed, 1}), codes::kItemCountNotEnough},
      {"item.sell", Json::array({s.userId, 999, 1}), codes::kUnknownItem},
      {"item.sell", Json::array({s.userId, kTulip, 1}), codes::kNotForSale},  // no recycle price
      {"item.sell", Json::array({s.userId, kRose, 0}), codes::kBadParameter},
      {"item.sell", Json::array({s.userId, kRose, -1}), codes::kBadParameter},
      {"item.sell", Json::array({s.userId}), codes::kBadParameter},
      {"item.sell", Json::array({s.userId + 1, kRose, 1}), codes::kNotTheCaller},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.api) + " " + c.params.dump());
    EXPECT_EQ(Call(c.api, c.params, &s).MessageCode(), c.code);
  }
  // All cases run on the same player, so this one comparison shows that none of them changed a
  // balance or an item.
  EXPECT_EQ(Init(s), before);
}

TEST_F(GameApiTest, SellGivesTheRecyclePriceOfEachUnit) {
  Session s = Login("alice");
  // Roses sell for 3 coins each.
  Reply coins = Call("item.sell", Json::array({s.userId, kRose, 3}), &s);
  ASSERT_EQ(coins.MessageCode(), 0) << coins.msg.dump();
  EXPECT_EQ(coins.msg["itemCount"], 1);
  // Three roses at 3 coins each give 9, on top of the starting 100.
  EXPECT_EQ(coins.msg["gain"], 9);
  Json town = Init(s);
  EXPECT_EQ(town["profile"]["token"], 109);
  EXPECT_EQ(Owned(town, kRose), 1);
  // A seed sells for a rose.
  ASSERT_EQ(Call("item.quickBuy", Json::array({s.userId, kSeed, 2, 0}), &s).MessageCode(), 0);
  ASSERT_EQ(Call("item.sell", Json::array({s.userId, kSeed, 2}), &s).MessageCode(), 0);
  town = Init(s);
  EXPECT_EQ(Owned(town, kSeed), 0);
  // One rose was left after the first sale, and the two seeds bring one each.
  EXPECT_EQ(Owned(town, kRose), 3);
}

TEST_F(GameApiTest, SyncAnswersTheFourValuesOfTheStore) {
  Session s = Login("alice");
  // The client's own values are only compared by the client.
  Reply r = Call("game.sync", Json::array({s.userId, 9, 9, 9, 9}), &s);
  ASSERT_EQ(r.MessageCode(), 0);
  EXPECT_EQ(r.msg["level"], 1);
  EXPECT_EQ(r.msg["exp"], 0);
  EXPECT_EQ(r.msg["token"], 100);
  EXPECT_EQ(r.msg["money"], 10);
  // Twenty coins cost 2 diamonds, so the next sync has to show 120 coins and 8 diamonds, read from
  // the store after the purchase.
  ASSERT_EQ(Call("item.quickBuy", Json::array({s.userId, kCoin, 20, 0}), &s).MessageCode(), 0);
  r = Call("game.sync", Json::array({s.userId, 1, 0, 100, 10}), &s);
  EXPECT_EQ(r.msg["token"], 120);
  EXPECT_EQ(r.msg["money"], 8);
}

TEST_F(GameApiTest, VisitShowsThePublicPartsOfTheOtherTownAndLeavesItUntouched) {
  Session alice = Login("alice");
  Session bob = Login("bob");
  {
    store::Transaction tx = server.store().Begin();
    // Level 20 is high enough for account recovery, so if Bob's code leaked through the visit, the
    // recovery attempts below would succeed.
    tx.Prepare("UPDATE players SET level = 20 WHERE user_id = ?1").Bind(1, bob.userId).Run();
    // Head icon, land blocks, a purchase record and the guild.
    for (auto [type, info] : {std::pair{2, "7"}, {6, "3,4"}, {12, "receipt-1"}, {40, "\"guild-9\""}})
      store::SetInfo(tx, bob.userId, {type, info, 0});
    tx.Commit();
  }
  // Bob's own view is the baseline: the visitor's answer is compared with it member by member, and
  // it must be unchanged at the end.
  Json bobsTown = Init(bob);
  Reply visit = Call("visit.init", Json::array({alice.userId, bob.userId, 1}), &alice);
  ASSERT_EQ(visit.MessageCode(), 0) << visit.msg.dump();
  const Json& town = visit.msg;
  // The same members in the same order, so the client reads it as a town.
  std::vector<std::string> members, own;
  for (auto it = town.begin(); it != town.end(); ++it) members.push_back(it.key());
  for (auto it = bobsTown.begin(); it != bobsTown.end(); ++it) own.push_back(it.key());
  // Hidden parts are blanked and not dropped, so a new member of the town payload needs a decision
  // about what a visitor sees of it.
  EXPECT_EQ(members, own);
  // What the visit bars and the map show.
  EXPECT_EQ(town["profile"]["userId"], bob.userId);
  EXPECT_EQ(town["profile"]["level"], 20);
  EXPECT_EQ(town["townName"], "\"Meadow\"");
  EXPECT_EQ(town["timezoneOffset"], 3600);
  // Of the four info types written above, the purchase record, type 12, is the one a visitor must
  // not get.
  for (const char* type : {"1", "2", "6", "40"}) EXPECT_EQ(town["profileInfoList"][type], bobsTown["profileInfoList"][type]) << type;
  // Nothing of the account, its balances, purchases or belongings.
  EXPECT_EQ(town["uniqueCode"], "");
  EXPECT_FALSE(town["profileInfoList"].contains("12"));
  EXPECT_EQ(town["profile"]["token"], 0);
  EXPECT_EQ(town["profile"]["registerTime"], 0);
  EXPECT_EQ(town["profilePayment"]["money"], 0);
  EXPECT_EQ(town["itemList"], Json::object());
  EXPECT_EQ(town["friends"]["friendsInfoList"], Json::object());
  EXPECT_EQ(town["friends"]["friendsCount"], 0);
  // Nothing in the answer recovers Bob's account, though his level allows a migration.
  std::vector<std::string> texts;
  // Walks the answer recursively and gathers every string value and every object key, since a
  // secret could be in either. A lambda can't name itself, so it is passed in as self.
  auto collect = [&texts](const Json& j, auto& self) -> void {
    if (j.is_string()) texts.push_back(j.get<std::string>());
    if (j.is_structured())
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (j.is_object()) texts.push_back(it.key());
        self(*it, self);
      }
  };
  collect(town, collect);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Tries each text as a recovery code. Status 0 means the account was taken over and 1 also
    // means the code was recognised, so neither may appear.
    Json status = Call("game.recoverByUniqueCode", Json::array({alice.userId, text}), &alice).msg["status"];
    EXPECT_NE(status, 0);
    EXPECT_NE(status, 1);
  }
  Session again = Login("alice");
  // If one of the attempts had worked, Alice's login would now lead to another account.
  EXPECT_EQ(again.userId, alice.userId);
  alice = again;
  // The visit changed nothing of Bob's own town.
  EXPECT_EQ(Init(bob), bobsTown);
  // The last three checks cover a player who does not exist, a missing third parameter and a visit
  // to one's own town.
  EXPECT_EQ(Call("visit.init", Json::array({alice.userId, 9999, 1}), &alice).MessageCode(),
            codes::kVisitTargetUnavailable);
  EXPECT_EQ(Call("visit.init", Json::array({alice.userId, bob.userId}), &alice).MessageCode(), codes::kBadParameter);
  EXPECT_EQ(Call("visit.init", Json::array({alice.userId, alice.userId, 0}), &alice).MessageCode(), codes::kVisitOwnTown);
}

TEST_F(GameApiTest, StatisticsLogKeepsEachRow) {
  Session s = Login("alice");
  // The third parameter is a list of exactly three texts, stored as tid, item and value. The two
  // calls after it break this with a missing entry and with a number.
  EXPECT_EQ(Call("statistics.saveLog", Json::array({s.userId, "explorer", {"device_info", "Linux; 8 cores", "2"}}), &s)
                .MessageCode(),
            0);
  EXPECT_EQ(Call("statistics.saveLog", Json::array({s.userId, "explorer", {"device_info", "x"}}), &s).MessageCode(),
            codes::kBadParameter);
  EXPECT_EQ(Call("statistics.saveLog", Json::array({s.userId, "explorer", {"a", 1, "b"}}), &s).MessageCode(),
            codes::kBadParameter);
  store::Transaction tx = server.store().Begin();
  store::Statement rows = tx.Prepare("SELECT user_id, act, tid, item, value FROM statistics_log");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.Int(0), s.userId);
  EXPECT_EQ(rows.Text(1), "explorer");
  EXPECT_EQ(rows.Text(2), "device_info");
  EXPECT_EQ(rows.Text(3), "Linux; 8 cores");
  EXPECT_EQ(rows.Text(4), "2");
  // There is no second row, so the refused calls stored nothing, not even in part.
  EXPECT_FALSE(rows.Step());
}

// Fields past their limits are refused whole, and the log keeps a player's newest rows only.
TEST_F(GameApiTest, StatisticsLogHasFieldLimitsAndKeepsAPlayersNewestRows) {
  Session s = Login("alice");
  // The limits are 64 characters for act, 128 for tid, 2048 for item and 256 for value. The first
  // case sits exactly on all four and passes; the others go past one limit each.
  const std::string longest(2048, 'd');
  struct Case {
    Json params;
    int code;
  };
  const Case cases[] = {
      {Json::array({s.userId, std::string(64, 'a'), {std::string(128, 't'), longest, std::string(256, 'v')}}), 0},
      {Json::array({s.userId, std::string(65, 'a'), {"t", "i", "v"}}), codes::kBadParameter},
      {Json::array({s.userId, "a", {std::string(129, 't'), "i", "v"}}), codes::kBadParameter},
      {Json::array({s.userId, "a", {"t", longest + "d", "v"}}), codes::kBadParameter},
      {Json::array({s.userId, "a", {"t", "i", std::string(70000, 'v')}}), codes::kBadParameter},
  };
  for (const Case& c : cases) EXPECT_EQ(Call("statistics.saveLog", c.params, &s).MessageCode(), c.code) << c.params.dump().substr(0, 80);
  auto rows = [&] {
    store::Transaction tx = server.store().Begin();
    // The smallest tid stands for the oldest tap row, and the longest value tells whether the
    // first, long row is still there.
    store::Statement count = tx.Prepare("SELECT COUNT(*), MIN(tid), MAX(LENGTH(value)) FROM statistics_log");
    count.Step();
    return std::tuple{count.Int(0), count.Text(1), count.Int(2)};
  };
  EXPECT_EQ(std::get<0>(rows()), 1);
  // Writes 20 rows more than the log keeps, on top of the long one, so 21 have to go. Numbering
  // from 100000 keeps the digits equal in length, so text order matches the order of writing.
  for (int k = 0; k < store::kLogRowsPerPlayer + 20; ++k)
    ASSERT_EQ(Call("statistics.saveLog", Json::array({s.userId, "tap", {"n" + std::to_string(100000 + k), "", ""}}), &s)
                  .MessageCode(),
              0);
  auto [count, oldest, value] = rows();
  EXPECT_EQ(count, store::kLogRowsPerPlayer);
  EXPECT_EQ(oldest, "n" + std::to_string(100000 + 20));  // the first rows went, the long one among them
  // Tap rows have empty values, so a maximum of 0 proves that the row with 256 characters was
  // removed. Its tid of t's sorts after the n's and would not show in the minimum.
  EXPECT_EQ(value, 0);
}

TEST_F(GameApiTest, MapAnswersCarryNoCodeMember) {
  Session alice = LoginWith(SdkLogin("sdk-a", "fb-a"));
  Session bob = LoginWith(SdkLogin("sdk-b", "fb-b"));
  const Json library = Call("activity.getActivityLibInfo", Json::array({alice.userId}), &alice).msg;
  // The keys of such an answer are data, so the client would take an added code member for one
  // more entry.
  EXPECT_TRUE(library.is_object() && !library.contains("code")) << library.dump();
  Reply friends = Call("friend.getFBFriendsInfo", Json::array({alice.userId, {"fb-b", "fb-nobody", "fb-a"}}), &alice);
  ASSERT_EQ(friends.code, 0);
  // Three ids are asked for and two records come back: the unknown one is left out without an
  // error, and the caller's own is included.
  ASSERT_EQ(friends.msg.size(), 2u) << friends.msg.dump();
  const Json& b = friends.msg[std::to_string(bob.userId)];
  EXPECT_EQ(b["userId"], bob.userId);
  EXPECT_EQ(b["facebookId"], "\"fb-b\"");  // the client drops one character at each end
  EXPECT_EQ(b["townName"], "\"Meadow\"");
  EXPECT_TRUE(friends.msg.contains(std::to_string(alice.userId)));
  // A single text in place of the list is refused, not treated as a list of one.
  EXPECT_EQ(Call("friend.getFBFriendsInfo", Json::array({alice.userId, "fb-b"}), &alice).MessageCode(),
            codes::kBadParameter);
}

TEST_F(GameApiTest, FacebookFriendRecordsShowOthersOnlyWhatAVisitorSees) {
  Session alice = LoginWith(SdkLogin("sdk-a", "fb-a"));
  Session bob = LoginWith(SdkLogin("sdk-b", "fb-b"));
  {
    store::Transaction tx = server.store().Begin();
    // Bob and Alice get different balances, so a record filled from the wrong player can't match
    // by chance.
    tx.Prepare("UPDATE players SET token = 777, money = 55, level = 9 WHERE user_id = ?1").Bind(1, bob.userId).Run();
    tx.Prepare("UPDATE players SET token = 321, money = 12 WHERE user_id = ?1").Bind(1, alice.userId).Run();
    tx.Commit();
  }
  auto records = [&](Session& caller) {
    Reply r = Call("friend.getFBFriendsInfo", Json::array({caller.userId, {"fb-a", "fb-b"}}), &caller);
    EXPECT_EQ(r.code, 0);
    return r.msg;
  };
  struct Case {
    Session* caller;
    Session* about;
    Json golds, diamonds;
  };
  // Each caller asks about both players: one's own record has the real balances, the other
  // player's has 0 for both.
  for (const Case& c : {Case{&alice, &bob, 0, 0}, Case{&alice, &alice, 321, 12}, Case{&bob, &alice, 0, 0},
                        Case{&bob, &bob, 777, 55}}) {
    Json all = records(*c.caller);
    SCOPED_TRACE(std::to_string(c.caller->userId) + " asks about " + std::to_string(c.about->userId));
    const Json& rec = all[std::to_string(c.about->userId)];
    EXPECT_EQ(rec["golds"], c.golds);
    EXPECT_EQ(rec["diamonds"], c.diamonds);
    // Every member the client maps is present, public ones filled in.
    for (const char* key : {"userId", "userLevel", "townName", "headImgId", "isNew", "plantCnt", "golds", "diamonds",
                            "facebookId", "facebookName", "facebookHeadImgUrl"})
      EXPECT_TRUE(rec.contains(key)) << key;
    EXPECT_EQ(rec["userId"], c.about->userId);
    EXPECT_EQ(rec["townName"], "\"Meadow\"");
  }
  // The level stays visible to others, so hiding the balances has not blanked the whole record.
  EXPECT_EQ(records(alice)[std::to_string(bob.userId)]["userLevel"], 9);
}

TEST_F(GameApiTest, RecoverByCodeMovesTheLoginToTheCodesAccount) {
  Session old = Login("old-device");
  std::string code = Init(old)["uniqueCode"];
  Session fresh = Login("new-device");
  // The caller is always the new device's player; the typed code is the one thing that varies. The
  // statuses come back in the message, not as error codes.
  auto recover = [&](const std::string& typed) {
    return Call("game.recoverByUniqueCode", Json::array({fresh.userId, typed}), &fresh).msg["status"];
  };
  // Status 2 answers a code nobody has, and 3 answers the caller's own code.
  EXPECT_EQ(recover("NOSUCHCODE"), 2);
  EXPECT_EQ(recover(Init(fresh)["uniqueCode"]), 3);
  EXPECT_EQ(recover(code), 5);  // the old account is below the migration level
  {
    store::Transaction tx = server.store().Begin();
    tx.Prepare("UPDATE players SET level = 20 WHERE user_id = ?1").Bind(1, old.userId).Run();
    tx.Commit();
  }
  // The code is sent percent-encoded here, so the server has to decode it before looking it up.
  EXPECT_EQ(recover(wire::PercentEncode(code)), 0);
  // The new device's login now enters the old account.
  EXPECT_EQ(Login("new-device").userId, old.userId);
  Session other = Login("third-device");
  // The account has been recovered once by now, so the same code from a third device is answered
  // with 1 and not with 0.
  EXPECT_EQ(Call("game.recoverByUniqueCode", Json::array({other.userId, code}), &other).msg["status"], 1);
}

}  // namespace
}  // namespace server
