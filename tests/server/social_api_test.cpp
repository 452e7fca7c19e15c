// Friends, likes and mail as the server decides them, with several sessions: follow codes and
// limits, the maps both players see, codes, footsteps, likes per day with the owner's gift, and
// mail paging, attachments once, deletion and the send guards. Refusals change nothing.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "server/api/game_content.h"
#include "server/api/mail.h"
#include "server/store/mail.h"
#include "server/store/player_items.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server/wire/codec.h"
#include "server_client.h"
#include "tests/support/player_texts.h"

namespace server {
namespace {

using test::Code;
using test::Session;
using wire::Json;

// Less than two hours before midnight, so the likes test can cross into the next day by advancing
// the clock two hours, to 00:13 UTC.
constexpr std::int64_t kStart = 1'700'000'000;  // 22:13 UTC
// These ids must match the rows built in Content(). A player starts at level 1, which opens kRose
// (unlockLv 0) but not kLocked (unlockLv 3); kPiece is open by level and held back only by being
// an uncollected collection piece.
constexpr int kRose = 101, kLocked = 102, kPiece = 103;
// Has to equal the `uid` of the row in Bm_game_npc_friendsConfig below, or the robot case would be
// testing an unknown player instead.
constexpr std::int64_t kRobotId = 2'000'000'000;

// Builds the smallest game content these tests need, in place of the real tables. The expected
// numbers further down come from here: 5 roses to start with, 100 tokens, and limits low enough
// that five players can reach each one the follow test checks.
std::shared_ptr<const GameContent> Content() {
  Json start = Json::parse(R"({
    "townName": "Meadow", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 50, "energyLimit": 50},
    "payment": {"money": 10, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [{"itemDefId": 101, "count": 5}],
    "info": [{"infoType": 1, "info": "\"Meadow\""}, {"infoType": 2, "info": "1"}]})");
  Json items = Json::array();
  for (const auto& [id, unlockLv, piece] : {std::tuple{kRose, 0, false}, {kLocked, 3, false}, {kPiece, 0, true}}) {
    Json row{{"itemDefId", id}, {"type", 4001}, {"quickBuyCost", 0.0}, {"recycleId", ""}, {"recycleCount", 0},
             {"warehouseId", 2402}, {"unlockLv", unlockLv}};
    if (piece) row["isCollection"] = true;
    items.push_back(std::move(row));
  }
  // friendsLimit 1 means a single mutual follow fills a player's friends. mailTitleBit 10 and
  // mailBit 40 are the lengths the mail tests probe from both sides: a body of 40 passes and one
  // of 41 is refused.
  Json game = Json::parse(R"([{"gemGoldRatio": 10, "playerNameBit": 16, "friendsLimit": 1, "followingLimit": 2,
                               "fansLimit": 2, "dailyLikeLimit": 2, "mailTitleBit": 10, "mailBit": 40}])");
  MapContent::Tables tables, docs;
  tables["Bm_game_npc_friendsConfig"] =
      Json::parse(R"([{"indexId": 1, "npcName": "Sprocket", "npcIcon": "5", "npcLevel": 12, "uid": "2000000000"}])");
  // Both entries hold characters that would be special in a regular expression. The mail test
  // sends "a scammer", which `scam+er` would match as a pattern, and expects it to pass, so
  // entries have to be compared as plain text; "Free.Gold" is still caught, so case is ignored.
  tables["Bm_game_banedtextConfig"] = Json::parse(R"([{"index": 1, "banedList": "scam+er"}, {"index": 2, "banedList": "free.gold"}])");
  // Each like pays 3 collection coins, which is why two likes leave "6" in info entry 14.
  docs["type_defines"] = Json{{"LikeCurrencyBonusCount", "3"}, {"IsSensitiveTrimSpace", "1"}};
  return GameContent::FromJson(start, items, game, tables, docs);
}

// Five players share one server and one clock. Tests name them by index, 0 to 4 for ann, bob, cat,
// dan and eve, and act through the API as the client would, going to the store directly only to
// set up holdings or mails that would be awkward to reach by calls.
class SocialApiTest : public ::testing::Test {
 protected:
  SocialApiTest() : server({.developerMode = true, .gmt = kStart, .gameContent = Content()}) {
    for (const char* name : {"ann", "bob", "cat", "dan", "eve"}) players.push_back(test::DevLogin(server, name));
  }
  // Puts the caller's own user id in front of `params`, so tests write only the arguments after
  // it: following player b is passed as [b, 1] and sent as [a, b, 1]. The session sent is the same
  // player's.
  Json Call(int who, const std::string& api, Json params) {
    params.insert(params.begin(), players[who].userId);
    return test::CallFirst(server, api, params, players[who]);
  }
  std::int64_t Id(int who) const { return players[who].userId; }
  Json Init(int who) { return Call(who, "game.init", Json::array()); }
  // Entries are keyed by the type written as a string, and their values are strings too, so counts
  // are compared with "6" and not 6. It works on the answers of both game.init and visit.init.
  std::string Info(const Json& town, int type) { return town["profileInfoList"][std::to_string(type)]["info"]; }
  // Two follows, one in each direction, make a friendship. The answers are not checked here; with
  // friendsLimit 1 a second friendship for either player would be refused unnoticed.
  void Friends(int a, int b) {
    Call(a, "friend.follow", Json::array({Id(b), 1}));
    Call(b, "friend.follow", Json::array({Id(a), 1}));
  }

  testing::Server server;
  std::vector<Session> players;
};

// The steps build on each other, so their order matters. Ann and bob become friends (101), which
// uses up the one friend place of both. Ann then follows cat and dan, filling her two following
// places, so eve is one too many (104); ann and bob fill cat's two fan places, so eve is refused
// there (103). A follow that would complete a second friendship gives 105 when the target's
// friends are full (cat to ann) and 102 when the caller's are (bob to dan).
TEST_F(SocialApiTest, FollowCodesAndTheMapsBothPlayersSee) {
  struct Step {
    int who, target;
    int code;
  };
  // friendsLimit 1, followingLimit 2, fansLimit 2; a refused follow changes nothing.
  for (const Step& s : {Step{0, 0, 98}, Step{0, 1, 100}, Step{0, 1, 100}, Step{1, 0, 101}, Step{0, 2, 100},
                        Step{0, 3, 100}, Step{0, 4, 104}, Step{1, 2, 100}, Step{4, 2, 103}, Step{2, 0, 105},
                        Step{3, 1, 100}, Step{1, 3, 102}}) {
    EXPECT_EQ(Call(s.who, "friend.follow", Json::array({Id(s.target), 1})), Json(s.code)) << s.who << " -> " << s.target;
  }
  // An id with no player gives the same code as following oneself.
  EXPECT_EQ(Call(0, "friend.follow", Json::array({999999, 1})), Json(98));
  Json ann = Call(0, "friend.getUserFriends", Json::array())["friendsInfo"];
  EXPECT_EQ(ann["friendsInfoList"].size(), 1u);
  EXPECT_TRUE(ann["friendsInfoList"].contains(std::to_string(Id(1))));
  // Cat and dan only: a friend is listed among the friends and takes no following place, which is
  // how ann could follow three players under a limit of 2.
  EXPECT_EQ(ann["followingInfoList"].size(), 2u);
  // Bob is a friend and so no fan, and cat's refused follow left no trace.
  EXPECT_TRUE(ann["fansInfoList"].empty());
  const std::string dan = std::to_string(Id(3));
  // The two calls are identical, but the first listing changes what the second returns: the flag
  // is 0 the first time dan is listed and 1 after that. They can't be merged or reordered.
  EXPECT_EQ(Call(1, "friend.getUserFriends", Json::array())["friendsInfo"]["fansInfoList"][dan]["isNew"], 0);
  EXPECT_EQ(Call(1, "friend.getUserFriends", Json::array())["friendsInfo"]["fansInfoList"][dan]["isNew"], 1);
  // Unfollowing ends the friendship on both sides; a removed fan no longer follows.
  Call(1, "friend.unfollow", Json::array({Id(0), 1}));
  Call(1, "friend.removeFans", Json::array({Id(3)}));
  Json bob = Init(1)["friends"];
  EXPECT_TRUE(bob["friendsInfoList"].empty());
  // Only bob's side of the follow is gone. Ann still follows him, so she turns from friend into
  // fan, and bob moves back to her following list.
  EXPECT_TRUE(bob["fansInfoList"].contains(std::to_string(Id(0))));
  EXPECT_FALSE(bob["fansInfoList"].contains(dan));
  EXPECT_TRUE(Init(0)["friends"]["followingInfoList"].contains(std::to_string(Id(1))));
}

TEST_F(SocialApiTest, FriendCodesAreUniqueAndFindTheirPlayer) {
  const std::string annCode = Init(0)["friendCode"]["friendCode"];
  const std::string bobCode = Init(1)["friendCode"]["friendCode"];
  EXPECT_EQ(annCode.size(), 8u);
  EXPECT_NE(annCode, bobCode);
  EXPECT_EQ(Init(0)["friendCode"]["friendCode"], annCode);
  Json hit = Call(1, "friend.searchWithCode", Json::array({annCode}));
  EXPECT_EQ(hit["status"], 100);
  EXPECT_EQ(hit["info"]["userId"], Id(0));
  // An unknown code, an empty one and an overlong one all have to end as a plain miss, not as an
  // error.
  for (const std::string& miss : {std::string("NOPE"), std::string(""), std::string(100, 'A')})
    EXPECT_EQ(Call(1, "friend.searchWithCode", Json::array({miss}))["status"], 99);
  EXPECT_TRUE(Init(1)["friendCode"].contains("friendCode"));
  // A visitor gets an empty object here, so a player's code is shown only in their own game.init.
  EXPECT_EQ(Call(1, "visit.init", Json::array({Id(0), 1}))["friendCode"], Json::object());
}

TEST_F(SocialApiTest, VisitsLeaveFootstepsAndSocialInfoTakesTwentyIds) {
  Call(1, "visit.init", Json::array({Id(0), 1}));
  Call(2, "visit.init", Json::array({Id(0), 1}));
  Json steps = Call(0, "friend.getStrangerList", Json::array());
  EXPECT_EQ(steps["visitedUserList"].size(), 2u);
  EXPECT_TRUE(steps["helpedUserList"].empty());
  Json ids = Json::array();
  // The same id 21 times: the limit counts the entries sent, not the different players. Removing
  // one leaves 20, which is accepted.
  for (int i = 0; i < 21; ++i) ids.push_back(Id(1));
  EXPECT_EQ(Code(Call(0, "friend.getUserSocialInfo", Json::array({ids}))), codes::kBadParameter);
  ids.erase(ids.begin());
  Json info = Call(0, "friend.getUserSocialInfo", Json::array({ids}));
  EXPECT_EQ(info[std::to_string(Id(1))]["golds"], 0);  // another player's balances stay hidden
  EXPECT_EQ(Call(0, "game.getInteraction", Json::array({Json::array({Id(1)})}))[std::to_string(Id(1))], Json::object());
}

// Bob holds 5 roses, so offering 9 fails and offering 1 takes it from his items at once, leaving
// 4; the refused second offer takes nothing. Ann's first like wins that rose (5 + 1 = 6) and
// leaves none up. Her like of cat is the second of dailyLikeLimit 2, so dan is refused, and the
// refused clicks on her own town and on bob again have not used up a like.
TEST_F(SocialApiTest, LikesCountPerDayAndHandOutTheOwnersGift) {
  EXPECT_EQ(Code(Call(1, "upvote.addReward", Json::array({kRose, 9}))), codes::kLikeGiftNotHeld);
  EXPECT_EQ(Code(Call(1, "upvote.addReward", Json::array({kRose, 1}))), 0);
  EXPECT_EQ(Code(Call(1, "upvote.addReward", Json::array({kRose, 1}))), codes::kLikeGiftStillUp);
  EXPECT_EQ(test::Owned(Init(1), kRose), 4);
  EXPECT_EQ(Code(Call(0, "upvote.click", Json::array({Id(0)}))), codes::kLikeOwnTown);
  Json first = Call(0, "upvote.click", Json::array({Id(1)}));
  EXPECT_EQ(first["awardId"], kRose);
  EXPECT_EQ(first["upvoteSum"], 1);
  EXPECT_EQ(first["upvoteRewardCount"], 0);
  EXPECT_EQ(Code(Call(0, "upvote.click", Json::array({Id(1)}))), codes::kLikedToday);
  EXPECT_EQ(Call(0, "upvote.click", Json::array({Id(2)}))["awardId"], 0);  // no gift up
  EXPECT_EQ(Code(Call(0, "upvote.click", Json::array({Id(3)}))), codes::kLikeDailyLimit);
  Json ann = Init(0);
  EXPECT_EQ(test::Owned(ann, kRose), 6);
  EXPECT_EQ(Info(ann, 14), "6");  // two likes of 3 collection coins
  EXPECT_EQ(Info(ann, 46), "2");
  // The towns liked today, in the order they were liked.
  EXPECT_EQ(Info(ann, 48), "[" + std::to_string(Id(1)) + "," + std::to_string(Id(2)) + "]");
  EXPECT_EQ(Info(Init(1), 44), "1");
  EXPECT_EQ(Info(Call(0, "visit.init", Json::array({Id(1), 1})), 44), "1");
  // Past midnight the day starts again.
  server.clock().Advance(2 * 3600);
  EXPECT_EQ(Info(Init(0), 46), "0");
  // A new day lets ann like bob again, while his total carries on from 1 to 2.
  EXPECT_EQ(Call(0, "upvote.click", Json::array({Id(1)}))["upvoteSum"], 2);
}

TEST_F(SocialApiTest, MailGoesToFriendsWithinItsRules) {
  Friends(0, 1);
  // A follow in one direction only, so that cat's mail to bob tests that following is not enough.
  Call(2, "friend.follow", Json::array({Id(1), 1}));
  struct Case {
    int who, to;
    std::string title, text;
    int code;
  };
  // Texts go percent-encoded and are judged after decoding. Refused are a broken escape, a NUL,
  // bytes that are not UTF-8, control characters (U+009F, U+007F) and the direction marks U+202E
  // and U+2067. A line break is refused in a title but allowed in a body. The last title decodes
  // to "[ff0000]Hi", exactly the 10 allowed. Just two cases succeed, which the unread count below
  // relies on.
  for (const Case& c : {Case{2, 1, "Hi", "there", codes::kMailNotFriend}, Case{0, 0, "Hi", "me", codes::kMailNotFriend},
                        Case{0, 1, "Hi", "Free.Gold%20now", codes::kMailBannedWord}, Case{0, 1, "Hi", "a scammer", 0},
                        Case{0, 1, "Hi", "50%", codes::kMailBadText}, Case{0, 1, "Hi", "%00", codes::kMailBadText},
                        Case{0, 1, "Hi", "%FF", codes::kMailBadText}, Case{0, 1, "", "", codes::kMailBadText},
                        Case{0, 1, "A%0AB", "x", codes::kMailBadText},
                        Case{0, 1, "A%E2%80%AEB", "x", codes::kMailBadText},
                        Case{0, 1, "Hi", "x%E2%81%A7y", codes::kMailBadText},
                        Case{0, 1, "Hi", "x%C2%9Fy", codes::kMailBadText},
                        Case{0, 1, "Hi", "x%7Fy", codes::kMailBadText},
                        Case{0, 1, "Hi", std::string(41, 'x'), codes::kMailTooLong},
                        Case{0, 1, "%5Bff0000%5DHi", "line%0Atwo %C3%A4", 0}})
    EXPECT_EQ(Code(Call(c.who, "mail.send", Json::array({Id(c.to), c.title, c.text}))), c.code) << c.text;
  // Asking for the bubble clears it, although both mails are still unread.
  EXPECT_EQ(Call(1, "game.bubble", Json::array())["mailBubbleState"], 1);
  EXPECT_EQ(Call(1, "game.bubble", Json::array())["mailBubbleState"], 0);
  Json unread = Init(1)["unreadMailList"];
  ASSERT_EQ(unread.size(), 2u);
  // The second entry is the later of the two accepted mails; the size check above must stay fatal,
  // as this step would otherwise run past the end.
  const Json mail = (++unread.begin()).value();
  EXPECT_EQ(mail["title"], "[ff0000]Hi");
  EXPECT_EQ(mail["content"], "line\ntwo \xc3\xa4");
  EXPECT_EQ(mail["senderId"], Id(0));
  EXPECT_EQ(mail["annexList"], Json::object());
}

// A mail's title and body reach the addressee as typed, and the sender's town name inside the
// wrapping quotes; the longest allowed texts too.
// A raw "upvote.addReward" puts up only what the client offers: an item open at the caller's
// level, collected when it is a collection piece, at most 100 units; a raw like of the robot
// friend's town is refused. Refusals change nothing.
TEST_F(SocialApiTest, TheGiftAndTheLikeFollowTheOffersRules) {
  {
    // Gives cat enough of each item that no refusal below can be for lack of holding it: 150 roses
    // replace her starting 5. The block ends the transaction before the calls that need the store
    // themselves.
    auto tx = server.store().Begin();
    store::SetItemCount(tx, Id(2), kRose, 4001, 150, kStart);
    store::SetItemCount(tx, Id(2), kLocked, 4001, 5, kStart);
    store::SetItemCount(tx, Id(2), kPiece, 4001, 5, kStart);
    tx.Commit();
  }
  struct Case {
    // The accepted case has to stay last: once a gift is up, a further offer is refused for that
    // reason, and the "no gift up" check would fail.
    const char* what;
    int item, count, code;
  } cases[] = {{"more than 100 units", kRose, 101, codes::kLikeGiftTooMany},
               {"above the owner's level", kLocked, 1, codes::kLikeGiftLocked},
               {"an uncollected collection piece", kPiece, 1, codes::kLikeGiftLocked},
               {"exactly 100 units", kRose, 100, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const Json before = Init(2);
    EXPECT_EQ(Code(Call(2, "upvote.addReward", Json::array({k.item, k.count}))), k.code);
    if (k.code != 0) {
      EXPECT_EQ(test::Owned(Init(2), k.item), test::Owned(before, k.item));
      EXPECT_EQ(Call(2, "upvote.getInfo", Json::array())["upvoteRewardItemId"], 0) << "no gift up";
    }
  }
  // 150 less the 100 put up.
  EXPECT_EQ(test::Owned(Init(2), kRose), 50);
  const Json before = Init(0);
  EXPECT_EQ(Code(Call(0, "upvote.click", Json::array({kRobotId}))), codes::kLikeRobotTown);
  EXPECT_EQ(Info(Init(0), 46), Info(before, 46)) << "no like counted";
  EXPECT_EQ(Info(Init(0), 14), Info(before, 14)) << "no bonus coins";
}

// A title or text that is empty, blank or just "0" is refused as no text.
TEST_F(SocialApiTest, AMailOfJustZeroIsRefused) {
  Friends(0, 1);
  for (const auto& [title, text] : std::vector<std::pair<std::string, std::string>>{
           {"0", "x"}, {"x", "0"}, {"x", "%200%20"}, {"", "x"}, {"x", ""}, {"%20%20", "x"}, {"x", "%0A%09"}})
    EXPECT_EQ(Code(Call(0, "mail.send", Json::array({Id(1), title, text}))), codes::kMailBadText) << title << "/" << text;
  // None of the refused mails was stored. The next line shows that the zero rule covers the whole
  // text only: "0k" and "10" are sent.
  EXPECT_TRUE(Call(1, "mail.getUnreadList", Json::array({-1, 30}))["mailList"].empty());
  EXPECT_EQ(Code(Call(0, "mail.send", Json::array({Id(1), "0k", "10"}))), 0);
}

TEST_F(SocialApiTest, MailTextsReachTheAddresseeAsTyped) {
  Friends(0, 1);
  std::vector<test_support::PlayerText> texts = test_support::PlayerTexts();
  texts.push_back({"the longest body", test_support::LongestText(40)});
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    // The size is in bytes, so a text of more than 10 bytes goes in the body alone, under a short
    // title that can't be the reason for a refusal.
    const std::string title = text.size() <= 10 ? text : "T";
    ASSERT_EQ(Code(Call(0, "mail.send", Json::array({Id(1), wire::PercentEncode(title), wire::PercentEncode(text)}))), 0);
    Json unread = Call(1, "mail.getUnreadList", Json::array({-1, 30}))["mailList"];
    ASSERT_FALSE(unread.empty());
    Json newest;
    // Earlier mails of the loop stay unread and are listed too, so the newest is picked by the
    // highest mailId and not by its place in the list.
    for (const auto& [id, m] : unread.items())
      if (newest.is_null() || m["mailId"] > newest["mailId"]) newest = m;
    EXPECT_EQ(newest["title"], title);
    EXPECT_EQ(newest["content"], text);
    EXPECT_EQ(newest["name"], "\"Meadow\"");
  }
  EXPECT_EQ(Code(Call(0, "mail.send", Json::array({Id(1), "T", wire::PercentEncode(test_support::LongestText(41))}))),
            codes::kMailTooLong);
}

TEST_F(SocialApiTest, MailPagesAttachmentsOnceAndDeletion) {
  std::int64_t withAnnex = 0;
  {
    // Written straight to the store, which gives ann mails without a sender or friendship and lets
    // the first carry an attachment, something mail.send has no argument for in these tests.
    auto tx = server.store().Begin();
    for (int i = 0; i < 32; ++i) {
      store::Mail m;
      m.ownerId = Id(0);
      m.title = "T" + std::to_string(i);
      m.createTime = kStart;
      if (i == 0) m.annex = R"({"0721111000001": 7})";
      const std::int64_t id = store::InsertMail(tx, m);
      if (i == 0) withAnnex = id;
    }
    tx.Commit();
  }
  // The first argument is the index of the last row already held, -1 for none: after rows 0 to 29
  // of 32, two remain.
  EXPECT_EQ(Call(0, "mail.getUnreadList", Json::array({-1, 30}))["mailList"].size(), 30u);
  EXPECT_EQ(Call(0, "mail.getUnreadList", Json::array({29, 30}))["mailList"].size(), 2u);
  // To another player the mail doesn't exist, and the attempt must not use up the attachment.
  EXPECT_EQ(Code(Call(1, "mail.receiveAnnex", Json::array({withAnnex}))), codes::kMailNotFound);
  const std::int64_t coins = Init(0)["profile"]["token"];
  // Repeating the call succeeds each time but pays only once, so a client may safely retry: the
  // balance rises by 7, not 21.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Code(Call(0, "mail.receiveAnnex", Json::array({withAnnex}))), 0);
  EXPECT_EQ(Init(0)["profile"]["token"], coins + 7);
  Json read = Call(0, "mail.getReadList", Json::array({0, 30}))["mailList"];
  // Taking the attachment moved the mail to the read list and emptied its annexList. Unlike the
  // unread list, this one is asked for from 0, which still includes the first row.
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read.begin().value()["annexList"], Json::object());
  // The ids travel as a string holding a JSON array, so text that doesn't parse is a bad
  // parameter.
  EXPECT_EQ(Code(Call(0, "mail.delete", Json::array({"[1,"}))), codes::kBadParameter);
  Call(1, "mail.delete", Json::array({"[" + std::to_string(withAnnex) + "]"}));  // not bob's
  EXPECT_EQ(Call(0, "mail.getReadList", Json::array({0, 30}))["mailList"].size(), 1u);
  Call(0, "mail.delete", Json::array({"[" + std::to_string(withAnnex) + "]"}));
  EXPECT_TRUE(Call(0, "mail.getReadList", Json::array({0, 30}))["mailList"].empty());
}

}  // namespace
}  // namespace server
