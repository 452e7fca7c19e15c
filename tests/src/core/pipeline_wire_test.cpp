// The wire format end to end: fields as the server decodes them, batching, compression, the
// answer's message forms and the request address.
#include "tests/src/core/pipeline_fixture.h"

#include "engine/core/notice.h"
#include "src/core/api_name_const.h"
#include "src/core/server_time.h"

namespace {

using server::wire::Package;

// Sends requests through the real queue to a test server and checks both ends: what the callbacks
// received and which packages the server logged. A test first sets the host's switches and
// address, then queues, runs until idle, and only then reads outcomes and the log. Because an idle
// queue sends at once, tests that need several requests in one package close AllowSendManually,
// queue them, open it again and call Send. Rewrite and the body hook alter the server's answer to
// reach the failure paths.
struct FieldCase {
  const char* name;
  bool post;
  bool withToken;
};

class PipelineFields : public PipelineTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PipelineFields, TokenAndPackageIndexOnlyWithAToken) {
  const FieldCase& c = GetParam();
  host_.ints["IsPost"] = c.post ? 1 : 0;
  if (!c.post) host_.url = server().baseUrl() + "/?dev=master&{0}";
  if (c.withToken) host_.token = server().CreateSession(7);
  host_.vnId = "vn&1=2";  // text that must not add query fields
  Outcome out;
  Queue("test.echo", Json::array({1, "a b&c=d", true}), out);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(out.successes, 1) << out.msg;
  EXPECT_EQ(out.ack["params"], Json::array({1, "a b&c=d", true}));
  ASSERT_EQ(log_.size(), 1u);
  Package p = log_.packages()[0];
  EXPECT_EQ(p.dev, "master");
  // Left unescaped, this value would arrive as vn, followed by a separate field named 1 with the
  // value 2.
  EXPECT_EQ(p.vnId, "vn&1=2");
  EXPECT_EQ(p.sign, "");
  ASSERT_TRUE(p.halt.has_value());
  // The value is not fixed, so only its range is checked: 1 to 999, both included.
  EXPECT_GE(*p.halt, 1);
  EXPECT_LE(*p.halt, 999);
  // Token and package index travel together: either both are present or neither is.
  EXPECT_EQ(p.token.has_value(), c.withToken);
  EXPECT_EQ(p.pkgIndex.has_value(), c.withToken);
  if (c.withToken) {
    EXPECT_EQ(*p.token, host_.token);
    // Numbering starts at 0 for the first package sent with a token.
    EXPECT_EQ(*p.pkgIndex, 0);
  }
  if (!c.post) {
    ASSERT_EQ(host_.recorded.size(), 1u);
    // The server did receive the token, as checked above, but the address handed to the host for
    // recording must not contain it, neither as a field nor as a bare value.
    EXPECT_EQ(host_.recorded[0].find("token="), std::string::npos) << host_.recorded[0];
    if (c.withToken) {
      EXPECT_EQ(host_.recorded[0].find(host_.token), std::string::npos);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PipelineFields,
                         ::testing::Values(FieldCase{"PostNoToken", true, false}, FieldCase{"PostToken", true, true},
                                           FieldCase{"GetNoToken", false, false}, FieldCase{"GetToken", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineTest, ABurstLeavesAsOnePackageWithTheStateCheckLast) {
  host_.available = true;
  host_.loggedIn = true;
  host_.ints["GameSyncEnable"] = 1;
  host_.account = {true, true, 3, 40, 500, 6};
  // The answer matches the local account in level, exp and coins, but money is 7 against the local
  // 6. Every state check in this test therefore yields one agreement on level and one difference
  // on gems.
  server().Handle("game.sync", [](server::Context&) {
    return server::Message::Ok({{"level", 3}, {"exp", 40}, {"token", 500}, {"money", 7}});
  });
  Outcome first, a, b, c;
  Queue("test.echo", Json::array({0}), first);  // leaves at once, alone
  Queue("test.echo", Json::array({1}), a);      // these three pend while it is in flight
  Queue(APINameConst::TransactionRefreshList, Json::array(), b);
  Queue(APINameConst::StoryGetTicketInfo, Json::array(), c);
  // Registering these after queueing is early enough, because both requests wait behind the first
  // package and leave only while RunUntilIdle is running.
  server().Handle(APINameConst::TransactionRefreshList, [](server::Context&) { return server::Message::Ok(); });
  server().Handle(APINameConst::StoryGetTicketInfo, [](server::Context&) { return server::Message::Ok(); });
  // The first request has already left the list, and the state check is not in it either: it is
  // added when a package is packed.
  EXPECT_EQ(RequestQueueManager::Instance()->allRequests().size(), 3u);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(first.successes + a.successes + b.successes + c.successes, 4);
  auto packages = log_.packages();
  ASSERT_EQ(packages.size(), 2u);
  // Even a package with a single request gets its own state check, placed after it.
  EXPECT_EQ(ApiNames(packages[0]), (std::vector<std::string>{"test.echo", "game.sync"}));
  EXPECT_EQ(ApiNames(packages[1]),
            (std::vector<std::string>{"test.echo", "Transaction.refreshList", "StoryGetTicketInfo", "game.sync"}));
  // The state check carries the own town's values at packing.
  EXPECT_EQ(Json(packages[1].requests.back().params), Json::array({42, 3, 40, 500, 6}));
  // Two packages carried one state check each, so each result is announced twice.
  EXPECT_EQ(engine::Notices::Count("LEVEL_UNANIMOUS"), 2);
  EXPECT_EQ(engine::Notices::Count("GEM_DIFFERENT"), 2);
}

TEST_F(PipelineTest, NoStateCheckWhileVisitingOrBeforeLogin) {
  host_.ints["GameSyncEnable"] = 1;
  host_.loggedIn = true;
  // The login and the sync switch are both on, so this flag alone keeps the state check out of the
  // package.
  host_.available = false;  // visiting another town
  Outcome out;
  Queue("test.echo", Json::array(), out);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(ApiNames(log_.packages()[0]), std::vector<std::string>{"test.echo"});
  // With no state check sent there is nothing to compare, so neither level result may be
  // announced.
  EXPECT_EQ(engine::Notices::Count("LEVEL_DIFFERENT") + engine::Notices::Count("LEVEL_UNANIMOUS"), 0);
}

TEST_F(PipelineTest, AHeldQueueSendsEverythingAsOnePackageWithOneIndex) {
  // Needed for the index checks below: without a token the package has no index, and reading it
  // would dereference an empty optional.
  host_.token = server().CreateSession(7);
  RequestQueueManager::AllowSendManually = false;
  Outcome a, b;
  Queue("test.echo", Json::array({1}), a);
  Queue("test.echo", Json::array({2}), b);
  // Frames pass while the queue is closed, to show that the regular update does not send the held
  // requests either.
  world_.StepFrames(3);
  EXPECT_EQ(log_.size(), 0u);
  RequestQueueManager::AllowSendManually = true;
  RequestQueueManager::Instance()->Send();
  ASSERT_TRUE(RunUntilIdle());
  Outcome c;
  Queue("test.echo", Json::array({3}), c);
  ASSERT_TRUE(RunUntilIdle());
  auto packages = log_.packages();
  ASSERT_EQ(packages.size(), 2u);
  EXPECT_EQ(packages[0].requests.size(), 2u);
  // The index counts packages, not requests: the two held requests share 0, and the single request
  // after them gets 1.
  EXPECT_EQ(*packages[0].pkgIndex, 0);
  EXPECT_EQ(*packages[1].pkgIndex, 1);
  EXPECT_EQ(a.successes + b.successes + c.successes, 3);
}

struct ZipCase {
  const char* name;
  bool zip;
  bool post;
};

class PipelineCompression : public PipelineTest, public ::testing::WithParamInterface<ZipCase> {
 protected:
  // The server's compression is fixed when the fixture is built, so it has to be passed to the
  // base constructor. The test parameter is already available at that point.
  PipelineCompression() : PipelineTest(server::testing::Options{GetParam().zip}) {}
};

TEST_P(PipelineCompression, FieldsAndAnswersRoundTrip) {
  // The client has its own switch, which must agree with the server's; otherwise the answer cannot
  // be read and the request fails with -3.
  host_.ints["IsZip"] = GetParam().zip ? 1 : 0;
  host_.ints["IsPost"] = GetParam().post ? 1 : 0;
  // Picks values that suffer in transport: letters outside ASCII, quotes, a plus sign that form
  // decoding would turn into a space, an integer beyond 32 bits and nested containers.
  Json params = Json::array({"Grüße \"quoted\" + 1e+5", 12345678901LL, Json::object({{"k", Json::array({1, 2})}})});
  Outcome a, b;
  Queue("test.echo", params, a);
  // A long, repetitive text leaves in the second package, since the first request is already in
  // flight. Only its length is checked on return.
  Queue("test.echo", Json::array({std::string(3000, 'x')}), b);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(a.successes, 1) << a.msg;
  EXPECT_EQ(a.ack["params"], params);
  ASSERT_EQ(b.successes, 1) << b.msg;
  EXPECT_EQ(b.ack["params"][0].get<std::string>().size(), 3000u);
}

INSTANTIATE_TEST_SUITE_P(Modes, PipelineCompression,
                         ::testing::Values(ZipCase{"PostPlain", false, true}, ZipCase{"PostZip", true, true},
                                           ZipCase{"GetPlain", false, false}, ZipCase{"GetZip", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PipelineTest, MessageGivenAsTextIsTheSingleRequestsMessage) {
  // Replaces the whole list of messages with one text, where normally there is one entry per
  // request.
  Rewrite([](const Package*, server::wire::Answer& a) { a.msg = "plain text"; });
  Outcome out;
  Queue("test.echo", Json::array(), out);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(out.successes, 1);
  // The text arrives as a JSON string and is not parsed any further.
  EXPECT_EQ(out.ack, Json("plain text"));
}

TEST_F(PipelineTest, EachRequestReceivesItsOwnMessageWhateverTheOneBefore) {
  // Messages are built one at a time in one place: a smaller or other kind of message after a
  // larger one must arrive as sent, with nothing of the last.
  const std::vector<Json> sent = {
      Json::parse(R"({"code":0,"user":{"id":7,"tags":["a","b"]},"items":[{"id":1},{"id":2}],"n":-1})"),
      Json::parse(R"({"code":0,"v":1})"),
      Json::parse(R"([3,{"k":[]},"x"])"),
      Json::parse(R"([])"),
      Json("text"),
      Json(12),
      Json::parse(R"({"code":0})"),
      Json::parse(R"({"z":1,"code":0,"a":{"b":{"c":[null,true,2.5]}}})"),
  };
  // Message i in this list belongs to request i, so the list must be as long as the package.
  Rewrite([&sent](const Package*, server::wire::Answer& a) { a.msg = Json(sent); });
  // Closing the queue puts all eight requests in one package. Otherwise the first would leave
  // alone and face a list of eight messages.
  RequestQueueManager::AllowSendManually = false;
  // Sized before queueing, because the outcomes are filled in later through references, and a
  // growing vector would move them.
  std::vector<Outcome> outs(sent.size());
  for (Outcome& out : outs) Queue("test.echo", Json::array(), out);
  RequestQueueManager::AllowSendManually = true;
  RequestQueueManager::Instance()->Send();
  ASSERT_TRUE(RunUntilIdle());
  for (std::size_t i = 0; i < sent.size(); ++i) {
    // Arrays, text and numbers carry no code of their own and still count as successes here.
    ASSERT_EQ(outs[i].successes, 1) << i << ": " << outs[i].msg;
    EXPECT_EQ(outs[i].ack.dump(), sent[i].dump()) << i;  // members in their order
  }
}

TEST_F(PipelineTest, FewerMessagesThanRequestsFailsEveryRequestWithMinusThree) {
  // Two requests then face a single message. Even the first one fails, although its message is
  // there, because a short list is refused as a whole.
  Rewrite([](const Package*, server::wire::Answer& a) { a.msg.erase(a.msg.size() - 1); });
  RequestQueueManager::AllowSendManually = false;
  Outcome a, b;
  Queue("test.echo", Json::array(), a);
  // This request takes over its failure, while the one before it does not, which lets the test
  // tell the two apart in the host's events.
  Queue("test.echo", Json::array(), b, /*failHandle=*/true);
  RequestQueueManager::AllowSendManually = true;
  RequestQueueManager::Instance()->Send();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(a.failures, 1);
  EXPECT_EQ(a.code, -3);
  EXPECT_EQ(a.msg, "Server does not return game.sync results!");
  EXPECT_EQ(b.failures, 1);
  EXPECT_EQ(b.code, -3);
  // Only the failure nobody took over returns to login.
  EXPECT_EQ(host_.events, std::vector<std::string>{"login:0||dialog"});
}

TEST_F(PipelineTest, AMessageCodeZeroSucceedsUnderAFailingPackageCode) {
  host_.rows[20005] = {1, 20005, 1, "err_text"};
  Rewrite([](const Package*, server::wire::Answer& a) {
    a.code = 20005;
    // The first message has its own code 0, which wins over the package's 20005. The second has
    // none and so fails with the package's code.
    a.msg = Json::array({Json::object({{"code", 0}, {"v", 1}}), Json::object({{"v", 2}})});
  });
  RequestQueueManager::AllowSendManually = false;
  Outcome a, b;
  Queue("test.echo", Json::array(), a);
  Queue("test.echo", Json::array(), b);
  RequestQueueManager::AllowSendManually = true;
  RequestQueueManager::Instance()->Send();
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(a.successes, 1);
  EXPECT_EQ(a.ack["v"], 1);
  EXPECT_EQ(b.failures, 1);
  EXPECT_EQ(b.code, 20005);
  // The failure text is built from the row registered for 20005 above, not taken from the server's
  // message.
  EXPECT_EQ(b.msg, "Error 20005 happened");
}

TEST_F(PipelineTest, UnreadableAnswersFinishTheSendAsMinusThree) {
  // Four ways to be unreadable: no content, no JSON, an object whose gmt is not a number, and
  // valid JSON that is not an object.
  for (const char* body : {"", "not json", "{\"gmt\":\"x\",\"code\":0,\"msg\":[]}", "[1,2]"}) {
    SCOPED_TRACE(body);
    // Copied into a string that the hook captures by value, since the hook outlives the statement
    // that installs it.
    std::string text = body;
    server().game().SetBodyHook([text](std::string& b) { b = text; });
    Outcome out;
    // The failure is taken over, so the loop can go on to the next body without the return to
    // login that an unhandled one causes.
    Queue("test.echo", Json::array(), out, /*failHandle=*/true);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(out.failures, 1);
    EXPECT_EQ(out.code, -3);
  }
  server().game().SetBodyHook(nullptr);
  Outcome after;
  // A normal request must still succeed, which shows that the four failed sends left the queue
  // free and not waiting for an answer.
  Queue("test.echo", Json::array(), after);
  ASSERT_TRUE(RunUntilIdle());
  EXPECT_EQ(after.successes, 1);
}

TEST_F(PipelineTest, DamagedCompressedAnswerIsMinusThree) {
  host_.ints["IsZip"] = 1;  // the server answers plain JSON: not base64 zlib text
  Outcome out;
  Queue("test.echo", Json::array(), out, /*failHandle=*/true);
  ASSERT_TRUE(RunUntilIdle());
  // The same code as for unreadable JSON: a failed decompression ends the send and does not pass
  // the raw text on.
  EXPECT_EQ(out.code, -3);
  EXPECT_EQ(out.failures, 1);
}

TEST_F(PipelineTest, DevMasterBecomesTheBranchOnceItIsKnown) {
  Outcome o1, o2, o3;
  Queue("test.echo", Json::array(), o1);
  ASSERT_TRUE(RunUntilIdle());
  host_.branch = "v2";
  Queue("test.echo", Json::array(), o2);
  ASSERT_TRUE(RunUntilIdle());
  host_.branch = "v3";
  // The branch changes once more, but the address already says dev=v2. There is no dev=master left
  // to replace, so the third package still goes to v2.
  Queue("test.echo", Json::array(), o3);
  ASSERT_TRUE(RunUntilIdle());
  auto packages = log_.packages();
  ASSERT_EQ(packages.size(), 3u);
  EXPECT_EQ(packages[0].dev, "master");
  EXPECT_EQ(packages[1].dev, "v2");
  EXPECT_EQ(packages[2].dev, "v2");
}

TEST_F(PipelineTest, AnAddressWithoutDevMasterStaysAsItIs) {
  host_.url = server().baseUrl() + "/?dev=live&{0}";
  host_.branch = "v2";
  Outcome out;
  Queue("test.echo", Json::array(), out);
  ASSERT_TRUE(RunUntilIdle());
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_.packages()[0].dev, "live");
  // The address is kept exactly as configured, including its {0}, although a branch is known.
  EXPECT_EQ(RequestQueueManager::Instance()->sender().requestURL(), host_.url);
}

TEST_F(PipelineTest, EveryAnswerSetsTheServerClock) {
  server().clock().Set(1'900'000'000'000LL);  // beyond 32 bits
  Outcome out;
  Queue("test.echo", Json::array(), out);
  ASSERT_TRUE(RunUntilIdle());
  // The value comes through unchanged, since less than a whole second passes between the answer
  // and this reading.
  EXPECT_EQ(ServerTime::Instance().ServerSecond(), 1'900'000'000'000LL);
}

TEST(PipelinePostTarget, KeepsPortAndPath) {
  // Everything from the question mark on is dropped, because in a post those fields travel in the
  // body. The port stays, as 8080 is not the default for http.
  EXPECT_EQ(HttpRequest::PostTarget("http://127.0.0.1:8080/game/api?dev=master&{0}"), "http://127.0.0.1:8080/game/api");
  EXPECT_EQ(HttpRequest::PostTarget("https://example.org/?dev=master"), "https://example.org/");
  // Port 80 is the default for http, so it is left out and the result names the same target in its
  // shorter form.
  EXPECT_EQ(HttpRequest::PostTarget("http://example.org:80/a"), "http://example.org/a");
}

}  // namespace
