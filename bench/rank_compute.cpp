// The running rankings on the reference server's store: 100,000 stored scores of one list (5 a
// score on average, so ties decide places) and four reads, each followed in the same iteration
// by the anchor, a plain sort of the same (score, id) pairs: the top 100 ("journal.getCurrentRank"),
// one player's rank within the list's 1,000 ranks (a player near place 500, and one far below),
// and the period's freeze read (the best 1,000 in order). x_anchor is the read's time over the
// sort's; goal <= 1: the indexed store answers without sorting every score.
// RelWithDebInfo, 15-core machine shared with seven builds (load 3-6), medians of three
// repetitions, anchor 7.7 ms: top 100 0.032 ms, x_anchor 0.004; rank near place 500 0.065 ms,
// 0.008; rank far below the list's ranks 0.10 ms, 0.013; freeze read 0.21 ms, 0.027 (goal met).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "server/store/rankings.h"
#include "server/store/store.h"

namespace {

constexpr int kScores = 100'000;
constexpr std::int64_t kList = 96100002, kPeriod = 1;

struct RankFixture {
  std::filesystem::path dir;
  std::unique_ptr<server::store::Store> store;
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;  // (score, user id)
  std::int64_t middle = 0, low = 0;                           // a player near place 500; one far below

  RankFixture() {
    dir = std::filesystem::temp_directory_path() / ("bm-rank-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    store = std::make_unique<server::store::Store>((dir / "game.db").string());
    std::mt19937 rng(11);
    server::store::Transaction tx = store->Begin();
    for (std::int64_t id = 1; id <= kScores; ++id) {
      const std::int64_t score = rng() % 20'000 + 1, time = rng() % 1000;
      server::store::AddScore(tx, kList, kPeriod, id, score, time);
      pairs.emplace_back(score, id);
    }
    tx.Commit();
    auto sorted = SortedPairs();
    middle = sorted[500].second;
    low = sorted[kScores / 2].second;
  }
  ~RankFixture() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> SortedPairs() const {
    auto copy = pairs;
    std::sort(copy.begin(), copy.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    return copy;
  }
};

RankFixture& Fixture() {
  static RankFixture f;
  return f;
}

template <class F>
void Measure(benchmark::State& state, F read) {
  RankFixture& f = Fixture();
  double ours = 0, anchor = 0;
  std::int64_t sink = 0;
  for (auto _ : state) {
    server::store::Transaction tx = f.store->Begin();
    auto t0 = std::chrono::steady_clock::now();
    sink += read(tx);
    auto t1 = std::chrono::steady_clock::now();
    sink += f.SortedPairs()[0].second;
    auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sink);
    ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
    anchor += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["ms_per_read"] = ours / n;
  state.counters["anchor_ms"] = anchor / n;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
}

void Top100(benchmark::State& state) {
  Measure(state, [](server::store::Transaction& tx) {
    return static_cast<std::int64_t>(server::store::TopScores(tx, kList, kPeriod, 100).size());
  });
}

void RankNear500(benchmark::State& state) {
  Measure(state, [](server::store::Transaction& tx) {
    return static_cast<std::int64_t>(server::store::RankOf(tx, kList, kPeriod, Fixture().middle, 1000).value_or(0));
  });
}

void RankFarBelow(benchmark::State& state) {
  Measure(state, [](server::store::Transaction& tx) {
    return static_cast<std::int64_t>(server::store::RankOf(tx, kList, kPeriod, Fixture().low, 1000).value_or(0));
  });
}

void Freeze(benchmark::State& state) {
  Measure(state, [](server::store::Transaction& tx) {
    return static_cast<std::int64_t>(server::store::TopScores(tx, kList, kPeriod, 1000).size());
  });
}

}  // namespace

BENCHMARK(Top100)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(RankNear500)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(RankFarBelow)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Freeze)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK_MAIN();
