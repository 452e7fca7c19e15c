// The reference server's town lists of a "game.init" answer ("groundList" and "buildingList",
// built from the placed things and written as text) next to serialising the same rows as plain
// JSON (an array of one flat object per placed thing, nlohmann::json) as the anchor, in the same
// run, at 1,000, 5,000 and 20,000 things. x_anchor is ours ÷ the anchor; us_per_thing compares
// the sizes (a linear builder keeps it flat).
// RelWithDebInfo, 15-core machine shared with seven builds (load 15–18), median of three runs:
// x_anchor 2.0 at 1,000, 2.3 at 5,000, 2.9 at 20,000 things (two keyed lists of an ordered tree
// against one flat array; us_per_thing 9.0, 10.4, 12.1, the anchor's own growing 3.0 to 4.2 with
// the size). Before (the lists set member by member, one walk of the town per cell): x_anchor 4.4,
// 11.6 and 24.8; 20,000 things took 2.9 s.
// 2026-12-30, load 15, median of three repetitions, this program twice and the one before once
// in turn: x_anchor 1.76 / 1.86 / 2.10 and 1.76 / 1.96 / 2.23 (growth from 1,000 to 20,000 things
// 1.19–1.27) against 2.02 / 2.48 / 2.61 (growth 1.29): the lists reserve their members (growing
// copied every member made so far, their keys being const), the ground list appends its cells
// without a look-up and the building list looks decorIds up as numbers. Appending the buildings
// without any look-up measured growth 1.02–1.03, but a decorId met twice must keep one member.
// Later on 2026-12-30, load 22–30, four runs, medians of three: x_anchor 0.71–0.79 at each size
// (growth 0.96–1.06; 1.25 in a run at load 45 beside a build): each record's members go into a
// list sized once (an initializer list made every member as a list of two and grew the object's
// list four times), and a town listed by rising decorId, as the store lists it, is appended with
// no look-up (a decorId met twice still keeps one member).
#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/api/town_records.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<server::store::PlacedBuilding> Town(int things) {
  std::vector<server::store::PlacedBuilding> town;
  for (int i = 0; i < things; ++i) {
    server::store::PlacedBuilding b;
    b.decorId = 1000 + i;
    b.userId = 7;
    b.buildingDefId = 22010001 + i % 8;
    b.x = i % 200;
    b.y = i / 200;
    b.layer = 1 + i % 3;
    b.orient = 3;
    b.status = 1;
    town.push_back(b);
  }
  return town;
}

void BM_TownLists(benchmark::State& state) {
  const int things = static_cast<int>(state.range(0));
  const std::vector<server::store::PlacedBuilding> town = Town(things);
  double ours = 0, anchor = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::string text = server::GroundList(7, town).dump() + server::BuildingList(town).dump();
    auto t1 = Clock::now();
    nlohmann::json rows = nlohmann::json::array();
    for (const server::store::PlacedBuilding& b : town)
      rows.push_back({{"decorId", b.decorId}, {"userId", b.userId}, {"buildingDefId", b.buildingDefId}, {"x", b.x},
                      {"y", b.y}, {"layer", b.layer}, {"orient", b.orient}, {"effectiveTime", b.effectiveTime},
                      {"cutRibbon", b.cutRibbon}, {"status", b.status}});
    std::string plain = rows.dump();
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(text.data());
    benchmark::DoNotOptimize(plain.data());
    bytes = text.size();
    const double a = std::chrono::duration<double>(t1 - t0).count(), b = std::chrono::duration<double>(t2 - t1).count();
    ours += a;
    anchor += b;
    state.SetIterationTime(a);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["anchor_ms"] = anchor / n * 1e3;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  state.counters["us_per_thing"] = ours / n * 1e6 / things;
  state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_TownLists)->Arg(1000)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
