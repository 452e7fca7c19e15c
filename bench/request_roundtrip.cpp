// Packages of 1, 10 and 100 requests through the whole request pipeline (queue, package, form,
// fetch on the frame loop, answer parsing and distribution) against the reference server over
// loopback, each followed in the same iteration by the anchor: a raw libcurl post of the same
// body to the same server on a kept-alive handle. x_anchor is the pipeline's time divided by the
// anchor's.
// RelWithDebInfo, 15-core machine shared with seven builds, three repetitions a run, medians at
// 1 / 10 / 100 requests a package: at load 15-20 1.07 / 0.96 / 1.24 and 1.08 / 1.12 / 1.27; at load
// 35 (beside a build) 0.96 / 1.03 / 1.06. Goal 1.15: met at 1 and 10, missed at 100 (the client's
// share per request was not profiled apart from the server's in the same process).
// The client's thread at 100 (callgrind): 1.87 M instructions a package before, 0.95 M after.
// Each message was copied out of the answer for its request and again into its callback's
// answer, the request fields were dumped through the library's serializer, and the form body
// grew a character at a time; now messages are read in place and a success step's message moves
// into its callback's answer, a plain writer writes the fields (the library for floats and
// non-ASCII texts), and the body is sized once. What is left a request: the answer's tree (2.5 k
// instructions), freeing the message and the request (2 k), the field text and body (2.5 k).
// After, seven runs of three repetitions at load 25-35: 1 / 10 / 100 requests 0.87-1.15 /
// 0.82-1.24 / 1.13-1.26. Goal 1.15: met at 1 and 10, still missed at 100 in most runs.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "server/testing/server.h"
#include "src/core/request.h"
#include "src/core/request_packer_data.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_link_host.h"

namespace {

class BenchHost : public ServerLinkHost {
 public:
  std::string url;
  std::string RequestUrl() override { return url; }
  int IntSetting(const std::string& key) override {
    if (key == "IsPost") return 1;
    if (key == "IsZip") return 0;
    if (key == "Network_waitResponseTime") return 30;
    if (key == "Network_maxTryTime") return 0;
    return kMissingInt;
  }
};

void AddNoop(server::testing::Server& server) {
  server.Handle("bench.noop", [](server::Context&) { return server::Message::Ok({{"ok", 1}}); });
}

std::shared_ptr<Request> NoopRequest(int i) { return std::make_shared<Request>("bench.noop", Json::array({i, "text"})); }

std::size_t Discard(char*, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(size * count, ' ');
  return size * count;
}

// The form body the pipeline posts for a package of `perPackage` requests (without a token).
std::string PackageBody(int perPackage, const std::string& url) {
  std::vector<RequestPtr> requests;
  for (int i = 0; i < perPackage; ++i) requests.push_back(NoopRequest(i));
  RequestPackerData package(requests);
  return package.GetWWWFrom(url).Encode();
}

using Clock = std::chrono::steady_clock;

// Repetitions also report their lowest and highest figures.
void WithRange(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_RoundTrip(benchmark::State& state) {
  const int perPackage = static_cast<int>(state.range(0));
  server::testing::Server server;
  AddNoop(server);
  auto world = std::make_unique<engine::testing::World>();
  BenchHost host;
  host.url = server.requestUrl();
  ServerLink::SetHost(&host);

  const std::string body = PackageBody(perPackage, server.requestUrl());
  const std::string target = server.baseUrl() + "/";
  CURL* easy = curl_easy_init();
  std::string answer;
  curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);

  int answered = 0;
  int failed = 0;
  double ours = 0, anchor = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    RequestQueueManager::AllowSendManually = false;
    for (int i = 0; i < perPackage; ++i)
      NoopRequest(i)->Do([&answered](const std::any&) { ++answered; }, [&failed](int, const std::string&) { ++failed; });
    RequestQueueManager::AllowSendManually = true;
    RequestQueueManager::Instance()->Send();
    world->StepUntil([] { return !RequestQueueManager::Instance()->current(); }, 100000);
    auto t1 = Clock::now();
    answer.clear();
    if (curl_easy_perform(easy) != CURLE_OK) {
      state.SkipWithError("post failed");
      break;
    }
    benchmark::DoNotOptimize(answer.size());
    auto t2 = Clock::now();
    ours += Seconds(t1 - t0);
    anchor += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t1 - t0));
  }
  curl_easy_cleanup(easy);
  if (failed || answered != perPackage * static_cast<int>(state.iterations())) state.SkipWithError("requests failed");
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_us"] = ours / n * 1e6;
  state.counters["anchor_us"] = anchor / n * 1e6;
  state.counters["x_anchor"] = anchor > 0 ? ours / anchor : 0;
  state.counters["requests"] = perPackage;
  world.reset();  // closes the client's connections before the server stops
  ServerLink::SetHost(nullptr);
}
BENCHMARK(BM_RoundTrip)->Apply(WithRange)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
