// The queue: one package in flight, batching while busy or held, Dispose and the open flag.
#include "tests/src/core/pipeline_fixture.h"

namespace {

TEST_F(PipelineTest, TwoRequestsInOneIdleFrameLeaveInTwoPackages) {
  Outcome a, b;
  auto first = Queue("test.echo", Json::array({1}), a);
  first->SetImmediate(true);  // changes nothing about when it leaves
  Queue("test.echo", Json::array({2}), b);
  ASSERT_TRUE(RunUntilIdle());
  auto packages = log_.packages();
  ASSERT_EQ(packages.size(), 2u);
  EXPECT_EQ(packages[0].requests[0].params, Json::array({1}));
  EXPECT_EQ(packages[1].requests[0].params, Json::array({2}));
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
