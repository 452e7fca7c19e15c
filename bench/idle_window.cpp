// CPU time of the client's window at rest: the program runs with a 1365 x 768 window against its
// embedded servers, enters the town, and then nothing touches it for ten seconds; its CPU time per
// second (from /proc) is "core_share" (1 = one core). The anchor is a plain SDL loop in this
// process presenting the same frame (the client's snapshot of it) in a window of the same size at
// the game's 30 frames a second for ten seconds. Needs a display (DISPLAY): without one the
// benchmark is skipped. Run as a player starts the game: no SDL variable set. Cases:
// - BM_IdleWindow: a new player's town, in real time from the start (the tutorial's first dialogue).
// - BM_IdleWindowAfterPlay: bench/idle_window/after_play.txt played in fast mode (fields sown and
//   cut, the carpentry, an order and its truck, the stand stocked and sold to shoppers, a visit and
//   back, about half an hour of game time), then the program goes on in real time (`realtime`).
// - BM_IdleWindowShoppers: the stand stocked in fast mode, then at rest in real time while the
//   shoppers walk to it and away (it has no goal; it reports what walking shoppers cost).
// Goal: core_share at most 0.10 for the first two.
// 2026-12-31, xvfb-run with no SDL variable, the shared 15-core machine at a load of 10 to 25:
// BM_IdleWindow 0.071-0.085 (0.17 before: SDL's GL renderer was emulated on a thread per core),
// BM_IdleWindowAfterPlay 0.035-0.045 (0.15-0.17 before, the world drawn whole at most frames of a still
// picture: the frame key counted renderers and skeletons out of the view), BM_IdleWindowShoppers
// 0.48-0.49; the plain loop 0.55-0.65 (SDL's default renderer: emulated GL here). Left: ripe crops
// in view breathe (a scale tween), so the world is drawn at every frame though its pixels change a
// few times a second: about 0.39 with the two starting fields ripe in view.
#include <benchmark/benchmark.h>

#include <cairo.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#ifndef BM_BINARY_DIR
#define BM_BINARY_DIR "."
#endif
#ifndef BM_SOURCE_DIR
#define BM_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1365, kHeight = 768, kRate = 30;
constexpr double kSeconds = 10;

// User and system CPU seconds of a process so far.
double ProcessCpu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double utime = 0, stime = 0;
  fields >> utime >> stime;
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool Contains(const fs::path& file, const std::string& text) {
  std::ifstream in(file);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.find(text) != std::string::npos;
}

// The commands before the rest: the play script's lines (a seed file named relative to the
// scenarios' folder, as the scenarios name theirs), then real time from there on.
std::string PlayThenRealTime(const std::string& play) {
  std::ifstream in(std::string(BM_SOURCE_DIR) + "/bench/idle_window/" + play);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("seed ", 0) == 0) line = "seed " + std::string(BM_SOURCE_DIR) + "/tests/scenario/" + line.substr(5);
    out += line + "\n";
  }
  return out.empty() ? out : out + "realtime\n";
}

// The client at rest: its CPU share over kSeconds once the town is up; -1 on failure. With a play
// script the program starts in fast mode, plays it, and goes on in real time.
double ClientAtRest(const fs::path& dir, const fs::path& frame, const std::string& play) {
  int in[2];
  if (pipe(in) != 0) return -1;
  const fs::path out = dir / "client.log";
  const std::string program = std::string(BM_BINARY_DIR) + "/app/bellmeadow";
  const std::string data = (dir / "data").string(), install = std::string(BM_BINARY_DIR) + "/install";
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[1]);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<const char*> args = {program.c_str(), "--window-size", size.c_str(), "--data-dir", data.c_str(),
                                     "--install-dir", install.c_str(), "--log-level", "error"};
    if (!play.empty()) args.push_back("--fast");
    args.push_back(nullptr);
    execv(program.c_str(), const_cast<char* const*>(args.data()));
    _exit(127);
  }
  close(in[0]);
  const std::string lead = play.empty() ? "until Map.TownReady 120\n" : PlayThenRealTime(play);
  const std::string start = lead + "wait 2\nsnapshot " + frame.string() + "\nsession\n";
  double share = -1;
  if (pid > 0 && !lead.empty() && write(in[1], start.data(), start.size()) == static_cast<ssize_t>(start.size())) {
    const auto deadline = Clock::now() + std::chrono::seconds(play.empty() ? 180 : 1800);
    while (!Contains(out, "session: in the game") && Clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // A play line that failed leaves the town in another state than the case's: no figure.
    if (Contains(out, "session: in the game") && !Contains(out, "FAILED")) {
      const double before = ProcessCpu(pid);
      std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
      const double after = ProcessCpu(pid);
      if (before >= 0 && after >= 0) share = (after - before) / kSeconds;
    }
  }
  const std::string quit = "quit\n";
  if (write(in[1], quit.data(), quit.size()) < 0) share = -1;
  close(in[1]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return share;
}

// A plain SDL loop presenting the frame at kRate for kSeconds: its CPU share; -1 on failure.
double PlainLoop(const fs::path& frame) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(frame.c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return -1;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return -1;
  SDL_Window* window = SDL_CreateWindow("anchor", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
  double share = -1;
  if (texture) {
    SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(png), cairo_image_surface_get_stride(png));
    timespec a{}, b{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
    const auto begin = Clock::now();
    auto next = begin;
    while (Clock::now() - begin < std::chrono::duration<double>(kSeconds)) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      next += std::chrono::microseconds(1000000 / kRate);
      std::this_thread::sleep_until(next);
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
    share = ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9) / kSeconds;
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  cairo_surface_destroy(png);
  return share;
}

void IdleWindow(benchmark::State& state, const std::string& play) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display (DISPLAY is not set)");
    return;
  }
  std::signal(SIGPIPE, SIG_IGN);  // a client that ended early is reported, not fatal
  const fs::path dir = fs::temp_directory_path() / ("bm-idle-window-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path frame = dir / "frame.png";
  double ours = -1, anchor = -1;
  for (auto _ : state) {
    ours = ClientAtRest(dir, frame, play);
    anchor = ours >= 0 ? PlainLoop(frame) : -1;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  if (ours < 0 || anchor <= 0) {
    state.SkipWithError("the client or the plain loop did not run");
    return;
  }
  state.counters["core_share"] = ours;
  state.counters["anchor_core_share"] = anchor;
  state.counters["x_anchor"] = ours / anchor;
}

void BM_IdleWindow(benchmark::State& state) { IdleWindow(state, ""); }
void BM_IdleWindowAfterPlay(benchmark::State& state) { IdleWindow(state, "after_play.txt"); }
void BM_IdleWindowShoppers(benchmark::State& state) { IdleWindow(state, "shoppers.txt"); }

}  // namespace

BENCHMARK(BM_IdleWindow)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IdleWindowAfterPlay)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_IdleWindowShoppers)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
