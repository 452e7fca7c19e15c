/*
 * Turns a bundle path into an open bundle, preferring a file in the data folder over the one in
 * the install tree. Init lower-cases the path, reads the manifest on first use and requests the
 * dependencies. In Sync mode it then opens the file before returning, while in Async mode a
 * routine takes the same steps over several frames. Both ways end in OnFinish with the bundle or
 * null. The manifest is static state shared by the loaders, and it lasts until ClearData or an
 * engine reset.
 */
#include "src/config/k_asset_bundle_file_loader.h"

#include <algorithm>
#include <cctype>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"
#include "src/config/file_manager.h"
#include "src/config/k_resource_module.h"

namespace KavelEngine {
namespace {

using engine::assets::BundlePtr;

struct ManifestState {
  bool hasPreload = false;
  std::shared_ptr<engine::assets::Manifest> manifest;
};

// The hook is added once, on first use; `hooked` lies outside the state that the hook replaces, so
// a reset does not lead to a second registration. Assigning a fresh ManifestState clears the flag
// and the manifest together.
ManifestState& State() {
  static ManifestState state;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::AddResetHook([] { state = ManifestState{}; });
  }
  return state;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// `prefix` + `path` in the data folder when the file exists there, else in the install tree.
std::optional<std::string> FormatUnder(const std::string& path, std::string_view prefix = KResourceModule::BundlesPathRelative) {
  if (path.empty()) return std::nullopt;
  std::string rel = std::string(prefix) + path;
  // Existence is tested only for the data folder. The install path comes back even when no such
  // file is there, so Open checks again before it loads.
  if (auto data = engine::Files::JoinUnder(Kavel::Util::DataPath(), rel); data && engine::Files::Exists(*data))
    return data;
  return engine::Files::JoinUnder(engine::Files::InstallFolder(), rel);
}

BundlePtr Open(const std::string& path, std::string_view prefix = KResourceModule::BundlesPathRelative) {
  auto file = FormatUnder(path, prefix);
  if (!file) {
    engine::Log::Warning("asset bundle \"" + path + "\": not a plain path below the bundle folder");
    return nullptr;
  }
  // A missing file gives null without a warning; only a bad path or a file that fails to load is
  // logged.
  if (!engine::Files::Exists(*file)) return nullptr;
  auto bundle = engine::assets::Bundle::LoadFromFile(*file);
  if (!bundle) {
    engine::Log::Warning(bundle.error());
    return nullptr;
  }
  return *bundle;
}

}  // namespace

std::shared_ptr<KAssetBundleFileLoader> KAssetBundleFileLoader::Load(const std::string& url,
                                                                     CAssetBundleLoaderDelegate callback,
                                                                     LoaderMode mode) {
  LoaderDelgate adapted;
  // An empty callback stays empty, because a wrapper around it would look callable and throw
  // std::bad_function_call when invoked.
  if (callback)
    adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
      cb(ok, std::static_pointer_cast<engine::assets::Bundle>(result));
    };
  // The mode travels as text, "0" for Async and "1" for Sync, and Init decodes it.
  return AutoNew<KAssetBundleFileLoader>(url, std::move(adapted), false,
                                         {std::to_string(static_cast<int>(mode))});
}

std::optional<std::string> KAssetBundleFileLoader::AssetBundleFormatPath(const std::string& path) {
  return FormatUnder(path);
}

BundlePtr KAssetBundleFileLoader::LoadFromFile(const std::string& path) { return Open(path); }

std::shared_ptr<engine::assets::BundleRequest> KAssetBundleFileLoader::LoadFromFileAsync(const std::string& path) {
  // A path outside the bundle folder opens nothing; the request reports the error.
  auto file = FormatUnder(path);
  return engine::assets::Bundle::LoadFromFileAsync(file ? *file : std::string());
}

void KAssetBundleFileLoader::ClearData() { State() = ManifestState{}; }

const std::shared_ptr<engine::assets::Manifest>& KAssetBundleFileLoader::Manifest() { return State().manifest; }

void KAssetBundleFileLoader::PreloadManifest() {
  ManifestState& state = State();
  if (state.hasPreload) return;
  // Set before the read is tried, so a manifest that cannot be opened is not tried again by each
  // new loader.
  state.hasPreload = true;
  BundlePtr bundle = Open(std::string(engine::assets::Manifest::kBundleName));
  if (!bundle) return;
  state.manifest = ReadManifest(*bundle);
  bundle->Unload(false);
}

std::shared_ptr<engine::assets::Manifest> KAssetBundleFileLoader::ReadManifest(const engine::assets::Bundle& bundle) {
  auto text = bundle.ReadBytes(engine::assets::Manifest::kAssetName);
  if (!text) {
    engine::Log::Warning(text.error());
    return nullptr;
  }
  auto manifest = engine::assets::Manifest::Parse(*text, "BundleResources/BundleResources");
  if (!manifest) {
    engine::Log::Warning(manifest.error());
    return nullptr;
  }
  return std::make_shared<engine::assets::Manifest>(std::move(*manifest));
}

void KAssetBundleFileLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  KAbstractResourceLoader::Init(url, {});
  // Only the exact text "0" selects Async. A missing or different argument means Sync, the
  // opposite of the fallback in the in-memory loaders.
  _loaderMode = (!args.empty() && args[0] == "0") ? LoaderMode::Async : LoaderMode::Sync;
  RelativeResourceUrl = url;
  // Must come before LoadDependencies, which finds nothing to load while the manifest is null.
  PreloadManifest();
  if (_loaderMode == LoaderMode::Sync) {
    LoadDependencies();
    OnFinish(LoadFromFile(Lower(RelativeResourceUrl)));
    return;
  }
  // Held weakly, since a strong pointer in the loader's own event list would keep the loader alive
  // through itself.
  std::weak_ptr<KAbstractResourceLoader> weak = shared_from_this();
  DisposeEvent.push_back([weak] {
    auto self = std::static_pointer_cast<KAssetBundleFileLoader>(weak.lock());
    if (self && !self->IsCompleted()) self->disposedWhileLoading_ = true;
  });
  KResourceModule::Instance()->StartRoutine(
      LoadAsync(std::static_pointer_cast<KAssetBundleFileLoader>(shared_from_this())));
}

void KAssetBundleFileLoader::LoadDependencies() {
  const auto& manifest = State().manifest;
  if (!manifest) return;
  std::vector<std::string> deps = manifest->GetAllDependencies(Lower(RelativeResourceUrl));
  _depLoaders.reserve(deps.size());
  // Dependencies inherit the mode, so in Sync mode each one has finished before the next is
  // requested.
  for (const std::string& dep : deps) _depLoaders.push_back(Load(dep, {}, _loaderMode));
}

// `self` is taken by value, so the routine keeps the loader alive across its waits.
engine::Routine KAssetBundleFileLoader::LoadAsync(std::shared_ptr<KAssetBundleFileLoader> self) {
  self->LoadDependencies();
  // One check per frame, in order; a dependency that failed does not stop the load.
  for (std::size_t i = 0; i < self->_depLoaders.size(); ++i) {
    while (!self->_depLoaders[i]->IsCompleted()) co_await engine::NextFrame();
  }
  auto request = LoadFromFileAsync(Lower(self->RelativeResourceUrl));
  while (!request->isDone()) {
    self->progress_ = request->progress();
    co_await engine::NextFrame();
  }
  self->OnFinish(request->bundle());
  // Comes after OnFinish so that DoDispose finds the bundle in the result and can unload it.
  if (self->disposedWhileLoading_) self->DoDispose();
}

void KAssetBundleFileLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  if (auto bundle = Bundle()) bundle->Unload(true);
  // Dependencies are released rather than unloaded here, because other loaders may share them.
  for (auto& dep : _depLoaders) dep->Release();
}

void KAssetBundleFileLoader::DisposeBundle(bool unloadAllLoadedObjects) {
  if (auto bundle = Bundle()) bundle->Unload(unloadAllLoadedObjects);
  IsDisposed = true;
}

BundlePtr KAssetBundleFileLoader::Bundle() const { return std::static_pointer_cast<engine::assets::Bundle>(ResultObject); }

BundlePtr AssetBundleHelper::LoadAssetBundleSync(const std::string& path) {
  if (path.empty()) return nullptr;
  // Unlike Init, this uses the path in the case it was given.
  return Open(path, "");
}

}  // namespace KavelEngine
