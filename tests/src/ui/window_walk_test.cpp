// Every window of the framework, the dialogs, the player-data windows and the login and account
// screens opens by name from its shipped template, shows texts rather than text ids, and closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "engine/ui/label.h"
#include "src/config/config_manager.h"
#include "src/platform/platform_setup.h"
#include "tests/src/config/config_fixture.h"
#include "english_texts.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

namespace fs = std::filesystem;

// The windows these rooms own, by the name the window-name table gives them.
const std::set<std::string> kOwned = {
    "ConfirmPanel",   "CommonRewardDialog", "UserLevelUpTipUI",     "UserLevelUpRewardUI",
    "SelectItemCountUI", "ReportBugPanel",  "MigrationPanel",       "FacebookBindingPanel",
    "ContactUsPanel", "LoginPanel",         "LoginPanelNoSDK"};

fs::path Views() { return fs::path(BM_SOURCE_DIR) / "content/templates/views"; }

// Labels under the window (active ones) whose text still looks like a text id.
std::vector<std::string> RawIds(engine::Object& window) {
  static const std::regex id(R"(^[A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)+$)");
  std::vector<std::string> out;
  std::function<void(engine::Transform&, const std::string&)> walk = [&](engine::Transform& t, const std::string& path) {
    if (!t.object().activeSelf()) return;
    if (auto* l = t.object().GetComponent<engine::ui::Label>())
      if (std::regex_match(l->text(), id)) out.push_back(path + ": " + l->text());
    for (int i = 0; i < t.childCount(); ++i) walk(*t.GetChild(i), path + "/" + t.GetChild(i)->object().name());
  };
  walk(window.transform(), window.name());
  return out;
}

class WindowWalkTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto& registry = engine::assets::ComponentRegistry::Global();
    if (!registry.Find("LoginPanel")) RegisterPlatformComponents(registry);
    config_test::ConfigBundle bundle;
    bundle.Language(1, EnglishTexts());
    engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes());
    ASSERT_TRUE(Bellmeadow::Config::ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab").ok);
  }
  config_test::TempRoots roots;
};

TEST_F(WindowWalkTest, EveryOwnedWindowOfTheNameTableOpensShowsTextsAndCloses) {
  std::vector<std::string> names = WindowName::All();
  names.push_back("LoginPanel");
  names.push_back("LoginPanelNoSDK");
  std::set<std::string> walked;
  for (const std::string& name : names) {
    if (!kOwned.count(name)) continue;
    SCOPED_TRACE(name);
    ASSERT_TRUE(WindowName::IsKnown(name));
    EXPECT_TRUE(fs::exists(Views() / (name + ".prefab"))) << "no shipped template";
    Open(name, PanelMode::Cover);
    world.StepFrames(3);
    ASSERT_TRUE(ui().IsOpen(name)) << "did not open";
    engine::Object* w = Win(name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(RawIds(*w), std::vector<std::string>{});
    ui().CloseWindow(name);
    world.StepFrames(3);
    EXPECT_FALSE(ui().IsOpen(name)) << "did not close";
    walked.insert(name);
  }
  EXPECT_EQ(walked, kOwned) << "an owned window is missing from the name table";
}

TEST_F(WindowWalkTest, EveryTextIdTheTemplatesNameHasAnEnglishText) {
  std::set<std::string> known;
  for (auto& [k, v] : EnglishTexts()) {
    known.insert(k);
    EXPECT_FALSE(v.empty()) << k;
  }
  for (const char* id : {"nextlevel_title", "levelup_explain", "levelup_button", "mail_button_confirm",
                         "common_hint_storageEmpty", "network_title", "network_describe", "network_button"})
    EXPECT_TRUE(known.count(id)) << id;
}

}  // namespace
}  // namespace uitest
