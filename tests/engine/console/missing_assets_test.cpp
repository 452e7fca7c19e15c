/*
 * Checks the watch that picks log lines about missing templates and art. Names decides for a
 * single text; a watch object collects matching lines from the log while it lives, each distinct
 * line once.
 */
#include <gtest/gtest.h>

#include "engine/console/missing_assets.h"
#include "engine/core/log.h"

using engine::Log;
using engine::LogLevel;
using engine::console::MissingAssetWatch;

namespace {

TEST(MissingAssetWatch, NamesMissingTemplatesAndArtWithoutPixels) {
  // The word template or the missing-pixels phrase makes the difference: a window that is merely
  // not loaded doesn't count, nor does a template that did load.
  struct Case { const char* text; bool missing; };
  const Case cases[] = {
      {"UIAnimationHelper: template 'Views/Item.prefab.ab' not loaded: empty", true},
      {"UIAssets: template \"UI/Nothing.prefab.ab\" not found", true},
      {"UIModule: template window FooUI is not loaded", true},
      {"art: no pixels for shop_button_seed; drawn as a placeholder", true},
      {"UIModule: call of \"Show\" on FooUI, which is not loaded", false},
      {"template \"UI/Bar.prefab.ab\" loaded", false},
      {"Map: 25070001 open", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MissingAssetWatch::Names(c.text), c.missing) << c.text;
}

TEST(MissingAssetWatch, SeesEveryLevelOnceAndStopsWithItsEnd) {
  // The log level is shared by the whole process, so it is saved here and put back at the end.
  const LogLevel saved = Log::Level();
  Log::SetLevel(LogLevel::None);  // nothing printed, the watch still sees it
  {
    MissingAssetWatch watch;
    Log::Info("art: no pixels for i-1; drawn as a placeholder");
    Log::Info("art: no pixels for i-1; drawn as a placeholder");
    Log::Warning("UIAssets: template \"views/X.prefab.ab\" not found");
    Log::Warning("something else");
    // Four lines were logged: one is a repeat and one is unrelated, which leaves two.
    ASSERT_EQ(watch.lines().size(), 2u);
    EXPECT_EQ(watch.lines()[0], "art: no pixels for i-1; drawn as a placeholder");
  }
  MissingAssetWatch later;
  // Contains the word missing but names no template or art, so it must not be collected.
  Log::Warning("nothing missing here");
  EXPECT_TRUE(later.lines().empty());
  Log::SetLevel(saved);
}

}  // namespace
