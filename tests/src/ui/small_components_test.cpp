// Language-keyed labels and sprites, click sounds and scroll arrows.
#include <gtest/gtest.h>

#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sound.h"
#include "engine/ui/sprite.h"
#include "src/core/messenger.h"
#include "src/ui/lists/auto_language.h"
#include "src/ui/lists/duplicator.h"
#include "src/ui/lists/scroll_view_arrow.h"
#include "src/ui/lists/ui_auto_change_language.h"
#include "src/ui/lists/ui_play_sound_x.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/custom_button.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class SmallComponentsTest : public UiTest {
 protected:
  // Text source and sound log both reach beyond one test object, so each test starts by replacing
  // the source and emptying the log.
  void SetUp() override {
    UiTest::SetUp();
    // Only the bare key "shop_title" is translated, and the lambda reads language at lookup time,
    // so "Shop 1" turns into "Shop 2" as soon as a label asks again. Other ids come back
    // unchanged.
    UIText::SetSource([this](const std::string& id) { return id == "shop_title" ? "Shop " + std::to_string(language) : id; });
    engine::ui::PlaySound::log().clear();
  }
  void ChangeLanguage(int to) {
    // Set before the broadcast, because listeners fetch their text while it runs; the tests read
    // the label straight after without stepping a frame.
    language = to;
    Messenger::Broadcast(UIAutoChangeLanguage::kChangeLanguage, Values{});
  }
  int language = 1;
};

TEST_F(SmallComponentsTest, AnAutoLanguageLabelRefreshesOnEnableAndOnLanguageChangeWhileActive) {
  struct Case {
    bool enableTrigger;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    language = 1;
    engine::Object* o = engine::Object::Create("Caption", rootObject);
    // Kept inactive while components and fields are set, so the first enable already sees the
    // final key and trigger flag.
    o->SetActive(false);
    auto* label = o->AddComponent<engine::ui::Label>();
    auto* auto_ = o->AddComponent<AutoLanguage>();
    // The surrounding spaces are deliberate input: the source matches only "shop_title", so "Shop
    // 1" can appear only if the key is trimmed before the lookup.
    auto_->languageKey = "  shop_title ";
    auto_->isEnableTrigger = c.enableTrigger;
    o->SetActive(true);
    EXPECT_EQ(label->text(), c.enableTrigger ? "Shop 1" : "");  // without the trigger: first frame
    world.StepFrames(1);
    EXPECT_EQ(label->text(), "Shop 1");
    // The case that began with false must have been switched to true by the first frame. That is
    // why the later enable gives "Shop 2" at once in both cases.
    EXPECT_TRUE(auto_->isEnableTrigger);
    o->SetActive(false);
    ChangeLanguage(2);  // ignored while inactive
    EXPECT_EQ(label->text(), "Shop 1");
    o->SetActive(true);  // the next enable refreshes
    EXPECT_EQ(label->text(), "Shop 2");
    ChangeLanguage(3);
    EXPECT_EQ(label->text(), "Shop 3");
    engine::Destroy(o);
  }
}

TEST_F(SmallComponentsTest, AHoverSoundPlaysOnceUntilThePointerLeavesAndDisabledButtonsStaySilent) {
  engine::Object* o = engine::Object::Create("Btn", rootObject);
  auto* sound = o->AddComponent<UIPlaySoundX>();
  sound->trigger = UIPlaySoundX::Trigger::OnMouseOver;
  // The first true plays, the repeated true is silent, false re-arms the sound and the last true
  // plays again: two entries from four messages.
  for (bool over : {true, true, false, true}) o->SendMessage("OnHover", over);
  EXPECT_EQ(engine::ui::PlaySound::log().size(), 2u);
  EXPECT_EQ(engine::ui::PlaySound::log()[0].clip, "Sound_Button_ClickDefault");

  engine::ui::PlaySound::log().clear();
  sound->trigger = UIPlaySoundX::Trigger::OnClick;
  o->SendMessage("OnClick");
  // With isNew false the click adds nothing, so the count below is still the one entry from the
  // click before.
  sound->isNew = false;
  o->SendMessage("OnClick");
  EXPECT_EQ(engine::ui::PlaySound::log().size(), 1u);
  sound->isNew = true;
  // isNew is true again here, so only the disabled button can account for the silence.
  o->AddComponent<engine::ui::Button>()->SetIsEnabled(false);
  o->SendMessage("OnClick");
  EXPECT_EQ(engine::ui::PlaySound::log().size(), 1u);
}

TEST_F(SmallComponentsTest, ScrollArrowsFollowTheScrollBar) {
  engine::Object* view = engine::Object::Create("View", rootObject);
  view->SetActive(false);
  auto* panel = view->AddComponent<engine::ui::Panel>();
  panel->clipping = engine::ui::Panel::Clipping::SoftClip;
  // The visible width is 200 and the content is 600 wide, so there is something to scroll until
  // the sprite shrinks to 100 at the end.
  panel->SetBaseClipRegion({0, 0, 200, 100});
  auto* sv = view->AddComponent<engine::ui::ScrollView>();
  sv->disableDragIfFits = true;
  engine::Object* content = engine::Object::Create("Content", view);
  auto* wide = content->AddComponent<engine::ui::Sprite>();
  wide->SetDimensions(600, 50);
  auto* bar = engine::Object::Create("Bar", rootObject)->AddComponent<engine::ui::ScrollBar>();
  sv->horizontalScrollBar = bar;
  auto makeButton = [this](const char* name) {
    engine::Object* b = engine::Object::Create(name, rootObject);
    b->AddComponent<engine::ui::BoxCollider>();
    return b->AddComponent<CustomButton>();
  };
  auto* left = makeButton("Left");
  auto* right = makeButton("Right");
  auto* arrows = view->AddComponent<ScrollViewArrow>();
  arrows->arrowLeft = left;
  arrows->arrowRight = right;
  view->SetActive(true);
  world.StepFrames(1);
  struct Case {
    // The right arrow goes off before the bar reaches 1: at 0.95 it already counts as the end,
    // while 0.5 keeps both arrows on.
    float value;
    bool left, right;
  } cases[] = {{0, false, true}, {0.5f, true, true}, {0.95f, true, false}};
  for (const Case& c : cases) {
    bar->Set(c.value, false);
    arrows->UpdateArrows();
    EXPECT_EQ(left->btnEnable(), c.left) << c.value;
    EXPECT_EQ(right->btnEnable(), c.right) << c.value;
  }
  wide->SetDimensions(100, 50);  // fits: both off
  // The bar still holds 0.95 from the last case, which alone would leave the left arrow on. Both
  // being off shows that fitting content overrides the bar value.
  arrows->UpdateArrows();
  EXPECT_FALSE(left->btnEnable());
  EXPECT_FALSE(right->btnEnable());
}

TEST_F(SmallComponentsTest, ResetPositionExZeroesOnlyTheChosenAxes) {
  engine::Object* view = engine::Object::Create("View", rootObject);
  auto* panel = view->AddComponent<engine::ui::Panel>();
  auto* sv = view->AddComponent<engine::ui::ScrollView>();
  sv->movement = engine::ui::ScrollView::Movement::Unrestricted;
  view->transform().SetLocalPosition({30, 40, 0});
  // The clip offset is the negative of the position, so the two cancel on each axis (30 - 30 and
  // 40 - 40). A reset has to keep that sum at zero.
  panel->SetClipOffset({-30, -40});
  UIScrollViewExtends::ResetPositionEx(sv, false, true);
  EXPECT_EQ(view->transform().localPosition().y, 0);
  EXPECT_EQ(panel->clipOffset().y, 0);
  EXPECT_EQ(view->transform().localPosition().x + panel->clipOffset().x, 0);  // x moved together, not zeroed
}

TEST_F(SmallComponentsTest, TheDuplicatorLaysADiamondOfCopiesAndReplacesThemOnEachRun) {
  engine::Object* host = engine::Object::Create("Lawn");
  auto* pattern = engine::Object::Create("Grass", host)->AddComponent<engine::world::Sprite>();
  auto* dup = host->AddComponent<Duplicator>();
  dup->patten = pattern;
  // The counts are left at their defaults, which give three by three copies. A copy's index is i *
  // 3 + j and it lies at x = (i - j) * 40, y = (i + j) * 20; index 8 is i 2, j 2, hence (0, 80).
  dup->Construct();
  ASSERT_EQ(dup->list().size(), 9u);
  EXPECT_EQ(dup->list()[1]->transform().localPosition(), (engine::Vec3{-40, 20, 0}));  // i 0, j 1
  EXPECT_EQ(dup->list()[3]->transform().localPosition(), (engine::Vec3{40, 20, 0}));   // i 1, j 0
  EXPECT_EQ(dup->list()[8]->transform().localPosition(), (engine::Vec3{0, 80, 0}));
  dup->X = 2;
  dup->Y = 1;
  dup->Construct();
  EXPECT_EQ(dup->list().size(), 2u);
  // No frame is stepped after the second run, so the nine earlier copies must have left the host
  // within Construct itself.
  EXPECT_EQ(host->transform().childCount(), 3);  // the pattern and the two copies
}

}  // namespace
}  // namespace uitest
