// The game client: boots the engine, the main scene and the console.
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/bellmeadow/commands.h"
#include "app/bellmeadow/content_commands.h"
#include "app/bellmeadow/fast_clock.h"
#include "app/bellmeadow/players.h"
#include "app/bellmeadow/handlers.h"
#include "app/bellmeadow/options.h"
#include "app/bellmeadow/road.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window_commands.h"
#include "app/bellmeadow/startup.h"
#include "app/bellmeadow/window.h"
#include "engine/console/snapshot.h"
#include "engine/render/art_bundle.h"
#include "engine/ui/font.h"
#include "src/config/app_engine.h"
#include "src/config/k_resource_module.h"
#include "engine/console/console.h"
#include "engine/console/missing_assets.h"
#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "server/clock.h"
#include "server/content/embedded.h"
#include "src/app/start_scenes.h"

namespace {

// The machine's time-zone offset at a UTC instant, with the daylight saving of that date.
int LocalOffsetAt(long long utcMs) {
  const std::time_t t = static_cast<std::time_t>(utcMs / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int>(local.tm_gmtoff);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace engine;
  // Declared first, so it goes last: the process-wide state is reset after everything below.
  const ResetAtExit resetAtExit;
  bellmeadow::Options opt;
  std::string error;
  const std::string programFolder = bellmeadow::ProgramFolder();
  std::string installDefault;
  for (const std::string& c : bellmeadow::ShippedTreeCandidates(programFolder))
    installDefault += (installDefault.empty() ? "" : ", else ") + c;
  if (installDefault.empty()) installDefault = "none (the program's folder is unknown)";
  if (!bellmeadow::ParseOptions({argv + 1, argv + argc}, opt, error)) {
    std::cerr << "bellmeadow: " << error << "\n" << bellmeadow::Usage(installDefault);
    return 2;
  }
  if (opt.help) {
    std::cout << bellmeadow::Usage(installDefault);
    return 0;
  }
  // BM_START_AT stands in for --start-at, so that tests can play any script, or a script's
  // wrapper, at a chosen date.
  if (const char* at = std::getenv("BM_START_AT"); at && *at && opt.startAtUtcMs < 0 && opt.fast) {
    if (!bellmeadow::ParseStartAt(at, opt.startAtUtcMs)) {
      std::cerr << "bellmeadow: BM_START_AT takes a UTC date and time as YYYY-MM-DDTHH:MM[:SS], not " << at << "\n";
      return 2;
    }
  }
  LogLevel level;
  if (!Log::ParseLevel(opt.logLevel, level)) {
    std::cerr << "bellmeadow: unknown log level " << opt.logLevel << "\n";
    return 2;
  }
  Log::SetLevel(level);
  // A script fails on a missing template or art drawn without pixels, whatever else it checks.
  std::optional<console::MissingAssetWatch> missing;
  if (!opt.script.empty()) missing.emplace();
  const std::string shipped = bellmeadow::FindShippedTree(opt.installDir, programFolder, error);
  if (shipped.empty()) {
    std::cerr << "bellmeadow: " << error << "\n";
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(opt.dataDir, ec);
  if (ec) {
    std::cerr << "bellmeadow: cannot create data folder " << opt.dataDir << ": " << ec.message() << "\n";
    return 2;
  }

  Files::SetDataFolder(std::filesystem::absolute(opt.dataDir).string());
  Files::SetInstallFolder(std::filesystem::absolute(shipped).string());
  Prefs::Open((std::filesystem::path(Files::DataFolder()) / "prefs.db").string());
  // The font labels are measured and drawn with, from the app configuration.
  if (std::string font = KavelEngine::AppEngine::GetConfig("Display", "Font"); !font.empty())
    ui::font::SetFamily(font);

  std::shared_ptr<Clock> clock;
  std::shared_ptr<bellmeadow::FastClock> fastClock;
  if (opt.fast)
    clock = fastClock = opt.startAtUtcMs >= 0
                            ? std::make_shared<bellmeadow::FastClock>(opt.startAtUtcMs, LocalOffsetAt(opt.startAtUtcMs))
                            : std::make_shared<bellmeadow::FastClock>(RealClock().WallUtcMilliseconds(),
                                                                      RealClock().LocalOffsetSeconds());
  else clock = std::make_shared<RealClock>();
  // In fast mode the embedded game server's time is the client's simulated wall clock, taken at
  // the start of every frame (so `wait` and `background` move it too, before any request of the
  // frame goes out); real-time play keeps the system clock.
  server::FollowingClock serverClock([clock] { return clock->WallUtcMilliseconds() / 1000; });
  // The embedded servers outlive the App: its transfers close their kept-alive connections
  // first, so the servers stop at once instead of waiting out an idle connection.
  std::unique_ptr<server::content::Embedded> servers;
  App app(clock, opt.fast ? App::Mode::Fast : App::Mode::RealTime);
  if (opt.fast) {
    // The last server second of a fast run on this data folder, kept in the preferences (written
    // at quit): a restart never moves the server's clock back behind what it has answered.
    constexpr std::string_view kServerSecond = "Bellmeadow.FastServerSecond";
    std::int64_t stored = 0;
    const std::string kept = Prefs::GetString(kServerSecond);
    std::from_chars(kept.data(), kept.data() + kept.size(), stored);
    serverClock.ResumeFrom(stored);
    app.AddFrameHook([&serverClock, kServerSecond, last = std::int64_t{0}]() mutable {
      serverClock.Follow();
      if (const std::int64_t now = serverClock.NowSeconds(); now != last) {
        last = now;
        Prefs::SetString(kServerSecond, std::to_string(now));
      }
    });
  }
  servers = bellmeadow::PrepareLaunch(opt, error, opt.fast ? &serverClock : nullptr);
  if (!error.empty()) {
    std::cerr << "bellmeadow: " << error << "\n";
    return 2;
  }
  // The display's pictures: the art bundles load with the resource module, before any window.
  KavelEngine::KResourceModule::ArtLoaded = [](const std::vector<assets::BundlePtr>& bundles) {
    render::RegisterArt(bundles);
  };
  // The loading screen draws before the resource module loads the art: the installed art first.
  KavelEngine::KResourceModule::LoadArt();
  bellmeadow::RegisterEngineComponents();
  bellmeadow::ProvideFeatureHandlers();
  UIModule::Instance().Init();
  bellmeadow::InstallRoad();
  // The boot scene sizes the screen and loads the main scene, whose GameMain runs the launch.
  app::RegisterStartScenes(app);
  app.LoadSceneNow(app::kBootScene);

  // The window opens once the boot scene has set the screen's size (the frame's).
  bellmeadow::GameWindow window(app);
  if (opt.window && !window.Open(opt.windowWidth, opt.windowHeight, error)) {
    std::cerr << "bellmeadow: " << error << "\n";
    return 2;
  }

  console::Console console(app, std::cout);
  console::RegisterSnapshotCommand(console);
  if (opt.window) window.RegisterCommands(console);
  bellmeadow::RegisterEngineCommands(console);
  RegisterWindowCommands(console);
  bellmeadow::RegisterRoadCommands(console);
  if (fastClock)
    console.Register("realtime", "realtime — a fast run goes on in real time from here: frames wait for the real clock",
                     [fastClock](const console::Args& a) {
                       if (a.size() != 1) return console::Result::Fail("usage: realtime");
                       fastClock->RunInRealTime();
                       return console::Result::Ok();
                     });
  // The game server's clock: the followed one in fast mode, else the system's. The console's seeds
  // and peers follow it as they read it: a console line that sent the app to the background moved
  // the client's clock, which the frame hook follows only at the next frame.
  server::SystemClock systemClock;
  struct FollowedNow final : server::Clock {
    server::FollowingClock* clock;
    explicit FollowedNow(server::FollowingClock* c) : clock(c) {}
    std::int64_t NowSeconds() const override {
      clock->Follow();
      return clock->NowSeconds();
    }
  } followedNow(&serverClock);
  bellmeadow::RegisterPlayerCommands(console, servers.get(),
                                     opt.fast ? static_cast<const server::Clock&>(followedNow) : systemClock,
                                     opt.script.empty() ? std::string() : std::filesystem::path(opt.script).parent_path().string());
  bellmeadow::RegisterContentCommands(console, servers.get(),
                                      opt.script.empty() ? std::string() : std::filesystem::path(opt.script).parent_path().string());
  if (!opt.script.empty()) {
    if (!console.LoadScript(opt.script, error)) {
      std::cerr << "bellmeadow: " << error << "\n";
      return 2;
    }
  } else {
    console.AttachInput(STDIN_FILENO);
    if (isatty(STDIN_FILENO)) {
      std::cout << "bellmeadow console — type help\n";
      console.SetPrompt("bellmeadow> ");
    }
  }
  int code = console.Run();
  if (missing && !missing->lines().empty()) {
    for (const std::string& line : missing->lines()) std::cerr << "bellmeadow: missing asset: " << line << "\n";
    if (code == 0) code = 1;
  }
  missing.reset();
  Prefs::Close();  // the store is written at quit
  return code;
}
