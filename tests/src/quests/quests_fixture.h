// A logged-in own town with story missions, achievements and a guild task whose conditions wait
// for planting (101) and placing (301), two achievement bonus thresholds, two trips and the
// airplane ticket; requests stay in the queue and are answered by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "src/config/app_data.h"
#include "src/config/rows/Bm_storyConfig.h"
#include "src/config/rows/Bm_taskConfig.h"
#include "src/config/rows/Bm_task_achievement_bonusConfig.h"
#include "src/config/rows/Bm_task_conditionConfig.h"
#include "src/config/rows/Module_profileConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/core/timer_manager.h"
#include "src/quests/achievement_proxy.h"
#include "src/quests/mission_info.h"
#include "src/quests/mission_tip_ui.h"
#include "src/quests/quests_setup.h"
#include "src/quests/story_proxy.h"
#include "tests/src/data/data_fixture.h"

namespace quests_test {

using namespace Bellmeadow::Config;

// Info and many of the tests' trip records write this id as a literal 77, so a new value has to be
// changed there too.
constexpr int kUser = 77;
// The server second at which each test starts. Trip end times are counted from it: kT0 + 600 is
// 100600, a trip with 600 seconds left.
constexpr std::int64_t kT0 = 100000;
// Conditions: plant 3, plant 2, place 1, and one whose content names no type.
constexpr int kPlant3 = 501, kPlant2 = 502, kPlace1 = 503, kNoType = 504;
// Story missions, achievements (scores 10, 10, 100), a guild task, a mission whose condition has no row.
constexpr int kStory = 1001, kStoryTwoPlant = 1002, kStoryMixed = 1003, kStoryBadRow = 1009;
constexpr int kAchv = 2001, kAchvPlace = 2002, kAchvBig = 2003, kGuildTask = 3001;

// The content string decides what the condition waits for and count is its target; the other
// fields are fillers, with the text kept distinct by id.
inline Bm_task_conditionConfig Cond(int id, const std::string& content, int count) {
  Bm_task_conditionConfig c;
  c.conditionId = id;
  c.content = content;
  c.count = count;
  c.gemForSkipping = 5;
  c.guideId = "-1";
  c.text = "cond_" + std::to_string(id);
  c.icon = "c";
  return c;
}
inline Bm_taskConfig Task(int id, int type, std::vector<int> conditions, int score = 0) {
  Bm_taskConfig t;
  t.taskId = id;
  t.taskType = type;
  t.conditionIds = std::move(conditions);
  // The tests see this key as item 40010001, its last eight digits: a drop of two under it raises
  // that item's count from 3 to 5.
  t.basicRewardss = {{"0720140010001", 1}};
  t.title = "task_" + std::to_string(id);
  t.icon = "t";
  t.text = "text_" + std::to_string(id);
  t.dialogue = "-1";
  t.score = score;
  return t;
}
// Gives one member of a JSON object without outer braces, so callers join several with commas and
// Enter adds the braces. Vo(2001, "\"501\":3") yields
// "2001":{"userId":77,"missionId":2001,"conditionsProgress":{"501":3}}.
inline std::string Vo(int id, const std::string& progress, int user = kUser) {
  return "\"" + std::to_string(id) + "\":{\"userId\":" + std::to_string(user) + ",\"missionId\":" + std::to_string(id) +
         ",\"conditionsProgress\":{" + progress + "}}";
}

// SetUp prepares tables, clock and quest code but loads no quest records; a test calls Enter for
// those, then acts, inspects the queue with Requests or Refetched and replies with Answer.
class QuestsTest : public data_test::DataTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_task_conditionConfig>{Cond(kPlant3, "10100000000", 3), Cond(kPlant2, "10100000000", 2),
                                                 Cond(kPlace1, "30100000000", 1), Cond(kNoType, "ab00000000", 1)});
    // kStoryTwoPlant pairs two conditions of the same content with targets 3 and 2, so equal
    // progress can finish one and not the other. Condition 999 is deliberately absent from the
    // table above.
    b.Table(std::vector<Bm_taskConfig>{
        Task(kStory, 1, {kPlant3}), Task(kStoryTwoPlant, 1, {kPlant3, kPlant2}), Task(kStoryMixed, 1, {kPlant3, kPlace1}),
        Task(kStoryBadRow, 1, {kPlant3, 999}), Task(kAchv, 98, {kPlant3}, 10), Task(kAchvPlace, 98, {kPlace1}, 10),
        Task(kAchvBig, 98, {kPlant3}, 100), Task(kGuildTask, 87, {kPlant3})});
    Bm_task_achievement_bonusConfig low, high;
    // The three achievements score 10 + 10 + 100 = 120 together, past this threshold of 100 but
    // short of the second one's 200.
    low.indexId = 1;
    low.totalScore = 100;
    low.bonuss = {{"0720140010001", 1}};
    low.resource = "achv_lv1";
    high.indexId = 2;
    high.totalScore = 200;
    high.bonuss = {{"0720140010001", 10}};
    high.resource = "achv_lv2";
    b.Table(std::vector<Bm_task_achievement_bonusConfig>{low, high});
    Bm_storyConfig first, second;
    first.storyId = 1;
    first.preStory = -1;
    first.unlockLv = 1;
    first.freeTime = 86400;
    first.openingTime = 129600;
    first.randomTasks = {1, 2, 3, 4, 5};
    first.title = "story_1";
    second.storyId = 2;
    second.preStory = 1;
    // Equals Enter's default level, so a test that needs this trip locked by level has to pass a
    // lower one.
    second.unlockLv = 9;
    second.randomTasks = {1, 2, 3};
    second.title = "story_2";
    // A trip as long as the path: eight stops, five to a page.
    Bm_storyConfig longest = second;
    // Copied from the second trip, so unlockLv 9 carries over, while anything set on second after
    // the copy does not.
    longest.storyId = 3;
    longest.preStory = 2;
    longest.randomTasks = {1, 2, 3, 4, 5, 6, 7, 8};
    longest.title = "story_3";
    // Rewards on show: one line of icons, two lines, three lines.
    first.rewardsForShows = {41010001, 41010002, 41010003, 41010004, 41010005};
    second.rewardsForShows = {41010001, 41010002, 41010003, 41010004};
    longest.rewardsForShows = {41010001, 41010002, 41010003, 41010004, 41010005, 41010006, 41010007, 41010008, 41010009};
    // The list copies the rows, so every field must be set before this line.
    b.Table(std::vector<Bm_storyConfig>{first, second, longest});
    b.Language(1, {{"travel_buyTicket", "Buy for {0} diamonds"}});
    b.Table(std::vector<Module_profileConfig>{{"ticketLimit", "5"}, {"ticketChargeInterval", "600"},
                                              {"ticketChargeAmount", "1"}});
  }
  // The price 20.7 fills {0} in the travel_buyTicket text, which a test expects as "Buy for 20.7
  // diamonds".
  std::vector<Module_item_defConfig> MoreDefs() const override { return {data_test::Def(13000001, 1300, 20.7)}; }
  void SetUp() override {
    // The user-info entries are found by their TypeDefine numbers.
    engine::assets::BundleWriter w;
    w.Add("TypeDefine.txt",
          "TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_ACHIEVEMENT_FINISHED\t9\n"
          "USER_INFO_TYPE_ACHIEVEMENT_SCORE\t10\nUSER_INFO_TYPE_ACHIEVEMENT_REWARD_OBTAINED\t11\n");
    // A failed write ends SetUp here, and GoogleTest then skips the test body.
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots_.install(),
                                                    "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab")));
    DataTest::SetUp();
    engine::Files::SetInstallFolder(roots_.install());
    TimerManager::Instance();
    // Keeps requests queued until Answer is called. The flag is static and outlives the test, so
    // TearDown sets it back.
    RequestQueueManager::AllowSendManually = false;
    AppData::USER_ID = kUser;
    ServerTime::Instance().SetServerSecond(kT0);
    InstallQuests();
  }
  void TearDown() override { RequestQueueManager::AllowSendManually = true; }

  // Enters the own town with these mission records and trips.
  void Enter(const std::string& missions, const std::string& stories = "", const std::string& infos = "",
             int level = 9) {
    std::string p = data_test::OwnPayload(kUser, level);
    // Drops the payload's closing brace so that two more lists can be appended; the final "}}"
    // closes storyList and then the payload.
    p.pop_back();
    p += R"(,"missionList":{)" + missions + R"(},"storyList":{)" + stories + "}}";
    const std::string key = R"("profileInfoList":{)";
    // Inserts right after the list's opening brace with a trailing comma, so the payload must hold
    // this key spelt exactly so, and at least one entry in the list.
    if (!infos.empty()) p.insert(p.find(key) + key.size(), infos + ",");
    DataManager::Instance()->Init(Payload(p));
  }
  // Dumping the text as JSON quotes and escapes it, so text that is itself JSON stays a string.
  // Info(10, "120") yields "10":{"userId":77,"infoType":10,"info":"120"}.
  static std::string Info(int type, const std::string& text) {
    return "\"" + std::to_string(type) + "\":{\"userId\":77,\"infoType\":" + std::to_string(type) + ",\"info\":" +
           engine::json::Json(text).dump() + "}";
  }
  // The mission ids of the "story.getMissionVo" requests not yet looked at.
  std::vector<int> Refetched() {
    std::vector<int> ids;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    // The cursor passes requests of other APIs too, so a second call with nothing newly queued
    // returns an empty list.
    for (; seen_ < all.size(); ++seen_)
      if (all[seen_]->APIName == "story.getMissionVo") ids.push_back(all[seen_]->APIParams[1].get<int>());
    return ids;
  }
  // Searches the whole queue, not just what is new, so a test checking for one more request
  // compares the size before and after.
  std::vector<std::shared_ptr<Request>> Requests(const std::string& api) {
    std::vector<std::shared_ptr<Request>> out;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == api) out.push_back(r);
    return out;
  }
  // Answers the last request of the API.
  void Answer(const std::string& api, const std::string& message) {
    auto list = Requests(api);
    // Leaves only Answer when nothing was asked; the calling test is marked failed but runs on.
    ASSERT_FALSE(list.empty()) << api;
    list.back()->RunSucess(engine::json::Json::parse(message));
  }
  // Reuses Vo and cuts after its first colon, the one behind the id key, to keep only the record
  // for the answer's missionVo.
  static std::string MissionVo(int id, const std::string& progress, int user = kUser) {
    const std::string record = Vo(id, progress, user);
    return "{\"missionVo\":" + record.substr(record.find(':') + 1) + "}";
  }
  void Report(MissionConditionType type, float delay) { MissionConditionManager::BroadcastCondition(type, delay); }
  void Wait(double seconds) { world_.Advance(seconds); }

  std::size_t seen_ = 0;
};

}  // namespace quests_test
