/*
 * Loads a push table, sets the clock, runs the login-time initialisation and inspects what the
 * push SDK was asked to schedule. The order matters: Fresh replaces the world, Load then writes
 * the table and sets the time, the random seed follows where the draw matters, and Init reads all
 * of it. The last test covers the small stored record separately.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/prefs.h"
#include "engine/sdk/platform_services.h"
#include "src/config/config_manager.h"
#include "src/platform/sdk/morrow_notification.h"
#include "tests/src/platform/sdk_fixture.h"

namespace {

using Bellmeadow::Config::Bm_game_pushConfig;
using Bellmeadow::Config::ConfigManager;
using engine::sdk::PushSdk;

class NotificationTest : public sdk_test::SdkTest {
 protected:
  // Loads a push table; the clock stands at `localTime` seconds after local midnight.
  void Load(const std::vector<Bm_game_pushConfig>& rows, int localTime, int offset = 0) {
    config_test::ConfigBundle bundle;
    bundle.Table(rows);
    const std::string path = engine::Files::DataFolder() + "/push.ab";
    ASSERT_TRUE(engine::Files::WriteAtomic(path, bundle.Bytes()));
    auto r = ConfigManager::Instance()->LoadBundleFile(path);
    ASSERT_TRUE(r.ok) << r.error;
    // 2026-01-01T00:00:00 local time plus localTime.
    world().clock().SetLocalOffset(offset);
    // 1767225600 is midnight UTC, so subtracting the offset gives local midnight. With offset 7200
    // and local time 32400 (09:00) the clock stands at 1767250800, which is 07:00 UTC.
    world().clock().SetWallUtcMilliseconds((1767225600LL - offset + localTime) * 1000);
  }
  void Init() { MorrowNotification::Instance()->Init(); }
};

TEST_F(NotificationTest, SchedulesTodaysPushTimeOnlyBeforeItPasses) {
  struct Case {
    const char* pushTime;
    int now;           // seconds after local midnight
    int offset;        // local offset from UTC
    int expectDelay;   // -1: nothing scheduled
  };
  // The delay is push time minus local time: 20:00 at 08:00:30 gives 43200 - 30 = 43170 seconds.
  // At exactly 20:00:00 nothing is scheduled, so the comparison is strict. 09:30 at 09:00 gives
  // 1800 despite the two-hour offset, because both times are local. Seconds may be omitted; an
  // impossible hour, plain words or an empty text schedule nothing.
  for (const Case& c : {Case{"20:00:00", 19 * 3600, 0, 3600}, Case{"20:00", 8 * 3600 + 30, 0, 12 * 3600 - 30},
                        Case{"20:00:00", 20 * 3600, 0, -1}, Case{"20:00:00", 21 * 3600, 0, -1},
                        Case{"09:30", 9 * 3600, 7200, 1800}, Case{"25:00", 0, 0, -1},
                        Case{"soon", 0, 0, -1}, Case{"", 0, 0, -1}}) {
    SCOPED_TRACE(testing::Message() << c.pushTime << " at " << c.now);
    Fresh();
    Load({{c.pushTime, {"title_a"}, {"text_a"}}}, c.now, c.offset);
    Init();
    EXPECT_TRUE(PushSdk::started()) << "the push SDK starts on every login";
    EXPECT_EQ(MorrowNotification::Instance()->object().name(), MorrowNotification::goName);
    if (c.expectDelay < 0) {
      EXPECT_TRUE(PushSdk::Scheduled().empty());
      continue;
    }
    ASSERT_EQ(PushSdk::Scheduled().size(), 1u);
    const auto& n = PushSdk::Scheduled()[0];
    EXPECT_EQ(n.delaySeconds, c.expectDelay);
    EXPECT_EQ(n.builderId, 0);
    EXPECT_EQ(n.notificationId, 0);
    EXPECT_EQ(n.content, "text_a");
    EXPECT_EQ(n.title, "title_a");
    EXPECT_EQ(n.extras, "");
  }
}

TEST_F(NotificationTest, TextAndTitleShareTheDrawnIndex) {
  std::set<std::string> seen;
  // Tries fixed seeds, which keeps the run repeatable, and stops once the three texts have
  // appeared; 40 is the upper limit.
  for (unsigned seed = 1; seed <= 40 && seen.size() < 3; ++seed) {
    Fresh();
    Load({{"23:00", {"h0", "h1", "h2"}, {"t0", "t1", "t2"}}}, 0);
    // Seeding must come before Init, which makes the draw.
    MorrowNotification::Random().seed(seed);
    Init();
    ASSERT_EQ(PushSdk::Scheduled().size(), 1u);
    const auto& n = PushSdk::Scheduled()[0];
    ASSERT_EQ(n.content.size(), 2u);
    // The digit is the shared index: content "t1" must come with title "h1".
    EXPECT_EQ(n.title, "h" + n.content.substr(1)) << "title from the same index";
    seen.insert(n.content);
  }
  EXPECT_EQ(seen.size(), 3u) << "every text can be drawn";
}

TEST_F(NotificationTest, RowsThatCannotBeFullyUsedNeverStopTheLogin) {
  Load({}, 0);
  Init();
  EXPECT_TRUE(PushSdk::Scheduled().empty()) << "no push row";

  Fresh();
  // Two texts but no titles: whichever text is drawn, the title has no entry at that index and
  // becomes empty.
  Load({{"23:00", {}, {"t0", "t1"}}}, 0);
  MorrowNotification::Random().seed(3);
  Init();
  ASSERT_EQ(PushSdk::Scheduled().size(), 1u) << "a missing title still schedules";
  EXPECT_EQ(PushSdk::Scheduled()[0].title, "");

  Fresh();
  // The reverse case: a title alone is not enough, and Init still returns normally.
  Load({{"23:00", {"h0"}, {}}}, 0);
  Init();
  EXPECT_TRUE(PushSdk::Scheduled().empty()) << "no text to show";
}

TEST_F(NotificationTest, StoredRecord) {
  NotificationData d = NotificationData::GetData();
  EXPECT_EQ(d.latestDay, 0);
  EXPECT_FALSE(d.bNoticed);
  NotificationData::SetData({12, true});
  d = NotificationData::GetData();
  EXPECT_EQ(d.latestDay, 12);
  EXPECT_TRUE(d.bNoticed);
  // This is valid JSON with the wrong type for latestDay, so the reader must handle a failed
  // conversion as well as broken text, falling back to 0.
  engine::Prefs::SetString(NotificationData::Key, "{\"latestDay\":\"x\"}");
  EXPECT_EQ(NotificationData::GetData().latestDay, 0) << "an unreadable record reads as new";
  NotificationData::Clear();
  // Clear removes the key itself instead of storing a default record.
  EXPECT_FALSE(engine::Prefs::HasKey(NotificationData::Key));
}

}  // namespace
