// The gacha and party events as the server decides them, on the shipped content: the gacha of
// nine prizes (one free draw a day, single draws at 2 diamonds up to the fifth and 3 after, ten
// prizes for 10 diamonds, the land deed won at most twice) and the party of two phases, each
// with one visit mission and two friends, a friend filled for 5 diamonds, one join per player.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"
#include "server/store/social.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

// The window lasts 1209600 seconds, which is 14 days, and its end is exclusive: tests below set
// the clock to kEventEnd itself and expect kActivityNotRunning.
constexpr std::int64_t kEventStart = 2056320000, kEventEnd = 2057529600;
constexpr int kGacha = 60001, kParty = 30001;

// The static local loads the content folder once, on first use, and later callers share the
// pointer. The content is const, so no test can change what another one reads.
const std::shared_ptr<const GameContent>& ShippedContent() {
  static const auto content = GameContent::Load(DefaultContentFolder());
  return content;
}

TEST(GachaPartyContentTest, SinglePriceStepsByDrawNumberAndRefillPeriods) {
  DrawRow row;
  // A threshold is the first draw number its price applies to. Draws 5 to 10 therefore cost 2,
  // draw 11 and later cost 7, and draws 1 to 4 fall back to the last step's 7.
  row.singleSteps = {{5, Cost{Cost::kDiamonds, 0, 2}}, {11, Cost{Cost::kDiamonds, 0, 7}}};
  // Below the first threshold the last step applies, as the client prices it.
  for (auto [n, price] : {std::pair{1, 7}, {4, 7}, {5, 2}, {10, 2}, {11, 7}, {40, 7}}) {
    SCOPED_TRACE(n);
    ASSERT_NE(row.SinglePrice(n), nullptr);
    EXPECT_EQ(row.SinglePrice(n)->amount, price);
  }
  row.freeResetStartTime = 1000;
  // The period is the number of whole intervals since freeResetStartTime. Second 1099 is still in
  // period 0, 1100 opens period 1, and 1350 gives 350 / 100 = 3.
  for (auto [interval, second, period] : {std::tuple{100, 1000, 0}, {100, 1099, 0}, {100, 1100, 1}, {100, 1350, 3}}) {
    row.freeResetInterval = interval;
    ASSERT_TRUE(row.Period(second).has_value());
    EXPECT_EQ(*row.Period(second), period);
  }
  // Without a positive interval there is no period to compute, so the result is empty and a caller
  // has to check it before reading the value.
  for (int interval : {0, -5}) {
    row.freeResetInterval = interval;
    EXPECT_FALSE(row.Period(5000).has_value()) << "no refill with an interval of " << interval;
  }
}

class GachaPartyApiTest : public ::testing::Test {
 protected:
  // The clock starts 100 seconds inside the event window, and the fixed seed makes the prize
  // sequence repeatable from run to run.
  GachaPartyApiTest()
      : server({.developerMode = true, .gmt = kEventStart + 100, .gameContent = ShippedContent(), .randomSeed = 7}) {
    a = test::DevLogin(server, "ann");
  }

  // Wraps the parts the event calls share: the caller's user id goes first and the server's
  // current second last, so a test passes just the parameters between them. The time is read at
  // the moment of the call and so follows Step and clock().Set.
  Json Call(test::Session& s, const std::string& api, Json middle = Json::array()) {
    Json params = Json::array({s.userId});
    for (const Json& v : middle) params.push_back(v);
    params.push_back(server.clock().NowSeconds());
    return test::CallFirst(server, api, params, s);
  }
  Json Town(test::Session& s) { return Call(s, "game.init"); }
  // Reads the balance from a new game.init and not from the answer of the call under test, so it
  // shows what the server really holds.
  int Diamonds(test::Session& s) { return Town(s)["profilePayment"]["money"].get<int>(); }
  void Step(std::int64_t seconds) { server.clock().Set(server.clock().NowSeconds() + seconds); }
  // Type 1 asks for a free draw and type 2 for a paid one; multi is 0 for one prize and 1 for ten.
  Json Draw(int type, int multi) { return Call(a, "activity.draw", {kGacha, type, multi}); }
  // Friends who follow each other, and a visit of `visitor` to `host`.
  void Befriend(const test::Session& x, const test::Session& y) {
    // Both directions are written in one transaction, straight into the store, so no test sees a
    // friendship that is followed from one side.
    store::Transaction tx = server.store().Begin();
    store::SaveFollow(tx, x.userId, y.userId, kEventStart);
    store::SaveFollow(tx, y.userId, x.userId, kEventStart);
    tx.Commit();
  }
  // The answer is dropped, so a visit that was refused shows up later, as an unexpected code from
  // a party call.
  void Visit(test::Session& visitor, const test::Session& host) { Call(visitor, "visit.init", {host.userId, 1}); }
  // Accepts both a whole answer with an activityPartyList member and the bare list itself. A party
  // that isn't listed gives a null Json, which the is_object() checks of the tests then report.
  static Json Party(const Json& answer) {
    const Json& list = answer.contains("activityPartyList") ? answer["activityPartyList"] : answer;
    return list.contains(std::to_string(kParty)) ? list[std::to_string(kParty)] : Json();
  }

  testing::Server server;
  test::Session a;
};

TEST_F(GachaPartyApiTest, DrawsTakeFreeDrawsThenPricesByStepAndTheMultiPrice) {
  Json town = Town(a);
  ASSERT_TRUE(town["activityDrawList"].contains(std::to_string(kGacha)));
  EXPECT_EQ(town["activityDrawList"][std::to_string(kGacha)]["freeCount"], 1);
  const int start = Diamonds(a);
  Json free = Draw(1, 0);
  ASSERT_TRUE(free.is_array()) << free.dump();
  ASSERT_EQ(free.size(), 1u);
  EXPECT_GE(free[0][0].get<int>(), 1);
  EXPECT_LE(free[0][0].get<int>(), 9);
  EXPECT_EQ(Diamonds(a), start);
  // The single free draw of this period is gone, and asking for ten free prizes is refused with
  // the same code.
  EXPECT_EQ(test::Code(Draw(1, 0)), codes::kGachaNoFreeDraw);
  EXPECT_EQ(test::Code(Draw(1, 1)), codes::kGachaNoFreeDraw);
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(Draw(2, 0).is_array());
  EXPECT_EQ(Diamonds(a), start - 5 * 2);
  ASSERT_TRUE(Draw(2, 0).is_array());  // the sixth paid single draw is on the second step
  EXPECT_EQ(Diamonds(a), start - 5 * 2 - 3);
  // The account began with 20 diamonds: five draws at 2 and one at 3 cost 13, which leaves 7, less
  // than the 10 a multi-draw takes.
  EXPECT_EQ(test::Code(Draw(2, 1)), codes::kNotEnoughDiamonds) << "the multi-draw needs 10 of 7 diamonds";
  Json record = Town(a)["activityDrawList"][std::to_string(kGacha)];
  // singleCount holds the six paid single draws and leaves out the free one, so a free draw does
  // not move the player along the price steps. totalCount includes it and is 7.
  EXPECT_EQ(record["singleCount"], 6);
  EXPECT_EQ(record["totalCount"], 7);
  // The next day's period refills the free draw once.
  Step(86400);
  // The clock has moved a whole day and sessions run out by that same clock, so the test takes a
  // new token before it draws.
  a = test::DevLogin(server, "ann");
  EXPECT_TRUE(Draw(1, 0).is_array());
  EXPECT_EQ(test::Code(Draw(1, 0)), codes::kGachaNoFreeDraw);
}

TEST_F(GachaPartyApiTest, AMultiDrawGivesTenPrizesAndNoLimitedPrizePastItsLimit) {
  // The same prize has two ids: the draw answers 720140010001, while the town counts it under item
  // 40010001. The earlier count is kept because the town may already hold some.
  const int start = Diamonds(a), daisiesBefore = test::Owned(Town(a), 40010001);
  Json prizes = Draw(2, 1);
  ASSERT_TRUE(prizes.is_array()) << prizes.dump();
  ASSERT_EQ(prizes.size(), 10u);
  // Ten prizes cost the flat 10 diamonds, not ten times the single price of 2.
  EXPECT_EQ(Diamonds(a), start - 10);
  Json record = Town(a)["activityDrawList"][std::to_string(kGacha)];
  EXPECT_EQ(record["totalCount"], 10);
  // A multi-draw adds to totalCount alone, so the next single draw is still priced as the first.
  EXPECT_EQ(record["singleCount"], 0);
  int deeds = 0, daisies = 0;
  // In a prize entry, position 1 is the prize id and position 2 the amount. Daisies are summed by
  // amount, deeds by the number of entries.
  for (const Json& p : prizes) {
    deeds += p[1] == 720141010002 ? 1 : 0;
    daisies += p[1] == 720140010001 ? p[2].get<int>() : 0;
  }
  EXPECT_LE(deeds, 2);
  // The record may have no entry for a prize that was not won, so a missing key reads as 0 and
  // matches zero deeds.
  EXPECT_EQ(record["limitInfo"].value("720141010002", 0), deeds);
  EXPECT_EQ(test::Owned(Town(a), 40010001), daisiesBefore + daisies) << "the prizes are granted";
}

TEST_F(GachaPartyApiTest, DrawsOutsideTheWindowAndBadParametersAreRefused) {
  struct Case {
    std::int64_t at;
    Json params;
    int code;
  };
  // The first three rows fail on their parameters inside the window: an unknown type, an unknown
  // multi value and an unknown gacha id. The last is a valid draw sent at the first second after
  // the event.
  for (const Case& c : {Case{kEventStart + 100, Json::array({kGacha, 3, 0}), codes::kBadParameter},
                        Case{kEventStart + 100, Json::array({kGacha, 2, 2}), codes::kBadParameter},
                        Case{kEventStart + 100, Json::array({99999, 1, 0}), codes::kActivityNoSuchEvent},
                        Case{kEventEnd, Json::array({kGacha, 1, 0}), codes::kActivityNotRunning}}) {
    SCOPED_TRACE(c.params.dump() + " at " + std::to_string(c.at));
    server.clock().Set(c.at);
    // The last case moves the clock almost 14 days ahead, so each case logs in after setting the
    // time and compares the balance with one read at that time.
    a = test::DevLogin(server, "ann");
    const int before = Diamonds(a);
    EXPECT_EQ(test::Code(Call(a, "activity.draw", c.params)), c.code);
    EXPECT_EQ(Diamonds(a), before);
  }
}

TEST_F(GachaPartyApiTest, APartyRunsThroughInitialRewardsJoinsTasksAFilledFriendAndTheNextPhase) {
  test::Session b = test::DevLogin(server, "bea"), c = test::DevLogin(server, "cal"), d = test::DevLogin(server, "dan"),
                e = test::DevLogin(server, "eve"), f = test::DevLogin(server, "fay");
  // B joins before the party has begun: refused.
  Befriend(a, b);
  Befriend(a, c);
  Befriend(b, c);
  // B's visit is made now so that the refusal below can come from the unopened party alone. The
  // same visit still counts when B joins later.
  Visit(b, a);
  Json info = Call(a, "activity.getPartyInfo", {a.userId});
  Json party = Party(info);
  ASSERT_TRUE(party.is_object()) << info.dump();
  EXPECT_EQ(party["status"], 0);
  EXPECT_EQ(party["taskIds"]["0"], 85000001);
  EXPECT_EQ(test::Code(Call(b, "activity.joinParty", {kParty, a.userId})), codes::kPartyNotOpen);
  const int coins = Town(a)["profile"]["token"].get<int>();
  // Taking the initial rewards is what opens the party: B's join is refused before this call and
  // accepted after it. It pays 100 coins, once.
  ASSERT_TRUE(Party(Call(a, "activity.getPartyInitRewards", {kParty})).is_object());
  EXPECT_EQ(Town(a)["profile"]["token"].get<int>(), coins + 100);
  EXPECT_EQ(test::Code(Call(a, "activity.getPartyInitRewards", {kParty})), codes::kPartyRewardsTaken);
  // Who may join: a friend who visited, once, within the join limit.
  Visit(c, b);
  Call(b, "activity.getPartyInfo", {b.userId});
  Call(b, "activity.getPartyInitRewards", {kParty});
  // C spends its one join on B's party. It is also a friend of A and visits A next, so the join
  // limit is the one rule left to stop it there.
  ASSERT_EQ(Call(c, "activity.joinParty", {kParty, b.userId})["code"], 0);
  Visit(c, a);
  Befriend(a, d);
  Visit(e, a);  // a visitor who is no friend
  struct Case {
    test::Session* who;
    int code;
  };
  // Each player breaks one rule: A is the host, D is a friend who never visited, C has used its
  // join, and E visited without being a friend.
  for (const Case& k : {Case{&a, codes::kPartyOwnParty}, Case{&d, codes::kPartyNotVisiting},
                        Case{&c, codes::kPartyJoinLimit}, Case{&e, codes::kPartyNotFriend}}) {
    SCOPED_TRACE(k.who->userId);
    EXPECT_EQ(test::Code(Call(*k.who, "activity.joinParty", {kParty, a.userId})), k.code);
  }
  Json joined = Call(b, "activity.joinParty", {kParty, a.userId});
  ASSERT_EQ(joined["code"], 0) << joined.dump();
  EXPECT_EQ(Party(joined)["friends"]["0"]["userId"], b.userId);
  // B has used its one join as well, yet the answer is kPartyJoinedAlready, so that check has to
  // come before the join limit.
  EXPECT_EQ(test::Code(Call(b, "activity.joinParty", {kParty, a.userId})), codes::kPartyJoinedAlready);
  // The task needs a visit; the phase needs a second friend.
  EXPECT_EQ(test::Code(Call(a, "activity.finishPartyTask", {kParty, 85000001})), codes::kPartyTaskNotMet);
  // Task 85000002 belongs to the second phase and can't be finished while the first one runs.
  EXPECT_EQ(test::Code(Call(a, "activity.finishPartyTask", {kParty, 85000002})), codes::kPartyTaskNotOpen);
  Visit(a, b);
  ASSERT_TRUE(Party(Call(a, "activity.finishPartyTask", {kParty, 85000001})).is_object());
  // The task is done, but B is the only friend so far and the phase wants two.
  EXPECT_EQ(test::Code(Call(a, "activity.enterNextPhase", {kParty})), codes::kPartyPhaseNotDone);
  const int diamonds = Diamonds(a);
  // The 5 diamonds fill the second friend slot. With the task already finished this completes the
  // phase, and finishTime is set.
  party = Party(Call(a, "activity.skipPartyFriend", {kParty}));
  EXPECT_EQ(party["friends"].size(), 2u);
  EXPECT_EQ(Diamonds(a), diamonds - 5);
  EXPECT_GT(party["finishTime"].get<std::int64_t>(), 0);
  EXPECT_EQ(test::Code(Call(a, "activity.skipPartyFriend", {kParty})), codes::kPartyNoFreeSlot);
  // A friend who visited finds the phase full: answered with the code, nothing joined or paid.
  Befriend(a, f);
  Visit(f, a);
  const int fCoins = Town(f)["profile"]["token"].get<int>();
  Json full = Call(f, "activity.joinParty", {kParty, a.userId});
  // Unlike the plain refusals, this answer carries the party next to the code, which lets the
  // client show the two friends who took the slots.
  EXPECT_EQ(full["code"], codes::kPartyFull) << full.dump().substr(0, 600);
  EXPECT_EQ(Party(full)["friends"].size(), 2u);
  EXPECT_EQ(Town(f)["profile"]["token"].get<int>(), fCoins);
  const int before = Town(a)["profile"]["token"].get<int>();
  party = Party(Call(a, "activity.enterNextPhase", {kParty}));
  // Phases count from 0, so 1 is the second. Entering it swaps the task and empties the friend
  // list, so the new phase starts with no progress.
  EXPECT_EQ(party["phase"], 1);
  EXPECT_EQ(party["taskIds"]["0"], 85000002);
  EXPECT_TRUE(party["friends"].empty());
  EXPECT_EQ(party["limitRewards"]["0"], 0);
  EXPECT_EQ(Town(a)["profile"]["token"].get<int>(), before + 200) << "the phase was done in time";
  EXPECT_EQ(Party(Town(a)["activityPartyList"])["phase"], 1);
  // After the end every party call is refused.
  server.clock().Set(kEventEnd);
  a = test::DevLogin(server, "ann");
  EXPECT_EQ(test::Code(Call(a, "activity.skipPartyFriend", {kParty})), codes::kActivityNotRunning);
}

TEST(GachaPartyWindowTest, BeforeTheStartNothingRunsAndGameInitListsNoRecord) {
  testing::Server server({.developerMode = true, .gmt = kEventStart - 100, .gameContent = ShippedContent()});
  test::Session a = test::DevLogin(server, "ann");
  const std::int64_t now = kEventStart - 100;
  // There is no fixture here, so the caller's id and the time are written out in each parameter
  // list.
  EXPECT_EQ(test::Code(test::CallFirst(server, "activity.draw", {a.userId, kGacha, 1, 0, now}, a)), codes::kActivityNotRunning);
  EXPECT_EQ(test::Code(test::CallFirst(server, "activity.getPartyInitRewards", {a.userId, kParty, now}, a)),
            codes::kActivityNotRunning);
  // Asking for party info before the start is no error: it answers an empty list, while the calls
  // that would change something are refused.
  EXPECT_TRUE(test::CallFirst(server, "activity.getPartyInfo", {a.userId, a.userId, now}, a)["activityPartyList"].empty());
  Json town = test::CallFirst(server, "game.init", {a.userId, now}, a);
  EXPECT_TRUE(town["activityDrawList"].empty());
  EXPECT_TRUE(town["activityPartyList"].empty());
}

}  // namespace
}  // namespace server
