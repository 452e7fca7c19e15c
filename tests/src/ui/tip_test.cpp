/*
 * Shows tips beside target sprites and checks where they land, which arrow is lit and what closes
 * them. The fixture builds a tip parent panel and one parsed template; a test then places a
 * target, calls ShowTip and reads the returned record. The helper is a singleton that tracks tips
 * by target, so asking again for the same target yields the same record. In ShowTip's three flags,
 * the first closes other tips, the second makes a tip that lingers after a hide, and the third
 * moves it beside its target.
 */
#include <gtest/gtest.h>

#include "engine/ui/sprite.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

class TipTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    tipParent = engine::Object::Create("ItemInfoTipHelper", rootObject);
    tipParent->SetLayer(5);
    tipParent->AddComponent<engine::ui::Panel>()->SetDepth(200);
    // The tip is 200 by 100 and has arrows for three sides only: up, right and left. Placement
    // sums in the tests rely on these sizes.
    tip = *engine::assets::Template::Parse(R"({"name": "Tip", "layer": 5,
      "components": [{"type": "Sprite", "width": 200, "height": 100}],
      "children": [{"name": "dir", "children": [{"name": "up"}, {"name": "right"}, {"name": "left"}]}]})",
                                            "tip.prefab");
  }
  // Targets are 80 by 80, so their edges lie 40 from the given centre. Without a parent the target
  // hangs under the UI root and belongs to no window.
  engine::Object* Target(engine::Vec3 at, engine::Object* parent = nullptr) {
    engine::Object* t = engine::Object::Create("Target", parent ? parent : rootObject);
    t->SetLayer(5);
    t->transform().SetLocalPosition(at);
    t->AddComponent<engine::ui::Sprite>()->SetDimensions(80, 80);
    return t;
  }
  // Joins the names of the active arrows. No arrow gives an empty string, and two lit at once
  // would give something like "upright", which fails the comparison.
  std::string Arrow(UITipData* d) {
    std::string side;
    engine::Transform* dir = d->TipObject->transform().Find("dir");
    for (int i = 0; i < dir->childCount(); ++i)
      if (dir->GetChild(i)->object().activeSelf()) side += dir->GetChild(i)->object().name();
    return side;
  }
  UITipHelper& tips() { return UITipHelper::Instance(); }

  engine::Object* tipParent = nullptr;
  engine::assets::TemplatePtr tip;
};

TEST_F(TipTest, TheTipSitsOnTheFirstSideThatFits) {
  struct Case {
    engine::Vec3 at;
    const char* side;
  } cases[] = {
      {{0, 0, 0}, "up"},          // room above
      {{0, 230, 0}, "right"},     // near the top edge
      {{520, 230, 0}, "left"},    // near the top-right corner
  };
  // The screen reaches 568 to each side and 320 up. At y 230 a tip above would be centred at 320
  // and end at 370, so it goes right. At x 520 a tip on the right would start at 560 and end at
  // 760, so it goes left.
  for (const Case& c : cases) {
    engine::Object* t = Target(c.at);
    UITipData* d = tips().ShowTip(t, {}, tip, true, false, true);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Arrow(d), c.side) << c.at.x << "," << c.at.y;
    if (std::string(c.side) == "up") {
      // Half the tip's height (50) plus half the target's (40) puts the tip's lower edge on the
      // target's upper edge.
      EXPECT_EQ(d->TipObject->transform().localPosition().y, c.at.y + 50 + 40);
    }
  }
  EXPECT_EQ(tips().Tips().size(), 1u);  // each closed the others
}

// An anchor no side fits beside (a whole window, a full-screen backdrop): the tip still lies
// wholly on the screen, on the side away from the nearer edge.
TEST_F(TipTest, BesideAnAnchorAsWideAsTheScreenTheTipStaysOnIt) {
  struct Case {
    engine::Vec3 at;
    float width, height;
    const char* side;
  } cases[] = {
      {{0, 0, 0}, 1136, 640, "left"},     // a backdrop over the whole screen
      {{0, 0, 0}, 980, 560, "left"},      // a window wider than the smallest screen
      {{-60, 0, 0}, 1000, 560, "right"},  // a wider one, left of the centre
      {{0, 250, 0}, 1000, 200, "left"},   // a wide bar near the top edge
  };
  // The side follows the nearer edge: the anchor at x -60, 1000 wide, spans -560 to 440, leaving 8
  // on the left and 128 on the right, so the tip goes right. Centred anchors tie and take the
  // left.
  for (const Case& c : cases) {
    engine::Object* t = Target(c.at);
    // The size must be changed before ShowTip, which reads the anchor when it places the tip.
    t->GetComponent<engine::ui::Sprite>()->SetDimensions(int(c.width), int(c.height));
    UITipData* d = tips().ShowTip(t, {}, tip, true, false, true);
    ASSERT_NE(d, nullptr);
    engine::Transform& ui = d->TipObject->transform();
    EXPECT_EQ(Arrow(d), c.side) << c.width << "x" << c.height;
    EXPECT_TRUE(UITipHelper::BoundsInScreen(ui, engine::ui::CalculateRelativeWidgetBounds(ui, ui)))
        << c.width << "x" << c.height << " at " << ui.localPosition().x << "," << ui.localPosition().y;
  }
}

TEST_F(TipTest, ASecondShowReturnsTheSameTipAndNoFixLeavesItInPlace) {
  engine::Object* t = Target({0, 0, 0});
  UITipData* a = tips().ShowTip(t, {}, tip, false, false, false);
  EXPECT_EQ(Arrow(a), "");
  EXPECT_EQ(a->TipObject->transform().localPosition().y, 0);
  EXPECT_EQ(tips().ShowTip(t, {}, tip, false, false, true), a);
  // A missing template gives null even though this target already has a tip.
  EXPECT_EQ(tips().ShowTip(t, {}, nullptr, false, false, true), nullptr);
}

TEST_F(TipTest, TipsCloseWithTheirWindowAndTheirTarget) {
  AddWindow("MailPanel");
  Open("MailPanel", PanelMode::Cover);
  engine::Object* inWindow = Target({0, 0, 0}, Win("MailPanel"));
  engine::Object* outside = Target({-300, 0, 0});
  tips().ShowTip(inWindow, {}, tip, false, false, true);
  tips().ShowTip(outside, {}, tip, false, false, true);
  ui().CloseWindow("MailPanel");
  EXPECT_FALSE(tips().HasTip(inWindow));
  EXPECT_TRUE(tips().HasTip(outside));
  // Deactivating the target closes its tip at once; no frame is stepped before the check.
  outside->SetActive(false);
  EXPECT_FALSE(tips().HasTip(outside));
  // Both closed tips went back to the pool, whether a window or a target ended them.
  EXPECT_EQ(tips().PoolSize(), 2u);
}

TEST_F(TipTest, AStayTipWaitsOutItsGraceTime) {
  engine::Object* t = Target({0, 0, 0});
  UITipData* d = tips().ShowTip(t, {}, tip, false, true, true);
  // With false as the second argument a lingering tip is not closed right away: it is still there
  // after 1.0 and gone by 2.0. Passing true, as at the end of this test, closes it immediately.
  tips().HideTip(t, false, true);
  world.Advance(1.0);
  EXPECT_TRUE(tips().HasTip(t));
  world.Advance(1.0);
  EXPECT_FALSE(tips().HasTip(t));

  d = tips().ShowTip(t, {}, tip, false, true, true);
  // Clearing this turns the timed close off, so only the forced hide removes the tip.
  d->TimeoutClose = false;
  tips().HideTip(t, false, true);
  world.Advance(2.0);
  EXPECT_TRUE(tips().HasTip(t));
  tips().HideTip(t, true, true);
  EXPECT_FALSE(tips().HasTip(t));
}

}  // namespace
}  // namespace uitest
