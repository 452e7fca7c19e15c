// Other players in the same process as the player: each peer logs its account in through a
// session of its own (an SDK login of sdk_id NAME, signed with the key the account SDK stand-in
// shares with the server) and sends packages straight to the game server's exchange, as another
// phone would. Nothing here touches the player's session, request queue or mirror: what a peer
// did reaches the player only through the server. Tokens stay in memory and are never printed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/game_server.h"
#include "server/wire/package.h"

namespace server {

class PeerSessions {
 public:
  // `keyFile` holds the shared SDK key (read at each login); `clock` dates the login tokens.
  PeerSessions(GameServer& server, std::string keyFile, const Clock& clock)
      : server_(server), keyFile_(std::move(keyFile)), clock_(clock) {}

  // What to print; `ok` false for a usage error or a refusal (the text says why).
  struct Outcome {
    bool ok = false;
    std::string text;
  };

  Outcome Login(const std::string& name);
  // One package of one request as the peer. Each argument is a JSON value, or "$me" (the peer's
  // user id), "$player" (`playerId`) or "$NAME" (the user id of peer NAME).
  Outcome Call(const std::string& name, const std::string& api, const std::vector<std::string>& args,
               std::int64_t playerId);
  // Compares a member of the peer's last answer (a dotted path of keys and list indices, e.g.
  // "code" or "treeList.7.state") with a JSON value, or with a text as it stands.
  Outcome Expect(const std::string& name, const std::string& path, const std::string& value) const;

  std::optional<std::int64_t> UserId(const std::string& name) const;
  bool LoggedIn(const std::string& name) const { return peers_.count(name) > 0; }

 private:
  struct Peer {
    std::int64_t userId = 0;
    std::string token;
    int pkgIndex = 0;
    wire::Json last;  // the last answer's message (or the package's envelope when it failed whole)
  };
  wire::Json Send(const std::string& request, const Peer* peer);

  GameServer& server_;
  std::string keyFile_;
  const Clock& clock_;
  std::map<std::string, Peer> peers_;
};

}  // namespace server
