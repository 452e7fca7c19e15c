// The progress entry every feature calls: 10,000 mixed condition reports (a third of them of types
// no mission waits for) against 500 tracked missions of one to three conditions each, spread over
// ten waited types, with the refetch queue filling as a real burst fills it (the timer never fires
// inside the measured loop). ns_per_report is the mean cost of one report; the anchor is the same
// reports answered by a plain hash lookup of the type's waiting list; x_anchor is the first
// divided by the second (goal at most 3).
//
// The town has the empty drop list the reference server sends.
//
// Measured 2026-12-28 (RelWithDebInfo -O2, GCC 12, 15-core VM at load 20-27), 12 runs, median
// [range]: 9.6 ns a report [8.5, 29], anchor 5.9 ns [5.3, 26], x_anchor 1.6 [0.3, 5.0] (goal 3
// met; the outliers are runs the loaded machine interrupted); the build before, run in turn:
// 30 ns [28, 51], anchor 7.5 ns, x_anchor 3.9 [3.5, 6.7]. A report now reads one flat per-type
// index (waits, whole list queued), kept with the lists and the queue, and the queueing and a
// new timer are out of its common path; what is left is the session check and the refetch time.
// Before the flat index, with the two ordered lookups (waiting list, queued types) in random
// type order: 28 ns [21, 32], anchor 8.0 ns [6.8, 8.6], x_anchor 3.7 [3.1, 3.9] (load 11-13).
// Before the extra-drop count was answered inline for a town without drops, took the own town's
// store without asking the session for its mode again, and the session check read its instance
// once: 53 ns [36, 55], anchor 8.4 ns [6.7, 9.0], x_anchor 6.3 [5.5, 6.6] (load 16-20).
// Before the singleton answered its live instance without its lock (the session check every
// report makes took it twice): 50 ns [50, 108], anchor 5.9 ns, x_anchor 8.7 [2.8, 17].
// Before a report of a type whose whole list was queued already skipped the per-mission lookups,
// and before one pending timer was moved instead of replaced by every report: 9.8 us a report,
// x_anchor 1,100 (each report looked up the model of every waiting mission in three stores and
// searched the queue for it, and made a new timer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/testing/world.h"
#include "src/core/timer_manager.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"
#include "src/data/vo.h"
#include "src/quests/mission_info.h"

namespace {

constexpr int kMissions = 500, kReports = 10000;
const int kWaited[] = {101, 201, 301, 401, 501, 601, 701, 801, 901, 1001};
const int kIdle[] = {1300, 1400, 1500, 1900, 2211};

std::vector<std::shared_ptr<MissionInfo>> Track(std::mt19937& rng) {
  std::vector<std::shared_ptr<MissionInfo>> models;
  std::uniform_int_distribution<int> type(0, 9), count(1, 3);
  for (int m = 0; m < kMissions; ++m) {
    Bellmeadow::Config::Bm_taskConfig cfg;
    cfg.taskId = 5000 + m;
    cfg.taskType = 98;
    auto model = std::make_shared<MissionInfo>(cfg, MissionInfo::MissionState::Processing, nullptr,
                                               MissionInfo::MissionState::Processing);
    for (int c = count(rng); c > 0; --c) {
      MissionInfo::ConditionCfg row;
      row.conditionId = cfg.taskId * 10 + c;
      row.content = std::to_string(kWaited[type(rng)]) + "00000000";
      row.count = 5;
      model->ConditionCfgs.emplace_back(row.conditionId, row);
    }
    MissionConditionManager::AddConditionListener(*model);
    models.push_back(model);
  }
  return models;
}

std::vector<int> Reports(std::mt19937& rng) {
  std::vector<int> out;
  std::uniform_int_distribution<int> pick(0, 14);
  for (int i = 0; i < kReports; ++i) {
    int k = pick(rng);
    out.push_back(k < 10 ? kWaited[k] : kIdle[k - 10]);
  }
  return out;
}

void MissionConditions(benchmark::State& state) {
  engine::testing::World world;
  TimerManager::Instance();
  // An own town is shown: reports count only then.
  DataManager::Instance()->Init(*DataUtility::CopyDataStructure<GameInitAck>(std::string(
      R"({"profile":{"userId":7,"level":1},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},)"
      R"("":{"infoType":5,"info":"\"Town\""}},"townName":"\"Home\"","dropList":{}})")));
  std::mt19937 rng(7);
  auto models = Track(rng);
  const std::vector<int> reports = Reports(rng);
  std::unordered_map<int, std::vector<std::int64_t>> plain;
  for (const auto& [type, ids] : MissionConditionManager::ConditionTypes) plain[int(type)] = ids;
  double ours = 0, anchor = 0;
  std::int64_t sink = 0;
  for (auto _ : state) {
    MissionConditionManager::DeferGetMissionIds.clear();
    auto t0 = std::chrono::steady_clock::now();
    for (int type : reports) MissionConditionManager::BroadcastCondition(MissionConditionType(type), 5);
    auto t1 = std::chrono::steady_clock::now();
    for (int type : reports) {
      auto it = plain.find(type);
      if (it != plain.end()) sink += std::int64_t(it->second.size());
      benchmark::DoNotOptimize(sink);
    }
    auto t2 = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double, std::nano>(t1 - t0).count();
    anchor += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  const double n = double(state.iterations()) * kReports;
  state.counters["ns_per_report"] = ours / n;
  state.counters["anchor_ns"] = anchor / n;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  MissionConditionManager::Instance().NewOrClear();
}

}  // namespace

BENCHMARK(MissionConditions)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
