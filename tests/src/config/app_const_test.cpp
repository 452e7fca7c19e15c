/*
 * Checks where each connection value comes from: the version entry when it supplies a usable one,
 * the settings tables otherwise. The fixture writes small text tables as bundles into a temporary
 * install folder before the settings are first used. Once they count as loaded, a rewritten table
 * takes effect only after an explicit reload. The last test does without the fixture because it
 * needs two worlds, one after the other.
 */
#include "src/config/app_const.h"

#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/testing/world.h"
#include "src/config/config_fixture.h"
#include "src/config/rizora_ziz.h"
#include "src/config/settings_table.h"

namespace {

class AppConstTest : public ::testing::Test {
 protected:
  // The bundle's file name is lower case while the entry inside keeps its spelling:
  // "Connection.txt" is stored in connection.txt.ab.
  void Settings(const std::string& file, const std::string& text) {
    engine::assets::BundleWriter w;
    w.Add(file, text);
    std::string lower = file;
    // The cast matters because tolower is undefined for negative char values.
    for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots.install(), "BundleResources/bundlesettinginfo/gameconfig/" + lower + ".ab")));
  }
  void SetUp() override {
    Settings("Connection.txt",
             "Id\tValue\nstring\tstring\nWEB_HOST\thttp://game\ncp_id\tid1\ncp_key\tkey1\ncp_game_id\t42\ngameId\tg1\n");
    Settings("Parameter.txt", "Id\tValue\nstring\tstring\nSDKConfigDebugMode\t1\n");
    // First use of AppConst stops the implicit loads; the main component reloads explicitly.
    AppSettings::GameConfigConnections::GetInstance();
  }
  engine::testing::World world;
  config_test::TempRoots roots;
};

TEST_F(AppConstTest, WithoutAVersionEntryTheConnectionSettingsServe) {
  // The positions are fixed: host, cp_id, cp_key, cp_game_id, gameId. The lists in the next test
  // use the same order.
  EXPECT_EQ(AppConst::ServerConfig(), (std::vector<std::string>{"http://game", "id1", "key1", "42", "g1"}));
  EXPECT_EQ(AppConst::requestURL(), "http://game");
  EXPECT_EQ(AppConst::cp_id(), "id1");
  EXPECT_EQ(AppConst::cp_game_id(), 42);
  EXPECT_TRUE(AppConst::WaylaidLogEnable());
  EXPECT_TRUE(AppConst::SDKConfigDebugMode());
  EXPECT_EQ(AppSettings::GameConfigConnections::ReloadCount, 1);
  EXPECT_EQ(AppSettings::GameConfigTypeDefines::ReloadCount, 1);
  EXPECT_EQ(AppConst::AssetDir(), "StreamingAssets/Android");
  EXPECT_EQ(AppConst::ExtName(), ".ab");
}

TEST_F(AppConstTest, TheVersionEntryWinsElementByElement) {
  // An empty, absent or unreadable element falls back to the settings on its own. In the first
  // case the empty second element gives id1 and the absent fifth gives g1, while k2 and 77 come
  // from the entry. In the second, "x" is no integer, so the game id is 42.
  struct Case {
    std::vector<std::string> list;
    std::string waylaid;
    std::string cpId, cpKey, gameId;
    int cpGameId;
    bool log;
  } cases[] = {
      {{"http://entry", "", "k2", "77"}, "true", "id1", "k2", "g1", 77, true},
      {{"http://entry", "id2", "k2", "x", "g2"}, "false", "id2", "k2", "g2", 42, false},
      {{}, "maybe", "id1", "key1", "g1", 42, false},
  };
  for (const Case& c : cases) {
    AppConst::VersionEntry = [&] { return AppConst::ServerEntry{c.list, "http://entry/api", c.waylaid}; };
    // The list comes back as it is, with its gaps; only the single getters fill them in.
    EXPECT_EQ(AppConst::ServerConfig(), c.list);
    // The address is the entry's own field, not the first element of its list.
    EXPECT_EQ(AppConst::requestURL(), "http://entry/api");
    EXPECT_EQ(AppConst::cp_id(), c.cpId);
    EXPECT_EQ(AppConst::cp_key(), c.cpKey);
    EXPECT_EQ(AppConst::gameId(), c.gameId);
    EXPECT_EQ(AppConst::cp_game_id(), c.cpGameId);
    EXPECT_EQ(AppConst::WaylaidLogEnable(), c.log) << c.waylaid;
  }
}

TEST_F(AppConstTest, AGameIdThatIsNoIntegerFails) {
  Settings("Connection.txt", "Id\tValue\nstring\tstring\ncp_game_id\tabc\n");
  // The fixture has already used the settings, so the new text is read only through this reload. A
  // bad number here has no further source behind it and throws, unlike one in the version entry.
  AppSettings::GameConfigConnections::GetInstance().ReloadAll();
  EXPECT_THROW(AppConst::cp_game_id(), std::invalid_argument);
}

// First use counts the settings as loaded; a test after it (a fresh world) reads its own files.
TEST(AppConstResetTest, TheSettingsFirstUseMarkedLoadedAreReadAgainAfterAReset) {
  {
    engine::testing::World world;
    config_test::TempRoots roots;
    // Only the side effect counts: this first use marks the settings as loaded. The block then
    // ends that world before the next one is created.
    AppConst::SDKConfigDebugMode();
  }
  engine::testing::World world;
  config_test::TempRoots roots;
  engine::assets::BundleWriter w;
  w.Add("TypeDefine.txt", "TypeName\tValue\nstring\tstring\nNetwork_maxTryTime\t10\n");
  ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots.install(), "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab")));
  // The count is back at 0, so the lookup below has to read the table written for this world.
  EXPECT_EQ(AppSettings::GameConfigTypeDefines::ReloadCount, 0);
  EXPECT_EQ(RizoraZiz::ConstValue("Network_maxTryTime"), 10);
}

}  // namespace
