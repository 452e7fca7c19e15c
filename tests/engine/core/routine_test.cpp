/*
 * Drives coroutine routines through a simulated world and checks in which frame, and in what
 * order, their steps run. A test writes its routine as a lambda, hands it to a host component and
 * then advances the world with StepFrames, while the routine leaves its traces in a shared log or
 * in counters. The first step runs inside StartRoutine, so counts include one step made before any
 * frame. Most lambdas capture locals by reference and must stay in scope for as long as their
 * routine can still be resumed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {

// An empty component: the tests need it just as an owner whose activity and lifetime govern the
// routines.
struct Host : Component {};

// Members are initialised in declaration order, so the world exists before the host object is
// created in it.
struct RoutineTest : ::testing::Test {
  engine::testing::World world;
  Host* host = Object::Create("host")->AddComponent<Host>();
  std::vector<std::string> log;
  int Frame() const { return Time::frameCount(); }
};

TEST_F(RoutineTest, FirstStepRunsInsideStart) {
  auto r = [&]() -> Routine {
    log.push_back("step1");
    co_await NextFrame();
    log.push_back("step2");
  };
  auto h = host->StartRoutine(r());
  // No frame has been stepped yet, so this entry can come only from the StartRoutine call itself.
  EXPECT_EQ(log, (std::vector<std::string>{"step1"}));
  EXPECT_TRUE(h.running());
  world.StepFrames(1);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, NestedCallerResumesInFrameCalleeEnds) {
  // The -1 marks a point that was not reached, which no frame number here can be mistaken for.
  int innerEnd = -1, outerResume = -1;
  auto inner = [&]() -> Routine {
    co_await NextFrame();
    co_await NextFrame();
    innerEnd = Frame();
  };
  auto outer = [&]() -> Routine {
    co_await inner();
    outerResume = Frame();
  };
  host->StartRoutine(outer());
  // The inner waits end in frames 1 and 2; the spare frames let a late resume show up as a wrong
  // number rather than as -1.
  world.StepFrames(5);
  EXPECT_EQ(innerEnd, 2);
  EXPECT_EQ(outerResume, innerEnd);
}

TEST_F(RoutineTest, SynchronousNestedRoutineContinuesAtOnce) {
  auto inner = [&]() -> Routine {
    log.push_back("inner");
    co_return;
  };
  auto outer = [&]() -> Routine {
    co_await inner();
    log.push_back("outer");
  };
  host->StartRoutine(outer());
  // There is no StepFrames here: a callee that ends without suspending must hand control back
  // within the same StartRoutine call.
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

struct WaitCase {
  const char* name;
  // A factory, not a finished awaiter: it is called in the co_await expression, when the case's
  // own world is already in place.
  std::function<WaitAwaiter()> wait;
  int expectedFrame;  // frame (30 fps) in which the routine resumes
};

TEST_F(RoutineTest, WaitKinds) {
  bool flag = false;
  // At 30 frames per second, 0.1 s is 3 frames and 0.2 s is 6. A wait of zero seconds still costs
  // one frame.
  std::vector<WaitCase> cases = {
      {"next frame", [] { return NextFrame(); }, 1},
      {"end of frame", [] { return EndOfFrame(); }, 1},
      {"seconds 0.1", [] { return Seconds(0.1f); }, 3},
      {"seconds 0", [] { return Seconds(0); }, 1},
      {"real seconds 0.2", [] { return RealSeconds(0.2f); }, 6},
      {"until flag", [&] { return Until([&] { return flag; }); }, 4},
      {"while !flag", [&] { return While([&] { return !flag; }); }, 4},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case starts the frame count again, which expectedFrame relies on.
    engine::testing::World w;
    Host* h = Object::Create("h")->AddComponent<Host>();
    // The previous case left the flag true, which would end the Until and While waits too early.
    flag = false;
    int resumed = -1;
    auto r = [&]() -> Routine {
      co_await c.wait();
      resumed = Time::frameCount();
    };
    h->StartRoutine(r());
    w.StepFrames(3);
    flag = true;  // set after frame 3; seen in frame 4
    // Eight frames in total, enough for the longest case, which resumes in frame 6.
    w.StepFrames(5);
    EXPECT_EQ(resumed, c.expectedFrame);
  }
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
  struct Late : Component {
    void LateUpdate() override { (*out).push_back("late"); }
    std::vector<std::string>* out = nullptr;
  };
  // The pointer must be set before the first StepFrames, because LateUpdate dereferences it
  // without a check.
  host->object().AddComponent<Late>()->out = &log;
  auto r = [&]() -> Routine {
    co_await EndOfFrame();
    log.push_back("end");
    // This wait begins during the end phase of frame 1 and must not be met by that same phase, so
    // "late" is logged again before "end2".
    co_await EndOfFrame();
    log.push_back("end2");
  };
  host->StartRoutine(r());
  world.StepFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "end", "late", "end2"}));
}

// The end phase is skipped while nothing waits for it: every way an end-of-frame wait begins or
// goes away must keep the waiters that remain on time.
TEST_F(RoutineTest, EndOfFrameWaitsStayOnTimeAsOthersStopStartAndFinish) {
  struct Late : Component {
    std::function<void()> late;
    void LateUpdate() override {
      // The function is empty during frame 1, and calling an empty std::function would throw.
      if (late) late();
    }
  };
  auto* late = host->object().AddComponent<Late>();
  // The name is taken by value so that it lives in the coroutine frame; a reference to the
  // caller's temporary string would dangle after the first suspension.
  auto ender = [&](std::string name, int times) -> Routine {
    for (int i = 0; i < times; ++i) {
      co_await EndOfFrame();
      log.push_back(name + std::to_string(Frame()));
      co_await NextFrame();
    }
  };
  // One stopped while it waits, one finishing, one started from a LateUpdate (its wait ends at
  // the end of that same frame), one destroyed with its host.
  auto stopped = host->StartRoutine(ender("s", 5));
  host->StartRoutine(ender("f", 1));
  Host* other = Object::Create("other")->AddComponent<Host>();
  other->StartRoutine(ender("d", 5));
  // All three routines log in frame 1. Afterwards "s" is stopped, "d" loses its host, and "f" has
  // just its last NextFrame left to wait for.
  world.StepFrames(1);
  StopRoutine(stopped);
  engine::DestroyImmediate(&other->object());
  bool started = false;
  late->late = [&] {
    // LateUpdate runs every frame, so without this guard a new "l" routine would start in each of
    // them.
    if (started) return;
    started = true;
    host->StartRoutine(ender("l", 2));
  };
  // Frames 2 to 5: "l" logs in 2 and 3, and the two silent frames after that show that nothing
  // else is still waiting.
  world.StepFrames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"s1", "f1", "d1", "l2", "l3"}));
}

TEST_F(RoutineTest, GameSecondsPauseInBackgroundRealSecondsDoNot) {
  bool game = false, real = false;
  auto g = [&]() -> Routine { co_await Seconds(5); game = true; };
  auto rr = [&]() -> Routine { co_await RealSeconds(5); real = true; };
  host->StartRoutine(g());
  host->StartRoutine(rr());
  world.StepFrames(1);
  // Ten seconds pass in the background, more than the 5 that both waits ask for. Game time gains
  // just the three stepped frames, about 0.1 s.
  world.Background(10);
  world.StepFrames(2);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
}

TEST_F(RoutineTest, StopsWhenHostDeactivatedOrDestroyed) {
  auto loop = [&]() -> Routine {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  };
  host->StartRoutine(loop());
  world.StepFrames(2);
  host->object().SetActive(false);
  world.StepFrames(2);
  // One tick comes from the start call and two from the frames before the deactivation.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(RunningRoutineCount(host), 0);
  host->object().SetActive(true);
  world.StepFrames(2);
  EXPECT_EQ(log.size(), 3u);  // not restarted

  auto* other = Object::Create("o")->AddComponent<Host>();
  other->StartRoutine(loop());
  // Unlike DestroyImmediate, this takes effect late enough for the routine to tick once more in
  // the next frame.
  Destroy(&other->object());
  world.StepFrames(3);
  EXPECT_EQ(log.size(), 5u);  // one in the start call, one in the frame of the destroy
}

TEST_F(RoutineTest, DisablingComponentDoesNotStopRoutines) {
  int ticks = 0;
  auto loop = [&]() -> Routine {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  };
  host->StartRoutine(loop());
  // This switches off the component, not its object; deactivating the object would end the
  // routine.
  host->SetEnabled(false);
  world.StepFrames(2);
  EXPECT_EQ(ticks, 3);
}

TEST_F(RoutineTest, StopRoutineFromInsideAndOutside) {
  // Declared before the lambda, which captures it by reference. It is assigned after the first
  // step has already run, so the routine can use it from step 2 on.
  RoutineHandle self;
  int steps = 0;
  auto r = [&]() -> Routine {
    for (;;) {
      ++steps;
      // Stopping from within does not cut the current step short: it runs on to the co_await and
      // is not resumed from there.
      if (steps == 3) StopRoutine(self);
      co_await NextFrame();
    }
  };
  self = host->StartRoutine(r());
  world.StepFrames(10);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(self.running());

  int other = 0;
  auto r2 = [&]() -> Routine {
    for (;;) {
      ++other;
      co_await Seconds(0.1f);
    }
  };
  auto h = host->StartRoutine(r2());
  world.StepFrames(1);
  host->StopAllRoutines();
  // The 0.1 s wait would have ended within these ten frames, so a count still at 1 proves that the
  // pending wait was dropped.
  world.StepFrames(10);
  EXPECT_EQ(other, 1);
  EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, StartOnInactiveHostFailsAndExceptionsEndTheRoutine) {
  LogCapture cap;
  host->object().SetActive(false);
  auto r = [&]() -> Routine { log.push_back("ran"); co_return; };
  EXPECT_FALSE(host->StartRoutine(r()).running());
  // On an inactive host not even the first step may run.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(cap.Contains("inactive", LogLevel::Error));
  host->object().SetActive(true);
  auto bad = [&]() -> Routine {
    // Waiting first makes the exception arise while a frame is stepped, so it is StepFrames that
    // must not let it out.
    co_await NextFrame();
    throw std::runtime_error("boom");
  };
  auto h = host->StartRoutine(bad());
  world.StepFrames(2);
  EXPECT_FALSE(h.running());
  EXPECT_TRUE(cap.Contains("boom", LogLevel::Error));
}

}  // namespace

namespace {
// Predicates with owning captures, bound to locals as routine.h asks, keep their captures intact.
TEST(RoutinePredicates, OwningCapturesSurviveTheWait) {
  engine::testing::World world;
  auto* host = Object::Create("h")->AddComponent<Host>();
  auto count = std::make_shared<int>(0);
  // The lambda captures nothing; its state comes in as value parameters, which the coroutine frame
  // owns.
  auto r = [](std::shared_ptr<int> p, std::string text) -> Routine {
    auto ready = [p, text] { return *p > 0 && !text.empty(); };
    co_await Until(ready);
    auto busy = [p, text] { return *p < 2 && !text.empty(); };
    co_await While(busy);
    *p = 10;
  };
  // 64 characters do not fit the usual small-string buffers, so the text lives on the heap and a
  // predicate that lost its captures would be likely to show it.
  host->StartRoutine(r(count, std::string(64, 'x')));
  world.StepFrames(2);
  *count = 1;
  // With the count at 1 the Until ends, and the While, which holds below 2, begins.
  world.StepFrames(2);
  *count = 2;
  world.StepFrames(2);
  EXPECT_EQ(*count, 10);
  // Every copy of the pointer, in the frame and in both predicates, must be gone once the routine
  // has ended.
  EXPECT_EQ(count.use_count(), 1);
}
}  // namespace
