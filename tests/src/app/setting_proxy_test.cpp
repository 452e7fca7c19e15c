// The player's language setting and the readers it feeds.
#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "engine/testing/world.h"
#include "src/app/setting_proxy.h"
#include "src/config/config_manager.h"
#include "src/core/language_extends.h"
#include "src/core/messenger.h"
#include "tests/engine/core/temp_dir.h"

namespace app {
namespace {

TEST(SettingProxyTest, TheStoredChoiceWinsAndAChangeIsStoredAndReadAtTheNextLookup) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
  EXPECT_EQ(SettingProxy::Instance().LanguageIndex(), 1);  // nothing stored: English
  EXPECT_EQ(SettingProxy::Instance().language(), SystemLanguage::English);

  // After Install the sprite names follow the setting: English keeps the plain name, and French,
  // index 3, adds "_fr".
  SettingProxy::Install();
  EXPECT_EQ(LanguageExtends::AutoLanguageSpriteName("btn_buy"), "btn_buy");
  SettingProxy::Instance().SetLanguageIndex(3);
  // Reading the store directly shows that the setter has already written the value, before Close.
  EXPECT_EQ(engine::Prefs::GetInt(SettingProxy::kLanguageKey), 3);
  EXPECT_EQ(SettingProxy::Instance().language(), SystemLanguage::French);
  EXPECT_EQ(LanguageExtends::AutoLanguageSpriteName("btn_buy"), "btn_buy_fr");
  EXPECT_EQ(Bellmeadow::Config::ConfigManager::LanguageIndex(), 3);
  // Index 9 has no language of its own and reads as Other.
  SettingProxy::Instance().SetLanguageIndex(9);
  EXPECT_EQ(SettingProxy::Instance().language(), SystemLanguage::Other);
  engine::Prefs::Close();
}

// The folder is declared outside the inner block, so prefs.db outlives the first World, and the
// second World has nothing but the file to read the index from.
TEST(SettingProxyTest, ANewProcessReadsTheStoredIndex) {
  engine::testing::TempDir dir;
  {
    engine::testing::World world;
    ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
    engine::Prefs::SetInt(SettingProxy::kLanguageKey, 5);
    engine::Prefs::Close();
  }
  engine::testing::World world;
  ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
  EXPECT_EQ(SettingProxy::Instance().LanguageIndex(), 5);
  EXPECT_EQ(SettingProxy::Instance().language(), SystemLanguage::Portuguese);
  engine::Prefs::Close();
}

TEST(SettingProxyTest, BuildTimersAreOnUntilTurnedOffAndEachChangeIsAnnounced) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
  int changes = 0;
  // The delegate is kept in a variable because RemoveListener below is given the same one.
  CallbackDelegate count([&changes](const std::string&, const Values&) { ++changes; });
  Messenger::AddListener(SettingProxy::kChangeBuildTimes, count);
  EXPECT_TRUE(SettingProxy::Instance().IsBuildTimes());
  SettingProxy::Instance().SetBuildTimes(false);
  EXPECT_FALSE(SettingProxy::Instance().IsBuildTimes());
  // The fallback is 1, so a result of 0 proves that the value was really stored.
  EXPECT_EQ(engine::Prefs::GetInt(SettingProxy::kBuildTimesKey, 1), 0);
  SettingProxy::Instance().SetBuildTimes(true);
  EXPECT_TRUE(SettingProxy::Instance().IsBuildTimes());
  // Two setter calls give two announcements; the reads in between add none.
  EXPECT_EQ(changes, 2);
  // The listener refers to the local counter, so it has to be removed before the test ends.
  Messenger::RemoveListener(SettingProxy::kChangeBuildTimes, count);
  engine::Prefs::Close();
}

}  // namespace
}  // namespace app
