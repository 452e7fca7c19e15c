// The running rankings as the server keeps them: scores only from the server's own handlers
// (likes received), the running ranking with the shown player's own place, the earned
// current-rank rewards and their claim once per period. Refusals change nothing.
#include <gtest/gtest.h>

#include <string>

#include "server/api/game_content.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using test::Code;
using test::Session;
using wire::Json;

// This start lies 200 seconds past a multiple of 600 (1,700,000,000 = 2,833,333 * 600 + 200), so
// with a refresh of 600 seconds the next mark is 1,700,000,400 and can't be mistaken for the start
// itself.
constexpr std::int64_t kStart = 1'700'000'000;
constexpr int kLikes = 96100002;

// Builds the whole content in memory, so the numbers the tests expect come from these tables and
// not from the shipped ones. The player starts with 100 coins ("token") and 10 diamonds ("money"),
// and the claim test counts up from there.
std::shared_ptr<const GameContent> RankedContent() {
  Json start = Json::parse(R"({
    "townName": "Meadow", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 50, "energyLimit": 50},
    "payment": {"money": 10, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [], "info": [{"infoType": 1, "info": "\"Meadow\""}, {"infoType": 2, "info": "1"}]})");
  Json game = Json::parse(R"([{"gemGoldRatio": 10, "playerNameBit": 16, "friendsLimit": 5, "followingLimit": 5,
                               "fansLimit": 5, "dailyLikeLimit": 5, "mailTitleBit": 10, "mailBit": 40}])");
  MapContent::Tables tables, docs;
  // List 96100001 is in this table but not among the counted lists of "rank_lists" below. The
  // tests use it as a list that exists by id and is still answered with kRankUnknownList.
  tables["Bm_rank_listConfig"] = Json::parse(R"([{"listId": 96100001, "ranking": 0, "rewardType": 0},
                                                 {"listId": 96100002, "ranking": 2, "rewardType": 1}])");
  // Band 11: rank 1 (its current reward 30 coins); band 12: ranks 2 to 2 (5 diamonds).
  tables["Bm_rank_rewardConfig"] = Json::parse(R"([
    {"rankRewardId": 11, "rewardType": 1, "rankingIntervals": [1], "grade": 1, "rewardItemId_1": "0721111000001", "rewardItemCount_1": 100},
    {"rankRewardId": 12, "rewardType": 1, "rankingIntervals": [2], "grade": 2, "rewardItemId_1": "0721111000001", "rewardItemCount_1": 50}])");
  // A claim names the band's id but pays the row here: claiming 11 gives 30 coins, not the 100 of
  // the band's own reward.
  tables["Bm_rank_currentConfig"] = Json::parse(R"([
    {"rewardType": 1, "currentRanking": 1, "rewardItemId": "0721111000001", "rewardItemCount": 30},
    {"rewardType": 1, "currentRanking": 2, "rewardItemId": "0721010000001", "rewardItemCount": 5}])");
  // With one shown rank, a player at rank 2 or without a score appears in an answer only through
  // the extra entry for the shown player.
  docs["rank_lists"] = Json::parse(R"({"refreshSeconds": 600, "shownRanks": 1,
                                      "lists": [{"listId": 96100002, "counts": "likesReceived"}]})");
  // A bonus of 0 keeps the likes themselves from moving the coins, so the balance checked after
  // the claims shows the claimed reward alone.
  docs["type_defines"] = Json{{"LikeCurrencyBonusCount", "0"}};
  return GameContent::FromJson(start, Json::array(), game, tables, docs);
}

// A fresh server and four fresh players for each test, so likes and claims never carry over from
// one test to the next.
class RankingsApiTest : public ::testing::Test {
 protected:
  RankingsApiTest() : server({.developerMode = true, .gmt = kStart, .gameContent = RankedContent()}) {
    // The login order fixes the indexes the tests use: 0 is ann, 1 bob, 2 cat, 3 dan.
    for (const char* name : {"ann", "bob", "cat", "dan"}) players.push_back(test::DevLogin(server, name));
  }
  // The session is that of `who`, while the ids inside `params` are free. That lets a test ask
  // about, or try to claim for, somebody else.
  Json Call(int who, const std::string& api, Json params) { return test::CallFirst(server, api, params, players[who]); }
  std::int64_t Id(int who) const { return players[who].userId; }
  // `who` likes the town of `town`, which raises the score of the town's owner. Checking for a
  // number in "upvoteSum" makes a refused like fail here and not later as a puzzling rank.
  void Like(int who, int town) { ASSERT_EQ(Call(who, "upvote.click", Json::array({Id(who), Id(town)}))["upvoteSum"].is_number(), true); }
  // Asks with the session of `who` for the list as seen with `shown` in view; the result is an
  // object keyed by rank as text.
  Json Ranking(int who, int shown) {
    return Call(who, "journal.getCurrentRank", Json::array({Id(shown), kLikes}))["currRankList"][std::to_string(kLikes)];
  }

  testing::Server server;
  std::vector<Session> players;
};

TEST_F(RankingsApiTest, LikesRankTheOwnersAndTheShownPlayerSeesTheOwnPlace) {
  Like(1, 0);
  Like(2, 0);
  // Ann has her two likes before the clock moves and bob gets his five seconds later. Without this
  // step the tie at 2 would not be decided by time.
  server.clock().Advance(5);
  Like(0, 1);
  Like(2, 1);  // bob ties with ann, later
  Json top = Call(3, "journal.getCurrentRank", Json::array({Id(3), kLikes}));
  // The refresh time falls on a whole multiple of refreshSeconds and not 600 seconds after the
  // request.
  EXPECT_EQ(top["rankInfo"]["nextRefTime"].get<std::int64_t>() % 600, 0);
  EXPECT_GT(top["rankInfo"]["nextRefTime"].get<std::int64_t>(), kStart);
  // One shown rank; dan has no score: under "0" after it.
  const Json& list = top["currRankList"][std::to_string(kLikes)];
  // One entry for the single shown rank and one for dan, who asked about himself.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list["1"]["userId"], Id(0));
  EXPECT_EQ(list["1"]["score"], 2);
  // The town name travels as JSON text inside a string, so its quotes belong to the value.
  EXPECT_EQ(list["1"]["townName"], "\"Meadow\"");
  EXPECT_EQ(list["0"]["userId"], Id(3));
  // Another's town in view: a public read of bob's place, by cat's session.
  EXPECT_EQ(Ranking(2, 1)["2"]["userId"], Id(1));
  EXPECT_EQ(Code(Call(0, "journal.getCurrentRank", Json::array({Id(0), 96100001}))), codes::kRankUnknownList);
}

// Ann ends with two likes and rank 1, bob with one like and rank 2, and dan with none.
TEST_F(RankingsApiTest, CurrentRankRewardsAreEarnedByRankAndClaimedOncePerPeriod) {
  Like(1, 0);
  Like(2, 0);
  Like(0, 1);
  // Award ids map to "0" while unclaimed and "1" once claimed.
  Json awards = Call(0, "journal.allDemandCurrentRankAward", Json::array({Id(0), Json::array({kLikes})}));
  // Rank 1 reaches both bands; rank 2 only the second; no score, none.
  EXPECT_EQ(awards[std::to_string(kLikes)]["currRankAward"], (Json{{"11", "0"}, {"12", "0"}}));
  // Ann's session may read bob's awards, though the first case below shows that she can't claim
  // for him.
  EXPECT_EQ(Call(0, "journal.allDemandCurrentRankAward", Json::array({Id(1), Json::array({kLikes})}))
                [std::to_string(kLikes)]["currRankAward"],
            (Json{{"12", "0"}}));
  EXPECT_EQ(Call(0, "journal.allDemandCurrentRankAward", Json::array({Id(3), Json::array({kLikes})}))
                [std::to_string(kLikes)]["currRankAward"],
            Json::object());
  struct Case {
    int who;
    Json params;
    int code;
  };
  // The order matters: the last two rows are the same claim, which is paid the first time and
  // refused the second. The refusals before them must leave award 11 unclaimed for that to hold.
  const std::vector<Case> cases = {
      {0, Json::array({Id(1), kLikes, 12}), codes::kNotTheCaller},  // for another player
      {0, Json::array({Id(0), 96100001, 11}), codes::kRankUnknownList},
      {0, Json::array({Id(0), kLikes, 99}), codes::kRankUnknownAward},
      {1, Json::array({Id(1), kLikes, 11}), codes::kRankAwardNotEarned},
      {3, Json::array({Id(3), kLikes, 12}), codes::kRankAwardNotEarned},
      {0, Json::array({Id(0), kLikes, 11}), 0},
      {0, Json::array({Id(0), kLikes, 11}), codes::kRankAwardClaimed},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Code(Call(k.who, "journal.getCurrentRankAward", k.params)), k.code) << k.params.dump();
  // 100 coins at the start plus one payment of 30. A second payment would show as 160.
  EXPECT_EQ(Call(0, "game.init", Json::array({Id(0)}))["profile"]["token"], 130);
  // Claims are kept per award: taking 11 leaves 12 open.
  EXPECT_EQ(Call(0, "journal.allDemandCurrentRankAward", Json::array({Id(0), Json::array({kLikes})}))
                [std::to_string(kLikes)]["currRankAward"],
            (Json{{"11", "1"}, {"12", "0"}}));
}

}  // namespace
}  // namespace server
