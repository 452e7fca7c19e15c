/*
 * Takes the app from its first scene to the game modules. Awake prepares the screens, the proxies,
 * the component types and the settings; Start posts the first funnel step and gives GameManager a
 * completion callback, which adds the framework components and runs the platform's start hooks.
 * SdkStartHooks keeps those hooks in one process-wide record, so a hook has to be set before the
 * launch finishes to run then; activateSocial is looked up again on each resume.
 */
#include "src/app/game_main.h"

#include <ctime>

#include "engine/assets/component_registry.h"
#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/core/prefs.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "engine/sdk/platform_services.h"
#include "src/app/app_components.h"
#include "src/app/funnel.h"
#include "src/app/game_manager.h"
#include "src/app/launch_settings.h"
#include "src/app/loading_panel.h"
#include "src/app/ui_manager.h"
#include "src/app/lumo_framework.h"
#include "src/app/setting_proxy.h"
#include "src/config/app_const.h"
#include "src/config/rizora_ziz.h"
#include "src/config/setting_keys.h"
#include "src/config/settings_table.h"
#include "src/core/cs_event_handlers_register.h"

namespace app {
namespace {

// Catches per set, so a failure in one is logged under its ClassName and the sets after it are
// still read.
template <class Set>
void Reload() {
  try {
    Set::GetInstance().ReloadAll();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(Set::ClassName) + ": " + e.what());
  }
}

}  // namespace

void GameMain::ReloadSettings() {
  AppConst::SDKConfigDebugMode();  // first use marks the sets as loaded
  Reload<AppSettings::GameConfigConnections>();
  Reload<AppSettings::GameConfigParameters>();
  Reload<AppSettings::GameConfigTypeDefines>();
  // The build code shown beside the resource version and sent with the funnel's steps.
  LaunchSettings::Current().bundleVersionCode = RizoraZiz::ParameterizeString(SettingKeys::Parameter::bundleVersionCode);
}

void GameMain::Awake() {
  GameSettings::RefreshResolution();
  LaunchScreens::Ensure();
  SettingProxy::Install();
  RegisterAppComponents(engine::assets::ComponentRegistry::Global());
  // Written only while the key is missing, so later starts keep the time of the first run.
  if (engine::Prefs::IsOpen() && !engine::Prefs::HasKey(NotiConst::InstalledKey)) {
    std::time_t t = static_cast<std::time_t>(engine::Time::WallUtcSeconds());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    // The pattern gives 19 characters for a four-digit year, so with the terminator it takes 20 of
    // the 32 bytes.
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    engine::Prefs::SetString(NotiConst::InstalledKey, buf);
    engine::Prefs::Save();
  }
  ReloadSettings();
}

void GameMain::Start() {
  Funnel::Post(1, "activate");
  // The callback holds a plain this, so the component has to exist until the last launch step
  // ends.
  GameManager::Instance()->InitResource([this] { OnLaunchFinished(); });
}

void GameMain::OnLaunchFinished() {
  engine::App::Current().SetTargetFrameRate(GameFrameRate);
  ReloadSettings();
  object().AddComponent<LumoFramework>();
  object().AddComponent<GameFramework>();
  Funnel::Post(4, "activate");
  auto& sdk = SdkStartHooks::Current();
  if (sdk.startCrashReporter) sdk.startCrashReporter();
  if (sdk.activateSocial) sdk.activateSocial();
  else Funnel::Post(6, "activate");
  if (sdk.startAttribution) sdk.startAttribution();
  else Funnel::Post(7, "activate");
}

void GameMain::OnApplicationPause(bool paused) {
  if (paused) return;
  if (auto& social = SdkStartHooks::Current().activateSocial) social();
  GameSettings::RefreshResolution();
}

void GameMain::LateUpdate() {
  if (!engine::sdk::Activity::BackKeyHeld()) return;
  const std::string& model = engine::Device::deviceModel();
  // Both parts must occur, with this exact case: "Meizu S6" matches, "Meizu M6" does not.
  if (model.find("Meizu") != std::string::npos && model.find("S6") != std::string::npos)
    engine::sdk::Activity::MoveTaskToBack(true);
}

SdkStartHooks& SdkStartHooks::Current() {
  static SdkStartHooks hooks;
  static bool hooked = [] {
    // A reset assigns over the same object, so references returned earlier stay valid but their
    // hooks become empty.
    engine::AddResetHook([] { hooks = SdkStartHooks{}; });
    return true;
  }();
  (void)hooked;
  return hooks;
}

engine::Routine GameFramework::OnBeforeInit() { co_return; }

engine::Routine GameFramework::OnGameStart() {
  co_await engine::NextFrame();
  CSEventHandlersRegister::Instance().RegistHandlers();
  // Recorded even when no openLoginWindow hook is installed.
  openWindow_ = kLoginWindow;
  if (auto& open = ModuleHooks::Current().openLoginWindow) open(kLoginWindow);
  // Loading returns a progress setter, which is called at once with 1.
  UIManager::Instance()->Loading(true, {}, "")(1);
  engine::Notices::Publish(kLoginOpenedNotice);
}

}  // namespace app
