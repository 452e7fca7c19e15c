// The rank journal on the server: issues numbered from the newspaper row on the server clock,
// the freeze of a closed issue against a reference sort (ties by the earlier time, then the
// lower id) with each ranked player's band reward mailed once, and the three journal reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/content_reader.h"
#include "server/api/game_content.h"
#include "server/api/journal_periods.h"
#include "server/api/rankings.h"
#include "server/api/town_payload.h"
#include "server/store/mail.h"
#include "server/store/rank_journal.h"
#include "server/store/rankings.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace rank_journal_test {

using test::Code;
using test::Session;
using wire::Json;

// The shipped newspaper: the first issue ends at 1735689600, issues last a day, three
// compose rows: [likes, friends, coins], [coins, friends, big orders], [big orders, friends, likes].
constexpr std::int64_t kFirstEnd = 1735689600, kDay = 86400;
constexpr std::int64_t kLikes = 96100002, kCoins = 96100003, kBigOrders = 96100004;

std::shared_ptr<const GameContent> Shipped() {
  static std::shared_ptr<const GameContent> content = GameContent::Load(DefaultContentFolder());
  return content;
}

TEST(JournalIssuesTest, IssuesFollowTheClockAndCycleTheComposeRows) {
  const JournalContent& j = Shipped()->journal();
  ASSERT_TRUE(j.valid());
  struct Case {
    std::int64_t now, period, compose;
  } cases[] = {
      {kFirstEnd - 1, 1, 1}, {kFirstEnd, 2, 2}, {kFirstEnd + kDay - 1, 2, 2}, {kFirstEnd + kDay, 3, 3},
      {kFirstEnd + 2 * kDay, 4, 1},  // the compose rows wrap
  };
  for (const Case& c : cases) {
    const std::int64_t p = j.PeriodAt(c.now);
    EXPECT_EQ(p, c.period) << c.now;
    const JournalIssue issue = j.Issue(p);
    EXPECT_EQ(issue.composeId, c.compose) << c.now;
    EXPECT_LE(issue.startTime, c.now);
    EXPECT_GT(issue.endTime, c.now);
    // The client's forced successor of this issue is the server's next one.
    const JournalIssue next = j.Issue(p + 1);
    EXPECT_EQ(next.startTime, issue.endTime);
    EXPECT_EQ(next.endTime, issue.endTime + kDay);
  }
  EXPECT_EQ(JournalRunningPeriod(*Shipped(), kFirstEnd + 10), 3);
}

class JournalApiTest : public ::testing::Test {
 protected:
  JournalApiTest() : server({.gmt = kFirstEnd + 100, .gameContent = Shipped(), .sessionSeconds = 30 * 86400}), alice(Login("alice")), bob(Login("bob")) {}

  Session Login(const std::string& sdkId) {
    std::string token = server.SdkToken(sdkId);
    Json record{{"msg", ""},   {"code", 0},   {"timestamp", 1}, {"sdk_id", sdkId}, {"fb_id", ""},
                {"gg_id", ""}, {"gc_id", ""}, {"vn_id", ""},    {"token", token},  {"operation_type", 5}};
    std::string entry =
        Json::array({Json::array({"game.login", Json::array({sdkId, "RiDir", "1001", 7, "device-1", record, token})})})
            .dump();
    const Json msg = test::Post(server, test::Package({entry}))["msg"][0];
    EXPECT_EQ(Code(msg), 0) << msg.dump();
    return Session{msg.value("USER_ID", std::int64_t(0)), msg.value("TOKEN", std::string())};
  }
  Json Call(const std::string& api, const Json& params, Session& s) { return test::CallFirst(server, api, params, s); }
  // Scores in the running period (issue 3's lists: big orders, likes).
  void Score(std::int64_t userId, std::int64_t list, std::int64_t amount, std::int64_t at) {
    auto tx = server.store().Begin();
    store::AddScore(tx, list, JournalRunningPeriod(*Shipped(), server.clock().NowSeconds()), userId, amount, at);
    tx.Commit();
  }
  std::int64_t Mails(std::int64_t userId) {
    auto tx = server.store().Begin();
    return store::CountMails(tx, userId, false);
  }

  testing::Server server;
  Session alice, bob;
};

TEST_F(JournalApiTest, TheFreezeFollowsTheReferenceSortAndMailsOnce) {
  std::mt19937 random(11);
  struct Entry {
    std::int64_t userId, score, at;
  };
  std::vector<Entry> reference;
  for (std::int64_t id = 1000; id < 1300; ++id) {
    const std::int64_t score = random() % 5 + 1, at = kFirstEnd + 200 + random() % 3;
    Score(id, kLikes, score, at);
    reference.push_back({id, score, at});
  }
  std::sort(reference.begin(), reference.end(), [](const Entry& a, const Entry& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.at != b.at) return a.at < b.at;
    return a.userId < b.userId;
  });
  server.clock().Set(kFirstEnd + kDay);  // issue 3 begins: its lists are frozen
  auto tx = server.store().Begin();
  EXPECT_EQ(FreezeDueIssues(tx, *Shipped(), server.clock().NowSeconds()), 1);
  EXPECT_EQ(FreezeDueIssues(tx, *Shipped(), server.clock().NowSeconds()), 0);
  const auto results = store::LoadJournalResults(tx, 3, kLikes, 1, 1000);
  ASSERT_EQ(results.size(), reference.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].userId, reference[i].userId) << i;
    EXPECT_EQ(results[i].rank, static_cast<std::int64_t>(i) + 1);
  }
  // Every ranked player got one mail with the band's reward.
  EXPECT_EQ(store::CountMails(tx, reference.front().userId, false), 1);
  EXPECT_EQ(store::CountMails(tx, reference.back().userId, false), 1);
  auto mails = store::LoadMails(tx, reference.front().userId, false, 0, 10);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(Json::parse(mails[0].annex), Shipped()->rankings().Band(1, 101)->rewards);
  // The list by the name the client shows it under, never its id.
  EXPECT_EQ(mails[0].content, "Your place in the Likes ranking: 1st. Your reward is attached.");
  const auto last = store::LoadMails(tx, reference.back().userId, false, 0, 10);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].content, "Your place in the Likes ranking: 300th. Your reward is attached.");
}

// "game.init" and "visit.init" make their writes first, the freeze of a closed issue and its mails
// among them, so that their towns can be read beside the writer: read there, a town is the one
// the package answered.
TEST_F(JournalApiTest, TownAnswersReadOnlyWhatTheirWritesLeft) {
  Score(alice.userId, kLikes, 5, kFirstEnd + 200);
  server.clock().Set(kFirstEnd + kDay);
  const std::int64_t now = server.clock().NowSeconds();
  Json town = Call("game.init", Json::array({alice.userId}), alice);
  ASSERT_EQ(Code(town), 0) << town.dump();
  EXPECT_EQ(town["unreadMailList"].size(), 1u);  // the band's reward
  town.erase("code");
  server.store().RunReadOnly([&](store::Transaction& tx) {
    EXPECT_EQ(TownPayload(tx, alice.userId, Viewer::kOwner, Shipped().get(), now), town);
  });
  Json visit = Call("visit.init", Json::array({bob.userId, alice.userId, 1}), bob);
  ASSERT_EQ(Code(visit), 0) << visit.dump();
  visit.erase("code");
  server.store().RunReadOnly([&](store::Transaction& tx) {
    EXPECT_EQ(TownPayload(tx, alice.userId, Viewer::kVisitor, Shipped().get(), now), visit);
  });
}

// A visitor's town is read without what the visit leaves empty: it is still exactly the owner's
// town cut down, for a town with a mail, bought goods, a plank being made and a visit's footstep.
TEST_F(JournalApiTest, AVisitorsTownIsTheOwnersCutDown) {
  Score(alice.userId, kLikes, 5, kFirstEnd + 200);
  server.clock().Set(kFirstEnd + kDay);
  const std::int64_t now = server.clock().NowSeconds();
  ASSERT_EQ(Code(Call("game.init", Json::array({alice.userId}), alice)), 0);
  ASSERT_EQ(Code(Call("item.quickBuy", Json::array({alice.userId, 200101, 1, 0}), alice)), 0);
  ASSERT_EQ(Code(Call("building.produce", Json::array({alice.userId, 0, "41x31", 3, now}), alice)), 0);
  ASSERT_EQ(Code(Call("visit.init", Json::array({bob.userId, alice.userId, 1}), bob)), 0);
  server.store().RunReadOnly([&](store::Transaction& tx) {
    auto own = TownPayload(tx, alice.userId, Viewer::kOwner, Shipped().get(), now);
    auto visited = TownPayload(tx, alice.userId, Viewer::kVisitor, Shipped().get(), now);
    ASSERT_TRUE(own && visited);
    EXPECT_FALSE((*own)["unreadMailList"].empty());
    EXPECT_FALSE((*own)["produceInfoList"].empty());
    EXPECT_EQ(*visited, VisitorView(*own));
  });
}

// A current-rank reward is paid only in a list the running period ranks (issue 3: big orders,
// likes), whatever the place in another list.
TEST_F(JournalApiTest, CurrentRankRewardsOnlyInTheRunningLists) {
  Score(alice.userId, kLikes, 30, kFirstEnd + 200);
  Score(alice.userId, kCoins, 30, kFirstEnd + 200);
  // Both lists pay diamonds to the first place.
  const auto diamonds = [&] {
    return Call("game.init", Json::array({alice.userId}), alice)["profilePayment"]["money"].get<std::int64_t>();
  };
  const std::int64_t before = diamonds();
  EXPECT_EQ(Code(Call("journal.getCurrentRankAward", Json::array({alice.userId, kCoins, 201}), alice)), codes::kRankListNotRunning);
  EXPECT_EQ(diamonds(), before);
  EXPECT_EQ(Code(Call("journal.getCurrentRankAward", Json::array({alice.userId, kLikes, 101}), alice)), 0);
  EXPECT_EQ(diamonds(), before + 10);
}

TEST_F(JournalApiTest, ReadsOfTheFrozenIssue) {
  Score(alice.userId, kLikes, 30, kFirstEnd + 200);
  Score(bob.userId, kLikes, 50, kFirstEnd + 300);
  Score(alice.userId, kBigOrders, 5, kFirstEnd + 300);
  // Before the issue closes there are no results, and the login's journal is issue 2.
  Json early = Call("journal.getRank", Json::array({alice.userId, kLikes, 1, 100}), alice);
  EXPECT_EQ(Code(early), codes::kRankNoResults);
  Json init = Call("game.init", Json::array({alice.userId}), alice);
  EXPECT_EQ(init["journalInfo"]["journalPeriods"], 2);
  EXPECT_EQ(init["journalInfo"]["composeId"], 2);

  server.clock().Set(kFirstEnd + kDay + 5);
  init = Call("game.init", Json::array({alice.userId}), alice);
  EXPECT_EQ(init["journalInfo"]["journalPeriods"], 3);
  EXPECT_EQ(init["journalInfo"]["journalStartTime"], kFirstEnd + kDay);
  EXPECT_EQ(init["unreadMailList"].size(), 2u);  // the likes and the big-order bands

  Json rank = Call("journal.getRank", Json::array({alice.userId, kLikes, 1, 100}), alice);
  ASSERT_EQ(Code(rank), 0) << rank.dump();
  const Json& list = rank["rankList"];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.begin().value()["userId"], alice.userId);  // the last rank first
  EXPECT_EQ(rank["myRankList"]["rank"], 1);         // counted from 0
  Json bobs = Call("journal.getRank", Json::array({bob.userId, kLikes, 1, 100}), alice);
  EXPECT_EQ(bobs["myRankList"]["rank"], 0);
  EXPECT_EQ(Code(Call("journal.getRank", Json::array({alice.userId, kCoins, 1, 100}), alice)), codes::kRankNoResults);
  EXPECT_EQ(Code(Call("journal.getRank", Json::array({alice.userId, 123, 1, 100}), alice)), codes::kRankUnknownList);
  EXPECT_EQ(Code(Call("journal.getRank", Json::array({alice.userId, kLikes, 5, 1}), alice)), codes::kBadParameter);

  Json history = Call("journal.getHistory", Json::array({alice.userId}), alice);
  ASSERT_EQ(Code(history), 0) << history.dump();
  const Json& issue = history["historyRankList"]["3"];
  EXPECT_EQ(issue["journalPeriods"], 3);
  EXPECT_EQ(issue["historyInfoLKey"].size(), 2u);
  // Alice stands second in likes: the users ahead of her, last rank first.
  EXPECT_EQ(issue["selfRanking"][std::to_string(kLikes)].dump(),
            Json({{"2", {{"0", alice.userId}}}, {"1", {{"0", bob.userId}}}}).dump());

  Json info = Call("journal.historyInfo", Json::array({alice.userId, kLikes, 3}), alice);
  ASSERT_EQ(Code(info), 0) << info.dump();
  EXPECT_EQ(info["historyRankInfo"]["historyInfo"].size(), 2u);
  EXPECT_EQ(Code(Call("journal.historyInfo", Json::array({alice.userId, kLikes, 4}), alice)), codes::kJournalUnknownIssue);
  // Mailed once: a later login sends no second reward.
  Call("game.init", Json::array({alice.userId}), alice);
  EXPECT_EQ(Mails(alice.userId), 2);
}

}  // namespace rank_journal_test
}  // namespace server
