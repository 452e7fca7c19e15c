#include "src/config/app_engine.h"

#include <ini.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

#include "engine/assets/resources.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/config/k_resource_module.h"

namespace KavelEngine {

const char* const AppEngine::DefaultEngineConfigs =
    "[KavelEngine]\n"
    "ProductRelPath = Product\n"
    "AssetBundleBuildRelPath = Product/Bundles\n"
    "StreamingBundlesFolderName = Bundles\n"
    "AssetBundleExt = .ab\n"
    "IsLoadAssetBundle = 1\n"
    "[KavelEngine.Setting]\n"
    "SettingSourcePath = Product/SettingSource\n"
    "SettingCompiledPath = Assets/BundleSettingInfo\n"
    "SettingResourcesPath = Setting\n"
    "SettingCodeIgnorePattern = (I18N/.*)|(StringsTable.*)\n"
    "[KavelEngine.UI]\n"
    "UIModuleBridge = KavelEngine.UI.PanelkitBridge\n";

namespace {

int OnEntry(void* user, const char* section, const char* name, const char* value) {
  auto* sections = static_cast<std::map<std::string, EngineConfigs::Section, std::less<>>*>(user);
  if (!name) {  // a section header alone
    (*sections)[section];
    return 1;
  }
  (*sections)[section][name] = value ? value : "";
  return 1;
}

std::unique_ptr<EngineConfigs>& Loaded() {
  static std::unique_ptr<EngineConfigs> loaded;
  return loaded;
}

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

bool EngineConfigs::Merge(std::string_view text, std::string* error) {
  std::string copy(text);
  auto parsed = sections_;
  int line = ini_parse_string(copy.c_str(), &OnEntry, &parsed);
  if (line != 0) {
    if (error) *error = "line " + std::to_string(line) + ": not a section, a key = value line or a comment";
    return false;
  }
  sections_ = std::move(parsed);
  return true;
}

std::optional<std::string> EngineConfigs::GetConfig(std::string_view section, std::string_view key, bool throwError) const {
  auto s = sections_.find(section);
  if (s == sections_.end()) {
    if (throwError) throw std::runtime_error("Not found section from ini config: " + std::string(section));
    return std::nullopt;
  }
  auto k = s->second.find(key);
  if (k == s->second.end()) {
    if (throwError)
      throw std::runtime_error("Not found section:`" + std::string(section) + "`, key:`" + std::string(key) + "` config");
    return std::nullopt;
  }
  return k->second;
}

std::string EngineConfigs::ToIniString() const {
  std::string out;
  for (auto& [name, keys] : sections_) {
    out += "[" + name + "]\n";
    for (auto& [k, v] : keys) out += k + " = " + v + "\n";
  }
  return out;
}

const EngineConfigs& AppEngine::PreloadConfigs(bool forceReload) {
  auto& loaded = Loaded();
  if (loaded && !forceReload) return *loaded;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::AddResetHook(&AppEngine::ResetForTests);
  }
  auto configs = std::make_unique<EngineConfigs>();
  configs->Merge(DefaultEngineConfigs);
  std::string text;
  if (!engine::Files::InstallFolder().empty()) {
    auto resources = engine::assets::Resources::Installed();
    if (resources.Exists("AppConfigs")) {
      auto asset = resources.Load("AppConfigs", engine::assets::AssetKind::Text);
      if (asset) {
        if (auto* t = dynamic_cast<engine::assets::TextAsset*>(asset->get())) text = t->text();
      } else {
        engine::Log::Error("AppConfigs: " + asset.error());
      }
    }
  }
  if (!IsBlank(text)) {
    std::string error;
    if (!configs->Merge(text, &error)) engine::Log::Error("AppConfigs: " + error + "; the built-in defaults stay");
  }
  loaded = std::move(configs);
  return *loaded;
}

bool AppEngine::MergeOverride(std::string_view text, std::string* error) {
  PreloadConfigs();
  return Loaded()->Merge(text, error);
}

std::string AppEngine::GetConfig(std::string_view section, std::string_view key) {
  return PreloadConfigs().GetConfig(section, key).value_or("");
}

std::string AppEngine::GetConfig(VedereDefaultConfigs key) {
  static constexpr const char* kNames[] = {"AssetBundleExt", "ProductRelPath", "AssetBundleBuildRelPath",
                                           "StreamingBundlesFolderName"};
  return GetConfig("KavelEngine", kNames[static_cast<int>(key)]);
}

void AppEngine::ResetForTests() { Loaded().reset(); }

// ---- the core component ----

AppEngine* AppEngine::New(engine::Object* owner, IAppEntry* entry, std::vector<IModuleInitable*> modules) {
  return owner->AddComponent<AppEngine>(entry, std::move(modules), true);
}

AppEngine* AppEngine::New(engine::Object* owner, std::vector<IModuleInitable*> modules) {
  return New(owner, nullptr, std::move(modules));
}

AppEngine::~AppEngine() {
  if (EngineInstance == this) EngineInstance = nullptr;
}

void AppEngine::Awake() {
#ifdef NDEBUG
  IsDebugBuild = false;
#else
  IsDebugBuild = true;
#endif
  EngineInstance = this;
  const std::string& data = engine::Files::DataFolder();
  IsRootUser = !data.empty() && ::access(data.c_str(), W_OK) == 0;
  StartRoutine(DoInit());
}

engine::Routine AppEngine::InitModules(std::vector<IModuleInitable*> modules) {
  for (IModuleInitable* module : modules) {
    if (module) co_await module->Init();
  }
}

engine::Routine AppEngine::DoInit() {
  std::vector<IModuleInitable*> baseModules{KResourceModule::Instance()};
  co_await InitModules(std::move(baseModules));
  if (AppEntry) co_await AppEntry->OnBeforeInit();
  co_await InitModules(GameModules);
  if (AppEntry) co_await AppEntry->OnGameStart();
  isInited_ = true;
}

}  // namespace KavelEngine
