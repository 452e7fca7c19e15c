#include "app/bellmeadow/players.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/files.h"
#include "server/api/seed.h"
#include "server/content/embedded.h"
#include "server/peers.h"
#include "src/config/app_data.h"
#include "src/platform/sdk/ridir_help.h"

namespace bellmeadow {

using engine::console::Args;
using engine::console::Result;

void RegisterPlayerCommands(engine::console::Console& console, server::content::Embedded* servers,
                            const server::Clock& clock) {
  console.Register("seed",
                   "seed FILE — writes the players (and records) of a seed file into the embedded server in one "
                   "transaction; a file with a bad row is refused whole",
                   [servers, &clock](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: seed FILE");
                     if (!servers) return Result::Fail("seed: needs the embedded server (no --content-url)");
                     std::ifstream in(a[1], std::ios::binary);
                     if (!in) return Result::Fail("seed: cannot read " + a[1]);
                     std::ostringstream text;
                     text << in.rdbuf();
                     server::SeedResult r =
                         server::Seed(servers->game().store(), servers->gameContent(), text.str(), clock.NowSeconds());
                     if (r.refusal) return Result::Fail("seed: " + a[1] + " refused, nothing written: " + r.refusal->text());
                     std::string said = "seed: " + std::to_string(r.players.size()) + " players";
                     for (const auto& [name, id] : r.players) said += "\n  " + name + " is user " + std::to_string(id);
                     return Result::Ok(said);
                   });
  auto peers = servers ? std::make_shared<server::PeerSessions>(
                             servers->game(), engine::Files::DataFolder() + "/sdk_token.key", clock)
                       : nullptr;
  console.Register(
      "peer",
      "peer NAME login | peer NAME call API ARGS... | peer NAME expect PATH VALUE — another player (account "
      "NAME, an SDK login) acting through its own session; ARGS are JSON values or texts, $me, $player, $OTHER",
      [peers](const Args& a) {
        const std::string usage =
            "usage: peer NAME login | peer NAME call API [ARGS...] | peer NAME expect PATH VALUE";
        if (!peers) return Result::Fail("peer: needs the embedded server (no --content-url)");
        if (a.size() < 3) return Result::Fail(usage);
        const std::string& name = a[1];
        const std::string& verb = a[2];
        server::PeerSessions::Outcome o;
        if (verb == "login" && a.size() == 3) {
          // The player's own account would end the player's session on the server.
          const auto& own = RIDIRHelp::Instance().sdkLoginRet;
          if (own && own->sdk_id == name) return Result::Fail("peer: " + name + " is the player's own account");
          o = peers->Login(name);
        } else if (verb == "call" && a.size() >= 4) {
          o = peers->Call(name, a[3], std::vector<std::string>(a.begin() + 4, a.end()), AppData::USER_ID);
        } else if (verb == "expect" && a.size() >= 5) {
          o = peers->Expect(name, a[3], engine::console::RestOf(a, 4));
        } else {
          return Result::Fail(usage);
        }
        return o.ok ? Result::Ok(o.text) : Result::Fail(o.text);
      });
}

}  // namespace bellmeadow
