/*
 * Drives three widgets inside a simulated world whose clock moves when a test advances it: a
 * number editor with hold-to-repeat buttons, a pointer that follows a curve, and a tab toggle. The
 * editor fixture wires two buttons and a label under one object and records each change
 * notification, so tests compare whole sequences of values with the time that passed. The pointer
 * and toggle tests build their own objects and feed the widgets through stub data and text
 * sources.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/custom_button.h"
#include "src/ui/widgets/custom_num_editor.h"
#include "src/ui/widgets/progress_pointer_position_y.h"
#include "src/ui/widgets/vertical_toggle.h"
#include "src/ui/widgets/widget_data.h"

namespace {

using engine::Object;

class NumEditorTest : public ::testing::Test {
 protected:
  // The parent stays inactive until the buttons, the label and the editor exist, so activation
  // meets a complete tree. The recorder is attached after activation, so values holds nothing that
  // was sent before that point.
  void SetUp() override {
    Object* go = Object::Create("Editor");
    go->SetActive(false);
    sub = Button("SubButton", go);
    add = Button("AddButton", go);
    num = Object::Create("Num", go)->AddComponent<engine::ui::Label>();
    editor = go->AddComponent<CustomNumEditor>();
    go->SetActive(true);
    editor->changeNotify = [this](int v) { values.push_back(v); };
  }
  CustomButton* Button(const char* name, Object* parent) {
    Object* b = Object::Create(name, parent);
    b->AddComponent<engine::ui::Sprite>();
    b->AddComponent<engine::ui::BoxCollider>()->size = {40, 40, 0};
    b->AddComponent<engine::ui::EventListener>();
    return b->AddComponent<CustomButton>();
  }
  // Returns the notifications since the previous call and clears them, so each expectation covers
  // just its own stretch of time.
  std::vector<int> Take() {
    auto out = values;
    values.clear();
    return out;
  }
  engine::testing::World world{100};  // 10 ms frames
  CustomButton *sub = nullptr, *add = nullptr;
  engine::ui::Label* num = nullptr;
  CustomNumEditor* editor = nullptr;
  std::vector<int> values;
};

TEST_F(NumEditorTest, EnableStatesUseTheUnclampedValue) {
  // The value 5 lies above the range 3 to 3. The stored value and the label use the clamped 3,
  // while the buttons compare 5 with the bounds: 5 is above the minimum, so subtract stays enabled
  // although 3 equals it.
  editor->UpdateValue(5, 3, 3, 10);
  EXPECT_EQ(editor->Value, 3);
  EXPECT_EQ(num->text(), "X3");
  EXPECT_FALSE(add->btnEnable());
  EXPECT_TRUE(sub->btnEnable());
  EXPECT_EQ(Take(), std::vector<int>{3});
}

TEST_F(NumEditorTest, HoldingAddRepeatsAtSpeedAfterTheFirstDelay) {
  editor->UpdateValue(0, 0, 100, 10);
  Take();
  // The press itself changes the value once, before any time passes; the repeats come later.
  add->object().SendMessage("OnPress", true);
  EXPECT_EQ(Take(), std::vector<int>{1});
  world.Advance(0.19);
  EXPECT_TRUE(Take().empty());
  world.Advance(0.02);  // 0.2 s
  EXPECT_EQ(Take(), std::vector<int>{2});
  // The hold has now lasted 0.19 + 0.02 + 0.085 = 0.295 s, just short of the second repeat at 0.3
  // s.
  world.Advance(0.085);
  EXPECT_TRUE(Take().empty());
  world.Advance(0.02);  // 0.3 s
  EXPECT_EQ(Take(), std::vector<int>{3});
  // The hold goes from 0.315 s to 0.815 s and so covers the repeats at 0.4, 0.5, 0.6, 0.7 and 0.8
  // s.
  world.Advance(0.5);  // five more at 0.1 s each
  EXPECT_EQ(Take(), (std::vector<int>{4, 5, 6, 7, 8}));
  add->object().SendMessage("OnPress", false);
  world.Advance(1);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(editor->bPressed);
}

TEST_F(NumEditorTest, QuickReleaseChangesOnceAndBoundsKeepNotifying) {
  editor->UpdateValue(1, 0, 1, 10);
  Take();
  sub->object().SendMessage("OnPress", true);
  // The release comes before the 0.2 s first delay has run out, so just the change made by the
  // press remains.
  world.Advance(0.1);
  sub->object().SendMessage("OnPress", false);
  world.Advance(1);
  EXPECT_EQ(Take(), std::vector<int>{0});

  // Held at the lower bound: each repeat notifies the clamped value again.
  sub->object().SendMessage("OnPress", true);
  // Four notifications: the press, then the repeats at 0.2, 0.3 and 0.4 s.
  world.Advance(0.41);
  EXPECT_EQ(Take(), (std::vector<int>{0, 0, 0, 0}));
  // UpdateValue stops the hold.
  editor->UpdateValue(5, 0, 10, 10);
  // No release was sent, so a hold that was still running would add values after the 5 in this
  // second.
  world.Advance(1);
  EXPECT_EQ(Take(), std::vector<int>{5});
}

TEST(ProgressPointerTest, TravelsAcrossTheWidthByTheCurve) {
  engine::testing::World world;
  Object* go = Object::Create("Bar");
  go->SetActive(false);
  Object* p = Object::Create("Pointer", go);
  p->transform().SetLocalPosition({-100.7f, 10, 3});
  auto* bar = go->AddComponent<ProgressPointerPositionY>();
  bar->pointer = engine::Ref<Object>(p);
  bar->cur = engine::Curve::Linear(0, 0, 1, 20);
  go->SetActive(true);
  // The width comes from the pointer's start x of -100.7: the fraction is dropped before doubling,
  // giving 2 * 100 and not 201.
  EXPECT_EQ(bar->xWidth, 200);

  bar->SetMinMax(5, 5);
  // An empty range is widened by one, which leaves a span of 1 to divide by. Value 7 is then (7 -
  // 5) / 1 = 2 widths along, so x moves by 400, while the curve holds its last value 20 and y ends
  // at 10 + 20. Value 3 is below the minimum and stays at the start.
  EXPECT_EQ(bar->mMax, 6);
  struct Case {
    int value;
    float x, y;
  } cases[] = {{5, -100.7f, 10}, {3, -100.7f, 10}, {7, -100.7f + 400, 30}};
  for (const Case& c : cases) {
    bar->UpdateProgressByValue(c.value);
    EXPECT_NEAR(p->transform().localPosition().x, c.x, 1e-3) << c.value;
    EXPECT_NEAR(p->transform().localPosition().y, c.y, 1e-3) << c.value;
    // The pointer started at z 3; an update writes 0 there.
    EXPECT_EQ(p->transform().localPosition().z, 0);
  }
}

class Hints : public WidgetData {
 public:
  bool IsTabHint(const std::string& weight) override { return weight == "deco"; }
};

TEST(VerticalToggleTest, SetNamesTheTabAndTheHintFollowsTheWeight) {
  engine::testing::World world;
  Hints hints;
  WidgetData::Set(&hints);
  UIText::SetSource([](const std::string& id) { return "T:" + id; });
  Object* go = Object::Create("Tab");
  auto* tab = go->AddComponent<VerticalToggle>();
  tab->Tgl = engine::Ref<engine::ui::Toggle>(go->AddComponent<engine::ui::Toggle>());
  tab->NormalIcon = engine::Ref<engine::ui::Sprite>(Object::Create("Icon", go)->AddComponent<engine::ui::Sprite>());
  tab->NormalHint = engine::Ref<engine::ui::Sprite>(Object::Create("Hint", go)->AddComponent<engine::ui::Sprite>());
  tab->TabName = engine::Ref<engine::ui::Label>(Object::Create("Name", go)->AddComponent<engine::ui::Label>());
  int changed = 0;
  // A handler that is already present shows that Set adds its callback next to it: the list ends
  // with two entries.
  tab->Tgl->onChange.Add([] {});
  EXPECT_EQ(tab->Set(3, [&] { ++changed; }, "shop_tab_deco", "deco"), tab->Tgl.get());
  EXPECT_EQ(go->name(), "3");
  EXPECT_EQ(tab->TabName->text(), "T:shop_tab_deco");
  EXPECT_EQ(tab->Tgl->onChange.size(), 2u);
  tab->Tgl->onChange();
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(tab->NormalHint->enabled());
  // Changing the weight alone does not refresh the hint; UpdateHint asks the widget data again.
  tab->weight = "none";
  tab->UpdateHint();
  EXPECT_FALSE(tab->NormalHint->enabled());
  UIText::SetSource(nullptr);
}

}  // namespace
