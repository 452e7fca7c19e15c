// Achievements: display order, bonus thresholds, the building's picture, the claim and its
// retry; the tip queue shared by the tip views.
#include <gtest/gtest.h>

#include "src/data/item_proxy.h"
#include "src/quests/achievement_handler.h"
#include "tests/src/quests/quests_fixture.h"

namespace quests_test {
namespace {

using State = MissionInfo::MissionState;
using Type = MissionInfo::MissionType;

class Achievements : public QuestsTest {};

TEST_F(Achievements, TheListPutsClaimableFirstThenProgressThenClaimed) {
  // Four progress entries arrive, and 2001 is listed as already claimed. The place achievement
  // meets its count of 1, the big one stands at 2 of 3, and the guild task is there to show that
  // the proxy leaves out missions that are not achievements.
  Enter(Vo(kAchv, "\"501\":1") + "," + Vo(kAchvPlace, "\"503\":1") + "," + Vo(kAchvBig, "\"501\":2") + "," +
            Vo(kGuildTask, "\"501\":0"),
        "", Info(9, "[2001]"));
  auto& proxy = AchievementProxy::Instance();
  std::vector<std::int64_t> order;
  for (const auto& m : proxy.AchievementInfoList()) order.push_back(m->MissionId);
  EXPECT_EQ(order, (std::vector<std::int64_t>{kAchvPlace, kAchvBig, kAchv}));
  // Done comes from the claimed list, not from progress: a count of 1 alone would leave this
  // achievement in progress.
  EXPECT_EQ(proxy.GetAchievementInfo(kAchv)->State, State::Done);
  EXPECT_EQ(proxy.GetAchievementInfo(kAchvPlace)->State, State::CouldSubmit);
  EXPECT_FALSE(proxy.GetAchievementInfo(kGuildTask));
  // The amount texts: current/target, the target twice when claimable, none when claimed.
  EXPECT_EQ(proxy.GetAchievementInfo(kAchvBig)->GetConditionNumText(kAchvBig), "2/3");
  EXPECT_EQ(proxy.GetAchievementInfo(kAchvPlace)->GetConditionNumText(kAchvPlace), "1/1");
  EXPECT_FALSE(proxy.GetAchievementInfo(kAchv)->GetConditionNumText(kAchv));
}

// Mended: only the first crossed threshold of a claim was granted.
TEST_F(Achievements, EveryThresholdAClaimMovesPastIsGrantedOnce) {
  // The score before the claim, what the claim adds, and how many bonus items the thresholds must
  // give.
  struct Case {
    int score, claimWorth, granted;
  };
  // A threshold is granted when the old score is at or below it and the new score is above it. So
  // 90 + 10 stops on 100 and gives nothing, while 100 + 10 gives its 1 item. 95 + 110 ends at 205,
  // past both 100 and 200, and gives 1 + 10 = 11; 201 + 10 gives nothing, as 200 was already
  // passed.
  const Case cases[] = {{95, 10, 1}, {90, 10, 0}, {100, 10, 1}, {95, 110, 11}, {200, 10, 10}, {201, 10, 0}};
  Enter("");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.score) + " + " + std::to_string(c.claimWorth));
    auto& proxy = AchievementProxy::Instance();
    // The proxy is shared by all cases, so each one sets its own starting score.
    proxy.Score = c.score;
    AchievementInfo model(Task(kAchv, 98, {kPlant3}, c.claimWorth), State::Processing, nullptr);
    // Items pile up from case to case, so only the difference is compared.
    const int before = ItemProxy::Instance().GetItemCount(40010001);
    proxy.FinishAchievementCbEnd(model);
    EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001) - before, c.granted);
    EXPECT_EQ(proxy.Score, c.score + c.claimWorth);
  }
}

TEST_F(Achievements, TheBuildingShowsTheHighestThresholdReached) {
  // The picture changes on reaching a threshold, unlike the bonus, which needs the score to go
  // past it: 200 already shows achv_lv2. Scores below 100 share the first picture, and those far
  // above the last threshold keep the last one.
  const std::pair<int, const char*> cases[] = {{0, "achv_lv1"}, {99, "achv_lv1"}, {100, "achv_lv1"},
                                               {199, "achv_lv1"}, {200, "achv_lv2"}, {5000, "achv_lv2"}};
  for (auto [score, picture] : cases) EXPECT_EQ(AchievementProxy::PictureForScore(score), picture) << score;
}

// Stands in for the building on the map and records what the proxy tells it. The test owns it; the
// proxy keeps only a pointer.
struct FakeBuilding : AchievementBuildingView {
  std::string picture;
  int bubbles = 0;
  void SetPicture(const std::string& s) override { picture = s; }
  void RefreshBubbles() override { ++bubbles; }
};

TEST_F(Achievements, AClaimIsSentOnceGrantsRewardsAndScoreAndMovesThePicture) {
  // The big achievement has its full count of 3, and the score of 95 arrives as quoted text, so
  // the entry must read it from a string.
  Enter(Vo(kAchvBig, "\"501\":3"), "", Info(10, "\"95\""));
  FakeBuilding building;
  auto& proxy = AchievementProxy::Instance();
  proxy.ACtrller = &building;
  proxy.RefreshBuilding();
  EXPECT_EQ(building.picture, "achv_lv1");
  // The handler has to exist before the broadcasts, since it is what turns them into requests.
  AchievementHandler handler;
  Messenger::Broadcast(AchievementEvent::FinishMission, {kAchvBig});
  // Sent while the first claim is still unanswered, so it must not produce a second request.
  Messenger::Broadcast(AchievementEvent::FinishMission, {kAchvBig});
  ASSERT_EQ(Requests("story.finishAchievement").size(), 1u);
  const int before = ItemProxy::Instance().GetItemCount(40010001);
  Answer("story.finishAchievement", R"({"missionId":2003,"missionVoList":{}})");
  // Gives the claim a few frames to be applied before items and score are read.
  world_.StepFrames(4);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001) - before, 1 + 1);  // its reward and the 100 bonus
  // The claim is worth 100: 95 + 100 = 195 passes the threshold at 100 but not the one at 200,
  // hence a single bonus above.
  EXPECT_EQ(proxy.Score, 195);
  EXPECT_EQ(proxy.EntryScore(), 195);
  EXPECT_EQ(proxy.FinishedAchvIds, std::vector<int>{kAchvBig});
  // Once claimed in this session the achievement is no longer found, so code that holds its id has
  // to expect null.
  EXPECT_FALSE(proxy.GetAchievementInfo(kAchvBig));
  // The proxy outlives this test's local building, so the pointer is cleared before the building
  // goes out of scope.
  proxy.ACtrller = nullptr;
}

// Mended: an accepted claim whose answer did not read was dropped, though the server had granted
// it; it is applied as the claim sent, once.
TEST_F(Achievements, AnAcceptedClaimWhoseAnswerDoesNotReadIsStillApplied) {
  Enter(Vo(kAchvBig, "\"501\":3"), "", Info(10, "\"95\""));
  auto& proxy = AchievementProxy::Instance();
  AchievementHandler handler;
  Messenger::Broadcast(AchievementEvent::FinishMission, {kAchvBig});
  const int before = ItemProxy::Instance().GetItemCount(40010001);
  // The id is text instead of a number and the list is a number instead of an object, so nothing
  // usable can be read. The client has to fall back on the id it sent.
  Answer("story.finishAchievement", R"({"missionId":"x","missionVoList":7})");
  world_.StepFrames(4);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001) - before, 1 + 1);
  EXPECT_EQ(proxy.Score, 195);
  EXPECT_EQ(proxy.FinishedAchvIds, std::vector<int>{kAchvBig});
  Messenger::Broadcast(AchievementEvent::FinishMission, {kAchvBig});
  EXPECT_EQ(Requests("story.finishAchievement").size(), 1u) << "claimed: not sent again";
}

// Mended: a refused claim kept its id on the handler's list, so the button sent nothing again.
TEST_F(Achievements, ARefusedClaimCanBeSentAgain) {
  Enter(Vo(kAchvPlace, "\"503\":1"));
  AchievementHandler handler;
  Messenger::Broadcast(AchievementEvent::FinishMission, {kAchvPlace});
  ASSERT_EQ(Requests("story.finishAchievement").size(), 1u);
  // The same handler stays alive across both broadcasts, so the second request goes out only if
  // this failure takes the id off its list.
  Requests("story.finishAchievement").back()->RunFail(30901, "refused");
  Messenger::Broadcast(AchievementEvent::FinishMission, {kAchvPlace});
  EXPECT_EQ(Requests("story.finishAchievement").size(), 2u);
}

// The report leads to a refetch, and its answer lifts the count from 1 to 3. It is that change to
// claimable during a refetch, not a claim or an entry, that must queue the tip.
TEST_F(Achievements, ARefetchTurningAnAchievementClaimableQueuesItsTip) {
  Enter(Vo(kAchv, "\"501\":1"));
  AchievementHandler handler;
  Report(MissionConditionType::PlantFlower, 0);
  Answer("story.getMissionVo", MissionVo(kAchv, "\"501\":3"));
  EXPECT_EQ(AchievementProxy::Instance().GetAchievementInfo(kAchv)->State, State::CouldSubmit);
  ASSERT_EQ(MissionTipUI::infoDatas.size(), 1u);
  // The story tips use the same queue, so the type decides which view may take the mission.
  EXPECT_EQ(MissionTipUI::infoDatas.front()->Type, Type::Achievement);
}

// Replaces the loader of tip views with one that builds bare objects in code, so the tests can
// follow the queue and see which views were loaded, and how often.
class Tips : public QuestsTest {
 protected:
  void SetUp() override {
    QuestsTest::SetUp();
    // The lambda captures this fixture, so it must be removed before the fixture goes; TearDown
    // does that.
    MissionTipLoader::load = [this](const std::string& name, Type type) -> MissionTipUI* {
      engine::Object* o = engine::Object::Create(name);
      // Only the story type gets the story view; any other type passed to the loader gets the
      // achievement view.
      MissionTipUI* tip = type == Type::Story ? static_cast<MissionTipUI*>(o->AddComponent<StoryTipUI>())
                                              : o->AddComponent<AchievementTipUI>();
      // The views show a mission's state through these marker objects, and the marker test reads
      // indexes 0 and 2.
      for (int i = 0; i < 3; ++i) tip->StateGameObjects.emplace_back(engine::Object::Create("state", o));
      loaded.push_back(name);
      return tip;
    };
  }
  void TearDown() override {
    // Cleared before the base teardown, so nothing that runs there can load a view through this
    // fixture.
    MissionTipLoader::load = nullptr;
    QuestsTest::TearDown();
  }
  // A claimable mission whose task type selects its view: 1 is a story, 98 an achievement, 87 a
  // guild task. ShowTip takes a reference but the queue and currentInfoData hold shared pointers,
  // so models must be owned by one.
  std::shared_ptr<MissionInfo> Model(int id, int taskType) {
    return std::make_shared<StoryInfo>(Task(id, taskType, {kPlant3}), State::CouldSubmit, nullptr);
  }
  std::vector<std::string> loaded;
};

TEST_F(Tips, ATipAskedForWhileOneShowsWaitsAndTheQueueIsShared) {
  Enter("");
  auto story1 = Model(kStory, 1), story2 = Model(kStoryMixed, 1), story3 = Model(kStoryTwoPlant, 1);
  auto achv = Model(kAchv, 98);
  StoryTipUI::ShowTip(*story1);
  ASSERT_TRUE(StoryTipUI::instance);
  EXPECT_TRUE(StoryTipUI::instance->Showing());
  EXPECT_EQ(MissionTipUI::currentInfoData, story1);
  StoryTipUI::ShowTip(*story2);
  StoryTipUI::ShowTip(*story2);  // queued once
  EXPECT_EQ(MissionTipUI::infoDatas.size(), 1u);
  // Hiding takes the next mission from the queue and shows it in the same step, leaving the queue
  // empty.
  StoryTipUI::HideTip();
  EXPECT_EQ(MissionTipUI::currentInfoData, story2);
  EXPECT_TRUE(MissionTipUI::infoDatas.empty());
  // While the story view shows, a story mission waits; the achievement view's hiding shows it there.
  AchievementTipUI::ShowTip(*achv);
  // The achievement view is free, so this tip does not wait although the story view is showing.
  // currentInfoData is one value for all views and now names the achievement.
  EXPECT_EQ(MissionTipUI::currentInfoData, achv);
  StoryTipUI::ShowTip(*story3);
  EXPECT_EQ(MissionTipUI::infoDatas.size(), 1u);
  AchievementTipUI::HideTip();
  EXPECT_FALSE(AchievementTipUI::instance->Showing());
  EXPECT_EQ(MissionTipUI::currentInfoData, story3);
  // Five calls to ShowTip loaded each view only once; later calls reuse the registered instance.
  EXPECT_EQ(loaded, (std::vector<std::string>{"StoryTipUI", "AchievementTipUI"}));
}

// Mended: a queued mission whose type had no view blocked every mission behind it.
TEST_F(Tips, AQueuedMissionWithoutAViewBlocksNoOther) {
  Enter("");
  auto guild = Model(kGuildTask, 87), story = Model(kStory, 1);
  // Stored first, so the guild mission is at the head of the queue when the story view comes
  // looking.
  MissionTipUI::StoreMissionInfo(guild);
  StoryTipUI::ShowTip(*story);  // loads the view, which looks at the queue
  EXPECT_EQ(MissionTipUI::currentInfoData, story);
  // The guild mission was passed over, not dropped: it stays queued.
  ASSERT_EQ(MissionTipUI::infoDatas.size(), 1u);
  EXPECT_EQ(MissionTipUI::infoDatas.front(), guild);
}

TEST_F(Tips, AViewLoadedAgainReplacesTheRegisteredOne) {
  Enter("");
  auto story = Model(kStory, 1);
  MissionTipUI* first = StoryTipUI::Instance();
  ASSERT_TRUE(first);
  // Destroying the object at once leaves the static instance reading as empty, and that makes the
  // next Instance() call load a new view.
  engine::DestroyImmediate(&first->object());
  EXPECT_FALSE(StoryTipUI::instance);
  MissionTipUI::StoreMissionInfo(story);
  MissionTipUI* second = StoryTipUI::Instance();
  ASSERT_TRUE(second);
  // The new view must take over the entry of its type, or the map would keep pointing at the
  // destroyed one.
  EXPECT_EQ(MissionTipUI::tipInstances.at(Type::Story), second);
  // ShowTip was never called here: loading the view is enough to show the mission already waiting.
  EXPECT_EQ(MissionTipUI::currentInfoData, story);
}

TEST_F(Tips, TheStateMarkerFollowsTheShownState) {
  Enter("");
  auto model = std::make_shared<StoryInfo>(Task(kStory, 1, {kPlant3}), State::CouldSubmit, nullptr);
  // Changed after construction, so the view must read the state at the time of showing: marker 2
  // stands for Processing, and marker 0 has to be off.
  model->State = State::Processing;
  StoryTipUI::ShowTip(*model);
  const auto& marks = StoryTipUI::instance->StateGameObjects;
  EXPECT_FALSE(marks[0]->IsActiveSelf());
  EXPECT_TRUE(marks[2]->IsActiveSelf());
}

}  // namespace
}  // namespace quests_test
