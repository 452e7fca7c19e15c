// The in-memory bundle path: `KWWWLoader` fetches an address, `HotBytesLoader` reads a bundle's
// bytes (directly when synchronous, through a fetch of its "file://" address when asynchronous),
// `KAssetBundleParser` builds a bundle from bytes, and `KAssetBundleLoader` puts them together:
// dependencies first (from the manifest in "BundleResources/BundleResources"), then the bytes,
// then the bundle. The loaders are shared per path and reference-counted through the loader base
// and run their waiting steps as routines on the resource module; `KAssetBundleLoader` always
// finishes on a routine step, at once only when everything it needs is already at hand.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/bundle.h"
#include "engine/assets/manifest.h"
#include "engine/net/fetch.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/config/resource_loader.h"

namespace engine {
class Routine;
}

namespace KavelEngine {

// Fetches one address. "file://" addresses are read from the data folder or the install tree
// only (anything else fails), "http(s)://" ones through the engine's fetch. The result is the
// fetched bytes.
class KWWWLoader : public KAbstractResourceLoader {
 public:
  // Fired with the address of every successful fetch.
  static std::vector<std::function<void(const std::string&)>>& WWWFinishCallback();

  static std::shared_ptr<KWWWLoader> Load(const std::string& url, LoaderDelgate callback = {});

  // The fetched bytes; none until finished or when the fetch failed.
  std::shared_ptr<const std::string> Bytes() const { return std::static_pointer_cast<const std::string>(ResultObject); }
  std::size_t Size() const { return Bytes() ? Bytes()->size() : 0; }
  // Bytes per second of game time once completed, else 0.
  float LoadSpeed() const;
  // "{kilobytes}K" with the kilobytes as an exact decimal ("1.5K" for 1536 bytes).
  static std::string SizeDesc(std::size_t bytes);

  float BeginLoadTime = 0;
  float FinishLoadTime = 0;
  engine::net::FetchHandle Www;

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void OnFinish(std::shared_ptr<void> result) override;
  void DoDispose() override;

 private:
  static engine::Routine Run(std::shared_ptr<KWWWLoader> self);
};

// The bytes of one bundle, named by its path below "BundleResources/" (downloaded copy first).
class HotBytesLoader : public KAbstractResourceLoader {
 public:
  static std::shared_ptr<HotBytesLoader> Load(const std::string& path, LoaderMode mode);

  std::shared_ptr<const std::string> Bytes() const { return std::static_pointer_cast<const std::string>(ResultObject); }

  std::shared_ptr<KWWWLoader> _wwwLoader;
  LoaderMode _loaderMode = LoaderMode::Sync;
  std::string _fullUrl;

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;

 private:
  static engine::Routine Run(std::shared_ptr<HotBytesLoader> self);
  // Disposed before its fetch ended: the fetch loader is released when it ends.
  bool disposedWhileLoading_ = false;
};

enum class CAssetBundleParserMode { Async = 0, Sync = 1 };

// Builds a bundle from bytes, at once (Sync) or over later frames (Async). A parser disposed
// before it finished unloads the bundle it then builds instead of calling back.
class KAssetBundleParser : public std::enable_shared_from_this<KAssetBundleParser> {
 public:
  using BytesFilter = std::function<std::string(const std::string& path, std::string bytes)>;
  static inline CAssetBundleParserMode Mode = CAssetBundleParserMode::Sync;
  // Applied to the bytes before the bundle is built; identity unless set.
  static inline BytesFilter BundleBytesFilter;
  static inline int _autoPriority = 1;
  static std::string DefaultParseAb(const std::string& path, std::string bytes);

  // Throws std::invalid_argument "Error CAssetBundleParserMode: {mode}" for a mode that is
  // neither Sync nor Async.
  static std::shared_ptr<KAssetBundleParser> Create(std::string relativePath, std::string bytes,
                                                    std::function<void(const engine::assets::BundlePtr&)> callback = {});

  void Dispose(bool unloadAllAssets);
  float Progress() const;

  bool IsDisposed = false;
  bool UnloadAllAssets = false;
  std::function<void(const engine::assets::BundlePtr&)> Callback;
  bool IsFinished = false;
  engine::assets::BundlePtr Bundle;
  std::shared_ptr<engine::assets::BundleRequest> CreateRequest;
  std::string RelativePath;
  // The creation priority given to an asynchronous build (our engine builds in request order).
  int Priority = 0;

 private:
  KAssetBundleParser() = default;
  void Start(std::string bytes);
  void OnFinish(engine::assets::BundlePtr bundle);
  static engine::Routine Wait(std::shared_ptr<KAssetBundleParser> self);
};

class KAssetBundleLoader : public KAbstractResourceLoader {
 public:
  // Fired with the path when a loader starts.
  static std::vector<std::function<void(const std::string&)>>& NewAssetBundleLoaderEvent();
  // Fired with the loader when its bytes could not be read.
  static std::vector<std::function<void(KAssetBundleLoader&)>>& AssetBundlerLoaderErrorEvent();

  static std::shared_ptr<KAssetBundleLoader> Load(const std::string& url, CAssetBundleLoaderDelegate callback = {},
                                                  LoaderMode mode = LoaderMode::Async);
  // The manifest read from the bytes of "BundleResources" (none when it could not be read).
  static const std::shared_ptr<engine::assets::Manifest>& Manifest();

  engine::assets::BundlePtr Bundle() const;
  const std::vector<std::shared_ptr<KAssetBundleLoader>>& depLoaders() const { return _depLoaders; }

  std::shared_ptr<KAssetBundleParser> BundleParser;
  std::string RelativeResourceUrl;
  LoaderMode _loaderMode = LoaderMode::Async;

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;

 private:
  static void PreloadManifest();
  static engine::Routine Run(std::shared_ptr<KAssetBundleLoader> self);

  std::vector<std::shared_ptr<KAssetBundleLoader>> _depLoaders;
  // As for the bundle file loader: a loader disposed while loading is disposed when it finishes.
  bool disposedWhileLoading_ = false;
  void Finish(engine::assets::BundlePtr bundle);
};

}  // namespace KavelEngine
