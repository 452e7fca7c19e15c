#include "src/app/game_main.h"

#include <cstdio>
#include <ctime>

#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/notice.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "src/app/funnel.h"
#include "src/app/game_manager.h"
#include "src/app/launch_settings.h"
#include "src/app/loading_screen.h"
#include "src/app/lumo_framework.h"
#include "src/core/cs_event_handlers_register.h"

namespace app {

SGameRenderQuality CheckGpuAndroid(const std::string& name, int systemMemoryMb) {
  if (systemMemoryMb < 1500) return SGameRenderQuality::Low;
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<std::string> tokens;
  std::string cur;
  for (char c : lower) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '+' || c == '-' || c == ':') {
      if (!cur.empty()) tokens.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) tokens.push_back(cur);
  if (tokens.empty() || tokens[0].find("vivante") != std::string::npos) return SGameRenderQuality::Low;
  auto number = [](const std::string& t, int& out) {
    if (t.empty() || t.size() > 9) return false;
    for (char c : t)
      if (c < '0' || c > '9') return false;
    out = std::stoi(t);
    return true;
  };
  if (tokens[0] == "adreno") {
    for (std::size_t i = 1; i < tokens.size(); ++i) {
      int n = 0;
      if (!number(tokens[i], n)) continue;
      if (n < 320) return SGameRenderQuality::Low;
      if (n < 330) return SGameRenderQuality::Medium;
      if (n < 400) return SGameRenderQuality::High;
      if (n < 420) return SGameRenderQuality::Medium;
      return SGameRenderQuality::High;
    }
    return SGameRenderQuality::Low;
  }
  // The other chip families' rules are not built yet; they count as capable.
  return SGameRenderQuality::High;
}

void RefreshResolution() {
  auto q = CheckGpuAndroid(engine::Device::graphicsDeviceName(), engine::Device::systemMemorySize());
  if (q == SGameRenderQuality::High) return;
  engine::Screen::SetResolution(engine::Screen::width() * 7 / 8, engine::Screen::height() * 7 / 8, true);
}

void GameMain::Awake() {
  RefreshResolution();
  if (engine::Prefs::IsOpen() && !engine::Prefs::HasKey(NotiConst::InstalledKey)) {
    std::time_t t = static_cast<std::time_t>(engine::Time::WallUtcSeconds());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    engine::Prefs::SetString(NotiConst::InstalledKey, buf);
  }
}

void GameMain::Start() {
  Funnel::Post(1, "activate");
  GameManager::Instance()->InitResource([this] { OnLaunchFinished(); });
}

void GameMain::OnLaunchFinished() {
  engine::App::Current().SetTargetFrameRate(GameFrameRate);
  object().AddComponent<LumoFramework>();
  object().AddComponent<GameFramework>();
  Funnel::Post(4, "activate");
  Funnel::Post(6, "activate");  // the social-network SDK reports activation
  Funnel::Post(7, "activate");  // the attribution logger started
}

void GameMain::OnApplicationPause(bool paused) {
  if (!paused) RefreshResolution();
}

void GameFramework::Awake() { StartRoutine(InitModules()); }

engine::Routine GameFramework::InitModules() {
  co_await engine::NextFrame();  // resource module
  co_await engine::NextFrame();  // window manager
  co_await engine::NextFrame();  // Lua module: ready one frame after its start
  co_await OnGameStart();
  inited_ = true;
}

engine::Routine GameFramework::OnGameStart() {
  co_await engine::NextFrame();
  CSEventHandlersRegister::Instance().RegistHandlers();
  openWindow_ = kLoginWindow;
  auto& screen = LoadingScreen::Current();
  screen.Show(true, {}, "")(1);
  engine::Notices::Publish(kLoginOpenedNotice);
}

}  // namespace app
