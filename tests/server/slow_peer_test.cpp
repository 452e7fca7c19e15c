// Peers that send their requests too slowly lose their own connections while everyone else is
// served; connections beyond the limits are answered with a refusal and closed; kept-alive
// connections wait for their next request without holding a worker. The time-outs are shortened
// here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/http_front.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using namespace std::chrono_literals;
using wire::Json;

// A raw connection that sends whatever the test says, when it says.
class Peer {
 public:
  // `source` names the loopback address the connection comes from (another peer than 127.0.0.1).
  explicit Peer(int port, const char* source = nullptr) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    if (source) {
      sockaddr_in from{};
      from.sin_family = AF_INET;
      inet_pton(AF_INET, source, &from.sin_addr);
      if (bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Peer() { close(fd_); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool connected() const { return connected_; }
  bool closedByServer() const { return closed_; }
  const std::string& received() const { return received_; }
  // The answers received so far (each begins with a status line).
  std::size_t answers() const {
    std::size_t n = 0;
    for (std::size_t at = received_.find("HTTP/1.1 "); at != std::string::npos; at = received_.find("HTTP/1.1 ", at + 1)) ++n;
    return n;
  }
  // Polls until `n` answers have arrived or the server has closed (at most 10 s).
  void AwaitAnswers(std::size_t n) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (answers() < n && !closed_ && std::chrono::steady_clock::now() < until) {
      Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Polls until the server has closed the connection (at most 10 s).
  void AwaitClose() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!closed_ && std::chrono::steady_clock::now() < until) {
      Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  void Send(const std::string& text) {
    if (!closed_ && send(fd_, text.data(), text.size(), MSG_NOSIGNAL) < 0) closed_ = true;
  }
  // Takes what has arrived; notes when the server has closed the connection.
  void Poll() {
    char buffer[4096];
    for (;;) {
      ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        received_.append(buffer, static_cast<std::size_t>(n));
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
      return;
    }
  }

 private:
  int fd_;
  bool connected_ = false;
  bool closed_ = false;
  std::string received_;
};

std::string Echo() { return test::Package({R"([["test.echo",[1]]])"}); }

// The echo package as one whole request on a kept-alive connection.
std::string EchoRequest() {
  std::string body = Echo();
  return "POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The envelope's code in the last answer received.
Json LastEnvelope(const Peer& peer) {
  const std::string& text = peer.received();
  std::size_t json = text.rfind("{\"gmt\"");
  return json == std::string::npos ? Json() : Json::parse(text.substr(json), nullptr, false);
}

class SlowPeerTest : public ::testing::Test {
 protected:
  explicit SlowPeerTest(ConnectionLimits limits = {.headerTimeout = 400ms, .bodyTimeout = 400ms})
      : server({.connections = limits}) {
    server.Handle("test.echo", [](Context& c) { return Message::Ok(Json{{"params", c.params()}}); });
  }

  // A request from a well-behaved client while the slow peers hang on.
  void ExpectNormalClientServed() {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(10, 0);
    auto res = client.Post("/", Echo(), "application/x-www-form-urlencoded");
    ASSERT_TRUE(res) << "no answer";
    Json answer = Json::parse(res->body, nullptr, false);
    EXPECT_EQ(answer["msg"][0]["params"], Json::array({1}));
  }

  testing::Server server;
};

TEST_F(SlowPeerTest, SlowHeadsAndBodiesLoseOnlyTheirOwnConnections) {
  // More slow peers than the HTTP library's own thread pool has threads.
  const std::size_t kHeads = 40, kBodies = 8;
  std::vector<std::unique_ptr<Peer>> peers;
  for (std::size_t i = 0; i < kHeads + kBodies; ++i) {
    peers.push_back(std::make_unique<Peer>(server.port()));
    ASSERT_TRUE(peers.back()->connected());
  }
  std::string body = Echo();
  for (std::size_t i = 0; i < peers.size(); ++i) {
    if (i < kHeads) {
      peers[i]->Send("POST / HTTP/1.1\r\nHost: x\r\n");
    } else {
      peers[i]->Send("POST / HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                     "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
    }
  }
  // Each slow peer keeps sending, a header line or a byte of body every 100 ms.
  std::atomic<bool> done{false};
  std::thread drip([&] {
    std::size_t step = 0;
    while (!done) {
      for (std::size_t i = 0; i < peers.size(); ++i) {
        if (i < kHeads) peers[i]->Send("X-Slow-" + std::to_string(step) + ": 1\r\n");
        else if (step < body.size()) peers[i]->Send(body.substr(step, 1));
      }
      ++step;
      std::this_thread::sleep_for(100ms);
    }
  });
  ExpectNormalClientServed();
  // The server closes every slow connection once its time-out has passed.
  auto until = std::chrono::steady_clock::now() + 20s;
  std::size_t closed = 0;
  while (std::chrono::steady_clock::now() < until) {
    closed = 0;
    for (auto& p : peers) {
      p->Poll();
      closed += p->closedByServer();
    }
    if (closed == peers.size()) break;
    std::this_thread::sleep_for(20ms);
  }
  done = true;
  drip.join();
  EXPECT_EQ(closed, peers.size());
  // A peer cut short in its body still learns why, in an envelope.
  const std::string& answer = peers.back()->received();
  std::size_t json = answer.find("{\"gmt\"");
  ASSERT_NE(json, std::string::npos) << answer;
  EXPECT_EQ(Json::parse(answer.substr(json), nullptr, false)["code"], codes::kMalformedPackage);
  ExpectNormalClientServed();
}

class ConnectionLimitTest : public SlowPeerTest {
 protected:
  ConnectionLimitTest() : SlowPeerTest({.headerTimeout = 20s, .maxConnections = 3}) {}
};

TEST_F(ConnectionLimitTest, ConnectionsBeyondTheLimitAreRefusedWithACode) {
  std::vector<std::unique_ptr<Peer>> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<Peer>(server.port()));
    held.back()->Send("POST / HTTP/1.1\r\n");
  }
  // Let the server take up the three before the fourth arrives.
  std::this_thread::sleep_for(200ms);
  Peer extra(server.port());
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!extra.closedByServer() && std::chrono::steady_clock::now() < until) {
    extra.Poll();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(extra.closedByServer());
  // Refused once, with a status and an envelope that says why, not by a bare close.
  EXPECT_TRUE(extra.received().starts_with("HTTP/1.1 503")) << extra.received();
  EXPECT_EQ(LastEnvelope(extra)["code"], codes::kServerError) << extra.received();
  for (auto& p : held) {
    p->Poll();
    EXPECT_FALSE(p->closedByServer()) << "within the limit, well inside the time-out";
  }
  // Once they go, the server takes new connections again.
  held.clear();
  bool served = false;
  for (int attempt = 0; attempt < 100 && !served; ++attempt) {
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Post("/", Echo(), "application/x-www-form-urlencoded");
    served = res && res->status == 200;
    if (!served) std::this_thread::sleep_for(20ms);
  }
  EXPECT_TRUE(served);
}

// One peer that keeps more slow connections open than the server has places, opening a new one
// whenever one is cut, holds only its own share: the players at other addresses are served.
class PerPeerLimitTest : public SlowPeerTest {
 protected:
  PerPeerLimitTest()
      : SlowPeerTest({.headerTimeout = 300ms, .bodyTimeout = 300ms, .maxConnections = 16, .maxConnectionsPerPeer = 4}) {}
};

TEST_F(PerPeerLimitTest, OnePeerReconnectingSlowlyCannotTakeTheServer) {
  std::vector<std::unique_ptr<Peer>> slow;
  int asked = 0, served = 0, refused = 0;
  // Long enough for the slow connections to be cut by the head deadline and opened again.
  const auto end = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < end || asked < 6) {
    for (auto& p : slow) p->Poll();
    for (auto& p : slow)
      if (p->closedByServer() && !p->received().empty()) refused += p->received().starts_with("HTTP/1.1 503");
    std::erase_if(slow, [](const std::unique_ptr<Peer>& p) { return p->closedByServer() || !p->connected(); });
    while (slow.size() < 24) {
      slow.push_back(std::make_unique<Peer>(server.port(), "127.0.0.2"));
      slow.back()->Send("POST / HTTP/1.1\r\n");
    }
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(5, 0);
    auto res = client.Post("/", Echo(), "application/x-www-form-urlencoded");
    ++asked;
    served += res && res->status == 200 && Json::parse(res->body, nullptr, false)["msg"][0]["params"] == Json::array({1});
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_EQ(served, asked);
  // The connections past its share were answered with the refusal before they were closed.
  EXPECT_GT(refused, 0);
}

// Kept-alive connections: served as long as the peer keeps them, by a fixed pool of workers that
// an idle connection does not hold.
class KeepAliveTest : public SlowPeerTest {
 protected:
  KeepAliveTest()
      : SlowPeerTest({.idleTimeout = 1s, .requestsPerConnection = 8, .workers = 2, .maxConnectionsPerPeer = 64}) {}
};

TEST_F(KeepAliveTest, ConnectionsStayOpenAcrossPausesAndRequestsAndEndAtTheirLimits) {
  // More requests than the HTTP library's default of five, with pauses shorter than the idle
  // time-out, on one connection; the last allowed one says it closes, and the server closes.
  Peer peer(server.port());
  for (std::size_t i = 1; i <= 8; ++i) {
    peer.Send(EchoRequest());
    peer.AwaitAnswers(i);
    ASSERT_EQ(peer.answers(), i) << peer.received();
    if (i < 8) {
      EXPECT_FALSE(peer.closedByServer()) << "answer " << i;
      std::this_thread::sleep_for(100ms);
    }
  }
  EXPECT_NE(peer.received().rfind("Connection: close"), std::string::npos);
  peer.AwaitClose();
  EXPECT_TRUE(peer.closedByServer());
  // Two requests sent in one write are both answered, in order.
  Peer pipelined(server.port());
  pipelined.Send(EchoRequest() + EchoRequest());
  pipelined.AwaitAnswers(2);
  EXPECT_EQ(pipelined.answers(), 2u) << pipelined.received();
  // An idle connection is closed once the idle time-out has passed, and not before.
  EXPECT_FALSE(pipelined.closedByServer());
  pipelined.AwaitClose();
  EXPECT_TRUE(pipelined.closedByServer());
}

TEST_F(KeepAliveTest, IdleConnectionsHoldNoWorker) {
  // Twenty kept-alive connections, ten times the workers, each answered and then left idle; each
  // is served again on the same connection, and a new client is served meanwhile.
  std::vector<std::unique_ptr<Peer>> peers;
  for (int i = 0; i < 20; ++i) {
    peers.push_back(std::make_unique<Peer>(server.port()));
    peers.back()->Send(EchoRequest());
  }
  for (auto& p : peers) {
    p->AwaitAnswers(1);
    EXPECT_EQ(p->answers(), 1u);
  }
  ExpectNormalClientServed();
  for (auto& p : peers) p->Send(EchoRequest());
  for (auto& p : peers) {
    p->AwaitAnswers(2);
    EXPECT_EQ(p->answers(), 2u);
    EXPECT_FALSE(p->closedByServer());
    EXPECT_EQ(LastEnvelope(*p)["msg"][0]["params"], Json::array({1}));
  }
}

// What a handler leaves for after its answer (freeing a town's tree) runs once the answer is out:
// here the work waits for the client to hold the answer, which it would never see if it ran first.
TEST(FrontTest, WorkLeftForAfterTheAnswerRunsOnceTheAnswerIsOut) {
  auto front = MakeHttpFront({.workers = 1}, [] { return std::string("refused"); }, "text/plain");
  std::atomic<bool> answered{false}, sawAnswer{false}, ran{false};
  front->Post("/", [&](const httplib::Request&, httplib::Response& res) {
    AfterAnswer([&] {
      for (int i = 0; i < 500 && !answered; ++i) std::this_thread::sleep_for(10ms);
      sawAnswer = answered.load();
      AfterAnswer([&] { ran = true; });  // work left by a work runs too
    });
    res.set_content("done", "text/plain");
  });
  const int port = front->bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { front->listen_after_bind(); });
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10, 0);
  auto res = client.Post("/", "x", "text/plain");
  answered = true;
  ASSERT_TRUE(res);
  EXPECT_EQ(res->body, "done");
  for (int i = 0; i < 1000 && !ran; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(sawAnswer);
  front->stop();
  serving.join();
  // Off the front's workers the work runs at once.
  bool now = false;
  AfterAnswer([&] { now = true; });
  EXPECT_TRUE(now);
}

}  // namespace
}  // namespace server
