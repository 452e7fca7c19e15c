// The layout check's rules on a real window, the reward list from its shipped template, through
// the console's `layout`: a title whose text id found no text, and a list drawing fewer rows than
// the rewards it holds, each flagged with the fault put in and not once mended.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/ui/dialogs/common_reward_dialog.h"
#include "src/ui/ui_text.h"
#include "src/ui/window_commands.h"
#include "tests/src/config/config_fixture.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class LayoutRulesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    std::vector<Bellmeadow::Config::Module_item_defConfig> defs(2);
    defs[0].itemDefId = 10000001, defs[0].resourceId = "coin";
    defs[1].itemDefId = 42010001, defs[1].resourceId = "rose";
    config_test::ConfigBundle bundle;
    bundle.Table(defs).Language(1, {{"reward_title", "Well done"}});
    engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes());
    ASSERT_TRUE(Bellmeadow::Config::ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab").ok);
    Bellmeadow::Config::ConfigManager::SetLanguageIndexSource([] { return 1; });
    RegisterWindowCommands(console);
  }
  void TearDown() override {
    Bellmeadow::Config::ConfigManager::SetLanguageIndexSource({});
    UiTest::TearDown();
  }

  // The findings of `kind` ("raw name", "unreached") the console's check gives the open window.
  std::vector<std::string> Findings(const std::string& kind) {
    std::vector<std::string> out;
    std::istringstream lines(console.Execute("layout CommonRewardDialog report").message);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("  " + kind + " ", 0) == 0) out.push_back(line.substr(2));
    return out;
  }
  engine::Object* Row(int i) {
    return &Win(WindowName::CommonRewardDialog)->transform().Find("CenterAnchor/Scroll/Grid")->GetChild(i)->object();
  }

  config_test::TempRoots roots;
  std::ostringstream out;
  engine::console::Console console{world.app(), out};
};

TEST_F(LayoutRulesTest, ATitleWhoseIdFoundNoTextIsFlaggedWhateverItsShape) {
  const std::vector<RewardEntry> rewards = {{10000001, 120}};
  // An id of no id's shape: no underscore, no digits.
  Open(WindowName::CommonRewardDialog, PanelMode::PopUp, true, true,
       {rewards, UIText::GetTextByConfigId("Well done today"), std::string()});
  world.StepFrames(2);
  const auto flagged = Findings("raw name");
  ASSERT_EQ(flagged.size(), 1u);
  EXPECT_NE(flagged[0].find("CommonRewardDialog/CenterAnchor/Title"), std::string::npos) << flagged[0];
  EXPECT_NE(flagged[0].find(": Well done today"), std::string::npos) << flagged[0];
  // Mended: the id the texts hold.
  Open(WindowName::CommonRewardDialog, PanelMode::PopUp, true, true,
       {rewards, UIText::GetTextByConfigId("reward_title"), std::string()});
  world.StepFrames(2);
  EXPECT_EQ(Findings("raw name"), std::vector<std::string>{});
}

TEST_F(LayoutRulesTest, AListDrawingFewerRowsThanItsRewardsOrAnEmptyFirstRowIsFlagged) {
  const std::vector<RewardEntry> rewards = {{10000001, 120}, {42010001, 3}};
  struct Case {
    const char* what;
    int hidden;  // the row a faulty filler leaves out, -1 for none
    const char* finding;
  };
  const Case cases[] = {
      {"every reward has its row", -1, nullptr},
      {"the last reward has no row", 1, "2 entries, 1 of 2 cells drawn"},
      {"the first row stays empty", 0, "2 entries, 1 of 2 cells drawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(WindowName::CommonRewardDialog, PanelMode::PopUp, true, true, {rewards, std::string("Well done"), std::string()});
    world.StepFrames(2);
    if (c.hidden >= 0) Row(c.hidden)->SetActive(false);
    const auto flagged = Findings("unreached");
    if (!c.finding) {
      EXPECT_EQ(flagged, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(flagged.size(), 1u);
    EXPECT_NE(flagged[0].find("CommonRewardDialog/CenterAnchor/Scroll/Grid: " + std::string(c.finding)), std::string::npos)
        << flagged[0];
  }
}

}  // namespace
}  // namespace uitest
