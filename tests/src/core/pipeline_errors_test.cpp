// Central handling of non-zero codes, time-outs, resends and the reconnect panel.
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include "tests/src/core/loopback_listener.h"
#include "tests/src/core/pipeline_fixture.h"

#include "src/core/btn_request.h"

namespace {

// The answer of test.echo with its parameters read as integers; a string among them cannot be
// converted.
struct EchoAck {
  std::vector<int> params;
};
BM_FIELDS(EchoAck, params)

// A typed answer, read as feature requests do.
struct EchoRequest : Request {
  using Request::Request;
  // The conversion happens inside the success step, so a message that does not fit fails there,
  // for this request alone.
  void Sucess(const Json& message) override { OnSuccessCallback(ReadAck<EchoAck>(message)); }
};

// One non-zero code with its surroundings and the expected result. The list of shown events is
// compared as a whole, so an empty one demands that the player sees nothing.
struct CodeCase {
  const char* name;
  int code;
  int typeId;         // 0: no table row
  bool takeOver;      // the ServiceFail2 callback sets handle
  bool gm;            // "GmEnable"
  int failures;       // calls of the request's failure callback
  bool handledFlag;   // FailResponse.handle as given to the callback
  std::vector<std::string> shown;
};

class CentralCodes : public PipelineTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CentralCodes, ReachTheRightCallbacksAndDisplays) {
  const CodeCase& c = GetParam();
  server().Handle("test.code", [](server::Context& ctx) {
    // The server fails with whatever code the request sends as its first parameter, so one handler
    // serves all the cases.
    return server::Message::Fail(ctx.params()[0].get<int>(), "server says no");
  });
  // Without a row the host's look-up returns nothing, which is a case of its own and differs from
  // a row of type 1.
  if (c.typeId) host_.rows[c.code] = {1, c.code, c.typeId, "err_text"};
  host_.bools["GmEnable"] = c.gm;
  Outcome out;
  Queue("test.code", Json::array({c.code}), out, c.takeOver);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(out.successes, 0);
  EXPECT_EQ(out.failures, c.failures);
  if (c.failures) {
    EXPECT_EQ(out.code, c.code);
    // Only the callback that takes a FailResponse can see the flag. For the plain one the outcome
    // keeps its default, which would prove nothing.
    if (c.takeOver) {
      EXPECT_EQ(out.handledFlag, c.handledFlag);
    }
  }
  EXPECT_EQ(host_.events, c.shown);
}

// The host's text for err_text with {0} replaced by the code.
const std::string kText = "Error 20999 happened";

// Code 20999 runs through the table path: type 1 shows nothing, type 2 a dialog, type 3 the login
// with the text, and no row the direct way to login. Taking over suppresses the display of types 2
// and 3. The codes 20010, 20046 and 20050 never reach the failure callback, and 21112 shows its
// event even when taken over, because it arrives already handled. With GmEnable set, even type 1
// leads to login, and without the table text.
INSTANTIATE_TEST_SUITE_P(
    Codes, CentralCodes,
    ::testing::Values(
        CodeCase{"EatenFailsWithoutDisplay", 10407, 0, false, false, 1, false, {}},
        CodeCase{"FeatureLockedFailsAsHandled", 20000, 0, true, false, 1, true, {}},
        CodeCase{"FeatureLockedShowsNothing", 20000, 3, false, false, 1, false, {}},
        CodeCase{"TokenInvalidOffersTheOtherDevice", 20010, 0, false, false, 0, false, {"otherDevice"}},
        CodeCase{"MaintenanceShowsTheServerText", 20046, 0, false, false, 0, false, {"login:20046|server says no|dialog"}},
        CodeCase{"TokenExpiredGoesToLogin", 20050, 0, false, false, 0, false, {"login:||direct"}},
        CodeCase{"RemovedFromGuildFailsAsHandled", 21112, 0, true, false, 1, true, {"removedFromGuild"}},
        CodeCase{"SilentRow", 20999, 1, false, false, 1, false, {}},
        CodeCase{"DialogRow", 20999, 2, false, false, 1, false, {"dialog:" + kText}},
        CodeCase{"DialogRowTakenOver", 20999, 2, true, false, 1, false, {}},
        CodeCase{"LoginRow", 20999, 3, false, false, 1, false, {"login:20999|" + kText + "|dialog"}},
        CodeCase{"LoginRowTakenOver", 20999, 3, true, false, 1, false, {}},
        CodeCase{"NoRowGoesToLogin", 20999, 0, false, false, 1, false, {"login:||direct"}},
        CodeCase{"GmEnableReturnsEvenForASilentRow", 20999, 1, false, true, 1, false, {"login:20999||dialog"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineTest, APackageCodeIsDispatchedOncePerRequest) {
  Rewrite([](const server::wire::Package*, server::wire::Answer& a) {
    a.code = 20050;
    // One entry for each of the three requests, while the code applies to the package as a whole.
    a.msg = Json::array({Json::object(), Json::object(), Json::object()});
  });
  // Holding the queue lets the three requests gather, so that the later Send packs them together
  // instead of the first one leaving alone.
  RequestQueueManager::AllowSendManually = false;
  Outcome a, b, c;
  Queue("test.echo", Json::array(), a);
  Queue("test.echo", Json::array(), b);
  Queue("test.echo", Json::array(), c);
  RequestQueueManager::AllowSendManually = true;
  RequestQueueManager::Instance()->Send();
  ASSERT_TRUE(RunUntilIdle());
  // The recording host disposes the queue at the first return to login, and the two remaining
  // requests must still be dispatched after that.
  EXPECT_EQ(host_.events, (std::vector<std::string>{"login:||direct", "login:||direct", "login:||direct"}));
  EXPECT_EQ(a.failures + b.failures + c.failures, 0);
}

TEST_F(PipelineTest, AnUnconvertibleMessageFailsOnlyItsRequest) {
  RequestQueueManager::AllowSendManually = false;
  Outcome bad, good;
  // The echo returns "abc", which is no integer. The second request shares the package and gets
  // its 5 back, so a failure that spread to the whole package would show.
  auto r = std::make_shared<EchoRequest>("test.echo", Json::array({"abc"}));
  r->Do([&](const std::any&) { ++bad.successes; }, [&](int code, const std::string&) {
    ++bad.failures;
    bad.code = code;
  });
  Queue("test.echo", Json::array({5}), good);
  RequestQueueManager::AllowSendManually = true;
  RequestQueueManager::Instance()->Send();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(bad.failures, 1);
  EXPECT_EQ(bad.code, -3);
  EXPECT_EQ(good.successes, 1);
  EXPECT_EQ(host_.events, std::vector<std::string>{});
}

TEST_F(PipelineTest, AThrowingSuccessStepClearsTheSessionAndStillFinishesTheSend) {
  struct Throws : Request {
    using Request::Request;
    void Sucess(const Json&) override { throw std::runtime_error("broken"); }
  };
  auto r = std::make_shared<Throws>("test.echo", Json::array());
  r->Do(nullptr, ServiceFail(nullptr));
  // Becoming idle is part of the check: if the exception left the send unfinished, the current
  // package would stay and this would run out of frames.
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(host_.events, (std::vector<std::string>{"clear", "reportBug"}));
}

TEST_F(PipelineTest, WaitIndicatorEndsWithItsPackageAlsoWhenHeld) {
  RequestQueueManager::AllowSendManually = false;
  Outcome out;
  auto r = std::make_shared<Request>("test.echo", Json::array());
  r->SetNeedLoading(true);
  r->Do([&](const std::any&) { ++out.successes; }, ServiceFail(nullptr));
  EXPECT_TRUE(host_.loading);  // started when queued
  RequestQueueManager::Instance()->Send();  // packed while held
  RequestQueueManager::AllowSendManually = true;
  // The package packed while held does not carry the flag, yet the indicator started at queueing
  // has to end with it.
  EXPECT_FALSE(RequestQueueManager::Instance()->current()->NeedLoading);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(out.successes, 1);
  EXPECT_FALSE(host_.loading);
}

TEST_F(PipelineTest, AnIndicatorEndedElsewhereStartsAgainWhileAWaitingRequestIsPending) {
  RequestQueueManager::AllowSendManually = false;
  auto waiting = std::make_shared<Request>("test.echo", Json::array());
  waiting->SetNeedLoading(true);
  waiting->Do(nullptr, ServiceFail(nullptr));
  host_.Continue();  // another feature ends the indicator
  // This request has no flag of its own. The indicator starts again because the first request is
  // still pending, which brings the count to 2. The host counts a wait only when none is running,
  // hence the Continue before it.
  std::make_shared<Request>("test.echo", Json::array())->Do(nullptr, ServiceFail(nullptr));
  EXPECT_TRUE(host_.loading);
  EXPECT_EQ(host_.waits, 2);
  // Once the pending requests have left, a request without the flag starts nothing.
  RequestQueueManager::Instance()->Send();
  RequestQueueManager::AllowSendManually = true;
  ASSERT_TRUE(RunUntilIdle());
  host_.Continue();
  std::make_shared<Request>("test.echo", Json::array())->Do(nullptr, ServiceFail(nullptr));
  EXPECT_EQ(host_.waits, 2);
  ASSERT_TRUE(RunUntilIdle());
}

TEST_F(PipelineTest, ABtnRequestGreysUntilItsOutcome) {
  struct GreyHost : RecordingHost {};
  engine::Object* button = engine::Object::Create("Btn");
  std::vector<std::string> calls;
  struct Recorder : RecordingHost {
    std::vector<std::string>* calls;
    void SetGray(engine::Object& o) override { calls->push_back("gray:" + o.name()); }
    void SetNormal(engine::Object& o) override { calls->push_back("normal:" + o.name()); }
  } recorder;
  recorder.calls = &calls;
  // The recorder replaces the fixture's host entirely, so it needs the server address and the
  // settings too, and it must be set before the requests are queued.
  recorder.url = host_.url;
  recorder.ints = host_.ints;
  ServerLink::SetHost(&recorder);
  auto kept = std::make_shared<BtnRequest>(button, "test.echo", Json::array());
  kept->Do(nullptr, ServiceFail(nullptr));
  engine::Object* gone = engine::Object::Create("Gone");
  auto lost = std::make_shared<BtnRequest>(gone, "test.echo", Json::array());
  lost->Do(nullptr, ServiceFail(nullptr));
  // The object goes while its request is under way. The answer must then leave it alone, so only
  // Btn returns to normal.
  engine::DestroyImmediate(gone);
  EXPECT_EQ(calls, (std::vector<std::string>{"gray:Btn", "gray:Gone"}));
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(calls, (std::vector<std::string>{"gray:Btn", "gray:Gone", "normal:Btn"}));
  // The recorder is a local, and the fixture's destructor still shuts the world down with a host
  // set, so the link must point back to the longer-lived one.
  ServerLink::SetHost(&host_);
}

struct TimeoutCase {
  const char* name;
  int maxTry;
};

class Timeouts : public PipelineTest, public ::testing::WithParamInterface<TimeoutCase> {};

// Each attempt lasts 2 s. With two resends they come at 2 s and 4 s and the reconnect panel at 6
// s; with none the loop is skipped and the panel comes at 2 s.
TEST_P(Timeouts, ResendThenReconnectAfterTheLastAttempt) {
  SilentServer silent;
  host_.url = silent.url();
  host_.ints["Network_waitResponseTime"] = 2;
  host_.ints["Network_maxTryTime"] = GetParam().maxTry;
  Outcome inFlight, pending;
  auto r = Queue("test.echo", Json::array(), inFlight);
  r->SetNeedLoading(true);
  // The first request has already left as the current package, so this one waits behind it. The
  // final time-out has to fail both.
  Queue("test.echo", Json::array(), pending);
  auto* queue = RequestQueueManager::Instance();
  HttpRequest& sender = queue->sender();
  const int index = queue->current()->pkgIndex;
  // Frames of a quarter second (under the frame-time cap): the timer runs on game time.
  auto step = [&](double seconds) {
    // The small margin keeps rounding from adding a frame: 1.5 s is six frames and 0.5 s is two.
    for (double t = 0; t < seconds - 1e-9; t += 0.25) world_.app().Frame(0.25);
  };
  for (int attempt = 1; attempt <= GetParam().maxTry; ++attempt) {
    // At 1.5 s the timer must not have run yet; the next half second completes the 2 s and brings
    // the resend.
    step(1.5);
    EXPECT_EQ(sender.curRepeatCount, attempt - 1);
    step(0.5);
    EXPECT_EQ(sender.curRepeatCount, attempt) << "resend " << attempt;
    ASSERT_TRUE(queue->current());
    // A resend keeps the index of its package, by which the server can recognise it.
    EXPECT_EQ(queue->current()->pkgIndex, index);
    EXPECT_TRUE(host_.events.empty());
    EXPECT_EQ(inFlight.failures, 0);
  }
  // The last attempt runs out. The repeat count returns to 0, and the queue is held with its timer
  // disarmed.
  step(2.0);
  EXPECT_EQ(sender.curRepeatCount, 0);
  EXPECT_EQ(host_.events, std::vector<std::string>{"reconnect"});
  EXPECT_EQ(inFlight.failures, 1);
  EXPECT_EQ(inFlight.code, -2);
  EXPECT_EQ(inFlight.msg, "Connect timeout, please try again.");
  EXPECT_EQ(pending.failures, 1);
  EXPECT_EQ(pending.code, -2);
  EXPECT_FALSE(host_.loading);
  EXPECT_FALSE(RequestQueueManager::AllowSendManually);
  EXPECT_FALSE(sender.responseTimerArmed());
  // Held: a new request stays pending until the next login opens the queue.
  Outcome later;
  Queue("test.echo", Json::array(), later);
  step(1.0);
  EXPECT_EQ(queue->allRequests().size(), 1u);
  EXPECT_FALSE(queue->current());
}

INSTANTIATE_TEST_SUITE_P(Tries, Timeouts, ::testing::Values(TimeoutCase{"NoResend", 0}, TimeoutCase{"TwoResends", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineTest, ARefusedConnectionResendsWithoutWaitingForTheTimer) {
  int port;
  {
    SilentServer closed;  // the port is free again once it closes
    port = std::stoi(closed.url().substr(17));
  }
  host_.url = "http://127.0.0.1:" + std::to_string(port) + "/?dev=master&{0}";
  // The timer is set far beyond the frames run below, so the failure can come only from the
  // refused connections.
  host_.ints["Network_waitResponseTime"] = 1000;
  host_.ints["Network_maxTryTime"] = 1;
  Outcome out;
  Queue("test.echo", Json::array(), out);
  ASSERT_TRUE(world_.StepUntil([&] { return out.failures > 0; }, 200));
  EXPECT_EQ(out.code, -2);
  EXPECT_EQ(host_.events, std::vector<std::string>{"reconnect"});
}

TEST_F(PipelineTest, AnAnswerAfterAResendCompletesTheRequest) {
  // The handler runs on server threads while the test reads the count, so it is atomic.
  std::atomic<int> calls{0};
  ClientClock clock;
  server().Handle("test.slow", [&calls, &clock](server::Context& c) {
    // Only the first run is held. It lasts until the client's clock passes 1.5 s, beyond the wait
    // of 1 s, so the resend is certain.
    if (calls++ == 0) clock.HoldPast(c, 1.5);
    return server::Message::Ok({{"call", calls.load()}});
  });
  host_.ints["Network_waitResponseTime"] = 1;
  host_.ints["Network_maxTryTime"] = 3;
  Outcome out;
  Queue("test.slow", Json::array(), out);
  // The overload with the clock is needed: it moves the seconds on that the handler waits for.
  // With the plain one the handler would hold until its own limit of 3000 pauses of 10 ms.
  ASSERT_TRUE(RunUntilIdle(clock));
  EXPECT_EQ(out.successes, 1);
  EXPECT_EQ(out.failures, 0);
  EXPECT_GE(calls.load(), 2);  // without a token nothing is replayed: the server ran it again
  EXPECT_TRUE(host_.events.empty());
}

TEST_F(PipelineTest, AResentPackageIndexIsAnsweredFromTheStore) {
  // With a session token the server keeps answers by package index, so here a resend is replayed
  // instead of run again.
  host_.token = server().CreateSession(9);
  std::atomic<int> runs{0};
  ClientClock clock;
  server().Handle(
      "test.once",
      [&runs, &clock](server::Context& c) {
        int n = ++runs;
        if (n == 1) clock.HoldPast(c, 1.5);
        return server::Message::Ok({{"run", n}});
      },
      server::Access::kSession);
  host_.ints["Network_waitResponseTime"] = 1;
  host_.ints["Network_maxTryTime"] = 5;
  Outcome out;
  Queue("test.once", Json::array(), out);
  ASSERT_TRUE(RunUntilIdle(clock));
  ASSERT_EQ(out.successes, 1) << out.msg;
  // The client may be served by either attempt, but the content has to come from the first run.
  EXPECT_EQ(out.ack["run"], 1);
  // The client can finish before the server has answered the other attempt. Waiting for both
  // packages first makes the run count below cover the resend as well.
  ASSERT_TRUE(log_.WaitFor(2));
  EXPECT_EQ(runs.load(), 1);
  auto packages = log_.packages();
  // Both packages carry index 0, which shows that the second was a resend and not a new package.
  for (auto& p : packages) EXPECT_EQ(*p.pkgIndex, 0);
}

}  // namespace
