// A goods depot of three levels in a town of its own: its fill share and item order, its level-up
// through the depot events (every cost checked before any is taken), the prices of buying
// missing materials and the last-flower confirmation window.
#include <gtest/gtest.h>

#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/tweens.h"
#include "src/core/timer_wrap.h"
#include "src/ui/widgets/custom_button.h"
#include "engine/ui/sprite.h"
#include "src/buildings/buy_material.h"
#include "src/buildings/consume_material.h"
#include "src/buildings/depot_ctrller.h"
#include "src/buildings/depot_handler.h"
#include "src/buildings/depot_proxy.h"
#include "src/buildings/depot_windows.h"
#include "src/buildings/secondary_tab.h"
#include "src/ui/widgets/widget_components.h"
#include "src/config/rows/Bm_building_warehouseConfig.h"
#include "src/config/rows/EffectConfig.h"
#include "src/core/feature_events.h"
#include "src/core/server_time.h"
#include "src/map/map_feedback.h"
#include "src/map/map_geometry.h"
#include "src/ui/fx/efx.h"
#include "src/ui/ui_text.h"
#include "engine/core/format.h"
#include "tests/src/map/map_fixture.h"

namespace buildings_test {
namespace {

using namespace map_test;
using namespace Bellmeadow::Config;

// Three levels of one depot, smallest first. AddTables links them into a chain through their
// upgrade rows, so the tests can name a level by its id alone.
constexpr int kD1 = 24010001, kD2 = 24010002, kD3 = 24010003;
// Stored passes id / 10000 to data_test::Def next to the id, so kNails gives 4301 and kGoods 4001.
// A new item id has to keep its leading digits right for that division.
constexpr int kNails = 43010001, kPlanks = 43010002, kGlass = 43010004, kGoods = 40010001, kRare = 40010003;

// Builds one upgrade row from a list of item and count pairs. It reads the first two pairs only;
// the third slot stays "-1", so a longer cost list would lose its tail here.
Bm_building_upgradeConfig DepotStep(int id, int next, int exp, std::vector<std::pair<std::string, int>> costs) {
  Bm_building_upgradeConfig c;
  c.buildingDefId = id;
  c.upgradeType = 2;
  c.upgradeBuildingId = next;
  c.exp = exp;
  // All slots get "-1" before any cost is written, so a step with fewer costs leaves the rest
  // marked as empty. The top level, with no costs, keeps "-1" in all three.
  c.upgradeItemId_1 = c.upgradeItemId_2 = c.upgradeItemId_3 = "-1";
  if (costs.size() > 0) c.upgradeItemId_1 = costs[0].first, c.upgradeItemCount_1 = costs[0].second;
  if (costs.size() > 1) c.upgradeItemId_2 = costs[1].first, c.upgradeItemCount_2 = costs[1].second;
  return c;
}
// Makes an item kept in the depot kind 2401, the same number the warehouse rows and Goods() use.
// Without that match the item would not count towards this depot. An unlockLv above the player's
// level makes it a locked item, as kRare is with 8.
Module_item_defConfig Stored(int id, double price, int unlockLv = 1) {
  Module_item_defConfig d = data_test::Def(id, id / 10000, price);
  d.warehouseId = 2401;
  d.unlockLv = unlockLv;
  return d;
}

// Gives each test a fresh town holding one first-level depot at cell (0, 0) with building id 13.
// Stocks start without nails, planks or goods, so a test adds exactly what it needs and can expect
// exact counts afterwards.
class DepotLevels : public MapTest {
 protected:
  void AddTables(config_test::ConfigBundle& b) override {
    b.Table(std::vector<Bm_ground_areaConfig>{{1, 0, 0, 9, 9}, {4, 0, 10, 9, 12}});
    b.Table(std::vector<Bm_ground_blockConfig>{Block(1, {1}, 1), Block(4, {4}, 2)});
    b.Table(std::vector<Bm_ground_block_costConfig>{Cost(1), Cost(4)});
    b.Table(std::vector<Bm_buildingConfig>{Row(kD1, 2, 2, false), Row(kD2, 2, 2, false), Row(kD3, 2, 2, false)});
    // The second and third definitions are copies of the fixture's depot row with only the id
    // changed, so the levels differ just in capacity and upgrade step.
    Module_item_defConfig d2 = Depot(), d3 = Depot();
    d2.itemDefId = kD2;
    d3.itemDefId = kD3;
    b.Table(std::vector<Module_item_defConfig>{Depot(), d2, d3, Stored(kNails, 0.5), Stored(kPlanks, 2.2),
                                               Stored(kGlass, 0.5), Stored(kGoods, 1.0), Stored(kRare, 1.0, 8),
                                               data_test::Def(10000001, 1000), data_test::Def(11000001, 1100)});
    // Capacities 100, 150 and 200 share the kind 2401. The fill test relies on the 100, where 90
    // goods sit right at the warning limit, and the level-up test on the step to 150.
    b.Table(std::vector<Bm_building_warehouseConfig>{{kD1, 2401, 100}, {kD2, 2401, 150}, {kD3, 2401, 200}});
    // The first step costs 3 nails and 1 plank and gives 15 experience; the second costs 6 nails
    // and gives 25. A cost id is text whose last eight digits are the item id, as in 43010001 for
    // nails. The next id -1 makes kD3 the top level.
    b.Table(std::vector<Bm_building_upgradeConfig>{
        DepotStep(kD1, kD2, 15, {{"0740143010001", 3}, {"0740143010002", 1}}),
        DepotStep(kD2, kD3, 25, {{"0740143010001", 6}}), DepotStep(kD3, -1, 0, {})});
    b.Table(Unlocks());
    // The level-up sparkle needs this row: its duration of 2 is what the last check of the flight
    // test waits out by advancing 2.1 seconds.
    EffectConfig sparkle;
    sparkle.efIndex = 1;
    sparkle.name = "FX_shengjicangkuA01";
    sparkle.duration = 2;
    sparkle.scale = 1;
    b.Table(std::vector<EffectConfig>{sparkle});
  }
  // The base fixture comes up first, then the clock is set, and only then is the town entered, so
  // the depot is created with the server second already at 5000.
  void SetUp() override {
    MapTest::SetUp();
    ServerTime::Instance().SetServerSecond(5000);
    Enter(TownText("[1]", {{0, 0, 13, kD1}}));
  }
  // Looks the depot up anew on each call. After a level-up it returns the larger depot, so a
  // pointer kept from before, such as level1, must not be used to read the new capacity.
  DepotInfo* Goods() { return DepotProxy::Instance().GetDepotByDepotType(2401); }
  // Finds the record by the building id 13 given in SetUp, not by definition, which is why it
  // still finds the building after its definition has changed to kD2.
  BuildingInfo* Record() { return BuildingProxy::Instance().GetBuildingInfoByDecorId(13); }
  int Count(int id) { return ItemProxy::Instance().GetItemCount(id); }
};

// Checks three separate rules: the bar's sprite by fill share, the sort of the contents, and which
// items are listed for a player's level.
TEST_F(DepotLevels, FillShareSpriteAndItemOrder) {
  ItemProxy::Instance().AddItem(kGoods, 90);
  ASSERT_NE(Goods(), nullptr);
  // 90 of 100 is 0.9f, just below 0.9 once widened: the plain bar; one more warns.
  EXPECT_EQ(StoragePanel::ForegroundSprite(Goods()->percent()), "common_exp");
  ItemProxy::Instance().AddItem(kGoods, 1);
  EXPECT_EQ(StoragePanel::ForegroundSprite(Goods()->percent()), "common_exp_1");

  // Owned first, then by id: (3, id 30), (0, id 10), (5, id 20) -> 20, 30, 10.
  ModuleItem m30{0, 0, 30, 0, 3}, m10{0, 0, 10, 0, 0}, m20{0, 0, 20, 0, 5};
  // These items carry no definition; each gets a hand-made stock entry instead. The entries are
  // locals, so they must outlive the sort that reads their ids and counts.
  ItemInfo i30(30, nullptr), i10(10, nullptr), i20(20, nullptr);
  i30.moduleitem = &m30, i10.moduleitem = &m10, i20.moduleitem = &m20;
  std::vector<ItemInfo*> list{&i30, &i10, &i20};
  // Sorts the list in place. Id 10 is the lowest yet ends last because its count is 0; ids 20 and
  // 30 are both owned, so the lower id leads although its count of 5 would not matter.
  DepotProxy::SortItems(list);
  EXPECT_EQ(list, (std::vector<ItemInfo*>{&i20, &i30, &i10}));

  // An item above the player's level shows only while owned.
  auto shown = [&] {
    // Level 1 is below the 8 at which kRare unlocks, so the item can appear here only through
    // being owned.
    for (ItemInfo* i : Goods()->containItemsByLevel(1))
      if (i->itemDefId == kRare) return true;
    return false;
  };
  EXPECT_FALSE(shown());
  // A single piece is enough to bring the locked item into the list.
  ItemProxy::Instance().AddItem(kRare, 1);
  EXPECT_TRUE(shown());
}

// Tries the level-up three times: short of a plank, fully stocked but flagged short, then fully
// stocked and flagged enough. Only the last may change stock, experience, record or the messages
// sent.
TEST_F(DepotLevels, LevelUpChecksEveryCostBeforeTakingAny) {
  // Has to exist before the tap below, since the tap's event is what fills its openInfo.
  DepotHandler handler;
  // A tap on the depot names it to the handler.
  auto* depot = dynamic_cast<DepotCtrller*>(At(0, 0));
  ASSERT_NE(depot, nullptr) << (At(0, 0) ? At(0, 0)->TypeName() : "nothing");
  EXPECT_EQ(depot->OnClicked(), "storage");
  ASSERT_EQ(handler.openInfo(), Record());
  DepotInfo* level1 = Goods();
  ASSERT_NE(level1, nullptr);
  EXPECT_FALSE(level1->AtTopLevel());
  int successes = 0;
  // Kept in a named variable because the same delegate is handed to RemoveListener later. It
  // captures a local by reference, so it must be removed before the test returns.
  CallbackDelegate counter = [&](const std::string&, const Values&) { ++successes; };
  Messenger::AddListener(DepotEvent::StorageLevelUpSuccess, counter);
  // Counts the upgrade requests among all messages sent so far. rfind with position 0 matches only
  // at the start of the text, and each match adds 1 to n.
  auto upgrades = [&] {
    int n = 0;
    for (const std::string& s : Sent()) n += s.rfind("building.upgrade ", 0) == 0;
    return n;
  };

  // The nails are there, the plank is not: nothing is taken, nothing is sent.
  ItemProxy::Instance().AddItem(kNails, 3);
  // The flag claims there is enough, but the handler still compares the stock itself: 3 of 3 nails
  // pass and 0 of 1 planks fails. Taking costs one by one would have left 0 nails here.
  Messenger::Broadcast(DepotEvent::sStorageLevelUp, {level1, true});
  EXPECT_EQ(Count(kNails), 3);
  EXPECT_EQ(upgrades(), 0);
  EXPECT_EQ(Record()->defId(), kD1);
  // The window's flag says short: nothing either.
  ItemProxy::Instance().AddItem(kPlanks, 1);
  Messenger::Broadcast(DepotEvent::sStorageLevelUp, {level1, false});
  EXPECT_EQ(upgrades(), 0);

  // Read just before the successful attempt, so the check below sees exactly the 15 of this one
  // step.
  const int exp = UserDataManager::Instance().UserExp();
  Messenger::Broadcast(DepotEvent::sStorageLevelUp, {level1, true});
  EXPECT_EQ(Count(kNails), 0);
  EXPECT_EQ(Count(kPlanks), 0);
  EXPECT_EQ(UserDataManager::Instance().UserExp(), exp + 15);
  ASSERT_EQ(upgrades(), 1);
  // The depot's cell and layer, with the second the step was taken at.
  const std::vector<std::string> sent = Sent();
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const std::string& s) {
    // The first test pins the command and the start of its argument list, the second the cell
    // "0x0" followed by 3. The closing comma demands a further field after them without fixing its
    // value.
    return s.rfind("building.upgrade [", 0) == 0 && s.find(R"(,"0x0",3,)") != std::string::npos;
  })) << ::testing::PrintToString(sent);
  EXPECT_EQ(successes, 1);
  // The same record stands at the next level, the thing on the map with it, and the depot of the
  // kind is the larger one.
  EXPECT_EQ(Record()->defId(), kD2);
  EXPECT_EQ(depot->Item.itemDefId, kD2);
  EXPECT_NE(depot->object().Find("depotaupgrade"), nullptr);
  ASSERT_NE(Goods(), nullptr);
  EXPECT_EQ(Goods()->depotConfig->itemLimit, 150);
  // The top level is known from its upgrade row, whose next id is -1; the town itself holds no kD3
  // building at this point.
  EXPECT_EQ(DepotProxy::Instance().GetDepotByBuildingId(kD3)->AtTopLevel(), true);
  Messenger::RemoveListener(DepotEvent::StorageLevelUpSuccess, counter);
  // Takes the handler off the events while it is still alive, so no later broadcast reaches a
  // local that is gone.
  handler.Unregister();
}

TEST_F(DepotLevels, BuyingMissingMaterialsPricesEachItemRoundedUp) {
  auto buy = std::make_shared<BuyMaterial>();
  buy->listNeedMaterial = {{kNails, 3}, {kPlanks, 1}};
  EXPECT_EQ(buy->Price(), 5);  // 1.5 -> 2, 2.2 -> 3
  buy->listNeedMaterial = {{kNails, 3}, {kGlass, 3}};
  EXPECT_EQ(buy->Price(), 4);  // not 3: each rounded on its own
  // Neither line adds to the price: nails are asked for 0 times, and id 99 has no definition in
  // these tables.
  buy->listNeedMaterial = {{kNails, 0}, {99, 5}};
  EXPECT_EQ(buy->Price(), 0);

  int opened = 0;
  Values seen;
  CallbackDelegate count = [&](const std::string&, const Values& v) { ++opened, seen = v; };
  Messenger::AddListener(BuyMaterialEvent::OpenBuyMaterialPanel, count);
  // The flat list is read as item and count pairs. Three values leave an id without its count, so
  // no window opens; the empty list on the next line is refused in the same way.
  buy->OpenBuyMaterialWindow({10, 2, 11}, 0);
  buy->OpenBuyMaterialWindow({}, 0);
  EXPECT_EQ(opened, 0);
  buy->OpenBuyMaterialWindow({kNails, 2, kGlass, 1}, 7);
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(buy->listNeedMaterial, (std::vector<std::vector<int>>{{kNails, 2}, {kGlass, 1}}));
  // The second argument of the call travels to the panel as the event's second value.
  EXPECT_EQ(std::any_cast<int>(seen.at(1)), 7);

  EXPECT_TRUE(MaterialUnlocked(kNails));
  EXPECT_FALSE(MaterialUnlocked(kRare));  // unlocks at level 8
  // A locked item is not offered at all: no window, the need list as it was.
  buy->OpenBuyMaterialWindow({kNails, 1, kRare, 1}, 0);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(buy->listNeedMaterial.size(), 2u);
  ASSERT_FALSE(MapFeedback::Toasts().empty());
  EXPECT_EQ(MapFeedback::Toasts().back(), "item_is_locked");
  Messenger::RemoveListener(BuyMaterialEvent::OpenBuyMaterialPanel, count);
}

// Builds the window's object tree by hand, then drives it through a short list, a restock and a
// second opening with a confirm button, counting how often the caller is resumed.
TEST_F(DepotLevels, SplitWindowRowsFollowTheStockAndResumeWhenCovered) {
  engine::Object* root = engine::Object::Create("BuySplitMaterialUI");
  auto make = [](const std::string& name, engine::Object* parent) { return engine::Object::Create(name, parent); };
  engine::Object* center = make("CenterAnchor", root);
  make("Title", center)->AddComponent<engine::ui::Label>();
  make("Content", center)->AddComponent<engine::ui::Label>();
  engine::Object* grid = make("Grid", center);
  // Rows are named from 1, not 0, and all kRows of them are made even though the list used here
  // fills just the first.
  for (int i = 1; i <= BuySplitMaterialUI::kRows; ++i) {
    engine::Object* row = make("children_" + std::to_string(i), grid);
    make("Name", make("item", row))->AddComponent<engine::ui::Label>();
    make("item_count", row)->AddComponent<engine::ui::Label>();
    engine::Object* button = make("button", row);
    button->AddComponent<engine::ui::EventListener>();
    button->AddComponent<CustomButton>();
  }
  engine::Object* confirm = make("BtnConfirm", make("BtnRoot", center));
  confirm->AddComponent<engine::ui::BoxCollider>();
  confirm->AddComponent<engine::ui::Button>();
  make("Label", confirm)->AddComponent<engine::ui::Label>();
  auto* panel = root->AddComponent<BuySplitMaterialUI>();
  // Called once the tree is complete, as the panel works on the objects named above.
  panel->InitPanel();
  auto label = [&](const std::string& path) { return root->Find(path)->GetComponent<engine::ui::Label>()->text(); };
  const std::string row1 = "CenterAnchor/Grid/children_1";

  auto buy = std::make_shared<BuyMaterial>();
  int resumed = 0;
  // The first callback is the one that resumes the caller; the second is left null, as nothing
  // here cancels.
  buy->SetCallBacks([&](const Values&) { ++resumed; }, nullptr);
  buy->listNeedMaterial = {{kNails, 3}};
  // The values go by position: the request, whether a confirm button is wanted, a number, the
  // button's label and the title. The texts are wrapped in std::string because an any_cast needs
  // the exact stored type, and a bare literal would be stored as a char pointer.
  panel->OnOpen({buy, false, 0, std::string(), std::string("Short")});
  EXPECT_EQ(label("CenterAnchor/Title"), "Short");
  // The held count has a colour of its own while short and the needed count a fixed one. Once 3 of
  // 3 are held, both use 564a39.
  EXPECT_EQ(label(row1 + "/item_count"), "[ed132b]0[-][564a39]/3");
  CustomButton* b = root->Find(row1 + "/button")->GetComponent<CustomButton>();
  EXPECT_TRUE(b->object().IsActiveSelf());
  EXPECT_EQ(b->needItemNums(), (std::vector<int>{3}));
  EXPECT_FALSE(root->Find("CenterAnchor/Grid/children_2")->IsActiveSelf());
  EXPECT_EQ(resumed, 0);

  // The shortfall arrives: the row turns to the met colours, its button goes, and without a
  // confirm button the caller resumes.
  ItemProxy::Instance().AddItem(kNails, 3);
  panel->Refresh();
  EXPECT_EQ(label(row1 + "/item_count"), "[564a39]3[-][564a39]/3");
  EXPECT_FALSE(b->object().IsActiveSelf());
  // Refresh and this call together must resume the caller once, not twice, as the count of 1 below
  // shows.
  EXPECT_TRUE(panel->CheckAllEnough());
  EXPECT_EQ(resumed, 1);

  // With a confirm button a covered list only enables it.
  panel->OnOpen({buy, true, 0, std::string("Go"), std::string("Short")});
  EXPECT_EQ(label("CenterAnchor/BtnRoot/BtnConfirm/Label"), "Go");
  EXPECT_TRUE(confirm->GetComponent<engine::ui::Button>()->isEnabled());
  EXPECT_EQ(resumed, 1);
  // Opening left the count at 1 although the list was covered, so this call alone brings it to 2.
  panel->Confirm();
  EXPECT_EQ(resumed, 2);
  panel->onClose();
  engine::DestroyImmediate(root);
}

TEST_F(DepotLevels, LastFlowerWindowListsAndAnswers) {
  engine::Object* root = engine::Object::Create("ConsumeMaterialPanel");
  auto make = [](const std::string& name, engine::Object* parent) { return engine::Object::Create(name, parent); };
  engine::Object* center = make("CenterAnchor", root);
  make("Content", center)->AddComponent<engine::ui::Label>();
  engine::Object* grid = make("MaterialGridList", center);
  for (int i = 1; i <= ConsumeMaterialPanel::kCells; ++i)
    make("Name", make("children_" + std::to_string(i), grid))->AddComponent<engine::ui::Label>();
  for (const char* b : {"OkBtn", "CancelBtn"}) make("Name", make(b, center))->AddComponent<engine::ui::Label>();
  // The width must be set before InitPanel, which takes it as the base for all later sizing.
  make("Background", make("CommonBackground", center))->AddComponent<engine::ui::Sprite>()->SetWidth(500);
  auto* panel = root->AddComponent<ConsumeMaterialPanel>();
  panel->InitPanel();
  EXPECT_EQ(panel->m_backgroundWidth, 500);
  auto* bg = root->Find("CenterAnchor/CommonBackground/Background")->GetComponent<engine::ui::Sprite>();

  auto consume = std::make_shared<ConsumeMaterial>();
  int ok = 0, no = 0;
  consume->consumeItemIds = {kGoods};
  consume->successCallBack = [&] { ++ok; };
  panel->OnOpen({consume});
  EXPECT_EQ(bg->width(), 500);  // one flower: the template's width
  EXPECT_TRUE(root->Find("CenterAnchor/MaterialGridList/children_1")->IsActiveSelf());
  EXPECT_FALSE(root->Find("CenterAnchor/MaterialGridList/children_2")->IsActiveSelf());
  consume->consumeItemIds = {1, 2, 3, 4, 5};
  panel->OnOpen({consume});
  // 500 + (5 - 3) * 110 = 720. The sum starts from the stored base width, so reopening with
  // another list does not build on the last result.
  EXPECT_EQ(bg->width(), 720);  // 110 more for each beyond the third
  // Cancel without a failure callback only closes; OK runs the success callback.
  panel->cancel();
  EXPECT_EQ(ok + no, 0);
  panel->confirm();
  EXPECT_EQ(ok, 1);
  engine::DestroyImmediate(root);
}

TEST_F(DepotLevels, FullTipNamesTheDepotAndOffersItsUpgradeBelowTheTop) {
  engine::Object* root = engine::Object::Create("StorageTipUI");
  engine::Object::Create("AchievementText", root)->AddComponent<engine::ui::Label>();
  engine::Object::Create("StorageIcon", root)->AddComponent<engine::ui::Sprite>();
  engine::Object* go = engine::Object::Create("Go", root);
  auto* tip = root->AddComponent<StorageFullTip>();
  auto text = [&] { return root->Find("AchievementText")->GetComponent<engine::ui::Label>()->text(); };
  tip->SetDepotData(Goods());
  // The expected text is put together from the same text table and the depot's own name, so a
  // change of wording does not break the check.
  EXPECT_EQ(text(), engine::Format(UIText::GetTextByConfigId("common_hint_storageFull"),
                                   UIText::GetTextByConfigId(Goods()->depotItemInfo->itemDef->name)));
  EXPECT_TRUE(go->IsActiveSelf());
  // At the largest capacity there is no upgrade to go to.
  tip->SetDepotData(DepotProxy::Instance().GetDepotByBuildingId(kD3));
  EXPECT_EQ(text(), UIText::GetTextByConfigId("storage_reach_upper"));
  EXPECT_FALSE(go->IsActiveSelf());
  engine::DestroyImmediate(root);
}

TEST_F(DepotLevels, FullTipFadesInHoldsAndGoesToTheUpgrade) {
  engine::Object* root = engine::Object::Create("StorageTipUI");
  // Adds the fade-in (0 to 1) first and the fade-out (1 to 0) second. The order matters: the test
  // reads the fade-out as tweens[1].
  for (float from : {0.0f, 1.0f}) {
    auto* t = root->AddComponent<engine::ui::TweenAlpha>();
    t->from = from;
    t->to = 1 - from;
    t->duration = 0.3f;
  }
  engine::Object::Create("AchievementText", root)->AddComponent<engine::ui::Label>();
  engine::Object* go = engine::Object::Create("Go", root);
  auto* tip = root->AddComponent<StorageFullTip>();
  tip->SetDepotData(Goods());
  auto tweens = root->GetComponents<engine::ui::TweenAlpha>();
  // Two frames are shorter than the 0.3 second fade, so the tip is still fading in at the checks
  // below; the 60 frames that follow carry it past the end.
  world_.StepFrames(2);
  // Only the fade-in plays; the hold starts when it ends.
  EXPECT_FALSE(tweens[1]->enabled());
  EXPECT_FALSE(TimerWrap::Instance().HaveTimer("StorageFullTip_Timer"));
  world_.StepFrames(60);
  EXPECT_TRUE(TimerWrap::Instance().HaveTimer("StorageFullTip_Timer"));
  EXPECT_FALSE(tweens[1]->enabled());
  // "Go" names the depot to its upgrade and ends the hold.
  DepotInfo* asked = nullptr;
  CallbackDelegate focus = [&](const std::string&, const Values& v) { asked = std::any_cast<DepotInfo*>(v.at(0)); };
  Messenger::AddListener(DepotEvent::FocusAndOpenUpgradePanel, focus);
  ASSERT_TRUE(go->IsActiveSelf());
  // Has to be called while the hold's timer runs, or the check that it ends the timer would prove
  // nothing.
  tip->OnGoClik();
  EXPECT_EQ(asked, Goods());
  EXPECT_FALSE(TimerWrap::Instance().HaveTimer("StorageFullTip_Timer"));
  Messenger::RemoveListener(DepotEvent::FocusAndOpenUpgradePanel, focus);
  engine::DestroyImmediate(root);
}

// Follows one paid level-up to its visible results: a falling count per cost, each with its own
// start position, and an effect attached to the depot.
TEST_F(DepotLevels, EachLevelUpCostFliesFromTheEndCellAStepLowerAndTheRoofSparkles) {
  DepotHandler handler;
  auto* depot = dynamic_cast<DepotCtrller*>(At(0, 0));
  ASSERT_NE(depot, nullptr);
  depot->OnClicked();
  ItemProxy::Instance().AddItem(kNails, 3);
  ItemProxy::Instance().AddItem(kPlanks, 1);
  std::vector<std::pair<int, engine::Vec3>> flights;
  Delegate<const UserItemChangedData&> ear = [&](const UserItemChangedData& d) {
    // Keeps only falls in stock, so an item gained during the level-up would not be mistaken for a
    // cost.
    if (d.newCount < d.oldCount) flights.push_back({d.itemDefId, d.animData.startPos});
  };
  UserDataManager::Instance().OnItemChangedCallback.Add(ear);
  EFX* efx = EFX::Instance();
  Messenger::Broadcast(DepotEvent::sStorageLevelUp, {Goods(), true});
  UserDataManager::Instance().OnItemChangedCallback.Remove(ear);
  // In cost order: the first 50 pixels above the end cell's point, the next at it.
  ASSERT_EQ(flights.size(), 2u);
  EXPECT_EQ(flights[0].first, kNails);
  EXPECT_EQ(flights[1].first, kPlanks);
  EXPECT_FLOAT_EQ(flights[0].second.y - flights[1].second.y, 50);
  EXPECT_FLOAT_EQ(flights[0].second.x, flights[1].second.x);
  // The goods depot's sparkle stands above its roof for two seconds.
  auto sparkles = efx->Find([](const EFXData& d) { return d.FXtype == FX::FX_shengjicangkuA01; });
  ASSERT_EQ(sparkles.size(), 1u);
  ASSERT_NE(sparkles[0]->fx, nullptr);
  // Being a child of the depot, the sparkle's local position is an offset from the building and
  // follows it on the map.
  EXPECT_EQ(sparkles[0]->fx->transform().parent(), &depot->transform());
  EXPECT_EQ(sparkles[0]->fx->transform().localPosition(), (engine::Vec3{0.08f, 3.85f, 0}));
  world_.Advance(2.1);
  // The effect's entry can still be read after the time is up; only its object pointer has been
  // cleared.
  EXPECT_EQ(sparkles[0]->fx, nullptr);
  handler.Unregister();
}

TEST_F(DepotLevels, ADepotSortsItsDepthByTheCellBelowTheMiddleOfItsFootprint) {
  auto* depot = dynamic_cast<DepotCtrller*>(At(0, 0));
  ASSERT_NE(depot, nullptr);
  // The 2x2 depot at (0,0)-(1,1): the middle truncates to (0,0), one row down is (0,1).
  depot->ReDepth(Grid(0, 0));
  // Columns and rows run from 0 to 1, so the middle is 0.5, which truncates to 0; adding one row
  // gives (0, 1).
  EXPECT_EQ(depot->lastDepthCell(), Grid(0, 1));
  EXPECT_FLOAT_EQ(depot->z(), MapMath::GridDepth(Grid(0, 1), PutItemLayer::Building, 0));
}

TEST_F(DepotLevels, TheContentsListRecyclesItsCellsAndATapPlaysTheCellsScaleTween) {
  WidgetComponentRegistry();
  ItemProxy::Instance().AddItem(kGoods, 4);
  engine::Object* root = engine::Object::Create("UI Root");
  engine::Object* w = MakeFromTemplate("views/StoragePanel.prefab", root);
  ASSERT_NE(w, nullptr);
  auto* panel = w->GetComponent<StoragePanel>();
  panel->InitPanel();
  DepotInfo* depot = Goods();
  // At level 1 the list holds the four unlocked items and not the unowned kRare. Goods are the
  // only ones owned, so they lead it.
  const std::vector<ItemInfo*> items = depot->containItemsByLevel(1);
  ASSERT_GE(items.size(), 2u);
  panel->OnOpen({depot, items});
  // The pool's cells carry the items they show, the list's first line first.
  engine::Object* line = w->Find(std::string(StoragePanel::kListPath) + "/Scroll/Wrap/line0");
  ASSERT_NE(line, nullptr);
  engine::Object* goods = line->Find("Item_" + std::to_string(kGoods));
  ASSERT_NE(goods, nullptr) << "the owned item comes first";
  EXPECT_EQ(goods->transform().GetSiblingIndex(), 0);
  EXPECT_EQ(goods->Find("Count")->GetComponent<engine::ui::Label>()->text(), "4");

  auto* cell = goods->GetComponent<StorageItemDataWrap>();
  auto* tween = goods->GetComponent<engine::ui::TweenScale>();
  ASSERT_TRUE(cell && tween);
  tween->ResetToEnd();
  // The tween is put at its end and switched off first, so that finding it enabled and back at its
  // start scale can only come from the tap.
  tween->SetEnabled(false);
  cell->onClick(goods);
  EXPECT_TRUE(tween->enabled());
  EXPECT_EQ(goods->transform().localScale(), tween->from);
  world_.StepFrames(30);
  EXPECT_EQ(goods->transform().localScale(), tween->to);
  // A cell of the pool beyond the list shows nothing and does not bounce.
  engine::Object* empty = w->Find(std::string(StoragePanel::kListPath) + "/Scroll/Wrap/line3/Item");
  // A cell without an item keeps the plain name "Item", while a filled one has the item's id
  // added, as in the lookup of the goods cell above.
  ASSERT_NE(empty, nullptr);
  auto* emptyTween = empty->GetComponent<engine::ui::TweenScale>();
  emptyTween->ResetToEnd();
  emptyTween->SetEnabled(false);
  empty->GetComponent<StorageItemDataWrap>()->onClick(empty);
  EXPECT_FALSE(emptyTween->enabled());
}

}  // namespace
}  // namespace buildings_test
