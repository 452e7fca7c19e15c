// Wall time and frames from process start to "GameEnterEvent_LoginSuccess": the client program
// runs against its embedded servers with the shipped content, logs in with the SDK stand-in's
// default account and enters the town, the console commands coming on its input. Each iteration
// starts the client in real time (what a player waits for; the iteration's time) and then the
// same start in fast mode (frames back to back on a simulated clock) as the anchor: x_anchor is
// real time ÷ fast mode. "FirstStart" uses a fresh data folder each time (first-run update and a
// new player); "NextStart" keeps it (nothing to download, the same player) and also reports
// x_first, its real-time start ÷ a first start measured in the same iteration (at most 1: the
// next start is never slower than the first).
// RelWithDebInfo, 15-core machine shared with seven builds (load 25-59), median of three runs
// of five iterations: first start 1.01 s real time against 0.32 s fast (x_anchor 3.0), next
// start 1.17 s against 0.64 s (x_anchor 1.8), x_first 1.03 [0.93-1.97]: at this load the two
// starts are within the noise of each other (the slowest run's fast starts were slow alike).
// Before the launch ran at the platform's frame rate: 7.2-8.5 s real time, 181 of about 215
// frames at 30 a second being the window-template preload.
// The next start waited on the embedded content server's publishing: every shipped file (265)
// was written again and renamed over its identical copy, and each such rename made the file
// system flush the new copy (0.6 s of renames under strace; its fast-mode start took twice the
// first's). Publishing now leaves files that hold the same bytes in place. After (load 15-26,
// five iterations a run): first start 1.03 s real time in one run (x_anchor 3.0); next start
// 0.90-1.01 s over four runs (fast mode 0.24-0.29 s against the first's 0.34 s), x_first 0.93
// [0.92-1.00].
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/text/pattern.h"

#ifndef BM_BINARY_DIR
#define BM_BINARY_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

struct Start {
  double seconds = -1;  // wall time of the whole run; negative on failure
  int frame = -1;       // the frame of the entry from the `session` line
};

// Runs the client with the script on its input, in real time or in fast mode.
Start RunClient(const fs::path& dataDir, const fs::path& script, bool fast) {
  std::string cmd = std::string("'") + BM_BINARY_DIR + "/app/bellmeadow'" + (fast ? " --fast" : "") + " --data-dir '" +
                    dataDir.string() + "' --install-dir '" + BM_BINARY_DIR + "/install' --log-level error < '" +
                    script.string() + "' 2>&1";
  auto t0 = std::chrono::steady_clock::now();
  FILE* out = popen(cmd.c_str(), "r");
  if (!out) return {};
  std::string text;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, out)) text.append(buf, n);
  if (pclose(out) != 0) return {};
  Start s;
  s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  static const engine::Pattern line("session: in the game[^\\n]*\\(frame ([0-9]+)\\)");
  std::optional<engine::Pattern::Match> m = line.Search(text);
  if (!m) return {};
  s.frame = std::stoi((*m)[1]);
  return s;
}

void BootToTown(benchmark::State& state, bool fresh) {
  fs::path dir = fs::temp_directory_path() / ("bm-boot-to-town-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path script = dir / "login.txt";
  std::ofstream(script) << "until GameEnterEvent_LoginSuccess 120\nsession\nquit\n";
  const fs::path data = dir / "data", fastData = dir / "fast-data", firstData = dir / "first-data";
  if (!fresh && (RunClient(data, script, false).frame < 0 || RunClient(fastData, script, true).frame < 0))
    state.SkipWithError("the warm-up start did not enter the game");
  double ours = 0, anchor = 0, first = 0, frames = 0, anchorFrames = 0;
  for (auto _ : state) {
    if (fresh) {
      fs::remove_all(data);
      fs::remove_all(fastData);
    }
    Start rt = RunClient(data, script, false);
    Start fast = RunClient(fastData, script, true);
    Start firstRt;
    if (!fresh) {
      fs::remove_all(firstData);
      firstRt = RunClient(firstData, script, false);
    }
    if (rt.frame < 0 || fast.frame < 0 || (!fresh && firstRt.frame < 0)) {
      state.SkipWithError("the client did not enter the game");
      break;
    }
    state.SetIterationTime(rt.seconds);
    ours += rt.seconds;
    anchor += fast.seconds;
    first += firstRt.seconds;
    frames += rt.frame;
    anchorFrames += fast.frame;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames"] = frames / n;
  state.counters["anchor_frames"] = anchorFrames / n;
  state.counters["anchor_ms"] = anchor / n * 1e3;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  if (!fresh) state.counters["x_first"] = first > 0 ? ours / first : 0;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void BM_BootToTown_FirstStart(benchmark::State& state) { BootToTown(state, true); }
void BM_BootToTown_NextStart(benchmark::State& state) { BootToTown(state, false); }

}  // namespace

BENCHMARK(BM_BootToTown_FirstStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_BootToTown_NextStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_MAIN();
