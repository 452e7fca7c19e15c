// Loading the whole configuration bundle (LoadBundleFile: open, inflate, read and bind every
// table) with the content scaled to about 12,500 and 50,000 rows: the fixture repeats the rows
// of every table of content/ into a bundle in a temporary folder, removed at exit.
//
// Each iteration also measures, untimed, two references on the same assets:
//   anchor  the runtime's BinaryFormatter under mono deserialising every asset (bench/mono; the
//           bytes already inflated, which favours the anchor); left out when mono is missing
//   floor   opening the bundle, inflating every asset and walking its bytes once
// Counters (medians over the iterations): ms (ours), mono_ms, floor_ms, x_anchor (ours / mono,
// per iteration; the goal is 0.05 or less) and x_floor (ours / floor; the goal is 3 or less).
// Run with --benchmark_repetitions=N for the median and range (min, max) over repetitions.
//
// Measured 2026-12-27 (RelWithDebInfo, GCC 12, 15-core VM at load 40-70 from other builds),
// 3 repetitions of 5 iterations, median [range]:
//   12,540 rows: 9.6 ms [8.8, 10.2]; mono 254 ms [214, 254]; floor 4.6 ms; x_anchor 0.039
//                [0.035, 0.046]; x_floor 2.06 [1.86, 2.27]
//   50,046 rows: 24.0 ms [22.1, 35.3]; mono 1,105 ms [1,016, 1,119]; floor 13.5 ms; x_anchor
//                0.021 [0.019, 0.030]; x_floor 1.70 [1.66, 2.61]; peak resident 59 MiB
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench/mono/mono_loader.h"
#include "engine/assets/bundle.h"
#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/testing/world.h"
#include "src/config/config_manager.h"
#include "src/config/row_registry.h"

namespace {

namespace fs = std::filesystem;
using engine::json::Json;
using Clock = std::chrono::steady_clock;

constexpr const char* kBundle = "BundleResources/bundlesettinginfo/configuration/data.ab";

struct Fixture {
  fs::path root;
  std::size_t rows = 0;
  std::unique_ptr<bm_mono::Server> mono;

  ~Fixture() {
    mono.reset();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The loader compiled once per run, into a folder of its own.
const bm_mono::Loader& MonoLoader() {
  static fs::path dir = fs::temp_directory_path() / ("bm_bench_mono_" + std::to_string(::getpid()));
  static struct Remove {
    ~Remove() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } remove;
  static const bm_mono::Loader loader = [] {
    fs::create_directories(dir);
    bm_mono::Loader l = bm_mono::Compile(std::string(BM_SOURCE_DIR) + "/bench/mono", dir.string());
    if (!l) std::fprintf(stderr, "table_load: %s; no anchor, the floor only\n", l.error.c_str());
    return l;
  }();
  return loader;
}

Fixture& Build(std::size_t targetRows) {
  static std::map<std::size_t, std::unique_ptr<Fixture>> fixtures;
  auto& slot = fixtures[targetRows];
  if (slot) return *slot;
  slot = std::make_unique<Fixture>();
  Fixture& fx = *slot;
  fx.root = fs::temp_directory_path() / ("bm_bench_table_load_" + std::to_string(::getpid()) + "_" + std::to_string(targetRows));
  fs::path tables = fs::path(BM_SOURCE_DIR) / "content" / "tables";
  std::vector<std::pair<const Bellmeadow::Config::RowClass*, Json>> sources;
  std::size_t sourceRows = 0;
  for (auto& e : fs::directory_iterator(tables)) {
    auto cls = Bellmeadow::Config::FindRowClass(e.path().stem().string());
    auto text = engine::Files::ReadFile(e.path().string());
    if (!cls || !text) continue;
    Json rows = engine::json::ParseJson(*text).value;
    sourceRows += rows.size();
    sources.emplace_back(cls, std::move(rows));
  }
  std::size_t copies = sourceRows ? (targetRows + sourceRows - 1) / sourceRows : 0;
  fs::path assets = fx.root / "assets";
  fs::create_directories(assets);
  engine::assets::BundleWriter writer;
  for (auto& [cls, rows] : sources) {
    Json scaled = Json::array();
    for (std::size_t c = 0; c < copies; ++c)
      for (const Json& row : rows) scaled.push_back(row);
    fx.rows += scaled.size();
    std::string bytes = *cls->fromJson(scaled, nullptr);
    std::ofstream((assets / (cls->fullName + ".bytes")).string(), std::ios::binary) << bytes;
    writer.Add(cls->fullName + ".bytes", std::move(bytes));
  }
  fs::path bundle = fx.root / kBundle;
  fs::create_directories(bundle.parent_path());
  (void)writer.WriteTo(bundle.string());
  if (const bm_mono::Loader& loader = MonoLoader()) {
    fx.mono = std::make_unique<bm_mono::Server>(loader, assets.string());
    if (!fx.mono->ok() || !fx.mono->Pass()) {  // the first pass compiles the formatter's code
      std::fprintf(stderr, "table_load: the mono loader did not start; no anchor\n");
      fx.mono.reset();
    }
  }
  return fx;
}

// Open the bundle, inflate every asset and walk its bytes once.
double FloorMs(const fs::path& bundle) {
  auto start = Clock::now();
  auto opened = engine::assets::Bundle::LoadFromFile(bundle.string());
  std::uint64_t sum = 0;
  if (opened) {
    for (const std::string& name : (*opened)->assetNames()) {
      auto bytes = (*opened)->ReadBytes(name);
      if (!bytes) continue;
      for (unsigned char c : *bytes) sum += c;
    }
    (*opened)->Unload(true);
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartLoad(benchmark::State& state) {
  Fixture& fx = Build(static_cast<std::size_t>(state.range(0)));
  engine::testing::World world;
  engine::Files::SetInstallFolder(fx.root.string());
  const std::string bundle = (fx.root / kBundle).string();
  std::vector<double> ours, monos, floors, ratios;
  for (auto _ : state) {
    state.PauseTiming();
    floors.push_back(FloorMs(fx.root / kBundle));
    std::optional<std::pair<double, long>> mono;
    if (fx.mono) mono = fx.mono->Pass();
    state.ResumeTiming();
    auto start = Clock::now();
    auto& store = *Bellmeadow::Config::ConfigManager::Instance();
    auto result = store.LoadBundleFile(bundle);
    benchmark::DoNotOptimize(store.configurations().size());
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!result.ok) state.SkipWithError(result.error.c_str());
    ours.push_back(ms);
    if (mono) {
      if (static_cast<std::size_t>(mono->second) != fx.rows) state.SkipWithError("mono read another number of rows");
      monos.push_back(mono->first);
      ratios.push_back(ms / mono->first);
    }
  }
  state.counters["rows"] = static_cast<double>(fx.rows);
  state.counters["ms"] = Median(ours);
  state.counters["floor_ms"] = Median(floors);
  state.counters["x_floor"] = Median(ours) / Median(floors);
  if (!monos.empty()) {
    state.counters["mono_ms"] = Median(monos);
    state.counters["x_anchor"] = Median(ratios);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_StartLoad)
    ->Arg(12500)
    ->Arg(50000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
