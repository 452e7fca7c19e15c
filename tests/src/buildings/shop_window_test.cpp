// The building shop built from its shipped templates over a small store table: tab order,
// cell order, sub tabs, jumping to an item, and the inventory from the server's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/device.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/scroll_view.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "engine/ui/register.h"
#include "src/ui/widgets/widget_components.h"
#include "src/buildings/construction_unlock_tip_ui.h"
#include "src/buildings/factory_thing_item.h"
#include "src/buildings/flower_shop_cells.h"
#include "src/buildings/secondary_tab.h"
#include "src/buildings/thing_factory_run.h"
#include "src/buildings/thing_factory_ui.h"
#include "src/map/map_geometry.h"
#include "src/map/map_windows.h"
#include "src/map/shop_drag.h"
#include "engine/world/camera_focus.h"
#include "engine/world/map_camera.h"
#include "engine/world/physics2d.h"
#include "engine/world/touch_camera.h"
#include "src/map/map_focus.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/guide_hooks.h"
#include "src/data/item_proxy.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/shop_setup.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_hooks.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

Module_item_storeConfig Store(int id, std::string weight, int level, std::string secondary = "0") {
  Module_item_storeConfig s;
  s.itemDefId = id;
  s.storeType = 1;
  s.weight = std::move(weight);
  s.weight_secondary = std::move(secondary);
  s.level = level;
  s.displayType = 1;
  s.moneyType = "0741111000001";
  s.priceBase = 10;
  s.discount = 1.0;
  return s;
}

class ShopWindow : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {4, 0, 10, 9, 12}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1), Block(4, {4}, 2)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(4)});
    const std::vector<int> ids = {28020001, 28030001, 28040001, 28050001, 22070001, 22070002,
                                  22080001, 22090001, 22010001, 23030001, 22990001};
    std::vector<Bm_buildingConfig> rows;
    std::vector<Module_item_defConfig> defs;
    for (int id : ids) {
      if (id != 22990001) rows.push_back(Row(id, 1, 1, true, id / 1000000 == 23 ? 2 : 1));
      defs.push_back(data_test::Def(id, id / 10000));
    }
    b.Table(rows);
    b.Table(defs);
    // Stored in one order, shown in another: keys order as text ("10_" before "2_"), cells by
    // unlock level, sub tabs by their keys. The first row is the inventory rows' template.
    // The flower shop's pivot, at the corner of its land (where a test stands the shop).
    Bm_gameConfig game;
    game.wallMiddles = {9, 12};
    b.Table(std::vector<Bm_gameConfig>{game});
    b.Table(std::vector<Module_item_storeConfig>{
        Store(28020001, "10_shop_tab_facility", 1), Store(28030001, "2_shop_tab_building", 5),
        Store(28040001, "2_shop_tab_building", 1), Store(28050001, "2_shop_tab_building", 2),
        Store(22070002, "3_shop_tab_outdoors", 1, "2_b"), Store(22070001, "3_shop_tab_outdoors", 1, "1_a"),
        Store(22080001, "4_shop_tab_mixed", 1), Store(22090001, "4_shop_tab_mixed", 1, "1_c")});
  }
  void SetUp() override {
    MapTest::SetUp();
    Enter(TownText("1,4", {}));
    WidgetComponentRegistry();  // the toolkit and widget components the templates use
    UserDataManager::Instance().user->level = 2;
    InstallThingFactoryUI();
    root_ = engine::Object::Create("UI Root");
    engine::Object* w = MakeFromTemplate("views/ThingFactoryUI.prefab", root_);
    ASSERT_NE(w, nullptr);
    shop_ = w->GetComponent<ThingFactoryUI>();
    ASSERT_NE(shop_, nullptr);
    shop_->InitPanel();
  }
  std::vector<std::string> PageNames() {
    std::vector<std::string> out;
    for (auto& p : shop_->tabContents) out.push_back(p.get() ? p->name() : "?");
    return out;
  }
  std::vector<std::string> CellOrder(const std::string& gridPath) {
    std::vector<std::string> out;
    engine::Object* g = shop_->GridContainer->Find(gridPath);
    if (!g) return {"no grid " + gridPath};
    for (engine::Transform* t : g->GetComponent<engine::ui::Grid>()->GetChildList(true)) out.push_back(t->object().name());
    return out;
  }
  SecondaryTab* Sub(const std::string& page) {
    engine::Object* o = shop_->GridContainer->Find(page);
    return o ? o->GetComponent<SecondaryTab>() : nullptr;
  }
  engine::Object* root_ = nullptr;
  ThingFactoryUI* shop_ = nullptr;
};

TEST_F(ShopWindow, TabsFollowTheTextOrderOfTheirKeysWithTheInventoryLast) {
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"10_shop_tab_facility", "2_shop_tab_building", "3_shop_tab_outdoors",
                                                   "4_shop_tab_mixed", "7_shop_tab_inventory"}));
  ASSERT_EQ(shop_->vToggles.size(), 5u);
  EXPECT_EQ(shop_->vToggles[0]->weight, "10_shop_tab_facility");
  EXPECT_EQ(shop_->vToggles[4]->weight, "7_shop_tab_inventory");
  EXPECT_EQ(shop_->selectToggleIndex, 0);
  EXPECT_TRUE(shop_->tabContents[0]->activeSelf());
  EXPECT_FALSE(shop_->tabContents[1]->activeSelf());
  // The rest of a key names the tab's icon and text.
  EXPECT_EQ(shop_->vToggles[1]->NormalIcon->spriteName(), "shop_tab_building");
  EXPECT_EQ(ThingFactoryUI::GetWithoutNumber("7_shop_tab_inventory"), "shop_tab_inventory");
  EXPECT_EQ(ThingFactoryUI::GetWithoutNumber("plain"), "plain");
}

TEST_F(ShopWindow, CellsComeUnlockedFirstThenByUnlockLevel) {
  // At level 2: 28040001 (level 1) and 28050001 (level 2) are open, 28030001 (level 5) is locked.
  EXPECT_EQ(CellOrder("2_shop_tab_building/Scroll/Grid"), (std::vector<std::string>{"28040001", "28050001", "28030001"}));
  auto* locked = shop_->GridContainer->Find("2_shop_tab_building/Scroll/Grid/28030001")->GetComponent<FactoryThingItem>();
  EXPECT_TRUE(locked->isLock());
  EXPECT_EQ(locked->Describe(), "cell 28030001 locked");
  EXPECT_TRUE(locked->Lock->object().activeSelf());
  EXPECT_EQ(locked->ItemDesc->text(), "extensions_unlockLevel");
}

// A new login loads the payload again and makes every item record anew: the shop's cells read
// their items' new records when it opens (they kept the freed ones, and the shop crashed).
TEST_F(ShopWindow, CellsReadTheirItemsAgainAfterANewPayload) {
  auto* cell = shop_->GridContainer->Find("2_shop_tab_building/Scroll/Grid/28040001")->GetComponent<FactoryThingItem>();
  ASSERT_NE(cell, nullptr);
  Enter(TownText("1,4", {}));
  shop_->object().SetActive(false);
  shop_->object().SetActive(true);
  EXPECT_EQ(cell->item, ItemProxy::Automatic().GetItemInfo(28040001));
}

TEST_F(ShopWindow, SubTabsOrderByKeyAndOneMarkedRowMakesATabOfSubTabs) {
  SecondaryTab* outdoors = Sub("3_shop_tab_outdoors");
  ASSERT_NE(outdoors, nullptr);
  ASSERT_EQ(outdoors->topIcons.size(), 2u);
  EXPECT_EQ(outdoors->topIcons[0]->name(), "1_a");
  EXPECT_EQ(outdoors->topIcons[1]->name(), "2_b");
  EXPECT_EQ(outdoors->tabList[0]->name(), "1_a");
  EXPECT_EQ(outdoors->topIcons[0]->GetComponent<engine::ui::Sprite>()->spriteName(), "a_1");
  EXPECT_EQ(outdoors->topIcons[1]->GetComponent<engine::ui::Sprite>()->spriteName(), "b");
  EXPECT_TRUE(outdoors->tabList[0]->activeSelf());
  EXPECT_FALSE(outdoors->tabList[1]->activeSelf());
  // The arrows step within the icons and grey at the ends.
  outdoors->onLeftBtnClicked();
  EXPECT_EQ(outdoors->index, 0);
  outdoors->onRightBtnClicked();
  outdoors->onRightBtnClicked();
  EXPECT_EQ(outdoors->index, 1);
  EXPECT_EQ(outdoors->topIcons[1]->GetComponent<engine::ui::Sprite>()->spriteName(), "b_1");
  // One row off the marker is enough for sub tabs: the marked row gets the marker's page.
  SecondaryTab* mixed = Sub("4_shop_tab_mixed");
  ASSERT_NE(mixed, nullptr);
  ASSERT_EQ(mixed->tabList.size(), 2u);
  EXPECT_EQ(mixed->tabList[0]->name(), "0");
  EXPECT_EQ(mixed->tabList[1]->name(), "1_c");
}

TEST_F(ShopWindow, LocatingSelectsTheItemsTabAndSubTab) {
  shop_->Locating(22070002);
  EXPECT_EQ(shop_->selectToggleIndex, 2);
  EXPECT_TRUE(shop_->tabContents[2]->activeSelf());
  EXPECT_FALSE(shop_->tabContents[0]->activeSelf());
  EXPECT_EQ(Sub("3_shop_tab_outdoors")->index, 1);
  // No store row: nothing moves.
  shop_->Locating(99990001);
  EXPECT_EQ(shop_->selectToggleIndex, 2);
  shop_->selectToggle(-1);
  shop_->selectToggle(9);
  EXPECT_EQ(shop_->selectToggleIndex, 2);
}

TEST_F(ShopWindow, TheInventoryListsTheFirstEntrysOwnedBuildingsNewestFirst) {
  // 22010001 is owned once (the town's item list); 23030001 is a shop thing owned none; 22990001
  // has no building row. The second player entry is never read.
  const Json answer = Json::parse(R"({"code": 0,
      "7": {"a": {"itemDefId": 22010001, "count": 1, "updateTime": 5},
            "b": {"itemDefId": 22990001, "count": 1, "updateTime": 7},
            "c": {"itemDefId": 23030001, "count": 1, "updateTime": 9}},
      "8": {"d": {"itemDefId": 28020001, "count": 1, "updateTime": 11}}})");
  ItemProxy::Instance().AddItem(23030001, 1);
  shop_->GetBuildingItems(answer);
  SecondaryTab* inv = Sub("7_shop_tab_inventory");
  ASSERT_NE(inv, nullptr);
  EXPECT_EQ(inv->topIcons.size(), 3u);
  auto names = [&](int page) {
    std::vector<std::string> out;
    for (engine::Transform* t : inv->GridOf(page)->GetChildList(true)) out.push_back(t->object().name());
    return out;
  };
  EXPECT_EQ(names(0), (std::vector<std::string>{"23030001", "22010001"}));
  EXPECT_EQ(names(1), (std::vector<std::string>{"23030001"}));
  EXPECT_EQ(names(2), (std::vector<std::string>{"22010001"}));
  auto* cell = inv->GridOf(0)->object().Find("22010001")->GetComponent<FactoryThingItem>();
  EXPECT_EQ(cell->displayType(), 3);
  EXPECT_TRUE(cell->Stock->object().activeSelf());
  EXPECT_EQ(cell->Stock->text(), "machine_goods_product");
  // Gone from stock, the cell hides.
  ItemProxy::Instance().ReduceItem(22010001, 1);
  cell->RefreshView();
  EXPECT_FALSE(cell->object().activeSelf());
  // An answer without a player entry leaves the cells as they are.
  shop_->GetBuildingItems(Json::parse(R"({"code": 0})"));
  EXPECT_EQ(names(0).size(), 2u);
}

// Cell order inside a sub tab: open first; two level-1 cells by what they own, else by name.
TEST_F(ShopWindow, SubTabCellOrder) {
  auto make = [&](int id, int level) {
    engine::Object* o = engine::Object::Create(std::to_string(id), root_);
    auto* c = o->AddComponent<FactoryThingItem>();
    c->Set(Store(id, "x", level));
    return c;
  };
  FactoryThingItem* none = make(22080001, 1);
  FactoryThingItem* three = make(22090001, 1);
  FactoryThingItem* two = make(22070001, 1);
  FactoryThingItem* five = make(22070002, 1);
  FactoryThingItem* locked = make(28030001, 5);
  ItemProxy::Instance().AddItem(22090001, 3);
  ItemProxy::Instance().AddItem(22070001, 2);
  ItemProxy::Instance().AddItem(22070002, 5);
  EXPECT_GT(SecondaryTab::SortList(none, three), 0);  // the cell owning 3 first
  EXPECT_LT(SecondaryTab::SortList(two, five), 0);    // both own: by name
  EXPECT_LT(SecondaryTab::SortList(five, locked), 0);
  EXPECT_GT(SecondaryTab::SortList(locked, none), 0);
}

TEST_F(ShopWindow, OpeningSlidesTheCurrenciesInBindsTheirTipsAndDropsTheWindowsCollider) {
  shop_->object().AddComponent<engine::ui::BoxCollider>();
  for (engine::ui::TweenPosition* t : {shop_->m_TweenCOCCoin.get(), shop_->m_TweenCollectionCoin.get()}) {
    ASSERT_NE(t, nullptr);
    t->ResetToEnd();
    t->SetEnabled(false);
  }
  shop_->OnOpen({});
  for (auto [tween, currency] : {std::pair{shop_->m_TweenCOCCoin.get(), 18000001},
                                 std::pair{shop_->m_TweenCollectionCoin.get(), 18000002}}) {
    // Played forward from its start: the label slides in from above its place.
    EXPECT_TRUE(tween->enabled());
    EXPECT_EQ(tween->direction(), 1);
    EXPECT_EQ(tween->transform().localPosition(), tween->from);
    auto* tip = tween->object().Find("icon_wrapper/icon")->GetComponent<UIItemTooltipListener>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->itemId, currency);
  }
  EXPECT_NE(shop_->object().GetComponent<engine::ui::BoxCollider>(), nullptr);
  world_.StepFrames(2);
  EXPECT_EQ(shop_->object().GetComponent<engine::ui::BoxCollider>(), nullptr);
}

TEST_F(ShopWindow, OnANotchedPhoneTheTabColumnShrinksToTheScreenLessAHundredPixels) {
  struct Case {
    const char* model;
    float scale;
  };
  const float h = static_cast<float>(engine::Screen::height());
  for (const Case& c : {Case{"Bellmeadow Reference Phone", 1.f}, Case{"iPhone10,3", (h - 100) / h}}) {
    SCOPED_TRACE(c.model);
    engine::DeviceProfile profile = engine::Device::Profile();
    profile.deviceModel = c.model;
    engine::Device::SetProfile(profile);
    engine::Object* w = MakeFromTemplate("views/ThingFactoryUI.prefab", root_);
    auto* shop = w->GetComponent<ThingFactoryUI>();
    shop->InitPanel();
    shop->OnOpen({});
    world_.StepFrames(1);  // the anchor starts on its first frame
    ASSERT_NE(shop->m_LeftAnchor.get(), nullptr);
    EXPECT_EQ(shop->m_LeftAnchor->transform().localScale(), (engine::Vec3{c.scale, c.scale, 1}));
  }
}

// Hears the tutorial's "OnStart" with the trigger it carries.
class StartEar : public engine::Component {
 public:
  StartEar() {
    RegisterMessage("OnStart", [this](const std::any& a) {
      ++starts;
      trigger = std::any_cast<engine::Component*>(a);
    });
  }
  int starts = 0;
  engine::Component* trigger = reinterpret_cast<engine::Component*>(1);
  std::string_view TypeName() const override { return "StartEar"; }
};

TEST_F(ShopWindow, ACellWhoseDragLeavesTheShopTellsTheTutorial) {
  engine::Object* cell = shop_->GridContainer->Find("2_shop_tab_building/Scroll/Grid/28040001");
  ASSERT_NE(cell, nullptr);
  auto* ear = cell->AddComponent<StartEar>();
  auto* drag = cell->GetComponent<GameDragDropItem>();
  ASSERT_TRUE(drag && drag->onDragOut);
  drag->onDragOut();
  EXPECT_EQ(ear->starts, 1);
  EXPECT_EQ(ear->trigger, nullptr);  // the cell carries no tutorial trigger
  ThingFactoryRun::Instance().Reset();
}

// A cell put away (its window closing) tells the tutorial, which back-tracks its trigger once no
// cell is left dragged.
TEST_F(ShopWindow, ADisabledCellTellsTheTutorial) {
  engine::Object* cell = shop_->GridContainer->Find("2_shop_tab_building/Scroll/Grid/28040001");
  ASSERT_NE(cell, nullptr);
  // Its tab shown, so the cell stands in the scene.
  for (engine::Transform* t = &cell->transform(); t; t = t->parent()) t->object().SetActive(true);
  ASSERT_TRUE(cell->activeInHierarchy());
  engine::Object* told = nullptr;
  bool ofItsKind = false, otherOfItsKind = true;
  engine::Object* other = engine::Object::Create("plain");
  GuideHooks::Get().dragItemDisabled = [&](engine::Object* item, const std::function<bool(engine::Object&)>& isKind) {
    told = item;
    ofItsKind = isKind(*item);
    otherOfItsKind = isKind(*other);
  };
  cell->SetActive(false);
  GuideHooks::Get().dragItemDisabled = nullptr;
  EXPECT_EQ(told, cell);
  EXPECT_TRUE(ofItsKind);
  EXPECT_FALSE(otherOfItsKind);
}

TEST_F(ShopWindow, TheUnlockTipShowsTheLevelItIsOpenedWith) {
  RegisterConstructionUnlockTipUI();
  engine::Object* w = MakeFromTemplate("views/ConstructionUnlockTipUI.prefab", root_);
  ASSERT_NE(w, nullptr);
  auto* tip = w->GetComponent<ConstructionUnlockTipUI>();
  ASSERT_TRUE(tip && tip->m_LBTip.get() && tip->m_BtnClose.get());
  tip->InitPanel();
  tip->OnOpen({12});
  EXPECT_EQ(tip->m_LBTip->text(), "Level 12 to unlock");
  tip->OnOpen({});  // no level: the text stays
  EXPECT_EQ(tip->m_LBTip->text(), "Level 12 to unlock");
  // Without its label the window shows nothing and does not fail.
  tip->m_LBTip.reset();
  tip->OnOpen({3});
}

TEST_F(ShopWindow, TheStripSpringsToTheMiddleIconAndKeepsTheEndIconsAtItsEdges) {
  engine::Object* page = MakeFromTemplate("views/ThingFactorySecondaryTab.prefab", root_);
  ASSERT_NE(page, nullptr);
  auto* sec = page->GetComponent<SecondaryTab>();
  sec->Item = "views/FactoryThingItem.prefab";
  sec->Init({Store(22070001, "3_shop_tab_outdoors", 1, "1_a"), Store(22070002, "3_shop_tab_outdoors", 1, "2_b"),
             Store(22080001, "3_shop_tab_outdoors", 1, "3_c")});
  ASSERT_NE(sec->uiCenter.get(), nullptr);
  auto* sv = sec->uiCenter->GetComponentInParent<engine::ui::ScrollView>();
  ASSERT_NE(sv, nullptr);
  auto offCentre = [&](int i) {
    engine::ui::Corners c = sv->panel()->worldCorners();
    return sec->topIcons[static_cast<std::size_t>(i)]->transform().position().x - (c[0].x + c[2].x) * 0.5f;
  };
  const engine::Vec3 start = sv->transform().localPosition();
  sec->onRightBtnClicked();
  EXPECT_EQ(sec->index, 1);
  EXPECT_GT(std::abs(offCentre(1)), 1.f);  // the spring takes a few frames
  world_.StepFrames(120);
  EXPECT_NEAR(offCentre(1), 0, 1);
  // Back to the first: the strip stands at its start again at once.
  sec->onLeftBtnClicked();
  EXPECT_EQ(sv->transform().localPosition(), start);
  // A strip that shows by itself does not re-centre (it would select the middle icon).
  world_.StepFrames(5);
  EXPECT_EQ(sec->index, 0);
  // Locating centres the icon, which selects its tab.
  sec->Locating("2_b", 22070002);
  EXPECT_EQ(sec->index, 1);
}

TEST_F(ShopWindow, AJumpThatAsksForItMakesTheLocatedCellsIconPulseTwice) {
  engine::Object* icon = shop_->GridContainer->Find("2_shop_tab_building/Scroll/Grid/28040001/Icon");
  ASSERT_NE(icon, nullptr);
  shop_->Locating(28040001);
  EXPECT_EQ(icon->GetComponent<engine::ui::TweenScale>(), nullptr);  // a plain jump does not pulse
  UIJumpHooks::ScaleThingFactoryIcon = [] { return true; };
  shop_->Locating(28040001);
  auto* tween = icon->GetComponent<engine::ui::TweenScale>();
  ASSERT_NE(tween, nullptr);
  EXPECT_EQ(tween->style, engine::ui::Tween::Style::PingPong);
  world_.Advance(0.25);
  EXPECT_GT(icon->transform().localScale().x, 1.f);
  EXPECT_LT(icon->transform().localScale().x, 1.3f);
  world_.Advance(1.0);  // twice the tween's half second
  EXPECT_FALSE(tween->enabled());
  EXPECT_EQ(icon->transform().localScale(), (engine::Vec3{1, 1, 1}));
}

// The same window in a town whose flower shop stands on its land (pivot 9,12).
class ShopWindowWithFlowerShop : public ShopWindow {
 protected:
  void SetUp() override {
    UiComponentRegistry();
    InstallFlowerShop();
    ShopWindow::SetUp();
  }
};

TEST_F(ShopWindowWithFlowerShop, FurnitureAndCarpetDragsAreLimitedToTheFlowerShopsOpenCells) {
  FlowerShopCtrller* flowerShop = FlowerShopOnMap();
  ASSERT_NE(flowerShop, nullptr);
  const std::vector<Grid> open = flowerShop->GetOpenGrides();
  ASSERT_FALSE(open.empty());
  engine::Object* page = shop_->tabContents[0].get();
  engine::Object* grid = page->Find("Scroll/Grid");
  ASSERT_NE(grid, nullptr);
  FactoryThingItem* furniture = AddCell("views/FactoryThingItem.prefab", grid, Store(23030001, "10_shop_tab_facility", 1));
  ASSERT_NE(furniture, nullptr);
  shop_->refreshContent(page);
  EXPECT_EQ(furniture->GetComponent<GameDragDropItem>()->operationalGrids, open);
  // Other things go anywhere.
  auto* well = grid->Find("28020001")->GetComponent<GameDragDropItem>();
  EXPECT_TRUE(well->operationalGrids.empty());
}

// The shop's wall pieces carry their side's click outline; in decorate mode a touch high on a
// wall's picture, over a cell behind the wall, is a click on the wall's own cell.
TEST_F(ShopWindowWithFlowerShop, ATouchOnAWallsPictureInDecorateModeClicksTheWallsCell) {
  FlowerShopCtrller* flowerShop = FlowerShopOnMap();
  ASSERT_NE(flowerShop, nullptr);
  ASSERT_FALSE(flowerShop->leftWallGrids.empty());
  ASSERT_FALSE(flowerShop->rightWallGrids.empty());
  for (auto [walls, side] : {std::pair{&flowerShop->leftWallGrids, WallType::Left},
                             std::pair{&flowerShop->rightWallGrids, WallType::Right}}) {
    for (const Grid& c : *walls) {
      engine::Object* piece = flowerShop->things.at(std::to_string(c.x) + "x" + std::to_string(c.y)).Deco.get();
      ASSERT_NE(piece, nullptr);
      auto* own = piece->GetComponent<engine::world::PolygonCollider2D>();
      ASSERT_NE(own, nullptr) << GridText(c);
      EXPECT_EQ(own->points(), FlowerShopCtrller::WallOutline(side)) << GridText(c);
    }
  }
  const Grid wall = flowerShop->leftWallGrids.front();
  const engine::Vec2 base = MapMath::Grid2WorldPosition(wall);
  const engine::Vec3 high{base.x - 0.64f, base.y + 2.4f, 0};
  map_->LookAt(wall);
  world_.StepFrames(1);
  const engine::Vec3 screen = map_->camera()->WorldToScreenPoint(high);
  const engine::Vec2 at{screen.x, screen.y};
  const Grid behind = map_->ScreenPosToGrid(at);
  ASSERT_FALSE(behind.x == wall.x && behind.y == wall.y) << "the point lies over another cell";
  std::vector<Grid> clicked;
  map_->ClickBlockCallback = [&clicked](const Grid& g) { clicked.push_back(g); };
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Decorate;
  map_->touch()->FingerDown(3, at);
  world_.StepFrames(1);
  map_->touch()->FingerUp(3, at);
  world_.StepFrames(1);
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Normal;
  map_->ClickBlockCallback = nullptr;
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(GridText(clicked[0]), GridText(wall));
}

// A flower stand's drag, once out of the list, takes the camera to the middle of the flower shop.
TEST_F(ShopWindowWithFlowerShop, AFlowerStandLeavingTheListTakesTheCameraToTheFlowerShop) {
  FlowerShopCtrller* flowerShop = FlowerShopOnMap();
  ASSERT_NE(flowerShop, nullptr);
  ThingOnMap* shop = map_->EntryOf(flowerShop);
  ASSERT_NE(shop, nullptr);
  const Grid middle((shop->Start.x + shop->End.x) / 2, (shop->Start.y + shop->End.y) / 2);
  engine::world::MapCamera* cam = map_->camera();
  const engine::Vec2 centre{cam->pixelWidth() / 2.f, cam->pixelHeight() / 2.f};
  auto offCentre = [&] {
    const engine::Vec2 w = MapMath::Grid2WorldPosition(middle);
    const engine::Vec3 p = cam->WorldToScreenPoint({w.x, w.y, 0});
    return std::max(std::abs(p.x - centre.x), std::abs(p.y - centre.y));
  };
  map_->LookAt(Grid(0, 0));
  world_.StepFrames(1);
  ASSERT_GT(offCentre(), 20.f);
  // Where a glide from here to the shop's middle cell ends (the camera keeps to its range).
  engine::world::CameraFocus* focus = Focus::I();
  ASSERT_NE(focus, nullptr);
  const engine::Vec3 start = cam->object().transform().position();
  const engine::Vec2 w = MapMath::Grid2WorldPosition(middle);
  focus->FocusCameraOnWorldPos(Focus::MoveMode::Sin, {w.x, w.y, 0});
  world_.Advance(1.0f);
  world_.StepFrames(2);
  const engine::Vec3 there = cam->object().transform().position();
  ASSERT_GT(std::abs(there.x - start.x) + std::abs(there.y - start.y), 0.1f);
  focus->SetPosition(start);
  world_.StepFrames(1);
  engine::Object* entry = engine::Object::Create("Stand", root_);
  auto* drag = entry->AddComponent<GameDragDropItem>();
  drag->itemDefId = 28020001;
  drag->FocusOnFlowerShop = true;
  ASSERT_TRUE(ShopDrag::Live().Begin(entry, centre, [](int, const Grid&, int) { return std::string("kept"); }));
  ShopDrag::Live().Move(centre);  // no list around it: out at once
  EXPECT_EQ(ShopDrag::Live().stage, ShopDrag::Stage::OnMap);
  world_.Advance(1.0f);
  world_.StepFrames(2);
  const engine::Vec3 ended = cam->object().transform().position();
  EXPECT_NEAR(ended.x, there.x, 0.01f);
  EXPECT_NEAR(ended.y, there.y, 0.01f);
  ShopDrag::Live().Release();
}

}  // namespace
}  // namespace buildings_test
