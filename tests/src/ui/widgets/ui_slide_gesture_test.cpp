/*
 * Plays touches through the toolkit camera onto a page with a slide gesture and records what the
 * gesture reports on each frame. The camera handles input as frames are stepped, so a press, move
 * or release counts only after the following StepFrames. Each report carries the offset from the
 * press, the offset from the last frame and a speed. The recording callback can also interrupt the
 * slide, which tests stopping from inside a report.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/box_collider.h"
#include "engine/ui/sprite.h"
#include "src/ui/ui_fixture.h"
#include "src/ui/widgets/ui_slide_gesture.h"

namespace uitest {
namespace {

using engine::ui::Camera;

struct Report {
  engine::Vec2 offset, last;
  float speed;
};

// The page's sprite and collider have the same size, 600 by 400, so a touch on the visible page
// hits it. Make is a template so that the plain and the normalized gesture share this set-up.
class SlideTest : public UiTest {
 protected:
  template <class G>
  G* Make() {
    engine::Object* go = engine::Object::Create("Page", rootObject);
    go->SetLayer(5);
    go->AddComponent<engine::ui::Sprite>()->SetDimensions(600, 400);
    go->AddComponent<engine::ui::BoxCollider>()->size = {600, 400, 0};
    G* g = go->AddComponent<G>();
    g->AddSlideGestureCallback([this](UISlideGesture& s, engine::Vec2 o, engine::Vec2 l, float v) {
      reports.push_back({o, l, v});
      if (interruptAt && o.x >= interruptAt) s.InterruptSlide();
    });
    return g;
  }
  std::vector<Report> reports;
  // A report whose x offset reaches this value interrupts the slide; 0 turns that off.
  float interruptAt = 0;
};

TEST_F(SlideTest, ReportsOffsetsFromThePressAndTheLastFrame) {
  auto* g = Make<UISlideGesture>();
  Camera::Press({568, 320});
  world.StepFrames(1);
  Camera::Move({568 + 100, 320});  // beyond the drag threshold
  world.StepFrames(1);
  Camera::Move({568 + 130, 320 - 40});
  world.StepFrames(1);
  ASSERT_EQ(reports.size(), 3u);
  // The first report after a press has no last offset and no speed.
  EXPECT_EQ(reports[0].offset, (engine::Vec2{0, 0}));
  EXPECT_EQ(reports[0].last, (engine::Vec2{0, 0}));
  EXPECT_EQ(reports[0].speed, 0);
  EXPECT_EQ(reports[1].offset, (engine::Vec2{100, 0}));
  // The two offsets have opposite signs. The first is current minus press, 668 - 568 = 100, while
  // this one is previous minus current, 568 - 668 = -100.
  EXPECT_EQ(reports[1].last, (engine::Vec2{-100, 0}));
  // 100 pixels within one frame of a thirtieth of a second is 3000 pixels per second.
  EXPECT_NEAR(reports[1].speed, 100 * 30, 1);
  EXPECT_EQ(reports[2].offset, (engine::Vec2{130, -40}));
  EXPECT_EQ(reports[2].last, (engine::Vec2{-30, 40}));
  EXPECT_EQ(g->beginTouchScreen(), (engine::Vec2{568, 320}));

  Camera::Release({568 + 130, 320 - 40});
  world.StepFrames(3);
  EXPECT_EQ(reports.size(), 3u);  // a release ends without a final report
}

// A second finger down beside the page: the slide follows the mean of the fingers down.
TEST_F(SlideTest, TwoFingersSlideFromTheirMidpoint) {
  Make<UISlideGesture>();
  Camera::Press({568, 320}, 0);
  world.StepFrames(1);
  Camera::Press({568, 570}, 1);  // above the page
  world.StepFrames(1);
  Camera::Move({588, 610}, 1);
  world.StepFrames(1);
  ASSERT_EQ(reports.size(), 3u);
  // The start point stays that of the first press. The mean of y 320 and 570 is 445, which is 125
  // above the start, so the second finger alone causes a jump.
  EXPECT_EQ(reports[1].offset, (engine::Vec2{0, 125}));
  // The mean is now (578, 465), so the offset from (568, 320) is (10, 145), and the last offset is
  // (568 - 578, 445 - 465) = (-10, -20).
  EXPECT_EQ(reports[2].offset, (engine::Vec2{10, 145}));
  EXPECT_EQ(reports[2].last, (engine::Vec2{-10, -20}));
  Camera::Release({588, 610}, 1);
  world.StepFrames(1);
  EXPECT_EQ(reports.back().offset, (engine::Vec2{0, 0})) << "back to the first finger alone";
  Camera::Release({568, 320}, 0);
}

TEST_F(SlideTest, InterruptAndDisabledSliding) {
  auto* g = Make<UISlideGesture>();
  interruptAt = 50;
  Camera::Press({568, 320});
  world.StepFrames(1);
  Camera::Move({568 + 60, 320});
  world.StepFrames(5);
  // One report comes from the press and one from the move to 60, which passes the limit of 50 and
  // interrupts. The remaining frames add none although the finger is still down.
  EXPECT_EQ(reports.size(), 2u);
  Camera::Release({568 + 60, 320});

  reports.clear();
  g->SetCanSliding(false);
  Camera::Press({568, 320});
  world.StepFrames(3);
  EXPECT_TRUE(reports.empty());
  // Allowing slides again in the middle of a touch does not start one; that takes a new press.
  g->SetCanSliding(true);
  Camera::Release({568, 320});  // ignored: no slide was started
  world.StepFrames(1);
  EXPECT_TRUE(reports.empty());
}

TEST_F(SlideTest, NormalizedGestureDividesByItsRange) {
  auto* g = Make<UINormalizedSlideGesture>();
  g->SetRange({200, 0});
  Camera::Press({568, 320});
  world.StepFrames(1);
  Camera::Move({568 + 100, 320 - 30});
  world.StepFrames(1);
  ASSERT_EQ(reports.size(), 2u);
  // Only the offset is divided, 100 / 200 = 0.5. An axis with range 0 stays in pixels, so y is
  // -30, and the last offset is not normalized on either axis.
  EXPECT_EQ(reports[1].offset, (engine::Vec2{0.5f, -30}));
  EXPECT_EQ(reports[1].last, (engine::Vec2{-100, 30}));
}

}  // namespace
}  // namespace uitest
