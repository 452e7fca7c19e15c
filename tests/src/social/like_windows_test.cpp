// The liker-gift windows' rules: when the put-in button is on and how far the count goes, and
// the item picker on its template.
#include "src/social/like_windows.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/instantiate.h"
#include "engine/testing/world.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/scroll_view.h"
#include "src/buildings/depot_proxy.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/item_proxy.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/window/ui_assets.h"
#include "tests/support/checkout_templates.h"

namespace {

// Checks the gift windows at two levels: static rules called with plain numbers, and the picker
// built from its prefab in a test world. In the second test a cell press broadcasts SelectItem,
// and a listener hands the item back through UpdateSelect, so the panel's choice is the one that
// was answered. Widgets, windows and templates are set up before the prefab is loaded and
// instantiated.
TEST(LikeGiftWindowsTest, PutInOnlyWithoutAGiftWithUnitsAndCountsUpToAHundred) {
  struct Case {
    int item, left;
    bool serverBack, enabled;
  };
  // Units left block the button: item 101 with 3 left gives false, with 0 left true. Item 0 passes
  // as well, so the last two cases differ by the server flag alone.
  for (const Case& c : {Case{101, 3, true, false}, Case{101, 0, true, true}, Case{0, 0, true, true},
                        Case{0, 0, false, false}})
    EXPECT_EQ(LikePutGiftPanel::CanPut(c.item, c.left, c.serverBack), c.enabled) << c.item << " " << c.left;
  EXPECT_EQ(LikeSelectGiftPanel::MaxCount(250), 100);
  EXPECT_EQ(LikeSelectGiftPanel::MaxCount(3), 3);
  EXPECT_EQ(LikeSelectGiftPanel::MaxCount(0), 0);
}

// The picker on its template: every giftable item has a cell in a grid that scrolls; a cell's
// press chooses its item, the chosen one again clears it, and another depot clears it too.
TEST(LikeGiftWindowsTest, ThePickerReachesEveryItemOfADepot) {
  engine::testing::World world;
  WidgetComponentRegistry();
  RegisterLikeWindows();
  test_support::CheckoutTemplates templates;
  std::vector<std::unique_ptr<ItemInfo>> held;
  std::vector<ItemInfo*> items;
  for (int i = 0; i < 24; ++i) {
    // held owns the items and items borrows them; when held grows it moves the pointers, not the
    // ItemInfo objects, so the borrowed addresses stay valid.
    held.push_back(std::make_unique<ItemInfo>(200000 + i, nullptr));
    items.push_back(held.back().get());
  }
  auto made = UIAssets::LoadNow("views/LikeSelectGiftPanel.prefab" + UIAssets::BundleExt());
  ASSERT_TRUE(made) << made.error();
  auto window = engine::assets::Instantiate(**made, nullptr);
  ASSERT_TRUE(window) << window.error();
  engine::Object* root = *window;
  auto* ui = root->GetComponent<LikeSelectGiftPanel>();
  ASSERT_TRUE(ui);
  root->SetActive(true);
  world.StepFrames(1);
  std::vector<ItemInfo*> chosen;
  Messenger::AddListener(LikeEvent::SelectItem, [&chosen, ui](const std::string&, const Values& v) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a cleared
    // choice is recorded as null.
    ItemInfo* const* item = v.empty() ? nullptr : std::any_cast<ItemInfo*>(&v[0]);
    chosen.push_back(item ? *item : nullptr);
    ui->UpdateSelect(item ? *item : nullptr);  // as the like handler answers it
  });
  ui->UpdateTab(DepotInfo::DEPOT, items);
  engine::Object* grid = root->Find(LikeSelectGiftPanel::kGrid);
  ASSERT_TRUE(grid);
  int active = 0;
  // childCount would count hidden cells too, so the active flags are summed.
  for (int i = 0; i < grid->transform().childCount(); ++i) active += grid->transform().GetChild(i)->object().activeSelf();
  EXPECT_EQ(active, 24);
  auto* sv = root->Find("CenterAnchor/items/List/Scroll")->GetComponent<engine::ui::ScrollView>();
  engine::Object* last = root->Find(std::string(LikeSelectGiftPanel::kGrid) + "/Row24");
  ASSERT_TRUE(sv && last);
  EXPECT_FALSE(sv->IsWhollyVisible(last->transform()));
  for (int step = 0; step < 40; ++step) sv->MoveRelative({0, 40, 0});
  sv->RestrictWithinBounds(true);
  EXPECT_TRUE(sv->IsWhollyVisible(last->transform())) << "the last item scrolls into view";
  // Rows count from 1, so Row24 holds items[23].
  engine::ui::EventListener::Get(last)->onClick(last);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], items[23]);
  EXPECT_EQ(ui->selectItem, items[23]);
  EXPECT_TRUE(root->Find(std::string(LikeSelectGiftPanel::kGrid) + "/Row24/toggle_select")->activeSelf());
  engine::ui::EventListener::Get(last)->onClick(last);
  EXPECT_EQ(ui->selectItem, nullptr) << "the chosen item again clears the choice";
  // Chooses the item once more; otherwise the null left by the second press would satisfy the tab
  // check.
  engine::ui::EventListener::Get(last)->onClick(last);
  ui->UpdateTab(DepotInfo::FLOWER_DEPOT, {items[0], items[1]});
  EXPECT_EQ(ui->selectItem, nullptr) << "another depot clears the choice";
  EXPECT_EQ(ui->value, 0);
  // The listener refers to chosen and ui, so it goes before the window does.
  Messenger::Cleanup();
  engine::Destroy(root);
}

}  // namespace
