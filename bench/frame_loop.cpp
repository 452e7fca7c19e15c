// One frame of the engine's loop over 10,000 objects that each carry one updating component,
// flat (10,000 roots) and nested (100 roots, each a chain 100 objects deep), next to a plain
// loop over the same number of virtual calls in the same run. x_anchor is the frame's time
// divided by the plain loop's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/testing/world.h"

namespace {

using Clock = std::chrono::steady_clock;

// Repetitions also report their lowest and highest figures.
void WithRange(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}


class Counter : public engine::Component {
 public:
  explicit Counter(long* total) : total_(total) {}
  void Update() override { ++*total_; }

 private:
  long* total_;
};

// The anchor: the same number of calls through a virtual function, and nothing else.
struct Updatable {
  virtual ~Updatable() = default;
  virtual void Update() = 0;
};
struct PlainCounter : Updatable {
  explicit PlainCounter(long* total) : total(total) {}
  void Update() override { ++*total; }
  long* total;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// roots × depth objects: each root heads a chain `depth` objects long.
void RunFrames(benchmark::State& state, int roots, int depth) {
  engine::testing::World world;
  long total = 0;
  for (int r = 0; r < roots; ++r) {
    engine::Object* parent = nullptr;
    for (int d = 0; d < depth; ++d) {
      engine::Object* o = engine::Object::Create("o", parent);
      o->AddComponent<Counter>(&total);
      parent = o;
    }
  }
  const int objects = roots * depth;
  std::vector<std::unique_ptr<Updatable>> plain;
  plain.reserve(static_cast<std::size_t>(objects));
  for (int i = 0; i < objects; ++i) plain.push_back(std::make_unique<PlainCounter>(&total));
  world.StepFrames(1);  // Start runs before the first update

  double ours = 0, anchor = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    world.app().Frame();
    auto t1 = Clock::now();
    for (auto& p : plain) p->Update();
    benchmark::DoNotOptimize(total);
    auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    anchor += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["objects"] = objects;
  state.counters["frame_us"] = ours / n * 1e6;
  state.counters["anchor_us"] = anchor / n * 1e6;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
}

void BM_FrameFlat(benchmark::State& state) { RunFrames(state, static_cast<int>(state.range(0)), 1); }
BENCHMARK(BM_FrameFlat)->Apply(WithRange)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameNested(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  RunFrames(state, side, side);
}
BENCHMARK(BM_FrameNested)->Apply(WithRange)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
