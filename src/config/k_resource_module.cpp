/*
 * Turns a resource url into a file path by probing two roots, the data folder and the install
 * tree, and keeps one module component alive to drive loader clean-up. Path queries are static and
 * go through Under, which puts "BundleResources/" between the root and the url, so they work
 * before the component exists. Instance finds or creates that component, and its Update runs the
 * disposal pass. LoadArt reads the manifest through ArtBundles, loads each listed bundle
 * synchronously and lends them to ArtLoaded for the length of one call.
 */
#include "src/config/k_resource_module.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/config/file_manager.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/config/resource_loader.h"

namespace KavelEngine {

namespace {

// Gives nothing for an empty root or url, so an empty url never matches the bundle folder itself.
// With root "/data" and url "ui/a.ab" the path asked for is "/data/BundleResources/ui/a.ab".
std::optional<std::string> Under(const std::string& root, std::string_view url) {
  if (root.empty() || url.empty()) return std::nullopt;
  return engine::Files::JoinUnder(root, std::string(KResourceModule::BundlesPathRelative) + std::string(url));
}

// A function-local static is built on first use, so the reset hook and Instance can reach it
// whatever the order of static initialisation.
engine::Ref<KResourceModule>& Held() {
  static engine::Ref<KResourceModule> held;
  return held;
}

// Registered at start-up, not with the module: the settings below are changed without it.
const bool kResourceModuleHooked = [] {
  // These values repeat the initialisers in the class declaration; a default changed there has to
  // be changed here too, or a reset brings back the old one.
  engine::AddResetHook([] {
    Held().reset();
    KResourceModule::ResourcePathPriorityType = KResourcePathPriorityType::PersistentDataPathPriority;
    KResourceModule::Quality = KResourceQuality::Sd;
    KResourceModule::LoadByQueue = false;
    KResourceModule::ArtLoaded = nullptr;
  });
  return true;
}();

// Trailing slashes are cut so the join adds exactly one: "/data//" becomes
// "/data/BundleResources/". The result ends in a slash, which lets callers append a url directly.
std::string RootOf(const std::string& folder) {
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  std::string_view rel = KResourceModule::BundlesPathRelative;
  return root + "/" + std::string(rel);
}

}  // namespace

std::string KResourceModule::BundlesPathWithoutFileProtocol() { return RootOf(engine::Files::InstallFolder()); }

std::string KResourceModule::BundlesPathWithProtocol() {
  return std::string(FileProtocol) + BundlesPathWithoutFileProtocol();
}

std::string KResourceModule::DocumentResourcesPathWithoutFileProtocol() { return RootOf(Kavel::Util::DataPath()); }

std::string KResourceModule::DocumentResourcesPath() {
  return std::string(FileProtocol) + DocumentResourcesPathWithoutFileProtocol();
}

bool KResourceModule::TryGetDocumentResourceUrl(std::string_view url, bool withFileProtocol, std::string& newUrl) {
  newUrl = (withFileProtocol ? DocumentResourcesPath() : DocumentResourcesPathWithoutFileProtocol()) + std::string(url);
  return ExistDocument(url);
}

bool KResourceModule::TryGetInAppStreamingUrl(std::string_view url, bool withFileProtocol, std::string& newUrl) {
  newUrl = (withFileProtocol ? BundlesPathWithProtocol() : BundlesPathWithoutFileProtocol()) + std::string(url);
  return ExistStreaming(url);
}

KResourceModule::GetResourceFullPathType KResourceModule::GetResourceFullPath(std::string_view url,
                                                                              bool withFileProtocol,
                                                                              std::optional<std::string>& fullPath) {
  GetResourceFullPathType type = GetResourceFullPath(url, fullPath);
  if (fullPath && withFileProtocol) fullPath = std::string(FileProtocol) + *fullPath;
  return type;
}

KResourceModule* KResourceModule::Instance() {
  auto& held = Held();
  // The cached reference is only a shortcut. When it yields nothing, both scenes are searched by
  // name before a new object is made, so an object already placed in a scene is reused and given
  // the component if it lacks one.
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
  // Only this query lowers the case: "UI/Main.ab" is probed as "ui/main.ab", while ExistDocument
  // and ExistStreaming take the url as given. The unsigned char parameter matters because tolower
  // is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return ExistDocument(lower) || ExistStreaming(lower);
}

KResourceModule::GetResourceFullPathType KResourceModule::GetResourceFullPath(std::string_view url,
                                                                              std::optional<std::string>& fullPath) {
  fullPath.reset();
  // The downloaded copy is considered only under PersistentDataPathPriority. Under another setting
  // a resource present only in the data folder gives Invalid here, although Exists still reports
  // it.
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

std::vector<std::string> KResourceModule::ArtBundles() {
  std::vector<std::string> out;
  auto bundle = AssetBundleHelper::LoadAssetBundleSync(std::string(BundlesPathRelative) +
                                                       std::string(engine::assets::Manifest::kBundleName));
  if (!bundle) return out;
  auto manifest = KAssetBundleFileLoader::ReadManifest(*bundle);
  // The manifest has to be read before this point, since the bundle is closed on both the good and
  // the bad path. A missing bundle or unreadable manifest gives an empty list.
  bundle->Unload(false);
  if (!manifest) return out;
  for (const std::string& name : manifest->GetAllAssetBundles())
    for (std::string_view folder : ArtFolders)
      if (name.compare(0, folder.size(), folder) == 0) out.push_back(name);
  return out;
}

engine::Routine KResourceModule::Init() {
  LoadArt();
  co_return;
}

void KResourceModule::LoadArt() {
  if (ArtLoaded) {
    std::vector<std::shared_ptr<KAssetBundleFileLoader>> loaders;
    std::vector<engine::assets::BundlePtr> bundles;
    for (const std::string& name : ArtBundles()) {
      auto loader = KAssetBundleFileLoader::Load(name, {}, LoaderMode::Sync);
      if (auto bundle = loader->Bundle()) bundles.push_back(std::move(bundle));
      else engine::Log::Warning("art bundle " + name + " could not be loaded; its pictures are placeholders");
      // The loader is kept even when its bundle failed, so that the loop at the end gives back the
      // reference Load took.
      loaders.push_back(std::move(loader));
    }
    ArtLoaded(bundles);
    // Releasing comes after the callback returns, because until then the loaders are what keep the
    // bundles open.
    for (auto& loader : loaders) loader->Release();
  }
}

engine::Routine KResourceModule::UnInit() { co_return; }

bool KResourceModule::IsStreamingAssetsExists(std::string_view path) {
  if (path.empty()) return false;
  auto p = engine::Files::JoinUnder(engine::Files::InstallFolder(), std::string(path));
  return p && engine::Files::Exists(*p);
}

std::string KResourceModule::LoadSyncFromStreamingAssets(std::string_view path) {
  std::optional<std::string> bytes;
  // A true answer means JoinUnder gave a path, which makes the dereference below valid. A file
  // that exists but yields no bytes ends in the same exception as a missing one.
  if (IsStreamingAssetsExists(path))
    bytes = engine::Files::ReadFile(*engine::Files::JoinUnder(engine::Files::InstallFolder(), std::string(path)));
  if (!bytes) throw std::runtime_error("Not exist StreamingAssets path: " + std::string(path));
  return *bytes;
}

void KResourceModule::Update() { KAbstractResourceLoader::CheckGcCollect(); }

}  // namespace KavelEngine
