// Preloaded templates skip the bridge's load; window scripts run on every hook of the
// script-bridging controller, between the framework's step and the window base's.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/lua/patch_points.h"
#include "src/ui/window/ui_window_script.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class WindowBridgeTest : public UiTest {};

TEST_F(WindowBridgeTest, APreloadedWindowOpensWithinTheCallWhileOthersWaitForTheirLoad) {
  AddWindow("MailPanel");
  AddWindow("OrderPanel");
  deferLoads = true;
  auto preloaded = engine::assets::Template::Parse(WindowJson("MailPanel"), "views/MailPanel.prefab");
  std::vector<std::string> asked;
  UIModule::PreloadedUI = [&](const std::string& name, engine::assets::TemplatePtr& asset) {
    asked.push_back(name);
    if (name != "MailPanel") return false;
    asset = *preloaded;
    return true;
  };
  Open("MailPanel", PanelMode::Cover);
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
  Open("OrderPanel", PanelMode::Cover);
  EXPECT_FALSE(ui().IsOpen("OrderPanel"));
  EXPECT_EQ(ui().LoadingUICount(), 1);
  FinishLoads();
  EXPECT_TRUE(ui().IsOpen("OrderPanel"));
  EXPECT_EQ(asked, (std::vector<std::string>{"MailPanel", "OrderPanel"}));
}

TEST_F(WindowBridgeTest, AWindowScriptRunsBetweenTheFrameworkAndTheWindowBase) {
  AddWindow("MailPanel");
  UIWindowScripts::Register("MailPanel", {
      [](UIController* c) { TestPanel::log.push_back("script init " + c->UIName); },
      [](UIController* c, const Values& a) { TestPanel::log.push_back("script open " + c->UIName + " " + std::to_string(a.size())); },
      [](UIController* c) { TestPanel::log.push_back("script close " + c->UIName); },
      [](UIController* c) { TestPanel::log.push_back("script destroy " + c->UIName); },
  });
  Open("MailPanel", PanelMode::Cover, true, true, {1, 2});
  ui().CloseWindow("MailPanel");
  ui().DestroyWindow("MailPanel");
  world.StepFrames(1);
  std::vector<std::string> log = TakeLog();
  std::vector<std::string> hooks;
  for (const std::string& l : log)
    if (l.rfind("Depth", 0) != 0) hooks.push_back(l);
  EXPECT_EQ(hooks, (std::vector<std::string>{"script init MailPanel", "Init MailPanel", "script open MailPanel 2",
                                             "Open MailPanel", "script close MailPanel", "Close MailPanel",
                                             "script destroy MailPanel"}));
}

TEST_F(WindowBridgeTest, AScriptReplacementOfAWindowBaseHookRunsInsteadOfIt) {
  AddWindow("MailPanel");
  std::vector<std::string> replaced;
  // The test window base keeps the base type name.
  engine::lua::PatchPoints::Register("UIBasePanel", "OnOpen", 0, [&](const std::vector<engine::lua::Value>& args) {
    replaced.push_back(std::get<std::string>(args.at(0)));
    return engine::lua::Value{};
  });
  Open("MailPanel", PanelMode::Cover);
  engine::lua::PatchPoints::ClearAll();
  EXPECT_EQ(replaced, (std::vector<std::string>{"MailPanel"}));
  std::vector<std::string> log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Open MailPanel"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Init MailPanel"), 1);
}

}  // namespace
}  // namespace uitest
