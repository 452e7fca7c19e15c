#include "engine/net/fetch.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/testing/world.h"
#include "tests/src/core/loopback_listener.h"

namespace engine::net {
namespace {

using ::testing::HasSubstr;
using namespace std::chrono_literals;

constexpr std::size_t kLargeSize = 4 * 1024 * 1024;

// A loopback server on an ephemeral port. Slow answers wait for Release() (or the teardown).
class TestServer {
 public:
  TestServer() {
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("X-Answer", "42");
      res.set_content("hello world", "text/plain");
    });
    server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string("\x00\x01\xFF\xFE" "end", 7), "application/octet-stream");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Content-Type", req.get_header_value("Content-Type"));
      res.set_header("X-Token", req.get_header_value("X-Token"));
      res.set_header("X-Expect", req.has_header("Expect") ? "yes" : "no");
      res.set_content(req.body, "text/plain");
    });
    server_.Get("/status/(\\d+)", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("body of " + std::string(req.matches[1]), "text/plain");
    });
    // Known length, sent in parts the test lets out one at a time.
    server_.Get("/large", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kLargeSize, "application/octet-stream",
                               [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return SendGated(offset, length, sink);
                               });
    });
    server_.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= kLargeSize) {
          sink.done();
          return true;
        }
        return SendGated(offset, kLargeSize - offset, sink);
      });
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 10000 && !released_; ++i) std::this_thread::sleep_for(1ms);
      res.set_content("late", "text/plain");
    });
    // One request per connection: a connection kept alive by a client that outlives the test
    // would hold up stop() for the keep-alive timeout.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing before the loop runs, which would leave the thread in accept().
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~TestServer() {
    Release();
    allowed_ = kLargeSize;
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Release() { released_ = true; }
  // Lets the gated bodies send up to `bytes`.
  void Allow(std::size_t bytes) { allowed_ = bytes; }

 private:
  bool SendGated(std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    while (offset >= allowed_) {
      if (!sink.is_writable()) return false;
      std::this_thread::sleep_for(1ms);
    }
    std::size_t n = std::min({length, allowed_.load() - offset, std::size_t{64 * 1024}});
    std::string part(n, static_cast<char>('a' + offset % 26));
    return sink.write(part.data(), part.size());
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> released_{false};
  std::atomic<std::size_t> allowed_{0};
};

// A port nothing listens on: bound, then closed.
int ClosedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);
  return ntohs(addr.sin_port);
}

class FetchTest : public ::testing::Test {
 protected:
  // Runs frames until the fetch is done, letting the server thread work in between.
  bool StepUntilDone(const FetchHandle& f) { return StepUntil([&] { return f->isDone(); }); }
  bool StepUntil(const std::function<bool()>& pred) {
    return world_.StepUntil(
        [&] {
          if (pred()) return true;
          std::this_thread::sleep_for(1ms);
          return false;
        },
        10000);
  }

  TestServer server_;
  testing::World world_;
};

TEST_F(FetchTest, GetGivesTextBytesAndHeaders) {
  auto f = Fetch::Get(server_.Url("/text"));
  ASSERT_TRUE(StepUntilDone(f));
  EXPECT_EQ(f->error(), "");
  EXPECT_EQ(f->statusCode(), 200);
  EXPECT_EQ(f->text(), "hello world");
  EXPECT_EQ(f->size(), 11u);
  EXPECT_EQ(f->progress(), 1.0f);
  EXPECT_EQ(f->responseHeader("x-answer"), "42");
  EXPECT_EQ(f->responseHeader("X-Missing"), std::nullopt);

  auto b = Fetch::Get(server_.Url("/bytes"));
  ASSERT_TRUE(StepUntilDone(b));
  std::vector<std::uint8_t> bytes(b->bytes().begin(), b->bytes().end());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x01, 0xFF, 0xFE, 'e', 'n', 'd'}));
}

Routine AwaitText(FetchHandle fetch, std::string& out) {
  // By reference: GCC 12 destroys a lambda temporary in a co_await twice when its captures
  // have destructors.
  co_await Until([&fetch] { return fetch->isDone(); });
  out = fetch->text();
}

// The outcome appears at the poll at the start of a frame, so a routine waiting on isDone sees it.
TEST_F(FetchTest, RoutineResumesOnTheFrameTheFetchEnds) {
  struct Host : Component {};
  auto* host = Object::Create("host")->AddComponent<Host>();
  auto f = Fetch::Get(server_.Url("/text"));
  std::string seen;
  bool doneWhenCreated = f->isDone();
  host->StartRoutine(AwaitText(f, seen));
  ASSERT_TRUE(StepUntil([&] { return !seen.empty(); }));
  EXPECT_FALSE(doneWhenCreated);
  EXPECT_EQ(seen, "hello world");
}

// Every fetch of the test server goes on a new connection: in fast mode, the frame's wait that
// sees the connection come up is followed by the wait for the answer, so the answer comes in the
// first frame as on a kept-alive connection (a slow machine may push one past it, not all).
TEST_F(FetchTest, FastModeAnswersAFetchOnANewConnectionInItsFirstFrame) {
  int inFirstFrame = 0;
  for (int i = 0; i < 5; ++i) {
    auto f = Fetch::Get(server_.Url("/text"));
    world_.StepFrames(1);
    if (f->isDone()) ++inFirstFrame;
    ASSERT_TRUE(StepUntilDone(f));
    EXPECT_EQ(f->text(), "hello world");
  }
  EXPECT_GE(inFirstFrame, 1);
}

TEST_F(FetchTest, FormPostSendsRepeatedNamesInOrder) {
  Form form;
  form.AddField("dev", "");
  form.AddField("halt", "7");
  form.AddField("*", "[[\"game.bubble\",[42]]]");
  form.AddField("*", "[[\"game.sync\",[]]]");
  auto f = Fetch::PostForm(server_.Url("/echo"), form);
  ASSERT_TRUE(StepUntilDone(f));
  EXPECT_EQ(f->error(), "");
  EXPECT_EQ(f->text(),
            "dev=&halt=7&*=%5B%5B%22game.bubble%22%2C%5B42%5D%5D%5D&*=%5B%5B%22game.sync%22%2C%5B%5D%5D%5D");
  EXPECT_EQ(f->responseHeader("X-Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(FetchTest, RawPostSendsBodyAndHeaders) {
  std::string body = std::string("{\"a\":1}\0\xFF", 9) + std::string(200000, 'x');  // large: no Expect round trip
  auto f = Fetch::PostRaw(server_.Url("/echo"), body, {{"Content-Type", "application/json"}, {"X-Token", "t1"}});
  auto plain = Fetch::PostRaw(server_.Url("/echo"), "abc");
  ASSERT_TRUE(StepUntil([&] { return f->isDone() && plain->isDone(); }));
  EXPECT_EQ(f->error(), "");
  EXPECT_EQ(f->text(), body);
  EXPECT_EQ(f->responseHeader("X-Content-Type"), "application/json");
  EXPECT_EQ(f->responseHeader("X-Token"), "t1");
  EXPECT_EQ(f->responseHeader("X-Expect"), "no");
  EXPECT_EQ(plain->text(), "abc");
  EXPECT_EQ(plain->responseHeader("X-Content-Type"), "application/octet-stream");
}

TEST_F(FetchTest, ReplyOutside2xxIsAnErrorWithTheStatusLine) {
  const std::pair<int, const char*> cases[] = {
      {404, "HTTP/1.1 404 Not Found"},
      {500, "HTTP/1.1 500 Internal Server Error"},
      {301, "HTTP/1.1 301 Moved Permanently"},
      {418, "HTTP/1.1 418 I'm a teapot"},
      {204, ""},
      {201, ""},
  };
  for (const auto& [status, line] : cases) {
    SCOPED_TRACE(status);
    auto f = Fetch::Get(server_.Url("/status/" + std::to_string(status)));
    ASSERT_TRUE(StepUntilDone(f));
    EXPECT_EQ(f->statusCode(), status);
    EXPECT_EQ(f->error(), line);
    if (status != 204) {
      EXPECT_EQ(f->text(), "body of " + std::to_string(status));
    }
  }
}

TEST_F(FetchTest, ProgressGrowsOverFramesAndReachesOneWithKnownLength) {
  auto f = Fetch::Get(server_.Url("/large"));
  world_.StepFrames(2);
  EXPECT_EQ(f->progress(), 0.0f);
  server_.Allow(kLargeSize / 4);
  ASSERT_TRUE(StepUntil([&] { return f->size() >= kLargeSize / 4; }));
  EXPECT_FALSE(f->isDone());
  EXPECT_FLOAT_EQ(f->progress(), 0.25f);
  server_.Allow(kLargeSize);
  float last = f->progress();
  bool monotonic = true;
  ASSERT_TRUE(StepUntil([&] {
    monotonic = monotonic && f->progress() >= last;
    last = f->progress();
    return f->isDone();
  }));
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(f->error(), "");
  EXPECT_EQ(f->size(), kLargeSize);
  EXPECT_EQ(f->progress(), 1.0f);
}

TEST_F(FetchTest, ProgressStaysZeroWhileLengthIsUnknown) {
  auto f = Fetch::Get(server_.Url("/chunked"));
  server_.Allow(kLargeSize / 2);
  ASSERT_TRUE(StepUntil([&] { return f->size() >= kLargeSize / 2; }));
  EXPECT_FALSE(f->isDone());
  EXPECT_EQ(f->progress(), 0.0f);
  server_.Allow(kLargeSize);
  ASSERT_TRUE(StepUntilDone(f));
  EXPECT_EQ(f->error(), "");
  EXPECT_EQ(f->size(), kLargeSize);
  EXPECT_EQ(f->progress(), 1.0f);
}

TEST_F(FetchTest, DisposeInFlightAbortsAndIsSafeTwice) {
  auto f = Fetch::Get(server_.Url("/slow"));
  world_.StepFrames(3);
  ASSERT_FALSE(f->isDone());
  f->Dispose();
  EXPECT_TRUE(f->isDone());
  EXPECT_EQ(f->error(), "Request aborted");
  f->Dispose();
  server_.Release();
  world_.StepFrames(3);
  EXPECT_EQ(f->error(), "Request aborted");
  EXPECT_EQ(f->text(), "");

  // After completion Dispose keeps the outcome and frees the body.
  auto g = Fetch::Get(server_.Url("/text"));
  ASSERT_TRUE(StepUntilDone(g));
  g->Dispose();
  g->Dispose();
  EXPECT_EQ(g->error(), "");
  EXPECT_EQ(g->size(), 0u);

  // Dropping the last handle of a fetch in flight ends it too.
  auto h = Fetch::Get(server_.Url("/large"));
  world_.StepFrames(2);
  h.reset();
  world_.StepFrames(2);
}

TEST_F(FetchTest, TimeoutEndsTheFetchWithCurlsText) {
  auto f = Fetch::Get(server_.Url("/slow"), 0.2);
  ASSERT_TRUE(StepUntilDone(f));
  EXPECT_THAT(f->error(), HasSubstr("timed out"));
  EXPECT_EQ(f->statusCode(), 0);
}

TEST_F(FetchTest, FailuresBeforeAnyReplyGiveAnErrorAtAPoll) {
  const std::pair<std::string, const char*> cases[] = {
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", "Failed to connect"},
      {"file:///etc/passwd", "not supported"},
      {"ftp://127.0.0.1/x", "not supported"},
      {"not an address", "bad/illegal format"},
      {std::string("http://127.0.0.1/\0x", 19), "NUL"},
  };
  for (const auto& [url, fragment] : cases) {
    SCOPED_TRACE(url);
    auto f = Fetch::Get(url);
    EXPECT_FALSE(f->isDone());
    ASSERT_TRUE(StepUntilDone(f));
    EXPECT_THAT(f->error(), HasSubstr(fragment));
    EXPECT_EQ(f->statusCode(), 0);
    EXPECT_EQ(f->text(), "");
  }
}

TEST_F(FetchTest, HeaderTextThatCouldForgeHeadersIsRefused) {
  const Headers cases[] = {
      {{"X-Token", "a\r\nX-Admin: 1"}},
      {{"X-Bad\nName", "v"}},
      {{"X-Colon: x", "v"}},
      {{"", "v"}},
  };
  for (const auto& headers : cases) {
    auto f = Fetch::PostRaw(server_.Url("/echo"), "b", headers);
    ASSERT_TRUE(StepUntilDone(f));
    EXPECT_THAT(f->error(), HasSubstr("Invalid request header"));
  }
}

TEST_F(FetchTest, StreamHandsA2xxBodyOverInPiecesAndCallsBackOnceAtTheEnd) {
  server_.Allow(kLargeSize);
  std::string streamed;
  int pieces = 0, calls = 0;
  auto f = Fetch::Stream(
      server_.Url("/large"),
      [&](std::string_view bytes) {
        streamed += bytes;
        ++pieces;
        return true;
      },
      [&](Fetch& done) {
        ++calls;
        EXPECT_TRUE(done.isDone());
      });
  ASSERT_TRUE(StepUntilDone(f));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f->error(), "");
  EXPECT_EQ(streamed.size(), kLargeSize);
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(streamed.substr(0, 3), "aaa");
  EXPECT_EQ(f->text(), "");  // handed over, not kept
  EXPECT_EQ(f->received(), kLargeSize);
  EXPECT_EQ(f->progress(), 1.0f);

  // A reply outside 2xx is no body for the sink: it stays readable as with Get.
  pieces = calls = 0;
  auto g = Fetch::Stream(server_.Url("/status/404"), [&](std::string_view) {
                           ++pieces;
                           return true;
                         },
                         [&](Fetch&) { ++calls; });
  ASSERT_TRUE(StepUntilDone(g));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(pieces, 0);
  EXPECT_THAT(g->error(), HasSubstr("404"));
  EXPECT_EQ(g->text(), "body of 404");
}

TEST_F(FetchTest, StreamEndsWithAnErrorWhenTheSinkRefusesOrTheTransferFailsAndNeverAfterDispose) {
  server_.Allow(kLargeSize);
  std::string error;
  int calls = 0;
  auto refuse = Fetch::Stream(server_.Url("/large"), [](std::string_view) { return false; },
                              [&](Fetch& f) {
    ++calls;
    error = f.error();
  });
  ASSERT_TRUE(StepUntilDone(refuse));
  EXPECT_EQ(calls, 1);
  EXPECT_NE(error, "");

  calls = 0;
  auto refused = Fetch::Stream("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/", [](std::string_view) { return true; },
                               [&](Fetch& f) {
    ++calls;
    error = f.error();
  });
  ASSERT_TRUE(StepUntilDone(refused));
  EXPECT_EQ(calls, 1);
  EXPECT_THAT(error, HasSubstr("Failed to connect"));

  calls = 0;
  auto disposed = Fetch::Stream(server_.Url("/slow"), [](std::string_view) { return true; }, [&](Fetch&) { ++calls; });
  world_.StepFrames(2);
  disposed->Dispose();
  server_.Release();
  world_.StepFrames(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(disposed->error(), "Request aborted");
}

// The callback of one streamed fetch starts the next and drops the one that called: the chain goes
// on within the frame instead of advancing one fetch per frame.
TEST_F(FetchTest, StreamedFetchesStartedFromCallbacksRunOnWithinAFrame) {
  constexpr int kChain = 20;
  int done = 0;
  std::string texts;
  FetchHandle current;
  std::function<void()> next = [&] {
    current = Fetch::Stream(server_.Url("/text"), [&](std::string_view bytes) {
                              texts += bytes;
                              return true;
                            },
                            [&](Fetch& f) {
                              EXPECT_EQ(f.error(), "");
                              if (++done < kChain) next();
                              else current.reset();
                            });
  };
  next();
  int frames = 0;
  while (done < kChain && frames < 1000) {
    world_.StepFrames(1);
    ++frames;
  }
  EXPECT_EQ(done, kChain);
  EXPECT_LT(frames, kChain);
  EXPECT_EQ(texts.size(), 11u * kChain);
}

// A fetch still in flight when its App goes away can never end by itself: it is aborted.
TEST(FetchLifetime, FetchOutlivingItsAppIsAborted) {
  TestServer server;
  FetchHandle f;
  {
    testing::World world;
    f = Fetch::Get(server.Url("/slow"));
    world.StepFrames(2);
    ASSERT_FALSE(f->isDone());
  }
  EXPECT_TRUE(f->isDone());
  EXPECT_EQ(f->error(), "Request aborted");
  f->Dispose();
}

TEST(FetchWithoutApp, WaitAndPollNowWorkWithoutFrames) {
  TestServer server;
  auto f = Fetch::Get(server.Url("/text"));
  Wait(*f);
  EXPECT_EQ(f->text(), "hello world");

  auto g = Fetch::Get(server.Url("/bytes"));
  for (int i = 0; i < 10000 && !g->isDone(); ++i) {
    PollNow();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(g->isDone());
  EXPECT_EQ(g->size(), 7u);
}

// Server-side code on its own thread keeps its own transfers even while an App is current.
TEST_F(FetchTest, OtherThreadsUseTheirOwnTransfers) {
  std::string text;
  std::thread worker([&] {
    auto f = Fetch::Get(server_.Url("/text"));
    Wait(*f);
    text = f->text();
  });
  worker.join();
  EXPECT_EQ(text, "hello world");
}

// A loopback server that records each request's bytes as received and answers every one with
// `reply`, on kept-alive connections (one thread each).
class RawServer {
 public:
  explicit RawServer(std::string reply) : reply_(std::move(reply)) {
    accepter_ = std::thread([this] {
      for (int c; (c = accept(listener_.fd(), nullptr, nullptr)) >= 0;) {
        std::lock_guard lock(mutex_);
        connections_.push_back(c);
        threads_.emplace_back([this, c] { Serve(c); });
      }
    });
  }
  ~RawServer() {
    listener_.Close();
    accepter_.join();
    for (int c : connections_) shutdown(c, SHUT_RDWR);
    for (auto& t : threads_) t.join();
    for (int c : connections_) close(c);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(listener_.port()) + path; }
  // The request whose first line names `path`.
  std::string Request(const std::string& path) {
    std::lock_guard lock(mutex_);
    for (const std::string& r : requests_)
      if (r.find(" " + path + " HTTP/") != std::string::npos) return r;
    return {};
  }

 private:
  void Serve(int c) {
    std::string in;
    char buffer[4096];
    for (;;) {
      std::size_t head;
      while ((head = in.find("\r\n\r\n")) == std::string::npos) {
        ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        in.append(buffer, static_cast<std::size_t>(n));
      }
      std::size_t length = 0;
      if (auto at = in.find("Content-Length: "); at != std::string::npos && at < head) length = std::stoul(in.substr(at + 16));
      while (in.size() < head + 4 + length) {
        ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        in.append(buffer, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(in.substr(0, head + 4 + length));
      }
      in.erase(0, head + 4 + length);
      send(c, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    }
  }

  std::string reply_;
  LoopbackListener listener_;
  std::thread accepter_;
  std::mutex mutex_;
  std::vector<int> connections_;
  std::vector<std::thread> threads_;
  std::vector<std::string> requests_;
};

// A handle passed from fetch to fetch keeps a form post's options and sets only what is the
// fetch's own, while a fetch of another kind resets them: whatever came before, a post goes out
// byte for byte as one from a fresh handle (another thread's transfers) and reads its answer
// the same way.
TEST(FetchHandleReuse, PostsGoOutAsFromAFreshHandleWhateverTheHandleCarriedBefore) {
  RawServer server(
      "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
      "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX-A: 1\r\nX-Folded: a\r\n\t b\r\nX-A: 2\r\n\r\nok");
  auto form = [](const std::string& value) {
    Form f;
    f.AddField("*", value);
    return f;
  };
  testing::World world;
  struct Step {
    std::string path;
    std::function<FetchHandle(const std::string& url)> start;
  };
  const std::vector<Step> steps = {
      {"/form1", [&](const std::string& url) { return Fetch::PostForm(url, form("[1]")); }},
      {"/form2", [&](const std::string& url) { return Fetch::PostForm(url, form(std::string(3000, 'x'))); }},
      {"/raw", [](const std::string& url) { return Fetch::PostRaw(url, "r", {{"X-Token", "t"}}); }},
      {"/form3", [&](const std::string& url) { return Fetch::PostForm(url, form("a b")); }},
      {"/get", [](const std::string& url) { return Fetch::Get(url, 30); }},
      {"/limited", [&](const std::string& url) { return Fetch::PostForm(url, form("t"), 30); }},
      {"/form4", [&](const std::string& url) { return Fetch::PostForm(url, form("")); }},
      {"/form5", [&](const std::string& url) { return Fetch::PostForm(url, form("[2]")); }},
  };
  const Headers answerHeaders = {{"Content-Length", "2"}, {"X-A", "1"}, {"X-Folded", "a b"}, {"X-A", "2"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.path);
    FetchHandle f = step.start(server.Url(step.path));
    ASSERT_TRUE(world.StepUntil([&] { return f->isDone(); }, 100000));
    EXPECT_EQ(f->error(), "");
    EXPECT_EQ(f->text(), "ok");
    EXPECT_EQ(f->responseHeaders(), answerHeaders);
    EXPECT_EQ(f->responseHeader("x-a"), "1");
    std::thread fresh([&] {
      FetchHandle g = step.start(server.Url(step.path + "/fresh"));
      Wait(*g);
    });
    fresh.join();
    std::string reference = server.Request(step.path + "/fresh");
    ASSERT_NE(reference.find(step.path + "/fresh HTTP/"), std::string::npos);
    reference.replace(reference.find("/fresh"), 6, "");
    EXPECT_EQ(server.Request(step.path), reference);
  }
}

}  // namespace
}  // namespace engine::net
