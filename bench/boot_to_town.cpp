// Wall time and frames from process start to "GameEnterEvent_LoginSuccess": the client program
// runs in fast mode against its embedded servers with the shipped content, logs in with the SDK
// stand-in's default account and enters the town. "first_start" uses a fresh data folder each time
// (first-run update and a new player); "next_start" keeps it (nothing to download, the same player).
// First figures (Debug build with ASan+UBSan, shared 8-core machine under load): first start
// 1.59 s and 162 frames, next start 1.51 s and 157 frames; most of it is process start-up.
// RelWithDebInfo: first start 67 ms and 160 frames, next start 61 ms and 157 frames.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/pattern.h"

#ifndef BM_BINARY_DIR
#define BM_BINARY_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

// Runs the client with the script; the frame of the entry from the `session` line, -1 on failure.
int RunClient(const std::string& dataDir, const std::string& script) {
  std::string cmd = std::string("'") + BM_BINARY_DIR + "/app/bellmeadow' --script '" + script + "' --data-dir '" + dataDir +
                    "' --install-dir '" + BM_BINARY_DIR + "/install' --log-level error 2>&1";
  FILE* out = popen(cmd.c_str(), "r");
  if (!out) return -1;
  std::string text;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, out)) text.append(buf, n);
  if (pclose(out) != 0) return -1;
  static const engine::Pattern line("session: in the game[^\\n]*\\(frame ([0-9]+)\\)");
  std::optional<engine::Pattern::Match> m = line.Search(text);
  return m ? std::stoi((*m)[1]) : -1;
}

void BootToTown(benchmark::State& state, bool fresh) {
  fs::path dir = fs::temp_directory_path() / ("bm-boot-to-town-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path script = dir / "login.txt";
  std::ofstream(script) << "until GameEnterEvent_LoginSuccess 120\nsession\nquit\n";
  fs::path data = dir / "data";
  if (!fresh && RunClient(data.string(), script.string()) < 0) state.SkipWithError("the warm-up start did not enter the game");
  double frames = 0;
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      fs::remove_all(data);
      state.ResumeTiming();
    }
    int f = RunClient(data.string(), script.string());
    if (f < 0) {
      state.SkipWithError("the client did not enter the game");
      break;
    }
    frames += f;
  }
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void BM_BootToTown_FirstStart(benchmark::State& state) { BootToTown(state, true); }
void BM_BootToTown_NextStart(benchmark::State& state) { BootToTown(state, false); }

}  // namespace

BENCHMARK(BM_BootToTown_FirstStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_BootToTown_NextStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();
