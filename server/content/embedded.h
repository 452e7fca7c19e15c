// The reference servers inside the client's process: the game server and the content server on
// one loopback port (ephemeral), the database and the content root under a data folder.
#pragma once

#include <memory>
#include <string>

#include "server/api/api.h"
#include "server/api/game_content.h"
#include "server/clock.h"
#include "server/content/content_root.h"
#include "server/game_server.h"

namespace server::content {

// The folder of a shipped tree that holds the game server's content (server/, tables/).
inline constexpr const char* kShippedGameContent = "GameServer";

class Embedded {
 public:
  // Throws std::runtime_error when the database cannot be opened or no port can be bound, and
  // ContentError when the game content (tables, starting town) under `gameContent` cannot be read.
  // SDK logins are accepted with tokens signed with `sdkKey` (see server/sdk_token.h); without a
  // key they are refused. The game server reads `clock` (which must outlive it) or, without one,
  // the system clock.
  Embedded(const std::string& dbPath, const std::string& contentRoot, const std::string& gameContent,
           const std::string& sdkKey = {}, const Clock* clock = nullptr);
  ~Embedded();

  int port() const { return game_->port(); }
  // "http://127.0.0.1:PORT"
  std::string baseUrl() const;
  // The content server's base address (CDN_HOST): baseUrl + the mount.
  std::string contentUrl() const { return baseUrl() + content_->mount(); }
  // The game server's request address (a version entry's ReleaseServers[0]).
  std::string requestUrl() const { return baseUrl() + "/"; }
  ContentRoot& content() { return *content_; }
  GameServer& game() { return *game_; }
  // The game content the game server plays by.
  const GameContent& gameContent() const { return *gameContent_; }

 private:
  Api api_;
  SystemClock clock_;
  std::shared_ptr<ContentRoot> content_;
  std::shared_ptr<const GameContent> gameContent_;
  std::unique_ptr<GameServer> game_;
};

}  // namespace server::content
