// The condition tracker on a stepped clock: one refetch a burst, at once for delay 0, nothing
// while visiting, untracked ids dropped, and the mended listing, judging and re-listening rules.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "src/data/data_manager.h"
#include "tests/src/quests/quests_fixture.h"

namespace quests_test {
namespace {

using M = MissionConditionManager;
using State = MissionInfo::MissionState;
using Type = MissionInfo::MissionType;

// The tests lean on Refetched() handing over the story ids requested since its last call and then
// forgetting them. A bare call therefore clears what went before, and the next check sees only
// what the following report caused.
class Tracker : public QuestsTest {};

// Each new report of a waited type restarts the wait with its own delay. In "5, 2, 5" the reports
// come at 0, 1 and 2 seconds, so the refetch is due at 2 + 5 = 7, which is 5 seconds after the
// last step and inside the 4.8 to 5.2 window. Timers left running from the first two reports would
// fire 3 and 1 seconds after that step and break the quiet check.
TEST_F(Tracker, ReportsOfAWaitedTypeGiveOneRefetchAfterTheLastReportsDelay) {
  struct Step {
    MissionConditionType type;
    float delay;
    double after;  // seconds before the next step
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    // A negative quietBefore means there is no quiet period: both waits are skipped and the
    // refetch must already have happened when the last report returns. In the unwaited case the
    // first delay of 2 has 1 second left at the last step, hence 0.8 and 1.2.
    double quietBefore, firesBy;  // measured from the last step
  };
  const Case cases[] = {
      {"5, 2, 5", {{MissionConditionType::PlantFlower, 5, 1}, {MissionConditionType::PlantFlower, 2, 1},
                   {MissionConditionType::PlantFlower, 5, 0}}, 4.8, 5.2},
      {"an unwaited type leaves the timer", {{MissionConditionType::PlantFlower, 2, 1},
                                             {MissionConditionType::FinishOrder, 5, 0}}, 0.8, 1.2},
      {"delay 0 at once", {{MissionConditionType::PlantFlower, 0, 0}}, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(Vo(kStory, "\"501\":1"));
    Refetched();
    for (const Step& s : c.steps) {
      Report(s.type, s.delay);
      if (s.after > 0) Wait(s.after);
    }
    if (c.quietBefore >= 0) {
      Wait(c.quietBefore);
      EXPECT_TRUE(Refetched().empty());
      Wait(c.firesBy - c.quietBefore);
    }
    EXPECT_EQ(Refetched(), std::vector<int>{kStory});
    // Ten seconds outlasts every delay in the table, so a second refetch from a leftover timer
    // would show here.
    Wait(10);
    EXPECT_TRUE(Refetched().empty());
  }
}

// A type's waiting state follows its list, for the common types and for one beyond them: each
// report after a refetch queues again, a list that went stops refetching, one that came back
// starts again.
TEST_F(Tracker, AReportRefetchesExactlyWhileItsTypesListExists) {
  for (MissionConditionType type : {MissionConditionType::PlaceBuilding, MissionConditionType(9000)}) {
    SCOPED_TRACE(int(type));
    Enter(Vo(kStory, "\"501\":1"));
    Refetched();
    M::AddConditionTypes(type, kStory);
    Report(type, 0);
    EXPECT_EQ(Refetched(), std::vector<int>{kStory});
    Report(type, 0);
    EXPECT_EQ(Refetched(), std::vector<int>{kStory});
    // With the list gone, even a report with delay 0 must request nothing.
    M::RemoveConditionTypes(type, kStory);
    Report(type, 0);
    EXPECT_TRUE(Refetched().empty());
    M::AddConditionTypes(type, kStory);
    Report(type, 2);
    // Two reports in the same instant still give a single id after 2 seconds, not one per report.
    Report(type, 2);
    Wait(2.5);
    EXPECT_EQ(Refetched(), std::vector<int>{kStory});
    // A new entry forgets every list.
    Enter(Vo(kStory, "\"501\":1"));
    Refetched();
    Report(type, 0);
    EXPECT_TRUE(Refetched().empty());
  }
}

// The condition needs 3 and starts at 1, so the fetched count of 3 meets it. The mission then
// moves to CouldSubmit, leaves the tracker and is queued for the tip.
TEST_F(Tracker, ARefetchedRecordMeetingEveryConditionMakesTheMissionClaimable) {
  Enter(Vo(kStory, "\"501\":1"));
  Report(MissionConditionType::PlantFlower, 0);
  Answer("story.getMissionVo", MissionVo(kStory, "\"501\":3"));
  StoryInfo* model = StoryProxy::Instance().GetStoryInfo(kStory);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->State, State::CouldSubmit);
  EXPECT_FALSE(M::IsTracked(kStory));
  // No tip view is loaded: the mission waits in the shared queue.
  ASSERT_EQ(MissionTipUI::infoDatas.size(), 1u);
  EXPECT_EQ(MissionTipUI::infoDatas.front()->MissionId, kStory);
}

TEST_F(Tracker, AnswersWithoutAUsableRecordChangeNothing) {
  // The third answer carries a count of 3, which would complete the mission if it were applied.
  // Tracking and the old count of 1 must both survive it.
  for (const std::string& answer : {std::string("{}"), std::string("{\"missionVo\":null}"),
                                    MissionVo(kStory, "\"501\":3", 0), std::string("[1]")}) {
    SCOPED_TRACE(answer);
    Enter(Vo(kStory, "\"501\":1"));
    Report(MissionConditionType::PlantFlower, 0);
    Answer("story.getMissionVo", answer);
    EXPECT_TRUE(M::IsTracked(kStory));
    EXPECT_EQ(M::GetConditionData(kStory, kPlant3)->CurCount, 1);
  }
}

TEST_F(Tracker, ReportsWhileVisitingAreIgnored) {
  Enter(Vo(kStory, "\"501\":1"));
  auto& h = DataManager::hooks();
  std::function<void(std::optional<GameInitAck>)> answer;
  h.sendVisitInit = [&answer](int, int, std::function<void(std::optional<GameInitAck>)> ok, std::function<void(int)>) {
    // The callback is kept instead of being called, so the test itself decides when the visit is
    // answered.
    answer = std::move(ok);
  };
  DataManager::Instance()->EnterVisit(8, 1);
  ASSERT_TRUE(answer);
  answer(Payload(data_test::OwnPayload(8)));
  world_.StepUntil([] { return DataManager::Mode() == GameMode::Other; }, 100);
  // Without this check a visit that never completed would leave the rest of the test running in
  // the wrong mode.
  ASSERT_EQ(DataManager::Mode(), GameMode::Other);
  Refetched();
  // The visited town's entry (2400 from game.init is the own town's only) and the visit report.
  M::AddConditionTypes(MissionConditionType::PlantFlower, kStory);
  Report(MissionConditionType::PlantFlower, 0);
  Wait(5);
  EXPECT_TRUE(Refetched().empty());
  // The report must not be stored for later either, or it could fire once the visit ends.
  EXPECT_TRUE(M::DeferGetMissionIds.empty());
}

// The report queues both missions, and one loses its listener during the 2 second delay. Tracking
// is thus judged again at the firing, and the dropped id does not stay in the queue.
TEST_F(Tracker, IdsNoLongerTrackedAtTheFiringAreDropped) {
  Enter(Vo(kStory, "\"501\":1") + "," + Vo(kStoryMixed, "\"501\":1"));
  Report(MissionConditionType::PlantFlower, 2);
  M::RemoveConditionListener(kStory);
  Wait(3);
  EXPECT_EQ(Refetched(), std::vector<int>{kStoryMixed});
  EXPECT_TRUE(M::DeferGetMissionIds.empty());
}

TEST_F(Tracker, EachMissionTypeIsRefetchedThroughItsOwner) {
  Enter(Vo(kStory, "\"501\":1") + "," + Vo(kAchv, "\"501\":1"));
  std::vector<int> achievements;
  Messenger::AddListener(AchievementEvent::GetAchievement, [&](const std::string&, const Values& v) {
    // The any_cast needs the event's first value to be exactly an int; another type would throw.
    achievements.push_back(std::any_cast<int>(v[0]));
  });
  Report(MissionConditionType::PlantFlower, 0);
  EXPECT_EQ(Refetched(), std::vector<int>{kStory});
  EXPECT_EQ(achievements, std::vector<int>{kAchv});
}

TEST_F(Tracker, TaskTypesAndConditionTypes) {
  const std::pair<int, Type> types[] = {{1, Type::Story}, {90, Type::Story}, {85, Type::Party}, {86, Type::CocMission},
                                        {87, Type::CocMission}, {89, Type::CocMission}, {98, Type::Achievement}};
  for (auto [taskType, type] : types) EXPECT_EQ(MissionInfo::GetMissionType(taskType), type) << taskType;
  // The last eight characters are cut off and the rest must be a whole number: "230012345678"
  // gives 2300. An empty rest gives 0, and so does "1x01", which must not be read as 1.
  const std::pair<const char*, int> contents[] = {
      {"10100000000", 101}, {"230012345678", 2300}, {"00000000", 0}, {"ab00000000", 0}, {"", 0}, {"1x0140010001", 0}};
  for (auto [content, type] : contents) EXPECT_EQ(M::GetConditionType(content), type) << content;
}

TEST_F(Tracker, AMissionMeetingEverythingAtRegistrationIsNotTracked) {
  Enter(Vo(kStory, "\"501\":3"));
  StoryInfo* model = StoryProxy::Instance().GetStoryInfo(kStory);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->State, State::CouldSubmit);
  EXPECT_FALSE(M::IsTracked(kStory));
  // An untracked mission answers -1 and no text, so callers must handle both.
  EXPECT_EQ(model->GetConditionNum(kStory), -1);
  EXPECT_FALSE(model->GetConditionNumText(kStory));
}

// Mended: the mission stayed on the type's list only while no condition of that type was met.
TEST_F(Tracker, AMissionStaysListedWhileAnUnmetConditionHasTheType) {
  Enter(Vo(kStoryTwoPlant, "\"501\":0,\"502\":0"));
  Report(MissionConditionType::PlantFlower, 0);
  Answer("story.getMissionVo", MissionVo(kStoryTwoPlant, "\"501\":1,\"502\":2"));
  ASSERT_TRUE(M::IsTracked(kStoryTwoPlant));
  // Clears the first report's request, so the id expected below can only come from the second
  // report.
  Refetched();
  Report(MissionConditionType::PlantFlower, 0);
  EXPECT_EQ(Refetched(), std::vector<int>{kStoryTwoPlant});
}

// Mended: only the conditions the record listed were judged.
TEST_F(Tracker, ARecordListingOnlyMetConditionsLeavesAnUnmetOneHoldingTheMission) {
  Enter(Vo(kStoryMixed, "\"501\":0"));
  Report(MissionConditionType::PlantFlower, 0);
  // The record leaves out condition 503, which still stands at 0 of 1 and keeps the mission in
  // Processing.
  Answer("story.getMissionVo", MissionVo(kStoryMixed, "\"501\":3"));
  EXPECT_TRUE(M::IsTracked(kStoryMixed));
  EXPECT_EQ(StoryProxy::Instance().GetStoryInfo(kStoryMixed)->State, State::Processing);
  // The planting condition is met and no longer waits; the placing one does.
  EXPECT_EQ(M::ConditionTypes.count(MissionConditionType::PlantFlower), 0u);
  EXPECT_EQ(M::ConditionTypes.at(MissionConditionType::PlaceBuilding), std::vector<std::int64_t>{kStoryMixed});
}

// Mended: the tracker's reset dropped the listeners the story store had just registered.
TEST_F(Tracker, StoryMissionsListenAgainAfterEachEntry) {
  for (int entry = 0; entry < 2; ++entry) {
    Enter(Vo(kStory, "\"501\":1"));
    EXPECT_TRUE(M::IsTracked(kStory)) << entry;
    Refetched();
    Report(MissionConditionType::PlantFlower, 0);
    EXPECT_EQ(Refetched(), std::vector<int>{kStory}) << entry;
  }
}

TEST_F(Tracker, AMissionRowWhoseConditionHasNoRowBuildsNoModel) {
  // The capture has to exist before Enter, since the message is logged during entry.
  engine::LogCapture log;
  Enter(Vo(kStoryBadRow, "\"501\":1"));
  EXPECT_FALSE(StoryProxy::Instance().GetStoryInfo(kStoryBadRow));
  EXPECT_FALSE(M::IsTracked(kStoryBadRow));
  // The raw record is still stored; only the model and the tracking are refused.
  EXPECT_TRUE(MissionProxy::Instance().GetMissionData(kStoryBadRow));
  EXPECT_TRUE(log.Contains("condition id has no row"));
}

// The value 5 stands where a record's map belongs. That entry is skipped and logged, and the valid
// one after it still loads.
TEST_F(Tracker, ARecordThatIsNotAMapIsLeftOut) {
  engine::LogCapture log;
  Enter("\"1001\":5," + Vo(kStoryMixed, "\"501\":1"));
  EXPECT_FALSE(MissionProxy::Instance().GetMissionData(kStory));
  EXPECT_TRUE(MissionProxy::Instance().GetMissionData(kStoryMixed));
  EXPECT_TRUE(log.Contains("is not a map"));
}

TEST_F(Tracker, TheConsoleListsTrackedMissionsWaitingTypesAndTheQueue) {
  Enter(Vo(kStoryMixed, "\"501\":1"));
  // The delay of 5 keeps the refetch pending, so the queue line has an id to show. Condition 503
  // is not in the record and prints as 0/1.
  Report(MissionConditionType::PlaceBuilding, 5);
  EXPECT_EQ(MissionsText(),
            "tracked 1\n  mission 1003 type 1: 501(101) 1/3 503(301) 0/1\n"
            "waiting 101:[1003] 301:[1003]\nrefetch 1:[1003]");
}

}  // namespace
}  // namespace quests_test
