// The tutorial's event entry every feature calls: events matched against a shown step of ten
// end entries (none of which the events name, as most reports in play are for other steps), and
// the completion query over a 2,000-row step table. ns_per_event is the mean cost of one event;
// the anchor is the same events compared by name with the ten entries' event names in a plain
// loop; x_anchor is the first divided by the second (goal at most 3). ns_per_finished is one
// isFinished over the large table, beside a plain loop over its rows (finished_x_anchor).
//
// Measured 2026-12-28 (RelWithDebInfo -O2, GCC 12, 15-core VM at load 10-13), 5 runs, median
// [range]: 60 ns an event [55, 62], anchor 39 ns [38, 43], x_anchor 1.49 [1.42, 1.55] (goal 3
// met); isFinished 7.6 us over 2,000 rows [7.0, 7.8], finished_x_anchor 2.5 [2.4, 2.9]. Before
// the step's entries were parsed once per text, every event split and parsed all ten entries.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/testing/world.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"
#include "src/data/vo.h"
#include "src/tutorial/beginner_guidance.h"

namespace {

constexpr int kEvents = 10000, kRows = 2000;

GuideRow Row(int group, int step, int trigger, int level) {
  GuideRow r;
  r.indexId = group * 100 + step;
  r.guideGroup = group;
  r.step = step;
  r.guideType = 10;
  r.trigger = trigger;
  r.triggerValue = level;
  r.next = -1;
  return r;
}

void TutorialEvents(benchmark::State& state) {
  engine::testing::World world;
  DataManager::Instance()->Init(*DataUtility::CopyDataStructure<GameInitAck>(std::string(
      R"({"profile":{"userId":7,"level":5},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},)"
      R"("":{"infoType":5,"info":"\"Town\""}},"townName":"\"Home\""})")));
  std::vector<GuideRow> rows;
  for (int i = 0; i < kRows; ++i) rows.push_back(Row(1 + i / 10, 1 + i % 10, i % 10 == 0 && i < 200 ? 1 : 2, 1 + i / 400));
  std::vector<std::string> names;
  std::string behaviour;
  for (int e = 0; e < 10; ++e) {
    names.push_back("Thing.Event" + std::to_string(e));
    behaviour += (e ? "|$" : "$") + names.back() + (e % 3 == 0 ? "#25010001" : "") + (e % 4 == 0 ? "@HasFlower" : "");
  }
  rows[55].endBehaviour = behaviour;
  BeginnerGuidance& g = *BeginnerGuidance::Instance();
  g.LoadSteps(rows);
  g.ShowGuide(g.FindStep(6, 6));
  std::vector<std::string> events;
  for (int i = 0; i < kEvents; ++i) events.push_back(i % 2 ? "Flower.Plant" : "UI.PlantUI.Open");
  const Values args{std::any(25010001)};
  double ours = 0, anchor = 0, finished = 0, finishedAnchor = 0;
  std::int64_t sink = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& e : events) g.OnMsgEvent(e, args);
    auto t1 = std::chrono::steady_clock::now();
    for (const std::string& e : events) {
      for (const std::string& n : names) sink += n == e;
      benchmark::DoNotOptimize(sink);
    }
    auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) sink += g.isFinished();
    auto t3 = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) {
      for (const GuideRow& r : g.steps()) sink += r.trigger == 1 && r.triggerValue == 5;
      benchmark::DoNotOptimize(sink);
    }
    auto t4 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
    anchor += std::chrono::duration<double, std::nano>(t2 - t1).count();
    finished += std::chrono::duration<double, std::nano>(t3 - t2).count();
    finishedAnchor += std::chrono::duration<double, std::nano>(t4 - t3).count();
  }
  const double n = double(state.iterations()) * kEvents, f = double(state.iterations()) * 100;
  state.counters["ns_per_event"] = ours / n;
  state.counters["anchor_ns"] = anchor / n;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  state.counters["ns_per_finished"] = finished / f;
  state.counters["finished_x_anchor"] = finishedAnchor > 0 ? finished / finishedAnchor : 0;
}

}  // namespace

BENCHMARK(TutorialEvents)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
