// The level-up windows and the count picker from their shipped templates, over real records and
// player data: what they show, what the reward window grants, and how both close.
#include <gtest/gtest.h>

#include "engine/ui/panel.h"
#include "engine/ui/testing.h"
#include "engine/ui/widget.h"
#include "src/config/rows/Module_profile_levelup_bonusConfig.h"
#include "src/core/messenger.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/data/data_hooks.h"
#include "src/ui/pickers/select_depot_item_ui.h"
#include "src/ui/pickers/select_item_count_ui.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/window/popup_proxy.h"
#include "tests/src/data/data_fixture.h"
#include "english_texts.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using Bonus = Bellmeadow::Config::Module_profile_levelup_bonusConfig;
namespace t = engine::ui::testing;

// Coin rewards go straight into the player's token, and each level grants a different amount (100,
// 7 and 3), so a sum shows which levels were paid.
constexpr const char* kCoins = "0721111000001";
constexpr const char* kFlower = "0720142010001";  // item 42010001

// All tests here run on the same small tables and player payload. Expected cells, counts and sums
// derive from the three bonus rows in SetUp, so changing a row changes what several tests must
// expect.
class LevelUpWindowTest : public UiTest {
 protected:
  // Tables are written to a bundle and loaded through ConfigManager before the player data is
  // initialised. If the load fails, ASSERT_TRUE leaves SetUp at once and the steps after it do not
  // run.
  void SetUp() override {
    UiTest::SetUp();
    using namespace Bellmeadow::Config;
    std::vector<Module_profile_levelConfig> levels;
    for (int l = 1; l <= 11; ++l) levels.push_back({l, 10 * l});
    std::vector<Module_item_defConfig> defs = {data_test::Def(42010001, 4201), data_test::Def(40010001, 4001),
                                               data_test::Def(22060005, 2206), data_test::Def(11000001, 1100)};
    // Each row holds a level, its rewards, the unlocked item ids, their counts and their new
    // marks. Ids, counts and marks pair up by position, and the mark list may be longer than the
    // id list. Level 5 thus gives 40010001 a count of 1 without a mark and 42010001 a count of 0
    // with one. Level 7 has one reward and no unlocks.
    std::vector<Bonus> bonus = {
        Bonus{5, {{kCoins, 100}, {kFlower, 2}}, {"40010001", "42010001"}, {1, 0}, {0, 1, 0, 0}},
        Bonus{6, {{kCoins, 7}}, {"40010001", "22060005"}, {2, 1}, {1, 0, 0}},
        Bonus{7, {{kCoins, 3}}, {}, {}, {}},
    };
    config_test::ConfigBundle bundle;
    bundle.Table(levels).Table(defs).Table(bonus).Language(1, EnglishTexts());
    engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes());
    ASSERT_TRUE(ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab").ok);
    DataManager::Instance()->Init(*DataUtility::CopyDataStructure<GameInitAck>(data_test::OwnPayload(7, 4)));
    // The hook is static while the lambda holds this fixture's address, so TearDown must take it
    // off before the fixture goes.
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
      // A zero count is printed as a single space, so a marked cell without a count reads as two
      // spaces and "new": one space from the label, one from the suffix.
      out.push_back(count + (cell.transform().Find("new_mark")->object().activeSelf() ? " new" : ""));
    }
    return out;
  }
  std::string Label(const std::string& path) { return t::LabelText("UI Root/" + path); }

  config_test::TempRoots roots;
  int activities = 0;
};

// Walks one window through its whole life: queued, opened by the queue, closed, closed again, then
// broadcast to. The steps build on each other. The grants are checked before the button is tapped,
// which shows that they come with the opening and not with the closing.
TEST_F(LevelUpWindowTest, TheQueuedRewardWindowShowsEveryGainedLevelGrantsTheRewardsAndMovesTheQueueOn) {
  auto& user = UserDataManager::Instance();
  int coins = user.user->token, flowers = ItemProxy::Instance().GetItemCount(42010001);
  UserExpChangedData notice;
  // Going from 4 to 6 gains levels 5 and 6; the old level itself does not count.
  notice.oldLevel = 4, notice.newLevel = 6;
  PopupProxy::Instance().NewOrClear();
  UserLevelUpRewardUI::AddPopopEvent(notice);
  EXPECT_FALSE(ui().IsOpen(WindowName::UserLevelUpRewards)) << "shown by the queue, not at once";
  PopupProxy::Instance().StartPopUp();
  world.StepFrames(2);
  ASSERT_TRUE(ui().IsOpen(WindowName::UserLevelUpRewards));

  EXPECT_EQ(Label("UserLevelUpRewardUI/Root/Title"), "Level rewards");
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
  // The window's object outlives its closing, so the component can still be fetched and told to
  // close again.
  Win(WindowName::UserLevelUpRewards)->GetComponent<UserLevelUpRewardUI>()->onClose();  // a second close
  world.StepFrames(3);
  EXPECT_EQ(activities, 1) << "the follow-ups run once per opening";
  EXPECT_EQ(PopupProxy::Instance().needPopPanels().count(UserLevelUpRewardUI::kEvent), 0u);
  EXPECT_EQ(user.user->token, coins + 107) << "closing grants nothing more";

  Messenger::Broadcast(UserLevelUpRewardUI::kEvent);  // the listener was one shot
  world.StepFrames(2);
  EXPECT_FALSE(ui().IsOpen(WindowName::UserLevelUpRewards));
}

// Both windows' unlock rows: the cells stand centred in the row's visible part however many there
// are, and each cell's count is printed clear of its picture (whose own name is printed in it).
TEST_F(LevelUpWindowTest, TheCellsStandCentredInTheirRowWithTheirCountsClearOfThePictures) {
  // The cell counts follow from the bonus rows: level 7 has one reward, level 6 two unlocks and
  // one reward, level 5 two unlocks and two rewards. The reward window takes the new level and
  // then the old one, so {7, 6} covers level 7 alone and shows one cell.
  struct Case {
    const char* window;
    Values args;
    std::size_t cells;
  };
  const Case cases[] = {{WindowName::UserLevelUpTip, {7}, 1},
                        {WindowName::UserLevelUpTip, {6}, 3},
                        {WindowName::UserLevelUpTip, {5}, 4},
                        {WindowName::UserLevelUpRewards, {7, 6}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " with " + std::to_string(c.cells) + " cells");
    Open(c.window, PanelMode::Cover, false, true, c.args);
    world.StepFrames(2);
    ASSERT_TRUE(ui().IsOpen(c.window));
    engine::Transform* row = Win(c.window)->transform().Find("Root/Unlock");
    ASSERT_NE(row, nullptr);
    auto* panel = row->object().GetComponent<engine::ui::Panel>();
    ASSERT_NE(panel, nullptr);
    // The region's x is the centre of the visible part in the row's own space, which is why the
    // cells are measured relative to the row as well.
    const engine::ui::Vec4 clip = panel->finalClipRegion();
    engine::Transform* grid = row->Find("Grid");
    // The start values lie far outside any layout, so the first active cell replaces both. Without
    // cells they would average to 0 and could look centred, so the number of cells is checked
    // separately.
    float left = 1e9f, right = -1e9f;
    std::size_t shown = 0;
    for (int i = 0; i < grid->childCount(); ++i) {
      engine::Transform& cell = *grid->GetChild(i);
      if (!cell.object().activeSelf()) continue;
      ++shown;
      engine::ui::Bounds b = engine::ui::CalculateRelativeWidgetBounds(*row, cell);
      left = std::min(left, b.min.x);
      right = std::max(right, b.max.x);
      engine::ui::Bounds icon = engine::ui::CalculateRelativeWidgetBounds(cell, *cell.Find("item_icon"));
      engine::ui::Bounds count = engine::ui::CalculateRelativeWidgetBounds(cell, *cell.Find("item_count"));
      // With y growing upward, a count is clear when its top is at or below the picture's bottom,
      // or when it starts at or beyond the picture's right edge. Touching edges pass.
      EXPECT_TRUE(count.max.y <= icon.min.y || count.min.x >= icon.max.x)
          << "the count (" << count.min.x << " " << count.min.y << " " << count.max.x << " " << count.max.y
          << ") is printed on the picture (" << icon.min.x << " " << icon.min.y << " " << icon.max.x << " "
          << icon.max.y << ")";
    }
    EXPECT_EQ(shown, c.cells);
    EXPECT_NEAR((left + right) / 2, clip.x, 1.0f) << "cells from " << left << " to " << right;
    // The first three cases open the same window, so each one is closed and given frames to finish
    // before the next opens.
    ui().CloseWindow(c.window);
    world.StepFrames(3);
  }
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
  // With 4 flowers owned, 1 to 10 stops at 4, 0 to 2 starts at 1, and 8 to 10 lies wholly above
  // the stock and falls back to 4. With nothing owned the single entry is 0, and it cannot be
  // chosen.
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
    // Cleared here so that the checks below see what this tap reports and nothing from an earlier
    // case.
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

  // Only the item, the maximum and the callback are set. The close button is then hidden, and the
  // mask is the way out that gets tested.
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

// A picker window from a small template: a tab grid and an item grid in a clipped scroll view.
constexpr const char* kPickerJson = R"({"name": "COCSelectDepotItemUI", "layer": 5,
  "components": [{"type": "Panel", "depth": 0},
    {"type": "SelectDepotItemUI", "m_LBTitle": "@Title", "m_LBStorageEmpty": "@Empty", "m_GridTabs": "@Tabs",
     "m_GridItems": "@Scroll/Grid", "m_SVItems": "@Scroll"}],
  "children": [
    {"name": "Title", "layer": 5, "position": [0, 250, 0], "components": [{"type": "Label", "text": "", "depth": 2}]},
    {"name": "Empty", "layer": 5, "components": [{"type": "Label", "text": "", "depth": 2}]},
    {"name": "Tabs", "layer": 5, "position": [-300, 200, 0], "components": [{"type": "Grid", "cellWidth": 120, "cellHeight": 60}]},
    {"name": "Scroll", "layer": 5, "components": [
      {"type": "Panel", "depth": 1, "clipping": "SoftClip", "baseClipRegion": [0, 0, 500, 300]},
      {"type": "ScrollView", "movement": "Vertical"}], "children": [
      {"name": "Grid", "layer": 5, "position": [-180, 100, 0], "components": [
        {"type": "Grid", "cellWidth": 120, "cellHeight": 120, "maxPerLine": 4}]}]}
  ]})";
// The collider covers the same 110 by 50 as the sprite, so a tap on the visible tab hits it. The
// tests read the depot's name from the child lb_depot_name.
constexpr const char* kTabJson = R"({"name": "Tab", "layer": 5, "components": [
    {"type": "Sprite", "width": 110, "height": 50, "depth": 3}, {"type": "BoxCollider", "size": [110, 50, 0]},
    {"type": "EventListener"}, {"type": "Toggle", "group": 3}],
  "children": [{"name": "lb_depot_name", "layer": 5, "components": [{"type": "Label", "text": "", "depth": 4}]}]})";
constexpr const char* kCellJson = R"({"name": "Cell", "layer": 5, "components": [
    {"type": "Sprite", "width": 100, "height": 100, "depth": 3}, {"type": "BoxCollider", "size": [100, 100, 0]},
    {"type": "EventListener"}],
  "children": [{"name": "item_count", "layer": 5, "components": [{"type": "Label", "text": "", "depth": 4}]}]})";

// Adds a small picker window and hooks that answer which depot an item belongs to. Tests steer the
// tabs through depotsBuilt and depotContents, so no real depots have to be set up.
class DepotPickerTest : public LevelUpWindowTest {
 protected:
  void SetUp() override {
    LevelUpWindowTest::SetUp();
    templates["views/COCSelectDepotItemUI.prefab"] = kPickerJson;
    // The hook reads depotsBuilt at each call, so a test can still switch the depots off after
    // SetUp. Returning false means that the item has no depot.
    DataHooks::Get().depotOf = [this](int itemDefId, DataHooks::DepotInfo& out) {
      if (!depotsBuilt) return false;
      // Integer division keeps the leading digits: 42010001 / 1000000 = 42 gives 2402, 40010001
      // gives 2401, and 22060005 gives 22, which has no depot.
      int w = itemDefId / 1000000 == 42 ? 2402 : itemDefId / 1000000 == 40 ? 2401 : 0;
      if (!w) return false;
      out.warehouseId = w;
      out.buildingDefId = w == 2402 ? 42010001 : 40010001;
      return true;
    };
    // Loading the window without opening it yields the component early, so its tab and cell
    // templates can be set before the first opening needs them.
    auto state = ui().GetLoadState("COCSelectDepotItemUI");
    ASSERT_TRUE(state);
    picker = Win("COCSelectDepotItemUI")->GetComponent<SelectDepotItemUI>();
    picker->m_GridTabsTemplate = *engine::assets::Template::Parse(kTabJson, "Tab");
    picker->m_GridItemsTemplate = *engine::assets::Template::Parse(kCellJson, "Cell");
  }
  void TearDown() override {
    // The hooks are global and depotOf refers to this fixture, so both are cleared here. For tests
    // that leave depotContents unset this changes nothing.
    DataHooks::Get().depotOf = nullptr;
    DataHooks::Get().depotContents = nullptr;
    LevelUpWindowTest::TearDown();
  }
  void OpenWith(std::optional<std::vector<ItemInfo*>> items, bool onlySpecified = true) {
    SelectDepotItemUI::OpenParam p;
    p.title = "Pick";
    p.onlySpecifyItemList = onlySpecified;
    p.listItems = std::move(items);
    Open("COCSelectDepotItemUI", PanelMode::Cover, false, true, {p});
    world.StepFrames(2);
  }
  std::vector<std::string> ActiveChildren(const std::string& path) {
    std::vector<std::string> out;
    engine::Transform* g = Win("COCSelectDepotItemUI")->transform().Find(path);
    for (int i = 0; i < g->childCount(); ++i)
      if (g->GetChild(i)->object().activeSelf()) out.push_back(g->GetChild(i)->object().name());
    return out;
  }
  std::string Shown(const std::string& path) {
    return Win("COCSelectDepotItemUI")->transform().Find(path)->object().GetComponent<engine::ui::Label>()->text();
  }
  // Lists the warehouse ids in the order of the picker's container, which can differ from the
  // order of the tabs on screen.
  std::vector<int> Tabs() {
    std::vector<int> out;
    for (auto& [w, tab] : picker->m_DicDepotTab) out.push_back(w);
    return out;
  }
  SelectDepotItemUI* picker = nullptr;
  bool depotsBuilt = true;
};

// The offered items belong to depots 2402, 2401 and 2402 again. That makes two tabs, with 2402
// first because its item comes first; the repeated flower adds a second cell but no third tab.
TEST_F(DepotPickerTest, TabsFollowTheOfferedItemsDepotsAndTheFirstOpens) {
  ItemProxy& items = ItemProxy::Instance();
  ItemInfo* flower = items.GetItemInfo(42010001);
  ItemInfo* goods = items.GetItemInfo(40010001);
  OpenWith(std::vector<ItemInfo*>{flower, goods, flower});
  EXPECT_EQ(ActiveChildren("Tabs"), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(t::LabelText("UI Root/COCSelectDepotItemUI/Tabs/0/lb_depot_name"), "Flower") << "flower depot first";
  EXPECT_EQ(t::LabelText("UI Root/COCSelectDepotItemUI/Tabs/1/lb_depot_name"), "Tool");
  EXPECT_EQ(Tabs(), (std::vector<int>{2401, 2402}));
  EXPECT_EQ(picker->data.m_CurrClickedWarehouseId, 2402) << "the first tab is tapped at open";
  EXPECT_EQ(ActiveChildren("Scroll/Grid"), (std::vector<std::string>{"42010001", "42010001"}));
  // The name takes the place of the title "Pick" that was passed in at opening.
  EXPECT_EQ(Shown("Title"), ID::ItemName(42010001)) << "the depot's name";
  EXPECT_EQ(Shown("Empty"), "");

  ASSERT_TRUE(t::TapWidget("UI Root/COCSelectDepotItemUI/Tabs/1"));
  EXPECT_EQ(picker->data.m_CurrClickedWarehouseId, 2401);
  EXPECT_EQ(ActiveChildren("Scroll/Grid"), (std::vector<std::string>{"40010001"}));

  // The first tap selects the item. The second moves it to the last selected slot and selects it
  // again, so both slots hold the same id.
  ASSERT_TRUE(t::TapWidget("UI Root/COCSelectDepotItemUI/Scroll/Grid/40010001"));
  ASSERT_TRUE(t::TapWidget("UI Root/COCSelectDepotItemUI/Scroll/Grid/40010001"));
  EXPECT_EQ(picker->data.m_SelectedItem.itemDefId, 40010001);
  EXPECT_EQ(picker->data.m_LastSelectedItem.itemDefId, 40010001) << "a second tap passes the same item twice";

  // Not only the offered items: a tab shows its depot's whole contents.
  DataHooks::Get().depotContents = [](int warehouseId) {
    return warehouseId == 2401 ? std::vector<int>{40010001, 22060005} : std::vector<int>{};
  };
  // 22060005 was not offered, and depotOf knows no depot for it. It still appears, because with
  // onlySpecified off the cells come from depotContents.
  OpenWith(std::vector<ItemInfo*>{goods}, false);
  EXPECT_EQ(Tabs(), (std::vector<int>{2401}));
  EXPECT_EQ(ActiveChildren("Scroll/Grid"), (std::vector<std::string>{"40010001", "22060005"}));
  EXPECT_EQ(picker->data.m_SelectedItem.itemDefId, -1) << "a new opening clears the selection";
  EXPECT_EQ(picker->data.m_LastSelectedItem.itemDefId, 40010001);
}

TEST_F(DepotPickerTest, WithoutDepotsTheWholeListShowsAndAnEmptyListSaysSo) {
  // Must be set before the opening, since the tabs are made then. With no depot for either item
  // there is no tab to filter by, and the list appears whole in its given order.
  depotsBuilt = false;
  ItemInfo* flower = ItemProxy::Instance().GetItemInfo(42010001);
  ItemInfo* goods = ItemProxy::Instance().GetItemInfo(40010001);
  OpenWith(std::vector<ItemInfo*>{goods, flower});
  EXPECT_TRUE(Tabs().empty());
  EXPECT_EQ(ActiveChildren("Tabs"), std::vector<std::string>{});
  EXPECT_EQ(ActiveChildren("Scroll/Grid"), (std::vector<std::string>{"40010001", "42010001"}));
  EXPECT_EQ(picker->data.m_SelectedItem.itemDefId, -1);

  OpenWith(std::vector<ItemInfo*>{});
  EXPECT_EQ(ActiveChildren("Scroll/Grid"), std::vector<std::string>{});
  // A lookup that merely returned its own id would satisfy this line too, so the next one rules
  // that out.
  EXPECT_EQ(Shown("Empty"), UIText::GetTextByConfigId("common_hint_storageEmpty"));
  EXPECT_NE(Shown("Empty"), "common_hint_storageEmpty") << "a text, not its id";
}

}  // namespace
}  // namespace uitest
