// The guild big order as the server decides it: the cycle from the three phase lengths, who may
// deliver what and when, the points and the order's completion, the offers of the Bonus phase,
// their claim and paid reroll, the personal milestones. Refusals change nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/seed.h"
#include "server/testing/server.h"
#include "server_client.h"

namespace server {
namespace {

using test::Session;
using wire::Json;

constexpr std::int64_t kBigOrderStart = 1'700'000'000;

// The content is loaded on the first call and then shared by the tests of this process, which only
// read it. The points, prices and offers expected below follow the shipped tables and change with
// them.
const std::shared_ptr<const GameContent>& BigOrderShipped() {
  static const auto content = GameContent::Load(DefaultContentFolder());
  return content;
}

// Ann (chairman) and Bob deliver; Pia is a member without goods; Gus is in no guild. The clock
// stands 600 seconds before the end of a BigOrder phase; its first order asks 20 of item 100101
// (condition 101) and 10 of item 200101 (condition 102).
constexpr const char* kBigOrderSeed = R"({
  "players": [{"name": "ann", "diamonds": 20, "items": [{"itemDefId": 100101, "count": 40}, {"itemDefId": 200101, "count": 20}]},
              {"name": "bob", "items": [{"itemDefId": 100101, "count": 10}]},
              {"name": "pia", "items": []}, {"name": "gus", "items": [{"itemDefId": 100101, "count": 10}]}],
  "guilds": [{"name": "Order Co", "chairman": "ann", "members": ["bob", "pia"]}],
  "bigOrder": [{"phase": 2, "left": 600}]})";

class BigOrderApiTest : public ::testing::Test {
 protected:
  BigOrderApiTest() : server_(testing::Options{.gmt = kBigOrderStart, .gameContent = BigOrderShipped()}) {
    SeedResult r = Seed(server_.store(), *BigOrderShipped(), kBigOrderSeed, server_.clock().NowSeconds());
    // The refusal's text is read only when the check fails, so an empty refusal is never
    // dereferenced.
    EXPECT_FALSE(r.refusal) << r.refusal->text();
  }
  // Sends a token for the name inside game.login, in a package without a session, and keeps the
  // user id and session token of the first answer. A later login under the same name gives a new
  // session to go on with.
  Session Login(const std::string& name) {
    std::string t = server_.SdkToken(name);
    Json record{{"code", 0}, {"sdk_id", name}, {"fb_id", ""}, {"token", t}};
    std::string entry =
        Json::array({Json::array({"game.login", Json::array({name, "RiDir", "1001", 7, "device", record, t})})}).dump();
    Json login = test::Post(server_, test::Package({entry}));
    return Session{login["msg"][0]["USER_ID"].get<std::int64_t>(), login["msg"][0]["TOKEN"].get<std::string>()};
  }
  // Puts the caller's id before the given parameters, so tests write only what follows it: [101,
  // 5] from Ann is sent as [Ann's id, 101, 5].
  Json Call(Session& s, const std::string& api, Json params = Json::array()) {
    params.insert(params.begin(), s.userId);
    return test::CallFirst(server_, api, params, s);
  }
  // An answer without a status reads as -1, a number no case expects, so it cannot pass for a
  // known result.
  static int Status(const Json& msg) { return msg.value("status", -1); }
  Json Own(Session& s) { return Call(s, "coc.bigOrder"); }
  Json Record(Session& s, Session& of) { return Own(s)["cocMemberList"][std::to_string(of.userId)]; }
  // An item's units may be spread over several entries under its id, so their counts are summed;
  // an item with no entry counts 0.
  std::int64_t Count(Session& s, int itemDefId) {
    std::int64_t n = 0;
    const Json town = Call(s, "game.init");
    auto item = town["itemList"].find(std::to_string(itemDefId));
    if (item == town["itemList"].end()) return 0;
    for (const auto& [id, byItem] : item->items()) n += byItem.value("count", std::int64_t(0));
    return n;
  }
  std::int64_t Diamonds(Session& s) { return Call(s, "game.init")["profilePayment"].value("money", std::int64_t(-1)); }
  // Into the Bonus phase of the same cycle.
  void ToBonus() { server_.clock().Advance(601); }

  testing::Server server_;
};

TEST(BigOrderCycleTest, PhasesFollowTheThreeLengthsFromTheStart) {
  const BigOrderContent& b = BigOrderShipped()->bigOrder();
  const std::int64_t A = b.advanceTime(), E = b.eventTime(), B = b.bonusTime(), s = 1'000'000;
  ASSERT_GT(A * E * B, 0);
  // A phase holds up to, but not including, its end: s + A - 1 is still phase 1 and s + A is
  // already phase 2. Before the start all three results are 0. At s + A + E + B cycle 2 begins,
  // and its first phase ends another A later.
  struct Case {
    std::int64_t now;
    std::int64_t cycle;
    int phase;
    std::int64_t end;
  } cases[] = {
      {s - 1, 0, 0, 0},           {s, 1, 1, s + A},
      {s + A - 1, 1, 1, s + A},   {s + A, 1, 2, s + A + E},
      {s + A + E, 1, 3, s + A + E + B}, {s + A + E + B, 2, 1, s + 2 * A + E + B},
  };
  for (const Case& c : cases) {
    BigOrderCycle got = b.CycleAt(c.now, s);
    EXPECT_EQ(got.cycleId, c.cycle) << c.now - s;
    EXPECT_EQ(got.phase, c.phase) << c.now - s;
    EXPECT_EQ(got.phaseEnd, c.end) << c.now - s;
  }
  for (int phase = 1; phase <= 3; ++phase) {
    // EpochFor works backwards: it gives a start for which the wanted phase has 60 seconds left at
    // s. For phase 2, which ends A + E after the start, s + 60 - A - E is such a start. CycleAt
    // must then give the phase back.
    BigOrderCycle got = b.CycleAt(s, b.EpochFor(s, phase, 60));
    EXPECT_EQ(got.phase, phase);
    EXPECT_EQ(got.phaseEnd, s + 60);
  }
}

TEST_F(BigOrderApiTest, TheCycleAndTheOrderReachMembersOnly) {
  Session ann = Login("ann"), gus = Login("gus");
  Json info = Own(ann);
  ASSERT_EQ(Status(info), 1);
  EXPECT_EQ(info["cocBigOrder"]["bigOrderCdType"], 2);
  // The end is an absolute server second, not the 600 seconds left.
  EXPECT_EQ(info["cocBigOrder"]["bigOrderCd"], kBigOrderStart + 600);
  // The order travels as JSON text inside a string, so the comparison also fixes its spacing and
  // key order; each number is what is still to be delivered.
  EXPECT_EQ(info["cocInfo"]["bigOrderList"], "[{\"101\":20,\"102\":10}]");
  EXPECT_EQ(info["cocMemberList"].size(), 3u);
  EXPECT_EQ(info["cocInfoList"].size(), 1u);
  EXPECT_EQ(Status(Own(gus)), 17);
  EXPECT_EQ(Call(gus, "coc.flushBigOrder", Json::array({kBigOrderStart})), Json(true));
}

TEST_F(BigOrderApiTest, DeliveriesAreCheckedAndEarnPointsForMemberAndGuild) {
  Session ann = Login("ann"), bob = Login("bob"), pia = Login("pia"), gus = Login("gus");
  // The cases share one order and run in sequence, so the refusals come before the deliveries that
  // change it. 17 is no guild, even with goods in hand; 26 a count below 1 or a condition the
  // order lacks; 25 more than it asks, 21 of 20; 27 more than the player holds, Bob's 11 of 10.
  struct Case {
    Session* who;
    int request, count, status;
  } cases[] = {
      {&gus, 101, 5, 17}, {&ann, 101, 0, 26}, {&ann, 101, -3, 26}, {&ann, 103, 1, 26},
      {&ann, 101, 21, 25}, {&pia, 101, 1, 27}, {&bob, 101, 11, 27}, {&ann, 101, 5, 1}, {&bob, 101, 10, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Status(Call(*c.who, "coc.bigOrderSubmit", Json::array({c.request, c.count}))), c.status)
        << c.request << " x" << c.count;
  EXPECT_EQ(Count(ann, 100101), 35);
  EXPECT_EQ(Count(bob, 100101), 0);
  EXPECT_EQ(Count(gus, 100101), 10);
  Json info = Own(ann);
  // Each unit of condition 101 earns 10 points: Ann's 5 give 50, Bob's 10 give 100, and the guild
  // has the sum. Of the 20 asked, 5 remain.
  EXPECT_EQ(info["cocMemberList"][std::to_string(ann.userId)]["points"], 50);
  EXPECT_EQ(info["cocMemberList"][std::to_string(bob.userId)]["points"], 100);
  EXPECT_EQ(info["cocInfo"]["points"], 150);
  EXPECT_EQ(info["cocInfo"]["bigOrderList"], "[{\"101\":5,\"102\":10}]");
}

TEST_F(BigOrderApiTest, AFinishedOrderBringsItsScoreExperienceAndTheNextOrder) {
  Session ann = Login("ann");
  const std::int64_t exp = Own(ann)["cocInfo"]["exp"].get<std::int64_t>();
  ASSERT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({101, 20}))), 1);
  EXPECT_EQ(Own(ann)["cocInfo"]["points"], 20 * 10 + 50);  // the condition's score once complete
  ASSERT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({102, 10}))), 1);
  Json info = Own(ann);
  // Ten units at 15 points, 50 for completing the second condition and 200 for the whole order
  // bring the guild from 250 to 650.
  EXPECT_EQ(info["cocInfo"]["points"], 20 * 10 + 50 + 10 * 15 + 50 + 200);
  EXPECT_EQ(info["cocInfo"]["exp"], exp + 100);
  EXPECT_EQ(info["cocInfo"]["bigOrderId"], 2);
  EXPECT_EQ(info["cocInfo"]["bigOrderList"], "[{\"103\":5,\"104\":15}]");
}

TEST_F(BigOrderApiTest, OutsideTheBigOrderPhaseNothingIsDelivered) {
  Session ann = Login("ann");
  ToBonus();
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({101, 1}))), 24);
  // ToBonus stands one second into Bonus, so adding the whole Bonus length lands one second into
  // the next cycle, where a delivery is too early (23) and no longer too late (24).
  server_.clock().Advance(BigOrderShipped()->bigOrder().bonusTime());  // the next cycle's Advance
  ann = Login("ann");
  EXPECT_EQ(Own(ann)["cocBigOrder"]["bigOrderCdType"], 1);
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({101, 1}))), 23);
  EXPECT_EQ(Own(ann)["cocInfo"]["points"], 0);
  EXPECT_EQ(Count(ann, 100101), 40);
}

TEST_F(BigOrderApiTest, BonusOffersAreChosenOnceAndRerolledForFiveDiamonds) {
  Session ann = Login("ann"), bob = Login("bob"), pia = Login("pia"), gus = Login("gus");
  ASSERT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({101, 20}))), 1);  // 250 points
  ASSERT_EQ(Status(Call(bob, "coc.bigOrderSubmit", Json::array({102, 0}))), 26);
  ASSERT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({102, 1}))), 1);   // 265: no tier yet
  ASSERT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({102, 3}))), 1);   // 310: tier 1
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderRefresh")), 24);
  ToBonus();
  Json mine = Record(ann, ann);
  ASSERT_EQ(mine["cocPointsRankingList"].size(), 1u);
  ASSERT_EQ(mine["cocPointsRankingList"]["1"].size(), 3u);
  ASSERT_EQ(mine["userPointsRankingList"].size(), 1u);  // rank 1
  EXPECT_TRUE(Record(pia, pia)["userPointsRankingList"].empty());  // no points, no rank
  // Takes the first offer of a group. The group must exist, since a const Json cannot add a
  // missing key on reading.
  auto first = [](const Json& offers, const char* group) { return offers[group].begin()->get<std::int64_t>(); };
  const std::int64_t tier = first(mine["cocPointsRankingList"], "1"), rank = first(mine["userPointsRankingList"], "1");
  const Json other = Json::array({999});
  // With one tier and one rank, a claim must name one offer of each. A missing choice, an unknown
  // id, the same id twice, ids swapped between the lists and Pia, who has no points, all give 27.
  // None of these may use up Ann's claim.
  struct Case {
    Session* who;
    Json tiers, ranks;
    int status;
  } refused[] = {
      {&gus, Json::array({tier}), Json::array({rank}), 17},
      {&ann, Json::array(), Json::array({rank}), 27},
      {&ann, Json::array({tier}), other, 27},
      {&ann, Json::array({tier, tier}), Json::array({rank}), 27},
      {&ann, Json::array({rank}), Json::array({tier}), 27},
      {&pia, Json::array({tier}), Json::array({rank}), 27},
  };
  for (const Case& c : refused)
    EXPECT_EQ(Status(Call(*c.who, "coc.bigOrderReceivePointsRankingAward", Json::array({c.tiers, c.ranks}))),
              c.status) << c.tiers.dump() << c.ranks.dump();
  Json reroll = Call(ann, "coc.bigOrderRefresh");
  ASSERT_EQ(Status(reroll), 1);
  EXPECT_EQ(Diamonds(ann), 15);
  EXPECT_EQ(reroll["cocMember"]["userId"], ann.userId);
  mine = reroll["cocMember"];
  // The ids to claim come from the reroll's own answer, as the ones read before it may no longer
  // be on offer.
  const std::int64_t t2 = first(mine["cocPointsRankingList"], "1"), r2 = first(mine["userPointsRankingList"], "1");
  // The chosen rewards arrive (a new login's money or depots change); the refused repeat pays nothing.
  const auto holdings = [&] {
    const Json town = Call(ann, "game.init");
    return Json{{"profile", town["profile"]}, {"payment", town["profilePayment"]}, {"items", town["itemList"]},
                {"depots", town["warehouseList"]}};
  };
  const Json before = holdings();
  // What the two chosen offers hold, each entity's amount: coins, diamonds or an item's units.
  std::map<std::string, std::int64_t> offered;
  for (std::int64_t id : {t2, r2}) {
    const BigOrderOfferRow* row = BigOrderShipped()->bigOrder().Offer(int(id));
    ASSERT_NE(row, nullptr) << id;
    // Both offers may name the same entity; adding up makes the expected gain their sum instead of
    // the last one.
    offered[row->bonus] += row->count;
  }
  const auto held = [&ann, this](const std::string& entity) -> std::int64_t {
    if (entity == "0721111000001") return Call(ann, "game.init")["profile"].value("token", std::int64_t(-1));
    if (entity == "0721010000001") return Diamonds(ann);
    // Anything but coins and diamonds is taken as an item whose id is the last eight digits:
    // 0720141010001 would be item 41010001.
    return Count(ann, std::stoi(entity.substr(entity.size() - 8)));
  };
  std::map<std::string, std::int64_t> start;
  for (const auto& [entity, n] : offered) start[entity] = held(entity);
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderReceivePointsRankingAward", Json::array({Json::array({t2}), Json::array({r2})}))), 1);
  for (const auto& [entity, n] : offered) EXPECT_EQ(held(entity) - start[entity], n) << entity;
  const Json after = holdings();
  EXPECT_NE(after, before);
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderReceivePointsRankingAward", Json::array({Json::array({t2}), Json::array({r2})}))), 27);
  EXPECT_EQ(holdings(), after);
  const std::int64_t diamonds = Diamonds(ann);
  // A claim closes the offers: a reroll is refused from then on and the tier list is empty.
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderRefresh")), 27);
  EXPECT_TRUE(Record(ann, ann)["cocPointsRankingList"].empty());
  EXPECT_EQ(Diamonds(ann), diamonds);  // a refused reroll takes nothing
}

TEST_F(BigOrderApiTest, AMilestoneIsPaidOnceItsPointsAreReached) {
  Session ann = Login("ann"), gus = Login("gus");
  const std::int64_t diamonds = Diamonds(ann);
  struct Case {
    Session* who;
    int milestone, status;
  } before[] = {{&gus, 1, 17}, {&ann, 1, 28}, {&ann, 99, 27}};
  for (const Case& c : before)
    EXPECT_EQ(Status(Call(*c.who, "coc.bigOrderReceiveAchievementAward", Json::array({c.milestone}))), c.status);
  ASSERT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({101, 20}))), 1);  // 200 own points
  // The guild stands at 250, but milestones look at the member's own 200, which is enough for the
  // first and not for the second.
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderReceiveAchievementAward", Json::array({2}))), 28);
  const auto coins = [&] { return Call(ann, "game.init")["profile"]["token"].get<std::int64_t>(); };
  const std::int64_t coinsBefore = coins();
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderReceiveAchievementAward", Json::array({1}))), 1);
  EXPECT_EQ(coins(), coinsBefore + 200);  // the first milestone's 200 coins
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderReceiveAchievementAward", Json::array({1}))), 29);
  EXPECT_EQ(coins(), coinsBefore + 200);
  // The paid milestone 1 is recorded as 0 under key 0, so the stored number is not the one the
  // request sent.
  EXPECT_EQ(Record(ann, ann)["pointsAchievementList"], (Json{{"0", 0}}));
  ToBonus();
  ASSERT_EQ(Status(Call(ann, "coc.bigOrderSubmit", Json::array({102, 1}))), 24);
  EXPECT_EQ(Status(Call(ann, "coc.bigOrderReceiveAchievementAward", Json::array({1}))), 29);
  EXPECT_EQ(Diamonds(ann), diamonds);
}

}  // namespace
}  // namespace server
