// The hot update's download step: 200 files of 64 KB from the reference content server on
// loopback with the four download agents (fetch, length and MD5 check, atomic write), and the
// same URLs fetched by `curl --parallel --parallel-max 4` in the same run. Each reports its
// seconds per batch; the ratio is agents / curl.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "server/api/catalogue.h"
#include "server/content/embedded.h"
#include "server/content/publish.h"
#include "src/app/update/file_list.h"
#include "src/app/update/web_request.h"

namespace {

namespace fs = std::filesystem;
constexpr int kFiles = 200;
constexpr std::size_t kFileSize = 64 * 1024;

// The published set, shared by both benchmarks.
struct Content {
  std::string dir;
  std::unique_ptr<server::content::Embedded> server;
  std::vector<app::DownLoadFileUnit> units;
  std::string base;

  Content() {
    std::string pattern = (fs::temp_directory_path() / "bm-update-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? pattern : std::string();
    std::string tree = dir + "/tree";
    for (int i = 0; i < kFiles; ++i) {
      std::string bytes(kFileSize, static_cast<char>('a' + i % 26));
      bytes[0] = static_cast<char>(i);
      engine::Files::WriteAtomic(tree + "/BundleResources/file" + std::to_string(i) + ".ab", bytes);
    }
    server = std::make_unique<server::content::Embedded>(dir + "/game.db", dir + "/cdn", server::DefaultContentFolder());
    server::content::PublishOptions o;
    o.version = "2.0.1";
    o.servers = {server->requestUrl()};
    std::string error;
    server::content::Publish(tree, dir + "/cdn", o, &error);
    base = server->contentUrl() + "/Android/2.0.1/";
    auto list = app::ParseFileList(*engine::Files::ReadFile(dir + "/cdn/Android/2.0.1/version.txt"));
    for (const auto& e : list.entries)
      units.emplace_back(base + e.name, e.name, e.length, e.md5, dir + "/agents/" + e.name);
  }
  ~Content() {
    server.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

Content& Shared() {
  static Content content;
  return content;
}

// One batch through the agents; false when a download failed.
bool RunAgents(Content& c) {
  std::error_code ec;
  fs::remove_all(c.dir + "/agents", ec);
  auto world = std::make_unique<engine::testing::World>();
  bool done = false, failed = false;
  auto* mgr = app::DefaultWebRequestManager::Instance();
  mgr->SetDownloadEvent([&done] { done = true; }, [](std::int64_t) {},
                        [&failed, &done](app::WebReconnection&) { failed = done = true; });
  mgr->Requests(c.units);
  while (!done) world->StepFrames(1);
  return !failed;
}

// The same URLs through curl, from one config file of url/output pairs.
bool RunCurl(Content& c) {
  std::error_code ec;
  fs::remove_all(c.dir + "/curl", ec);
  std::string config = c.dir + "/curl.cfg";
  if (!fs::exists(config)) {
    std::ofstream out(config);
    for (const auto& u : c.units)
      out << "url = \"" << u.downloadUrl << "\"\noutput = \"" << c.dir << "/curl/" << u.fileName << "\"\n";
  }
  std::string command = "curl --silent --no-progress-meter --fail --parallel --parallel-max 4 --create-dirs --config '" + config + "' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

double Seconds(bool (*run)(Content&), Content& c, bool& ok) {
  auto start = std::chrono::steady_clock::now();
  ok = run(c) && ok;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DownloadAgents(benchmark::State& state) {
  Content& c = Shared();
  bool ok = true;
  for (auto _ : state) ok = RunAgents(c) && ok;
  if (!ok) state.SkipWithError("downloads failed");
  state.counters["MB"] = static_cast<double>(kFiles * kFileSize) / 1048576.0;
}
BENCHMARK(BM_DownloadAgents)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlParallel(benchmark::State& state) {
  Content& c = Shared();
  bool ok = true;
  for (auto _ : state) ok = RunCurl(c) && ok;
  if (!ok) state.SkipWithError("curl failed");
}
BENCHMARK(BM_CurlParallel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both in turn in each iteration: the ratio of their times in one run.
void BM_AgentsOverCurl(benchmark::State& state) {
  Content& c = Shared();
  bool ok = true;
  double agents = 0, curl = 0;
  for (auto _ : state) {
    agents += Seconds(&RunAgents, c, ok);
    curl += Seconds(&RunCurl, c, ok);
  }
  if (!ok) state.SkipWithError("a download failed");
  double n = static_cast<double>(state.iterations());
  state.counters["agents_ms"] = agents / n * 1000;
  state.counters["curl_ms"] = curl / n * 1000;
  state.counters["ratio"] = curl > 0 ? agents / curl : 0;
}
BENCHMARK(BM_AgentsOverCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
