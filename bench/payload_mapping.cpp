// Mapping a game-init answer of about 2 MB (10,000 ground and 10,000 building records, 2,000
// owned items) into the data proxies, next to nlohmann's raw parse of the same text in the same
// run. Reports MB/s and peak resident memory (the process's high-water mark after each case).
//
// Measured 2026-12-26 (Release, GCC 12 -O3, loaded shared VM), 2.46 MB payload: raw parse 225 ms
// (10.5 MB/s, peak 34 MiB); parse and mapping into the proxies 222 ms (10.6 MB/s, peak 48 MiB).
// The mapping costs little beyond the parse; the parse itself is slow because an ordered JSON
// object checks every new member against all earlier ones, so a list of 10,000 records keyed by
// id grows quadratically.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/testing/world.h"
#include "src/config/settings_table.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"

namespace {

const std::string& Payload() {
  static const std::string text = [] {
    std::string s = R"({"profile":{"userId":7,"level":12,"exp":340,"token":5000},"profileInfoList":{"0":{"userId":7,"infoType":0,"info":""},)"
                    R"("1":{"userId":7,"infoType":1,"info":"\"Home\""}},)"
                    R"("profilePayment":{"money":300},)";
    s += R"("itemList":{"a":{)";
    for (int i = 0; i < 2000; ++i) {
      if (i) s += ',';
      s += '"' + std::to_string(i + 1) + R"(":{"itemId":)" + std::to_string(i + 1) + R"(,"userId":7,"itemDefId":)" +
           std::to_string(40010000 + i) + R"(,"type":4001,"count":)" + std::to_string(i % 97) +
           R"(,"expireTime":0,"updateTime":1700000000})";
    }
    s += R"(}},"groundList":{)";
    for (int i = 0; i < 10000; ++i) {
      if (i) s += ',';
      s += '"' + std::to_string(i) + R"(":{"groundId":)" + std::to_string(i) + R"(,"userId":7,"groundDefId":21010001,"x":)" +
           std::to_string(i % 100) + R"(,"y":)" + std::to_string(i / 100) + R"(,"state":1})";
    }
    s += R"(},"buildingList":{)";
    for (int i = 0; i < 10000; ++i) {
      if (i) s += ',';
      s += '"' + std::to_string(i) + R"(":{"buildingId":)" + std::to_string(i) +
           R"(,"userId":7,"buildingDefId":22010001,"x":)" + std::to_string(i % 100) + R"(,"y":)" +
           std::to_string(i / 100) + R"(,"flip":0,"state":2,"level":1,"startTime":1700000000,"endTime":0})";
    }
    s += R"(},"townName":"\"Home\"","timezoneOffset":0,"uniqueCode":"abc"})";
    return s;
  }();
  return text;
}

void Report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(Payload().size()));
  state.counters["payload_MB"] = static_cast<double>(Payload().size()) / 1e6;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RawParse(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = nlohmann::ordered_json::parse(Payload());
    benchmark::DoNotOptimize(doc.size());
  }
  Report(state);
}
BENCHMARK(BM_RawParse)->Unit(benchmark::kMillisecond);

void BM_MapIntoProxies(benchmark::State& state) {
  engine::testing::World world;
  AppSettings::GameConfigTypeDefines::GetInstance().ReloadAllWithString("TypeName\tValue\nstring\tstring\nUSER_INFO_TYPE_TOWN_NAME\t1\n");
  DataManager::Instance();
  for (auto _ : state) {
    auto ack = DataUtility::CopyDataStructure<GameInitAck>(Payload());
    if (!ack) {
      state.SkipWithError("the payload did not map");
      break;
    }
    DataManager::Instance()->Init(*ack);
    benchmark::DoNotOptimize(DataManager::Instance()->current());
  }
  Report(state);
}
BENCHMARK(BM_MapIntoProxies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
