// The level-up windows and the count picker from their shipped templates, over real records and
// player data: what they show, what the reward window grants, and how both close.
#include <gtest/gtest.h>

#include "engine/ui/testing.h"
#include "src/config/rows/Module_profile_levelup_bonusConfig.h"
#include "src/core/messenger.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/ui/pickers/select_item_count_ui.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/window/popup_proxy.h"
#include "tests/src/data/data_fixture.h"
#include "english_texts.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using Bonus = Bellmeadow::Config::Module_profile_levelup_bonusConfig;
namespace t = engine::ui::testing;

constexpr const char* kCoins = "0721111000001";
constexpr const char* kFlower = "0720142010001";  // item 42010001

class LevelUpWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    using namespace Bellmeadow::Config;
    std::vector<Module_profile_levelConfig> levels;
    for (int l = 1; l <= 11; ++l) levels.push_back({l, 10 * l});
    std::vector<Module_item_defConfig> defs = {data_test::Def(42010001, 4201), data_test::Def(40010001, 4001),
                                               data_test::Def(22060005, 2206), data_test::Def(11000001, 1100)};
    std::vector<Bonus> bonus = {
        Bonus{5, {{kCoins, 100}, {kFlower, 2}}, {"40010001", "42010001"}, {1, 0}, {0, 1, 0, 0}},
        Bonus{6, {{kCoins, 7}}, {"40010001", "22060005"}, {2, 1}, {1, 0, 0}},
    };
    config_test::ConfigBundle bundle;
    bundle.Table(levels).Table(defs).Table(bonus).Language(1, EnglishTexts());
    engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes());
    ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab").ok);
    DataManager::Instance()->Init(*DataUtility::CopyDataStructure<GameInitAck>(data_test::OwnPayload(7, 4)));
    UserLevelUpRewardUI::OnUserLevelUpActivities = [this] { ++activities; };
  }
  void TearDown() override {
    UserLevelUpRewardUI::OnUserLevelUpActivities = nullptr;
    UiTest::TearDown();
  }
  // The unlock row's active cells: "id count" plus " new" when marked.
  std::vector<std::string> Cells(const std::string& window) {
    std::vector<std::string> out;
    engine::Transform* grid = Win(window)->transform().Find("Root/Unlock/Grid");
    for (int i = 0; i < grid->childCount(); ++i) {
      engine::Object& cell = grid->GetChild(i)->object();
      if (!cell.activeSelf()) continue;
      std::string count = cell.transform().Find("item_count")->object().GetComponent<engine::ui::Label>()->text();
      out.push_back(count + (cell.transform().Find("new_mark")->object().activeSelf() ? " new" : ""));
    }
    return out;
  }
  std::string Label(const std::string& path) { return t::LabelText("UI Root/" + path); }

  config_test::TempRoots roots;
  int activities = 0;
};

TEST_F(LevelUpWindowTest, TheQueuedRewardWindowShowsEveryGainedLevelGrantsTheRewardsAndMovesTheQueueOn) {
  auto& user = UserDataManager::Instance();
  int coins = user.user->token, flowers = ItemProxy::Instance().GetItemCount(42010001);
  UserExpChangedData notice;
  notice.oldLevel = 4, notice.newLevel = 6;
  PopupProxy::Instance().NewOrClear();
  UserLevelUpRewardUI::AddPopopEvent(notice);
  EXPECT_FALSE(ui().IsOpen(WindowName::UserLevelUpRewards)) << "shown by the queue, not at once";
  PopupProxy::Instance().StartPopUp();
  world.StepFrames(2);
  ASSERT_TRUE(ui().IsOpen(WindowName::UserLevelUpRewards));

  EXPECT_EQ(Label("UserLevelUpRewardUI/Root/Title"), "Next level");
  EXPECT_EQ(Label("UserLevelUpRewardUI/Root/Level"), "Level 6 brings:");
  EXPECT_EQ(Label("UserLevelUpRewardUI/Root/OkBtn/Label"), "Great!");
  // Unlocks of 6 then 5 merged (40010001: 2 new + 1; a count of 0 shows blank), then the
  // rewards merged apart.
  EXPECT_EQ(Cells(WindowName::UserLevelUpRewards), (std::vector<std::string>{"+3 new", "+1", "  new", "+107", "+2"}));
  EXPECT_EQ(user.user->token, coins + 107) << "both levels' coins";
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), flowers + 2);
  EXPECT_FALSE(Utility::IsPlayerInputBlocked());
  EXPECT_FALSE(Win(WindowName::UserLevelUpRewards)->transform().Find("ClickMask")->object().activeSelf());

  ASSERT_TRUE(t::TapWidget("UI Root/UserLevelUpRewardUI/Root/OkBtn"));
  world.StepFrames(3);
  EXPECT_FALSE(ui().IsOpen(WindowName::UserLevelUpRewards));
  Win(WindowName::UserLevelUpRewards)->GetComponent<UserLevelUpRewardUI>()->onClose();  // a second close
  world.StepFrames(3);
  EXPECT_EQ(activities, 1) << "the follow-ups run once per opening";
  EXPECT_EQ(PopupProxy::Instance().needPopPanels().count(UserLevelUpRewardUI::kEvent), 0u);
  EXPECT_EQ(user.user->token, coins + 107) << "closing grants nothing more";

  Messenger::Broadcast(UserLevelUpRewardUI::kEvent);  // the listener was one shot
  world.StepFrames(2);
  EXPECT_FALSE(ui().IsOpen(WindowName::UserLevelUpRewards));
}

TEST_F(LevelUpWindowTest, ThePreviewShowsOneLevelAndGrantsNothing) {
  int coins = UserDataManager::Instance().user->token;
  Open(WindowName::UserLevelUpTip, PanelMode::Cover, false, true, {5});
  world.StepFrames(2);
  ASSERT_TRUE(ui().IsOpen(WindowName::UserLevelUpTip));
  EXPECT_EQ(Label("UserLevelUpTipUI/Root/Level"), "Level 5 brings:");
  // A count of 0 shows blank; the rewards row stays empty, rewards join the unlock row.
  EXPECT_EQ(Cells(WindowName::UserLevelUpTip), (std::vector<std::string>{"+1", "  new", "+100", "+2"}));
  EXPECT_EQ(UserDataManager::Instance().user->token, coins);
  engine::Transform* rewards = Win(WindowName::UserLevelUpTip)->transform().Find("Root/Rewards/Grid");
  for (int i = 0; i < rewards->childCount(); ++i) EXPECT_FALSE(rewards->GetChild(i)->object().activeSelf());
  ASSERT_TRUE(t::TapWidget("UI Root/UserLevelUpTipUI/Root/OkBtn"));
  world.StepFrames(2);
  EXPECT_FALSE(ui().IsOpen(WindowName::UserLevelUpTip));
}

TEST_F(LevelUpWindowTest, TheCountPickerOffersOwnedAmountsReportsTheChoiceAndClosesOnlyWhenAsked) {
  ItemInfo* flower = ItemProxy::Instance().GetItemInfo(42010001);  // 4 owned
  ASSERT_NE(flower, nullptr);
  ItemInfo none(22060005, nullptr);
  std::vector<std::pair<int, int>> chosen;
  struct Case {
    ItemInfo* item;
    int min, max;
    std::vector<int> values;
    bool canChoose;
  } cases[] = {{flower, 1, 10, {1, 2, 3, 4}, true}, {flower, 0, 2, {1, 2}, true}, {flower, 8, 10, {4}, true},
               {&none, 1, 10, {0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.min);
    SelectItemCountUI::OpenParam p;
    p.title = "Give";
    p.itemInfo = c.item;
    p.minCount = c.min, p.maxCount = c.max;
    p.btnTxt = "Choose";
    p.selectCallback = [&](int id, int count) { chosen.emplace_back(id, count); };
    SelectItemCountUI::Open(p);
    world.StepFrames(2);
    ASSERT_TRUE(ui().IsOpen(WindowName::SelectItemCountUI));
    auto* picker = Win(WindowName::SelectItemCountUI)->GetComponent<SelectItemCountUI>()->m_CountSelectUI.get();
    EXPECT_EQ(*picker->m_ShowParam.items, c.values);
    EXPECT_EQ(Label("SelectItemCountUI/Root/Count"), std::to_string(c.values.front()));
    EXPECT_EQ(Label("SelectItemCountUI/Root/SelectBtn/Label"), "Choose");
    chosen.clear();
    EXPECT_EQ(t::TapWidget("UI Root/SelectItemCountUI/Root/SelectBtn"), c.canChoose) << "greyed without stock";
    world.StepFrames(1);
    if (c.canChoose) EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{{c.item->itemDefId, c.values.front()}}));
    else EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(ui().IsOpen(WindowName::SelectItemCountUI)) << "a choice leaves it open";
    SelectItemCountUI::Close();
    world.StepFrames(2);
    EXPECT_FALSE(ui().IsOpen(WindowName::SelectItemCountUI));
  }
  SelectItemCountUI::Close();  // not open: nothing happens

  SelectItemCountUI::OpenParam p;
  p.itemInfo = flower, p.maxCount = 3;
  p.selectCallback = [&](int id, int count) { chosen.emplace_back(id, count); };
  SelectItemCountUI::Open(p);
  world.StepFrames(2);
  EXPECT_FALSE(Win(WindowName::SelectItemCountUI)->transform().Find("Root/CloseBtn")->object().activeSelf());
  chosen.clear();
  ASSERT_TRUE(t::TapWidget("UI Root/SelectItemCountUI/Mask"));
  world.StepFrames(2);
  EXPECT_FALSE(ui().IsOpen(WindowName::SelectItemCountUI)) << "the mask closes it";
  EXPECT_TRUE(chosen.empty()) << "without a choice";
}

}  // namespace
}  // namespace uitest
