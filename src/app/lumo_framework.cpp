#include "src/app/lumo_framework.h"

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "src/app/funnel.h"
#include "src/app/launch_settings.h"

namespace app {
namespace {
LumoFramework* gInstance = nullptr;
}

LumoFramework* LumoFramework::instance() { return gInstance; }

void LumoHotfixManager::HotFixAll() {
  auto* host = LumoFramework::instance();
  for (const auto& name : hotFixScriptList) {
    if (!host) break;
    engine::lua::Table env = host->GetNewEnv();
    host->DoFile("Hotfix." + name, &env);
  }
  Funnel::Post(8, "activate");
}

void LumoFramework::Awake() {
  gInstance = this;
  const auto& st = LaunchSettings::Current();
  std::string relative = "BundleLua/lua" + st.bundleSuffix;
  for (const std::string& folder : {st.downloadFolder, st.shippedFolder}) {
    auto path = engine::Files::JoinUnder(folder, relative);
    if (!path || !engine::Files::Exists(*path)) continue;
    auto opened = engine::assets::Bundle::LoadFromFile(*path);
    if (opened) {
      bundle_ = opened.value();
      break;
    }
    engine::Log::Error("script bundle " + *path + " does not open: " + opened.error());
  }
  luaEnv = std::make_unique<engine::lua::State>();
  luaEnv->SetLoader([this](const std::string& name) { return ReadZipFile(name); });
  DoFile("Base.InitLua");
}

std::optional<std::string> LumoFramework::ReadZipFile(std::string fileName) {
  if (auto slash = fileName.rfind('/'); slash != std::string::npos && slash > 0) fileName = fileName.substr(slash + 1);
  if (!fileName.ends_with(".lua")) fileName += ".lua";
  fileName += ".bytes";
  if (!bundle_) return std::nullopt;
  auto bytes = bundle_->ReadBytes(fileName);
  if (!bytes) return std::nullopt;
  return bytes.value();
}

bool LumoFramework::DoFile(const std::string& name, const engine::lua::Table* env) {
  std::string error;
  if (luaEnv->DoFile(name, env, &error)) return true;
  engine::Log::Error("script " + name + " failed: " + error);
  return false;
}

void LumoFramework::Start() {
  LumoHotfixManager::Instance()->HotFixAll();
  StartRoutine(Run());
}

engine::Routine LumoFramework::Run() {
  for (;;) {
    co_await engine::Seconds(GCInterval);
    luaEnv->GcStep();
    ++gcSteps_;
  }
}

void LumoFramework::OnDestroy() {
  if (gInstance == this) gInstance = nullptr;
}

}  // namespace app
