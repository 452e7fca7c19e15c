// Packages per second through the whole request pipeline (queue, package, form, fetch on the
// frame loop, answer parsing and distribution) against the reference server over loopback, and
// raw libcurl posts of the same bodies to the same server for comparison.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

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

void BM_PipelinePackages(benchmark::State& state) {
  const int perPackage = static_cast<int>(state.range(0));
  server::testing::Server server;
  AddNoop(server);
  auto world = std::make_unique<engine::testing::World>();
  BenchHost host;
  host.url = server.requestUrl();
  ServerLink::SetHost(&host);
  int answered = 0;
  int failed = 0;
  for (auto _ : state) {
    RequestQueueManager::AllowSendManually = false;
    for (int i = 0; i < perPackage; ++i)
      NoopRequest(i)->Do([&answered](const std::any&) { ++answered; }, [&failed](int, const std::string&) { ++failed; });
    RequestQueueManager::AllowSendManually = true;
    RequestQueueManager::Instance()->Send();
    world->StepUntil([] { return !RequestQueueManager::Instance()->current(); }, 100000);
  }
  if (failed) state.SkipWithError("requests failed");
  state.counters["packages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["requests"] = answered;
  world.reset();  // closes the client's connections before the server stops
  ServerLink::SetHost(nullptr);
}
BENCHMARK(BM_PipelinePackages)->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

std::size_t Discard(char*, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(size * count, ' ');
  return size * count;
}

// The form body the pipeline posts for a package of `perPackage` requests (without a token).
std::string PackageBody(int perPackage, const std::string& url) {
  engine::testing::World world;
  std::vector<RequestPtr> requests;
  for (int i = 0; i < perPackage; ++i) requests.push_back(NoopRequest(i));
  RequestPackerData package(requests);
  return package.GetWWWFrom(url).Encode();
}

void BM_RawCurlPosts(benchmark::State& state) {
  const int perPackage = static_cast<int>(state.range(0));
  server::testing::Server server;
  AddNoop(server);
  const std::string body = PackageBody(perPackage, server.requestUrl());
  const std::string target = server.baseUrl() + "/";
  CURL* easy = curl_easy_init();
  std::string answer;
  curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
  for (auto _ : state) {
    answer.clear();
    if (curl_easy_perform(easy) != CURLE_OK) {
      state.SkipWithError("post failed");
      break;
    }
    benchmark::DoNotOptimize(answer.size());
  }
  curl_easy_cleanup(easy);
  state.counters["packages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawCurlPosts)->Arg(1)->Arg(10)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
