// The reward list window from its shipped template: one row per reward with icon, count and
// tooltip, title and text, and OK closing it.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/testing.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/ui/dialogs/common_reward_dialog.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "tests/src/config/config_fixture.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class RewardDialogTest : public UiTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, then the item table, which has to be loaded before a test
    // opens the window because the row icons are looked up in it.
    UiTest::SetUp();
    std::vector<Bellmeadow::Config::Module_item_defConfig> defs(2);
    // The icon name is the resourceId with an "i" in front, so "coin" is expected as "icoin" and
    // "rose" as "irose".
    defs[0].itemDefId = 10000001, defs[0].resourceId = "coin";
    defs[1].itemDefId = 42010001, defs[1].resourceId = "rose";
    config_test::ConfigBundle bundle;
    bundle.Table(defs);
    engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes());
    ASSERT_TRUE(Bellmeadow::Config::ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab").ok);
  }
  // Describes the visible rows in grid order. Inactive children are skipped because the window
  // keeps rows for reuse, so childCount may be higher than the number of rewards shown.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    engine::Transform* grid = Win(WindowName::CommonRewardDialog)->transform().Find("CenterAnchor/Scroll/Grid");
    for (int i = 0; i < grid->childCount(); ++i) {
      engine::Object& row = grid->GetChild(i)->object();
      if (!row.activeSelf()) continue;
      // The reward {10000001, 120} reads "icoin x120 tip"; the " tip" part is missing when the row
      // has no tooltip listener. Icon and Count must exist in each active row, since the lookups
      // are not checked for null.
      out.push_back(row.transform().Find("Icon")->object().GetComponent<engine::ui::Sprite>()->spriteName() + " x" +
                    row.transform().Find("Count")->object().GetComponent<engine::ui::Label>()->text() +
                    (row.GetComponent<UIItemTooltipListener>() ? " tip" : ""));
    }
    return out;
  }
  config_test::TempRoots roots;
};

TEST_F(RewardDialogTest, ListsTheRewardsWithTitleAndTextAndClosesWithOk) {
  std::vector<RewardEntry> rewards = {{10000001, 120}, {42010001, 3}};
  // The window arguments go by position: the reward list, then the title, then the text.
  Open(WindowName::CommonRewardDialog, PanelMode::PopUp, true, true,
       {rewards, std::string("Well done"), std::string("Your rewards")});
  ASSERT_TRUE(ui().IsOpen(WindowName::CommonRewardDialog));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"icoin x120 tip", "irose x3 tip"}));
  engine::Object* win = Win(WindowName::CommonRewardDialog);
  EXPECT_EQ(win->transform().Find("CenterAnchor/Title")->object().GetComponent<engine::ui::Label>()->text(), "Well done");
  EXPECT_EQ(win->transform().Find("CenterAnchor/Content")->object().GetComponent<engine::ui::Label>()->text(), "Your rewards");

  ASSERT_TRUE(engine::ui::testing::TapWidget("UI Root/CommonRewardDialog/CenterAnchor/OkBtn"));
  world.StepFrames(1);
  EXPECT_FALSE(ui().IsOpen(WindowName::CommonRewardDialog));

  // Fewer rewards reuse the rows; wrongly typed arguments count as absent.
  Open(WindowName::CommonRewardDialog, PanelMode::PopUp, true, true, {std::vector<RewardEntry>{{42010001, 1}}, 7, 8});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"irose x1 tip"}));
  // The pointer from the first opening is used again, so this relies on the closed window being
  // kept and reopened. The number 7 stands where the title string belongs, which leaves the title
  // empty instead of showing "Well done" from before.
  EXPECT_EQ(win->transform().Find("CenterAnchor/Title")->object().GetComponent<engine::ui::Label>()->text(), "");
}

}  // namespace
}  // namespace uitest
