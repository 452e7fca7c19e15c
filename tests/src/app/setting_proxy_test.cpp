// The player's device-local settings: the language and the readers it feeds, the three switches
// and the mutes they apply.
#include <gtest/gtest.h>

#include "engine/audio/audio_types.h"
#include "engine/core/prefs.h"
#include "engine/testing/world.h"
#include "src/app/setting_proxy.h"
#include "src/config/config_manager.h"
#include "src/core/language_extends.h"
#include "tests/engine/core/temp_dir.h"

namespace app {
namespace {

TEST(SettingProxyTest, TheStoredChoiceWinsAndAChangeIsStoredAndReadAtTheNextLookup) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
  EXPECT_EQ(SettingProxy::Instance().LanguageIndex(), 1);  // nothing stored: English
  EXPECT_EQ(SettingProxy::Instance().language(), SystemLanguage::English);

  SettingProxy::Install();
  EXPECT_EQ(LanguageExtends::AutoLanguageSpriteName("btn_buy"), "btn_buy");
  SettingProxy::Instance().SetLanguageIndex(3);
  EXPECT_EQ(engine::Prefs::GetInt(SettingProxy::kLanguageKey), 3);
  EXPECT_EQ(SettingProxy::Instance().language(), SystemLanguage::French);
  EXPECT_EQ(LanguageExtends::AutoLanguageSpriteName("btn_buy"), "btn_buy_fr");
  EXPECT_EQ(Bellmeadow::Config::ConfigManager::LanguageIndex(), 3);
  SettingProxy::Instance().SetLanguageIndex(9);
  EXPECT_EQ(SettingProxy::Instance().language(), SystemLanguage::Other);
  engine::Prefs::Close();
}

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

TEST(SettingProxyTest, AFirstRunStoresEnglishAtOnce) {
  engine::testing::TempDir dir;
  engine::testing::World world;
  ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
  SettingProxy::Instance();
  EXPECT_TRUE(engine::Prefs::HasKey(SettingProxy::kLanguageKey));
  EXPECT_EQ(engine::Prefs::GetInt(SettingProxy::kLanguageKey), 1);
  engine::Prefs::Close();
}

TEST(SettingProxyTest, SwitchesReadStoredIntegersApplyMutesAndPersist) {
  engine::testing::TempDir dir;
  {
    engine::testing::World world;
    ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
    // Missing keys read as on; nothing is muted.
    EXPECT_TRUE(SettingProxy::Instance().IsMusic());
    EXPECT_TRUE(SettingProxy::Instance().IsSound());
    EXPECT_TRUE(SettingProxy::Instance().IsBuildTimes());
    EXPECT_FALSE(engine::audio::AudioTypes::IsMute(SettingProxy::kMusicAudioType));
    SettingProxy::Instance().SetIsSound(false);
    EXPECT_TRUE(engine::audio::AudioTypes::IsMute(SettingProxy::kSoundAudioType));
    EXPECT_EQ(engine::Prefs::GetInt(SettingProxy::kSoundKey), 0);
    SettingProxy::Instance().SetIsBuildTimes(false);
    engine::Prefs::SetInt(SettingProxy::kMusicKey, 0);
    engine::Prefs::SetInt(SettingProxy::kSoundKey, 7);  // any value but 0 is on
    engine::Prefs::Close();
  }
  engine::testing::World world;
  engine::audio::AudioTypes::SetMute(SettingProxy::kMusicAudioType, false);
  ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
  // The stored switches decide, and music is muted from the moment the store exists.
  EXPECT_FALSE(SettingProxy::Instance().IsMusic());
  EXPECT_TRUE(engine::audio::AudioTypes::IsMute(SettingProxy::kMusicAudioType));
  EXPECT_TRUE(SettingProxy::Instance().IsSound());
  EXPECT_FALSE(engine::audio::AudioTypes::IsMute(SettingProxy::kSoundAudioType));
  EXPECT_FALSE(SettingProxy::Instance().IsBuildTimes());
  engine::Prefs::Close();
}

}  // namespace
}  // namespace app
