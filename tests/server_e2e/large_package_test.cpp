// A package of megabytes from the client's own pipeline: requests held back, then sent together as
// one form post far beyond the HTTP library's 8 KB form limit, each answered in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/core/request_queue_manager.h"
#include "tests/src/core/pipeline_fixture.h"

namespace {

class LargePackage : public PipelineTest {};

TEST_F(LargePackage, ThreeMegabytesOfHeldRequestsLeaveAsOnePackageAndAreAllAnswered) {
  host_.token = server().CreateSession(42);
  // One package, answered once: a loaded machine's sanitizer build takes longer than the usual
  // response wait to post and answer three megabytes, and a resend would be a second package.
  host_.ints["Network_waitResponseTime"] = 120;
  const int kRequests = 750;
  const std::string filler(4000, 'f');
  RequestQueueManager::AllowSendManually = false;
  std::vector<Outcome> outcomes(kRequests);
  for (int i = 0; i < kRequests; ++i) Queue("test.echo", Json::array({i, filler}), outcomes[i]);
  RequestQueueManager::Instance()->Send();
  ASSERT_TRUE(RunUntilIdle());
  RequestQueueManager::AllowSendManually = true;

  auto packages = log_.packages();
  ASSERT_EQ(packages.size(), 1u);
  ASSERT_EQ(packages[0].requests.size(), std::size_t(kRequests));
  std::size_t bytes = 0;
  for (const auto& r : packages[0].requests) bytes += r.params.dump().size();
  EXPECT_GT(bytes, std::size_t(3'000'000));
  for (int i = 0; i < kRequests; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(outcomes[i].successes, 1) << outcomes[i].code << " " << outcomes[i].msg;
    EXPECT_EQ(outcomes[i].ack["params"], Json::array({i, filler}));
  }
}

}  // namespace
