// The typed loaders over the asset file loader: a sprite picture, an audio clip, a font file, a
// shader (the main asset of a bundle of its own) and an instantiated copy of a template. Each is
// shared per path and reference-counted like the texture loader, except the instance loader,
// which makes a new loader (and copy) per call. The callback gets the result as its type, or none
// when the path held another kind of asset.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset.h"
#include "engine/assets/material.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/config/k_asset_loaders.h"

namespace engine {
class Routine;
}

namespace KavelEngine {

// A loader whose result is the asset of its asset file loader (loaded asynchronously), taken as
// `AssetT`.
template <class AssetT>
class KTypedAssetLoader : public KAbstractResourceLoader {
 public:
  using Delegate = std::function<void(bool isOk, const std::shared_ptr<AssetT>& asset)>;

  std::shared_ptr<AssetT> Asset() const {
    return std::dynamic_pointer_cast<AssetT>(std::static_pointer_cast<engine::assets::Asset>(ResultObject));
  }
  float AssetProgress() const { return AssetFileBridge ? AssetFileBridge->Progress() : 0; }

  std::shared_ptr<KAssetFileLoader> AssetFileBridge;
  std::string Path;

 protected:
  template <class Derived>
  static std::shared_ptr<Derived> LoadTyped(const std::string& path, Delegate callback) {
    LoaderDelgate adapted;
    if (callback)
      adapted = [cb = std::move(callback)](bool ok, const std::shared_ptr<void>& result) {
        auto typed = std::dynamic_pointer_cast<AssetT>(std::static_pointer_cast<engine::assets::Asset>(result));
        cb(ok, typed);
      };
    return AutoNew<Derived>(path, std::move(adapted));
  }
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;
};

// Sprites that stand alone are pictures: texture assets.
class KSpriteLoader : public KTypedAssetLoader<engine::assets::TextureAsset> {
 public:
  static std::shared_ptr<KSpriteLoader> Load(const std::string& path, Delegate callback = {}) {
    return LoadTyped<KSpriteLoader>(path, std::move(callback));
  }
};

class KAudioLoader : public KTypedAssetLoader<engine::assets::AudioClipAsset> {
 public:
  static std::shared_ptr<KAudioLoader> Load(const std::string& path, Delegate callback = {}) {
    return LoadTyped<KAudioLoader>(path, std::move(callback));
  }
  std::shared_ptr<engine::assets::AudioClipAsset> ResultAudioClip() const { return Asset(); }
};

// A font is its file's bytes.
class KFontLoader : public KTypedAssetLoader<engine::assets::TextAsset> {
 public:
  static std::shared_ptr<KFontLoader> Load(const std::string& path, Delegate callback = {}) {
    return LoadTyped<KFontLoader>(path, std::move(callback));
  }
};

// A shader is the first asset of the bundle of its path, a text asset (its source). The loader
// keeps its own copy, so the shader outlives the bundle, which it releases once read.
class KShaderLoader : public KAbstractResourceLoader {
 public:
  using ShaderLoaderDelegate = std::function<void(bool isOk, const std::shared_ptr<engine::assets::TextAsset>& shader)>;

  static std::shared_ptr<KShaderLoader> Load(const std::string& path, ShaderLoaderDelegate callback = {});

  std::shared_ptr<engine::assets::TextAsset> ShaderAsset() const {
    return std::static_pointer_cast<engine::assets::TextAsset>(ResultObject);
  }

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;

 private:
  static engine::Routine Run(std::shared_ptr<KShaderLoader> self);
};

// A material from its stored form (a text asset holding the JSON of engine/assets/material.h):
// the shader comes from the shader path (its source lists the properties), else the built-in
// shader of the shader name, else "Diffuse". Colour, range and vector properties the shader
// declares are set; each texture property is loaded with the texture loader and set once it
// loaded; render textures are skipped. Finishes in error (no material) when the asset is missing
// or malformed. The texture loaders are held until this loader is disposed.
class KMaterialLoader : public KAbstractResourceLoader {
 public:
  using CCMaterialLoaderDelegate = std::function<void(bool isOk, const engine::assets::MaterialPtr& material)>;

  static std::shared_ptr<KMaterialLoader> Load(const std::string& path, CCMaterialLoaderDelegate callback = {});

  engine::assets::MaterialPtr Mat() const { return std::static_pointer_cast<engine::assets::Material>(ResultObject); }

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;

 private:
  static engine::Routine Run(std::shared_ptr<KMaterialLoader> self);
  std::vector<std::shared_ptr<KTextureLoader>> textureLoaders_;
};

// A new copy of a template per call; the copy is destroyed with the loader.
class KInstanceAssetLoader : public KAbstractResourceLoader {
 public:
  using InstanceDelegate = std::function<void(bool isOk, engine::Object* instance)>;

  static std::shared_ptr<KInstanceAssetLoader> Load(const std::string& url, InstanceDelegate callback = {});
  // Starts the asset file loader of the path (the caller owns its reference) and reports its
  // success when it finishes.
  static std::shared_ptr<KAssetFileLoader> Preload(const std::string& path, std::function<void(bool)> callback = {});
  // Waits for the path's asset file loader and reports whether it finished without error.
  static engine::Routine CoPreload(std::string path, std::function<void(bool)> callback);

  // The copy, none before it was made, on failure, or once destroyed.
  engine::Object* InstanceAsset() const;

  std::shared_ptr<KAssetFileLoader> AssetFileBridge;

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override;
  void DoDispose() override;
};

}  // namespace KavelEngine
