// The game server's HTTP front on loopback: every path answers a package posted as a form
// (POST) or sent as a query (GET) with an answer envelope, HTTP status 200, also when the package
// or the HTTP request is refused (the envelope's "code" says why; a path or Range field too long
// for the front, server/http_front.h, too). Paths under the content root's mount are its files.
// Each connection runs on its own thread, up to a limit; a peer too slow to send its request loses
// its connection. Stop is graceful.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "server/api/api.h"
#include "server/api/package_runner.h"
#include "server/clock.h"
#include "server/store/store.h"
#include "server/wire/package.h"

namespace httplib {
class Server;
}

namespace server {

namespace content {
class ContentRoot;
}

// How long a peer may take and how many connections are open at once (server/http_front.h). A
// request's line and headers must arrive within headerTimeout and its body within bodyTimeout, or
// the connection is closed (after an envelope when the request can still be answered). One
// address may hold at most maxConnectionsPerPeer of the connections, so a peer that opens slow
// connections again and again cannot take the places of the other players; a connection past
// either limit is answered with a refusal and closed.
struct ConnectionLimits {
  std::chrono::milliseconds headerTimeout{5000};
  std::chrono::milliseconds bodyTimeout{30000};
  std::chrono::milliseconds writeTimeout{5000};  // each wait for the peer to take more of an answer
  // A kept-alive connection waits this long for its next request, and serves this many: a phone
  // sends a package every few seconds and keeps its connection between them.
  std::chrono::milliseconds idleTimeout{60000};
  std::size_t requestsPerConnection = 10000;
  // The threads that run requests: enough for a full group of writes and every reader at once.
  std::size_t workers = 96;
  std::size_t maxConnections = 8192;         // a connection beyond them is refused with a code
  std::size_t maxConnectionsPerPeer = 1024;  // the same for one peer address
};

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;                        // 0: any free port, see GameServer::port
  std::string dbPath;
  bool zip = false;                    // "*" fields and answers as base64 zlib streams
  bool developerMode = false;          // developer APIs allowed
  std::size_t maxBodyBytes = 4 << 20;  // body of a post
  wire::DecodeLimits limits;
  ConnectionLimits connections;
  std::shared_ptr<content::ContentRoot> content;  // static files under its mount path, if set
};

class GameServer {
 public:
  // Opens the store; throws store::StoreError.
  GameServer(ServerOptions options, const Api& api, const Clock& clock);
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Binds and starts serving; false (and the reason) when the address cannot be bound.
  bool Start(std::string* error = nullptr);
  // Ends delays in progress, lets running packages finish, and closes the port.
  void Stop();
  int port() const { return port_; }
  store::Store& store() { return *store_; }
  const ServerOptions& options() const { return options_; }

  // The exchange itself, without HTTP: the answer body for a form body or a query.
  std::string AnswerForm(std::string_view body, std::string_view contentType);
  std::string AnswerQuery(std::string_view query);

  // Test hooks: rewrite an answer before it is encoded (the package is null when it could not
  // be decoded), or the encoded body before it is sent. What was stored for replay is unchanged.
  using AnswerHook = std::function<void(const wire::Package*, wire::Answer&)>;
  using BodyHook = std::function<void(std::string&)>;
  void SetAnswerHook(AnswerHook hook);
  void SetBodyHook(BodyHook hook);

  // Test switches of the program's console, for the packages that come over HTTP (a peer's
  // AnswerForm is never touched). Each applies to the next `count` packages holding a request of
  // `api` (empty: any package); a count below 0 lasts until ClearTestAnswers.
  // Held: the package runs and its answer is kept for a resend, but the answer is not sent: the
  // worker waits until ClearTestAnswers or Stop, by when the client has given the fetch up.
  void HoldAnswers(int count, std::string api);
  // Coded: the package does not run; each of its requests is answered `text` under the package
  // code `code`.
  void AnswerWithCode(int code, int count, std::string api, std::string text);
  // Ends both switches and lets the held answers go.
  void ClearTestAnswers();
  // The answers held since the start.
  int heldAnswers() const;

 private:
  struct TestSwitch {
    int count = 0;  // 0: off
    std::string api;
    bool Takes(const wire::Package& package);
  };
  wire::DecodeResult DecodeBody(std::string_view body, std::string_view contentType) const;
  // The answer of a package that came over HTTP, with the test switches applied.
  std::string ReplyOverHttp(const wire::DecodeResult& decoded);

  std::string Reply(const wire::DecodeResult& decoded);
  std::string Encode(const wire::Package* package, wire::Answer answer);

  ServerOptions options_;
  [[maybe_unused]] const Clock& clock_;
  std::unique_ptr<store::Store> store_;
  StopSignal stop_;
  PackageRunner runner_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  int port_ = 0;
  std::mutex hookMutex_;
  AnswerHook answerHook_;
  BodyHook bodyHook_;
  mutable std::mutex testMutex_;
  std::condition_variable testReleased_;
  TestSwitch hold_, coded_;
  int code_ = 0;
  std::string codeText_;
  int held_ = 0;
  std::uint64_t releases_ = 0;  // raised by each release; a held answer waits for a change
  bool stopping_ = false;
};

}  // namespace server
