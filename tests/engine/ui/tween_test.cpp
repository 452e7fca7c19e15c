/*
 * Checks the curves and tweens that animate widgets. Curves are evaluated directly. The tween
 * tests move an object from x = 0 to 100, so its x reads as the percentage of the way covered, and
 * either let world time pass or call Sample to set the factor by hand. Callbacks on onFinished
 * count completed runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/ui/curve.h"
#include "engine/ui/tweens.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

TEST(CurveTest, HermiteBetweenKeysAndHeldOutside) {
  struct Case {
    float t, expected;
  };
  Curve linear = Curve::Linear(0, 0, 2, 4);
  Curve ease = Curve::EaseInOut(0, 0, 1, 1);
  // A key holds time, value, incoming tangent and outgoing tangent. Leaving the first key with
  // slope 3 gives 0.125 x 3 + 0.5 x 1 = 0.875 halfway.
  Curve tangents({{0, 0, 0, 3}, {1, 1, 0, 0}});
  // An infinite tangent turns the segment into a step: the value stays 5 until the next key's time
  // is reached, then becomes 9.
  Curve step({{0, 5, 0, std::numeric_limits<float>::infinity()}, {1, 9, 0, 0}});
  const std::pair<const Curve*, Case> cases[] = {
      {&linear, {-1, 0}},     {&linear, {0.5f, 1}},  {&linear, {1.5f, 3}},   {&linear, {3, 4}},
      {&ease, {0.5f, 0.5f}},  {&ease, {0.25f, 0.15625f}},                     // 3s^2 - 2s^3
      {&tangents, {0.5f, 0.875f}},                                            // h00*0 + h10*3 + h01*1
      {&step, {0.5f, 5}},     {&step, {1, 9}},
  };
  for (auto& [curve, c] : cases) EXPECT_NEAR(curve->Evaluate(c.t), c.expected, 1e-5f) << c.t;
  EXPECT_FLOAT_EQ(Curve().Evaluate(0.5f), 0);
  Curve added;
  added.AddKey({1, 10, 0, 0});
  added.AddKey({0, 0, 0, 0});
  // The keys were added in reverse, and AddKey keeps them ordered by time.
  EXPECT_EQ(added.keys().front().time, 0);
}

class TweenTest : public UiTest {
 protected:
  // The callback writes to the fixture's counter, so tests that reuse it for several tweens must
  // reset it in between.
  TweenPosition* Make(float duration, Tween::Style style) {
    Object* o = Object::Create("moving", rootObject);
    auto* t = o->AddComponent<TweenPosition>();
    t->from = {0, 0, 0};
    t->to = {100, 0, 0};
    t->duration = duration;
    t->style = style;
    t->onFinished.Add([this] { ++finished; });
    return t;
  }
  float X(Tween* t) { return t->transform().localPosition().x; }
  int finished = 0;
};

TEST_F(TweenTest, StylesOverTime) {
  struct Case {
    Tween::Style style;
    double seconds;
    float x;
    bool enabled;
    int finished;
  };
  using S = Tween::Style;
  // PingPong runs back on its second pass: at 1.75 s it has returned 0.75 of the way, to 25, and
  // at 2.25 s it is 0.25 into the third pass, again at 25. Loop and PingPong stay enabled and do
  // not report an end.
  const Case cases[] = {
      {S::Once, 0.5, 50, true, 0},       {S::Once, 2, 100, false, 1},
      {S::Loop, 1.5, 50, true, 0},       {S::Loop, 2.25, 25, true, 0},
      {S::PingPong, 1.5, 50, true, 0},   {S::PingPong, 1.75, 25, true, 0},
      {S::PingPong, 2.25, 25, true, 0},
  };
  for (auto& c : cases) {
    TweenPosition* t = Make(1, c.style);
    finished = 0;
    world.Advance(c.seconds);  // the first frame's Start only records the start time
    EXPECT_NEAR(X(t), c.x, 0.5f) << static_cast<int>(c.style) << " " << c.seconds;
    EXPECT_EQ(t->enabled(), c.enabled);
    EXPECT_EQ(finished, c.finished);
    DestroyImmediate(&t->object());
  }
}

TEST_F(TweenTest, FinishedOnlyWhenAnUpdateReachesTheEnd) {
  TweenPosition* t = Make(1, Tween::Style::Once);
  // Setting the factor by hand, even to the end, does not count as finishing.
  t->Sample(1, true);
  t->ResetToEnd();
  t->ResetToBeginning();
  EXPECT_EQ(finished, 0);
  EXPECT_FLOAT_EQ(X(t), 0);
  world.Advance(0.9);
  EXPECT_EQ(finished, 0);
  world.Advance(0.3);
  EXPECT_EQ(finished, 1);
  world.Advance(2);
  EXPECT_EQ(finished, 1);  // disabled after finishing
  // Playing in reverse enables the tween again, and reaching the start counts as a second finish.
  t->PlayReverse();
  world.Advance(1.2);
  EXPECT_FLOAT_EQ(X(t), 0);
  EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, OneShotAndRemovedCallbacks) {
  TweenPosition* t = Make(0.5f, Tween::Style::Once);
  int once = 0, removed = 0;
  // The second argument makes the callback fire for one run only, whereas the one added in Make
  // fires in both.
  t->onFinished.Add([&] { ++once; }, true);
  int id = t->onFinished.Add([&] { ++removed; });
  t->onFinished.Remove(id);
  world.Advance(1);
  t->ResetToBeginning();
  t->PlayForward();
  world.Advance(1);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, DelayAndTimeSource) {
  TweenPosition* real = Make(1, Tween::Style::Once);
  TweenPosition* scaled = Make(1, Tween::Style::Once);
  scaled->ignoreTimeScale = false;
  real->delay = 0.5f;
  // Both tweens need a frame to record their start before the time scale changes.
  world.StepFrames(1);
  Time::SetTimeScale(0.5f);
  world.Advance(1.0);
  EXPECT_NEAR(X(real), 50, 4);     // half a second of delay, then half a second
  EXPECT_NEAR(X(scaled), 50, 4);   // a second at half speed
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, EasingShapesTheFactor) {
  struct Case {
    Tween::Method method;
    float at, x;
  };
  using M = Tween::Method;
  // The ease values follow a sine: EaseIn gives 1 - sin(45 degrees) = 0.29289 at one half, and
  // EaseInOut gives 0.25 - 1 / (2 pi) = 0.090845 at one quarter.
  const Case cases[] = {{M::Linear, 0.5f, 50}, {M::EaseIn, 0.5f, 29.289f}, {M::EaseOut, 0.5f, 70.711f},
                        {M::EaseInOut, 0.5f, 50}, {M::EaseInOut, 0.25f, 9.0845f}, {M::BounceOut, 1, 100}};
  TweenPosition* t = Make(1, Tween::Style::Once);
  for (auto& c : cases) {
    t->method = c.method;
    t->Sample(c.at, false);
    EXPECT_NEAR(X(t), c.x, 1e-2f) << static_cast<int>(c.method);
  }
  // The method goes back to linear so that the curve alone shapes the result: 0.15625 of 100 is
  // 15.625.
  t->method = M::Linear;
  t->animationCurve = Curve::EaseInOut(0, 0, 1, 1);
  t->Sample(0.25f, false);
  EXPECT_NEAR(X(t), 15.625f, 1e-3f);
}

TEST_F(TweenTest, BeginStartsFromTheCurrentValue) {
  Widget* w = Add("w", nullptr, {10, 0, 0}, 100, 40);
  TweenPosition::Begin(&w->object(), 1, {110, 0, 0});
  // The width runs from the current 100 to 201, so it is about 150 at half time and exactly 201 at
  // the end.
  TweenWidth* tw = TweenWidth::Begin(&w->object(), 1, 201);
  TweenAlpha::Begin(&w->object(), 0, 0.25f);  // zero duration: at once
  EXPECT_FLOAT_EQ(w->alpha(), 0.25f);
  world.StepFrames(1);
  world.Advance(0.5);
  EXPECT_NEAR(w->transform().localPosition().x, 60, 4);
  EXPECT_NEAR(w->width(), 150, 4);
  world.Advance(1);
  EXPECT_EQ(w->width(), 201);
  EXPECT_FALSE(tw->enabled());
  TweenColor::Begin(&w->object(), 1, {1, 0, 0, 1})->Sample(1, true);
  EXPECT_EQ(w->color(), (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace engine::ui
