/*
 * Exercises the configuration store from launch to later reloads: which bundle is read, what the
 * lookups answer, and what stays in place when a load fails. Each test writes bundles into the
 * temporary install or data folder, sets the content branch if it needs one, and calls StartLoad,
 * which reports through both its return value and a callback. The store is a shared instance, and
 * the branch and the language source are global too, so the fixture resets those two around the
 * tests. Many checks compare table pointers, because keeping the very same table is how a skipped
 * or failed load shows.
 */
#include "src/config/config_manager.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "src/config/app_data.h"
#include "src/config/app_engine.h"
#include "src/config/config_fixture.h"
#include "src/config/rows/all_rows.h"

namespace {

using namespace Bellmeadow::Config;
using config_test::ConfigBundle;
using config_test::kDefaultBundle;

// Each pair is a level and its exp, kept in the order given, since Find without a predicate
// depends on the first row.
std::vector<Module_profile_levelConfig> Levels(std::initializer_list<std::pair<int, int>> v) {
  std::vector<Module_profile_levelConfig> rows;
  for (auto [level, exp] : v) rows.push_back({level, exp});
  return rows;
}

class ConfigManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { AppData::Reset(); }
  // The language source has to be cleared here because a test may install a lambda that refers to
  // its own local variable, which is gone once the test body returns.
  void TearDown() override {
    AppData::Reset();
    ConfigManager::SetLanguageIndexSource({});
  }
  ConfigManager& store() { return *ConfigManager::Instance(); }

  engine::testing::World world;
  config_test::TempRoots roots;
};

TEST_F(ConfigManagerTest, LaunchLoadsDefaultBundleAndLookupsFollowTheRules) {
  ConfigBundle()
      .Table(Levels({{1, 0}, {2, 50}, {3, 120}}))
      .Table(std::vector<Bm_game_system_unlockConfig>{})
      .Language(1, {{"hello", "Hello\\nworld"}})
      .WriteTo(roots.install(), kDefaultBundle);
  // The callback has to run exactly once and before StartLoad returns, as the count is checked
  // right after the call.
  int calls = 0;
  ConfigLoadResult r = store().StartLoad([&](const ConfigLoadResult& got) {
    ++calls;
    EXPECT_TRUE(got.ok);
  });
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(calls, 1);

  auto levels = store().FindTable<Module_profile_levelConfig>();
  ASSERT_TRUE(levels);
  EXPECT_EQ(levels->size(), 3u);
  // Without a predicate: the first row, and the very list FindTable answers.
  EXPECT_EQ(store().Find<Module_profile_levelConfig>()->level, 1);
  // Equal pointers show that no copy is made when there is no predicate.
  EXPECT_EQ(store().FindAll<Module_profile_levelConfig>(), levels);
  // A predicate stops at the first match; no match is an empty list, not nothing.
  EXPECT_EQ(store().Find<Module_profile_levelConfig>([](auto& r) { return r.exp > 10; })->level, 2);
  auto none = store().FindAll<Module_profile_levelConfig>([](auto& r) { return r.level > 9; });
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  // An empty table: Find answers nothing; a missing table: nothing with or without a predicate.
  EXPECT_EQ(store().Find<Bm_game_system_unlockConfig>(), nullptr);
  EXPECT_EQ(store().FindAll<Bm_errorcodeConfig>([](auto&) { return true; }), nullptr);
  EXPECT_EQ(store().FindTable<Bm_errorcodeConfig>(), nullptr);
  // By full name, as the script host asks.
  const ConfigTable* byName = store().FindTable("Bellmeadow.Config.Module_profile_levelConfig");
  ASSERT_TRUE(byName);
  // Index 2 is the third row, level 3 with exp 120; the JSON keeps the table's row order.
  EXPECT_EQ(byName->ToJson()[2]["exp"], 120);
  // The store hands out the text as written, with its backslash and n; turning that into a line
  // break is left to the caller.
  EXPECT_EQ(store().GetLanguageTxt("hello"), "Hello\\nworld");
}

TEST_F(ConfigManagerTest, TextsFollowTheLanguageAtEveryCall) {
  ConfigBundle()
      .Language(1, {{"ok", "OK"}})
      .Language(2, {{"ok", "Gut"}})
      .WriteTo(roots.install(), kDefaultBundle);
  ASSERT_TRUE(store().StartLoad().ok);
  int language = 1;
  // The source is asked again at each lookup, so changing the variable switches the texts without
  // another load.
  ConfigManager::SetLanguageIndexSource([&] { return language; });
  EXPECT_EQ(store().GetLanguageTxt("ok"), "OK");
  EXPECT_EQ(store().GetLanguageTxt("missing"), "missing");
  language = 2;
  EXPECT_EQ(store().GetLanguageTxt("ok"), "Gut");
  language = 5;  // no texts at all for this language
  EXPECT_EQ(store().GetLanguageTxt("ok"), "ok");
}

// A lookup that finds no text is noted, so that a label showing its id is known for what it is,
// whatever the id's shape.
TEST_F(ConfigManagerTest, AMissedLookupIsNotedAndALabelShowingItsIdIsKnown) {
  ConfigBundle().Language(1, {{"ok", "OK"}, {"claim", "Claimed"}}).WriteTo(roots.install(), kDefaultBundle);
  ASSERT_TRUE(store().StartLoad().ok);
  ConfigManager::SetLanguageIndexSource([] { return 1; });
  // A label is reported only after its id was looked up in vain; looking like an id is not enough.
  EXPECT_FALSE(store().ShowsMissedId("Reward")) << "never looked up";
  EXPECT_EQ(store().GetLanguageTxt("Reward"), "Reward");
  EXPECT_EQ(store().GetLanguageTxt("daily reward\\ntitle"), "daily reward\\ntitle");
  // "Claimed" is the text stored under "claim", not an id, so this lookup misses. The table below
  // expects it not to be reported all the same.
  EXPECT_EQ(store().GetLanguageTxt("Claimed"), "Claimed");  // a text looked up as if it were an id
  EXPECT_EQ(store().GetLanguageTxt("ok"), "OK");
  // White space is ignored in the comparison, because a label may wrap: "dailyreward title"
  // matches the missed id "daily reward\ntitle". The rest must match as a whole, so "Rewards" does
  // not count as "Reward".
  const struct {
    const char* printed;
    bool shows;
  } cases[] = {
      {"Reward", true},               // an id without underscores or digits
      {"daily reward\ntitle", true},  // wrapped, its written line break turned into one
      {"dailyreward title", true},
      {"OK", false},                  // the text found
      {"ok", false},                  // an id that was found
      {"Claimed", false},             // missed, but a text of the language: it reads right
      {"Rewards", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(store().ShowsMissedId(c.printed), c.shows) << c.printed;
}

TEST_F(ConfigManagerTest, BranchReloadsAndEmptyOrMasterKeepsTables) {
  ConfigBundle().Table(Levels({{1, 0}})).WriteTo(roots.install(), kDefaultBundle);
  // The branch name is appended to "data" in the file name, so branch live_2 reads datalive_2.ab.
  ConfigBundle()
      .Table(Levels({{1, 0}, {2, 7}}))
      .WriteTo(roots.install(), "BundleResources/bundlesettinginfo/configuration/datalive_2.ab");
  ASSERT_TRUE(store().StartLoad().ok);
  auto first = store().FindTable<Module_profile_levelConfig>();

  // Once tables are in place, neither value causes another read. The callback still has to run, or
  // a caller waiting for it would never go on; the loaded flag tells the two outcomes apart.
  for (const char* keep : {"", "master"}) {
    AppData::PHP_VER = keep;
    bool called = false;
    ConfigLoadResult r = store().StartLoad([&](const ConfigLoadResult&) { called = true; });
    EXPECT_TRUE(called);
    EXPECT_FALSE(r.loaded);
    // The same pointer, not merely equal rows: the table was left alone.
    EXPECT_EQ(store().FindTable<Module_profile_levelConfig>(), first);
  }
  AppData::PHP_VER = "live_2";
  ConfigLoadResult r = store().StartLoad();
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(store().FindTable<Module_profile_levelConfig>()->size(), 2u);
  // Every login with that branch reads it again.
  EXPECT_TRUE(store().StartLoad().loaded);
  // The rows a caller held stay valid after the swap.
  EXPECT_EQ(first->size(), 1u);
}

TEST_F(ConfigManagerTest, UnsafeBranchIsRefusedAndDefaultBundleStays) {
  ConfigBundle().Table(Levels({{1, 0}})).WriteTo(roots.install(), kDefaultBundle);
  engine::LogCapture log;
  // The branch becomes part of a file name, so separators, parent folders, blanks and non-ASCII
  // letters make it count as no branch at all.
  for (const char* bad : {"../x", "a/b", "a b", "x\\y", "é"}) {
    AppData::PHP_VER = bad;
    EXPECT_EQ(ConfigManager::ContentBranch(), "") << bad;
  }
  // A refused branch behaves like an empty one: the load succeeds with the default bundle and its
  // single row.
  AppData::PHP_VER = "../../etc";
  ConfigLoadResult r = store().StartLoad();
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(store().FindTable<Module_profile_levelConfig>()->size(), 1u);
}

TEST_F(ConfigManagerTest, DownloadedBundleWinsOverShippedOne) {
  ConfigBundle().Table(Levels({{1, 0}})).WriteTo(roots.install(), kDefaultBundle);
  // Both copies have the same relative path and differ only in their row count, so a size of 3
  // proves that the data folder was looked at first.
  ConfigBundle().Table(Levels({{1, 0}, {2, 1}, {3, 2}})).WriteTo(roots.data(), kDefaultBundle);
  ASSERT_TRUE(store().StartLoad().ok);
  EXPECT_EQ(store().FindTable<Module_profile_levelConfig>()->size(), 3u);
}

TEST_F(ConfigManagerTest, FailedReloadKeepsOldTablesAndReportsWhere) {
  ConfigBundle().Table(Levels({{1, 0}})).WriteTo(roots.install(), kDefaultBundle);
  ASSERT_TRUE(store().StartLoad().ok);
  // Kept to compare against after each failure: the store must still answer this same table.
  auto held = store().FindTable<Module_profile_levelConfig>();

  // A valid serialized level table. The cases below break something around it: its length, its
  // entry name or the class it is stored under.
  std::string good = engine::nrbf::WriteList(Levels({{1, 0}, {2, 2}}), {FullNameOf<Module_profile_levelConfig>()});
  struct Case {
    const char* what;
    ConfigBundle bundle;
    // An empty text is found in any error, so the last case checks only that the load fails.
    const char* expected;  // a part of the error
  };
  std::vector<Case> cases;
  // Cutting the stream after 40 bytes must give an error that names the entry and the byte
  // position.
  cases.push_back({"truncated stream", ConfigBundle().Raw("Bellmeadow.Config.Bm_gameConfig.bytes", good.substr(0, 40)),
                   "Bm_gameConfig.bytes\": byte"});
  // The folder in front of an entry name does not make it another table, so the two entries
  // collide instead of one silently replacing the other.
  cases.push_back({"table twice",
                   ConfigBundle()
                       .Raw("Bellmeadow.Config.Module_profile_levelConfig.bytes", good)
                       .Raw("x/Bellmeadow.Config.Module_profile_levelConfig.bytes", good),
                   "a second table"});
  // The dictionary itself is valid and so is language 1 beside it; the entry name "en" alone makes
  // the whole load fail.
  cases.push_back({"language not a number", ConfigBundle().Language(1, {{"a", "b"}}).Raw("en.bytes",
                   engine::nrbf::WriteDictionary(std::vector<std::pair<std::string, std::string>>{{"a", "b"}})),
                   "decimal index"});
  // Level rows stored under the error code table's name: their columns do not exist in that class,
  // which must be an error rather than rows left at their defaults.
  cases.push_back({"columns of another class",
                   ConfigBundle().Raw("Bellmeadow.Config.Bm_errorcodeConfig.bytes", good), "no such member"});
  cases.push_back({"not a bundle", ConfigBundle(), ""});

  engine::LogCapture log;
  // A named branch is read at every call, so each pass of the loop really loads the file it has
  // just overwritten.
  AppData::PHP_VER = "broken";
  for (auto& c : cases) {
    std::string path = "BundleResources/bundlesettinginfo/configuration/databroken.ab";
    // This case needs a file that is no archive at all, so plain text is written and its bundle
    // object stays unused.
    if (std::string(c.what) == "not a bundle") {
      engine::Files::WriteAtomic(*engine::Files::JoinUnder(roots.install(), path), "not a zip archive");
    } else {
      c.bundle.WriteTo(roots.install(), path);
    }
    bool called = false;
    ConfigLoadResult r = store().StartLoad([&](const ConfigLoadResult& got) {
      called = true;
      EXPECT_FALSE(got.ok);
    });
    EXPECT_TRUE(called) << c.what;
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
    // Some of these bundles contain readable parts, yet none of them may reach the store: tables
    // are replaced only when the whole bundle has loaded.
    EXPECT_EQ(store().FindTable<Module_profile_levelConfig>(), held) << c.what;
  }
  // A missing bundle file fails the same way.
  AppData::PHP_VER = "absent";
  // The earlier table must survive here too, although this branch has no file to open.
  EXPECT_FALSE(store().StartLoad().ok);
  EXPECT_EQ(store().FindTable<Module_profile_levelConfig>(), held);
}

TEST_F(ConfigManagerTest, CloneSharesNothingWithTheStoredRow) {
  Bm_storyConfig row;
  row.costs = {{"721818000002", 3}};
  auto copy = ConfigManager::Clone(row);
  ASSERT_TRUE(copy);
  EXPECT_EQ(*copy, row);
  // The change is made inside a nested list, since a copy that shared its inner elements would
  // still have compared equal above.
  copy->costs[0].cost = 99;
  EXPECT_EQ(row.costs[0].cost, 3);
  // The lower-case clone takes a whole list and answers a new one with the same number of rows.
  auto list = ConfigManager::clone(std::vector<Bm_storyConfig>{row, row});
  ASSERT_TRUE(list);
  EXPECT_EQ(list->size(), 2u);
}

}  // namespace
