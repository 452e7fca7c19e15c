// The queue: one package in flight, batching while busy or held, Dispose and the open flag.
#include "tests/src/core/pipeline_fixture.h"

#include <string>
#include <thread>
#include <vector>

namespace {

TEST_F(PipelineTest, TwoRequestsInOneIdleFrameLeaveInTwoPackages) {
  Outcome a, b;
  auto first = Queue("test.echo", Json::array({1}), a);
  first->SetImmediate(true);  // changes nothing about when it leaves
  Queue("test.echo", Json::array({2}), b);
  ASSERT_TRUE(RunUntilIdle());
  auto packages = log_.packages();
  ASSERT_EQ(packages.size(), 2u);
  EXPECT_EQ(Json(packages[0].requests[0].params), Json::array({1}));
  EXPECT_EQ(Json(packages[1].requests[0].params), Json::array({2}));
}

TEST_F(PipelineTest, SendWithNothingPendingSendsNothing) {
  host_.available = host_.loggedIn = true;
  host_.ints["GameSyncEnable"] = 1;
  RequestQueueManager::Instance()->Send();
  EXPECT_FALSE(RequestQueueManager::Instance()->current());
  EXPECT_TRUE(RequestQueueManager::Instance()->allRequests().empty());
  world_.StepFrames(3);
  EXPECT_EQ(log_.size(), 0u);
}

TEST_F(PipelineTest, DisposeFailsAllTrafficAndHoldsTheQueueUntilItOpens) {
  Outcome inFlight, pending, later;
  Queue("test.echo", Json::array(), inFlight);
  Queue("test.echo", Json::array(), pending);
  auto* queue = RequestQueueManager::Instance();
  host_.loading = true;
  queue->Dispose();
  EXPECT_EQ(inFlight.failures, 1);
  EXPECT_EQ(inFlight.code, -2);
  EXPECT_EQ(pending.failures, 1);
  EXPECT_EQ(pending.msg, "Connect timeout, please try again.");
  EXPECT_FALSE(host_.loading);
  Queue("test.echo", Json::array(), later);
  world_.StepFrames(30);
  EXPECT_EQ(later.successes + later.failures, 0);
  EXPECT_EQ(queue->allRequests().size(), 1u);
  // The next login disposes again (the held request fails) and opens the queue.
  queue->Dispose();
  RequestQueueManager::AllowSendManually = true;
  EXPECT_EQ(later.failures, 1);
  EXPECT_EQ(inFlight.successes, 0);  // the abandoned answer never reaches it
  Outcome fresh;
  Queue("test.echo", Json::array(), fresh);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(fresh.successes, 1);
}

TEST_F(PipelineTest, ADirectSendWhileBusyKeepsTheRequestsForTheNextPackage) {
  Outcome a, b;
  Queue("test.echo", Json::array(), a);
  RequestQueueManager::AllowSendManually = false;
  Queue("test.echo", Json::array(), b);
  RequestQueueManager::Instance()->Send();
  EXPECT_EQ(RequestQueueManager::Instance()->allRequests().size(), 1u);
  RequestQueueManager::AllowSendManually = true;
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(a.successes + b.successes, 2);
  EXPECT_EQ(log_.size(), 2u);
}

}  // namespace

namespace {

// A subclass of another size than the plain request, with a success step of its own.
class TaggedEcho : public Request {
 public:
  TaggedEcho(Json params, std::string tag) : Request("test.echo", std::move(params)), tag(std::move(tag)) {}
  std::string tag;
  std::vector<std::string>* steps = nullptr;
  void Sucess(const Json& message) override {
    steps->push_back(tag);
    Request::Sucess(message);
  }
};

// Requests made by the hundred, from the pool and the old way side by side, and freed with each
// package: the blocks a package gives back are the next package's, and every request still sends
// its own parameters and reaches its own callbacks, in order.
TEST_F(PipelineTest, RequestsMadeAndFreedByTheHundredKeepTheirParamsAndCallbacks) {
  constexpr int kPackages = 3, kPerPackage = 100;
  std::vector<Json> acks(kPackages * kPerPackage);
  std::vector<int> order;
  std::vector<std::string> steps;
  int failures = 0;
  for (int p = 0; p < kPackages; ++p) {
    RequestQueueManager::AllowSendManually = false;
    for (int i = 0; i < kPerPackage; ++i) {
      const int n = p * kPerPackage + i;
      Json params = Json::array({n, "text " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 40), 'x')});
      RequestPtr r;
      switch (n % 3) {
        case 0: r = MakeRequest<Request>("test.echo", std::move(params)); break;
        case 1: r = std::make_shared<Request>("test.echo", std::move(params)); break;
        default: {
          auto tagged = MakeRequest<TaggedEcho>(std::move(params), "t" + std::to_string(n));
          tagged->steps = &steps;
          r = tagged;
        }
      }
      auto onSuccess = [&acks, &order, n](const std::any& ack) {
        order.push_back(n);
        acks[static_cast<std::size_t>(n)] = std::any_cast<const Json&>(ack);
      };
      if (n % 2)
        r->Do(onSuccess, [&failures](int, const std::string&) { ++failures; });
      else
        r->DoWithFailHandle(onSuccess, [&failures](FailResponse&) { ++failures; });
    }
    RequestQueueManager::AllowSendManually = true;
    RequestQueueManager::Instance()->Send();
    ASSERT_TRUE(RunUntilIdle()) << "package " << p;
  }
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(order.size(), acks.size());
  std::vector<std::string> expectedSteps;
  for (int n = 0; n < kPackages * kPerPackage; ++n) {
    EXPECT_EQ(order[static_cast<std::size_t>(n)], n);
    const Json params =
        Json::array({n, "text " + std::to_string(n) + std::string(static_cast<std::size_t>(n % 40), 'x')});
    EXPECT_EQ(acks[static_cast<std::size_t>(n)].value("params", Json()), params) << n;
    if (n % 3 == 2) expectedSteps.push_back("t" + std::to_string(n));
  }
  EXPECT_EQ(steps, expectedSteps);
  auto packages = log_.packages();
  ASSERT_EQ(packages.size(), static_cast<std::size_t>(kPackages));
  for (const auto& package : packages) EXPECT_EQ(package.requests.size(), static_cast<std::size_t>(kPerPackage));
}

// A request made on a thread that has ended, then sent, answered and freed on the main thread
// (its block joins the main thread's free lists), before more are made there.
TEST_F(PipelineTest, ARequestMadeOnAnEndedThreadIsSentAndFreedOnTheMainThread) {
  RequestPtr made;
  std::thread maker([&made] { made = MakeRequest<Request>("test.echo", Json::array({7, "from another thread"})); });
  maker.join();
  Outcome outcome;
  made->Do([&outcome](const std::any& ack) { ++outcome.successes; outcome.ack = std::any_cast<const Json&>(ack); },
           [&outcome](int, const std::string&) { ++outcome.failures; });
  std::weak_ptr<Request> watch = made;
  made.reset();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.ack.value("params", Json()), Json::array({7, "from another thread"}));
  EXPECT_TRUE(watch.expired());
  Outcome later[20];
  for (int i = 0; i < 20; ++i) {
    auto r = MakeRequest<Request>("test.echo", Json::array({i}));
    r->Do([&later, i](const std::any&) { ++later[i].successes; }, [&later, i](int, const std::string&) { ++later[i].failures; });
  }
  ASSERT_TRUE(RunUntilIdle());
  for (const Outcome& o : later) EXPECT_EQ(o.successes, 1);
}

}  // namespace
