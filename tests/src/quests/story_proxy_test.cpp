// Story trips: the trip states, the ticket synchronisation and recharge countdown on a stepped
// clock (also across time in the background), and records kept only for one player.
#include <gtest/gtest.h>

#include "tests/src/quests/quests_fixture.h"

namespace quests_test {
namespace {

// Drives the StoryProxy singleton with payloads built as JSON text and a clock the tests move
// themselves. Enter takes missions and trips, and the proxy is then asked for trip states, ticket
// counts and tracked missions. The ticket tests give SyncTickets a count and the time of its last
// recharge, let time pass and read the count again. The proxy outlives a test, so callbacks that
// capture locals are taken off at its end.
class Story : public QuestsTest {
 protected:
  // Gives one keyed member without outer braces; missions is pasted in as raw members, and empty
  // text means none are left.
  static std::string Trip(int id, const std::string& missions, std::int64_t end, int completes = 0) {
    return "\"" + std::to_string(id) + "\":{\"userId\":77,\"storyId\":" + std::to_string(id) + ",\"missions\":{" +
           missions + "},\"completeTimes\":" + std::to_string(completes) +
           ",\"storyEndTime\":" + std::to_string(end) + "}";
  }
};

// The end time outranks the missions: one second past it a trip is Expired whether or not missions
// are left.
TEST_F(Story, TripStates) {
  struct Case {
    const char* name;
    std::string trips;
    int level, storyId;
    StoryState state;
  };
  const Case cases[] = {
      {"no record, level reached", "", 9, 1, StoryState::Available},
      {"predecessor never completed", "", 9, 2, StoryState::Locked},
      {"predecessor completed, level equal", Trip(1, "", kT0 + 100, 1), 9, 2, StoryState::Available},
      {"predecessor completed, one level short", Trip(1, "", kT0 + 100, 1), 8, 2, StoryState::Locked},
      {"missions left", Trip(1, "\"0\":1001", kT0 + 100), 9, 1, StoryState::Underway},
      {"none left", Trip(1, "", kT0 + 100), 9, 1, StoryState::Completed},
      {"end passed with missions left", Trip(1, "\"0\":1001", kT0 - 1), 9, 1, StoryState::Expired},
      {"end passed when completed", Trip(1, "", kT0 - 1), 9, 1, StoryState::Expired},
  };
  for (const Case& c : cases) {
    Enter("", c.trips, "", c.level);
    EXPECT_EQ(StoryProxy::Instance().GetStoryState(c.storyId), c.state) << c.name;
  }
}

TEST_F(Story, TheTicketSyncTopsUpByWholeIntervalsUpToTheLimit) {
  Enter("");
  auto& story = StoryProxy::Instance();
  int notices = 0;
  story.AirTicketChangeAction[this] = [&notices] { ++notices; };
  Vo::ModuleProfileInfo info;
  info.info = "\"3\"";
  // 1900 s hold three whole intervals of 600 s; 3 + 3 would be 6, so the count stops at 5. The
  // recharge time moves on by 1800 s to 100 s before now, which leaves 500 s.
  info.time = int(kT0 - 1900);
  EXPECT_EQ(story.SyncTickets(info), 3);
  EXPECT_EQ(story.AirTicketCount(), 5);
  EXPECT_EQ(story.lastRecoverTime, info.time + 1800);
  EXPECT_EQ(story.RechargeSecondsLeft(), 500);
  EXPECT_EQ(notices, 3);
  story.AirTicketChangeAction.erase(this);
}

TEST_F(Story, TheCountdownAddsOneRechargeWithoutPassingTheLimit) {
  struct Case {
    int count, charge, after;
  };
  // A recharge that would pass the limit of 5 is left out whole, not cut to fit: 4 + 2 stays 4,
  // while 3 + 2 reaches 5.
  const Case cases[] = {{3, 1, 4}, {4, 2, 4}, {3, 2, 5}, {5, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " + " + std::to_string(c.charge));
    Enter("");
    auto& story = StoryProxy::Instance();
    story.recoverCount = c.charge;
    Vo::ModuleProfileInfo info;
    info.info = std::to_string(c.count);
    // Counted from the running clock instead of kT0, because earlier cases have waited too.
    info.time = int(ServerTime::Instance().ServerSecond() - 590);  // 10 s left
    story.SyncTickets(info);
    ASSERT_EQ(story.AirTicketCount(), c.count);
    ASSERT_EQ(story.RechargeSecondsLeft(), 10);
    Wait(12);
    EXPECT_EQ(story.AirTicketCount(), c.after);
  }
}

TEST_F(Story, TimeInTheBackgroundEndsTheCountdownOnceAndRestartsAFullInterval) {
  Enter("");
  auto& story = StoryProxy::Instance();
  Vo::ModuleProfileInfo info;
  info.info = "1";
  info.time = int(kT0 - 100);  // 500 s left
  story.SyncTickets(info);
  std::vector<int> lefts;
  story.onRechargeTick = [&lefts](int left, const std::string&) { lefts.push_back(left); };
  // With the 100 s already run, 2100 s have passed, three whole intervals. SyncTickets would count
  // them all; the countdown restarts from the return.
  world_.Background(2000);
  world_.StepFrames(40);
  EXPECT_EQ(story.AirTicketCount(), 2);  // one recharge, not one per elapsed interval
  EXPECT_NEAR(story.lastRecoverTime, kT0 + 2000, 2);
  ASSERT_FALSE(lefts.empty());
  EXPECT_GE(lefts.back(), 598);
  story.onRechargeTick = nullptr;
}

TEST_F(Story, AStartedTripReplacesTheModelsAndListensForItsMissions) {
  Enter(Vo(kStoryMixed, "\"501\":1"));
  ASSERT_TRUE(MissionConditionManager::IsTracked(kStoryMixed));
  auto& story = StoryProxy::Instance();
  StoryAtk atk;
  // Trip(1, ...) starts with the four characters "1": and substr(4) cuts them off, leaving the
  // bare object that storyVo takes.
  engine::json::FromJson(engine::json::Json::parse("{\"storyVo\":" + Trip(1, "\"0\":1001", kT0 + 500).substr(4) +
                                                   ",\"missionVoList\":{" + Vo(kStory, "\"501\":0") + "}}"),
                         atk);
  story.ClearStoryInfoDic();
  story.UpdateStoryData(atk);
  EXPECT_FALSE(MissionConditionManager::IsTracked(kStoryMixed));
  EXPECT_TRUE(MissionConditionManager::IsTracked(kStory));
  EXPECT_EQ(story.GetStoryState(1), StoryState::Underway);
  ASSERT_EQ(story.GetMissionList(1).size(), 1u);
  EXPECT_EQ(story.GetMissionList(1)[0].missionId, kStory);
}

// Mended: the store kept another player's records and models from one entry to the next.
TEST_F(Story, RecordsAreKeptOnlyAcrossEntriesOfOnePlayer) {
  Enter(Vo(kStory, "\"501\":1"));
  auto& story = StoryProxy::Instance();
  ASSERT_TRUE(story.GetStoryInfo(kStory));
  Enter("");
  EXPECT_TRUE(story.GetStoryInfo(kStory));  // the same player
  std::string other = data_test::OwnPayload(78);
  DataManager::Instance()->Init(Payload(other));
  EXPECT_FALSE(story.GetStoryInfo(kStory));
  EXPECT_TRUE(story.MissionDict.empty());
}

}  // namespace
}  // namespace quests_test
