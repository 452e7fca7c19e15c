// The client's resident size in a grown town: the client program logs in against its embedded
// servers (fast mode, the shipped content) into a town of 1,000, 5,000 or 20,000 things, runs 30
// frames once the town is built and ready ("datastatus:windowreadytowork") and the bench reads
// the process's resident size (VmRSS) before it quits. The
// anchor is the same player's starting town (28 things) logged in the same way in the same
// iteration: kb_per_thing is the resident growth over the things added, x_anchor the grown
// town's resident size ÷ the starting town's. The grown towns are one-cell benches written into
// the embedded server's store before the run, on every cell of the 100 × 100 grid (on and off
// the unlocked blocks), on the building layer and past 10,000 on the layer below (so the
// 20,000-thing town has two things a cell, the smaller ones one).
// RelWithDebInfo, 15-core machine shared with other builds (load about 25), three runs of five
// iterations, 2026-12-30: the starting town 111-112 MB resident.
//   before: 9.9-10.1 / 10.0-10.1 / 6.4 KB a thing at 1,000 / 5,000 / 20,000 things (resident
//     121 / 160 / 236 MB). Of 10.0 KB at 5,000 (malloc_stats and a heaptrack of the process
//     ended in the town, against the starting town): 5.6 KB live, 4.3 KB freed but kept by the
//     allocator (the answer's text and parse, the payload's copy, the build's passing buffers;
//     one network thread's arena held 15 MB of which 1.8 MB were in use). The live growth's
//     largest holders: the engine pool's slabs for the things' objects and components (15 MB,
//     3 KB a thing), the kept payload's cell and building lists as JSON (3.6-4.1 MB), the
//     embedded server's SQLite pages (1.8 MB), the map's cell index (0.9 MB), the building
//     records (0.8 MB), the construction controllers' listener lists (0.8 MB).
//   after (the free memory goes back to the system once the town is ready): 6.6-7.0 / 6.9-7.0 /
//     3.9-4.0 KB a thing (resident 118 / 145 / 188 MB; x_anchor 1.06 / 1.30 / 1.69). Fitting
//     the two layouts, a cell with its first thing costs about 6 KB and a second thing on it
//     about 1 KB.
//   then (load 4-8, three runs of five): 3.7-4.4 / 4.06-4.20 / 2.13-2.17 KB a thing, medians
//     3.92-4.05 / 4.10-4.12 / 2.14-2.15 (resident 115.5 / 131.6 / 153.5 MB; x_anchor 1.03 /
//     1.18 / 1.37). Step by step at 5,000: 6.9 -> 5.9 once the session kept one payload (no copy
//     for the session, none for the success callback) with its cell and building lists emptied
//     after the proxies read them; -> 5.5 once a large answer's text and the server's answer
//     buffer went after use; -> 5.4 once the payload was mapped out of the answer's message;
//     -> 4.2 once the reader's buffers of a large answer (some fourteen times its text) went when
//     its messages were handled rather than at the next answer, which came after the memory
//     had gone back to the system (so 17 MB freed then stayed resident in part); -> 4.1 once
//     a component carried its table of message names only when it registered one (48 bytes of
//     each of a thing's four components). The 1,000-thing town gained most from the reader
//     counting a text of 64 KB (not 1 MB) as large: its answer's buffers were 3 MB.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef BM_BINARY_DIR
#define BM_BINARY_DIR "."
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr long kStartThings = 28;

long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Runs the client into the town of the data folder; returns its resident size there in KB, or
// -1 when it did not enter the town or did not end cleanly.
long TownResidentKb(const fs::path& dataDir) {
  int in[2], out[2];
  if (pipe(in) != 0) return -1;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string program = std::string(BM_BINARY_DIR) + "/app/bellmeadow", data = dataDir.string(),
                    install = std::string(BM_BINARY_DIR) + "/install";
  std::vector<std::string> args = {program, "--fast", "--data-dir", data, "--install-dir", install, "--log-level", "error"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    return -1;
  }
  FILE* to = fdopen(in[1], "w");
  FILE* from = fdopen(out[0], "r");
  std::fputs("until GameEnterEvent_LoginSuccess 120\nuntil datastatus:windowreadytowork 120\nframes 30\nsession\n", to);
  std::fflush(to);
  long kb = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, from))
    if (std::string(line).find("session: in the game") != std::string::npos) {
      kb = ResidentKb(pid);
      break;
    }
  std::fputs("quit\n", to);
  std::fclose(to);
  while (std::fgets(line, sizeof line, from)) {
  }
  std::fclose(from);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kb : -1;
}

// Adds one-cell benches to the player's town in the store until it holds `things`; returns the
// count it holds.
long GrowTown(const fs::path& db, long things) {
  sqlite3* s = nullptr;
  if (sqlite3_open(db.c_str(), &s) != SQLITE_OK) {
    sqlite3_close(s);
    return -1;
  }
  const std::string sql =
      "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 19999) "
      "INSERT OR IGNORE INTO buildings (user_id, building_def_id, x, y, layer, orient, effective_time, "
      "cut_ribbon, status) SELECT 1, 22010001, i % 100, (i / 100) % 100, 3 - i / 10000, 3, 0, 1, 0 FROM c "
      "LIMIT " + std::to_string(std::max(0L, things - kStartThings));
  long count = -1;
  sqlite3_stmt* q = nullptr;
  if (sqlite3_exec(s, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(s, "SELECT count(*) FROM buildings WHERE user_id = 1", -1, &q, nullptr) == SQLITE_OK &&
      sqlite3_step(q) == SQLITE_ROW)
    count = sqlite3_column_int64(q, 0);
  sqlite3_finalize(q);
  sqlite3_close(s);
  return count;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_TownResident(benchmark::State& state) {
  const long want = state.range(0);
  const fs::path dir = fs::temp_directory_path() / ("bm-town-resident-" + std::to_string(::getpid()));
  const fs::path start = dir / "start", grown = dir / "grown";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The first run makes the player and its starting town; the grown folder is a copy of it.
  if (TownResidentKb(start) < 0) {
    state.SkipWithError("the client did not enter the starting town");
    return;
  }
  fs::copy(start, grown, fs::copy_options::recursive);
  const long things = GrowTown(grown / "game.db", want);
  if (things < want - 100 || TownResidentKb(grown) < 0) {
    state.SkipWithError("the grown town was not entered");
    return;
  }
  std::vector<double> perThing, ratio, ours, anchor;
  for (auto _ : state) {
    const long a = TownResidentKb(start), g = TownResidentKb(grown);
    if (a < 0 || g < 0) {
      state.SkipWithError("the client did not enter the town");
      break;
    }
    anchor.push_back(a / 1024.0);
    ours.push_back(g / 1024.0);
    perThing.push_back(static_cast<double>(g - a) / static_cast<double>(things - kStartThings));
    ratio.push_back(static_cast<double>(g) / static_cast<double>(a));
  }
  state.counters["things"] = static_cast<double>(things);
  state.counters["resident_mb"] = Median(ours);
  state.counters["anchor_mb"] = Median(anchor);
  state.counters["kb_per_thing"] = Median(perThing);
  state.counters["kb_per_thing_min"] = perThing.empty() ? 0 : *std::min_element(perThing.begin(), perThing.end());
  state.counters["kb_per_thing_max"] = perThing.empty() ? 0 : *std::max_element(perThing.begin(), perThing.end());
  state.counters["x_anchor"] = Median(ratio);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace

BENCHMARK(BM_TownResident)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
