// Preloaded templates skip the bridge's load; a script replacement of a window-base hook runs
// instead of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/lua/patch_points.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class WindowBridgeTest : public UiTest {};

TEST_F(WindowBridgeTest, APreloadedWindowOpensWithinTheCallWhileOthersWaitForTheirLoad) {
  AddWindow("MailPanel");
  AddWindow("OrderPanel");
  // Loads now wait until FinishLoads, so a window that opens before then cannot have come through
  // a load.
  deferLoads = true;
  auto preloaded = engine::assets::Template::Parse(WindowJson("MailPanel"), "views/MailPanel.prefab");
  std::vector<std::string> asked;
  // Returning true means the asset has been filled in and no load is needed; false sends the
  // window down the normal loading path.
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
  // The hook is asked exactly once for each window, and finishing the deferred load does not ask
  // it again.
  EXPECT_EQ(asked, (std::vector<std::string>{"MailPanel", "OrderPanel"}));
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
  // The patch table is shared, and the registered function refers to a local of this test, so it
  // must be removed before the test returns.
  engine::lua::PatchPoints::ClearAll();
  EXPECT_EQ(replaced, (std::vector<std::string>{"MailPanel"}));
  std::vector<std::string> log = TakeLog();
  // Only OnOpen was replaced: its own log entry is missing, while Init, which has no replacement,
  // still ran once.
  EXPECT_EQ(std::count(log.begin(), log.end(), "Open MailPanel"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Init MailPanel"), 1);
}

}  // namespace
}  // namespace uitest
