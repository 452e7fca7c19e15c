/*
 * Turns a logical settings path into a parsed table and keeps the parse in a process-wide map. Get
 * calls LoadSetting, which calls BundlePathOf, finds the file, opens the bundle and reads its
 * first asset. Failures along the way become exceptions that name the logical path.
 */
#include "src/config/setting_module.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/bundle.h"
#include "engine/core/reset.h"
#include "src/config/app_engine.h"
#include "src/config/file_manager.h"

namespace KavelEngine::Modules {

namespace {

std::map<std::string, std::unique_ptr<Table::TableFile<>>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<Table::TableFile<>>, std::less<>> cache;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // Registered once, on first use, so that repeated calls do not pile up hooks.
    engine::AddResetHook([] { cache.clear(); });
  }
  return cache;
}

}  // namespace

std::string SettingModule::BundlePathOf(std::string_view path) {
  std::string relative = std::string(SettingFolderName) + "/" + std::string(path);
  std::transform(relative.begin(), relative.end(), relative.begin(), [](unsigned char c) { return std::tolower(c); });
  // The suffix is added after lower-casing, so it keeps its own case.
  return "BundleResources/" + relative + AppEngine::GetConfig(VedereDefaultConfigs::AssetBundleExt);
}

std::string SettingModule::LoadSetting(std::string_view path) {
  std::string relative = BundlePathOf(path);
  std::string error;
  auto file = Kavel::FileManager::WWWPathWithoutFileHeader(relative, &error);
  if (!file) throw std::runtime_error("settings \"" + std::string(path) + "\": " + error);
  auto bundle = engine::assets::Bundle::LoadFromFile(*file);
  if (!bundle) throw std::runtime_error("settings \"" + std::string(path) + "\": " + bundle.error());
  // Must come before front(), which is undefined on an empty list.
  if ((*bundle)->assetNames().empty()) {
    (*bundle)->Unload(true);
    throw std::runtime_error("settings \"" + std::string(path) + "\": the bundle " + *file + " holds no asset");
  }
  auto bytes = (*bundle)->ReadBytes((*bundle)->assetNames().front());
  (*bundle)->Unload(true);
  // Tested after the unload, so the bundle is released on a failed read too.
  if (!bytes) throw std::runtime_error("settings \"" + std::string(path) + "\": " + bytes.error());
  return std::move(*bytes);
}

Table::TableFile<>& SettingModule::Get(std::string_view path, bool useCache,
                                     const std::function<void(Table::TableFile<>&)>& callBack) {
  auto& cache = Cache();
  if (useCache) {
    if (auto it = cache.find(path); it != cache.end()) {
      if (callBack) callBack(*it->second);
      return *it->second;
    }
  }
  Table::TableFileConfig config;
  config.Content = LoadSetting(path);
  config.SkipBlankLines = true;
  auto table = std::make_unique<Table::TableFile<>>(std::move(config));
  // Reached only once loading and parsing have succeeded, so a failure leaves the held table in
  // place. Replacing it destroys the earlier table, and references returned for that path then
  // dangle.
  auto& slot = cache[std::string(path)];
  slot = std::move(table);
  return *slot;
}

void SettingModule::ClearCacheForTests() { Cache().clear(); }

}  // namespace KavelEngine::Modules
