// Loads one bundle file after the bundles it depends on (as the manifest in
// "BundleResources/BundleResources" lists them), from the downloaded copy when one exists and
// the shipped copy otherwise, checked at every call. Shared per path and reference-counted
// through the loader base; each loader holds one reference on each of its dependencies and
// releases them when it is disposed, unloading its bundle with every asset taken from it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/assets/manifest.h"
#include "src/config/resource_loader.h"

namespace engine {
class Routine;
}

namespace KavelEngine {

enum class LoaderMode { Async = 0, Sync = 1 };

// Callback with the loaded bundle (none when loading failed).
using CAssetBundleLoaderDelegate = std::function<void(bool isOk, const engine::assets::BundlePtr& bundle)>;

class KAssetBundleFileLoader : public KAbstractResourceLoader {
 public:
  // Gets or creates the shared loader of `url`, takes a reference and registers the callback.
  // A Sync loader has finished when this returns; an Async one finishes on a later frame.
  static std::shared_ptr<KAssetBundleFileLoader> Load(const std::string& url, CAssetBundleLoaderDelegate callback = {},
                                                      LoaderMode mode = LoaderMode::Sync);
  // The downloaded file if it exists, else the shipped one; none for a path that would leave
  // the bundle folder or when no root is set.
  static std::optional<std::string> AssetBundleFormatPath(const std::string& path);
  static engine::assets::BundlePtr LoadFromFile(const std::string& path);
  static std::shared_ptr<engine::assets::BundleRequest> LoadFromFileAsync(const std::string& path);
  // Forgets the manifest so that the next load reads it again.
  static void ClearData();
  // The manifest read by the first load (none when it could not be read).
  static const std::shared_ptr<engine::assets::Manifest>& Manifest();
  // The manifest asset of a "BundleResources" bundle; none (and a warning) when it is missing or
  // does not parse.
  static std::shared_ptr<engine::assets::Manifest> ReadManifest(const engine::assets::Bundle& bundle);

  void DisposeBundle(bool unloadAllLoadedObjects);
  engine::assets::BundlePtr Bundle() const;
  const std::vector<std::shared_ptr<KAssetBundleFileLoader>>& depLoaders() const { return _depLoaders; }

  LoaderMode _loaderMode = LoaderMode::Sync;
  std::string RelativeResourceUrl;
  bool IsDisposed = false;

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;

 private:
  static void PreloadManifest();
  static engine::Routine LoadAsync(std::shared_ptr<KAssetBundleFileLoader> self);
  void LoadDependencies();

  std::vector<std::shared_ptr<KAssetBundleFileLoader>> _depLoaders;
  // Disposed by the disposal pass before it finished: its disposal step runs when it finishes,
  // so its bundle is unloaded and its dependencies are released all the same.
  bool disposedWhileLoading_ = false;
};

// Opens a bundle file at once without a loader; `path` is relative to the data folder (tried
// first) or the install tree, e.g. "BundleResources/x.ab". None for an empty or
// unsafe path or a missing or unreadable file.
class AssetBundleHelper {
 public:
  static engine::assets::BundlePtr LoadAssetBundleSync(const std::string& path);
};

}  // namespace KavelEngine
