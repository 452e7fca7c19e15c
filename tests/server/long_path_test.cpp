// What a stranger's long paths and Range fields cost the server: routing compares paths and never
// runs a regular expression over one (over an 8 KB path it recursed once per byte and left
// megabytes of stack resident on each worker), a path past the front's bound is refused with HTTP
// 414, and a Range field too long for the library's range parser (another such expression) with
// 416, before anything else reads the request.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/api/api.h"
#include "server/clock.h"
#include "server/content/content_root.h"
#include "server/game_server.h"
#include "server/http_front.h"
#include "server/wire/codes.h"
#include "server/wire/package.h"
#include "server_client.h"

namespace server {
namespace {

namespace fs = std::filesystem;
using wire::Json;

// This process's resident size in kB, from /proc/self/status.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

int Connect(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// What the server sends on fd until it has sent a whole answer (its head and Content-Length
// bytes) or closes the connection, at most 10 s; `closed` tells whether it closed.
std::string ReadAnswer(int fd, bool* closed = nullptr) {
  std::string got;
  if (closed) *closed = false;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    std::size_t head = got.find("\r\n\r\n");
    if (head != std::string::npos) {
      std::size_t at = got.find("Content-Length: ");
      if (at != std::string::npos && at < head && got.size() >= head + 4 + std::stoul(got.substr(at + 16))) return got;
    }
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
      if (closed) *closed = true;
      return got;
    }
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

std::string Request(const std::string& method, const std::string& path, const std::string& body = "") {
  std::string text = method + " " + path + " HTTP/1.1\r\nHost: x\r\n";
  if (method == "POST")
    text += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + body;
}

int Status(const std::string& answer) { return answer.size() > 12 ? std::atoi(answer.c_str() + 9) : 0; }

Json Envelope(const std::string& answer) {
  std::size_t json = answer.find("\r\n\r\n");
  return json == std::string::npos ? Json() : Json::parse(answer.substr(json + 4), nullptr, false);
}

// A game server with a content root under a temporary folder, on its default connection limits
// (96 workers).
class LongPathTest : public ::testing::Test {
 protected:
  LongPathTest() {
    std::string pattern = (fs::temp_directory_path() / "bm-longpath-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    fs::create_directories(dir_ + "/root/Android");
    std::ofstream(dir_ + "/root/Android/version.txt") << "list";
    api_.Register("test.echo", Access::kPublic, [](Context& c) { return Message::Ok(Json{{"params", c.params()}}); });
    ServerOptions options;
    options.dbPath = dir_ + "/game.db";
    options.content = std::make_shared<content::ContentRoot>(dir_ + "/root");
    game_ = std::make_unique<GameServer>(options, api_, clock_);
    if (!game_->Start()) throw std::runtime_error("the server did not start");
  }
  ~LongPathTest() override {
    game_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  int port() const { return game_->port(); }

  std::string dir_;
  Api api_;
  ManualClock clock_{1'700'000'000};
  std::unique_ptr<GameServer> game_;
};

// Paths just short of the library's 8 KB request line.
std::string LongPath(const std::string& start) { return start + std::string(8000 - start.size(), 'a'); }

// A GET with a Range field of 8 KB.
std::string LongRange(const std::string& path) {
  std::string range = "bytes=0-0";
  while (range.size() < 8000) range += ",0-0";
  return "GET " + path + " HTTP/1.1\r\nHost: x\r\nRange: " + range + "\r\n\r\n";
}

TEST_F(LongPathTest, TwoHundredLongPathsFromStrangersGrowTheServerByLittle) {
  // One request a connection, all sent at once so that many workers serve them.
  const std::vector<std::string> kinds = {Request("GET", LongPath("/")), Request("GET", LongPath("/cdn/")),
                                          Request("POST", LongPath("/"), "dev=master"),
                                          LongRange("/cdn/Android/version.txt")};
  const long before = ResidentKb();
  std::vector<int> peers;
  for (int i = 0; i < 200; ++i) peers.push_back(Connect(port()));
  for (std::size_t i = 0; i < peers.size(); ++i) {
    ASSERT_GE(peers[i], 0);
    const std::string& text = kinds[i % kinds.size()];
    ASSERT_EQ(send(peers[i], text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
  }
  int answered = 0;
  for (int fd : peers) {
    if (Status(ReadAnswer(fd)) > 0) ++answered;
    close(fd);
  }
  const long after = ResidentKb();
  EXPECT_EQ(answered, 200);
  std::printf("resident before %ld kB, after %ld kB: %+ld kB for 200 requests with 8 KB paths or Range fields\n",
              before, after,
              after - before);
  EXPECT_LE(after - before, 64 * 1024) << "kB grown";
}

// A path past the bound, and a Range field past its own, are refused as such on each route, and the
// connection is closed (a refused post's body is never read); within the bounds requests are
// routed as before.
TEST_F(LongPathTest, APathPastTheBoundIsRefusedAndOneWithinItIsRouted) {
  const std::string within(kMaxPathBytes - 5, 'b');
  const std::string echo = test::Package({R"([["test.echo",[1]]])"});
  struct Case {
    const char* what;
    std::string request;
    int status;    // of the answer
    int code;      // the envelope's; -1: no envelope
    bool refused;  // a refusal of the path or range, and the connection closed after it
  };
  const std::vector<Case> cases = {
      {"a long content path", Request("GET", LongPath("/cdn/")), 414, -1, true},
      {"a long query path", Request("GET", LongPath("/") + "?x=1"), 200, codes::kMalformedPackage, true},
      {"a long package path", Request("POST", LongPath("/"), echo), 200, codes::kMalformedPackage, true},
      {"a package path just past the bound", Request("POST", "/" + within + "bbbbb", echo), 200,
       codes::kMalformedPackage, true},
      {"a vendor path past the bound", Request("POST", std::string(wire::kVendorPayPath) + "/" + within, "a=1"), 200,
       codes::kMalformedPackage, true},
      {"a content path within the bound", Request("GET", "/cdn/" + within), 404, -1, false},
      {"a content file", Request("GET", "/cdn/Android/version.txt?v=3"), 200, -1, false},
      {"a package path at the bound", Request("POST", "/" + within + "bbbb", echo), 200, codes::kSuccess, false},
      {"a long Range on a content file", LongRange("/cdn/Android/version.txt"), 416, -1, true},
      {"a long Range on a query", LongRange("/?x=1"), 200, codes::kMalformedPackage, true},
      {"a short Range", "GET /cdn/Android/version.txt HTTP/1.1\r\nHost: x\r\nrange: bytes=0-3\r\n\r\n", 206, -1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = Connect(port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, c.request.data(), c.request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.request.size()));
    const std::string answer = ReadAnswer(fd);
    EXPECT_EQ(Status(answer), c.status) << answer.substr(0, 300);
    if (c.code >= 0) {
      EXPECT_EQ(Envelope(answer)["code"], c.code) << answer.substr(0, 300);
    }
    EXPECT_EQ(answer.find(" is too long") != std::string::npos, c.refused) << answer.substr(0, 300);
    if (c.status == 200 && c.code < 0) {
      EXPECT_NE(answer.find("\r\n\r\nlist"), std::string::npos);
    }
    // A connection kept open takes the next request; a refused one is closed.
    const std::string next = Request("GET", "/cdn/Android/version.txt");
    send(fd, next.data(), next.size(), MSG_NOSIGNAL);
    bool closed = false;
    const std::string more = ReadAnswer(fd, &closed);
    EXPECT_EQ(closed && more.empty(), c.refused) << more.substr(0, 200);
    close(fd);
  }
}

}  // namespace
}  // namespace server
