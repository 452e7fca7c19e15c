// The server over loopback: packages posted with httplib, answers read back as the client would.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <numeric>
#include <thread>
#include <string>
#include <vector>

#include "server/store/sessions.h"
#include "server/testing/server.h"
#include "server_client.h"
#include "server/wire/codec.h"
#include "server/wire/codes.h"

namespace server {
namespace {

using wire::Json;

using test::Package;
using test::Post;

int Count(store::Store& store, const char* sql) {
  store::Transaction tx = store.Begin();
  store::Statement stmt = tx.Prepare(sql);
  return stmt.Step() ? int(stmt.Int(0)) : -1;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Handle("test.echo", [](Context& c) { return Message::Ok(Json{{"params", c.params()}, {"user", c.userId()}}); });
    server.Handle("test.fail", [](Context&) { return Message::Fail(20014, "refused"); });
  }
  testing::Server server;
};

TEST_F(ServerTest, AnswersEachRequestInOrderWithTheClockAsGmt) {
  server.clock().Set(4'102'444'800);  // past 2038: needs 64 bits
  Json answer = Post(server, Package({R"([["test.echo",[42,"a b&c"]]])", R"([["test.fail",[]]])",
                                      R"([["test.echo",[{"k":[1,true]}]]])"}));
  EXPECT_EQ(answer.dump(), R"({"gmt":4102444800,"code":0,"msg":[{"code":0,"params":[42,"a b&c"],"user":0},)"
                           R"({"code":20014,"msg":"refused"},{"code":0,"params":[{"k":[1,true]}],"user":0}]})");
}

TEST_F(ServerTest, UnknownApiAnswersAFailingMessageAndTheRestRuns) {
  Json answer = Post(server, Package({R"([["no.such",[]]])", R"([["test.echo",[]]])"}));
  EXPECT_EQ(answer["code"], 0);
  EXPECT_EQ(answer["msg"][0]["code"], codes::kUnknownApi);
  EXPECT_EQ(answer["msg"][0]["msg"], "unknown API \"no.such\"");
  EXPECT_EQ(answer["msg"][1]["code"], 0);
}

TEST_F(ServerTest, HandBuiltRawBodyGetsAValidEnvelope) {
  httplib::Client client("127.0.0.1", server.port());
  auto res = client.Post("/", "dev=master&halt=7&sign=&vnId=&*=%5B%5B%22test.echo%22%2C%5B42%5D%5D%5D",
                         "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, R"({"gmt":1700000000,"code":0,"msg":[{"code":0,"params":[42],"user":0}]})");
}

TEST_F(ServerTest, QueryPackageIsAnsweredLikeAPost) {
  httplib::Client client("127.0.0.1", server.port());
  auto res = client.Get("/?dev=master&*=[[%22test.echo%22,[1e+2,%22x%26y%22]]]&halt=1&sign=&vnId=");
  ASSERT_TRUE(res);
  Json answer = Json::parse(res->body);
  EXPECT_EQ(answer["msg"][0]["params"], Json::parse(R"([100.0,"x&y"])"));
}

TEST_F(ServerTest, RefusedPackagesStillGetAnEnvelope) {
  struct Case {
    const char* what;
    std::string body;
    std::string contentType;
    int code;
  };
  const Case cases[] = {
      {"malformed field", "*=%5B", "application/x-www-form-urlencoded", codes::kMalformedPackage},
      {"not a form", "{}", "application/json", codes::kMalformedPackage},
      {"unknown token", Package({R"([["test.echo",[]]])"}, "nobody", 0), "application/x-www-form-urlencoded",
       codes::kTokenInvalid},
      {"too large", "*=" + std::string(5 << 20, 'x'), "application/x-www-form-urlencoded", codes::kPackageTooLarge},
      {"multipart form", "--b\r\nContent-Disposition: form-data; name=\"*\"\r\n\r\n[[\"test.echo\",[]]]\r\n--b--\r\n",
       "multipart/form-data; boundary=b", codes::kMalformedPackage},
      {"multipart without a boundary", "--b\r\n\r\n", "multipart/form-data", codes::kMalformedPackage},
  };
  httplib::Client client("127.0.0.1", server.port());
  for (const Case& c : cases) {
    auto res = client.Post("/", c.body, c.contentType.c_str());
    ASSERT_TRUE(res) << c.what;
    EXPECT_EQ(res->status, 200) << c.what;
    Json answer = Json::parse(res->body, nullptr, false);
    EXPECT_EQ(answer["code"], c.code) << c.what;
    EXPECT_TRUE(answer["msg"].is_string()) << c.what;
  }
}

TEST_F(ServerTest, FormBodiesUpToTheServersLimitArePackages) {
  // Far beyond the 8 KB the HTTP library allows form bodies by itself.
  std::string big(900 << 10, 'p');
  std::string field = R"([["test.echo",[")" + big + R"("]]])";
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "with a length");
    std::string body = Package({field, field, field});
    httplib::Client client("127.0.0.1", server.port());
    // A sanitizer build on a loaded machine can take longer than the library's 5 s to answer.
    client.set_read_timeout(std::chrono::seconds(120));
    client.set_write_timeout(std::chrono::seconds(120));
    httplib::Result res = chunked ? client.Post(
                                        "/",
                                        [&body](std::size_t offset, httplib::DataSink& sink) {
                                          if (offset < body.size())
                                            sink.write(body.data() + offset, std::min<std::size_t>(65536, body.size() - offset));
                                          else
                                            sink.done();
                                          return true;
                                        },
                                        "application/x-www-form-urlencoded")
                                  : client.Post("/", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    Json answer = Json::parse(res->body, nullptr, false);
    ASSERT_EQ(answer["code"], 0) << res->body.substr(0, 200);
    ASSERT_EQ(answer["msg"].size(), 3u);
    EXPECT_EQ(answer["msg"][2]["params"][0].get<std::string>().size(), big.size());
  }
  // Beyond it, also without a length up front, the package is refused before it is all read.
  std::string huge = "*=" + std::string(5 << 20, 'x');
  httplib::Client client("127.0.0.1", server.port());
  client.set_read_timeout(std::chrono::seconds(120));
  client.set_write_timeout(std::chrono::seconds(120));
  auto res = client.Post(
      "/",
      [&huge](std::size_t offset, httplib::DataSink& sink) {
        if (offset < huge.size()) sink.write(huge.data() + offset, std::min<std::size_t>(65536, huge.size() - offset));
        else sink.done();
        return true;
      },
      "application/x-www-form-urlencoded");
  if (res) {
    EXPECT_EQ(Json::parse(res->body, nullptr, false)["code"], codes::kPackageTooLarge);
  }
  // The server goes on answering.
  EXPECT_EQ(Post(server, Package({R"([["test.echo",[]]])"}))["code"], 0);
}

TEST_F(ServerTest, UserComesFromTheTokenAndSessionApisNeedOne) {
  server.Handle("test.mine", [](Context& c) { return Message::Ok(Json{{"user", c.userId()}}); }, Access::kSession);
  std::string token = server.CreateSession(77);
  Json answer = Post(server, Package({R"([["test.mine",[5]]])"}, token, 0));
  EXPECT_EQ(answer["msg"][0]["user"], 77);
  answer = Post(server, Package({R"([["test.mine",[77]]])"}));
  EXPECT_EQ(answer["msg"][0]["code"], codes::kTokenInvalid);
}

TEST(ServerModes, DeveloperApisRunOnlyInDeveloperMode) {
  for (bool developer : {false, true}) {
    testing::Server server({.developerMode = developer});
    server.Handle("temp.gm", [](Context&) { return Message::Ok(); }, Access::kDeveloper);
    Json answer = Post(server, Package({R"([["temp.gm",[]]])"}, server.CreateSession(1), 0));
    EXPECT_EQ(answer["msg"][0]["code"], developer ? 0 : codes::kDeveloperOnly);
  }
}

TEST(ServerModes, CompressedServerReadsZippedFieldsAndZipsItsAnswer) {
  testing::Server server({.zip = true});
  server.Handle("test.echo", [](Context& c) { return Message::Ok(Json{{"params", c.params()}}); });
  Json answer = Post(server, Package({R"([["test.echo",["é"]]])", R"([["test.echo",[2]]])"}, "", 0, true), true);
  EXPECT_EQ(answer["msg"][0]["params"][0], "é");
  EXPECT_EQ(answer["msg"][1]["params"][0], 2);
  // A plain field is refused, in a compressed envelope.
  answer = Post(server, Package({R"([["test.echo",[]]])"}), true);
  EXPECT_EQ(answer["code"], codes::kMalformedPackage);
}

TEST_F(ServerTest, RepeatedPackageIndexReplaysTheStoredAnswerAcrossARestart) {
  std::atomic<int> runs = 0;
  server.Handle("test.count", [&](Context&) { return Message::Ok(Json{{"run", ++runs}}); }, Access::kSession);
  std::string token = server.CreateSession(5);
  std::string body = Package({R"([["test.count",[]]])", R"([["no.such",[]]])"}, token, 3);
  Json first = Post(server, body);
  server.Restart();
  server.clock().Advance(30);
  Json again = Post(server, body);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(again["msg"], first["msg"]);
  EXPECT_EQ(again["gmt"], first["gmt"].get<std::int64_t>() + 30);  // the clock is not set back
  // The next index runs again; another session's index 3 is its own.
  EXPECT_EQ(Post(server, Package({R"([["test.count",[]]])"}, token, 4))["msg"][0]["run"], 2);
  EXPECT_EQ(Post(server, Package({R"([["test.count",[]]])"}, server.CreateSession(6), 3))["msg"][0]["run"], 3);
}

// A long session keeps the answers of its newest packages only; a package further back than those
// is refused instead of running again, since its answer may be the one that is gone.
TEST_F(ServerTest, ASessionKeepsItsNewestAnswersAndRefusesAPackageFurtherBack) {
  std::atomic<int> runs = 0;
  server.Handle("test.count", [&](Context&) { return Message::Ok(Json{{"run", ++runs}}); }, Access::kSession);
  const std::string token = server.CreateSession(5);
  const int last = int(store::kKeptAnswers) + 43;
  auto post = [&](int index) { return Post(server, Package({R"([["test.count",[]]])"}, token, index)); };
  for (int k = 0; k <= last; ++k) ASSERT_EQ(post(k)["msg"][0]["run"], k + 1);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM answers"), store::kKeptAnswers);
  EXPECT_EQ(post(last)["msg"][0]["run"], last + 1);                  // the newest replays
  EXPECT_EQ(post(last - int(store::kKeptAnswers) + 1)["msg"][0]["run"], last - int(store::kKeptAnswers) + 2);
  for (int old : {0, 43, last - int(store::kKeptAnswers)}) {
    Json answer = post(old);
    EXPECT_EQ(answer["code"], codes::kPackageForgotten) << old;
  }
  EXPECT_EQ(runs, last + 1);
  EXPECT_EQ(post(last + 1)["msg"][0]["run"], last + 2);
}

TEST_F(ServerTest, ResendWhileTheFirstAttemptRunsIsAnsweredFromTheStore) {
  std::atomic<int> runs = 0;
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  server.Handle("test.slow", [&](Context&) {
    if (++runs == 1) {
      entered.set_value();
      released.wait();
    }
    return Message::Ok(Json{{"run", runs.load()}});
  }, Access::kSession);
  std::string body = Package({R"([["test.slow",[]]])"}, server.CreateSession(1), 0);
  Json first, second;
  std::thread attempt1([&] { first = Post(server, body); });
  entered.get_future().wait();
  std::thread attempt2([&] { second = Post(server, body); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // lets the resend queue up behind the first
  release.set_value();
  attempt1.join();
  attempt2.join();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(first["msg"], second["msg"]);
}

// Packages of one user racing on many connections run one after another: each sees the changes
// of those before it, so no update is lost even when they share a commit.
TEST_F(ServerTest, RacingPackagesOfOneUserEachSeeTheOthersChanges) {
  {
    store::Transaction tx = server.store().Begin();
    tx.Exec("CREATE TABLE counter (n INTEGER NOT NULL)");
    tx.Exec("INSERT INTO counter VALUES (0)");
    tx.Commit();
  }
  server.Handle("test.bump", [](Context& c) {
    store::Statement read = c.tx().Prepare("SELECT n FROM counter");
    read.Step();
    const std::int64_t n = read.Int(0) + 1;
    c.tx().Prepare("UPDATE counter SET n = ?1").Bind(1, n).Run();
    return Message::Ok(Json{{"n", n}});
  }, Access::kSession);
  constexpr int kThreads = 8, kPackages = 10;
  const std::string token = server.CreateSession(1);
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < kPackages; ++k) {
        Json answer = Post(server, Package({R"([["test.bump",[]]])"}, token, t * kPackages + k));
        seen[t].push_back(answer["msg"][0].value("n", 0));
      }
    });
  for (auto& thread : threads) thread.join();
  std::vector<int> all;
  for (const auto& s : seen) all.insert(all.end(), s.begin(), s.end());
  std::sort(all.begin(), all.end());
  std::vector<int> expected(kThreads * kPackages);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(all, expected);
  EXPECT_EQ(Count(server.store(), "SELECT n FROM counter"), kThreads * kPackages);
}

// A read-only package runs on a read connection: it sees what is committed, its answer is kept
// so a resend replays it, it is answered while a write holds the writer, and a write from it is
// refused as a server error with nothing kept.
TEST_F(ServerTest, ReadOnlyPackagesSeeTheCommittedStateAndAreReplayed) {
  {
    store::Transaction tx = server.store().Begin();
    tx.Exec("CREATE TABLE counter (n INTEGER NOT NULL)");
    tx.Exec("INSERT INTO counter VALUES (0)");
    tx.Commit();
  }
  server.Handle("test.bump", [](Context& c) {
    c.tx().Exec("UPDATE counter SET n = n + 1");
    return Message::Ok(Json::object());
  }, Access::kSession);
  Api& api = server.api();
  api.Register("test.peek", Access::kSession, [](Context& c) {
    store::Statement read = c.tx().Prepare("SELECT n FROM counter");
    read.Step();
    return Message::Ok(Json{{"n", read.Int(0)}});
  }, Effect::kReadOnly);
  api.Register("test.sneak", Access::kSession, [](Context& c) {
    c.tx().Exec("UPDATE counter SET n = 100");
    return Message::Ok(Json::object());
  }, Effect::kReadOnly);
  const std::string token = server.CreateSession(1);
  auto peek = [&](int index) { return Post(server, Package({R"([["test.peek",[]]])"}, token, index))["msg"][0]; };
  EXPECT_EQ(peek(0)["n"], 0);
  ASSERT_EQ(Post(server, Package({R"([["test.bump",[]]])"}, token, 1))["code"], 0);
  EXPECT_EQ(peek(0)["n"], 0);  // the stored answer
  EXPECT_EQ(peek(2)["n"], 1);
  EXPECT_EQ(Post(server, Package({R"([["test.sneak",[]]])"}, token, 3))["code"], codes::kServerError);
  EXPECT_EQ(peek(4)["n"], 1);
  // A write waits on the writer until a read has been answered (or gives up after 10 s).
  std::promise<void> writing, readDone;
  std::shared_future<void> read = readDone.get_future().share();
  bool readWhileWriting = false;
  server.Handle("test.hold", [&](Context&) {
    writing.set_value();
    readWhileWriting = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    return Message::Ok(Json::object());
  }, Access::kSession);
  const std::string other = server.CreateSession(2);
  std::thread write([&] { Post(server, Package({R"([["test.hold",[]]])"}, other, 0)); });
  writing.get_future().wait();
  EXPECT_EQ(peek(5)["n"], 1);
  readDone.set_value();
  write.join();
  EXPECT_TRUE(readWhileWriting) << "the read waited for the writer";
}

// A request that writes and then answers with what it reads ("game.init", "visit.init"): "test.tally"
// counts itself in `tallies` and answers the pair and the count it sees, and whether it read on a
// read connection. "test.pair" raises both numbers of the pair in one package.
class WritesThenReadsTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    {
      store::Transaction tx = server.store().Begin();
      tx.Exec("CREATE TABLE pair (a INTEGER NOT NULL, b INTEGER NOT NULL)");
      tx.Exec("INSERT INTO pair VALUES (0, 0)");
      tx.Exec("CREATE TABLE tallies (n INTEGER NOT NULL)");
      tx.Exec("INSERT INTO tallies VALUES (0)");
      tx.Commit();
    }
    server.Handle("test.pair", [](Context& c) {
      c.tx().Exec("UPDATE pair SET a = a + 1");
      c.tx().Exec("UPDATE pair SET b = b + 1");
      return Message::Ok(Json::object());
    }, Access::kSession);
    server.api().Register(
        "test.tally", Access::kSession,
        [this](Context& c) {
          ++writes;
          if (c.params().size() > 0 && c.params()[0] == "refuse") {
            c.tx().Exec("UPDATE tallies SET n = n + 1000");
            return Message::Fail(20014, "refused");
          }
          c.tx().Exec("UPDATE tallies SET n = n + 1");
          return Message::Ok(Json::object());
        },
        [this](Context& c) {
          if (answerHook) answerHook(c);
          auto one = [&](const char* sql) {
            store::Statement stmt = c.tx().Prepare(sql);
            stmt.Step();
            return stmt.Int(0);
          };
          const std::int64_t a = one("SELECT a FROM pair");
          std::this_thread::sleep_for(std::chrono::microseconds(200));  // a write may come between
          const std::int64_t b = one("SELECT b FROM pair");
          return Message::Ok(Json{{"a", a}, {"b", b}, {"n", one("SELECT n FROM tallies")},
                                  {"reader", one("PRAGMA query_only")}, {"gmt", c.gmt()}});
        });
  }
  Json Tally(const std::string& token, int index, const char* extra = nullptr) {
    std::vector<std::string> requests = {R"([["test.tally",[]]])"};
    if (extra) requests.insert(requests.begin(), extra);
    return Post(server, Package(requests, token, index));
  }
  std::atomic<int> writes = 0;
  std::function<void(Context&)> answerHook;
};

// The answer is read after the package's writes committed, on a read connection, from one state:
// it sees its own write and never half of a package that raises the pair beside it.
TEST_F(WritesThenReadsTest, TheAnswerIsReadBesideTheWriterFromOneStateAfterItsOwnWrites) {
  const std::string token = server.CreateSession(1), other = server.CreateSession(2);
  std::atomic<bool> done = false;
  std::thread pairs([&] {
    for (int k = 0; !done; ++k) ASSERT_EQ(Post(server, Package({R"([["test.pair",[]]])"}, other, k))["code"], 0);
  });
  int mixed = 0, wrongCount = 0, inWriter = 0;
  for (int k = 0; k < 150; ++k) {
    const Json m = Tally(token, k)["msg"][0];
    mixed += m["a"] != m["b"];
    wrongCount += m["n"] != k + 1;
    inWriter += m["reader"] != 1;
  }
  done = true;
  pairs.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_EQ(wrongCount, 0);
  EXPECT_EQ(inWriter, 0);
  // Not the last request of its package: answered in the package's transaction, before the
  // requests after it run.
  const Json both = Post(server, Package({R"([["test.tally",[]]])", R"([["test.pair",[]]])"}, token, 150));
  ASSERT_EQ(both["msg"].size(), 2u);
  EXPECT_EQ(both["msg"][0]["reader"], 0);
  EXPECT_EQ(both["msg"][0]["a"].get<int>() + 1,
            Count(server.store(), "SELECT a FROM pair"));
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM answers WHERE code < 0"), 0);
}

// A resend replays the stored answer exactly, across a restart too, without writing again; a
// refusal of the writes is the answer and changes nothing.
TEST_F(WritesThenReadsTest, AResendReplaysTheStoredAnswerAndARefusalChangesNothing) {
  const std::string token = server.CreateSession(1);
  const Json first = Tally(token, 0, R"([["test.echo",[1]]])");
  ASSERT_EQ(first["msg"].size(), 2u);
  EXPECT_EQ(first["msg"][0]["params"], Json::array({1}));
  EXPECT_EQ(first["msg"][1]["n"], 1);
  server.clock().Advance(30);
  EXPECT_EQ(Tally(token, 0, R"([["test.echo",[1]]])")["msg"], first["msg"]);
  server.Restart();
  EXPECT_EQ(Tally(token, 0, R"([["test.echo",[1]]])")["msg"], first["msg"]);
  EXPECT_EQ(writes, 1);
  const Json refused = Post(server, Package({R"([["test.tally",["refuse"]]])"}, token, 1));
  EXPECT_EQ(refused["msg"][0]["code"], 20014);
  EXPECT_EQ(Count(server.store(), "SELECT n FROM tallies"), 1);
  EXPECT_EQ(Post(server, Package({R"([["test.tally",["refuse"]]])"}, token, 1))["msg"], refused["msg"]);
  EXPECT_EQ(writes, 2);
}

// The server stopped after a package's writes committed and before its answer was stored (the
// store holds it pending): the resend does not write again; the answer it gets, built then, is
// stored for the next resend.
TEST_F(WritesThenReadsTest, APendingAnswerIsBuiltByTheResendWithoutWritingAgain) {
  const std::string token = server.CreateSession(1);
  {
    store::Transaction tx = server.store().Begin();
    tx.Exec("UPDATE tallies SET n = 7");
    store::SaveAnswer(tx, token, 4, {store::kAnswerPending, R"([{"code":0,"kept":1}])"});
    tx.Commit();
  }
  server.clock().Advance(5);
  const Json resent = Tally(token, 4, R"([["test.echo",[]]])");
  EXPECT_EQ(writes, 0);
  ASSERT_EQ(resent["msg"].size(), 2u);
  EXPECT_EQ(resent["msg"][0]["kept"], 1);
  EXPECT_EQ(resent["msg"][1]["n"], 7);
  EXPECT_EQ(resent["msg"][1]["gmt"], resent["gmt"]);
  server.clock().Advance(5);
  EXPECT_EQ(Tally(token, 4, R"([["test.echo",[]]])")["msg"], resent["msg"]);
  EXPECT_EQ(Count(server.store(), "SELECT n FROM tallies"), 7);
}

// A resend that arrives while the first copy builds its answer does not write again, and both
// copies are answered alike: the first copy to store its answer gives it to the other.
TEST_F(WritesThenReadsTest, ACopyWhileTheFirstBuildsItsAnswerGetsTheSameAnswer) {
  const std::string token = server.CreateSession(1);
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> answers = 0;
  answerHook = [&](Context&) {
    if (++answers == 1) {
      entered.set_value();
      released.wait();
    }
  };
  Json first, second;
  std::thread attempt1([&] { first = Tally(token, 0); });
  entered.get_future().wait();
  second = Tally(token, 0);  // answered while the first still builds
  release.set_value();
  attempt1.join();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(answers, 2);
  EXPECT_EQ(first["msg"], second["msg"]);
  EXPECT_EQ(Tally(token, 0)["msg"], first["msg"]);
}

// An answer that wants to write (a catch-up the writes did not do) cannot be read beside the
// writer: it is built in the writer instead, and its write is kept.
TEST_F(WritesThenReadsTest, AnAnswerThatWritesIsBuiltInTheWriter) {
  answerHook = [](Context& c) { c.tx().Exec("UPDATE pair SET a = a + 5, b = b + 5"); };
  const Json m = Tally(server.CreateSession(1), 0)["msg"][0];
  EXPECT_EQ(m["a"], 5);
  EXPECT_EQ(m["reader"], 0);
  EXPECT_EQ(Count(server.store(), "SELECT b FROM pair"), 5);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM answers WHERE code < 0"), 0);
}

TEST_F(ServerTest, FailingRequestUndoesOnlyItsOwnChanges) {
  {
    store::Transaction tx = server.store().Begin();
    tx.Exec("CREATE TABLE items (name TEXT)");
    tx.Commit();
  }
  auto add = [](const char* name, int code) {
    return [name, code](Context& c) {
      c.tx().Prepare("INSERT INTO items (name) VALUES (?1)").Bind(1, std::string_view(name)).Run();
      return Message{code, Json::object()};
    };
  };
  server.Handle("test.keep", add("kept", 0));
  server.Handle("test.refuse", add("refused", 20014));
  Json answer = Post(server, Package({R"([["test.keep",[]]])", R"([["test.refuse",[]]])"}));
  EXPECT_EQ(answer["msg"][1]["code"], 20014);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM items WHERE name = 'kept'"), 1);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM items WHERE name = 'refused'"), 0);
}

TEST_F(ServerTest, ThrowingHandlerRollsBackThePackageAndIsNotStored) {
  {
    store::Transaction tx = server.store().Begin();
    tx.Exec("CREATE TABLE items (name TEXT)");
    tx.Commit();
  }
  int throws = 1;
  server.Handle("test.add", [](Context& c) {
    c.tx().Prepare("INSERT INTO items (name) VALUES ('x')").Run();
    return Message::Ok();
  }, Access::kSession);
  server.Handle("test.boom", [&](Context&) -> Message {
    if (throws-- > 0) throw std::runtime_error("boom");
    return Message::Ok();
  }, Access::kSession);
  std::string token = server.CreateSession(1);
  std::string body = Package({R"([["test.add",[]]])", R"([["test.boom",[]]])", R"([["test.add",[]]])"}, token, 0);
  Json answer = Post(server, body);
  EXPECT_EQ(answer["code"], codes::kServerError);
  ASSERT_EQ(answer["msg"].size(), 3u);
  EXPECT_EQ(answer["msg"][0]["code"], codes::kRequestNotExecuted);
  EXPECT_EQ(answer["msg"][1]["code"], codes::kServerError);
  EXPECT_EQ(answer["msg"][2]["code"], codes::kRequestNotExecuted);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM items"), 0);
  // Nothing was kept, so the resend runs the package for real.
  answer = Post(server, body);
  EXPECT_EQ(answer["code"], 0);
  EXPECT_EQ(Count(server.store(), "SELECT COUNT(*) FROM items"), 2);
}

TEST_F(ServerTest, SessionTokensAreRandomAndStoredOnlyAsDigests) {
  std::string a = server.CreateSession(1), b = server.CreateSession(1);
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  store::Transaction tx = server.store().Begin();
  store::Statement stmt = tx.Prepare("SELECT COUNT(*) FROM sessions WHERE token_digest = ?1 OR token_digest = ?2");
  stmt.Bind(1, std::string_view(a)).BindBlob(2, a).Step();
  EXPECT_EQ(stmt.Int(0), 0);
  EXPECT_EQ(store::SessionUser(tx, a, server.clock().NowSeconds()), 1);
}

TEST_F(ServerTest, AnswerHookRewritesWhatIsSentNotWhatIsStored) {
  server.game().SetAnswerHook([](const wire::Package*, wire::Answer& a) {
    a.code = 20050;
    a.msg = Json("held");
  });
  std::string token = server.CreateSession(1);
  server.Handle("test.mine", [](Context&) { return Message::Ok(); }, Access::kSession);
  std::string body = Package({R"([["test.mine",[]]])"}, token, 0);
  EXPECT_EQ(Post(server, body)["msg"], "held");
  server.game().SetAnswerHook(nullptr);
  EXPECT_EQ(Post(server, body)["msg"], Json::parse(R"([{"code":0}])"));
}

TEST_F(ServerTest, DelayedHandlerStillAnswers) {
  server.Handle("test.slow", [](Context& c) {
    c.Delay(std::chrono::milliseconds(20));
    return Message::Ok();
  });
  EXPECT_EQ(Post(server, Package({R"([["test.slow",[]]])"}))["msg"][0]["code"], 0);
}

TEST(ServerStop, StopEndsADelayInProgress) {
  testing::Server server;
  std::promise<void> entered;
  std::atomic<bool> delayEnded{false};
  server.Handle("test.slow", [&](Context& c) {
    entered.set_value();
    c.Delay(std::chrono::hours(1));
    delayEnded = true;
    return Message::Ok();
  });
  int port = server.port();
  std::atomic<bool> clientReturned{false};
  std::thread client([port, &clientReturned] {
    httplib::Client cl("127.0.0.1", port);
    cl.Post("/", Package({R"([["test.slow",[]]])"}), "application/x-www-form-urlencoded");
    clientReturned = true;
  });
  entered.get_future().wait();
  EXPECT_FALSE(delayEnded);
  server.Stop();  // would wait the whole hour if the delay were not cut short
  // Stop returns only after the handler left its delay; the waiting client is answered or cut off.
  EXPECT_TRUE(delayEnded);
  client.join();
  EXPECT_TRUE(clientReturned);
}

}  // namespace
}  // namespace server
