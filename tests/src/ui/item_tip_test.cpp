// Item tips: one-off and listener tips, their texts (description by kind, unlock conditions,
// owned count), bound tips and the go tip with its jump links.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "engine/render/renderer.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/world/touch_camera.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_building_flowershelfConfig.h"
#include "src/config/rows/Bm_game_guide_goConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/ui/tips/item_info_go_tip_ui.h"
#include "src/ui/tips/item_info_tip_helper.h"
#include "src/ui/tips/tip_item_data.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "tests/src/config/config_fixture.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using namespace Bellmeadow::Config;

// kLinked carries a primary and a secondary guide id and kSecondaryOnly just the secondary one;
// both guide rows name kWorkshop as their source. kPlain has neither, so it stands for an item
// with nowhere to go.
constexpr int kPlain = 40010001, kCheap = 50010001, kCheaper = 50010002, kShelf = 28120001, kWorkshop = 20030001,
              kLinked = 40010002, kSecondaryOnly = 40010003;

// Name and description are text ids built from the key, not the shown words: "plain" gives
// "plain_name" and "plain_desc", which the fixture's text source then looks up.
Module_item_defConfig Def(int id, const std::string& key, int unlockLv = 0, std::string guide = "", std::string secondary = "") {
  Module_item_defConfig d;
  d.itemDefId = id;
  d.name = key + "_name";
  d.description = key + "_desc";
  // The last three digits without leading zeros: kWorkshop gives "1", kLinked "2" and
  // kSecondaryOnly "3". That lets a test tell the workshop's icon from the linked item's own.
  d.resourceId = std::to_string(id % 1000);
  d.unlockLv = unlockLv;
  d.guideId = std::move(guide);
  d.guideIdSecondary = std::move(secondary);
  return d;
}

// Player data as a test sets it; jump requests are written down.
class FakeItems : public TipItemData {
 public:
  // Asks count() first, so reading an item nobody set gives 0 and adds no entry to the map.
  long long ItemCount(int id) override { return counts.count(id) ? counts[id] : 0; }
  int PlayerLevel() override { return level; }
  // Items count as collected unless a test puts them in uncollected, so the collect condition
  // stays out of the way of tests that don't mention it.
  bool IsCollected(int id) override { return !uncollected.count(id); }
  bool HasPlacedThing(int id) override { return placed.count(id) > 0; }
  // Writes the link id followed by the flags that are set, so link 902 with just highlight becomes
  // "902 highlight" and a plain jump would be "902".
  void GoGoGo(int link, bool focusOnly, bool highlight) override {
    jumps.push_back(std::to_string(link) + (focusOnly ? " focus" : "") + (highlight ? " highlight" : ""));
  }
  // The third argument is left out of the record, so the tests put no condition on it.
  void SaveLog(const std::string& act, const std::string& tid, const std::string&, const std::string& value) override {
    logs.push_back(act + " " + tid + " " + value);
  }
  std::map<int, long long> counts;
  std::set<int> uncollected, placed;
  // Below kPlain's unlock level of 10, so its level condition is unmet until a test raises this.
  int level = 1;
  std::vector<std::string> jumps, logs;
};

// Gives each test a UI root, a shared tip parent, a small set of loaded config tables, a text
// source and fake player data. Tests change items to alter the player's state, create targets with
// Icon, and read the result from the shown tip's nodes.
class ItemTipTest : public UiTest {
 protected:
  // The base set-up has to run first because the tip parent is created under its rootObject. A
  // failed table load ends the set-up at the ASSERT, and gtest then skips the test body.
  void SetUp() override {
    UiTest::SetUp();
    tipParent = engine::Object::Create("ItemInfoTipHelper", rootObject);
    tipParent->SetLayer(5);
    std::vector<Module_item_defConfig> defs = {
        Def(kPlain, "plain", 10),
        Def(kCheap, "cheap"),
        Def(kCheaper, "cheaper"),
        Def(kShelf, "shelf"),
        Def(kWorkshop, "workshop"),
        Def(kLinked, "linked", 0, "901", "902"),
        Def(kSecondaryOnly, "second", 0, "", "902"),
    };
    std::vector<Module_item_storeConfig> store(2);
    // The two prices are chosen for how they behave as floats when turned into percentages; the
    // description test depends on these exact values.
    store[0].itemDefId = kCheap, store[0].priceForSale = 0.53, store[0].level = 3;
    store[1].itemDefId = kCheaper, store[1].priceForSale = 0.29;
    std::vector<Bm_building_flowershelfConfig> shelves = {{kShelf, 6}};
    // Both links name the workshop, so whether it is placed is the one thing that decides between
    // 901 and 902 for kLinked.
    std::vector<Bm_game_guide_goConfig> links = {{901, 1, {std::to_string(kWorkshop)}}, {902, 3, {std::to_string(kWorkshop)}}};
    config_test::ConfigBundle bundle;
    bundle.Table(defs).Table(store).Table(shelves).Table(links);
    // The tables go through a real bundle file in the test's temporary root, so loading takes the
    // file path of the config manager instead of being filled in by hand.
    engine::Files::WriteAtomic(roots.data() + "/tables.ab", bundle.Bytes());
    auto r = ConfigManager::Instance()->LoadBundleFile(roots.data() + "/tables.ab");
    ASSERT_TRUE(r.ok) << r.error;
    // An id without an entry comes back unchanged, so a missing text appears in a failure message
    // as its id. The {0} marks are left for the tip code to fill in.
    UIText::SetSource([](const std::string& id) {
      static const std::map<std::string, std::string> texts = {
          {"plain_desc", "A plain thing"}, {"cheap_desc", "Sells at {0}%"}, {"cheaper_desc", "Sells at {0}%"},
          {"shelf_desc", "Holds {0} pots"}, {"extensions_unlockLevel", "Unlocks at level {0}"},
          {"unlock_collect", "Collect it first"}, {"machine_goods_product", "Owned: {0}"}, {"plain_name", "Plain"}};
      auto it = texts.find(id);
      return it == texts.end() ? id : it->second;
    });
    TipItemData::Set(&items);
  }
  // The registered pointer refers to a member of this fixture, so it is cleared before the fixture
  // is destroyed; otherwise later code could reach a dead object.
  void TearDown() override {
    TipItemData::Set(nullptr);
    UiTest::TearDown();
  }
  // The default place is below the middle of the root, which leaves room above the icon; the
  // listener test relies on this when it expects the upward arrangement. The sprite gives the icon
  // an 80 by 80 size.
  engine::Object* Icon(engine::Vec3 at = {0, -100, 0}) {
    engine::Object* t = engine::Object::Create("Icon", rootObject);
    t->SetLayer(5);
    t->transform().SetLocalPosition(at);
    t->AddComponent<engine::ui::Sprite>()->SetDimensions(80, 80);
    return t;
  }
  ItemInfoTipUI* Shown() { return ItemInfoTipUI::ms_LastTipUI.get(); }
  // A missing node and a switched-off node both read as "<hidden>". Only the node's own active
  // flag is looked at, not its parents', and a node that is on must have a label on or below it,
  // since the result is dereferenced.
  std::string Text(engine::Object* tip, const char* path) {
    engine::Transform* t = tip->transform().Find(path);
    if (!t || !t->object().activeSelf()) return "<hidden>";
    return t->object().GetComponentInChildren<engine::ui::Label>(true)->text();
  }
  // Sends one half of a tap at the target's centre, through the UI camera's own input rather than
  // by calling a listener. Callers step a frame afterwards before they look at the tip, and must
  // send the release themselves.
  void Tap(engine::Object* o, bool press) {
    engine::Vec3 s = camera->WorldToScreenPoint(o->transform().position());
    if (press) engine::ui::Camera::Press({s.x, s.y});
    else engine::ui::Camera::Release({s.x, s.y});
  }

  config_test::TempRoots roots;
  FakeItems items;
  engine::Object* tipParent = nullptr;
};

// The cheap and cheaper rows together pin the arithmetic: single precision, then cut down to a
// whole number. Rounding would turn 52 into 53, and doing the product in double precision would
// give 53 and 28 instead of 52 and 29.
TEST_F(ItemTipTest, DescriptionsAreFormattedByTheItemsKind) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {
      {kPlain, "A plain thing"},
      {kCheap, "Sells at 52%"},  // 0.53 in single precision times 100 lies just below 53
      {kCheaper, "Sells at 29%"},
      {kShelf, "Holds 6 pots"},
  };
  for (const Case& c : cases) EXPECT_EQ(ItemInfoTipUI::GetDesc(c.id), c.text) << c.id;
}

// The rows set the conditions against kPlain's unlock level of 10. Level 8 gives the level
// message, level 12 without collection gives the collect message, and level 12 with collection
// gives the description. When a lock message is shown it takes the description's place. A count
// tip shows its count even at 0.
TEST_F(ItemTipTest, ATipShowsTheUnlockConditionOnlyWhenAskedAndTheCountOnCountTips) {
  struct Case {
    TipType type;
    bool checkUnlock;
    int level;
    bool collected;
    long long owned;
    const char* desc;
    const char* lock;
    const char* count;
  } cases[] = {
      {TipType::Normal, true, 8, true, 0, "<hidden>", "Unlocks at level 10", "<hidden>"},
      {TipType::Normal, false, 8, true, 0, "A plain thing", "<hidden>", "<hidden>"},
      {TipType::Normal, true, 12, false, 0, "<hidden>", "Collect it first", "<hidden>"},
      {TipType::Normal, true, 12, true, 0, "A plain thing", "<hidden>", "<hidden>"},
      {TipType::Count, false, 12, true, 5, "A plain thing", "<hidden>", "Owned: 5"},
      {TipType::Count, false, 12, true, 0, "A plain thing", "<hidden>", "Owned: 0"},
  };
  for (const Case& c : cases) {
    items.level = c.level;
    // The fake is shared by all rows, so what the previous row left uncollected has to go before
    // this row's state is set.
    items.uncollected.clear();
    if (!c.collected) items.uncollected.insert(kPlain);
    items.counts[kPlain] = c.owned;
    engine::Object* icon = Icon();
    // Set directly before the call because showing a tip uses the flag up; a flag set once before
    // the loop would reach the first row alone.
    UITipHelper::checkUnlock = c.checkUnlock;
    UITipHelper::Instance().ShowItemTip(c.type, icon, kPlain);
    ASSERT_NE(Shown(), nullptr);
    engine::Object* tip = &Shown()->object();
    SCOPED_TRACE(tip->name() + " level " + std::to_string(c.level));
    EXPECT_EQ(Text(tip, "Name"), "Plain");
    EXPECT_EQ(Text(tip, "Desc"), c.desc);
    EXPECT_EQ(Text(tip, "LockContent"), c.lock);
    if (c.type == TipType::Count) {
      EXPECT_EQ(Text(tip, "Count"), c.count);
    }
    EXPECT_FALSE(UITipHelper::checkUnlock);  // one shot
    // Hides this row's tip before its icon is destroyed, so the next row starts with a new target
    // and no tip left over.
    UITipHelper::Instance().HideAllTips();
    engine::DestroyImmediate(icon);
  }
}

// A program that never made the tips' shared parent still shows them under its UI root, where the
// UI camera draws them and takes their taps; the parent made for it is reused.
TEST_F(ItemTipTest, WithoutATipParentTheTipsGetOneUnderTheUiRoot) {
  // Takes away the parent the fixture made, so the first tip has to bring its own.
  engine::DestroyImmediate(tipParent);
  engine::Object* icon = Icon();
  UITipHelper::Instance().SetItemTip(icon, kPlain);
  world.StepFrames(1);
  Tap(icon, true);
  world.StepFrames(1);
  ASSERT_TRUE(UITipHelper::Instance().HasTip(icon));
  engine::Object* tip = UITipHelper::Instance().GetTipByBindObject(icon, false)->TipObject.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->transform().Path(), "UI Root/ItemInfoTipHelper/" + tip->name());
  EXPECT_EQ(tip->transform().parent()->object().layer(), rootObject->layer());
  Tap(icon, false);
  world.StepFrames(1);
  EXPECT_FALSE(UITipHelper::Instance().HasTip(icon));
  // A second tip, shown directly this time, must find the parent made for the first; the count
  // below would be 2 if each tip made one.
  UITipHelper::Instance().ShowItemTip(TipType::Normal, icon, kPlain);
  int parents = 0;
  for (const auto& child : rootObject->children()) parents += child->name() == "ItemInfoTipHelper";
  EXPECT_EQ(parents, 1);
}

TEST_F(ItemTipTest, AListenerShowsTheTipWhilePressedAndAGoListenerNeedsASource) {
  engine::Object* icon = Icon();
  // SetItemTip moves the static flag into the listener and clears it, as ShowItemTip does. The
  // first listener therefore gets true and the second, made without setting it again, gets false.
  UITipHelper::checkUnlock = true;
  UIItemTooltipListener* listener = UITipHelper::Instance().SetItemTip(icon, kPlain);
  ASSERT_NE(listener, nullptr);
  EXPECT_TRUE(listener->checkUnlock);
  EXPECT_NE(icon->GetComponent<engine::ui::BoxCollider>(), nullptr);
  // Placed 300 to the side so that it doesn't cover the first icon, which is tapped next.
  EXPECT_FALSE(UITipHelper::Instance().SetItemTip(Icon({300, 0, 0}), kPlain)->checkUnlock);
  world.StepFrames(1);
  Tap(icon, true);
  world.StepFrames(1);
  ASSERT_TRUE(UITipHelper::Instance().HasTip(icon));
  engine::Object* tip = UITipHelper::Instance().GetTipByBindObject(icon, false)->TipObject.get();
  EXPECT_TRUE(tip->transform().Find("dir/up")->object().activeSelf());  // room above the icon
  EXPECT_GT(tip->transform().position().y, icon->transform().position().y);
  Tap(icon, false);
  world.StepFrames(1);
  EXPECT_FALSE(UITipHelper::Instance().HasTip(icon));

  // Without a guide id the Go request falls back to a Normal listener, while kLinked keeps Go. A
  // null target gives no listener at all.
  EXPECT_EQ(UITipHelper::Instance().SetItemTip(TipType::Go, Icon(), kPlain)->tipType, TipType::Normal);
  EXPECT_EQ(UITipHelper::Instance().SetItemTip(TipType::Go, Icon(), kLinked)->tipType, TipType::Go);
  EXPECT_EQ(UITipHelper::Instance().SetItemTip(nullptr, kPlain), nullptr);
}

// Follows one view through its whole life: bound to a, given another item, shown by a press,
// hidden with its target, returned to the pool and handed to a new target. A second target bound
// at the same time must get a view of its own.
TEST_F(ItemTipTest, BoundTipsComeFromAPoolAndFollowTheirTargetsPresses) {
  ItemInfoTipHelper* helper = ItemInfoTipHelper::Instance();
  engine::Object* a = Icon();
  engine::ui::EventListener::Get(a);
  engine::Object* b = Icon({200, 0, 0});
  ItemInfoTipUI* va = helper->BindTarget(a, kPlain, true);
  ItemInfoTipUI* vb = helper->BindTarget(b, kCheap, true);
  ASSERT_NE(va, nullptr);
  ASSERT_NE(vb, nullptr);
  EXPECT_NE(va, vb);
  EXPECT_EQ(helper->BindTarget(a, kCheaper, true), va);  // the target keeps its view
  // Calls the handler directly, so no screen position or collider takes part. The view must show
  // kCheaper, the item of the later BindTarget, and not the kPlain it was first bound with.
  a->GetComponent<engine::ui::EventListener>()->onPress(a, true);
  EXPECT_TRUE(va->isShowing());
  EXPECT_EQ(va->itemDefId(), kCheaper);
  a->SetActive(false);  // disabling the target hides its view
  EXPECT_FALSE(va->isShowing());
  helper->UnbindTarget(a);
  EXPECT_EQ(helper->freeCount(), 1u);
  // An unbound view forgets its item, so a view waiting in the pool holds -1 and not the last
  // target's id.
  EXPECT_EQ(va->itemDefId(), -1);
  EXPECT_EQ(helper->BindTarget(Icon(), kPlain, true), va);  // reused
  // The two are b, which was never unbound, and the new icon that took over a's view.
  EXPECT_EQ(helper->boundCount(), 2u);
}

// Bound tips are made under the tips' shared parent in the UI root, which is made when the program
// has none, not under the manager's own object outside the UI.
TEST_F(ItemTipTest, BoundTipsStandUnderTheUiRoot) {
  engine::DestroyImmediate(tipParent);
  engine::Object* icon = Icon();
  // Gives the target its event listener before binding, as the other bound tip tests do.
  engine::ui::EventListener::Get(icon);
  ItemInfoTipUI* view = ItemInfoTipHelper::Instance()->BindTarget(icon, kPlain, true);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->object().transform().Path(), "UI Root/ItemInfoTipHelper/" + view->object().name());
}

// A second finger coming down (a pinch, a two-finger pan) takes a shown tip away, for the item
// tip and the go tip alike, whether it lands on the UI or on the map's touch camera (one count
// of the screen's fingers); one finger alone keeps it.
TEST_F(ItemTipTest, ASecondFingerHidesAShownTip) {
  engine::Object* icon = Icon();
  engine::ui::EventListener::Get(icon);
  // The fingers land around a second icon away from the tested one; the tested icon is pressed
  // through its handler instead, so these presses serve to set the number of fingers down.
  engine::Vec3 s = camera->WorldToScreenPoint(Icon({300, 0, 0})->transform().position());
  auto* map = engine::Object::Create("MapCamera")->AddComponent<engine::world::TouchCamera>();
  struct Finger {
    const char* where;
    std::function<void()> down, up;
  } fingers[] = {
      {"ui", [&] { engine::ui::Camera::Press({s.x + 50, s.y}, 1); },
       [&] { engine::ui::Camera::Release({s.x + 50, s.y}, 1); }},
      {"map", [&] { map->FingerDown(7, {100, 100}); }, [&] { map->FingerUp(7, {100, 100}); }},
  };
  for (const Finger& f : fingers) {
    SCOPED_TRACE(f.where);
    ItemInfoTipUI* view = ItemInfoTipHelper::Instance()->BindTarget(icon, kPlain, true);
    ASSERT_NE(view, nullptr);
    // The first finger stays down through both halves of the loop body, so each f.down() below
    // brings the count from 1 to 2.
    engine::ui::Camera::Press({s.x, s.y}, 0);
    icon->GetComponent<engine::ui::EventListener>()->onPress(icon, true);
    world.StepFrames(2);
    ASSERT_TRUE(view->isShowing());  // one finger keeps it
    f.down();
    // The count changes with the press itself, but the tip needs the next frame to notice it,
    // hence the step before the view is checked.
    EXPECT_EQ(engine::ui::Camera::touchCount(), 2);
    world.StepFrames(1);
    EXPECT_FALSE(view->isShowing());
    f.up();

    // The first finger is still held here, so the go tip too is opened with one finger down and
    // must last two frames before the second one comes.
    UITipHelper::Instance().ShowItemGoTip(icon, kLinked);
    ItemInfoGoTipUI* go = ItemInfoGoTipUI::instance.get();
    ASSERT_NE(go, nullptr);
    world.StepFrames(2);
    ASSERT_TRUE(go->isShowing());
    f.down();
    world.StepFrames(1);
    EXPECT_FALSE(go->isShowing());
    f.up();
    // Lifts the first finger so that the next row, and the exact counts after the loop, start from
    // no fingers down.
    engine::ui::Camera::Release({s.x, s.y}, 0);
    icon->GetComponent<engine::ui::EventListener>()->onPress(icon, false);
    world.StepFrames(2);
  }
  // A camera that goes away with a finger down takes its finger out of the count.
  map->FingerDown(8, {100, 100});
  EXPECT_EQ(engine::ui::Camera::touchCount(), 1);
  engine::DestroyImmediate(&map->object());
  EXPECT_EQ(engine::ui::Camera::touchCount(), 0);
}

TEST_F(ItemTipTest, TheGoTipShowsTheSourceAndFollowsThePrimaryLinkOnlyWhenItsThingIsPlaced) {
  // "i1" is built from the workshop's resource id "1"; the items' own ids would give "i2" and
  // "i3". kPlain has a resource id too, but no guide, so it has no source icon.
  EXPECT_EQ(ItemInfoGoTipUI::GetSourceIcon(kLinked), "i1");
  EXPECT_EQ(ItemInfoGoTipUI::GetSourceIcon(kSecondaryOnly), "i1");
  EXPECT_EQ(ItemInfoGoTipUI::GetSourceIcon(kPlain), "");

  // With true as the second argument Go just answers whether there is somewhere to go; the empty
  // jumps and logs below show that it neither jumps nor logs.
  EXPECT_TRUE(ItemInfoGoTipUI::Go(kLinked, true));  // the secondary link answers
  EXPECT_FALSE(ItemInfoGoTipUI::Go(kPlain, true));
  EXPECT_TRUE(items.jumps.empty());
  EXPECT_TRUE(items.logs.empty());
  // The workshop isn't placed yet, so this call falls to the secondary link, 902. After the insert
  // the same call takes the primary, 901, with focus in place of highlight.
  ItemInfoGoTipUI::Go(kLinked, false);
  items.placed.insert(kWorkshop);
  ItemInfoGoTipUI::Go(kLinked, false);
  EXPECT_EQ(items.jumps, (std::vector<std::string>{"902 highlight", "901 focus"}));
  EXPECT_EQ(items.logs.size(), 2u);
  EXPECT_EQ(items.logs[0], "userorbit Module:Tips|action:click| 1");

  engine::Object* icon = Icon();
  UITipHelper::Instance().ShowItemGoTip(icon, kSecondaryOnly);
  ItemInfoGoTipUI* tip = ItemInfoGoTipUI::instance.get();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->isShowing());
  EXPECT_EQ(tip->icon->spriteName(), "i1");
  UITipHelper::Instance().HideAllTips();  // not a framework tip
  EXPECT_TRUE(tip->isShowing());
  // Showing the go tip for another target refills the single view instead of making a second, so a
  // pointer taken earlier stays good but now shows the new item.
  UITipHelper::Instance().ShowItemGoTip(Icon({100, 0, 0}), kLinked);
  EXPECT_EQ(ItemInfoGoTipUI::instance.get(), tip);  // one view, new content
  EXPECT_EQ(tip->itemDefId(), kLinked);
  // Nothing hides the tip here but time: it must be gone 3.1 seconds after it was last shown.
  world.Advance(3.1f);
  EXPECT_FALSE(tip->isShowing());
}

// A tip opened from a window draws over the whole window, its scrolling lists included, however
// the tip is shown; before the window opened above it the tip drew under the window's panel.
TEST_F(ItemTipTest, ATipDrawsAboveTheWindowThatOpenedIt) {
  // The window's panel has depth 20 and the list inside it 23, so a tip placed just above the
  // window's own panel could still fall behind the list.
  engine::Object* window = engine::Object::Create("Window", rootObject);
  window->SetLayer(5);
  window->AddComponent<engine::ui::Panel>()->SetDepth(20);
  window->AddComponent<engine::ui::Sprite>()->SetDimensions(600, 400);
  engine::Object* list = engine::Object::Create("List", window);
  list->SetLayer(5);
  list->AddComponent<engine::ui::Panel>()->SetDepth(23);
  engine::Object* icon = engine::Object::Create("Icon", list);
  icon->SetLayer(5);
  icon->AddComponent<engine::ui::Sprite>()->SetDimensions(80, 80);
  engine::ui::EventListener::Get(icon);
  // Each way shows its kind of tip for the same icon and returns the tip's root object, or null
  // when none came up, so one loop can check them all.
  struct Way {
    const char* name;
    std::function<engine::Object*()> show;
  } ways[] = {
      {"item tip", [&] {
         UITipHelper::Instance().ShowItemTip(TipType::Normal, icon, kPlain);
         return Shown() ? &Shown()->object() : nullptr;
       }},
      {"count tip", [&] {
         UITipHelper::Instance().ShowItemTip(TipType::Count, icon, kPlain);
         return Shown() ? &Shown()->object() : nullptr;
       }},
      {"bound tip", [&] {
         ItemInfoTipUI* view = ItemInfoTipHelper::Instance()->BindTarget(icon, kPlain, true);
         if (view) view->Show();
         return view ? &view->object() : nullptr;
       }},
      {"go tip", [&] {
         UITipHelper::Instance().ShowItemGoTip(icon, kLinked);
         return ItemInfoGoTipUI::instance.get() ? &ItemInfoGoTipUI::instance->object() : nullptr;
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    engine::Object* tip = way.show();
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(tip->activeInHierarchy());
    // Compares positions in the real draw order: the window's last widget against the tip's first.
    // With the window's widgets at 0 and 1, the tip must start at 2 or later. SIZE_MAX means no
    // widget of the tip was drawn, which the ASSERT catches before it could pass as a large index.
    std::size_t lastOfWindow = 0, firstOfTip = SIZE_MAX;
    std::vector<engine::ui::Widget*> order = engine::render::UiWidgetsInDrawOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
      const engine::Transform& t = order[i]->object().transform();
      if (t.IsChildOf(&window->transform())) lastOfWindow = i;
      if (t.IsChildOf(&tip->transform())) firstOfTip = std::min(firstOfTip, i);
    }
    ASSERT_NE(firstOfTip, SIZE_MAX);
    EXPECT_GT(firstOfTip, lastOfWindow);
    UITipHelper::Instance().HideAllTips();
    if (ItemInfoTipUI* v = Shown()) v->Hide();
    // HideAllTips leaves the go tip showing, so it is hidden by itself to keep it from the next
    // row.
    if (ItemInfoGoTipUI* go = ItemInfoGoTipUI::instance.get()) go->Hide();
  }
}

}  // namespace
}  // namespace uitest
