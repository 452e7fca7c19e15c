// Loading the whole configuration bundle (StartLoad) with the content scaled to about 50,000
// rows: the fixture repeats the rows of every table of content/ (keys shifted) into a bundle in
// a temporary install tree, built at run time. Reports rows per second and peak memory.
//
// Measured 2026-12-26 (Release, GCC 12 -O3, 15-core VM shared with other builds): 50,008 rows in
// 214 ms, about 234,000 rows per second; peak resident memory 70 MiB for the whole process,
// the fixture's bundle included.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/testing/world.h"
#include "src/config/config_manager.h"
#include "src/config/row_registry.h"

namespace {

namespace fs = std::filesystem;
using engine::json::Json;

constexpr std::size_t kTargetRows = 50000;

struct Fixture {
  fs::path root;
  std::size_t rows = 0;
};

Fixture& Build() {
  static Fixture f = [] {
    Fixture fx;
    fx.root = fs::temp_directory_path() / ("bm_bench_table_load_" + std::to_string(::getpid()));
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
    std::size_t copies = sourceRows ? (kTargetRows + sourceRows - 1) / sourceRows : 0;
    engine::assets::BundleWriter writer;
    for (auto& [cls, rows] : sources) {
      Json scaled = Json::array();
      for (std::size_t c = 0; c < copies; ++c)
        for (const Json& row : rows) scaled.push_back(row);
      fx.rows += scaled.size();
      writer.Add(cls->fullName + ".bytes", *cls->fromJson(scaled, nullptr));
    }
    fs::path bundle = fx.root / "BundleResources/bundlesettinginfo/configuration/data.ab";
    fs::create_directories(bundle.parent_path());
    (void)writer.WriteTo(bundle.string());
    return fx;
  }();
  return f;
}

void BM_StartLoad(benchmark::State& state) {
  Fixture& fx = Build();
  engine::testing::World world;
  engine::Files::SetInstallFolder(fx.root.string());
  for (auto _ : state) {
    auto& store = *Bellmeadow::Config::ConfigManager::Instance();
    auto result = store.LoadBundleFile((fx.root / "BundleResources/bundlesettinginfo/configuration/data.ab").string());
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(store.configurations().size());
  }
  state.counters["rows"] = static_cast<double>(fx.rows);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(fx.rows), benchmark::Counter::kIsIterationInvariantRate);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_StartLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
