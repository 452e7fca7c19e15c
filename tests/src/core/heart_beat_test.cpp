/*
 * Drives HeartBeat through a simulated world and compares the fire counts its callbacks receive.
 * Entries by time are fed by moving the clock and running one frame, entries by frame by stepping
 * frames. A Counter binds itself as the delegate and stores each count, so one call carrying 3 can
 * be told from three calls carrying 1. The response timer at the end is separate from the entries
 * and is checked through a plain counter.
 */
#include "src/core/heart_beat.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/world.h"

namespace {

struct Counter {
  std::vector<int> calls;
  void OnBeat(int fireCount, const Values*) { calls.push_back(fireCount); }
  HeartBeatDelegate Beat() { return HeartBeatDelegate::Bind(this, &Counter::OnBeat); }
};

struct HeartBeatTest : ::testing::Test {
  engine::testing::World world;
  HeartBeat* beat = nullptr;
  void SetUp() override {
    beat = HeartBeat::Instance();
    world.StepFrames(1);
  }
  // One frame after `seconds` passed without frames (the app asleep or in the background).
  void FrameAfter(double seconds) {
    // The gap is put on the clock before the frame runs, so the entries meet all of it in a single
    // pass.
    world.clock().Advance(seconds);
    world.app().Frame(0);
  }
};

TEST_F(HeartBeatTest, CatchesUpWholeIntervalsAfterTimeWithoutFrames) {
  Counter c;
  beat->RegistFunByTime(1, -1, c.Beat());
  // 3.5 s at an interval of 1 s gives one call with the count 3 and leaves 0.5 s over.
  FrameAfter(3.5);
  EXPECT_EQ(c.calls, (std::vector<int>{3}));
  FrameAfter(0.5);  // the half second was carried over
  EXPECT_EQ(c.calls, (std::vector<int>{3, 1}));
}

TEST_F(HeartBeatTest, BackgroundTimeIsCountedOnReturn) {
  Counter c;
  beat->RegistFunByTime(1, -1, c.Beat());
  world.Background(90);
  world.StepFrames(1);
  ASSERT_EQ(c.calls.size(), 1u);
  EXPECT_EQ(c.calls[0], 90);
}

TEST_F(HeartBeatTest, LocalTimeChangesDoNotMoveTheCount) {
  Counter c;
  beat->RegistFunByTime(1, -1, c.Beat());
  // If entries followed local time, this jump would fire an entry of 1 s thousands of times. The
  // 0.5 s and 0.25 s that really pass stay below one interval.
  world.clock().SetLocalOffset(3600);  // daylight saving begins
  FrameAfter(0.5);
  world.clock().SetLocalOffset(0);
  FrameAfter(0.25);
  EXPECT_TRUE(c.calls.empty());
}

TEST_F(HeartBeatTest, TheFireCountDoesNotEndAnEntry) {
  Counter c;
  beat->RegistFunByTime(1, 1, c.Beat());
  for (int i = 0; i < 3; ++i) FrameAfter(1);
  EXPECT_EQ(c.calls, (std::vector<int>{1, 1, 1}));
}

TEST_F(HeartBeatTest, RegisteringTheSameCallbackAgainRestartsItsEntry) {
  Counter c;
  beat->RegistFunByTime(1, -1, c.Beat());
  FrameAfter(0.75);
  // Had the entry kept its 0.75 s, the next 0.5 s would reach 1.25 s and fire. Restarted, it
  // stands at 0.5 s and fires only after the second half second.
  beat->RegistFunByTime(1, -1, c.Beat());
  FrameAfter(0.5);
  EXPECT_TRUE(c.calls.empty());
  FrameAfter(0.5);
  EXPECT_EQ(c.calls, (std::vector<int>{1}));
}

TEST_F(HeartBeatTest, FrameEntriesCountFramesAndPassParameters) {
  std::vector<int> seen;
  HeartBeatDelegate d = [&](int n, const Values* p) {
    seen.push_back(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::any_cast<int>((*p)[0]), 42);
  };
  beat->RegistFunByFrame(2, -1, d, {42});
  // With an interval of two, five frames fire on the second and the fourth.
  world.StepFrames(5);
  EXPECT_EQ(seen, (std::vector<int>{1, 1}));
  Counter c;
  beat->RegistFunByFrame(1, -1, c.Beat());
  world.StepFrames(1);
  EXPECT_EQ(c.calls, (std::vector<int>{1}));  // no parameters: null
}

TEST_F(HeartBeatTest, CallbacksMayCancelAndRegisterDuringAPass) {
  Counter later, added;
  std::vector<std::string> order;
  HeartBeatDelegate first = [&](int, const Values*) {
    order.push_back("first");
    // Beat() builds a new delegate here. Cancel finds the entry because delegates with the same
    // target and method are equal.
    beat->Cancel(later.Beat());
    beat->RegistFunByTime(1, -1, added.Beat());
  };
  beat->RegistFunByTime(1, -1, first);
  beat->RegistFunByTime(1, -1, later.Beat());
  FrameAfter(1);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(later.calls.empty());   // cancelled earlier in the pass
  EXPECT_TRUE(added.calls.empty());   // registered during the pass: called from the next one
  FrameAfter(1);
  EXPECT_EQ(added.calls, (std::vector<int>{1}));
}

TEST_F(HeartBeatTest, AWallClockEntryAddedByAFrameEntryRunsInTheSameFrame) {
  Counter timed;
  // Frame entries run before timed ones, so the new entry still takes part in this frame: 0.02 s
  // at 0.01 s gives a count of 2.
  HeartBeatDelegate frame = [&](int, const Values*) { beat->RegistFunByTime(0.01f, -1, timed.Beat()); };
  beat->RegistFunByFrame(1, -1, frame);
  FrameAfter(0.02);
  EXPECT_EQ(timed.calls, (std::vector<int>{2}));
}

TEST_F(HeartBeatTest, ResponseTimerRunsUnlessStopped) {
  int fired = 0;
  beat->StartCounting(1, [&] { ++fired; });
  world.Advance(0.5);
  EXPECT_EQ(fired, 0);
  world.Advance(0.6);
  EXPECT_EQ(fired, 1);
  beat->StartCounting(1, [&] { ++fired; });
  beat->StopCounting();
  world.Advance(2);
  EXPECT_EQ(fired, 1);
}

}  // namespace
