#include "src/core/timer_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/world.h"

namespace {

struct Item {
  int key = 0;
  int id = -1;
  bool operator==(const Item&) const = default;
};
struct ByKey {
  bool operator()(const Item& a, const Item& b) const { return a.key < b.key; }
};

TEST(BinaryHeapMinTest, RandomInsertReplaceAndRemoveKeepOrderAndFifoTies) {
  std::mt19937 rng(20260101);
  BinaryHeapMin<Item, ByKey> heap;
  std::set<std::pair<int, int>> model;  // (key, insertion id): the expected order
  int nextId = 0;
  for (int step = 0; step < 20000; ++step) {
    const unsigned op = rng() % 6;
    if (!model.empty() && op == 0) {
      // The minimum replaced: as if taken out and a new item put in.
      Item item{static_cast<int>(rng() % 50), nextId++};
      ASSERT_EQ(heap.MutableMin()->id, model.begin()->second) << "step " << step;
      model.erase(model.begin());
      heap.ReplaceMin(item);
      model.insert({item.key, item.id});
    } else if (model.empty() || op % 3 != 0) {
      Item item{static_cast<int>(rng() % 50), nextId++};  // few keys: many ties
      heap.Enqueue(item);
      model.insert({item.key, item.id});
    } else {
      auto expected = *model.begin();
      model.erase(model.begin());
      Item got = heap.DequeueMin();
      ASSERT_EQ(got.key, expected.first) << "step " << step;
      ASSERT_EQ(got.id, expected.second) << "step " << step;
    }
    ASSERT_EQ(heap.nSize(), static_cast<int>(model.size()));
    if (step % 97 == 0) {
      ASSERT_TRUE(heap.IsHeapOrdered()) << "step " << step;
    }
  }
  while (!model.empty()) {
    ASSERT_EQ(heap.DequeueMin().id, model.begin()->second);
    model.erase(model.begin());
  }
}

TEST(BinaryHeapMinTest, EmptyHeapAnswersTheEmptyValue) {
  BinaryHeapMin<std::shared_ptr<int>> heap;
  EXPECT_EQ(heap.FindMin(), nullptr);
  EXPECT_EQ(heap.DequeueMin(), nullptr);
  EXPECT_EQ(heap.nSize(), 0);
}

struct TimerManagerTest : ::testing::Test {
  engine::testing::World world;
  void SetUp() override { TimerManager::Instance(); }
  void FrameAfter(double seconds) {
    world.clock().Advance(seconds);
    world.app().Frame(0);
  }
};

TEST_F(TimerManagerTest, ANonPositiveIntervalRunsAtOnceAndSchedulesNothing) {
  int runs = 0;
  auto t = Timer::Create(0, [&](Timer&) { ++runs; }, true, false);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(TimerManager::Instance()->Count(), 0);
}

TEST_F(TimerManagerTest, RepeatingTimerCatchesUpOneRunPerFrame) {
  std::vector<float> runs;
  auto t = Timer::Create(1, [&](Timer& self) { runs.push_back(self.fTimer); }, true, false);
  world.Background(10);
  world.StepFrames(1);
  EXPECT_EQ(runs.size(), 1u);
  world.StepFrames(12);
  EXPECT_EQ(runs.size(), 10u);  // due at 1..10, the clock is just past 10
  EXPECT_EQ(runs.front(), 1.0f);
  EXPECT_EQ(runs.back(), 10.0f);
}

TEST_F(TimerManagerTest, AThrowingTimerIsLoggedKeepsItsScheduleAndOthersRun) {
  engine::LogCapture log;
  int runs = 0, others = 0;
  auto t = Timer::Create(1, [&](Timer&) {
    ++runs;
    throw std::runtime_error("tick failed");
  }, true, false);
  auto other = Timer::Create(1, [&](Timer&) { ++others; }, true, false);
  EXPECT_NO_THROW(FrameAfter(1.5));
  EXPECT_NO_THROW(FrameAfter(1));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(others, 2);
  EXPECT_TRUE(log.Contains("timer failed: tick failed", engine::LogLevel::Error));
}

TEST_F(TimerManagerTest, OneShotRunsOnceAndLeaves) {
  int runs = 0;
  auto t = Timer::Create(0.5f, [&](Timer&) { ++runs; }, true, true);
  FrameAfter(1);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(t->bKilled);
  EXPECT_EQ(TimerManager::Instance()->Count(), 0);
  FrameAfter(1);
  EXPECT_EQ(runs, 1);
}

TEST_F(TimerManagerTest, AStoppedTimerNeverRunsAndLeavesAtItsDueTime) {
  int runs = 0;
  auto t = Timer::Create(2, [&](Timer&) { ++runs; }, true, false);
  t->Stop();
  FrameAfter(1);
  EXPECT_EQ(TimerManager::Instance()->Count(), 1);
  FrameAfter(1.5);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(TimerManager::Instance()->Count(), 0);
}

TEST_F(TimerManagerTest, DueTimersRunInDueOrderAndTiesInStartOrder) {
  std::vector<int> order;
  std::vector<std::shared_ptr<Timer>> timers;
  const float intervals[] = {3, 1, 2, 1, 2};
  for (int i = 0; i < 5; ++i)
    timers.push_back(Timer::Create(intervals[i], [&order, i](Timer&) { order.push_back(i); }, true, true));
  FrameAfter(5);
  // One check runs them all, though each one-shot timer leaves the heap as it runs.
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4, 0}));
  EXPECT_EQ(TimerManager::Instance()->Count(), 0);
}

TEST_F(TimerManagerTest, EntriesDroppedOnTheWayLeaveNoDueTimerForTheNextCheck) {
  // Stopped timers (dropped unrun) and timers that stop themselves come first; the timers due
  // after them still run in the same check.
  std::vector<std::string> order;
  std::vector<std::shared_ptr<Timer>> timers;
  auto add = [&](std::string name, float interval, bool once) {
    timers.push_back(Timer::Create(interval, [&order, name](Timer& t) {
      order.push_back(name);
      if (name.starts_with("self")) t.Stop();
    }, true, once));
  };
  add("stopped1", 0.25f, false);
  add("stopped2", 0.5f, false);
  add("self", 0.75f, false);
  add("once", 1, true);
  add("a", 1.25f, false);
  add("b", 1.5f, false);
  timers[0]->Stop();
  timers[1]->Stop();
  FrameAfter(2);
  EXPECT_EQ(order, (std::vector<std::string>{"self", "once", "a", "b"}));
  EXPECT_EQ(TimerManager::Instance()->Count(), 2);
}

TEST_F(TimerManagerTest, ATimerBehindByManyIntervalsRunsOncePerCheckAndTheOthersStillRun) {
  // After its run its next due time still comes first: it waits for the next check, and the
  // timers due after it run in this one.
  std::vector<std::string> order;
  auto behind = Timer::Create(0.1f, [&](Timer&) { order.push_back("behind"); }, true, false);
  world.Background(1);
  world.StepFrames(1);
  ASSERT_EQ(order, (std::vector<std::string>{"behind"}));
  auto late = Timer::Create(0.2f, [&](Timer&) { order.push_back("late"); }, true, false);
  auto later = Timer::Create(0.3f, [&](Timer&) { order.push_back("later"); }, true, false);
  FrameAfter(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"behind", "behind", "late", "later"}));
  FrameAfter(0.01);  // late is due again, later not
  EXPECT_EQ(order, (std::vector<std::string>{"behind", "behind", "late", "later", "behind", "late"}));
  EXPECT_EQ(TimerManager::Instance()->Count(), 3);
}

// A timer's owner that records its prefetch steps beside the callbacks' runs.
TEST_F(TimerManagerTest, CallbacksThatStopAndStartDueTimersDecideWhatRunsInTheCheck) {
  // The check prefetches its due timers before any callback runs; callbacks that stop a due
  // timer and start others still decide what runs, in the order without.
  std::vector<std::string> log;
  std::shared_ptr<Timer> b, started;
  auto make = [&](float interval, Timer::OnTimer fn) { return Timer::Create(interval, std::move(fn), true, false); };
  auto a = make(1, [&](Timer&) {
    log.push_back("run a");
    b->Stop();
    started = Timer::Create(0.1f, [&](Timer&) { log.push_back("run started"); }, true, true);
  });
  b = make(1, [&](Timer&) { log.push_back("run b"); });
  auto c = make(1, [&](Timer& self) {
    log.push_back("run c");
    self.Stop();
  });
  auto stopped = make(1, [&](Timer&) { log.push_back("run stopped"); });
  auto notDue = make(2, [&](Timer&) { log.push_back("run notDue"); });
  stopped->Stop();
  FrameAfter(1.5);
  EXPECT_EQ(log, (std::vector<std::string>{"run a", "run c"}));
  log.clear();
  FrameAfter(0.6);
  // The one-shot timer a started, then notDue and a, both due at 2 (notDue queued first); b
  // left unrun in the first check; a started another one-shot timer.
  EXPECT_EQ(log, (std::vector<std::string>{"run started", "run notDue", "run a"}));
  EXPECT_EQ(TimerManager::Instance()->Count(), 3);
}

TEST_F(TimerManagerTest, ACallbackThatChecksTheTimersAgainKeepsItsSchedule) {
  int runs = 0, others = 0;
  auto t = Timer::Create(1, [&](Timer&) {
    ++runs;
    TimerManager::Run(TimerManager::fRealTime());
  }, true, false);
  auto other = Timer::Create(1, [&](Timer&) { ++others; }, true, false);
  FrameAfter(1.5);
  FrameAfter(1);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(others, 2);
  EXPECT_EQ(TimerManager::Instance()->Count(), 2);
}

TEST_F(TimerManagerTest, ACallbackMayStartAnEarlierTimer) {
  std::vector<std::string> order;
  std::shared_ptr<Timer> other;
  auto first = Timer::Create(1, [&](Timer&) {
    order.push_back("first");
    other = Timer::Create(0.25f, [&](Timer&) { order.push_back("other"); }, true, true);
  }, true, false);
  FrameAfter(1.1);
  EXPECT_EQ(order, (std::vector<std::string>{"first"}));
  EXPECT_EQ(TimerManager::Instance()->Count(), 2);  // the repeating one stayed in
  FrameAfter(0.5);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "other"}));
}

}  // namespace
