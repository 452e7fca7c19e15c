// The stand's sell window on its template: the sub tabs under the flower tab and the opening at a
// given item, which picks the tab that lists it and chooses the item as a tap on its row does.
#include <gtest/gtest.h>

#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Bm_item_flowersellConfig.h"
#include "src/data/data_hooks.h"
#include "src/data/item_proxy.h"
#include "src/shop/shop_setup.h"
#include "src/shop/stands/flower_stand_windows.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_module.h"
#include "tests/src/map/map_fixture.h"
#include "tests/support/heard_by_tutorial.h"

namespace shop_test {
namespace {

using namespace map_test;

// The fixture's item table files 42... in the flower depot and 40... in the goods depot.
constexpr int kDaisy = 42010001, kVase = 40010001, kWrap = 50010001, kStand = 28120001;

class SellWindowTest : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    MapTest::AddTables(b);
    b.Table(std::vector<Bm_item_flowersellConfig>{{kDaisy, 1, 10, 1, 10, 16990001}, {kVase, 1, 20, 1, 10, 16990001}});
    b.Table(std::vector<Bm_building_flowershelfConfig>{{kStand, 10}});
  }
  void SetUp() override {
    MapTest::SetUp();
    UiComponentRegistry();
    InstallFlowerShop();
    Enter(TownText("[1]", {}));
  }
  FlowerStandSellUI* Open() {
    FlowerStandSellParam p;
    p.gridId = "40x67";
    p.flowerStandDefId = kStand;
    UIModule::Instance().OpenWindow("FlowerStandSellUI", {p});
    FlowerStandSellUI* w = nullptr;
    world_.StepUntil([&w] {
      UIStatePtr st = UIModule::Instance().GetLoadState("FlowerStandSellUI");
      if (st && st->UIWindow.get() && st->isOpening()) w = st->UIWindow->object().GetComponent<FlowerStandSellUI>();
      return w != nullptr;
    }, 200);
    return w;
  }
  static bool Shown(FlowerStandSellUI* w, const std::string& path) {
    engine::Object* o = w->object().Find(path);
    return o && o->activeInHierarchy();
  }
};

TEST_F(SellWindowTest, SubTabsShowOneListAndOnlyTabsWithRows) {
  ItemProxy::Instance().AddItem(kDaisy, 4);
  FlowerStandSellUI* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Shown(w, "Bkgnd/SubTabs/Tab_2402"));
  EXPECT_FALSE(Shown(w, "Bkgnd/SubTabs/Tab_2401"));  // no product in stock
  EXPECT_TRUE(Shown(w, "Bkgnd/SubTabs/Tab_28222"));
  EXPECT_FALSE(Shown(w, "Bkgnd/SubTabs/Tab_28223"));  // the store offers no gift
  w->SelectTab(FlowerStandSellUI::WrappingTab);
  EXPECT_FALSE(Shown(w, "Bkgnd/Goods"));
  EXPECT_TRUE(Shown(w, "Bkgnd/Wrappings/Wrap_default"));
  w->SelectTab(FlowerStandSellUI::FlowerDepotTab);
  EXPECT_TRUE(Shown(w, "Bkgnd/Goods/Item_42010001"));
  EXPECT_FALSE(Shown(w, "Bkgnd/Wrappings"));
  w->SelectTab(FlowerStandSellUI::GoodsTab);
  EXPECT_FALSE(Shown(w, "Bkgnd/SubTabs"));
  w->SelectTab(12345);  // no such tab: nothing changes
  EXPECT_EQ(w->m_Tab, FlowerStandSellUI::GoodsTab);
}

TEST_F(SellWindowTest, LocatingPicksTheTabAndChoosesTheItem) {
  ItemProxy::Instance().AddItem(kDaisy, 4);
  ItemProxy::Instance().AddItem(kVase, 2);
  FlowerStandSellUI* w = Open();
  ASSERT_NE(w, nullptr);
  w->Locating(kVase);
  EXPECT_EQ(w->m_Tab, FlowerStandSellUI::GoodsTab);
  EXPECT_EQ(w->m_SelectedGoods, kVase);
  EXPECT_EQ(w->count, 1);
  w->Locating(kDaisy);
  EXPECT_EQ(w->m_Tab, FlowerStandSellUI::FlowerTab);
  EXPECT_EQ(w->m_SelectedGoods, kDaisy);
  // An item without a row here changes nothing.
  w->Locating(kWrap);
  w->Locating(22010001);
  EXPECT_EQ(w->m_SelectedGoods, kDaisy);
  EXPECT_EQ(w->m_SelectedPackage, FlowerStandSellUI::DefaultWrapping);
}

// Shelving the last units of a flower asks first: nothing goes to the server until the player
// agrees, and a cancel sends nothing.
TEST_F(SellWindowTest, TheLastFlowersAreAskedAboutBeforeTheyAreSent) {
  test_support::HeardByTutorial heard;
  ItemProxy::Instance().AddItem(kVase, 2);
  FlowerStandSellUI* w = Open();
  ASSERT_NE(w, nullptr);
  w->Locating(kVase);
  w->count = 2;
  std::vector<std::function<void()>> confirm, cancel;
  DataHooks::Get().confirmLastFlower = [&](const std::vector<int>&, std::function<void()> ok, std::function<void()> no) {
    confirm.push_back(std::move(ok));
    cancel.push_back(std::move(no));
  };
  auto shelves = [this] {
    int n = 0;
    for (const std::string& s : Sent()) n += s.rfind("goods.onShelf ", 0) == 0;
    return n;
  };
  w->Confirm(true);
  ASSERT_EQ(confirm.size(), 1u);
  EXPECT_EQ(shelves(), 0);
  cancel.back()();
  EXPECT_EQ(shelves(), 0);
  EXPECT_FALSE(w->waiting);
  w->Confirm(true);
  ASSERT_EQ(confirm.size(), 2u);
  confirm.back()();
  EXPECT_EQ(shelves(), 1);
  DataHooks::Get().confirmLastFlower = nullptr;
  // The answer takes the units without asking again; the tutorial hears the sale then, with the
  // goods put up, and not before.
  using Heard = std::vector<test_support::HeardByTutorial::Event>;
  EXPECT_EQ(heard.Starting("FlowerStand.Sell"), Heard{});
  for (const auto& r : RequestQueueManager::Instance()->allRequests())
    if (r->APIName == "goods.onShelf") r->RunSucess(Json::object());
  EXPECT_EQ(confirm.size(), 2u);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kVase), 0);
  EXPECT_EQ(heard.Starting("FlowerStand.Sell"), (Heard{{"FlowerStand.Sell", kVase}}));
}

}  // namespace
}  // namespace shop_test
