// The game server under many players: N sessions on loopback, each logged in with its own SDK
// login and sending a mixed stream of real packages for a bounded time ("game.sync", "visit.init"
// of the robot friend or another session, "item.quickBuy" of one unit, the starting bench taken
// back and put down again and the starting lamp moved to and fro, planks made and collected at the
// starting workshop, the first order delivered, "game.init"), each session on its own kept-alive
// connection (TCP_NODELAY, as the client's transport), from one loopback address per 500 sessions.
// Closed loop (100 and 1,000 sessions, 3 s: the next package as soon as the last is answered) and
// paced (1,000 and 5,000 sessions, 15 s: a pause of 1–3 s before each package, as a phone sends).
// The server's clock runs 20 times as fast, so a plank's 20 s end within the run. Reports packages
// per second, p50 and p99 latency, errors, the store's flushes, and checks afterwards that every
// acknowledged grant (seeds bought, planks collected) is in the store ("lost"). Anchor, in the
// same run: as many GET requests from as many connections (paced alike in the paced cases) for a
// static file of the same server's content mount (the HTTP front's floor); x_anchor = p99 ÷
// anchor p99.
// 2026-12-30, the front keeping connections open on a fixed pool of workers and read-only
// packages off the writer, shared 15-core machine at load 8–45, single runs: 1,000 closed
// 1,260–1,750 packages/s, p99 0.70–0.89 s, x_anchor 3.2–5.0 (goal 3); 1,000 paced p99 28–162 ms
// against an anchor of 0.7–3.7 ms, x_anchor 7–101 (goal 3; the writes' tail is the store's
// commit and checkpoint, "game.sync" answers at p99 3 ms); 5,000 paced: all sessions in, 0
// errors, 0 lost, 1,290–1,870 packages/s. Earlier (the front closing a connection after 5
// requests): 1,000 closed x_anchor 1.4–5.6.
// Later on 2026-12-30, the store writing each group commit to its log before the answers and
// copying the log into the database on a thread of its own (synchronous=NORMAL), load 20–50,
// single runs: 1,000 paced p99 6.8–11 ms against 3.7–4.6 ms, x_anchor 1.6–2.6 (7.3 once beside a
// build); with synchronous=FULL 7.2–12.6; 1,000 closed x_anchor 2.8–7.8 (its latency is sessions
// over throughput); 5,000 paced: all sessions in, 0 errors, 0 lost.
// Evening of 2026-12-30, the town answers read on a read connection after their writes and the
// writer's holder running the queued packages itself, five runs beside four of the tree before,
// load 4–28: 1,000 closed 2,220–6,350 packages/s (before 1,630–3,000), p99 0.20–0.47 s (before
// 0.40–0.75), x_anchor 6.0–9.2, median 7.2 (before 3.2–5.9, median 5.2; the anchor's p99 falls as
// it sends more GETs: 28–58 ms after the faster runs, 68–156 ms after the slower); 1,000 paced p99
// 3.0–5.7 ms in four runs (before 6.1–9.8), x_anchor 1.9–7.0 (the anchor 0.55–3.0 ms), 745 ms once
// beside another bench (a checkpoint holding the writer); 5,000 paced: all in, 0 errors, 0 lost,
// p50 0.6–3.1 ms in four runs (before 0.09–1.0 s, saturated).
// Late on 2026-12-30, less work per package in the writer (a count reads only the missions it
// matches and a placement's counts write a record once, "game.init" reads its player, its
// achievement entries and its missions' ids once, no temporary sorts of things, items and
// products, no statements for the changed rows and the last row id, stored answers bound without
// a copy), five closed runs each of the tree before and after, interleaved, load 1.6–47, the
// writer's thread CPU counted by a throwaway probe: 81–88 µs a package before, 71–77 after;
// 1,000 closed 8,990–9,950 packages/s before, 8,970–10,130 after, p99 0.21–0.23 s both; the
// write step of "game.init" 127–137 µs before, 101–107 after, "building.put" 139–157 before,
// 106–124 after, "visit.init" 53–60 before, 50–54 after.
// Night of 2026-12-30, SQLite's allocations uncounted, answers written once and spliced, towns
// moved and their objects given room, a visitor's town without what it hides, answers' trees
// freed after the answer, less read per write, and a package timed to its answer's last byte
// (reading its JSON is the client's own work, as for the anchor), load 0.4–13, single runs: 1,000
// paced p99 1.52–2.02 ms, anchor 0.50–0.71 ms, x_anchor 2.51–3.41 in eleven runs, median 2.9
// (5.2–5.3 before); 1,000 closed 7,940–10,610 packages/s, p99 0.19–0.25 s, x_anchor 5.0–10.0;
// 5,000 paced: all in, 0 errors, 0 lost, p50 0.45–0.48 ms; 100 closed p99 114–135 ms at p50 1.3.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "server/api/catalogue.h"
#include "server/clock.h"
#include "server/content/embedded.h"
#include "server/sdk_token.h"
#include "server/server_client.h"

namespace {

using server::wire::Json;
using SteadyClock = std::chrono::steady_clock;

constexpr std::int64_t kRobot = 2'000'000'000;
constexpr int kSeeds = 200101;  // 0.5 diamonds a unit; the starting town holds 10
constexpr int kBench = 22010001, kPlank = 31010001;
constexpr int kOrderBoard = 16020001;
constexpr int kStartingLogs = 10, kLogsPerPlank = 2, kLogsOfFirstOrder = 2;
constexpr auto kRun = std::chrono::seconds(3);
constexpr std::int64_t kClockSpeed = 20;

// The server's clock, kClockSpeed times as fast as the machine's from the bench's start.
class FastClock final : public server::Clock {
 public:
  std::int64_t NowSeconds() const override {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start_).count();
    return startSeconds_ + elapsed * kClockSpeed / 1000;
  }

 private:
  SteadyClock::time_point start_ = SteadyClock::now();
  std::int64_t startSeconds_ = server::SystemClock().NowSeconds();
};

struct Result {
  std::vector<double> latenciesMs;
  std::int64_t errors = 0, bought = 0, planks = 0;
  std::int64_t unanswered = 0, unansweredPlanks = 0;  // grants whose answer never came: applied or not
};

// Paced sessions: the 1,000 a phone server must carry and the 5,000 it must still let in.
constexpr auto kPacedRun = std::chrono::seconds(15);
// Sessions come from one loopback address per 500, as players come from many addresses: the
// front's per-address limit holds for each.
constexpr int kSessionsPerAddress = 500;

std::string SourceAddress(int n) { return "127.0.0." + std::to_string(2 + n / kSessionsPerAddress); }

// A phone's pause between packages, 1–3 s; false when the run ends first.
bool Pause(std::mt19937& rng, SteadyClock::time_point until) {
  const auto pause = std::chrono::milliseconds(1000 + static_cast<int>(rng() % 2001));
  if (SteadyClock::now() + pause >= until) return false;
  std::this_thread::sleep_for(pause);
  return true;
}

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

class Player {
 public:
  Player(int port, std::string key, int n, const server::Clock& clock)
      : client_("127.0.0.1", port), key_(std::move(key)), name_("load-" + std::to_string(n)), clock_(clock) {
    client_.set_interface(SourceAddress(n));
    client_.set_keep_alive(true);
    client_.set_tcp_nodelay(true);  // as the client's transport: the body is not held back
    client_.set_read_timeout(30, 0);
    client_.set_connection_timeout(30, 0);
  }

  // The first message of a one-request package; null on a transport failure. `ms`: the time from
  // sending the package to its answer's last byte (reading its JSON is the client's own work, as
  // it is outside the anchor's time).
  Json Call(const std::string& api, const Json& params, bool withToken = true, double* ms = nullptr) {
    std::string entry = Json::array({Json::array({api, params})}).dump();
    std::string body = server::test::Package({entry}, withToken ? token_ : "", pkg_);
    const auto start = SteadyClock::now();
    auto res = client_.Post("/", body, "application/x-www-form-urlencoded");
    if (ms) *ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    if (withToken) ++pkg_;
    if (!res || res->status != 200) return nullptr;
    Json answer = Json::parse(res->body, nullptr, false);
    if (!answer.is_object() || !answer["msg"].is_array() || answer["msg"].empty()) return answer;
    return answer["msg"][0];
  }

  bool Login() {
    std::string t = server::SignSdkToken(key_, name_, "", server::SystemClock().NowSeconds() + 3600);
    Json record{{"code", 0}, {"sdk_id", name_}, {"fb_id", ""}, {"token", t}};
    Json ack = Call("game.login", Json::array({name_, "RiDir", "1001", 7, "bench", record, t}), false);
    if (!ack.is_object() || !ack["TOKEN"].is_string()) return false;
    token_ = ack["TOKEN"].get<std::string>();
    userId_ = ack["USER_ID"].get<std::int64_t>();
    Json town = Call("game.init", Json::array({userId_}));
    if (server::test::Code(town) != 0) return false;
    const Json& order = town["orderList"].value("1", Json());
    if (order.is_object() && order["orderId"].is_number_integer()) orderId_ = order["orderId"].get<int>();
    return true;
  }

  // Seeds and planks owned.
  std::pair<int, int> Owned() {
    Json town = Call("game.init", Json::array({userId_}));
    return {server::test::Owned(town, kSeeds), server::test::Owned(town, kPlank)};
  }

  // The next step of the town's things: the bench taken back and put down on the other cell, or
  // the lamp moved to the other one.
  std::pair<std::string, Json> Placement() {
    auto cells = [](const char* cell) { return Json::array({cell, cell}); };
    switch (placement_++ % 6) {
      case 0: return {"building.takeback", Json::array({userId_, "36x32", 3})};
      case 1: return {"building.put", Json::array({userId_, kBench, cells("40x34"), {1}, 3, 1, 0})};
      case 2: return {"building.takeback", Json::array({userId_, "40x34", 3})};
      case 3: return {"building.put", Json::array({userId_, kBench, cells("36x32"), {1}, 3, 1, 0})};
      case 4: return {"building.move", Json::array({userId_, "38x32", 3, cells("39x34"), {1}})};
      default: return {"building.move", Json::array({userId_, "39x34", 3, cells("38x32"), {1}})};
    }
  }

  // The mixed stream until `until`; paced, a pause of 1–3 s before each package.
  void Play(SteadyClock::time_point until, std::int64_t other, bool paced, Result& r) {
    std::mt19937 rng(static_cast<unsigned>(userId_));
    bool canBuy = true;
    while (SteadyClock::now() < until) {
      if (paced && !Pause(rng, until)) break;
      const int roll = static_cast<int>(rng() % 20);
      const std::int64_t now = clock_.NowSeconds();
      std::string api;
      Json params;
      if (roll == 15 && orderId_ && logs_ >= kLogsOfFirstOrder) {
        api = "order.complete";
        params = Json::array({userId_, kOrderBoard, 1, orderId_, now});
      } else if (roll >= 16 && roll < 18 && prodId_ && now > plankDone_) {
        api = "building.acceptProduce";
        params = Json::array({userId_, "41x31", 3, prodId_, now});
      } else if (roll >= 16 && roll < 18 && !prodId_ && logs_ >= kLogsPerPlank) {
        api = "building.produce";
        params = Json::array({userId_, 0, "41x31", 3, now});
      } else if (roll >= 7 && roll < 10) {
        api = "visit.init";
        params = Json::array({userId_, roll % 2 ? kRobot : other, 3});
      } else if (roll >= 10 && roll < 12 && canBuy) {
        api = "item.quickBuy";
        params = Json::array({userId_, kSeeds, 1, 0});
      } else if (roll >= 12 && roll < 15) {
        std::tie(api, params) = Placement();
      } else if (roll == 19) {
        api = "game.init";
        params = Json::array({userId_});
      } else {  // also a step that has nothing to do yet
        api = "game.sync";
        params = Json::array({userId_, 0, 0, 0, 0});
      }
      double ms = 0;
      Json msg = Call(api, params, true, &ms);
      r.latenciesMs.push_back(ms);
      const int code = server::test::Code(msg);
      if (api == "item.quickBuy" && msg.is_null()) ++r.unanswered;
      if (api == "building.acceptProduce" && msg.is_null()) ++r.unansweredPlanks;
      if (api == "item.quickBuy" && code == 30106) {
        canBuy = false;  // out of diamonds: a refusal of the game, not an error
      } else if (code != 0) {
        ++r.errors;
        // A lost answer leaves the order or the workshop in a state the stream no longer knows.
        if (api == "order.complete") orderId_ = 0;
        if (api == "building.produce" || api == "building.acceptProduce") logs_ = prodId_ = 0;
      } else if (api == "item.quickBuy") {
        ++r.bought;
      } else if (api == "order.complete") {
        orderId_ = 0;
        logs_ -= kLogsOfFirstOrder;
      } else if (api == "building.produce") {
        logs_ -= kLogsPerPlank;
        prodId_ = msg["produceInfo"].value("prodId", std::int64_t{0});
        plankDone_ = msg["produceInfo"].value("endTime", std::int64_t{0});
      } else if (api == "building.acceptProduce") {
        ++r.planks;
        prodId_ = 0;
      }
    }
  }

  std::int64_t userId() const { return userId_; }
  // Ends the session's connection, so that the anchor's connections take its place.
  void Disconnect() { client_.stop(); }

 private:
  httplib::Client client_;
  std::string key_, name_, token_;
  std::int64_t userId_ = 0;
  int pkg_ = 0;
  const server::Clock& clock_;
  int orderId_ = 0;  // the first order, until delivered
  int logs_ = kStartingLogs;
  std::int64_t prodId_ = 0, plankDone_ = 0;  // the plank being made
  int placement_ = 0;
};

void ServerLoad(benchmark::State& state) {
  const int sessions = static_cast<int>(state.range(0));
  const bool paced = state.range(1) != 0;
  // Each session and each anchor connection holds a socket at both ends.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  const auto dir = std::filesystem::temp_directory_path() / ("bm-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "cdn");
  std::ofstream(dir / "cdn" / "static.txt") << std::string(1024, 'x');
  std::string error;
  auto key = server::LoadOrCreateSdkKey((dir / "sdk_token.key").string(), &error);
  if (!key) {
    state.SkipWithError(error.c_str());
    return;
  }
  FastClock clock;
  auto servers = std::make_unique<server::content::Embedded>((dir / "game.db").string(), (dir / "cdn").string(),
                                                             server::DefaultContentFolder(), *key, &clock);
  const int port = servers->port();
  std::vector<std::unique_ptr<Player>> players;
  for (int i = 0; i < sessions; ++i) players.push_back(std::make_unique<Player>(port, *key, i, clock));
  std::atomic<int> loggedIn{0};
  {
    std::vector<std::thread> threads;
    for (auto& p : players) threads.emplace_back([&p, &loggedIn] { loggedIn += p->Login() ? 1 : 0; });
    for (auto& t : threads) t.join();
  }
  std::vector<std::pair<int, int>> before;
  for (auto& p : players) before.push_back(p->Owned());
  const std::int64_t flushesBefore = servers->game().store().groupCommits();
  std::vector<Result> results(sessions);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = SteadyClock::now(), until = start + (paced ? kPacedRun : kRun);
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i)
      threads.emplace_back([&, i] { players[i]->Play(until, players[(i + 1) % sessions]->userId(), paced, results[i]); });
    for (auto& t : threads) t.join();
    seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  }
  Result all;
  for (const Result& r : results) {
    all.latenciesMs.insert(all.latenciesMs.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    all.errors += r.errors;
  }
  const std::int64_t flushes = servers->game().store().groupCommits() - flushesBefore;
  // Every acknowledged grant is in the store, and nothing beyond them but the grants whose answer
  // was lost on the way.
  std::int64_t lost = 0;
  auto count = [&lost](std::int64_t owned, std::int64_t acknowledged, std::int64_t unanswered) {
    const std::int64_t extra = owned - acknowledged;
    lost += extra < 0 ? -extra : std::max<std::int64_t>(0, extra - unanswered);
  };
  for (int i = 0; i < sessions; ++i) {
    const auto [seeds, planks] = players[i]->Owned();
    count(seeds - before[i].first, results[i].bought, results[i].unanswered);
    count(planks - before[i].second, results[i].planks, results[i].unansweredPlanks);
    players[i]->Disconnect();
  }
  // The anchor: as many GETs of a static file of the content mount, from as many connections,
  // paced as the sessions were.
  const std::size_t total = all.latenciesMs.size();
  std::vector<std::vector<double>> anchor(sessions);
  {
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i)
      threads.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", port);
        c.set_interface(SourceAddress(i));
        c.set_keep_alive(true);
        c.set_tcp_nodelay(true);
        c.set_read_timeout(30, 0);
        const std::size_t mine = total / sessions + (static_cast<std::size_t>(i) < total % sessions ? 1 : 0);
        std::mt19937 rng(static_cast<unsigned>(i));
        const auto until = SteadyClock::now() + kPacedRun + std::chrono::seconds(3);
        for (std::size_t k = 0; k < mine; ++k) {
          if (paced) Pause(rng, until);
          auto start = SteadyClock::now();
          auto res = c.Get("/cdn/static.txt");
          anchor[i].push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
          if (!res || res->status != 200) ++all.errors;
        }
      });
    for (auto& t : threads) t.join();
  }
  std::vector<double> anchorAll;
  for (auto& a : anchor) anchorAll.insert(anchorAll.end(), a.begin(), a.end());
  const double p99 = Percentile(all.latenciesMs, 0.99), p50 = Percentile(all.latenciesMs, 0.50);
  const double anchorP99 = Percentile(anchorAll, 0.99);
  state.counters["sessions_in"] = loggedIn.load();
  state.counters["packages_per_s"] = static_cast<double>(total) / std::max(seconds, 1e-9);
  state.counters["p50_ms"] = p50;
  state.counters["p99_ms"] = p99;
  state.counters["anchor_p99_ms"] = anchorP99;
  state.counters["errors"] = static_cast<double>(all.errors + (sessions - loggedIn.load()));
  state.counters["lost"] = static_cast<double>(lost);
  state.counters["x_anchor"] = anchorP99 > 0 ? p99 / anchorP99 : 0;
  state.counters["flushes"] = static_cast<double>(flushes);
  // The store's write-ahead log at the end of the run: it stays near the size at which it is
  // copied into the database (about 4 MB), whatever the run's length.
  state.counters["log_mb"] = static_cast<double>(servers->game().store().logBytes()) / (1024.0 * 1024.0);
  servers.reset();
  std::filesystem::remove_all(dir);
}

BENCHMARK(ServerLoad)
    ->ArgNames({"sessions", "paced"})
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
