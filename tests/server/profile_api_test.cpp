// The main screen's polls and the player's settings as the server decides them: bubble flags,
// notices by time and language, developer grants, gift codes once per player, the language,
// the town name's checks and the head icon. Refusals change nothing.
#include <gtest/gtest.h>

#include <string>

#include "server/api/game_content.h"
#include "server/store/profile.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;
using test::Code;
using test::Owned;
using test::Session;

// Runs a server inside the test and checks both what its profile calls answer and what they leave
// stored. The fixture builds its content anew, starts the clock at this second and logs in one
// player, so its tests share no state. A check sends a request through Call and often reads the
// result back with Town, a new game.init, because a refusal must leave the stored town alone as
// well as carry the right code. Steps inside one test build on each other, so their order matters.
// The last but one test builds its own server, without developer mode.
constexpr std::int64_t kStart = 1'700'000'000;
// The item's definition id. Grants name the same item by the entity id 720100000101, which is how
// the gift code and developer grant tests end up counting it with Owned.
constexpr int kRose = 101;

std::shared_ptr<const GameContent> Content() {
  // The balances here are the baselines of later sums: 100 coins (token), 10 diamonds (money) and
  // 0 exp. Info type 1 is the town name, kept with its quotes, and type 2 is the head icon.
  Json start = Json::parse(R"({
    "townName": "Meadow", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 50, "energyLimit": 50},
    "payment": {"money": 10, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [],
    "info": [{"infoType": 1, "info": "\"Meadow\""}, {"infoType": 2, "info": "1"}]})");
  Json items = Json::array({{{"itemDefId", kRose}, {"type", 4001}, {"quickBuyCost", 0.0}, {"recycleId", ""},
                             {"recycleCount", 0}}});
  Json game = Json::parse(R"([{"gemGoldRatio": 10, "playerNameBit": 16}])");
  MapContent::Tables tables;
  // Rows 1 and 2 exist and 7 does not, which the language test relies on.
  tables["Bm_game_languageConfig"] = Json::parse(
      R"([{"indexId": 1, "form": "en", "value": "English"}, {"indexId": 2, "form": "de", "value": "Deutsch"}])");
  tables["Bm_game_player_iconConfig"] =
      Json::parse(R"([{"index": 1, "iconID": "player_icon_1"}, {"index": 2, "iconID": "player_icon_2"}])");
  MapContent::Tables docs;
  tables["Bm_game_banedtext_nameConfig"] = Json::parse(R"([{"index": 1, "banedList": "badword"}, {"index": 2, "banedList": ""}])");
  // Each code sets up one outcome: SPRING-A and SPRING-B share a batch, ONCE has a single use for
  // the whole server, OLD ends exactly at the starting second and SOON begins a minute after it.
  docs["gift_codes"] = Json::parse(R"([
    {"code": "PLAIN", "rewards": {"721111000001": 50, "721010000001": 3}},
    {"code": "SPRING-A", "batch": "spring", "rewards": {"721111000001": 1}},
    {"code": "SPRING-B", "batch": "spring", "rewards": {"721111000001": 1}},
    {"code": "ONCE", "uses": 1, "rewards": {"720100000101": 2}},
    {"code": "OLD", "endTime": )" + std::to_string(kStart) + R"(, "rewards": {"721111000001": 1}},
    {"code": "SOON", "startTime": )" + std::to_string(kStart + 60) + R"(, "rewards": {"721111000001": 1}}])");
  // Language 0 addresses players of any language, and an end time of 0 means no end: notice 1 has
  // both and stays listed throughout the test.
  auto notice = [](int id, int language, std::int64_t from, std::int64_t to, int valid) {
    return Json{{"noticeId", id}, {"listId", 1},   {"language", language}, {"startTime", from}, {"endTime", to},
                {"title", "T"},   {"content", "C"}, {"sort", id},          {"channel", 0},      {"picture", ""},
                {"isValid", valid}};
  };
  docs["notices"] = Json::array({notice(1, 0, 0, 0, 1), notice(2, 2, 0, 0, 1), notice(3, 0, 0, 0, 0),
                                 notice(4, 0, kStart + 60, 0, 1), notice(5, 1, 0, kStart, 1)});
  return GameContent::FromJson(start, items, game, tables, docs);
}

// Member order matters here: player is initialised by a login on server, so server must be
// declared first.
class ProfileApiTest : public ::testing::Test {
 protected:
  ProfileApiTest() : server({.developerMode = true, .gmt = kStart, .gameContent = Content()}),
                     player(test::DevLogin(server, "ann")) {}

  // Puts the caller's id in front, so Json::array({7}) is sent as [userId, 7]. The params must be
  // an array, if only an empty one, since inserting at a position throws on other JSON types. They
  // are taken by value, so the caller's copy stays as it was.
  Json Call(const std::string& api, Json params) {
    params.insert(params.begin(), player.userId);
    return test::CallFirst(server, api, params, player);
  }
  Json Town() { return test::CallFirst(server, "game.init", Json::array({player.userId}), player); }

  testing::Server server;
  Session player;
};

TEST_F(ProfileApiTest, BubbleRaisesTheShopSaleFlagOnceAndChecksTheCaller) {
  Json first = Call("game.bubble", Json::array());
  EXPECT_EQ(first["shopSellBubbleState"], 0);
  EXPECT_EQ(first["cocId"], -1);
  for (const char* flag : {"mailBubbleState", "cocGiftBubbleState", "cocInviteBubbleState", "thanksMailBubbleState",
                           "cocChatBubbleState"})
    EXPECT_EQ(first[flag], 0) << flag;
  EXPECT_FALSE(first.contains("code"));  // every member reads as a flag

  {
    // The flag is raised straight in the store, and must be committed before the poll below can
    // see it.
    auto tx = server.store().Begin();
    store::RaiseFlag(tx, player.userId, "shopSell");
    tx.Commit();
  }
  // Reading the flag also lowers it: this poll gets 1 and the next one 0.
  EXPECT_EQ(Call("game.bubble", Json::array())["shopSellBubbleState"], 1);
  EXPECT_EQ(Call("game.bubble", Json::array())["shopSellBubbleState"], 0);

  // The session is valid but the id in the params belongs to someone else, so this checks that the
  // two are compared.
  Json other = test::CallFirst(server, "game.bubble", Json::array({player.userId + 1}), player);
  EXPECT_EQ(Code(other), codes::kNotTheCaller);
}

TEST_F(ProfileApiTest, NoticesFollowValidityTimeAndTheStoredLanguage) {
  // Collects the ids in the order the answer lists them. The vectors below are compared in order
  // too.
  auto ids = [&] {
    std::vector<std::string> out;
    // The answer needs a name of its own: items() refers into it, and a temporary would be gone
    // before the loop body ran.
    const Json answer = Call("game.notice", Json::array());
    for (auto& [key, n] : answer["noticeList"].items()) out.push_back(key);
    return out;
  };
  // Notice 5 ended at the start second; 4 begins a minute later; 3 is not valid; 2 is German.
  EXPECT_EQ(ids(), (std::vector<std::string>{"1"}));
  // Switching to language 2 adds the German notice 2, while notice 1 stays because it has no
  // language of its own.
  EXPECT_EQ(Code(Call("user.updateLanguage", Json::array({2}))), 0);
  EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2"}));
  // This is exactly the start time of notice 4, so a start second counts as inside the window,
  // whereas an end second does not.
  server.clock().Set(kStart + 60);
  EXPECT_EQ(ids(), (std::vector<std::string>{"1", "2", "4"}));
}

TEST_F(ProfileApiTest, LanguageAndHeadIconMustNameRows) {
  EXPECT_EQ(Code(Call("user.updateLanguage", Json::array({7}))), codes::kNoSuchLanguage);
  // Row 2 exists, but the id comes as a string. The type is refused instead of being converted.
  EXPECT_EQ(Code(Call("user.updateLanguage", Json::array({"2"}))), codes::kBadParameter);
  EXPECT_EQ(Code(Call("user.updateLanguage", Json::array({2}))), 0);
  {
    // Reads the stored value directly, as the answer's code alone would not show that the language
    // was saved.
    auto tx = server.store().Begin();
    EXPECT_EQ(store::LoadLanguage(tx, player.userId), 2);
  }
  EXPECT_EQ(Code(Call("user.updateHeadImg", Json::array({9}))), codes::kNoSuchIcon);
  // Icon 9 was refused, so the seeded icon 1 must still be there. Icon 2 then replaces it.
  EXPECT_EQ(Town()["profileInfoList"]["2"]["info"], "1");
  EXPECT_EQ(Code(Call("user.updateHeadImg", Json::array({2}))), 0);
  EXPECT_EQ(Town()["profileInfoList"]["2"]["info"], "2");
}

TEST_F(ProfileApiTest, TownNameChecksDecodedBytes) {
  // Names arrive percent-encoded and the limits apply after decoding: nine two-byte letters make
  // 18 bytes and are too long, though they are only nine characters, while eight make 16 and pass.
  struct Case {
    const char* encoded;
    int code;
  } cases[] = {
      {"%20%20", codes::kTownNameEmpty},
      {"0", codes::kTownNameBlocked},
      {"%200%20", codes::kTownNameBlocked},
      {"my%20BadWord%20town", codes::kTownNameBlocked},
      {"Bad%20word", codes::kTownNameBlocked},  // spaces do not hide a word
      {"abcdefghijklmnopq", codes::kTownNameTooLong},              // 17 bytes
      {"%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9", codes::kTownNameTooLong},  // 9 x 2 bytes
      {"%ZZ", codes::kBadParameter},
      {"%FF%FE", codes::kBadParameter},  // not UTF-8
      {"%C0%AF", codes::kBadParameter},  // overlong
      // Characters that would hide or reorder what other players read around the name.
      {"a%00b", codes::kTownNameBlocked},
      {"a%1Bb", codes::kTownNameBlocked},
      {"a%7Fb", codes::kTownNameBlocked},
      {"a%C2%85b", codes::kTownNameBlocked},      // U+0085
      {"a%E2%80%AEb", codes::kTownNameBlocked},   // U+202E
      {"a%E2%80%8Fb", codes::kTownNameBlocked},   // U+200F
      {"a%E2%81%A6b", codes::kTownNameBlocked},   // U+2066
      {"a%D8%9Cb", codes::kTownNameBlocked},      // U+061C
  };
  // The town is read again after each refusal, so a name that was stored before its check failed
  // would show up under its own case.
  for (const Case& c : cases) {
    EXPECT_EQ(Code(Call("user.updateTownName", Json::array({c.encoded}))), c.code) << c.encoded;
    EXPECT_EQ(Town()["profileInfoList"]["1"]["info"], "\"Meadow\"") << c.encoded;
  }
  // 16 bytes pass, blanks around the name are kept, and "00" is no "0".
  for (const char* ok : {"abcdefghijklmnop", "%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9%C3%A9", "00",
                         "%5Bff0000%5D%7B0%7D%25", "%F0%9F%8C%B7%E2%80%94%C2%A0", "%20Rose%20%22Hill%22"}) {
    // These names are accepted one after another, each replacing the one before. The bracketed
    // name takes 22 characters encoded but 12 bytes decoded, so it fits.
    EXPECT_EQ(Code(Call("user.updateTownName", Json::array({ok}))), 0) << ok;
  }
  // Holds the last accepted name, with its leading blank and inner quotes. Such a value is not
  // valid JSON text, so it is compared as a plain string.
  Json town = Town();
  // Stored as the seed stores a name: as typed, between one pair of quotes, nothing escaped.
  EXPECT_EQ(town["profileInfoList"]["1"]["info"], R"(" Rose "Hill"")");
  EXPECT_EQ(town["townName"], R"(" Rose "Hill"")");
}

TEST_F(ProfileApiTest, GiftCodesRedeemOncePerPlayerAndBatch) {
  Session bob = test::DevLogin(server, "bob");
  // The outcome is in status while the code stays 0: 1 granted, 2 unknown, 3 already redeemed by
  // this player, 4 batch already used by this player, 5 ended, 6 not yet begun, 7 no uses left.
  // Order matters: bob must take the one use of ONCE before the player tries it.
  struct Step {
    Session* who;
    const char* code;
    int status;
  } steps[] = {
      {&player, "NOPE", 2},         {&player, "  PLAIN  ", 1}, {&player, "PLAIN", 3},
      {&player, "SPRING-A", 1},     {&player, "SPRING-B", 4},  {&bob, "SPRING-B", 1},
      {&bob, "ONCE", 1},            {&player, "ONCE", 7},      {&player, "OLD", 5},
      {&player, "SOON", 6},
  };
  for (const Step& s : steps) {
    Json answer = test::CallFirst(server, "game.receiveGiftCode", Json::array({s.who->userId, s.code}), *s.who);
    EXPECT_EQ(Code(answer), 0) << s.code;
    EXPECT_EQ(answer["status"], s.status) << s.code;
  }
  Json town = Town();
  // PLAIN gives 50 coins and SPRING-A gives 1. The refused second PLAIN and SPRING-B must add
  // nothing. PLAIN was sent with blanks around it, which are ignored.
  EXPECT_EQ(town["profile"]["token"], 100 + 50 + 1);
  EXPECT_EQ(town["profilePayment"]["money"], 10 + 3);
  Json bobs = test::CallFirst(server, "game.init", Json::array({bob.userId}), bob);
  EXPECT_EQ(Owned(bobs, kRose), 2);
  // SOON opens at this very second. Its earlier refusal did not use it up, so the same player can
  // now redeem it.
  server.clock().Set(kStart + 60);
  EXPECT_EQ(Call("game.receiveGiftCode", Json::array({"SOON"}))["status"], 1);
}

TEST_F(ProfileApiTest, LikeInfoIsTheStoredRecord) {
  // A player without a saved record gets zeros and no error.
  EXPECT_EQ(Call("upvote.getInfo", Json::array())["upvoteTotalCount"], 0);
  {
    auto tx = server.store().Begin();
    store::LikeRecord r;
    r.upvoteRewardItemId = kRose;
    r.upvoteRewardCount = 3;
    r.upvoteTotalCount = 12;
    store::SaveLikes(tx, player.userId, r);
    tx.Commit();
  }
  Json like = Call("upvote.getInfo", Json::array());
  EXPECT_EQ(like["upvoteRewardItemId"], kRose);
  EXPECT_EQ(like["upvoteRewardCount"], 3);
  EXPECT_EQ(like["upvoteTotalCount"], 12);
  // The exact size catches a field that is dropped from the answer or added to it.
  EXPECT_EQ(like.size(), 12u);  // "code" and the eleven fields
}

// A server that does not run in developer mode refuses the grant before reading it.
TEST(PlayServerProfileApiTest, DeveloperGrantsAreRefused) {
  // Leaves developerMode unset, so this test logs in with an SDK token where the fixture uses
  // DevLogin.
  testing::Server server({.gmt = kStart, .gameContent = Content()});
  const std::string token = server.SdkToken("sdk-1");
  Json login = Json::array({"sdk-1", "RiDir", "1001", 7, "d", {{"code", 0}, {"sdk_id", "sdk-1"}, {"token", token}}, token});
  Json answer = test::Post(server, test::Package({Json::array({Json::array({"game.login", login})}).dump()}));
  // Stops the test on a failed login, because the next line reads the id and token from this
  // answer.
  ASSERT_EQ(Code(answer["msg"][0]), 0) << answer.dump();
  Session s{answer["msg"][0]["USER_ID"].get<std::int64_t>(), answer["msg"][0]["TOKEN"].get<std::string>()};
  // The same entity and count succeed in developer mode, so the refusal can come from the mode
  // alone.
  EXPECT_EQ(Code(test::CallFirst(server, "temp.gm", Json::array({s.userId, "721111000001", 5}), s)),
            codes::kDeveloperOnly);
  EXPECT_EQ(test::CallFirst(server, "game.init", Json::array({s.userId}), s)["profile"]["token"], 100);
}

TEST_F(ProfileApiTest, DeveloperGrantsGainEntitiesOnly) {
  // Both values are Json so that a case can send the wrong type, as the last one does with a
  // number for the entity.
  struct Case {
    Json entity, count;
    int code;
  } cases[] = {
      {"721111000001", 5, 0},                      // coins
      {"721010000001", 2, 0},                      // diamonds
      {"721414000001", 7, 0},                      // experience
      {"720100000101", 4, 0},                       // an item
      {"741111000001", 5, codes::kNotAGain},       // a cost, not a gain
      {"720100000999", 1, codes::kNotAGain},        // no such item
      {"721512345678", 1, codes::kNotAGain},        // a module it does not grant
      {"72x111000001", 1, codes::kNotAGain},
      {"721111000001", 0, codes::kBadParameter},
      {11000001, 1, codes::kBadParameter},
  };
  for (const Case& c : cases) EXPECT_EQ(Code(Call("temp.gm", Json::array({c.entity, c.count}))), c.code) << c.entity;
  Json town = Town();
  // The sums are the seed plus the accepted grants: 100 + 5 coins, 10 + 2 diamonds and 0 + 7 exp.
  // A refused case that still granted something would break one of them.
  EXPECT_EQ(town["profile"]["token"], 105);
  EXPECT_EQ(town["profilePayment"]["money"], 12);
  EXPECT_EQ(town["profile"]["exp"], 7);
  EXPECT_EQ(Owned(town, kRose), 4);
}

}  // namespace
}  // namespace server
