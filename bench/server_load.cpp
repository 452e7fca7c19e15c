// The game server under many players: N sessions (100 and 1,000) on loopback, each logged in
// with its own SDK login and sending a mixed stream of real packages for a bounded time
// ("game.sync", "visit.init" of the robot friend or another session, "item.quickBuy" of one unit,
// "game.init"), each session on its own kept-alive connection. Reports packages per second, p50
// and p99 latency, errors, and checks afterwards that every acknowledged purchase is in the store
// ("lost"). Anchor, in the same run: as many GET requests from as many connections for a static
// file of the same server's content mount (the HTTP front's floor); x_anchor = p99 ÷ anchor p99.
#include <benchmark/benchmark.h>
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
#include <vector>

#include "server/api/catalogue.h"
#include "server/content/embedded.h"
#include "server/sdk_token.h"
#include "server/server_client.h"

namespace {

using server::wire::Json;
using SteadyClock = std::chrono::steady_clock;

constexpr std::int64_t kRobot = 2'000'000'000;
constexpr int kSeeds = 200101;  // 0.5 diamonds a unit; the starting town holds 10
constexpr auto kRun = std::chrono::seconds(3);

struct Result {
  std::vector<double> latenciesMs;
  std::int64_t errors = 0, bought = 0;
  std::int64_t unanswered = 0;  // purchases whose answer never came: applied or not
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

class Player {
 public:
  Player(int port, std::string key, int n) : client_("127.0.0.1", port), key_(std::move(key)), name_("load-" + std::to_string(n)) {
    client_.set_keep_alive(true);
    client_.set_read_timeout(30, 0);
    client_.set_connection_timeout(30, 0);
  }

  // The first message of a one-request package; null on a transport failure.
  Json Call(const std::string& api, const Json& params, bool withToken = true) {
    std::string entry = Json::array({Json::array({api, params})}).dump();
    auto res = client_.Post("/", server::test::Package({entry}, withToken ? token_ : "", pkg_), "application/x-www-form-urlencoded");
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
    return server::test::Code(Call("game.init", Json::array({userId_}))) == 0;
  }

  int Owned() { return server::test::Owned(Call("game.init", Json::array({userId_})), kSeeds); }

  // The mixed stream until `until`.
  void Play(SteadyClock::time_point until, std::int64_t other, Result& r) {
    std::mt19937 rng(static_cast<unsigned>(userId_));
    bool canBuy = true;
    while (SteadyClock::now() < until) {
      const int roll = static_cast<int>(rng() % 20);
      std::string api;
      Json params;
      if (roll < 10) {
        api = "game.sync";
        params = Json::array({userId_, 0, 0, 0, 0});
      } else if (roll < 15) {
        api = "visit.init";
        params = Json::array({userId_, roll % 2 ? kRobot : other, 3});
      } else if (roll < 18 && canBuy) {
        api = "item.quickBuy";
        params = Json::array({userId_, kSeeds, 1, 0});
      } else {
        api = "game.init";
        params = Json::array({userId_});
      }
      auto start = SteadyClock::now();
      Json msg = Call(api, params);
      r.latenciesMs.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
      const int code = server::test::Code(msg);
      if (api == "item.quickBuy" && msg.is_null()) ++r.unanswered;
      if (api == "item.quickBuy" && code == 30106) {
        canBuy = false;  // out of diamonds: a refusal of the game, not an error
      } else if (code != 0) {
        ++r.errors;
      } else if (api == "item.quickBuy") {
        ++r.bought;
      }
    }
  }

  std::int64_t userId() const { return userId_; }

 private:
  httplib::Client client_;
  std::string key_, name_, token_;
  std::int64_t userId_ = 0;
  int pkg_ = 0;
};

void ServerLoad(benchmark::State& state) {
  const int sessions = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("bm-load-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "cdn");
  std::ofstream(dir / "cdn" / "static.txt") << std::string(1024, 'x');
  std::string error;
  auto key = server::LoadOrCreateSdkKey((dir / "sdk_token.key").string(), &error);
  if (!key) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto servers = std::make_unique<server::content::Embedded>((dir / "game.db").string(), (dir / "cdn").string(),
                                                             server::DefaultContentFolder(), *key);
  const int port = servers->port();
  std::vector<std::unique_ptr<Player>> players;
  for (int i = 0; i < sessions; ++i) players.push_back(std::make_unique<Player>(port, *key, i));
  std::atomic<int> loggedIn{0};
  {
    std::vector<std::thread> threads;
    for (auto& p : players) threads.emplace_back([&p, &loggedIn] { loggedIn += p->Login() ? 1 : 0; });
    for (auto& t : threads) t.join();
  }
  std::vector<int> before;
  for (auto& p : players) before.push_back(p->Owned());
  std::vector<Result> results(sessions);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = SteadyClock::now(), until = start + kRun;
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i)
      threads.emplace_back([&, i] { players[i]->Play(until, players[(i + 1) % sessions]->userId(), results[i]); });
    for (auto& t : threads) t.join();
    seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  }
  Result all;
  for (const Result& r : results) {
    all.latenciesMs.insert(all.latenciesMs.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    all.errors += r.errors;
  }
  // Every acknowledged purchase is in the store, and nothing beyond them but the purchases whose
  // answer was lost on the way.
  std::int64_t lost = 0;
  for (int i = 0; i < sessions; ++i) {
    const std::int64_t extra = players[i]->Owned() - before[i] - results[i].bought;
    lost += extra < 0 ? -extra : std::max<std::int64_t>(0, extra - results[i].unanswered);
  }
  // The anchor: as many GETs of a static file of the content mount, from as many connections.
  const std::size_t total = all.latenciesMs.size();
  std::vector<std::vector<double>> anchor(sessions);
  {
    std::vector<std::thread> threads;
    for (int i = 0; i < sessions; ++i)
      threads.emplace_back([&, i] {
        httplib::Client c("127.0.0.1", port);
        c.set_keep_alive(true);
        c.set_read_timeout(30, 0);
        const std::size_t mine = total / sessions + (static_cast<std::size_t>(i) < total % sessions ? 1 : 0);
        for (std::size_t k = 0; k < mine; ++k) {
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
  servers.reset();
  std::filesystem::remove_all(dir);
}

BENCHMARK(ServerLoad)->Arg(100)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
