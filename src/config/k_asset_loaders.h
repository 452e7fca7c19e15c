// Loaders of single assets by path, over the bundle file loaders: `KAssetFileLoader` takes one
// asset out of the bundle of the same path (or out of the built-in resources when the app
// configuration "IsLoadAssetBundle" is 0), `KStaticAssetLoader` is what features call, and
// `KTextureLoader` loads textures. All are shared per path and reference-counted; each holds one
// reference on its asset file loader, which holds one on the bundle loader, so a bundle stays
// loaded while any of them is in use.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/bundle.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/config/resource_loader.h"

namespace engine {
class Routine;
}

namespace KavelEngine {

class KAssetFileLoader : public KAbstractResourceLoader {
 public:
  using AssetFileBridgeDelegate = std::function<void(bool isOk, const engine::assets::AssetPtr& asset)>;

  static std::shared_ptr<KAssetFileLoader> Load(const std::string& path, AssetFileBridgeDelegate callback = {},
                                                LoaderMode mode = LoaderMode::Async);
  // The asset a bundle path names inside its bundle: the last segment without the bundle
  // suffix, in lower case ("Thing/House.prefab.ab" -> "house.prefab").
  static std::string AssetNameOf(const std::string& path);
  // The built-in resource path: the path without its bundle suffix or, lacking one, its last
  // extension.
  static std::string BuiltinPathOf(const std::string& path);

  engine::assets::AssetPtr Asset() const;
  std::vector<std::shared_ptr<KAssetBundleFileLoader>> depLoaders() const;

  engine::assets::BundlePtr assetBundle;
  bool IsLoadAssetBundle = true;

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;

 private:
  static engine::Routine Run(std::shared_ptr<KAssetFileLoader> self);
  void DropBundleLoader(bool now);

  LoaderMode mode_ = LoaderMode::Async;
  std::shared_ptr<KAssetBundleFileLoader> bundleLoader_;
};

class KStaticAssetLoader : public KAbstractResourceLoader {
 public:
  static std::shared_ptr<KStaticAssetLoader> Load(const std::string& url,
                                                  KAssetFileLoader::AssetFileBridgeDelegate callback = {},
                                                  LoaderMode mode = LoaderMode::Async);

  engine::assets::AssetPtr TheAsset() const;
  engine::assets::BundlePtr assetBundle() const;
  std::vector<std::shared_ptr<KAssetBundleFileLoader>> depLoaders() const;
  float AssetProgress() const { return fileLoader_ ? fileLoader_->Progress() : 0; }

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;

 private:
  std::shared_ptr<KAssetFileLoader> fileLoader_;
};

class KTextureLoader : public KAbstractResourceLoader {
 public:
  using CTextureLoaderDelegate = std::function<void(bool isOk, const std::shared_ptr<engine::assets::TextureAsset>& texture)>;

  // Always asynchronous.
  static std::shared_ptr<KTextureLoader> Load(const std::string& path, CTextureLoaderDelegate callback = {});

  // The result as a texture, or none (also when the path named another kind of asset).
  std::shared_ptr<engine::assets::TextureAsset> Asset() const;
  float AssetProgress() const { return AssetFileBridge ? AssetFileBridge->Progress() : 0; }

  std::shared_ptr<KAssetFileLoader> AssetFileBridge;
  std::string Path;

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;
};

}  // namespace KavelEngine
