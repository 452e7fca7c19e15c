// Mapping a game-init answer into the data proxies (text to the proxies' state) next to the
// library DOM parse every C++ user knows, nlohmann::json::parse of the same text, as the anchor,
// and simdjson's parse as the floor, all in the same run. The answer holds 2,000 owned items and
// 10,000 ground and 10,000 building records per step of its size argument (2.5 MB a step).
// x_anchor is the mapping's time divided by the anchor's; x_floor the same against simdjson.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "src/config/settings_table.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"

namespace {

std::string MakePayload(int steps) {
  const int items = 2000 * steps, records = 10000 * steps;
  std::string s = R"({"profile":{"userId":7,"level":12,"exp":340,"token":5000},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},)"
                  R"("1":{"userId":7,"infoType":1,"info":"\"Home\""}},)"
                  R"("profilePayment":{"money":300},)";
  s += R"("itemList":{"a":{)";
  for (int i = 0; i < items; ++i) {
    if (i) s += ',';
    s += '"' + std::to_string(i + 1) + R"(":{"itemId":)" + std::to_string(i + 1) + R"(,"userId":7,"itemDefId":)" +
         std::to_string(40010000 + i) + R"(,"type":4001,"count":)" + std::to_string(i % 97) +
         R"(,"expireTime":0,"updateTime":1700000000})";
  }
  s += R"(}},"groundList":{)";
  for (int i = 0; i < records; ++i) {
    if (i) s += ',';
    s += '"' + std::to_string(i) + R"(":{"groundId":)" + std::to_string(i) + R"(,"userId":7,"groundDefId":21010001,"x":)" +
         std::to_string(i % 100) + R"(,"y":)" + std::to_string(i / 100) + R"(,"state":1})";
  }
  s += R"(},"buildingList":{)";
  for (int i = 0; i < records; ++i) {
    if (i) s += ',';
    s += '"' + std::to_string(i) + R"(":{"buildingId":)" + std::to_string(i) +
         R"(,"userId":7,"buildingDefId":22010001,"x":)" + std::to_string(i % 100) + R"(,"y":)" +
         std::to_string(i / 100) + R"(,"flip":0,"state":2,"level":1,"startTime":1700000000,"endTime":0})";
  }
  s += R"(},"townName":"\"Home\"","timezoneOffset":0,"uniqueCode":"abc"})";
  return s;
}

const std::string& Payload(int steps) {
  static std::map<int, std::string> made;
  auto it = made.find(steps);
  if (it == made.end()) it = made.emplace(steps, MakePayload(steps)).first;
  return it->second;
}

using Clock = std::chrono::steady_clock;

// Repetitions also report their lowest and highest figures.
void WithRange(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Report(benchmark::State& state, const std::string& payload) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(payload.size()));
  state.counters["payload_MB"] = static_cast<double>(payload.size()) / 1e6;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Each iteration maps the answer, then runs the anchor and the floor on the same text; the
// iteration's time is the mapping's.
void BM_MapIntoProxies(benchmark::State& state) {
  const std::string& payload = Payload(static_cast<int>(state.range(0)));
  engine::testing::World world;
  // This explicit load stands in for the first-use load from the settings file, which a bench
  // does not have (that load would log its failure in every run).
  AppSettings::GameConfigTypeDefines::ReloadCount = 1;
  AppSettings::GameConfigTypeDefines::GetInstance().ReloadAllWithString("TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_TOWN_NAME\t1\n");
  DataManager::Instance();
  const simdjson::padded_string padded(payload);
  simdjson::dom::parser floorParser;
  double ours = 0, anchor = 0, floor = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto ack = DataUtility::CopyDataStructure<GameInitAck>(payload);
    if (!ack) {
      state.SkipWithError("the payload did not map");
      break;
    }
    DataManager::Instance()->Init(std::move(*ack));
    benchmark::DoNotOptimize(DataManager::Instance()->current());
    ack.reset();
    auto t1 = Clock::now();
    {
      auto doc = nlohmann::json::parse(payload);
      benchmark::DoNotOptimize(doc.size());
    }
    auto t2 = Clock::now();
    simdjson::dom::element root;
    if (floorParser.parse(padded).get(root)) {
      state.SkipWithError("simdjson refused the payload");
      break;
    }
    benchmark::DoNotOptimize(root);
    auto t3 = Clock::now();
    ours += Seconds(t1 - t0);
    anchor += Seconds(t2 - t1);
    floor += Seconds(t3 - t2);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = ours / n * 1e3;
  state.counters["anchor_ms"] = anchor / n * 1e3;
  state.counters["floor_ms"] = floor / n * 1e3;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  state.counters["x_floor"] = floor > 0 ? ours / floor : 0;
  Report(state, payload);
}
BENCHMARK(BM_MapIntoProxies)->Apply(WithRange)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
