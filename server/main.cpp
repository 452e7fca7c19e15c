// bellmeadow-server: the reference game server (and content server) on 127.0.0.1 until SIGINT or
// SIGTERM. Usage() lists the options.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <string>
#include <string_view>

#include "server/api/catalogue.h"
#include "server/api/robot.h"
#include "server/api/seed.h"
#include "server/content/content_root.h"
#include "server/game_server.h"
#include "server/sdk_token.h"

namespace {

constexpr const char* kUsage =
    "usage: bellmeadow-server --port P --db FILE [options]\n"
    "  --port P               serve on 127.0.0.1:P (0: any free port, printed at start)\n"
    "  --db FILE              the SQLite database of the players (created when missing)\n"
    "  --sdk-key-file FILE    the key the account SDK signs its login tokens with (created with a\n"
    "                         new key when missing, mode 0600); without it SDK logins are refused\n"
    "  --content-root DIR     also serve the published content under DIR at /cdn/\n"
    "  --game-content DIR     the game content (starting town, item prices); default the content\n"
    "                         folder the server was built from\n"
    "  --seed FILE            write the players (and records) of a seed file before serving; a\n"
    "                         file with a bad row is refused whole and the server does not start\n"
    "  --zip                  request fields and answers as base64 zlib streams\n"
    "  --dev                  developer mode: name-only logins and developer APIs allowed\n"
    "  --help                 this text\n";

// Returns the exit status 2, so main can write `return Usage(...)` for any command line it turns
// down. Status 1 is kept for a start that fails after the options were accepted, such as a key
// file, a seed file or an exception.
int Usage(const std::string& why) {
  std::cerr << "bellmeadow-server: " << why << "\n" << kUsage;
  return 2;
}

// The length limit comes first so the sum cannot overflow: five digits give at most 99999, which
// the last line then compares with 65535. Signs and spaces are refused, leading zeros are not
// ("00080" gives 80). `port` is written even when the result is false ("70000" leaves 70000 in
// it), so callers must not use it then.
bool ParsePort(std::string_view text, int& port) {
  if (text.empty() || text.size() > 5) return false;
  port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    port = port * 10 + (c - '0');
  }
  return port <= 65535;
}

}  // namespace

int main(int argc, char** argv) {
  server::ServerOptions options;
  bool havePort = false;
  std::string gameContent = server::DefaultContentFolder();
  std::string sdkKeyFile;
  std::string seedFile;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Only says that another argument follows. The branches below take that argument as it stands,
    // even if it looks like an option, and `++i` keeps the loop from reading it again.
    bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--port" && hasValue) {
      if (!ParsePort(argv[++i], options.port)) return Usage("--port needs a number from 0 to 65535");
      havePort = true;
    } else if (arg == "--db" && hasValue) {
      options.dbPath = argv[++i];
    } else if (arg == "--zip") {
      options.zip = true;
    } else if (arg == "--dev") {
      options.developerMode = true;
    } else if (arg == "--game-content" && hasValue) {
      gameContent = argv[++i];
    } else if (arg == "--seed" && hasValue) {
      seedFile = argv[++i];
    } else if (arg == "--sdk-key-file" && hasValue) {
      sdkKeyFile = argv[++i];
    } else if (arg == "--content-root" && hasValue) {
      std::string root = argv[++i];
      std::error_code ec;
      // The overload with an error_code reports a missing or unreadable path as false instead of
      // throwing, which matters because this loop runs outside the try block below.
      if (!std::filesystem::is_directory(root, ec)) return Usage("--content-root " + root + " is not a folder");
      options.content = std::make_shared<server::content::ContentRoot>(root);
    } else if (!hasValue &&
               (arg == "--port" || arg == "--db" || arg == "--game-content" || arg == "--sdk-key-file" || arg == "--seed" ||
                arg == "--content-root")) {
      // Reached when one of these options is the last argument. Without this branch it would fall
      // through and be reported as unknown.
      return Usage(std::string(arg) + " needs a value");
    } else {
      return Usage("unknown argument " + std::string(arg));
    }
  }
  // A flag is needed because 0 is a valid port, so the number alone cannot tell "--port 0" from no
  // port at all. The database path needs none: an empty one counts as missing.
  if (!havePort) return Usage("--port is required");
  if (options.dbPath.empty()) return Usage("--db is required");
  std::string sdkKey;
  if (!sdkKeyFile.empty()) {
    std::string error;
    auto key = server::LoadOrCreateSdkKey(sdkKeyFile, &error);
    if (!key) {
      std::cerr << "bellmeadow-server: " << error << "\n";
      return 1;
    }
    sdkKey = std::move(*key);
  }

  // Signals are taken by sigwait below, never by the server's threads.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before any server thread is started, since a new thread inherits the mask of its
  // creator. A thread with these signals unblocked could take SIGINT by its default action and end
  // the process without Stop. A signal that arrives while the server is still loading or seeding
  // stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // Declared outside the try block, so both are destroyed after `game`, which is built from them.
  server::Api api;
  server::SystemClock clock;
  try {
    server::GameApiOptions apis;
    apis.content = server::GameContent::Load(gameContent);
    apis.compress = options.zip;
    apis.sdkKey = sdkKey;
    // `apis` is passed here but its content is used again below, by the robot friend and the
    // seeding, so it must stay whole.
    server::RegisterGameApis(api, apis);
    server::GameServer game(options, api, clock);
    // This and the seeding write to the store before Start, so they are done before the server is
    // listening.
    if (server::EnsureRobotFriend(game.store(), *apis.content, clock.NowSeconds()))
      std::cout << "bellmeadow-server: the robot friend's town was created" << std::endl;
    if (!seedFile.empty()) {
      // Binary mode hands Seed the bytes of the file as they are, without line-end conversion.
      std::ifstream in(seedFile, std::ios::binary);
      if (!in) {
        std::cerr << "bellmeadow-server: cannot read the seed file " << seedFile << "\n";
        return 1;
      }
      std::ostringstream text;
      text << in.rdbuf();
      server::SeedResult seeded = server::Seed(game.store(), *apis.content, text.str(), clock.NowSeconds());
      if (seeded.refusal) {
        std::cerr << "bellmeadow-server: seed file " << seedFile << " refused, nothing written: "
                  << seeded.refusal->text() << "\n";
        return 1;
      }
      for (const auto& [name, id] : seeded.players)
        std::cout << "bellmeadow-server: seeded " << name << " as user " << id << std::endl;
    }
    std::string error;
    if (!game.Start(&error)) {
      std::cerr << "bellmeadow-server: " << error << "\n";
      return 1;
    }
    // The port is asked from `game`, not from the options: with "--port 0" the real number is
    // known only after Start. std::endl flushes, so a program reading this output through a pipe
    // sees the line at once.
    std::cout << "bellmeadow-server: listening on http://" << options.host << ":" << game.port() << "/" << std::endl;
    if (sdkKey.empty()) std::cout << "bellmeadow-server: no --sdk-key-file: SDK logins are refused" << std::endl;
    int signal = 0;
    // The main thread sleeps here for the whole life of the server. Either signal ends the wait,
    // and Stop then runs as ordinary code, free of the limits on signal handlers.
    sigwait(&signals, &signal);
    game.Stop();
  } catch (const std::exception& e) {
    // Takes what loading the content, building the server or seeding may throw. `game` has already
    // been destroyed by the time this prints.
    std::cerr << "bellmeadow-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
