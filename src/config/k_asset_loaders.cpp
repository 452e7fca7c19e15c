/*
 * Loads single assets by path, from the built-in resources or out of a bundle, as a configuration
 * value decides. KAssetFileLoader does the work in a routine: it waits for the bundle if one is
 * used, takes the asset out, renames it and finishes. KStaticAssetLoader and KTextureLoader each
 * hold one reference to such a loader and finish from its callback. Only KAssetFileLoader unloads
 * the asset, so the other two just give back their reference when they are disposed.
 */
#include "src/config/k_asset_loaders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "src/config/app_engine.h"
#include "src/config/k_resource_module.h"

namespace KavelEngine {
namespace {

using engine::assets::AssetPtr;

std::string BundleSuffix() { return AppEngine::GetConfig(VedereDefaultConfigs::AssetBundleExt); }

bool EndsWith(const std::string& s, const std::string& tail) {
  // An empty tail must not match, or BuiltinPathOf would return the path before it could cut the
  // extension. The size test comes first because the unsigned subtraction would wrap for a string
  // shorter than the tail.
  return !tail.empty() && s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

LoaderMode ModeOf(const std::vector<std::string>& args) {
  return (!args.empty() && args[0] == "1") ? LoaderMode::Sync : LoaderMode::Async;
}

std::vector<std::string> ModeArgs(LoaderMode mode) { return {std::to_string(static_cast<int>(mode))}; }

}  // namespace

// ---- KAssetFileLoader ----

std::shared_ptr<KAssetFileLoader> KAssetFileLoader::Load(const std::string& path, AssetFileBridgeDelegate callback,
                                                         LoaderMode mode) {
  LoaderDelgate adapted;
  if (callback)
    adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
      cb(ok, std::static_pointer_cast<engine::assets::Asset>(result));
    };
  return AutoNew<KAssetFileLoader>(path, std::move(adapted), false, ModeArgs(mode));
}

// With ".ab" as the configured suffix, "UI/Icon.PNG.ab" loses its folder, then the suffix, and
// ends as "icon.png". The suffix is compared before lower-casing, so its case has to match the
// configuration.
std::string KAssetFileLoader::AssetNameOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  if (std::string suffix = BundleSuffix(); EndsWith(name, suffix)) name.resize(name.size() - suffix.size());
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

// Cuts one ending and keeps the folder and the case. With ".ab" as the suffix, "ui/icon.png.ab"
// gives "ui/icon.png" and "ui/icon.png" gives "ui/icon". The slash test protects dots in folder
// names, so "v1.2/icon" stays whole.
std::string KAssetFileLoader::BuiltinPathOf(const std::string& path) {
  if (std::string suffix = BundleSuffix(); EndsWith(path, suffix)) return path.substr(0, path.size() - suffix.size());
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

void KAssetFileLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  // Set before the routine starts, because Run may read it in its first step.
  mode_ = ModeOf(args);
  KAbstractResourceLoader::Init(url, args);
  KResourceModule::Instance()->StartRoutine(Run(std::static_pointer_cast<KAssetFileLoader>(shared_from_this())));
}

// Gives back the one bundle reference taken in Run. The member is emptied first, so it makes no
// difference that both a failed load and a later DoDispose call this.
void KAssetFileLoader::DropBundleLoader(bool now) {
  if (!bundleLoader_) return;
  auto loader = std::move(bundleLoader_);
  bundleLoader_.reset();
  loader->Release(now);
}

engine::Routine KAssetFileLoader::Run(std::shared_ptr<KAssetFileLoader> self) {
  // A missing, empty or non-numeric value reads as 0: built-in resources.
  self->IsLoadAssetBundle = std::atoi(AppEngine::GetConfig("KavelEngine", "IsLoadAssetBundle").c_str()) != 0;
  AssetPtr asset;
  if (!self->IsLoadAssetBundle) {
    // This branch never waits, so built-in assets are finished in the routine's first step in
    // either mode.
    auto loaded = engine::assets::Resources::Installed().Load(BuiltinPathOf(self->Url));
    if (loaded) asset = *loaded;
  } else {
    // The Url serves twice: here as the path of the bundle, and below, through AssetNameOf, as the
    // name of the asset inside it.
    self->bundleLoader_ = KAssetBundleFileLoader::Load(self->Url, {}, self->mode_);
    while (!self->bundleLoader_->IsCompleted()) {
      // Checked on each frame, so a loader marked for disposal stops waiting and gives up its
      // bundle reference instead of seeing the load through.
      if (self->IsReadyDisposed) {
        self->DropBundleLoader(false);
        self->OnFinish(nullptr);
        co_return;
      }
      self->progress_ = self->bundleLoader_->Progress();
      co_await engine::NextFrame();
    }
    if (!self->bundleLoader_->IsSuccess()) {
      self->DropBundleLoader(false);
      self->OnFinish(nullptr);
      co_return;
    }
    // The bundle loader is kept after this, because releasing it could unload the bundle while the
    // asset is in use.
    self->assetBundle = self->bundleLoader_->Bundle();
    // Started once the bundle is open, so the logged time covers only taking the asset out of it.
    float startTime = engine::Time::time();
    std::string name = AssetNameOf(self->Url);
    if (self->mode_ == LoaderMode::Sync) {
      auto loaded = self->assetBundle->LoadAsset(name);
      if (loaded) asset = *loaded;
    } else {
      auto request = self->assetBundle->LoadAssetAsync(name);
      while (!request->isDone()) co_await engine::NextFrame();
      asset = request->asset();
    }
    KResourceModule::LogLoadTime("AssetFileBridge", self->Url, startTime);
  }
  // Done before OnFinish so that callbacks see the final name. An asset "icon" whose kind name is
  // "Texture", loaded from "ui/icon.ab", becomes "icon (Texture)~ui/icon.ab".
  if (asset) asset->SetName(asset->name() + " (" + std::string(engine::assets::KindName(asset->kind())) + ")~" + self->Url);
  self->OnFinish(asset);
}

void KAssetFileLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  // Does nothing for built-in assets, which have no bundle loader, or when Run has already dropped
  // it after a failure.
  DropBundleLoader(IsBeenReleaseNow);
  if (auto asset = Asset()) asset->Unload();
}

AssetPtr KAssetFileLoader::Asset() const { return std::static_pointer_cast<engine::assets::Asset>(ResultObject); }

std::vector<std::shared_ptr<KAssetBundleFileLoader>> KAssetFileLoader::depLoaders() const {
  // The list is empty for built-in assets, before the bundle is requested and after it has been
  // dropped.
  return bundleLoader_ ? bundleLoader_->depLoaders() : std::vector<std::shared_ptr<KAssetBundleFileLoader>>{};
}

// ---- KStaticAssetLoader ----

std::shared_ptr<KStaticAssetLoader> KStaticAssetLoader::Load(const std::string& url,
                                                             KAssetFileLoader::AssetFileBridgeDelegate callback,
                                                             LoaderMode mode) {
  LoaderDelgate adapted;
  if (callback)
    adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
      cb(ok, std::static_pointer_cast<engine::assets::Asset>(result));
    };
  return AutoNew<KStaticAssetLoader>(url, std::move(adapted), false, ModeArgs(mode));
}

void KStaticAssetLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  LoaderMode mode = ModeOf(args);
  KAbstractResourceLoader::Init(url, args);
  // Weak: this loader may be disposed before its asset file loader finishes.
  std::weak_ptr<KAbstractResourceLoader> weak = shared_from_this();
  // The callback may run before Load returns, so `fileLoader_` can still be empty inside it; the
  // lambda therefore uses only the asset it is given. The success flag is ignored because a failed
  // load passes a null asset.
  fileLoader_ = KAssetFileLoader::Load(url, [weak](bool, const AssetPtr& asset) {
    auto self = std::static_pointer_cast<KStaticAssetLoader>(weak.lock());
    if (self && !self->IsCompleted()) self->OnFinish(asset);
  }, mode);
}

void KStaticAssetLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  // The asset belongs to the shared asset file loader, which destroys it when its last holder
  // releases it; destroying it here would break other loaders of the same path.
  if (fileLoader_) {
    auto loader = std::move(fileLoader_);
    // Emptied before Release, after which assetBundle() gives null and depLoaders() an empty list.
    fileLoader_.reset();
    loader->Release(IsBeenReleaseNow);
  }
}

AssetPtr KStaticAssetLoader::TheAsset() const { return std::static_pointer_cast<engine::assets::Asset>(ResultObject); }

engine::assets::BundlePtr KStaticAssetLoader::assetBundle() const { return fileLoader_ ? fileLoader_->assetBundle : nullptr; }

std::vector<std::shared_ptr<KAssetBundleFileLoader>> KStaticAssetLoader::depLoaders() const {
  return fileLoader_ ? fileLoader_->depLoaders() : std::vector<std::shared_ptr<KAssetBundleFileLoader>>{};
}

// ---- KTextureLoader ----

std::shared_ptr<KTextureLoader> KTextureLoader::Load(const std::string& path, CTextureLoaderDelegate callback) {
  LoaderDelgate adapted;
  if (callback)
    adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
      // A shared_ptr<void> cannot be cast dynamically, so it first goes back to Asset, the type
      // that was stored. The second cast gives null for an asset of another kind while `ok` keeps
      // its value, so callbacks have to test the pointer too.
      auto asset = std::static_pointer_cast<engine::assets::Asset>(result);
      cb(ok, std::dynamic_pointer_cast<engine::assets::TextureAsset>(asset));
    };
  return AutoNew<KTextureLoader>(path, std::move(adapted));
}

void KTextureLoader::Init(const std::string& url, const std::vector<std::string>& args) {
  KAbstractResourceLoader::Init(url, args);
  Path = url;
  std::weak_ptr<KAbstractResourceLoader> weak = shared_from_this();
  // The mode is fixed to Async, so waiting for a bundle is spread over frames. The weak pointer
  // lets this loader go away before the file loader calls back.
  AssetFileBridge = KAssetFileLoader::Load(url, [weak](bool ok, const AssetPtr& asset) {
    auto self = std::static_pointer_cast<KTextureLoader>(weak.lock());
    if (!self || self->IsCompleted()) return;
    // Has to come first, as Asset() below reads the result that this call stores.
    self->OnFinish(asset);
    // A texture of 256 by 128 is described as "256*128-32768-". The pixel count is computed in
    // long long, so large sizes do not overflow an int.
    if (auto texture = self->Asset(); ok && texture) {
      // Our textures carry no pixel format, so its name is empty.
      self->SetDesc(std::to_string(texture->width()) + "*" + std::to_string(texture->height()) + "-" +
                    std::to_string(static_cast<long long>(texture->width()) * texture->height()) + "-");
    }
  }, LoaderMode::Async);
}

void KTextureLoader::DoDispose() {
  KAbstractResourceLoader::DoDispose();
  if (AssetFileBridge) {
    auto loader = std::move(AssetFileBridge);
    AssetFileBridge.reset();
    // Only the reference is given back; the texture itself is unloaded by the shared
    // KAssetFileLoader when that is disposed.
    loader->Release(IsBeenReleaseNow);
  }
}

// Null until the load has finished, after a failure, and when the path led to an asset that is not
// a texture.
std::shared_ptr<engine::assets::TextureAsset> KTextureLoader::Asset() const {
  return std::dynamic_pointer_cast<engine::assets::TextureAsset>(std::static_pointer_cast<engine::assets::Asset>(ResultObject));
}

}  // namespace KavelEngine
