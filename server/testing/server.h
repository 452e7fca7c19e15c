// The game server in-process for tests: an ephemeral port on 127.0.0.1, a fresh database in a
// temporary folder (removed at the end), a hand-set clock, handlers the test registers and,
// with Options::gameContent, the game's own APIs.
//
//   server::testing::Server server;
//   server.Handle("test.echo", [](server::Context& c) { return server::Message::Ok({{"p", c.params()}}); });
//   post to server.baseUrl() + "/", or use server.requestUrl() as the client's request address.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/clock.h"
#include "server/game_server.h"

namespace server::testing {

struct Options {
  bool zip = false;
  bool developerMode = false;
  std::int64_t gmt = 1'700'000'000;  // the clock's first reading
  // When set, the game's APIs ("game.login", "game.init", ...) are registered with it.
  std::shared_ptr<const GameContent> gameContent = nullptr;
  std::int64_t sessionSeconds = 24 * 60 * 60;
  ConnectionLimits connections{};  // tests of slow peers shorten the time-outs
  // The key SDK tokens are signed with; empty: a new random key for this server.
  std::string sdkKey{};
  // Seeds the rolls of products and mine drops; 0: a random seed.
  std::uint64_t randomSeed = 0;
};

class Server {
 public:
  explicit Server(Options options = {});  // starts at once; throws std::runtime_error on failure
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  int port() const { return game_->port(); }
  // "http://127.0.0.1:PORT"
  std::string baseUrl() const;
  // The client's request address: for a post its scheme, host, port, path and "dev" are used;
  // for a query {0} receives the package's query text.
  std::string requestUrl() const;

  Api& api() { return api_; }
  ManualClock& clock() { return clock_; }
  store::Store& store() { return game_->store(); }
  GameServer& game() { return *game_; }
  const std::string& dbPath() const { return dbPath_; }

  // Registers a handler (public by default: test packages often have no token).
  void Handle(const std::string& name, Handler handler, Access access = Access::kPublic);
  std::string CreateSession(std::int64_t userId) { return store().CreateSession(userId); }
  const std::string& sdkKey() const { return options_.sdkKey; }
  // An SDK token this server accepts for the ids until `validSeconds` past its clock.
  std::string SdkToken(const std::string& sdkId, const std::string& fbId = "", std::int64_t validSeconds = 3600);

  // Stops the server and starts a new one on the same database, handlers and clock (a new port).
  void Restart();
  // The same on the port it had, as a restarted server would come back for its clients.
  void RestartOnSamePort();
  void Stop() { game_->Stop(); }

 private:
  void StartGame(int port = 0);

  Options options_;
  std::string dir_;
  std::string dbPath_;
  Api api_;
  ManualClock clock_;
  std::unique_ptr<GameServer> game_;
};

}  // namespace server::testing
