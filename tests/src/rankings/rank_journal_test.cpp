// The rank journal's model: the successor arithmetic over the compose cycle, the payload's
// journal, the top-three rewards and their cache, the template cache, the newspaper pop-up's
// conditions, the journal building's step, and the history's merge, places and answers.
#include <gtest/gtest.h>

#include "src/config/rows/Bm_rank_composeConfig.h"
#include "src/config/rows/Bm_rank_newspaperConfig.h"
#include "src/config/rows/Bm_rank_rewardConfig.h"
#include "src/core/server_time.h"
#include "src/rankings/rank_journal_building.h"
#include "src/rankings/rank_journal_history.h"
#include "src/rankings/rank_journal_proxy.h"
#include "src/rankings/rank_journal_setup.h"
#include "src/rankings/rankings_hooks.h"
#include "src/ui/window/popup_proxy.h"
#include "tests/src/data/data_fixture.h"

namespace {

using namespace Bellmeadow::Config;

// Runs the journal model on small tables and a clock set by hand. A RankJournalInfo joins a period
// to a compose row, whose lists it prints, and can work out its successor. RankJournalProxy keeps
// journals by id, together with the current id, the top-three rewards and the template. The
// building's Step moves the current journal on once its end is reached, and the ranking building
// runs the lists of the journal after it. The history has a proxy of its own, which merges entries
// such as those read from the server's answers.
constexpr int kPaper = 28990001;

// The first item's count is 10 times the first place covered, so {1, 2} pays 10 and {4} pays 40; a
// row without places pays 0. By default there is no second item.
Bm_rank_rewardConfig RewardRow(int type, std::vector<int> ranks, std::string id2 = "", int count2 = 0) {
  Bm_rank_rewardConfig r;
  r.rewardType = type;
  r.rankingIntervals = std::move(ranks);
  r.rewardItemId_1 = "11000001";
  r.rewardItemCount_1 = 10 * (r.rankingIntervals.empty() ? 0 : r.rankingIntervals[0]);
  r.rewardItemId_2 = std::move(id2);
  r.rewardItemCount_2 = count2;
  return r;
}

class JournalTest : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    // 5000 is the end a journal gets when its payload names none.
    b.Table(std::vector<Bm_rank_newspaperConfig>{{kPaper, 5000, 100}});
    // Row 11 holds the friends' list 96100001 twice, so leaving it out has to remove both copies.
    b.Table(std::vector<Bm_rank_composeConfig>{{11, {96100001, 5, 96100001, 7}}, {12, {5}}, {13, {7, 8}}, {14, {8}}});
    // Type 1 mixes rows that the top three pass over, [1, 2] and [4], with two rows for place 2;
    // type 2 stands in reverse order.
    b.Table(std::vector<Bm_rank_rewardConfig>{RewardRow(1, {1}, "10000001", 2), RewardRow(1, {2}, "10000001", 0),
                                              RewardRow(1, {1, 2}), RewardRow(1, {4}), RewardRow(1, {2}), RewardRow(1, {3}),
                                              RewardRow(2, {3}), RewardRow(2, {1})});
  }
  void SetUp() override {
    data_test::DataTest::SetUp();
    ServerTime::Instance().SetServerSecond(0);
  }
  RankJournalInfo Journal(int id, int compose, std::int64_t end) {
    RankJournalInfo j;
    j.Init(id, end - 100, end, compose, kPaper);
    return j;
  }
};

// The successor's id goes up by one however many periods were missed, while its end and compose id
// move by the number of periods. An end equal to now counts as reached; one second earlier an
// unforced call gives the same period back.
TEST_F(JournalTest, SuccessorCyclesTheComposeIdsAndSpansMissedPeriods) {
  struct Case {
    const char* what;
    int compose;
    bool forced;
    std::int64_t now;
    int id;
    std::int64_t begin, end;
    int nextCompose;
  } cases[] = {
      {"forced", 13, true, 0, 10, 1000, 1100, 14},
      {"forced wraps", 14, true, 0, 10, 1000, 1100, 11},
      {"three periods late", 13, false, 1250, 10, 1000, 1300, 12},
      {"at the end exactly", 13, false, 1000, 10, 1000, 1100, 14},
      {"before the end", 13, false, 999, 9, 900, 1000, 13},
      {"no row: from the first id", 99, true, 0, 10, 1000, 1100, 12},
  };
  for (const Case& c : cases) {
    ServerTime::Instance().SetServerSecond(c.now);
    // At 1250 two whole periods have passed since 1000 and a third is running, so the end is 1300
    // and the compose id goes 13, 14, 11, 12. Compose 99 has no row and counts from the first id:
    // one step from 11 is 12.
    auto next = Journal(9, c.compose, 1000).GetNextRankJournalInfo(c.forced);
    EXPECT_EQ(next->journalId(), c.id) << c.what;
    EXPECT_EQ(next->beginTime(), c.begin) << c.what;
    EXPECT_EQ(next->endTime(), c.end) << c.what;
    EXPECT_EQ(next->composeId(), c.nextCompose) << c.what;
  }
  RankJournalInfo none = Journal(9, 99, 1000);
  EXPECT_EQ(none.composeId(), 0);
  EXPECT_TRUE(none.listArrays(true).empty());
  EXPECT_EQ(none.GetRankIdx(5), -1);
}

TEST_F(JournalTest, ListsLeaveOutTheFriendsListOnAsk) {
  RankJournalInfo j = Journal(1, 11, 1000);
  EXPECT_EQ(j.listArrays(true), (std::vector<int>{5, 7}));
  EXPECT_EQ(j.listArrays(false), (std::vector<int>{96100001, 5, 96100001, 7}));
  // The index counts in the full list, friends' list included, and the first of its two copies is
  // at 0.
  EXPECT_EQ(j.GetRankIdx(96100001), 0);
  EXPECT_TRUE(j.Contains(7));
  EXPECT_FALSE(j.Contains(8));
}

// An empty record still gives a current journal, with id 0, no compose row and a begin of -1, so
// the caller gets an object in that case as well.
TEST_F(JournalTest, PayloadJournalAndItsDefaults) {
  struct Case {
    const char* what;
    std::string journal;
    int id, compose;
    std::int64_t begin, end;
  } cases[] = {
      {"given", R"({"journalPeriods":4,"composeId":12,"journalStartTime":300,"journalEndTime":400})", 4, 12, 300, 400},
      {"end not given", R"({"journalPeriods":4,"composeId":12,"journalStartTime":300,"journalEndTime":-1})", 4, 12, 300, 5000},
      {"no record", "{}", 0, 0, -1, 5000},
  };
  for (const Case& c : cases) {
    RankJournalProxy& p = RankJournalProxy::Instance();
    p.Init(Payload(R"({"journalInfo":)" + c.journal + "}"));
    auto j = p.GetCurrentJournalInfo();
    ASSERT_TRUE(j) << c.what;
    EXPECT_EQ(p.currentJournalId(), c.id) << c.what;
    EXPECT_EQ(j->composeId(), c.compose) << c.what;
    EXPECT_EQ(j->beginTime(), c.begin) << c.what;
    EXPECT_EQ(j->endTime(), c.end) << c.what;
  }
}

TEST_F(JournalTest, RebuildingAnIdKeepsTheObjectAndTellsListeners) {
  RankJournalProxy& p = RankJournalProxy::Instance();
  std::vector<RankJournalInfo*> told;
  Delegate<const RankJournalInfoPtr&> d = [&told](const RankJournalInfoPtr& j) { told.push_back(j.get()); };
  p.AddUpdateListener(d);
  // Added twice but told once per update: two updates give two entries, not four.
  p.AddUpdateListener(d);
  p.UpdateJournalInfo(3, 0, 100, 12, -1);
  RankJournalInfo* first = p.GetJournalInfo(3).get();
  p.UpdateJournalInfo(3, 100, 200, 13, -1);
  // An update of a known id fills the object already there, so whoever holds the pointer sees the
  // new times.
  EXPECT_EQ(p.GetJournalInfo(3).get(), first);
  EXPECT_EQ(first->endTime(), 200);
  EXPECT_EQ(told, (std::vector<RankJournalInfo*>{first, first}));
  // The delegate writes to a local vector, so it has to be off the proxy before the test returns.
  p.RemoveUpdateListener(d);
}

TEST_F(JournalTest, TopThreeRewardsOfAListFamily) {
  RankJournalProxy& p = RankJournalProxy::Instance();
  // 10005 picks reward type 1 and 20001 type 2. Going down the table, [1, 2] and [4] are passed
  // over and both rows for place 2 are taken, so the three entries cover just two places.
  const auto& list = p.GetRankRewards(10005);
  ASSERT_EQ(list.size(), 3u);  // [1], [2], [2]; the walk stops before [3]
  EXPECT_EQ(list[0].rank, 1);
  EXPECT_EQ(list[0].listRewards.size(), 2u);
  EXPECT_EQ(list[1].rank, 2);
  EXPECT_EQ(list[1].listRewards.size(), 1u);  // the second item has count 0
  EXPECT_EQ(list[2].rank, 2);
  const auto& other = p.GetRankRewards(20001);
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(other[0].rank, 1);  // sorted by rank
  // The same address shows an answer from the cache, which asking for another family left in
  // place.
  EXPECT_EQ(&p.GetRankRewards(10005), &list);
  EXPECT_TRUE(p.GetRankRewards(30001).empty());
  p.Init(Payload("{}"));
  EXPECT_TRUE(p.GetRankRewards(10005).size() == 3u);
}

TEST_F(JournalTest, TemplateIsLoadedOnceAndAFailureLoadsAgain) {
  RankJournalProxy& p = RankJournalProxy::Instance();
  int loads = 0;
  auto made = std::make_shared<engine::assets::Template>();
  bool fail = true;
  p.SetTemplateLoader([&](const std::string& path) -> engine::assets::TemplatePtr {
    ++loads;
    EXPECT_EQ(path.rfind("Views/RankJournalTemplateUI.prefab", 0), 0u);
    return fail ? nullptr : made;
  });
  std::vector<bool> oks;
  p.GetRankJournalTemplatePrefab([&](bool ok, const engine::assets::TemplatePtr&) { oks.push_back(ok); });
  // The first callback has already run, inside the call, so the loader can be switched to succeed
  // here. The third request is served from the kept template, which makes two loads for three
  // requests.
  fail = false;
  p.GetRankJournalTemplatePrefab([&](bool ok, const engine::assets::TemplatePtr& t) { oks.push_back(ok && t == made); });
  p.GetRankJournalTemplatePrefab([&](bool ok, const engine::assets::TemplatePtr& t) { oks.push_back(ok && t == made); });
  EXPECT_EQ(oks, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(loads, 2);
}

TEST_F(JournalTest, NewspaperPopsOnlyWhenDue) {
  struct Case {
    const char* what;
    bool unlocked, feature;
    int journal;
    std::int64_t now;
    bool queued;
  } cases[] = {
      {"due", true, true, 4, 300, true},
      {"before the begin", true, true, 4, 299, false},
      {"building locked", false, true, 4, 300, false},
      {"feature closed", true, false, 4, 300, false},
      {"no journal", true, true, 0, 300, false},
  };
  for (const Case& c : cases) {
    // Empties the queue; otherwise the pop-up of the first case would still be found in the later
    // ones.
    PopupProxy::Instance().NewOrClear();
    RankJournalProxy::hooks().buildingUnlocked = [&c](int id) { return id == kPaper && c.unlocked; };
    RankJournalProxy::hooks().featureAvailable = [&c](int f) { return f == 17000020 && c.feature; };
    RankJournalProxy& p = RankJournalProxy::Instance();
    // The begin itself is due, and 299 is one second early. In the last case a journal with id 0
    // is stored and made current with valid times, and still nothing pops up.
    p.UpdateJournalInfo(c.journal, 300, 400, 12, -1);
    p.SetCurrentJournalId(c.journal);
    ServerTime::Instance().SetServerSecond(c.now);
    p.NewspaperFadeIn();
    EXPECT_EQ(PopupProxy::Instance().needPopPanels().count("rankjournalevent:newspaper"), c.queued ? 1u : 0u) << c.what;
  }
  // The hooks refer to the loop's case, which is gone by now, so they have to be cleared.
  RankJournalProxy::hooks() = {};
}

TEST_F(JournalTest, BuildingStepAdvancesOnlyPastAValidEnd) {
  RankJournalProxy& p = RankJournalProxy::Instance();
  p.Init(Payload(R"({"journalInfo":{"journalPeriods":9,"composeId":13,"journalStartTime":900,"journalEndTime":1000}})"));
  engine::Object* o = engine::Object::Create("paper");
  auto* b = o->AddComponent<RankJournalBuildingCtrller>();
  struct Step {
    std::int64_t now;
    bool advanced;
    int id;
    std::int64_t end;
  } steps[] = {{999, false, 9, 1000}, {1000, true, 10, 1100}, {1099, false, 10, 1100}, {1350, true, 11, 1400}};
  // One building is stepped through time. At 1350 the journal that ended at 1100 is 250 s late,
  // two whole periods and a started one, so a single step reaches 1400 while the id rises by one
  // to 11.
  for (const Step& s : steps) {
    ServerTime::Instance().SetServerSecond(s.now);
    EXPECT_EQ(b->Step(), s.advanced) << s.now;
    EXPECT_EQ(p.currentJournalId(), s.id) << s.now;
    EXPECT_EQ(p.GetCurrentJournalInfo()->endTime(), s.end) << s.now;
  }
  // A journal with no end (no record and no newspaper row would give -1) never advances.
  p.UpdateJournalInfo(20, -1, -1, 13, -1);
  p.SetCurrentJournalId(20);
  auto* fresh = engine::Object::Create("paper2")->AddComponent<RankJournalBuildingCtrller>();
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fresh->Step());
  EXPECT_EQ(p.currentJournalId(), 20);
}

// The ranking building runs the lists of the journal after the current one, and turns with it:
// the running period's ranking is what the next issue prints.
TEST_F(JournalTest, TheRankingBuildingRunsTheNextJournalsLists) {
  InstallRunningComposition();
  RankJournalProxy& p = RankJournalProxy::Instance();
  p.Init(Payload(R"({"journalInfo":{"journalPeriods":9,"composeId":13,"journalStartTime":900,"journalEndTime":1000}})"));
  ServerTime::Instance().SetServerSecond(950);
  // Journal 9 uses row 13, so the building runs row 14, {8}. Once Step has made journal 10 the
  // current one, the row after 14 wraps round to 11, friends' list included.
  EXPECT_EQ(RankingHooks::RunningComposition(), (std::vector<int>{8}));
  ServerTime::Instance().SetServerSecond(1000);
  auto* b = engine::Object::Create("paper")->AddComponent<RankJournalBuildingCtrller>();
  ASSERT_TRUE(b->Step());
  EXPECT_EQ(RankingHooks::RunningComposition(), (std::vector<int>{96100001, 5, 96100001, 7}));
}

// Compose rows 11 and 13: the cycle of two ids from 11 meets the missing 12.
class JournalGapTest : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_rank_newspaperConfig>{{kPaper, 5000, 100}});
    b.Table(std::vector<Bm_rank_composeConfig>{{11, {5}}, {13, {7}}});
  }
};

TEST_F(JournalGapTest, AComposeTableWithGapsGivesJournalsWithoutPages) {
  RankJournalInfo j;
  j.Init(3, 900, 1000, 11, kPaper);
  auto next = j.GetNextRankJournalInfo(true);
  EXPECT_EQ(next->composeId(), 0);  // 12 has no row
  EXPECT_TRUE(next->listArrays(true).empty());
  EXPECT_FALSE(next->Contains(5));
  // Compose 0 is no row either, so one step from 11 ends at the missing 12 again. The id and the
  // end still go on, from 4 to 5 and from 1100 to 1200.
  auto after = next->GetNextRankJournalInfo(true);  // from the first id again
  EXPECT_EQ(after->composeId(), 0);
  EXPECT_EQ(after->journalId(), 5);
  EXPECT_EQ(after->endTime(), 1200);
}

RankJournalHistoryDataPtr HistoryEntry(int journal, int list) {
  auto h = std::make_shared<RankJournalHistoryData>();
  h->userId = 17;
  h->journalId = journal;
  h->rankId = list;
  return h;
}

std::vector<std::pair<int, int>> HistoryOrder() {
  std::vector<std::pair<int, int>> out;
  for (const auto& e : RankJournalHistoryProxy::Instance().listHistory()) out.emplace_back(e->journalId, e->rankId);
  return out;
}

TEST_F(JournalTest, HistoryMergesNewestFirst) {
  RankJournalHistoryProxy& h = RankJournalHistoryProxy::Instance();
  EXPECT_FALSE(h.hasHistory());
  // Handed in unsorted; of the two entries for journal 7 the later one, list 2, ends up first.
  h.UpdateHistoryData({HistoryEntry(3, 1), HistoryEntry(5, 1), HistoryEntry(4, 1), HistoryEntry(7, 1), HistoryEntry(7, 2)});
  EXPECT_TRUE(h.hasHistory());
  EXPECT_EQ(HistoryOrder(), (std::vector<std::pair<int, int>>{{7, 2}, {7, 1}, {5, 1}, {4, 1}, {3, 1}}));
  // A held entry stays in place, keeps its times and users, and drops its fetched ranking.
  auto held = h.listHistory()[2];
  held->beginTime = 11;
  held->journalUsers = std::vector<int>{1, 17};
  // An empty ranking still counts as fetched, because the checks ask whether listUserInfo is set
  // and not whether it has users.
  held->InitListUserInfo({});
  auto again = HistoryEntry(5, 1);
  again->beginTime = 99;
  h.UpdateHistoryData(again);
  EXPECT_EQ(h.listHistory()[2], held);
  EXPECT_FALSE(held->listUserInfo);
  EXPECT_EQ(held->beginTime, 11);
  // This time the incoming entry brings a ranking too, and the held one has a ranking after the
  // merge.
  held->InitListUserInfo({});
  again->InitListUserInfo({});
  h.UpdateHistoryData(again);
  EXPECT_TRUE(held->listUserInfo);
  h.ClearHistory();
  EXPECT_FALSE(h.hasHistory());
  EXPECT_EQ(h.lastUpdateJournalId(), -1);
}

// A users list decides alone when present: the rank is the position counted from 1, and a missing
// player gives -1 even though the ranking has him at 12. The ranking counts only without such a
// list.
TEST(JournalHistoryTest, MyRankFromUsersOrRanking) {
  JournalUserInfo at12;
  at12.userId = 17;
  at12.rank = 12;
  struct Case {
    const char* what;
    std::optional<std::vector<int>> users;
    std::optional<std::vector<JournalUserInfo>> ranking;
    int want;
  } cases[] = {
      {"second of the users", std::vector<int>{40, 17, 23}, std::nullopt, 2},
      {"not among the users", std::vector<int>{40, 23}, std::vector<JournalUserInfo>{at12}, -1},
      {"from the ranking", std::nullopt, std::vector<JournalUserInfo>{at12}, 12},
      {"neither", std::nullopt, std::nullopt, -1},
  };
  for (const Case& c : cases) {
    RankJournalHistoryData d;
    d.userId = 17;
    d.journalUsers = c.users;
    d.listUserInfo = c.ranking;
    EXPECT_EQ(d.myRank(), c.want) << c.what;
  }
}

TEST(JournalHistoryTest, AnswersAndRequests) {
  auto answer = Json::parse(R"({"historyRankList":{
    "a":{"userId":17,"journalPeriods":9,"journalStartTime":100,"journalEndTime":200,
         "historyInfoLKey":{"x":"7_9","y":"bad_9","z":"8"},
         "selfRanking":{"7":{"p":{"0":23},"q":{"0":17},"r":{"0":40}}}},
    "b":{"userId":17,"journalPeriods":4,"journalStartTime":1,"journalEndTime":2,"historyInfoLKey":{"x":"5_4"}}}})");
  // The values read as list_journal: 7_9 is list 7 of journal 9. Entry b gives one record, so a's
  // three values give two between them. Journal 4 comes first although the answer names it last.
  auto list = ReadJournalHistory(answer);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->journalId, 4);
  EXPECT_FALSE(list[0]->journalUsers);
  const RankJournalHistoryDataPtr* seven = nullptr;
  for (const auto& e : list)
    if (e->rankId == 7) seven = &e;
  ASSERT_TRUE(seven);
  // The answer names the last place first, 23, 17, 40; turned round, player 17 is second.
  EXPECT_EQ((*seven)->journalUsers, (std::vector<int>{40, 17, 23}));
  EXPECT_EQ((*seven)->myRank(), 2);
  EXPECT_EQ((*seven)->beginTime, 100);

  // Places are given from the back here as well, so the last record, user 1, gets place 1.
  auto users = ReadRankUsersReversed(Json::parse(R"({"a":{"userId":3},"b":{"userId":2},"c":{"userId":1}})"));
  ASSERT_EQ(users.size(), 3u);
  EXPECT_EQ(users[0].userId, 1);
  EXPECT_EQ(users[0].rank, 1);
  EXPECT_EQ(users[2].userId, 3);
  EXPECT_EQ(users[2].rank, 3);

  EXPECT_EQ(RankJournerHistoryInfoRequest(501, 7, 9).APIParams.dump(), "[501,7,9]");
  EXPECT_EQ(RankJournerHistoryInfoRequest(501, 7, 9).APIName, "journal.historyInfo");
  EXPECT_EQ(RankJournerGetRankRequest(5, 7, 1, 100).APIParams.dump(), "[5,7,1,100]");
}

}  // namespace
