// The big order's client model: the phase and end-time table, the conditions read from the guild
// record, the dense member leaderboard, the reward groups and milestones built from a member's
// record, every big-order call's status table and the cached cycle model of the guild facade.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/texture.h"
#include "engine/ui/toggle.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_ground_resourceConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/item_proxy.h"
#include "src/data/item_ids.h"
#include "src/guild/coc_big_order_building_ctrller.h"
#include "src/guild/coc_big_order_model.h"
#include "src/guild/coc_big_order_ui.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/ui_assets.h"
#include "tests/src/config/config_fixture.h"
#include "tests/src/guild/guild_test_support.h"
#include "tests/support/checkout_templates.h"

namespace {

using namespace Bellmeadow::Config;
using guild_test::GuildTest;
using S = COCNetStatus;

// Lengths of the three phases, shared by the game row in SetUp and by the expected times below.
// They differ from one another, so a time built from the wrong length cannot match by chance.
constexpr int A = 100, E = 500, B = 200;

// Fixture for the tests that need the big-order tables: it adds a small table bundle to the guild
// fixture and offers helpers that build a cycle, an own guild and a member straight from records.
class BigOrderTest : public GuildTest {
 protected:
  // The guild fixture is set up first, then the rows are written to a file and loaded the way a
  // real bundle is. A failed load is fatal, and gtest then skips the test body, so no test runs
  // against missing tables.
  void SetUp() override {
    GuildTest::SetUp();
    Bm_gameConfig game;
    game.cocOrderAdvanceTime = A;
    game.cocOrderEventTime = E;
    game.cocOrderBonusTime = B;
    // The one item row, worth 10 points apiece. Request 101 asks for this item; request 102 names
    // an item without a row, which is how the tests reach the case of goods that have no points.
    Module_item_defConfig wheat;
    wheat.itemDefId = 100101;
    wheat.point = 10;
    std::vector<Bm_coc_order_requestConfig> requests = {{101, 1, "0740100100101", 20, 50, "", "", ""},
                                                         {102, 1, "0740100200101", 10, 30, "", "", ""}};
    std::vector<Bm_coc_order_bonusConfig> offers = {{1, "0721111000001", 100, 1, 1, 0},
                                                    {2, "0721010000001", 5, 1, 1, 0},
                                                    {3, "0720100100101", 8, 1, 2, 0}};
    // Each tier row holds its id, the score it needs and its own offers. Tier 4 names offer 4
    // twice, and there is no offer row 4. The ids run from 1, while members address the milestones
    // further down by position from 0.
    std::vector<Bm_coc_order_bonus_baseConfig> tiers = {{1, 300, {1}}, {2, 1000, {2}}, {3, 3000, {3}}, {4, 6000, {4, 4}}};
    std::vector<Bm_coc_order_bonus_extraConfig> ranks = {{1, {1}}, {2, {2}}};
    std::vector<Bm_coc_order_bonus_personalConfig> personal = {
        {11, 100, "0721111000001", 50}, {12, 300, "0721010000001", 3}, {13, 800, "0720100100101", 4}};
    config_test::ConfigBundle bundle;
    bundle.Table(std::vector<Bm_gameConfig>{game})
        .Table(std::vector<Module_item_defConfig>{wheat})
        .Table(requests)
        .Table(offers)
        .Table(tiers)
        .Table(ranks)
        .Table(personal);
    ConfigManager::Instance();
    const std::string path = roots.data() + "/tables.ab";
    std::filesystem::create_directories(roots.data());
    engine::Files::WriteAtomic(path, bundle.Bytes());
    ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(path).ok);
  }
  // A cycle made from nothing but the phase type and the time that phase ends; the other times
  // have to be worked out from the game row's lengths.
  static COCBigOrderInfo Cycle(int type, int cd) {
    Vo::CocBigOrder r;
    r.bigOrderCdType = type;
    r.bigOrderCd = cd;
    COCBigOrderInfo info;
    info.Init(r, {});
    return info;
  }
  // The own guild, founded at `created`.
  void OwnGuild(int created) {
    // COCHelper is a singleton, so this guild stays the own guild until LeaveCOC or another
    // JoinCOC. Id 5 is also the guild id in the server answers used below.
    Vo::Coc coc;
    coc.cocId = 5;
    coc.createTime = created;
    auto info = std::make_shared<COCInfo>();
    info->Init(coc, nullptr, nullptr);
    COCHelper::Instance().JoinCOC(info);
  }
  // Goes through the JSON reader instead of setting fields, so the shape of the server's maps is
  // tested too. The check is EXPECT because gtest's ASSERT cannot be used in a function that
  // returns a value.
  static COCMemberInfo Member(const std::string& recordJson) {
    Vo::CocMember record;
    EXPECT_TRUE(engine::json::FromJson(Json::parse(recordJson), record));
    COCMemberInfo m;
    m.Init(record, nullptr);
    return m;
  }

  // A member, so the folder lasts for the whole test: SetUp writes tables.ab into it, and the
  // guild block test adds block.ab later.
  config_test::TempRoots roots;
};

TEST_F(BigOrderTest, PhaseAndEndTimesFollowTheTableAndTheGuildsFounding) {
  const int T = 10'000;
  // The server sends one end time and a type; the other ends follow by adding or subtracting phase
  // lengths. For type 2 ending at 10,000, the advance phase ended at 10,000 - 500 = 9,500 and the
  // bonus phase ends at 10,000 + 200 = 10,200. Types outside 1 to 3 keep the end they were sent
  // and give 0 for the rest.
  struct Case {
    const char* what;
    int type, cd, created;  // created 0: no own guild
    COCBigOrderPhase phase;
    // `end` is the end of the phase as this guild sees it; the other three belong to the cycle.
    // They part in the waiting rows: a guild founded at 9,801, after the commit end of 9,800 but
    // not after the bonus end of 10,000, is shown Advance until 10,000 + 100 = 10,100, while the
    // cycle's own three times stay the same.
    std::int64_t end, advanceEnd, commitEnd, bonusEnd;
  } cases[] = {
      {"Advance", 1, T, 0, COCBigOrderPhase::Advance, T, T, T + E, T + E + B},
      {"BigOrder", 2, T, 0, COCBigOrderPhase::BigOrder, T, T - E, T, T + B},
      {"Bonus", 3, T, 0, COCBigOrderPhase::Bonus, T, T - B - E, T - B, T},
      {"founded at the commit end takes part", 3, T, T - B, COCBigOrderPhase::Bonus, T, T - B - E, T - B, T},
      {"founded just after waits", 3, T, T - B + 1, COCBigOrderPhase::Advance, T + A, T - B - E, T - B, T},
      {"founded at the bonus end waits", 3, T, T, COCBigOrderPhase::Advance, T + A, T - B - E, T - B, T},
      {"founded after the bonus end", 3, T, T + 1, COCBigOrderPhase::Bonus, T, T - B - E, T - B, T},
      {"type 0", 0, T, 0, COCBigOrderPhase::None, T, 0, 0, 0},
      {"type 4", 4, T, 0, static_cast<COCBigOrderPhase>(4), T, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Leaves the guild of the row before, or its founding time would carry over into rows with
    // `created` 0. The new guild is joined before the cycle is built, so its founding time is
    // there whenever the model reads it.
    COCHelper::Instance().LeaveCOC();
    if (c.created) OwnGuild(c.created);
    COCBigOrderInfo info = Cycle(c.type, c.cd);
    EXPECT_EQ(info.bigOrderPhase(), c.phase) << c.what;
    EXPECT_EQ(info.bigOrderPhaseEndTime(), c.end) << c.what;
    EXPECT_EQ(info.bigOrderAdvanceEndTime(), c.advanceEnd) << c.what;
    EXPECT_EQ(info.bigOrderCommitEndTime(), c.commitEnd) << c.what;
    EXPECT_EQ(info.bigOrderBonusEndTime(), c.bonusEnd) << c.what;
  }
  // A model that was never filled has phase None and end 0, and its cycle id is -1, not 0.
  COCBigOrderInfo none;
  EXPECT_EQ(none.bigOrderPhase(), COCBigOrderPhase::None);
  EXPECT_EQ(none.bigOrderPhaseEndTime(), 0);
  EXPECT_EQ(none.cycleId(), -1);
}

// The end at 995 with the clock at 1,000 leaves -5 seconds. The negative value has to come
// through, because the wait is computed from it.
TEST_F(BigOrderTest, TimeLeftIsNotClampedAndTheForcedWaitLeavesExactly120) {
  ServerTime::Instance().SetServerSecond(1'000);
  COCBigOrderInfo info = Cycle(2, 995);
  EXPECT_EQ(info.bigOrderPhaseLeftTime(), -5);
  // Adds 120 - (-5) = 125 seconds, which moves the end from 995 to 1,120, exactly 120 from now.
  // Were the time left clamped to 0, only 120 would be added and 115 would remain.
  info.ForceAddPhaseTime(120 - static_cast<int>(info.bigOrderPhaseLeftTime()));
  EXPECT_EQ(info.bigOrderPhaseLeftTime(), 120);
  // The next phase is counted from the pushed end, not from the server's 995: 1,120 + 200 = 1,320.
  info.ChangeToNextPhase();
  EXPECT_EQ(info.bigOrderPhase(), COCBigOrderPhase::Bonus);
  EXPECT_EQ(info.bigOrderPhaseEndTime(), 1'120 + B);
}

TEST_F(BigOrderTest, ConditionsComeFromTheRecordsOrderList) {
  // The list may arrive as JSON text or as a real array, and both give the same conditions in list
  // order. An id without a request row keeps its place with index id -1 and its count. A bad key
  // costs only its own entry, but a bad count empties the whole list, even when its key would have
  // been skipped.
  struct Case {
    const char* what;
    Json list;
    std::vector<std::pair<int, int>> conditions;  // id, left
  } cases[] = {
      {"text of two maps", "[{\"101\":20,\"102\":4},{\"999\":3}]", {{101, 20}, {102, 4}, {-1, 3}}},
      {"an array", Json::parse("[{\"102\":1}]"), {{102, 1}}},
      {"a non-numeric key is skipped", "[{\"x1\":5,\"101\":2}]", {{101, 2}}},
      {"a count that is no whole number empties the list even under a skipped key",
       "[{\"101\":2,\"x1\":\"5\"}]", {}},
      {"a count that is no whole number empties the list", "[{\"101\":2},{\"102\":\"4\"}]", {}},
      {"empty list", "[]", {}},
      {"empty text", "", {}},
      {"no JSON", "[{", {}},
      {"wrong shape", "[3]", {}},
  };
  for (const Case& c : cases) {
    Vo::Coc coc;
    coc.bigOrderList = c.list;
    COCInfo info;
    info.InitCoc(coc);
    // Fatal on a wrong size, because the loop below indexes the model's list by the expected
    // length.
    ASSERT_EQ(info.bigOrderConditionList().size(), c.conditions.size()) << c.what;
    for (std::size_t i = 0; i < c.conditions.size(); ++i) {
      EXPECT_EQ(info.bigOrderConditionList()[i]->conditionIndexId(), c.conditions[i].first) << c.what;
      EXPECT_EQ(info.bigOrderConditionList()[i]->leftCount(), c.conditions[i].second) << c.what;
    }
  }
  // Condition 101 with 5 still wanted. Its total score uses the full amount of the row, 20 * 10 +
  // 50 = 250, not what is left.
  COCBigOrderRequestInfo wheat;
  wheat.Init(101, 5);
  EXPECT_EQ(wheat.itemDefId(), 100101);
  EXPECT_EQ(wheat.bigOrderTotalScore(), 20 * 10 + 50);
  // The score of a submission is not limited by what is left: 7 pieces count 7 * 10 = 70 though
  // only 5 are wanted. Submit does limit it: it takes 5, returns that number and leaves 0.
  EXPECT_EQ(wheat.GetScoreBySubmit(7), 70);
  EXPECT_EQ(wheat.Submit(7), 5);
  EXPECT_EQ(wheat.leftCount(), 0);
  // Two kinds of missing row. Without an item row the points per piece are 0, so only the fixed 30
  // of request 102 remains. Without a request row the item id is -1, the total is 0 and there is
  // no entity.
  COCBigOrderRequestInfo noPoint, noRow;
  noPoint.Init(102, 1);
  noRow.Init(999, 1);
  EXPECT_EQ(noPoint.bigOrderTotalScore(), 30);
  EXPECT_EQ(noPoint.GetScoreBySubmit(3), 0);
  EXPECT_EQ(noRow.itemDefId(), -1);
  EXPECT_EQ(noRow.totalCount(), 0);
  EXPECT_FALSE(noRow.GetEntityData(1));
}

// Dense ranking: equal points share a rank and the next lower score takes the next number, so 50,
// 30, 50, 10 give 1, 2, 1, 3 and no rank is left out after a tie. Members with 0 points get rank 0
// and are not in the list.
TEST_F(BigOrderTest, TheLeaderboardRanksDenselyAndLeavesOutZeroPoints) {
  struct Case {
    std::vector<int> points;
    std::vector<int> ranks;  // by member index, 0 unlisted
  } cases[] = {
      {{50, 30, 50, 10}, {1, 2, 1, 3}},
      {{900, 0, 500, 900}, {1, 0, 2, 1}},
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Vo::CocMember> members;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      Vo::CocMember m;
      // User ids start at 1, so member i is looked up as i + 1 below.
      m.userId = int(i) + 1;
      m.points = c.points[i];
      members.push_back(m);
    }
    COCInfo info;
    info.Init(Vo::Coc{}, &members, nullptr);
    // Counts the expected ranks that are not 0, so the list is also shown to hold nobody beyond
    // the ranked members.
    std::size_t listed = 0;
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_EQ(info.GetMemberBigOrderRank(int(i) + 1), c.ranks[i]) << i;
      listed += c.ranks[i] ? 1 : 0;
    }
    EXPECT_EQ(info.listBigOrderLeaderboard().size(), listed);
  }
}

// The outer key of each ranking map is a group id and the inner values are offer ids. Groups the
// server sent come first in the order of its answer (2 before 1), then the table's remaining
// groups follow, each once, so every tier has a group even when nothing is offered.
TEST_F(BigOrderTest, RewardGroupsTakeTheServersOffersThenTheTablesGroups) {
  struct Case {
    const char* what;
    const char* record;
    std::vector<int> baseIds;
    // These count groups that still hold an offer, not the offers: two offers in rank group 2
    // count as 1. Offer 77 has no row and is dropped, which leaves its group empty, and a group
    // key such as "x" that is no number does not count either. One such group of either kind is
    // enough for CanAcceptBonus.
    int validBase, validEx;
    bool canAccept;
  } cases[] = {
      {"server order first, table adds the rest once", R"({"cocPointsRankingList":{"2":{"a":3},"1":{"a":1,"b":2}}})",
       {2, 1, 3, 4}, 2, 0, true},
      {"offers without rows are dropped", R"({"cocPointsRankingList":{"1":{"a":77}},"userPointsRankingList":{"x":{"a":1}}})",
       {1, 2, 3, 4}, 0, 0, false},
      {"a rank offer alone", R"({"userPointsRankingList":{"2":{"a":1,"b":1}}})", {1, 2, 3, 4}, 0, 1, true},
      {"no offers", R"({})", {1, 2, 3, 4}, 0, 0, false},
  };
  for (const Case& c : cases) {
    COCMemberInfo m = Member(c.record);
    std::vector<int> ids;
    for (const auto& g : m.listBaseBonusInfo()) ids.push_back(g->bonusIndexId());
    EXPECT_EQ(ids, c.baseIds) << c.what;
    EXPECT_EQ(m.validBaseBonusInfoCount(), c.validBase) << c.what;
    EXPECT_EQ(m.validExBonusInfoCount(), c.validEx) << c.what;
    EXPECT_EQ(m.CanAcceptBonus(), c.canAccept) << c.what;
  }
  // One group with offers 1, 2 and 1 again, used to follow a selection through the model.
  COCMemberInfo m = Member(R"({"cocPointsRankingList":{"1":{"a":1,"b":2,"c":1}}})");
  auto& g = *m.listBaseBonusInfo()[0];
  EXPECT_EQ(g.listBonusConfig().size(), 3u);  // an id offered twice is offered twice
  EXPECT_EQ(m.listBaseBonusInfo()[0]->score(), 300);
  // SelectBonus takes a position from 0, not an offer id: position 1 holds offer 2, whose row
  // gives a count of 5. Position 5 is beyond the three offers and leaves the earlier choice as it
  // was.
  g.SelectBonus(1);
  g.SelectBonus(5);
  EXPECT_EQ(g.selectedBonusIndexId(), 2);
  EXPECT_EQ(g.bonusEntityData()->count(), 5);
  // Without a selection the position is -1 and there is no entity, so callers have to test the
  // entity before they use it.
  g.UnselectBonus();
  EXPECT_EQ(g.selectedBonusIdx(), -1);
  EXPECT_FALSE(g.bonusEntityData());
  m.ClearRankingOffers();
  EXPECT_FALSE(m.CanAcceptBonus());
  // The maxima are static and equal the numbers of tier and rank rows, so they do not change when
  // a member's offers are cleared.
  EXPECT_EQ(COCMemberInfo::maxBaseBonusInfoCount(), 4);
  EXPECT_EQ(COCMemberInfo::maxExBonusInfoCount(), 2);
}

// The key of an achievement entry is the milestone's position from 0, not its row id 11 to 13.
// Only an entry with value 0 marks it: {"0":0,"2":1} marks the first milestone and leaves the
// third open. Keys that are no number or lie past the table are ignored.
TEST_F(BigOrderTest, MilestonesAreMarkedReceivedByTheirPosition) {
  struct Case {
    const char* record;
    std::vector<bool> got;
  } cases[] = {
      {R"({"pointsAchievementList":{"0":0,"2":1}})", {true, false, false}},
      {R"({"pointsAchievementList":{"1":0,"x":0,"7":0}})", {false, true, false}},
      {R"({})", {false, false, false}},
  };
  for (const Case& c : cases) {
    COCMemberInfo m = Member(c.record);
    ASSERT_EQ(m.listPersonalBonusInfo().size(), c.got.size());
    for (std::size_t i = 0; i < c.got.size(); ++i) EXPECT_EQ(m.listPersonalBonusInfo()[i]->hasGot(), c.got[i]) << c.record;
  }
  COCMemberInfo m = Member("{}");
  // Lookup is by row id here, unlike the record's positions. An unknown id gives null, and the
  // received check answers false for it.
  EXPECT_EQ(m.GetPersonalBonusInfo(13)->scoreLimit(), 800);
  EXPECT_EQ(m.GetPersonalBonusInfo(13)->itemDefId(), 100101);
  EXPECT_EQ(m.GetPersonalBonusInfo(99), nullptr);
  EXPECT_FALSE(m.IsGotScoreRewards(99));
}

// A plain TEST without the fixture: the mapping depends only on the call and the return id, so
// neither tables nor a guild are needed.
TEST(BigOrderStatusTest, EachCallMapsTheServersReturnIdsByItsOwnTable) {
  const COCCall calls[] = {COCCall::BigOrder, COCCall::BigOrderSubmit, COCCall::BigOrderReceiveAchievementAward,
                           COCCall::BigOrderReceivePointsRankingAward, COCCall::BigOrderRefresh};
  // The five columns follow the order of `calls`. The same id can mean something to one call and
  // nothing to another: 25 is a status for a submission only, and 28 and 29 only for an
  // achievement award. An id that a call does not map gives None, as 30 does for all five.
  struct Row {
    int id;
    S expected[5];
  } rows[] = {
      {1, {S::Success, S::Success, S::Success, S::Success, S::Success}},
      {9, {S::None, S::COCNotExists, S::None, S::None, S::COCNotExists}},
      {17, {S::NotInCOC, S::NotInCOC, S::NotInCOC, S::NotInCOC, S::NotInCOC}},
      {23, {S::None, S::BigOrderNotBegin, S::BigOrderNotBegin, S::BigOrderNotBegin, S::BigOrderNotBegin}},
      {24, {S::None, S::NotInBigOrder, S::NotInBigOrder, S::NotInBigOrder, S::NotInBigOrder}},
      {25, {S::None, S::BigOrderSubmitTooMuch, S::None, S::None, S::None}},
      {26, {S::None, S::BigOrderSubmitTypeError, S::None, S::None, S::None}},
      {27, {S::None, S::COCDataError, S::COCDataError, S::COCDataError, S::COCDataError}},
      {28, {S::None, S::None, S::BigOrderPersonalNotReached, S::None, S::None}},
      {29, {S::None, S::None, S::AlreadyGotBonus, S::None, S::None}},
      {30, {S::None, S::None, S::None, S::None, S::None}},
  };
  for (const Row& r : rows)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MapCOCStatus(calls[i], r.id), r.expected[i]) << r.id << " call " << i;
}

// Both models come back only with a success. Status 23 gives None here, because the BigOrder call
// does not map it, and an answer that is an array instead of an object is refused in the same way.
TEST_F(BigOrderTest, AnswersOfTheBigOrderCallsAreReadOrRefused) {
  struct Case {
    const char* answer;
    S status;
    bool models;
  } cases[] = {
      {R"({"status":1,"cocBigOrder":{"bigOrderCdType":2,"bigOrderCd":5},"cocInfo":{"cocId":5},"cocMemberList":{},"cocInfoList":{}})", S::Success, true},
      {R"({"status":17})", S::NotInCOC, false},
      {R"({"status":23})", S::None, false},
      {R"([1,2])", S::None, false},
  };
  for (const Case& c : cases) {
    // Fresh outputs for each row, so nothing read from an earlier answer can pass for a result of
    // this one.
    COCNetStatus s;
    COCInfoPtr info;
    COCBigOrderInfoPtr cycle;
    COCNetHelper::ReadBigOrder(Json::parse(c.answer), s, info, cycle);
    EXPECT_EQ(s, c.status) << c.answer;
    EXPECT_EQ(info != nullptr, c.models) << c.answer;
    if (cycle) {
      EXPECT_TRUE(cycle->listCOCInfo().empty());
      EXPECT_TRUE(info->listMember().empty());
    }
  }
  COCNetStatus s;
  // The refresh returns the member only when the record is the own user's, which is 7 in this
  // fixture. User 8 gives null although the status is Success, so a caller has to check the
  // pointer as well as the status.
  EXPECT_NE(COCNetHelper::ReadBigOrderRefresh(Json::parse(R"({"status":1,"cocMember":{"userId":7}})"), s), nullptr);
  EXPECT_EQ(COCNetHelper::ReadBigOrderRefresh(Json::parse(R"({"status":1,"cocMember":{"userId":8}})"), s), nullptr);
  EXPECT_EQ(s, S::Success);
}

TEST_F(BigOrderTest, TheCachedCycleModelIsKeptAndRefilledInPlace) {
  OwnGuild(50);  // after the cycle's Bonus end: it takes part
  COCHelper& helper = COCHelper::Instance();
  // Collects the pointer passed to each callback, null included; comparing these pointers shows
  // whether the model was refilled or replaced.
  std::vector<COCBigOrderInfo*> got;
  auto cb = [&got](COCBigOrderInfo* b, COCInfo*) { got.push_back(b); };
  const char* answer = R"({"status":1,"cocBigOrder":{"bigOrderCdType":2,"bigOrderCd":5},"cocInfo":{"cocId":5,"memberCount":1},
                          "cocMemberList":{"7":{"userId":7,"points":40}},"cocInfoList":{"5":{"cocId":5}}})";
  // Nothing is cached yet, so even an unforced call sends a request, and the callback waits for
  // the answer.
  helper.GetBigOrderInfo(cb, false);
  EXPECT_EQ(Sent(), std::vector<std::string>{"coc.bigOrder [7]"});
  Answer(answer);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(helper.myCOCInfo()->GetCOCMemberInfo(7)->bigOrderPoints(), 40);
  // Now the cache answers: nothing is sent, and the callback has already run with the same model
  // when the call returns.
  helper.GetBigOrderInfo(cb, false);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(got.back(), got[0]);
  helper.GetBigOrderInfo(cb, true);
  EXPECT_EQ(Sent(), std::vector<std::string>{"coc.bigOrder [7]"});
  Answer(R"({"status":1,"cocBigOrder":{"bigOrderCdType":3,"bigOrderCd":1000},"cocInfo":{"cocId":5,"memberCount":1},"cocMemberList":{},"cocInfoList":{}})");
  // A forced fetch writes the new cycle into the existing object, so a pointer kept from the first
  // answer stays valid and shows the new end time.
  EXPECT_EQ(got.back(), got[0]);
  EXPECT_EQ(got[0]->bigOrderPhaseEndTime(), 1000);
  helper.GetBigOrderInfo(cb, true);
  Sent();
  // Status 17 means the player is in no guild any more: the callback gets null and the own guild
  // is dropped, so neither model may be used after it.
  Answer(R"({"status":17})");
  EXPECT_EQ(got.back(), nullptr);
  EXPECT_EQ(helper.myCOCInfo(), nullptr);
}

}  // namespace

namespace {

// The big-order board's phase clock, on a bare component (no map): one fetch in flight, the
// wait pushed 120 seconds ahead while the server still reports the ended phase, and the clock
// back on after a network reset.
TEST_F(BigOrderTest, TheBoardsPhaseClockFetchesOnceAndWaitsWhileTheServerLags) {
  ServerTime::Instance().SetServerSecond(10'000);
  OwnGuild(50);
  engine::Object* go = engine::Object::Create("Board");
  auto* board = go->AddComponent<COCBigOrderBuildingCtrller>();
  // Builds a server answer for a given phase and end. The founding time of 50 lies far before the
  // commit end of these cycles, so the rule for newly founded guilds does not turn the phase into
  // Advance.
  auto answer = [this](int type, int cd) {
    Answer(R"({"status":1,"cocBigOrder":{"bigOrderCdType":)" + std::to_string(type) + R"(,"bigOrderCd":)" +
           std::to_string(cd) + R"(},"cocInfo":{"cocId":5,"createTime":50},"cocMemberList":{},"cocInfoList":{}})");
  };
  board->__RequestBigOrderInfo({}, true, false);
  EXPECT_EQ(Sent(), std::vector<std::string>{"coc.bigOrder [7]"});
  answer(2, 10'100);
  ASSERT_NE(board->bigOrderInfo(), nullptr);
  // The clock stands at 10,000 throughout. If the server still reports the ended phase, the end is
  // moved to 10,120; with the next phase ending at 10,500 the server's time is taken as it is and
  // 500 seconds are left.
  struct Case {
    const char* what;
    int serverType, serverCd;  // the answer to the fetch at the phase end
    std::int64_t leftAfter;
  } cases[] = {
      {"5 seconds past the end: 120 from now", 2, 9'995, 120},
      {"exactly at the end: 120 from now, not a fetch every frame", 2, 10'000, 120},
      {"the next phase: its own end", 3, 10'500, 500},
  };
  for (const Case& c : cases) {
    // Reach the phase end (a phase of the same kind first, so that the wait rule applies).
    COCBigOrderInfo* model = board->bigOrderInfo();
    // Adding the negated time left brings it to exactly 0, whatever the row before left behind.
    model->ForceAddPhaseTime(static_cast<int>(-model->bigOrderPhaseLeftTime()));
    if (model->bigOrderPhase() != COCBigOrderPhase::BigOrder) {
      board->__RequestBigOrderInfo({}, true, false);
      Sent();
      answer(2, 10'000);
    }
    // With no time left the countdown asks the server. The second call stands for the next frame:
    // while the answer is outstanding it must not ask again.
    board->__UpdatePhaseCountdown();
    EXPECT_EQ(Sent(), std::vector<std::string>{"coc.bigOrder [7]"}) << c.what;
    board->__UpdatePhaseCountdown();
    EXPECT_TRUE(Sent().empty()) << c.what << ": one fetch in flight";
    answer(c.serverType, c.serverCd);
    EXPECT_EQ(board->bigOrderInfo()->bigOrderPhaseLeftTime(), c.leftAfter) << c.what;
    // After the answer there is time left again, so the next frame stays quiet. With the end left
    // at 10,000, the second row would fetch once more here and in each frame after it.
    board->__UpdatePhaseCountdown();
    EXPECT_TRUE(Sent().empty()) << c.what;
  }
  // Two quick taps wait for one fetch and open the window once; another waiting step still runs.
  int taps = 0, others = 0;
  // The last argument names the waiting step. Two steps named "click" are kept as one, while
  // "phase" waits beside it, and all three calls share a single request.
  board->__RequestBigOrderInfo([&taps] { ++taps; }, true, true, "click");
  board->__RequestBigOrderInfo([&taps] { ++taps; }, true, true, "click");
  board->__RequestBigOrderInfo([&others] { ++others; }, true, true, "phase");
  EXPECT_EQ(Sent().size(), 1u);
  answer(3, 10'500);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(others, 1);
  // A fetch lost by a network reset leaves the clock running.
  board->__RequestBigOrderInfo({}, true, false);
  // The clock stands still while a fetch is out. If its answer never comes, only the reset message
  // sets the clock and the requesting flag back.
  EXPECT_FALSE(board->canUpdatePhase());
  Messenger::Broadcast("datastatus:resetnetworkstatus");
  EXPECT_TRUE(board->canUpdatePhase());
  EXPECT_FALSE(board->isRequesting());
}

TEST(BigOrderBarTest, TheTrackScrollsOnceTheMarkerPassesTheMiddle) {
  COCBigOrderBarGeometry bar;
  bar.moveWidth = 600;
  bar.startPosOffset = 40;
  bar.SetFirstMilestone(1000);
  // With this scale the first milestone of 1,000 points lies 336 pixels beyond the start, at x =
  // 40 + 336 = 376.
  EXPECT_FLOAT_EQ(bar.pixelProgressScale, 0.336f);
  // The track position is 40 + score * 0.336. Up to the middle, 600 / 2 = 300, the marker moves
  // with it, as at 500 points: 40 + 168 = 208. At 2,000 points it would be at 712, so the marker
  // stays at 300 and the track is scrolled by the other 412.
  struct Case {
    float score, trackX, markerX, offset;
  } cases[] = {{0, 40, 40, 0}, {500, 208, 208, 0}, {2000, 712, 300, 412}};
  for (const Case& c : cases) {
    auto p = bar.Place(c.score);
    EXPECT_FLOAT_EQ(p.trackX, c.trackX) << c.score;
    EXPECT_FLOAT_EQ(p.markerX, c.markerX) << c.score;
    EXPECT_FLOAT_EQ(p.offset, c.offset) << c.score;
  }
  // The texture offset is the scroll as a share of the track's width.
  EXPECT_FLOAT_EQ(bar.Place(2000).uvX, 412.f / 600.f);
  // A first milestone of 0 keeps the scale: no division by zero, the marker at the start.
  COCBigOrderBarGeometry zero;
  zero.moveWidth = 600;
  zero.startPosOffset = 40;
  zero.SetFirstMilestone(0);
  EXPECT_TRUE(std::isfinite(zero.pixelProgressScale));
  EXPECT_FLOAT_EQ(zero.Place(0).markerX, 40);
}

// While locked the board stands for the whole guild block: the rectangle from the lowest anchor
// of the hall, the board and the gift house to the farthest cell of their areas; none while a
// row of the block is missing.
TEST_F(BigOrderTest, TheLockedBoardCoversTheGuildBlock) {
  using Bellmeadow::Config::Bm_buildingConfig;
  using Bellmeadow::Config::Bm_ground_resourceConfig;
  // Writes and loads a bundle with or without the gift house's anchor. The second load has to
  // replace the anchor rows of the first, or the gift house would still be found. A fatal check in
  // a lambda leaves only the lambda.
  auto load = [this](bool withGift) {
    std::vector<Bm_ground_resourceConfig> anchors(withGift ? 3 : 2);
    anchors[0].itemDefId = CommonItemID::COCBuildingDefId, anchors[0].anchorX = 40, anchors[0].anchorY = 30;
    anchors[1].itemDefId = CommonItemID::COCBigOrderBuildingDefId, anchors[1].anchorX = 45, anchors[1].anchorY = 28;
    if (withGift) anchors[2].itemDefId = CommonItemID::COCGiftBuildingDefId, anchors[2].anchorX = 38, anchors[2].anchorY = 34;
    // Only the hall and the gift house have areas here; the board's own size, 3 by 2, is passed to
    // GuildBlockRect.
    std::vector<Bm_buildingConfig> buildings(2);
    buildings[0].buildingDefId = CommonItemID::COCBuildingDefId, buildings[0].areas = {4, 5};
    buildings[1].buildingDefId = CommonItemID::COCGiftBuildingDefId, buildings[1].areas = {3, 3};
    config_test::ConfigBundle bundle;
    bundle.Table(anchors).Table(buildings);
    const std::string path = roots.data() + "/block.ab";
    engine::Files::WriteAtomic(path, bundle.Bytes());
    ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(path).ok);
  };
  load(true);
  // An end is anchor + size - 1, as the last cell counts as covered. In x the hall ends at 43, the
  // board at 47 and the gift house at 40; in y they end at 34, 29 and 36. The rectangle takes the
  // lowest start and the highest end of each axis on its own, so its corners come from different
  // buildings.
  auto r = COCBigOrderBuildingCtrller::GuildBlockRect(3, 2);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->start.x, 38);  // the gift house's anchor
  EXPECT_EQ(r->start.y, 28);  // the board's
  EXPECT_EQ(r->end.x, 47);    // the board: 45 + 3 - 1
  EXPECT_EQ(r->end.y, 36);    // the gift house: 34 + 3 - 1
  load(false);
  EXPECT_FALSE(COCBigOrderBuildingCtrller::GuildBlockRect(3, 2));
}

TEST_F(BigOrderTest, TheBarScrollsItsTrackAndPlaysTheCarWhileItMoves) {
  engine::Object* bar = engine::Object::Create("Progress");
  engine::Object* bg = engine::Object::Create("Background");
  bg->transform().SetParent(&bar->transform(), false);
  auto* track = bg->AddComponent<engine::ui::Texture>();
  track->SetDimensions(600, 20);
  engine::Object* marker = engine::Object::Create("Curr");
  marker->transform().SetParent(&bar->transform(), false);
  marker->AddComponent<engine::ui::Widget>()->SetDimensions(40, 40);
  // The object is inactive while the component is added and its two references are set, so it is
  // switched on only when both are in place.
  bar->SetActive(false);
  auto* ui = bar->AddComponent<COCBigOrderProgressUI>();
  ui->m_TexBackground = bg;
  ui->m_GOCurrProgress = marker;
  bar->SetActive(true);
  // The same width, marker size and first milestone as in the geometry test, so 500 points stay
  // below the middle and 2,000 scroll the track by 412 of 600.
  ui->SetMilestores({1000});
  ui->SetProgress(500, false);
  EXPECT_FLOAT_EQ(track->uvRect().x, 0) << "below the middle the track stands";
  ui->SetProgress(2000, false);
  EXPECT_FLOAT_EQ(track->uvRect().x, 412.f / 600.f);
  EXPECT_FLOAT_EQ(track->uvRect().width, 1) << "only the offset moves";
  // A move plays the car looping; it ends 0.2 s after the marker stops, unless a move took it up.
  auto* loop = SoundFX::Instance()->loopSource();
  ASSERT_NE(loop, nullptr);
  // Checks the clip's name as well, since a playing loop source alone does not prove that it is
  // the car. The clip may be null and is tested first.
  auto carPlaying = [loop] { return loop->isPlaying() && loop->clip && loop->clip->name == "Sound_Car"; };
  // A short move of three points, which is finished after three frames; the sound is then still
  // inside its 0.2 seconds of grace.
  ui->SetProgress(2003, true);
  EXPECT_TRUE(carPlaying());
  world.StepFrames(3);
  EXPECT_FLOAT_EQ(ui->GetProgress(), 2003);
  world.StepFrames(1);
  EXPECT_TRUE(carPlaying()) << "still on just after the stop";
  // This second move starts within the grace time of the first stop. After 0.3 seconds that stop's
  // moment has passed, and the sound must still be on because a newer move has taken it over.
  ui->SetProgress(2010, true);
  world.Advance(0.3);
  EXPECT_TRUE(carPlaying()) << "the first stop left the second move's sound on";
  // Stopping leaves the bar at the target of 2,010. No move follows this time, so the sound ends
  // once the grace time is over.
  ui->StopProgressAnim();
  EXPECT_FLOAT_EQ(ui->GetProgress(), 2010);
  world.Advance(0.3);
  EXPECT_FALSE(carPlaying());
}

// A choice in a lower row of the reward choice keeps the list where the player scrolled it and
// marks only that row's offer.
TEST_F(BigOrderTest, AChoiceKeepsTheListWhereItWasScrolled) {
  WidgetComponentRegistry();
  InstallBigOrderWindows();
  test_support::CheckoutTemplates templates;
  engine::Object* window = guild_test::MakeWindow("Views/COCBigOrderGetBonusUI.prefab");
  ASSERT_NE(window, nullptr);
  auto* ui = window->GetComponent<COCBigOrderGetBonusUI>();
  ASSERT_NE(ui, nullptr);
  // Offers in two tier groups and one rank group, so the choice has a row below the first tier to
  // click in.
  auto member = std::make_shared<COCMemberInfo>(
      Member(R"({"cocPointsRankingList":{"1":{"a":1,"b":2},"2":{"a":3,"b":1}},"userPointsRankingList":{"1":{"a":1,"b":2}}})"));
  ui->InitPanel();
  COCBigOrderGetBonusUI::OpenParam param;
  param.memberInfo = member;
  ui->OnOpen({std::any(param)});
  engine::Object* scroll = window->Find("Bkgnd/ScrollArea/Scroll");
  ASSERT_NE(scroll, nullptr);
  auto* sv = scroll->GetComponent<engine::ui::ScrollView>();
  ASSERT_NE(sv, nullptr);
  // The position is noted after the scroll and before the click; a click that rebuilt or reset the
  // list would move it away from there.
  sv->MoveRelative({0, 120, 0});
  const engine::Vec3 scrolled = scroll->transform().localPosition();
  // The second offer of the lower tier row (rank rows first, then the tiers).
  engine::Object* offer = window->Find("Bkgnd/ScrollArea/Scroll/Grid/3/rewards/grid_rewards/1");
  ASSERT_NE(offer, nullptr);
  engine::ui::EventListener::Get(offer)->onClick(offer);
  EXPECT_EQ(scroll->transform().localPosition().y, scrolled.y) << "the list stays where it was scrolled";
  EXPECT_TRUE(offer->GetComponent<engine::ui::Toggle>()->value());
  engine::Destroy(window);
}

TEST_F(BigOrderTest, RewardRowsAndMilestoneOrderFollowTheMembersGroups) {
  // One rank group and two tier groups with offers; the tier table has four rows.
  COCMemberInfo m = Member(R"({"points":1200,"cocPointsRankingList":{"1":{"a":1},"2":{"a":2}},"userPointsRankingList":{"1":{"a":3}}})");
  const auto rows = COCBigOrderGetBonusUI::Layout(m);
  // Ranks 1 and 2 (2 an empty table group), then the four tier groups; no room for a missing row.
  ASSERT_EQ(rows.size(), 2u + 4u);
  EXPECT_TRUE(rows[0].rank);
  EXPECT_FALSE(rows[2].rank);
  EXPECT_EQ(rows[2].group->bonusIndexId(), 1);
  const std::string icons[] = {"CofC_icon_stage_1", "CofC_icon_stage_2", "CofC_icon_stage_5", "CofC_icon_stage_1",
                               "CofC_icon_stage_2"};
  // The icons repeat after five positions: 4 gives stage 5, then 5 starts again with stage 1. With
  // the second argument true, position 3 gets stage 6, which is outside that cycle.
  const int positions[] = {0, 1, 4, 5, 6};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(COCBigOrderGetBonusUI::TierIcon(positions[i], false), icons[i]);
  EXPECT_EQ(COCBigOrderGetBonusUI::TierIcon(3, true), "CofC_icon_stage_6");
  // 350 points: the reached 300 first, the unreached 800, the received 100 last.
  COCMemberInfo p = Member(R"({"points":350,"pointsAchievementList":{"0":0}})");
  // `auto` copies the vector, so the sort changes only this copy. The member's own list has to
  // keep the table's order, because received milestones are marked by position.
  auto list = p.listPersonalBonusInfo();
  COCBigOrderPersonalScoreRewardsUI::SortByDisplayOrder(list, p.bigOrderPoints());
  std::vector<int> order;
  for (const auto& x : list) order.push_back(x->scoreLimit());
  EXPECT_EQ(order, (std::vector<int>{300, 800, 100}));
  // A milestone the server granted is applied past a full depot, from the row's place.
  const EntityParam granted = COCBigOrderPersonalScoreRewardsUI::GrantedRewardParam({1, 2, 0});
  EXPECT_TRUE(granted.ConditionParam.addAnyWay);
  EXPECT_FLOAT_EQ(granted.AnimParam.animStartPos.y, 2);
}

// A milestone claimed in its window arrives whole though the depot is full: the server has
// granted it, so the client adds it past the depot's limit.
TEST_F(BigOrderTest, AClaimedMilestoneArrivesPastAFullDepot) {
  WidgetComponentRegistry();
  InstallBigOrderWindows();
  test_support::CheckoutTemplates templates;
  // A static switch that outlasts this test, so it is set back on the last line.
  RequestQueueManager::AllowSendManually = false;
  engine::Object* window = guild_test::MakeWindow("Views/COCBigOrderPersonalScoreRewardsUI.prefab");
  ASSERT_NE(window, nullptr);
  auto* ui = window->GetComponent<COCBigOrderPersonalScoreRewardsUI>();
  ASSERT_NE(ui, nullptr);
  // With 900 points all three milestones are reached, and the entry at position 0 marks the
  // 100-point one as received, which leaves 300 and 800 to claim.
  auto member = std::make_shared<COCMemberInfo>(Member(R"({"points":900,"pointsAchievementList":{"0":0}})"));
  ui->InitPanel();
  COCBigOrderPersonalScoreRewardsUI::OpenParam param;
  param.memberInfo = member;
  ui->OnOpen({std::any(param)});
  // The 800-point milestone, reached and not yet received, gives four of a depot's goods.
  COCBigOrderPersonalBonusInfoPtr reached;
  for (const auto& m : member->listPersonalBonusInfo())
    if (m->scoreLimit() == 800) reached = m;
  ASSERT_NE(reached, nullptr);
  ASSERT_EQ(reached->itemDefId(), 100101);
  // Reports a depot filled to its limit of 100 for whatever item is asked. The hook belongs to a
  // singleton and is taken out again below, before the final checks.
  DataHooks::Get().depotOf = [](int, DataHooks::DepotInfo& d) {
    d = {2401, 24010001, 100, 100};
    return true;
  };
  const long long before = ItemProxy::Instance().GetItemCount(reached->itemDefId());
  // The rows of the grid are named by the milestone's position, not by its row id.
  engine::Object* button = window->Find("Bkgnd/ScrollArea/Scroll/Grid/" + std::to_string(reached->bonusIndex()) +
                                        "/button_accept_rewards/btn_accept_rewards");
  ASSERT_NE(button, nullptr);
  engine::ui::EventListener::Get(button)->onClick(button);
  // The claim is looked up by its call name, since other requests may be in the queue as well.
  RequestPtr claim;
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "coc.bigOrderReceiveAchievementAward") claim = r;
  ASSERT_NE(claim, nullptr);
  // Plays the server's success straight into the request. The frames after it let steps that run
  // later finish before the item count is read.
  claim->RunSucess(Json::parse(R"({"status":1})"));
  world.StepFrames(4);
  DataHooks::Get().depotOf = nullptr;
  // The whole reward of four has to arrive. An amount cut at the depot's limit would leave the
  // count where it was, as the depot has no room.
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(reached->itemDefId()), before + reached->count());
  EXPECT_TRUE(reached->hasGot());
  RequestQueueManager::AllowSendManually = true;
}

}  // namespace
