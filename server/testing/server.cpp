/*
 * Runs a GameServer on a database in a temporary folder, while the handlers, the clock and the
 * database path live outside it. A restart therefore replaces the GameServer alone, and data,
 * handlers and time carry on. The constructor and both restarts go through StartGame.
 */
#include "server/testing/server.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "server/api/catalogue.h"
#include "server/api/robot.h"
#include "server/sdk_token.h"

namespace server::testing {

Server::Server(Options options) : options_(options), clock_(options.gmt) {
  std::string pattern = (std::filesystem::temp_directory_path() / "bm-server-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a modifiable string.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  dir_ = pattern;
  dbPath_ = dir_ + "/game.db";
  // The key must be settled before the APIs are registered, so that they and SdkToken use the same
  // one.
  if (options_.sdkKey.empty()) options_.sdkKey = NewSdkKey();
  if (options_.gameContent)
    RegisterGameApis(api_, {options_.gameContent, options_.sessionSeconds, options_.zip, options_.sdkKey,
                             options_.randomSeed});
  StartGame();
}

Server::~Server() {
  // The server goes first, since it uses the database inside the folder removed below.
  game_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string Server::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

std::string Server::requestUrl() const { return baseUrl() + "/?dev=master&{0}"; }

std::string Server::SdkToken(const std::string& sdkId, const std::string& fbId, std::int64_t validSeconds) {
  // Expiry follows the hand-set clock: at 1000 with 3600 valid seconds it is 4600, and moving the
  // clock past that outdates the token.
  return SignSdkToken(options_.sdkKey, sdkId, fbId, clock_.NowSeconds() + validSeconds);
}

void Server::Handle(const std::string& name, Handler handler, Access access) {
  api_.Register(name, access, std::move(handler));
}

void Server::Restart() {
  // Destroyed before the new one is built, so two servers do not share the database.
  game_.reset();
  StartGame();
}

void Server::RestartOnSamePort() {
  // Read while the old server still exists.
  int port = game_->port();
  game_.reset();
  StartGame(port);
}

// Port 0 lets the system choose a free one.
void Server::StartGame(int port) {
  ServerOptions options;
  options.port = port;
  options.dbPath = dbPath_;
  options.zip = options_.zip;
  options.developerMode = options_.developerMode;
  options.connections = options_.connections;
  game_ = std::make_unique<GameServer>(options, api_, clock_);
  if (options_.gameContent) EnsureRobotFriend(game_->store(), *options_.gameContent, clock_.NowSeconds());
  std::string error;
  if (!game_->Start(&error)) throw std::runtime_error(error);
}

}  // namespace server::testing
