/*
 * Drives a price button and an icon cell through clicks and setters, then checks spending,
 * visibility, colour and size. The button tests install a fake wallet as the widget data, so a
 * click runs from the button into the wallet, which records the call and answers yes or no. That
 * answer comes back as a success or fail callback. Both fixtures build the object inactive, add
 * children and components, and activate it last, so the widget starts with its parts in place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/atlas.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/custom_button.h"
#include "src/ui/widgets/custom_icon.h"
#include "src/ui/widgets/widget_data.h"

namespace {

using engine::Object;

// Diamonds of a wallet; an item costs 3 diamonds each.
class Wallet : public WidgetData {
 public:
  int diamonds = 10;
  std::vector<std::string> calls;
  // The button adds this up per item: counts 1 and 2 cost 3 and 6, shown as "9".
  int QuickBuyNeedMoney(int, int count) override { return 3 * count; }
  bool SpendMoney(int money) override {
    // Logged before the balance check, so a refused payment also leaves a record, and the tests
    // can tell a refusal from a click that never asked.
    calls.push_back("spend " + std::to_string(money));
    if (money > diamonds) return false;
    diamonds -= money;
    return true;
  }
  // Takes the whole cost or nothing. Only the counts set the price; ids, exId and the button just
  // go into the log.
  bool QuickBuyItem(const std::vector<int>& ids, const std::vector<int>& nums, int exId, Object* button) override {
    calls.push_back("buy " + std::to_string(ids.size()) + " ex" + std::to_string(exId) +
                    (button ? " from " + button->name() : ""));
    int cost = 0;
    for (int n : nums) cost += 3 * n;
    if (cost > diamonds) return false;
    diamonds -= cost;
    return true;
  }
  std::string ItemIcon(int id) override { return "i" + std::to_string(id); }
};

class PriceButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the button is used, since its price and icon come from this object. Only a
    // pointer is handed over, and the wallet stays alive as a fixture member.
    WidgetData::Set(&wallet);
    go = Object::Create("Buy");
    go->SetActive(false);
    go->AddComponent<engine::ui::Sprite>();
    go->AddComponent<engine::ui::BoxCollider>()->size = {100, 50, 0};
    go->AddComponent<engine::ui::EventListener>();
    icon = Object::Create("Icon", go)->AddComponent<engine::ui::Sprite>();
    count = Object::Create("Count", go)->AddComponent<engine::ui::Label>();
    name = Object::Create("Name", go)->AddComponent<engine::ui::Label>();
    button = go->AddComponent<CustomButton>();
    go->SetActive(true);
    button->successCallBack = [this](Object*) { results.push_back("ok"); };
    button->failCallBack = [this](Object*) { results.push_back("fail"); };
  }
  void Click() { go->SendMessage("OnClick"); }
  // Icon and count appear and vanish together, so one of them alone does not count as a shown
  // price.
  bool PriceShown() { return icon->object().activeSelf() && count->object().activeSelf(); }

  engine::testing::World world;
  Wallet wallet;
  Object* go = nullptr;
  CustomButton* button = nullptr;
  engine::ui::Sprite* icon = nullptr;
  engine::ui::Label *count = nullptr, *name = nullptr;
  std::vector<std::string> results;
};

TEST_F(PriceButtonTest, WithoutPriceOrItemsAClickSucceedsWithoutSpending) {
  EXPECT_FALSE(PriceShown());
  EXPECT_FALSE(name->object().activeSelf());
  Click();
  EXPECT_EQ(results, std::vector<std::string>{"ok"});
  // No price is not the same as price 0: with nothing set the wallet is not asked at all, while
  // price 0 shows "0" and makes a call that spends 0.
  EXPECT_TRUE(wallet.calls.empty());
}

TEST_F(PriceButtonTest, SpendsThePriceOrBuysTheItems) {
  struct Case {
    const char* what;
    std::function<void(CustomButton&)> setup;
    const char* shown;
    std::vector<std::string> calls;
    const char* result;
    int diamondsLeft;
  } cases[] = {
      {"price 0", [](CustomButton& b) { b.SetNeedMoney(0); }, "0", {"spend 0"}, "ok", 10},
      {"price 4", [](CustomButton& b) { b.SetNeedMoney(4); }, "4", {"spend 4"}, "ok", 6},
      {"price too high", [](CustomButton& b) { b.SetNeedMoney(40); }, "40", {"spend 40"}, "fail", 10},
      {"items", [](CustomButton& b) { b.SetBuyItemInfo({11000001, 12000001}, {1, 2}); b.exId = 7; }, "9",
       {"buy 2 ex7 from Buy"}, "ok", 1},
      {"items too dear", [](CustomButton& b) { b.SetBuyItemInfo(11000001, 5); }, "15", {"buy 1 ex0 from Buy"},
       "fail", 10},
  };
  // One button serves all cases, so each setter must fully replace what the previous case left
  // behind.
  for (const Case& c : cases) {
    wallet.diamonds = 10;
    wallet.calls.clear();
    results.clear();
    // The items case sets exId to 7 and the setters here do not clear it by themselves for the
    // test; the reset makes the last case expect ex0.
    button->exId = 0;
    c.setup(*button);
    EXPECT_TRUE(PriceShown()) << c.what;
    EXPECT_EQ(count->text(), c.shown) << c.what;
    // The same icon id is used for a plain price and for the cost of items; the wallet only puts
    // "i" in front.
    EXPECT_EQ(icon->spriteName(), "i10000001") << c.what;
    Click();
    EXPECT_EQ(wallet.calls, c.calls) << c.what;
    EXPECT_EQ(results, std::vector<std::string>{c.result}) << c.what;
    EXPECT_EQ(wallet.diamonds, c.diamondsLeft) << c.what;
  }
}

TEST_F(PriceButtonTest, PriceAndItemsExcludeEachOther) {
  button->SetBuyItemInfo(11000001, 2);
  button->SetNeedMoney(5);
  // Setting a price drops the item list, otherwise a click would have two things to pay for.
  EXPECT_TRUE(button->needItemIds().empty());
  EXPECT_EQ(count->text(), "5");
  button->SetBuyItemInfo(11000001, 2);
  // -1 stands for no price, since 0 is a real one. The label now shows two items at 3 each.
  EXPECT_EQ(button->needMoney(), -1);
  EXPECT_EQ(count->text(), "6");
  // Lists of different lengths change nothing.
  button->SetBuyItemInfo({1, 2}, {1});
  // The mismatched call is rejected as a whole, so the single id from the call before is still
  // there.
  EXPECT_EQ(button->needItemIds(), std::vector<int>{11000001});
}

TEST_F(PriceButtonTest, HintStateNeverSpends) {
  // A price of 1 is affordable with 10 diamonds, so the two fails come from the state and not from
  // a lack of money.
  button->SetNeedMoney(1);
  button->buttonState = CustomButton::HINT_STATE;
  Click();
  Click();
  EXPECT_TRUE(wallet.calls.empty());
  EXPECT_EQ(results, (std::vector<std::string>{"fail", "fail"}));
}

TEST_F(PriceButtonTest, DisabledLooksGreyAndInactiveHidesEverything) {
  button->SetNeedMoney(3);
  button->SetBtnName("Buy");
  button->SetBtnEnable(false);
  // A red channel of 0 marks the grey look and 1 the normal one. The price icon changes along with
  // the button's own sprite.
  EXPECT_EQ(icon->color().r, 0);
  EXPECT_FALSE(go->GetComponent<engine::ui::BoxCollider>()->enabled());
  EXPECT_EQ(go->GetComponent<engine::ui::Sprite>()->color().r, 0);
  button->SetBtnEnable(true);
  EXPECT_EQ(icon->color().r, 1);
  EXPECT_TRUE(go->GetComponent<engine::ui::BoxCollider>()->enabled());

  // Hiding switches off the whole object; showing it again must bring back the price and the name
  // set earlier, without new setter calls.
  button->SetBActive(false);
  EXPECT_FALSE(go->activeSelf());
  button->SetBActive(true);
  EXPECT_TRUE(go->activeSelf());
  EXPECT_TRUE(PriceShown());
  EXPECT_EQ(name->text(), "Buy");
  EXPECT_TRUE(name->object().activeSelf());
}

TEST_F(PriceButtonTest, AToolkitButtonTakesTheEnabledState) {
  // Added after the custom button is already active, so the button has to find it when its state
  // changes and cannot rely on a lookup made at start.
  auto* tint = go->AddComponent<engine::ui::Button>();
  button->SetBtnEnable(false);
  EXPECT_FALSE(tint->isEnabled());
  button->SetBtnEnable(true);
  EXPECT_TRUE(tint->isEnabled());
}

// The quick buy through the program's own widget data, greying the button until the last
// answer, is tested against the reference server in server_round_trip_test.cpp.

class IconCellTest : public ::testing::Test {
 protected:
  // The atlas is registered before the sprite selects it, because Fit and MakePerfect need the
  // source sizes, 40 and 64.
  void SetUp() override {
    engine::ui::Atlas atlas("Items");
    atlas.Add({"small", 40, 40});
    atlas.Add({"big", 64, 64});
    engine::ui::Atlas::Register(atlas);
    go = Object::Create("Cell");
    go->SetActive(false);
    sprite = Object::Create("Icon", go)->AddComponent<engine::ui::Sprite>();
    sprite->SetAtlas("Items");
    count = Object::Create("Count", go)->AddComponent<engine::ui::Label>();
    Object::Create("ItemName", go)->AddComponent<engine::ui::Label>();
    empty = Object::Create("Empty", go);
    lv = Object::Create("LvBg", go);
    go->AddComponent<engine::ui::EventListener>();
    cell = go->AddComponent<CustomIcon>();
    go->SetActive(true);
  }
  engine::testing::World world;
  Object* go = nullptr;
  engine::ui::Sprite* sprite = nullptr;
  engine::ui::Label* count = nullptr;
  Object *empty = nullptr, *lv = nullptr;
  CustomIcon* cell = nullptr;
};

TEST_F(IconCellTest, FitSnapsSmallSourcesOnly) {
  struct Case {
    const char* sprite;
    CustomIconSimpleAlign align;
    // The first number is the cell's size before the call, the second its width afterwards.
    int size, want;
  } cases[] = {{"small", CustomIconSimpleAlign::Fit, 64, 40},
               {"big", CustomIconSimpleAlign::Fit, 64, 64},
               // A cell within one pixel of the source keeps its size; two pixels more snaps.
               {"small", CustomIconSimpleAlign::Fit, 41, 41},
               {"small", CustomIconSimpleAlign::Fit, 42, 40},
               {"small", CustomIconSimpleAlign::MakePerfect, 64, 40},
               {"small", CustomIconSimpleAlign::None, 64, 64}};
  for (const Case& c : cases) {
    // Set anew for each case, since a snap in the case before has changed the sprite's size.
    sprite->SetDimensions(c.size, c.size);
    cell->SetSpriteName(c.sprite, c.align);
    EXPECT_EQ(sprite->width(), c.want) << c.sprite << static_cast<int>(c.align) << " at " << c.size;
    EXPECT_EQ(sprite->spriteName(), c.sprite);
  }
}

TEST_F(IconCellTest, EmptyMarkStaysWhileARedrawShowsTheParts) {
  cell->SetSpriteName("small", CustomIconSimpleAlign::None);
  cell->SetIsEmpty(true);
  EXPECT_TRUE(cell->isEmpty());
  EXPECT_FALSE(sprite->object().activeSelf());
  EXPECT_FALSE(lv->activeSelf());
  // Setting the count redraws the cell and turns the icon back on, but the empty flag is separate
  // state and stays set.
  cell->SetCountString("x3");
  EXPECT_TRUE(count->object().activeSelf());
  EXPECT_EQ(count->text(), "x3");
  EXPECT_TRUE(sprite->object().activeSelf());
  EXPECT_TRUE(cell->isEmpty());
  cell->SetGray(true);
  EXPECT_EQ(sprite->color().r, 0);
}

TEST_F(IconCellTest, ClickHandlersAddAndTheLastOneIsRemoved) {
  int a = 0, b = 0;
  cell->SetOnClick([&](Object*) { ++a; });
  cell->SetOnClick([&](Object*) { ++b; });
  go->SendMessage("OnClick");
  // Null removes just the newest handler and leaves the earlier one. The first click runs both and
  // the second only the first handler, which gives 2 and 1.
  cell->SetOnClick(nullptr);
  go->SendMessage("OnClick");
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

}  // namespace
