/*
 * Registers console commands that drive the embedded game server and compare town states. `seed`
 * and `serveranswers` work on the server directly, while `peer` goes through sessions kept in one
 * shared PeerSessions object. `remembermap` and `expectsamemap` share a map of named texts. The
 * handlers run long after registration, so they hold shared state by shared pointer and look up
 * the current town on each call. Commands that need the embedded server fail with a message when
 * it is null.
 */
#include "app/bellmeadow/players.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/core/files.h"
#include "server/api/seed.h"
#include "server/content/embedded.h"
#include "server/peers.h"
#include "src/config/app_data.h"
#include "src/map/map_ctrller.h"
#include "src/platform/sdk/ridir_help.h"

namespace bellmeadow {

using engine::console::Args;
using engine::console::Result;

// The handlers keep the `servers` pointer and a reference to `clock`, but their own copy of
// `scriptFolder`, so the caller's string may go away after this call.
void RegisterPlayerCommands(engine::console::Console& console, server::content::Embedded* servers,
                            const server::Clock& clock, const std::string& scriptFolder) {
  console.Register("seed",
                   "seed FILE — writes the players (and records) of a seed file into the embedded server in one "
                   "transaction; a file with a bad row is refused whole (a relative FILE lies beside the script)",
                   [servers, &clock, scriptFolder](const Args& a) {
                     // a[0] is the command's own name, so one argument makes a size of 2.
                     if (a.size() != 2) return Result::Fail("usage: seed FILE");
                     if (!servers) return Result::Fail("seed: needs the embedded server (no --content-url)");
                     std::filesystem::path file = a[1];
                     // An absolute path is used as given, and so is a relative one when no script
                     // folder is set; that one then depends on the working directory.
                     if (file.is_relative() && !scriptFolder.empty()) file = std::filesystem::path(scriptFolder) / file;
                     std::ifstream in(file, std::ios::binary);
                     if (!in) return Result::Fail("seed: cannot read " + a[1]);
                     std::ostringstream text;
                     text << in.rdbuf();
                     server::SeedResult r =
                         server::Seed(servers->game().store(), servers->gameContent(), text.str(), clock.NowSeconds());
                     // The refusal is tested before the player list is read, and its text becomes
                     // the command's failure, so a script stops trusting the seed at this point.
                     if (r.refusal) return Result::Fail("seed: " + a[1] + " refused, nothing written: " + r.refusal->text());
                     std::string said = "seed: " + std::to_string(r.players.size()) + " players";
                     for (const auto& [name, id] : r.players) said += "\n  " + name + " is user " + std::to_string(id);
                     return Result::Ok(said);
                   });
  // Test switches of the embedded game server: answers that do not come, or that carry a code.
  console.Register(
      "serveranswers",
      "serveranswers hold N|on [API] | serveranswers code CODE N|on [API|-] [TEXT] | serveranswers held N | "
      "serveranswers off — the embedded game server withholds the answers of the next N packages (holding a "
      "request of API; `on`: until off; each package runs and a resend gets its kept answer), or answers them "
      "with the package code CODE and TEXT for each request without running them; `held N` fails unless N "
      "answers were withheld since the start; `off` ends both and lets the withheld answers go",
      [servers](const Args& a) {
        const std::string usage =
            "usage: serveranswers hold N|on [API] | serveranswers code CODE N|on [API] [TEXT] | serveranswers held N | "
            "serveranswers off";
        if (!servers) return Result::Fail("serveranswers: needs the embedded server (no --content-url)");
        if (a.size() < 2) return Result::Fail(usage);
        server::GameServer& game = servers->game();
        // Reads the package count: "on" becomes -1, and a number must be above 0. A typed -1 or 0
        // is therefore refused and cannot be mistaken for "on".
        auto count = [](const std::string& word, int& n) {
          if (word == "on") return n = -1, true;
          return engine::console::ParseInt(word, n) && n > 0;
        };
        int n = 0, code = 0;
        if (a[1] == "off" && a.size() == 2) {
          game.ClearTestAnswers();
          return Result::Ok("serveranswers: off; " + std::to_string(game.heldAnswers()) + " answers were withheld");
        }
        // A word that is not a number fails this condition and falls through to the usage text at
        // the end, as do the other malformed forms.
        if (a[1] == "held" && a.size() == 3 && engine::console::ParseInt(a[2], n)) {
          const int held = game.heldAnswers();
          if (held != n) return Result::Fail("serveranswers: " + std::to_string(held) + " answers were withheld, not " + a[2]);
          return Result::Ok("serveranswers: " + a[2] + " answers were withheld");
        }
        if (a[1] == "hold" && (a.size() == 3 || a.size() == 4) && count(a[2], n)) {
          const std::string api = a.size() == 4 ? a[3] : std::string();
          game.HoldAnswers(n, api);
          // The reply follows the count: n = 1 gives "1 package", n = 3 gives "3 packages", and a
          // negative n gives "every package".
          return Result::Ok("serveranswers: withholding the answers of " +
                            (n < 0 ? std::string("every package") : a[2] + (n == 1 ? " package" : " packages")) + (api.empty() ? "" : " holding " + api));
        }
        // The code must not be 0. In `serveranswers code 7 2 - too late` the code is 7, the count
        // 2, "-" leaves the API empty so that a text can follow, and the text starts at word 5,
        // "too".
        if (a[1] == "code" && a.size() >= 4 && engine::console::ParseInt(a[2], code) && code != 0 && count(a[3], n)) {
          const std::string api = a.size() >= 5 && a[4] != "-" ? a[4] : std::string();
          const std::string text =
              a.size() >= 6 ? engine::console::RestOf(a, 5) : "answered " + a[2] + " by the console's test switch";
          game.AnswerWithCode(code, n, api, text);
          return Result::Ok("serveranswers: answering " +
                            (n < 0 ? std::string("every package") : a[3] + (n == 1 ? " package" : " packages")) +
                            (api.empty() ? "" : " holding " + api) + " with code " + a[2]);
        }
        return Result::Fail(usage);
      });
  // The town's `map` text kept under a name, to show that a town comes back exactly as it was.
  auto maps = std::make_shared<std::map<std::string, std::string>>();
  console.Register("remembermap", "remembermap NAME — keeps the town's whole `map` text under NAME",
                   [maps](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: remembermap NAME");
                     if (!MapCtrller::I) return Result::Fail("remembermap: no town");
                     (*maps)[a[1]] = MapCtrller::I->Dump();
                     return Result::Ok("remembermap: kept as " + a[1]);
                   });
  console.Register("expectsamemap", "expectsamemap NAME — fails unless the town's whole `map` text equals NAME's",
                   [maps](const Args& a) {
                     if (a.size() != 2) return Result::Fail("usage: expectsamemap NAME");
                     auto it = maps->find(a[1]);
                     if (it == maps->end()) return Result::Fail("expectsamemap: nothing kept as " + a[1]);
                     if (!MapCtrller::I) return Result::Fail("expectsamemap: no town");
                     const std::string now = MapCtrller::I->Dump();
                     // The whole texts decide the result; the line search below only finds
                     // something useful to print.
                     if (now == it->second) return Result::Ok("expectsamemap: the same as " + a[1]);
                     // The first line that differs.
                     std::istringstream was(it->second), is(now);
                     std::string l1, l2;
                     // Stops at the first differing pair or when one text runs out. If no pair
                     // differs, one text merely goes on longer, which the message after the loop
                     // reports.
                     while (std::getline(was, l1) && std::getline(is, l2))
                       if (l1 != l2) return Result::Fail("expectsamemap: was \"" + l1 + "\", is \"" + l2 + "\"");
                     return Result::Fail("expectsamemap: the texts differ in length");
                   });
  // One object serves every `peer` command, so a login made by one command is there for a later
  // `call` or `expect`. It stays null without the embedded server, which the handler checks first.
  auto peers = servers ? std::make_shared<server::PeerSessions>(
                             servers->game(), engine::Files::DataFolder() + "/sdk_token.key", clock)
                       : nullptr;
  console.Register(
      "peer",
      "peer NAME login [elsewhere] | peer NAME call API ARGS... | peer NAME expect PATH VALUE (PATH . for a bare answer) — another player (account "
      "NAME, an SDK login) acting through its own session; ARGS are JSON values or texts, $me, $player, $OTHER; "
      "`login elsewhere` lets NAME be the player's own account, logging in on another device",
      [peers](const Args& a) {
        const std::string usage =
            "usage: peer NAME login [elsewhere] | peer NAME call API [ARGS...] | peer NAME expect PATH VALUE";
        if (!peers) return Result::Fail("peer: needs the embedded server (no --content-url)");
        // Each form has at least a name and a verb, so a[1] and a[2] may be read after this.
        if (a.size() < 3) return Result::Fail(usage);
        const std::string& name = a[1];
        const std::string& verb = a[2];
        server::PeerSessions::Outcome o;
        if (verb == "login" && (a.size() == 3 || (a.size() == 4 && a[3] == "elsewhere"))) {
          // The player's own account would end the player's session on the server: only when asked
          // for, as the same account logging in on another device.
          const auto& own = RIDIRHelp::Instance().sdkLoginRet;
          // The login branch has already limited the words to three, or four with "elsewhere", so
          // the size alone tells the forms apart.
          const bool elsewhere = a.size() == 4;
          // `own` is tested before it is dereferenced; while there is no SDK login result, no name
          // is held back.
          if (own && own->sdk_id == name && !elsewhere)
            return Result::Fail("peer: " + name + " is the player's own account (`login elsewhere` ends its session)");
          o = peers->Login(name);
        } else if (verb == "call" && a.size() >= 4) {
          // The API's arguments begin at the fifth word and may be none. The player's id is read
          // now, not at registration, so it is the one current when the command runs.
          o = peers->Call(name, a[3], std::vector<std::string>(a.begin() + 4, a.end()), AppData::USER_ID);
        } else if (verb == "expect" && a.size() >= 5) {
          // The expected value is the rest of the line from the fifth word, so it may consist of
          // several words.
          o = peers->Expect(name, a[3], engine::console::RestOf(a, 4));
        } else {
          return Result::Fail(usage);
        }
        return o.ok ? Result::Ok(o.text) : Result::Fail(o.text);
      });
}

}  // namespace bellmeadow
