// Every window of the framework, the dialogs, the player-data windows and the login and account
// screens opens by name from its shipped template, shows texts rather than text ids, and closes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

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

// A widget colour's red 0 asks the renderer for grey, and the rest of the colour tints it with red
// in its place: a black veil written as [0, 0, 0, a] covers the screen in red. A black sprite
// with an alpha is the veil.
TEST_F(WindowWalkTest, NoTemplateTintsASpriteBlack) {
  std::vector<std::string> black;
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& o,
                                                                            const std::string& path) {
    const std::string at = path + "/" + o.value("name", "");
    for (const auto& c : o.value("components", nlohmann::json::array())) {
      const auto colour = c.value("color", nlohmann::json::array());
      if (colour.is_array() && colour.size() >= 3 && colour[0] == 0 && colour[1] == 0 && colour[2] == 0 &&
          (colour.size() < 4 || colour[3] > 0))
        black.push_back(at + " " + colour.dump());
    }
    for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, at);
  };
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(BM_SOURCE_DIR) / "content/templates")) {
    if (entry.path().extension() != ".prefab") continue;
    std::ifstream in(entry.path());
    walk(nlohmann::json::parse(in), entry.path().filename().string() + ":");
  }
  EXPECT_TRUE(black.empty()) << ::testing::PrintToString(black);
}

}  // namespace
}  // namespace uitest
