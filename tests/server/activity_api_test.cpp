// The daily sign-in and the seven-day gift on a developer server with tables of the test's own:
// a daily bonus table of a few rows (coins, then items), one seven-day gift (event 1001, open
// from level 1, switched on) and a second one that no level reaches (event 1002). The clock
// starts at 22:13:20 of a server day.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/content_reader.h"
#include "server/api/game_content.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace activity_api_test {

using test::Code;
using test::Session;
using wire::Json;

constexpr std::int64_t kStart = 1'700'000'000;  // 6,400 s before a midnight
constexpr std::int64_t kToMidnight = 6'400;
constexpr int kStake = 41010001;
constexpr const char* kCoins = "0721111000001";
constexpr const char* kStakes = "0720141010001";

Json DailyRows(int n) {
  Json rows = Json::array();
  for (int i = 1; i <= n; ++i)
    rows.push_back(Json{{"indexId", i}, {"day", i}, {"bonusId", i % 2 ? kCoins : kStakes}, {"bonusCount", i * 10},
                        {"rare", 0}});
  return rows;
}

// `signLevel`: the level that opens the activities window (the daily sign-in's page).
std::shared_ptr<const GameContent> Content(int dailyRows, int signLevel) {
  const std::string folder = DefaultContentFolder();
  MapContent::Tables tables;
  for (const auto& file : std::filesystem::directory_iterator(folder + "/tables"))
    if (file.path().extension() == ".json") tables[file.path().stem().string()] = content::ReadJson(file.path().string());
  tables["Bm_game_daily_bonusConfig"] = DailyRows(dailyRows);
  for (Json& row : tables["Bm_game_system_unlockConfig"])
    if (row.value("sysId", 0) == 17000036) row["level"] = signLevel;
  auto event = [](int id, int triggerLv) {
    return Json{{"indexId", id}, {"type", 1}, {"eventId", "gift_" + std::to_string(id)}, {"triggerLv", triggerLv},
                {"starting", 0}, {"ending", 0}, {"duration", 604800}};
  };
  tables["Bm_game_eventConfig"] = Json::array({event(1001, 1), event(1002, 99)});
  Json days = Json::array();
  for (int d = 1; d <= 7; ++d) days.push_back(Json{{kCoins, d * 100}});
  tables["Bm_game_event_attendanceConfig"] = Json::array({Json{{"eventId", "gift_1001"}, {"bonus", days.dump()}}});
  MapContent::Tables docs;
  docs["activity_switches"] = Json{{"activities", Json::array({Json{{"activityId", 1001}, {"status", 1}},
                                                               Json{{"activityId", 1002}, {"status", 1}},
                                                               Json{{"activityId", 4242}, {"status", 1}}})}};
  docs["notices"] = content::ReadJson(folder + "/server/notices.json");
  return GameContent::FromJson(content::ReadJson(folder + "/server/new_player.json"), tables["Module_item_defConfig"],
                               tables["Bm_gameConfig"], tables, docs);
}

class ActivityApiTest : public ::testing::Test {
 protected:
  explicit ActivityApiTest(int dailyRows = 3, int signLevel = 1)
      : server({.developerMode = true, .gmt = kStart, .gameContent = Content(dailyRows, signLevel), .sessionSeconds = 30 * 86400}),
        alice(test::DevLogin(server, "alice")) {}

  Json Call(const std::string& api, const Json& params) { return test::CallFirst(server, api, params, alice); }
  Json Init() { return Call("game.init", Json::array({alice.userId})); }
  std::int64_t Coins() { return Init()["profile"]["token"].get<std::int64_t>(); }
  Json Sign() { return Call("activity.signed", Json::array({alice.userId, server.clock().NowSeconds()})); }
  Json LoginInfo(int id = 1001) {
    return Call("activity.getLoginInfo", Json::array({alice.userId, id, server.clock().NowSeconds()}));
  }
  Json Claim(int day) { return Call("activity.getLoginRewards", Json::array({alice.userId, 1, day})); }

  testing::Server server;
  Session alice;
};

TEST_F(ActivityApiTest, SwitchesNameTheEventRowsOnly) {
  const Json lib = Call("activity.getActivityLibInfo", Json::array({alice.userId}));
  EXPECT_EQ(lib, (Json{{"1001", {{"activityId", 1001}, {"starting", 0}, {"ending", 0}, {"status", 1}}},
                       {"1002", {{"activityId", 1002}, {"starting", 0}, {"ending", 0}, {"status", 1}}}}));
}

TEST_F(ActivityApiTest, OneSignInAGameDayGrantsTheDaysInTurnAndWraps) {
  EXPECT_EQ(Init()["activitySignedInfo"], Json::object());
  const std::int64_t coins = Coins();
  const Json first = Sign();
  ASSERT_EQ(Code(first), 0) << first.dump();
  EXPECT_EQ(first["currSignedCount"], 1);
  EXPECT_EQ(Coins(), coins + 10);
  // A second sign-in the same game day changes nothing, even a second before midnight.
  server.clock().Advance(kToMidnight - 1);
  EXPECT_EQ(Code(Sign()), codes::kSignedToday);
  EXPECT_EQ(Coins(), coins + 10);
  server.clock().Advance(1);
  ASSERT_EQ(Code(Sign()), 0);
  EXPECT_EQ(test::Owned(Init(), kStake), 20);
  server.clock().Advance(86400);
  ASSERT_EQ(Code(Sign()), 0);
  EXPECT_EQ(Coins(), coins + 10 + 30);
  // Past the last row the cycle starts again at day 1; the total keeps counting.
  server.clock().Advance(86400);
  const Json fourth = Sign();
  EXPECT_EQ(fourth["currSignedCount"], 1);
  EXPECT_EQ(fourth["totalSignedCount"], 4);
  EXPECT_EQ(Coins(), coins + 10 + 30 + 10);
  EXPECT_EQ(Init()["activitySignedInfo"][std::to_string(alice.userId)]["totalSignedCount"], 4);
}

class EmptyDailyTableTest : public ActivityApiTest {
 protected:
  EmptyDailyTableTest() : ActivityApiTest(0) {}
};

TEST_F(EmptyDailyTableTest, SignInIsRefusedAndRecordsNothing) {
  EXPECT_EQ(Code(Sign()), codes::kNoSignInDays);
  EXPECT_EQ(Init()["activitySignedInfo"], Json::object());
}

// The activities open at level 5: a level-1 player's raw sign-in is refused and pays nothing.
class LockedSignInTest : public ActivityApiTest {
 protected:
  LockedSignInTest() : ActivityApiTest(3, 5) {}
};

TEST_F(LockedSignInTest, SignInBelowTheActivitiesLevelIsRefused) {
  const std::int64_t coins = Coins();
  EXPECT_EQ(Code(Sign()), codes::kActivityLocked);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Init()["activitySignedInfo"], Json::object());
}

TEST_F(ActivityApiTest, TheSevenDayGiftCountsDaysByMidnightsAndGrantsEachOnce) {
  const Json info = LoginInfo();
  EXPECT_EQ(info, (Json{{"code", 0}, {"day", 1}, {"lastLoginTime", kStart}, {"rewardDays", Json::object()}}));
  const std::int64_t coins = Coins();
  EXPECT_EQ(Code(Claim(2)), codes::kLoginDayNotReached);
  ASSERT_EQ(Code(Claim(1)), 0);
  EXPECT_EQ(Code(Claim(1)), codes::kLoginDayClaimed);
  EXPECT_EQ(Coins(), coins + 100);
  // Day 2 opens at the next midnight, not 24 hours later; a missed day stays claimable.
  server.clock().Advance(kToMidnight);
  server.clock().Advance(2 * 86400);
  EXPECT_EQ(LoginInfo()["day"], 4);
  ASSERT_EQ(Code(Claim(3)), 0);
  ASSERT_EQ(Code(Claim(2)), 0);
  EXPECT_EQ(LoginInfo()["rewardDays"], (Json{{"0", 1}, {"1", 3}, {"2", 2}}));
  EXPECT_EQ(Coins(), coins + 100 + 300 + 200);
  // 604,800 seconds after its start the gift is over.
  server.clock().Set(kStart + 604800 - 1);
  EXPECT_EQ(LoginInfo()["day"], 7);
  ASSERT_EQ(Code(Claim(7)), 0);
  server.clock().Advance(1);
  EXPECT_EQ(Code(Claim(4)), codes::kLoginGiftNotRunning);
}

// The client starts the gift at the level-up that reaches its level and claims day 1 before any
// progress was asked for: the claim starts the gift on the server.
TEST_F(ActivityApiTest, AClaimBeforeTheProgressWasAskedStartsTheGift) {
  const std::int64_t coins = Coins();
  server.clock().Advance(60);
  ASSERT_EQ(Code(Claim(1)), 0);
  EXPECT_EQ(Coins(), coins + 100);
  EXPECT_EQ(Code(Claim(2)), codes::kLoginDayNotReached);
  EXPECT_EQ(LoginInfo(), (Json{{"code", 0}, {"day", 1}, {"lastLoginTime", kStart + 60}, {"rewardDays", {{"0", 1}}}}));
}

TEST_F(ActivityApiTest, SevenDayCallsOutOfOrderAreRefused) {
  Session bob = test::DevLogin(server, "bob");
  struct Case {
    const char* name;
    const char* api;
    Json params;
    int code;
  };
  const Case cases[] = {
      {"an event no level reaches", "activity.getLoginInfo", Json::array({alice.userId, 1002, 0}),
       codes::kActivityLocked},
      {"an event that is no seven-day gift", "activity.getLoginInfo", Json::array({alice.userId, 4242, 0}),
       codes::kNoSuchActivity},
      {"day 0", "activity.getLoginRewards", Json::array({alice.userId, 1, 0}), codes::kBadParameter},
      {"day 8", "activity.getLoginRewards", Json::array({alice.userId, 1, 8}), codes::kBadParameter},
      {"another kind", "activity.getLoginRewards", Json::array({alice.userId, 2, 1}), codes::kBadParameter},
      {"another player's id", "activity.getLoginInfo", Json::array({bob.userId, 1001, 0}), codes::kNotTheCaller},
      {"another player's sign-in", "activity.signed", Json::array({bob.userId, 0}), codes::kNotTheCaller},
  };
  for (const Case& c : cases) EXPECT_EQ(Code(Call(c.api, c.params)), c.code) << c.name;
}

TEST_F(ActivityApiTest, TheTownCarriesTheNoticesAndAVisitorSeesNeither) {
  ASSERT_EQ(Code(Sign()), 0);
  EXPECT_FALSE(Init()["noticeList"].empty());
  Session bob = test::DevLogin(server, "bob");
  const Json visit = test::CallFirst(server, "visit.init", Json::array({bob.userId, alice.userId, 1}), bob);
  EXPECT_EQ(visit["activitySignedInfo"], Json::object());
  EXPECT_EQ(visit["noticeList"], Json::object());
}

}  // namespace activity_api_test
}  // namespace server
