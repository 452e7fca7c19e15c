// Packages of 1, 10 and 100 requests through the whole request pipeline (queue, package, form,
// fetch on the frame loop, answer parsing and distribution) against the reference server over
// loopback, each paired in the same iteration with the anchor: a raw libcurl post of the same
// body to the same server on a kept-alive handle. Both run on the main thread against the same
// handler; the pair's order alternates from one iteration to the next, 20 pairs warm both
// connections, the server's statements and the allocator first, and each run has three
// repetitions. x_anchor is the median of the pairs' ratios (pipeline ÷ anchor); ours_us and
// anchor_us are the medians of each side, ours_cpu_us and anchor_cpu_us the main thread's CPU
// time (the client's own share, apart from the server's threads), frames the frames a package
// waited. Medians leave out the pairs a load spike or a reconnect hits (the server closes a
// kept-alive connection after five requests, both sides alike).
// Before this measurement (means of the iterations, the pipeline always first, the anchor with
// curl's signal handling around each post), seven runs at load 25-35: 1 / 10 / 100 requests
// 0.87-1.15 / 0.82-1.24 / 1.13-1.26.
// This measurement, before the changes below (two runs at load 6-12, the anchor still with signal
// handling): 1.17-1.18 / 1.19-1.22 /
// 1.31-1.32; the client's thread at 100 (callgrind: frames, send, the requests' creation and Do)
// 1.09 M instructions a package, 290-307 us CPU against the anchor's 110-118 us.
// Changes: field texts written into one reused text and encoded straight into the body (a table
// per byte), trees freed from their leaves up (the library's teardown allocates a list for every
// array and object), parameters built once, the wait check counted instead of walking the
// pending list, the answer's message list taken over whole, fetches reusing their transfers'
// easy handles, the post target and "dev" value worked out once per address; the anchor posts
// without signal handling, as the pipeline's fetches do (a stronger anchor: a few us a post).
// After, three runs of three repetitions at load 15-20, medians of the runs [lowest-highest
// repetition]: 1 / 10 / 100 requests 1.149 [1.14-1.16] / 1.163 [1.15-1.18] / 1.197 [1.17-1.21];
// 0.16-0.27 / 0.29-0.37 / 0.85-1.2 ms a package; the client's thread at 100 0.72 M instructions,
// 255-335 us CPU against the anchor's 115-170 us. Goal 1.15: met at 1 (at its edge), missed at
// 10 and 100. What is left at 100 is mostly the allocator: about seven allocations a request
// that the interfaces fix (the request, its parameter array, buffer and text; the message's
// object and members; the answer given to the callback), about half the client's instructions in
// malloc and free, and the message trees' building (1.1 k instructions a message).
// A faster general allocator does not close it: with mimalloc 2.0.9 overriding malloc and new
// for the whole process (three runs each, the two builds alternating, load 25-35) 1.18 / 1.20 /
// 1.23 against the system allocator's 1.17 / 1.19 / 1.21; the anchor's libcurl allocates in the
// same process and gains as much, and glibc's per-thread cache already serves these small blocks
// about as fast.
// Changes of 2026-12-29: the answer is read in place and each message is built only when its
// request's turn comes, into one answer the package's success steps share and in the room the
// message before left; field texts are encoded as they are written into the body, through a
// cursor; the pending list and the last package's list change places. Three runs of three
// repetitions, the two builds alternating, pinned to two cores, load 6-9, medians of the runs
// [lowest-highest]: before 1.155 [1.153-1.158] / 1.176 [1.171-1.180] / 1.266 [1.262-1.268], after
// 1.152 [1.150-1.157] / 1.160 [1.158-1.162] / 1.207 [1.189-1.216]; the client's thread at 100
// 0.55 M instructions and 464 allocations a package (0.72 M and 778 before), at 10 0.138 M
// (0.155 M), at 1 99 k (102 k). The ratio at 100 falls as the load rises (the server's time grows,
// the client's does not): in runs where the anchor took 700-760 us it was 1.15-1.16. Goal 1.15:
// missed by a hair at 1, missed at 10 and 100. What is left at 100 is mostly the requests the
// feature makes and frees by the hundred (1.2 k instructions a request to make, 0.85 k to free,
// much of it in the allocator's slower paths, a request's block being larger than its fast bins),
// the field writer (0.85 k a request) and the message building (0.5 k); per package libcurl does
// about 12 k instructions more than the anchor's post (the handle's reset and options, the header
// list and callback), and a package on a new connection (every fifth) waits a second frame.
// Second changes of 2026-12-29: a form post on a handle the last form post gave back sets only
// its own options (pointers, address, body; any other fetch resets the handle), every form post
// shares one header list built once, the reply's header lines are split only when asked for; in
// fast mode the waits while a new connection comes up do not count and the wait for the answer
// follows in the same frame (frames 1.2 -> 1.0 a package); a field's encoded start ("[[", name,
// ",") is kept for the last name and copied while the next request repeats it. The client's
// thread (callgrind) 0.552 -> 0.522 M instructions a package at 100, 140 -> 132 k at 10, 102 ->
// 94 k at 1. Three runs of three repetitions, the two builds alternating, pinned to two cores,
// medians of the runs [lowest-highest repetition], at load 3.7-4.5: before 1.148 [1.141-1.159] /
// 1.168 [1.142-1.182] / 1.175 [1.132-1.197], after 1.135 [1.108-1.140] / 1.139 [1.128-1.157] /
// 1.130 [1.124-1.191]; again at load 8.0 falling to 4.6: before 1.146 [1.127-1.162] / 1.170
// [1.154-1.188] / 1.154 [1.144-1.228], after 1.125 [1.116-1.138] / 1.139 [1.134-1.150] / 1.179
// [1.154-1.216]; six more runs at 100 alone (load 3.9-2.3): 1.173 before and after alike
// (1.16-1.22). With the final poll (above; the earlier one let the connection's and the answer's
// waits share one frame's length), three runs at load 10-15: before 1.148 [1.142-1.153] / 1.155
// [1.148-1.171] / 1.172 [1.153-1.223], after 1.123 [1.121-1.138] / 1.146 [1.134-1.155] / 1.169
// [1.142-1.208]; at that load 1.20-1.46 frames a package before, 1.00-1.27 after. Goal 1.15: met at 1 and 10, not at 100, where both builds give 1.13-1.21 and the
// figure follows the server's time (the client's exceeds the anchor's by 90-100 us either way).
// What is left at 100 (instructions a package): making the requests 127 k (four blocks each: the
// request and its parameters' array, items and text), freeing them 81 k, Do 26 k, the answer's
// distribution 83 k (message building 37 k), the form 64 k, the answer's parse 44 k, curl and
// the frames about 90 k. A quarter of it (133 k) is the allocator: a hundred blocks of a size
// made and freed together overflow glibc's per-thread cache (seven a size) into its slower bins;
// with GLIBC_TUNABLES=glibc.malloc.tcache_count=200 the same package takes 62 k there and 452 k
// in all, but the process cannot raise that count itself once started, and in timed runs with
// 1000 the ratio at 100 rose to 1.23-1.24 (the server's threads allocate in the same process).
// Third changes of 2026-12-29: the features make their requests with MakeRequest (the request and
// its shared count in one block of the engine's pool, so a package's hundred go back with a push
// each and come again with a pop, not through the allocator's slower bins), and each form of Do
// stores its callbacks itself instead of passing them on to the other (one move each, not two).
// The package is made and sent out of line (PipelinePackage), so a profile can be cut to it. The
// client's thread (callgrind, instructions a package outside curl) at 100 440 k -> 408 k (513 k ->
// 481 k in all; the allocator's share 136 k -> 116 k), at 10 55.6 k -> 55.1 k, at 1 20.3 k ->
// 19.7 k. Three sessions of three runs each, the two builds alternating, pinned to two cores,
// medians of the runs (at 100 the runs' own range): at load 3.8-3.2 before 1.119 / 1.136 / 1.191
// (1.174-1.199), after 1.122 / 1.133 / 1.180 (1.170-1.180); at load 12-13 before 1.122 / 1.145 /
// 1.146 (1.138-1.177), after 1.125 / 1.140 / 1.133 (1.131-1.135); at load 7.8-5.0 before 1.126 /
// 1.144 / 1.162 (1.155-1.195), after 1.126 / 1.136 / 1.186 (1.174-1.189). The wall ratio at 100
// follows the server's time more than the change; the client's CPU beyond the anchor's at 100,
// median of the nine runs, 86 us before, 72 us after. Goal 1.15: met at 1 and 10, not at 100.
// What is left at 100 (instructions a package): making the requests 105 k (half of it the
// caller's parameter tree, an array, its items and a text: three blocks of the general allocator
// a request, about 340 a package, which the JSON type takes from the standard allocator), Do
// 22 k, the form 74 k, the answer's parse 44 k, its distribution 150 k (freeing the requests
// 70 k, building the messages 37 k), curl and the frames 75 k. The allocator's 116 k is nearly all
// those parameter blocks; a pool for them would mean a JSON type with another allocator
// throughout the client and the server.
// Fourth changes of 2026-12-29: the program's JSON type takes a tree's nodes and its item and
// member lists of up to 256 bytes from the engine's pool (engine/core/json_fwd.h, TreeAllocator),
// so the callers' parameter trees, the answer's messages and their teardown are a pop and a push a
// block; the reference server keeps its own type (it links no engine library), and a thread that
// ends leaves its free blocks to the next one. The client's thread (callgrind, instructions a
// package) at 100 480 k -> 402 k in all, 407 k -> 330 k outside curl (the allocator's share 116 k
// -> 48 k, the rest of it curl's, the longer texts' and lists'), at 10 127 k -> 120 k (55 k -> 48 k
// outside curl), at 1 92.1 k -> 90.9 k (20.8 k -> 19.9 k). Three sessions of three runs each, the
// two builds alternating, pinned to two cores, load 22.6 falling to 3.8, medians of the nine runs
// (at 100 the sessions' medians): before 1.124 / 1.136 / 1.176 (1.165, 1.181, 1.182), after
// 1.124 / 1.126 / 1.150 (1.132, 1.150, 1.160); the client's CPU beyond the anchor's at 100, median
// of the nine runs, 76 us before, 60 us after. A first form that took every block of a tree from
// the pool did as well here (397 k in all; 1.145 at 100 in three sessions at load 7-10, 83 -> 69
// us), but raised the peak of a 20,000-thing town's mapping (bench/payload_mapping) from 119 to
// 134 MiB: the records' member lists stayed on the pool's lists when the tree went. Goal 1.15:
// met at 1 and 10, at 100 only at its edge (one session of three above it). What is left at 100
// (instructions a package outside curl): making the requests 60 k (most of it the library
// building each parameter tree from its initializer list, a temporary value made and destroyed
// for every item), Do 21 k, the form 64 k, the answer's parse 44 k, its distribution 118 k
// (freeing the requests 34 k, building the messages 37 k), the frames and the rest about 23 k.
// Checked on the merged tree on a quiet machine (load 1.4-1.7, pinned to two cores, three runs):
// 1.118 / 1.121 / 1.145 (at 100 the runs 1.145, 1.135, 1.150): goal met at 1, 10 and 100.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <time.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdint>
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

std::shared_ptr<Request> NoopRequest(int i) { return MakeRequest<Request>("bench.noop", Json::array({i, "text"})); }

std::size_t Discard(char*, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(size * count, ' ');
  return size * count;
}

// The form body the pipeline posts for a package of `perPackage` requests (without a token).
std::string PackageBody(int perPackage, const std::string& url) {
  std::vector<RequestPtr> requests;
  for (int i = 0; i < perPackage; ++i) requests.push_back(NoopRequest(i));
  RequestPackerData package(requests);
  return package.GetWWWFrom(url).Take();
}

using Clock = std::chrono::steady_clock;

// Packages through both sides before the measured ones.
constexpr int kWarmUp = 20;

// Repetitions also report their lowest and highest figures.
void WithRange(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU seconds the calling thread has used.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t mid = v.size() / 2;
  return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// One package of `perPackage` requests made, sent and answered; out of line, so a profile of the
// client's thread can be cut to it (callgrind --toggle-collect='*PipelinePackage*').
[[gnu::noinline]] void PipelinePackage(int perPackage, engine::testing::World& world, int& answered, int& failed,
                                       long& frames) {
  RequestQueueManager::AllowSendManually = false;
  for (int i = 0; i < perPackage; ++i)
    NoopRequest(i)->Do([&answered](const std::any&) { ++answered; }, [&failed](int, const std::string&) { ++failed; });
  RequestQueueManager::AllowSendManually = true;
  RequestQueueManager::Instance()->Send();
  world.StepUntil([&frames] { return !RequestQueueManager::Instance()->current() || (++frames, false); }, 100000);
}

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
  // As the pipeline's fetches: no signal handling around each transfer.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);

  int answered = 0;
  int failed = 0;
  long frames = 0;
  // One package through the pipeline; its wall and thread CPU seconds.
  auto ours = [&](double& cpu) {
    const double c0 = ThreadCpuSeconds();
    const auto t0 = Clock::now();
    PipelinePackage(perPackage, *world, answered, failed, frames);
    const double wall = Seconds(Clock::now() - t0);
    cpu = ThreadCpuSeconds() - c0;
    return wall;
  };
  // The same body posted by libcurl alone.
  auto raw = [&](double& cpu) {
    const double c0 = ThreadCpuSeconds();
    const auto t0 = Clock::now();
    answer.clear();
    const bool ok = curl_easy_perform(easy) == CURLE_OK;
    benchmark::DoNotOptimize(answer.size());
    const double wall = Seconds(Clock::now() - t0);
    cpu = ThreadCpuSeconds() - c0;
    return ok ? wall : -1.0;
  };

  // Warm-up: both connections open, the server's statements prepared, the allocator's pools grown.
  for (int i = 0; i < kWarmUp; ++i) {
    double cpu = 0;
    ours(cpu);
    raw(cpu);
  }
  answered = 0;
  frames = 0;

  std::vector<double> oursTimes, anchorTimes, ratios, oursCpu, anchorCpu;
  bool anchorFirst = false;
  for (auto _ : state) {
    // The order alternates, so neither side always follows the other's exchange.
    double oc = 0, ac = 0, o = 0, a = 0;
    if (anchorFirst) a = raw(ac);
    o = ours(oc);
    if (!anchorFirst) a = raw(ac);
    anchorFirst = !anchorFirst;
    if (a < 0) {
      state.SkipWithError("post failed");
      break;
    }
    state.SetIterationTime(o);
    oursTimes.push_back(o);
    anchorTimes.push_back(a);
    ratios.push_back(o / a);
    oursCpu.push_back(oc);
    anchorCpu.push_back(ac);
  }
  curl_easy_cleanup(easy);
  if (failed || answered != perPackage * static_cast<int>(state.iterations())) state.SkipWithError("requests failed");
  state.counters["ours_us"] = Median(oursTimes) * 1e6;
  state.counters["anchor_us"] = Median(anchorTimes) * 1e6;
  state.counters["x_anchor"] = Median(ratios);
  state.counters["requests"] = perPackage;
  state.counters["ours_cpu_us"] = Median(oursCpu) * 1e6;
  state.counters["anchor_cpu_us"] = Median(anchorCpu) * 1e6;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
  world.reset();  // closes the client's connections before the server stops
  ServerLink::SetHost(nullptr);
}
BENCHMARK(BM_RoundTrip)
    ->Apply(WithRange)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->UseManualTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
