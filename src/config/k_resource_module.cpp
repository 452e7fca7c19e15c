#include "src/config/k_resource_module.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/core/reset.h"
#include "src/config/file_manager.h"
#include "src/config/resource_loader.h"

namespace KavelEngine {

namespace {

std::optional<std::string> Under(const std::string& root, std::string_view url) {
  if (root.empty() || url.empty()) return std::nullopt;
  return engine::Files::JoinUnder(root, std::string(KResourceModule::BundlesPathRelative) + std::string(url));
}

engine::Ref<KResourceModule>& Held() {
  static engine::Ref<KResourceModule> held;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::AddResetHook([] {
      held.reset();
      KResourceModule::ResourcePathPriorityType = KResourcePathPriorityType::PersistentDataPathPriority;
    });
  }
  return held;
}

}  // namespace

KResourceModule* KResourceModule::Instance() {
  auto& held = Held();
  if (KResourceModule* live = held.get()) return live;
  engine::App& app = engine::App::Current();
  engine::Object* object = app.persistentScene().Find("_ResourceModule_");
  if (!object) object = app.activeScene().Find("_ResourceModule_");
  if (!object) {
    object = engine::Object::Create("_ResourceModule_");
    engine::KeepAcrossScenes(object);
  }
  KResourceModule* module = object->GetComponent<KResourceModule>();
  if (!module) module = object->AddComponent<KResourceModule>();
  held = engine::Ref<KResourceModule>(module);
  return module;
}

bool KResourceModule::ExistDocument(std::string_view url) {
  auto p = Under(Kavel::Util::DataPath(), url);
  return p && engine::Files::Exists(*p);
}

bool KResourceModule::ExistStreaming(std::string_view url) {
  auto p = Under(engine::Files::InstallFolder(), url);
  return p && engine::Files::Exists(*p);
}

bool KResourceModule::Exists(std::string_view url) {
  if (url.empty()) return false;
  std::string lower(url);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return ExistDocument(lower) || ExistStreaming(lower);
}

KResourceModule::GetResourceFullPathType KResourceModule::GetResourceFullPath(std::string_view url,
                                                                              std::optional<std::string>& fullPath) {
  fullPath.reset();
  if (ResourcePathPriorityType == KResourcePathPriorityType::PersistentDataPathPriority && ExistDocument(url)) {
    fullPath = Under(Kavel::Util::DataPath(), url);
    return GetResourceFullPathType::InDocument;
  }
  if (ExistStreaming(url)) {
    fullPath = Under(engine::Files::InstallFolder(), url);
    return GetResourceFullPathType::InApp;
  }
  return GetResourceFullPathType::Invalid;
}

std::optional<std::string> KResourceModule::GetResourceFullPath(std::string_view url) {
  std::optional<std::string> path;
  GetResourceFullPath(url, path);
  return path;
}

void KResourceModule::LogRequest(std::string_view, std::string_view) {}

void KResourceModule::LogLoadTime(std::string_view, std::string_view, float) {}

void KResourceModule::Update() { KAbstractResourceLoader::CheckGcCollect(); }

}  // namespace KavelEngine
