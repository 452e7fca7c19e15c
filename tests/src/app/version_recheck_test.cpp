// The in-game version re-check against the reference content server, the app constants that
// follow the launch's version entry, and the first-start preference.
#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "src/app/game_main.h"
#include "src/app/game_version_manager.h"
#include "src/app/launch_fixture.h"
#include "src/config/app_const.h"
#include "src/config/app_engine.h"

namespace app::testing {
namespace {

class VersionRecheckTest : public LaunchFixture {
 protected:
  // RunToEndOrDialog is also satisfied by a dialog, so finished_ is checked on its own. A failed
  // ASSERT here leaves only this helper; the calling test goes on.
  void FinishLaunch() {
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog());
    ASSERT_TRUE(finished_) << gm()->StateText();
  }
  int VersionFileFetches() { return server_->content().Served("versionInfoConfig.json"); }
  GameVersionManager& versions() { return GameVersionManager::Instance(); }
};

TEST_F(VersionRecheckTest, RequestsDuringARunningCheckWaitForItAndRunOnceOnTheSameVersion) {
  FinishLaunch();
  // The launch has fetched the version file itself, so the counts below are taken relative to this
  // one.
  int before = VersionFileFetches();
  int first = 0, second = 0, repeated = 0;
  int identity = 0;
  versions().CheckVersion([&] { ++first; }, false);
  versions().CheckVersion([&] { ++second; }, true);
  versions().CheckVersion([&] { ++repeated; }, true, &identity);
  versions().CheckVersion([&] { ++repeated; }, true, &identity);  // replaces the waiter of the same identity
  EXPECT_TRUE(versions().isChecking());
  // Four requests leave three waiters, because the last two share an identity. Both of those count
  // into the same variable, so a value of 1 afterwards means only one of them ran.
  EXPECT_EQ(versions().waiting(), 3u);
  ASSERT_TRUE(RunUntil([&] { return !versions().isChecking(); }));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(repeated, 1);
  EXPECT_EQ(VersionFileFetches(), before + 1);
  EXPECT_EQ(versions().waiting(), 0u);

  // A later re-check fetches again.
  versions().CheckVersion([&] { ++first; }, true);
  ASSERT_TRUE(RunUntil([&] { return !versions().isChecking(); }));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(VersionFileFetches(), before + 2);
}

TEST_F(VersionRecheckTest, AnOutdatedClientEndsWithItsDialogAndTheLoginNeverGoesOn) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::string text;
    bool opensStore;
  };
  // Each change is made after a launch on 2.0.0 has finished, so only the re-check meets it. By
  // the version rules 2.1.0 is a BigVersion and leads to the store, while 2.0.1 is a SmallVersion
  // and asks for a restart.
  const Case cases[] = {
      {"newer app", [this] { Publish(tree_, "2.1.0"); }, NotiConst::APK_FORCE_UPDATE_TIP, true},
      {"newer resources", [this] { Publish(tree_, "2.0.1"); },
       NotiConst::FORCE_RESTART_UPDATE_RES_TIP, false},
      {"channel gone", [] { LaunchSettings::Current().channel = "Elsewhere"; },
       "channel error:Elsewhere", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh world and server: the row before leaves its release published or its
    // channel changed, and its check still running.
    TearDown();
    SetUp();
    FinishLaunch();
    c.change();
    bool loggedIn = false;
    versions().CheckVersion([&] { loggedIn = true; }, false);
    ASSERT_TRUE(RunUntil([&] { return gm()->dialog().has_value(); }));
    EXPECT_EQ(gm()->dialog()->text, c.text);
    // With no cancel button, confirming is the only answer, and it leads to the quit expected
    // after two more frames.
    EXPECT_FALSE(gm()->dialog()->hasCancel);
    EXPECT_TRUE(gm()->ConfirmDialog());
    world_->StepFrames(2);
    EXPECT_TRUE(gm()->quitRequested());
    EXPECT_EQ(gm()->openedUrl(), c.opensStore ? "https://store.example/bellmeadow" : "");
    EXPECT_FALSE(loggedIn);
    EXPECT_TRUE(versions().isChecking());  // only the same version ends a check
  }
}

TEST_F(VersionRecheckTest, AppConstServesTheVersionEntryOnceTheLaunchHoldsOne) {
  // The entry is static and may still be held from an earlier launch in this process. Clearing it
  // makes the values before the launch certain.
  AppConst::VersionEntry = nullptr;
  EXPECT_TRUE(AppConst::WaylaidLogEnable());
  EXPECT_NE(AppConst::requestURL(), server_->requestUrl());
  FinishLaunch();
  EXPECT_EQ(AppConst::requestURL(), server_->requestUrl());
  EXPECT_EQ(AppConst::ServerConfig(), (std::vector<std::string>{server_->requestUrl()}));
  EXPECT_TRUE(AppConst::WaylaidLogEnable());
}

TEST_F(VersionRecheckTest, TheFirstStartTimeIsWrittenOnceAndKept) {
  ASSERT_TRUE(engine::Prefs::Open(dir_ + "/prefs.db"));
  world_->clock().SetWallUtcMilliseconds(1767225600000);  // 2026-01-01 00:00:00 UTC
  // The time is read back without stepping a frame, so adding the component must already have
  // written it.
  auto* first = engine::Object::Create("Main")->AddComponent<GameMain>();
  EXPECT_EQ(engine::Prefs::GetString(NotiConst::InstalledKey), "2026-01-01 00:00:00");
  // The first component is gone before the second is added, which stands for a new start of the
  // program.
  engine::DestroyImmediate(&first->object());
  // One day later, 86400000 ms, a second write would show as 2026-01-02.
  world_->clock().SetWallUtcMilliseconds(1767225600000 + 86400000);
  engine::Object::Create("Main")->AddComponent<GameMain>();
  EXPECT_EQ(engine::Prefs::GetString(NotiConst::InstalledKey), "2026-01-01 00:00:00");
  engine::Prefs::Close();
  ASSERT_TRUE(engine::Prefs::Open(dir_ + "/prefs.db"));  // stored, not only held
  EXPECT_EQ(engine::Prefs::GetString(NotiConst::InstalledKey), "2026-01-01 00:00:00");
  engine::Prefs::Close();
}

TEST(LaunchSettingsFromAppConst, TheContentAddressAndChannelComeFromAppConfigs) {
  engine::testing::World world;
  auto& s = LaunchSettings::Current();
  s.ReadAppConst();
  EXPECT_EQ(s.channel, "Android");  // no channel configured: kept
  ASSERT_TRUE(KavelEngine::AppEngine::MergeOverride("[Update]\nCDN_HOST = http://127.0.0.1:9/cdn\nChannel = web\n"));
  // Set between the two reads, so the false expected below has to come from the second
  // ReadAppConst.
  AppConst::IsSmallPackage = false;
  s.ReadAppConst();
  EXPECT_EQ(s.webUrl, "http://127.0.0.1:9/cdn");
  EXPECT_EQ(s.channel, "web");
  EXPECT_EQ(s.apkVersion, "2.0.0");
  EXPECT_FALSE(s.isSmallPackage);
  std::string error;
  // A line that is neither a section nor a key with a value makes the merge return false and fill
  // in the error text.
  EXPECT_FALSE(KavelEngine::AppEngine::MergeOverride("not ini\n", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(AppConst::WebUrl(), "http://127.0.0.1:9/cdn");  // nothing of the bad text merged
}

}  // namespace
}  // namespace app::testing
