/*
 * Covers the helpers around the configuration store: text lookup with line breaks, picking by key,
 * quoting and checking strings, indirect lookup through type defines, language rows, store prices
 * and background cells. Tests that read configuration first write a bundle under temporary roots,
 * since the lookups go through the shared store or the settings. The others work on values and
 * rows built in place. Much of what they fix is edge behaviour: ties, empty cells, null rows and
 * window ends.
 */
#include "src/config/config_manager_ext.h"

#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "src/config/config_fixture.h"
#include "src/config/config_manager.h"

namespace {

using namespace Bellmeadow::Config;

// The stored text holds a backslash followed by n, which the plain lookup turns into a real line
// break. With 3 as second argument the text comes back as stored. An unknown id is answered with
// the id itself.
TEST(ConfigManagerExt, TextLookupTurnsBackslashNIntoLineBreaks) {
  engine::testing::World world;
  config_test::TempRoots roots;
  config_test::ConfigBundle()
      .Language(1, {{"two", "first\\nsecond"}, {"real", "a\nb"}})
      .WriteTo(roots.install(), config_test::kDefaultBundle);
  ASSERT_TRUE(ConfigManager::Instance()->StartLoad().ok);
  EXPECT_EQ(ConfigManagerExt::GetTextByConfigId("two"), "first\nsecond");
  EXPECT_EQ(ConfigManagerExt::GetTextByConfigId("real"), "a\nb");
  EXPECT_EQ(ConfigManagerExt::GetTextByConfigId("two", 3), "first\\nsecond");
  EXPECT_EQ(ConfigManagerExt::GetTextByConfigId("nope"), "nope");
  // With no settings at all the tip's text id is empty.
  engine::LogCapture log;
  EXPECT_EQ(ConfigManagerExt::RandomTip(), "");
}

// With keys 3, 5, 5 the answer is 'c', the last of the equal ones, whereas std::max_element would
// give 'b'. An empty list has no element to return, so it throws.
TEST(ConfigManagerExt, MaxByAndMinByPickTheLaterOfEqualKeys) {
  std::vector<std::pair<int, char>> a{{3, 'a'}, {5, 'b'}, {5, 'c'}};
  EXPECT_EQ(ConfigManagerExt::MaxBy(a, [](auto& p) { return p.first; }).second, 'c');
  std::vector<std::pair<int, char>> b{{2, 'a'}, {2, 'b'}, {4, 'c'}};
  EXPECT_EQ(ConfigManagerExt::MinBy(b, [](auto& p) { return p.first; }).second, 'b');
  std::vector<std::pair<int, char>> none;
  EXPECT_THROW(ConfigManagerExt::MaxBy(none, [](auto& p) { return p.first; }), std::invalid_argument);
}

TEST(ConfigManagerExt, QuotingAndInputChecks) {
  EXPECT_EQ(ConfigManagerExt::AddServerChar("hi"), "\"hi\"");
  // Quotes and backslashes are removed inside the text as well as at its ends.
  EXPECT_EQ(ConfigManagerExt::RemoveServerChar("\"a\\b\""), "ab");
  EXPECT_EQ(ConfigManagerExt::RemoveServerChar(""), "");
  // Both checks refuse a 0 even with blanks around it; a tab inside the text is refused only by
  // the Ex variant.
  EXPECT_FALSE(ModuleProfileInfoX::IsValidStringForServer(" 0 "));
  EXPECT_TRUE(ModuleProfileInfoX::IsValidStringForServer("a\tb"));
  EXPECT_FALSE(ModuleProfileInfoX::IsValidStringForServerEx(" 0 "));
  EXPECT_FALSE(ModuleProfileInfoX::IsValidStringForServerEx("a\tb"));
  EXPECT_TRUE(ModuleProfileInfoX::IsValidStringForServerEx("town"));
}

// The key names a type define, and the value of that define is what is looked up in the map:
// HomeInfo leads to "home" and so to entry 1.
TEST(ConfigManagerExt, GetByKeyFollowsTheTypeDefineValue) {
  engine::testing::World world;
  config_test::TempRoots roots;
  engine::assets::BundleWriter w;
  w.Add("TypeDefine.txt", "TypeName\tValue\nstring\tstring\nHomeInfo\thome\nBlankInfo\t\nLostInfo\tnowhere\n");
  ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots.install(), "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab")));
  // The entries "" and "HomeInfo" are there to catch shortcuts: a blank define must not find the
  // empty key, and a key must not be looked up directly.
  const std::map<std::string, int> entries{{"home", 1}, {"", 2}, {"HomeInfo", 3}};
  struct Case {
    const char* key;
    const int* expected;
  };
  const Case cases[] = {{"HomeInfo", &entries.at("home")}, {"", nullptr}, {"BlankInfo", nullptr},
                        {"LostInfo", nullptr}, {"Absent", nullptr}};
  // Pointers are compared, so a hit must be the map's own entry and not a copy.
  for (const Case& c : cases) EXPECT_EQ(ModuleProfileInfoX::GetByKey(entries, c.key), c.expected) << c.key;
}

TEST(ConfigManagerExt, LanguageConfigCopiesAnyLanguageRow) {
  EXPECT_EQ(LanguageConfig(Bm_enConfig{"t1", "Hello"}), LanguageConfig("t1", "Hello"));
  EXPECT_EQ(LanguageConfig(Bm_deConfig{"t1", "Hallo"}).value, "Hallo");
  // This form needs the conversion from a language row to stay implicit.
  LanguageConfig row = Bm_zhcnConfig{"t2", "ni hao"};
  row.value = "changed";
  EXPECT_EQ(row, LanguageConfig("t2", "changed"));
}

// A count of 3 raises the base price from 100 to 130. Without a count the base stays 100, and the
// discount gives 0.85 * 100 = 85.
TEST(ConfigManagerExt, StorePrice) {
  Module_item_storeConfig row;
  row.priceBase = 100;
  row.priceRiseRate = 10;
  row.discount = 0.85;
  row.discountStart = "1000";
  row.discountEnd = "2000";
  struct Case {
    std::int64_t now;
    std::optional<std::int32_t> count;
    std::int32_t expected;
  };
  const Case cases[] = {
      {1500, 3, 111},      // 0.85 * 130 = 110.5, rounded up
      {2000, 3, 111},      // the window includes its end
      {2001, 3, 130},      // ended one second before
      {1500, std::nullopt, 85},
  };
  for (const Case& c : cases) EXPECT_EQ(Module_item_storeConfigX::getPrice(&row, c.count, c.now), c.expected) << c.now;
  // An empty discount cell: no discount window.
  row.discountStart = "";
  // 1500 is still before the end cell, but without a start the discount does not apply and the
  // full 130 is due. A null row costs 0.
  EXPECT_EQ(Module_item_storeConfigX::getPrice(&row, 3, 1500), 130);
  EXPECT_EQ(Module_item_storeConfigX::getPrice(nullptr, 3, 1500), 0);
}

// Cells run from 0 to the ending inclusive in steps of the size, with x as the outer loop: x takes
// 0, 2, 4 and y takes 0, 2, which makes six cells.
TEST(ConfigManagerExt, BackgroundCells) {
  Bm_bgConfig row;
  row.endingX = 4;
  row.endingY = 2;
  row.sizes = {2, 2};
  std::vector<std::pair<int, int>> expected{{0, 0}, {0, 2}, {2, 0}, {2, 2}, {4, 0}, {4, 2}};
  EXPECT_EQ(Bm_bgConfigUtil::grids(&row), expected);
  EXPECT_TRUE(Bm_bgConfigUtil::grids(nullptr).empty());
  // A step of 0 would never reach the ending, so the answer must be an empty list.
  row.sizes = {0, 2};
  EXPECT_TRUE(Bm_bgConfigUtil::grids(&row).empty());
}

}  // namespace
