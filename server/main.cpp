// bellmeadow-server --port P --db FILE [--zip] [--dev] [--content-root DIR] [--game-content DIR]
// Serves the game on 127.0.0.1:P (P 0: any free port) until SIGINT or SIGTERM; with a content
// root, also its files under "/cdn/". The game content (starting town, item prices) is read from
// --game-content, by default the content folder the server was built from.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "server/api/catalogue.h"
#include "server/content/content_root.h"
#include "server/game_server.h"

namespace {

int Usage(const char* why) {
  std::cerr << "bellmeadow-server: " << why << "\nusage: bellmeadow-server --port P --db FILE [--zip] [--dev] [--content-root DIR] [--game-content DIR]\n";
  return 2;
}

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
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!ParsePort(argv[++i], options.port)) return Usage("--port needs a number from 0 to 65535");
      havePort = true;
    } else if (arg == "--db" && i + 1 < argc) {
      options.dbPath = argv[++i];
    } else if (arg == "--zip") {
      options.zip = true;
    } else if (arg == "--dev") {
      options.developerMode = true;
    } else if (arg == "--game-content" && i + 1 < argc) {
      gameContent = argv[++i];
    } else if (arg == "--content-root" && i + 1 < argc) {
      options.content = std::make_shared<server::content::ContentRoot>(argv[++i]);
    } else {
      return Usage(("unknown argument " + std::string(arg)).c_str());
    }
  }
  if (!havePort) return Usage("--port is required");
  if (options.dbPath.empty()) return Usage("--db is required");

  // Signals are taken by sigwait below, never by the server's threads.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  server::Api api;
  server::SystemClock clock;
  try {
    server::GameApiOptions apis;
    apis.content = server::GameContent::Load(gameContent);
    apis.compress = options.zip;
    server::RegisterGameApis(api, apis);
    server::GameServer game(options, api, clock);
    std::string error;
    if (!game.Start(&error)) {
      std::cerr << "bellmeadow-server: " << error << "\n";
      return 1;
    }
    std::cout << "bellmeadow-server: listening on http://" << options.host << ":" << game.port() << "/" << std::endl;
    int signal = 0;
    sigwait(&signals, &signal);
    game.Stop();
  } catch (const std::exception& e) {
    std::cerr << "bellmeadow-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
