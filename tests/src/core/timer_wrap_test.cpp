/*
 * Drives named countdowns frame by frame and checks what their listeners hear. ListenToTimer
 * starts the countdown of a name or joins the running one; ticks carry the seconds left and a
 * text, and the end call comes once, after which the name is free again. The fixture starts
 * HeartBeat and runs one frame before each of its tests. The last test covers SmoothSecondsCD and
 * needs only a World.
 */
#include "src/core/timer_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "src/core/heart_beat.h"
#include "src/core/smooth_seconds_cd.h"

namespace {

struct Listener {
  std::vector<std::string> ticks;
  int ends = 0;
  void OnTick(int left, const std::string& text, const Values*) { ticks.push_back(std::to_string(left) + "=" + text); }
  void OnEnd(const Values*) { ++ends; }
  // Each call builds a new delegate for the same object and method. The joining test passes two of
  // them and expects one call per tick, so they must compare equal by target.
  TimerWrap::UpdateDelegate Tick() { return TimerWrap::UpdateDelegate::Bind(this, &Listener::OnTick); }
  TimerWrap::EndDelegate End() { return TimerWrap::EndDelegate::Bind(this, &Listener::OnEnd); }
};

struct TimerWrapTest : ::testing::Test {
  engine::testing::World world;
  void SetUp() override {
    HeartBeat::Instance();
    world.StepFrames(1);
  }
  // However far the clock jumps, only one frame runs, so a countdown sees the jump as a single
  // step.
  void FrameAfter(double seconds) {
    world.clock().Advance(seconds);
    world.app().Frame(0);
  }
};

TEST_F(TimerWrapTest, TicksWithTextsThenEndsOnce) {
  Listener a;
  TimerWrapData& cd = TimerWrap::Instance().ListenToTimer("build", a.Tick(), a.End(), 62, true, 0);
  EXPECT_FALSE(cd.bEnd());
  // With true as the fifth argument a tick arrives during the call itself, before any frame: 62
  // seconds read as 1m2s.
  EXPECT_EQ(a.ticks, (std::vector<std::string>{"62=1m2s"}));
  FrameAfter(1);
  FrameAfter(1);
  EXPECT_EQ(a.ticks.back(), "60=1m0s");
  FrameAfter(1);
  EXPECT_EQ(a.ticks.back(), "59=59s");
  FrameAfter(59);
  EXPECT_EQ(a.ends, 1);
  EXPECT_EQ(a.ticks.back(), "59=59s");  // no tick with 0
  EXPECT_FALSE(TimerWrap::Instance().HaveTimer("build"));
  FrameAfter(5);
  EXPECT_EQ(a.ends, 1);
}

TEST_F(TimerWrapTest, JoiningKeepsTheRunningCountdownAndAddsCallbacksOnce) {
  Listener a, b;
  TimerWrap::Instance().ListenToTimer("cd", a.Tick(), a.End(), 10, false, 0);
  for (int i = 0; i < 4; ++i) FrameAfter(1);
  TimerWrap::Instance().ListenToTimer("cd", b.Tick(), b.End(), 20, false, 1);
  // Four seconds have left 6 of 10. Joining with 20 and mode 1 keeps those 6 seconds and mode 0,
  // while TimerSecond() reports the new 20.
  TimerWrapData& cd = TimerWrap::Instance().ListenToTimer("cd", a.Tick(), a.End(), 20, false, 1);
  EXPECT_EQ(cd.TimerSecondLeft(), 6);
  EXPECT_EQ(cd.TimerStringMode(), 0);
  EXPECT_EQ(cd.TimerSecond(), 20);
  a.ticks.clear();
  FrameAfter(1);
  EXPECT_EQ(a.ticks, (std::vector<std::string>{"5=5s"}));  // once, though listened twice
  EXPECT_EQ(b.ticks, (std::vector<std::string>{"5=5s"}));
  for (int i = 0; i < 5; ++i) FrameAfter(1);
  EXPECT_EQ(a.ends, 1);
  EXPECT_EQ(b.ends, 1);
}

TEST_F(TimerWrapTest, ACountdownThatRanOutInTheBackgroundEndsWithoutATick) {
  Listener a;
  TimerWrap::Instance().ListenToTimer("cd", a.Tick(), a.End(), 5, false, 0);
  world.Background(8);
  world.StepFrames(1);
  EXPECT_TRUE(a.ticks.empty());
  EXPECT_EQ(a.ends, 1);
}

TEST_F(TimerWrapTest, DestroyingStopsWithoutEndCalls) {
  Listener a, b;
  TimerWrap::Instance().ListenToTimer("one", a.Tick(), a.End(), 3, false, 0);
  TimerWrap::Instance().ListenToTimer("two", b.Tick(), b.End(), 3, false, 0).SetCallBackParam({1});
  TimerWrap::Instance().DestroyTimer("missing");  // nothing
  TimerWrap::Instance().DestroyTimer("one");
  EXPECT_FALSE(TimerWrap::Instance().HaveTimer("one"));
  EXPECT_TRUE(TimerWrap::Instance().HaveTimer("two"));
  TimerWrap::Instance().DestroyAllTimer();
  // Four seconds go past the 3 of both countdowns, so one that was still alive would have ended
  // here.
  for (int i = 0; i < 4; ++i) FrameAfter(1);
  EXPECT_TRUE(a.ticks.empty() && b.ticks.empty());
  EXPECT_EQ(a.ends + b.ends, 0);
}

TEST_F(TimerWrapTest, EndCallbackMayStartTheSameNameAgain) {
  Listener again;
  int ends = 0;
  // Runs inside the end call of "loop" and starts "loop" again. The HaveTimer check below would
  // fail if removing the old countdown also took the new one.
  TimerWrap::EndDelegate restart = [&](const Values* p) {
    ++ends;
    ASSERT_NE(p, nullptr);
    TimerWrap::Instance().ListenToTimer("loop", again.Tick(), again.End(), 2, false, 0);
  };
  TimerWrap::Instance().ListenToTimer("loop", nullptr, restart, 1, false, 0).SetCallBackParam({7});
  FrameAfter(1);
  EXPECT_EQ(ends, 1);
  ASSERT_TRUE(TimerWrap::Instance().HaveTimer("loop"));
  FrameAfter(1);
  FrameAfter(1);
  EXPECT_EQ(again.ends, 1);
}

TEST(SmoothSecondsCDTest, TimeAndFractionLeft) {
  engine::testing::World world;
  SmoothSecondsCD cd;
  EXPECT_EQ(cd.leftCDPercent(), 0.0f);  // no full length
  cd.Init(10);
  cd.Start(10);
  world.Advance(2.5);
  EXPECT_NEAR(cd.leftCD(), 7.5f, 1e-3f);
  EXPECT_NEAR(cd.leftCDPercent(), 0.75f, 1e-4f);
  // 2.5 and 8 make 10.5 of 10 seconds, so about -0.5 seconds and -0.05 of the length are left:
  // neither value stops at zero.
  world.Advance(8);
  EXPECT_LT(cd.leftCD(), 0.0f);
  EXPECT_LT(cd.leftCDPercent(), 0.0f);
}

}  // namespace
