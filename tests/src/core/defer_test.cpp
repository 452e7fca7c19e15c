/*
 * Steps a simulated world by hand to check when deferred callbacks run, then checks a
 * call-counting barrier, an invoke helper that tolerates an unset callback, and a listener
 * component that reports lifecycle moments. Work that waits for frames or seconds moves only when
 * a test calls StepFrames or Advance, so the counters captured by reference can be read at exact
 * points between steps.
 */
#include "src/core/defer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/testing/world.h"
#include "src/core/action_x.h"
#include "src/core/mono_action_listener.h"
#include "src/core/until_last_call.h"

namespace {

TEST(DeferTest, FramesCountsFollowingFrames) {
  engine::testing::World world;
  int now = 0, next = 0, third = 0;
  Defer::Frames(0, [&] { ++now; });
  EXPECT_EQ(now, 1);
  Defer::Frames(1, [&] { ++next; });
  Defer::Frames(3, [&] { ++third; });
  EXPECT_EQ(next, 0);
  world.StepFrames(1);
  EXPECT_EQ(next, 1);
  world.StepFrames(1);
  EXPECT_EQ(third, 0);
  world.StepFrames(1);
  EXPECT_EQ(third, 1);
}

TEST(DeferTest, SecondsNeverRunInsideTheCall) {
  engine::testing::World world;
  int zero = 0, later = 0;
  Defer::Seconds(0, [&] { ++zero; });
  Defer::Seconds(1, [&] { ++later; });
  EXPECT_EQ(zero, 0);
  world.StepFrames(1);
  EXPECT_EQ(zero, 1);
  // The two advances add up to 1.1 seconds, so the one-second task must still wait after the first
  // and have run after the second.
  world.Advance(0.5);
  EXPECT_EQ(later, 0);
  world.Advance(0.6);
  EXPECT_EQ(later, 1);
}

TEST(DeferTest, RunsAfterASceneLoadAndAFailingTaskHarmsNoOther) {
  engine::testing::World world;
  world.app().RegisterScene("Next", [] {});
  int ran = 0;
  // Queued first and due on the same frame as the counter, so the count of 1 shows that the
  // exception neither stops the next task nor escapes from StepFrames. Both are queued before the
  // scene load and must survive it.
  Defer::Frames(2, [] { throw std::runtime_error("task failed"); });
  Defer::Frames(2, [&] { ++ran; });
  world.app().LoadSceneNow("Next");
  world.StepFrames(3);
  EXPECT_EQ(ran, 1);
}

TEST(UntilLastCallTest, RunsOnceOnTheLastInvocation) {
  struct Case {
    int total;
    int invocations;
    int expectedRuns;
  };
  // With a total of 2 the action runs on the second call and a third call adds nothing; totals of
  // 0 and -1 never run it, however often Invoke is called.
  const Case cases[] = {{2, 1, 0}, {2, 2, 1}, {2, 3, 1}, {1, 1, 1}, {0, 3, 0}, {-1, 2, 0}};
  for (const Case& c : cases) {
    int runs = 0;
    UntilLastCall barrier([&] { ++runs; }, c.total);
    for (int i = 0; i < c.invocations; ++i) barrier.Invoke();
    EXPECT_EQ(runs, c.expectedRuns) << "total " << c.total << ", invocations " << c.invocations;
    EXPECT_EQ(barrier.Invoked(), c.expectedRuns == 1);
  }
}

TEST(UntilLastCallTest, AsACallbackForTwoCompletions) {
  engine::testing::World world;
  int runs = 0;
  UntilLastCall barrier([&] { ++runs; }, 2);
  // Each std::function holds its own copy of the barrier. One call through each must still reach
  // the total of 2, so the copies and the original have to share one count.
  std::function<void()> answer = barrier;
  std::function<void()> loadingEnd = barrier;
  answer();
  EXPECT_EQ(runs, 0);
  Defer::Frames(2, loadingEnd);
  world.StepFrames(2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(barrier.InvocationCount(), 2);
}

TEST(UntilLastCallTest, AFailingActionStaysUninvoked) {
  UntilLastCall barrier([] { throw std::runtime_error("x"); }, 1);
  // The failing call is counted too: it reaches the total of 1, and the call below brings the
  // count to 2.
  EXPECT_THROW(barrier.Invoke(), std::runtime_error);
  EXPECT_FALSE(barrier.Invoked());
  EXPECT_NO_THROW(barrier.Invoke());  // counts past the total, never calls again
  EXPECT_EQ(barrier.InvocationCount(), 2);
}

TEST(ActionXTest, InvokesOnlyWhenSet) {
  std::function<void(int, const std::string&)> unset;
  ActionX::InvokeRobustly(unset, 1, std::string("a"));
  int sum = 0;
  std::function<void(int, int, int, int)> four = [&](int a, int b, int c, int d) { sum = a + b + c + d; };
  ActionX::InvokeRobustly(four, 1, 2, 3, 4);
  EXPECT_EQ(sum, 10);
}

TEST(MonoActionListenerTest, LifecycleMomentsBecomeCallbacks) {
  engine::testing::World world;
  EXPECT_EQ(MonoActionListener::AddOrGetMonoActionListener(nullptr), nullptr);
  engine::Object* o = engine::Object::Create("Tip");
  MonoActionListener* l = MonoActionListener::AddOrGetMonoActionListener(o);
  EXPECT_EQ(MonoActionListener::AddOrGetMonoActionListener(o), l);
  EXPECT_EQ(o->GetComponents<MonoActionListener>().size(), 1u);
  std::string log;
  l->onStartCallback = [&] { log += "S"; };
  l->onEnableCallback = [&] { log += "E"; };
  l->onDisableCallback = [&] { log += "D"; };
  l->onDestroyCallback = [&] { log += "X"; };
  world.StepFrames(1);
  o->SetActive(false);
  o->SetActive(true);
  engine::DestroyImmediate(o);
  // S comes with the first stepped frame, D and E from switching off and on again without a second
  // S, and the last D because destroying an active object disables it before X.
  EXPECT_EQ(log, "SDEDX");
}

}  // namespace
