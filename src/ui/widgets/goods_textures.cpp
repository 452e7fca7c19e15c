/*
 * Turns an id or resource name into a bundle path, loads the texture from it and hands it to the
 * caller's callback. The public getters choose a group, a name format and a table, then share
 * __GetGoodsTexSprite, which answers from the cache, joins a load in progress or loads
 * synchronously. A getter's callback can therefore run before the getter returns. The wrappers at
 * the end check that a resource exists before they start a loader, and LoadTexture goes through
 * one of them.
 */
#include "src/ui/widgets/goods_textures.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/config/k_resource_module.h"
#include "src/ui/window/ui_assets.h"

namespace Utility {
namespace {

using TexturePtr = std::shared_ptr<engine::assets::TextureAsset>;

// Both maps use the same key. A key in pending means its load is running; a key in cache means the
// texture is loaded, and the shared pointer there keeps it alive.
struct CachePair {
  std::map<std::string, TexturePtr> cache;
  std::map<std::string, std::vector<GoodsTextureCallback>> pending;
};

struct Caches {
  CachePair flower, package, gift;  // m_DicFlower*, m_DicGoodsPackage*, m_DicGoodsGift*
};

// The reset hook is registered once, when the tables are first used. It assigns empty tables in
// place, so the reference returned here stays valid, but cached textures are let go.
Caches& Tables() {
  static Caches caches = [] {
    engine::AddResetHook([] { Tables() = Caches{}; });
    return Caches{};
  }();
  return caches;
}

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Accepts letters, digits and underscores; a slash, dot or minus sign fails the check, as does an
// empty name.
bool SafeName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Null stands for each kind of failure: no such resource, an unsuccessful loader, no bundle, or no
// such texture in the bundle. The load is synchronous, so the loader's result can be read right
// after the call.
TexturePtr LoadTexture(const std::string& bundlePath, const std::string& assetName) {
  auto loader = KAssetBundleFileLoaderWrapper(bundlePath, {}, LoaderMode::Sync);
  if (!loader) return nullptr;
  if (!loader->IsSuccess()) {
    loader->Release();
    return nullptr;
  }
  engine::assets::BundlePtr bundle = loader->Bundle();
  if (!bundle) return nullptr;
  auto texture = bundle->LoadAssetAs<engine::assets::TextureAsset>(assetName);
  if (!texture) {
    engine::Log::Warning("goods texture " + bundlePath + ": " + texture.error());
    return nullptr;
  }
  return *texture;
}

// An empty or refused name is answered with null at once, while a failed load gives no answer at
// all; callers must not count on the callback to learn of a failed load.
void __GetGoodsTexSprite(const std::string& name, GoodsTextureCallback callback, const std::string& group,
                         const std::string& format, CachePair& pair) {
  if (!callback) return;
  if (name.empty()) {
    callback(nullptr);
    return;
  }
  if (!SafeName(name)) {
    // The name becomes part of a file path.
    engine::Log::Error("goods texture: refused resource name \"" + name + "\"");
    callback(nullptr);
    return;
  }
  // Name 12 with format "{0}fs" gives the asset "12fs.png" in the bundle
  // "goodssprite_sprite/12fs.png" plus the bundle suffix. The path is lower case but the asset
  // name keeps its case, so the key holds both.
  const std::string assetName = engine::Format(format, name) + ".png";
  const std::string bundlePath = GoodsBundlePath(group, assetName);
  const std::string key = bundlePath + "_" + assetName;
  if (auto it = pair.cache.find(key); it != pair.cache.end()) {
    callback(it->second);
    return;
  }
  if (auto it = pair.pending.find(key); it != pair.pending.end()) {
    it->second.push_back(std::move(callback));
    return;
  }
  // The entry is made before the load starts, so a request for the same key arriving during the
  // load joins it instead of starting another.
  pair.pending[key].push_back(std::move(callback));
  TexturePtr texture = LoadTexture(bundlePath, assetName);
  // The callbacks are taken out and the key erased before the result is examined: a failure then
  // leaves nothing behind that would make later requests wait for a finished load.
  std::vector<GoodsTextureCallback> waiting = std::move(pair.pending[key]);
  pair.pending.erase(key);
  if (!texture) {
    engine::Log::Warning("goods texture not loaded: " + bundlePath);
    return;
  }
  // Stored before the callbacks run, so a callback that asks for the same picture again is served
  // from the cache.
  pair.cache[key] = texture;
  for (auto& cb : waiting) cb(texture);
}

}  // namespace

std::string GoodsBundlePath(const std::string& group, const std::string& assetName) {
  return Lower("GoodsSprite_" + group + "/" + assetName + UIAssets::BundleExt());
}

// A negative id is answered with null, because its minus sign does not pass SafeName.
void GetGoodsSprite(int goodsDefId, GoodsTextureCallback callback) {
  __GetGoodsTexSprite(std::to_string(goodsDefId), std::move(callback), "Sprite", "{0}fs", Tables().flower);
}

// Shares the table and keys of the overload by name, so id 5 and name "5" lead to the same cached
// texture.
void GetGoodsPackageSprite(int packageDefId, bool isFront, GoodsTextureCallback callback) {
  GetGoodsPackageSprite(std::to_string(packageDefId), isFront, std::move(callback));
}

void GetGoodsPackageSprite(const std::string& packageResName, bool isFront, GoodsTextureCallback callback) {
  // Front and back are separate entries: name "5" gives "5f.png" or "5b.png".
  __GetGoodsTexSprite(packageResName, std::move(callback), "Package", isFront ? "{0}f" : "{0}b", Tables().package);
}

void GetGoodsGiftSprite(int giftDefId, GoodsTextureCallback callback) {
  __GetGoodsTexSprite(std::to_string(giftDefId), std::move(callback), "Gift", "{0}", Tables().gift);
}

// For a missing resource the callback runs with false before this returns null, so callers must
// check the returned pointer. The callback may be empty.
std::shared_ptr<KStaticAssetLoader> KStaticAssetLoaderWrapper(const std::string& url,
                                                              KAssetFileLoader::AssetFileBridgeDelegate callback,
                                                              LoaderMode loaderMode) {
  // The callback is moved only on the path that returns here, so it is still intact for the
  // failure call below.
  if (KavelEngine::KResourceModule::Exists(url)) return KStaticAssetLoader::Load(url, std::move(callback), loaderMode);
  if (callback) callback(false, nullptr);
  return nullptr;
}

std::shared_ptr<KAssetBundleLoader> KAssetBundleLoaderWrapper(const std::string& url, CAssetBundleLoaderDelegate callback,
                                                              LoaderMode loaderMode) {
  if (KavelEngine::KResourceModule::Exists(url)) return KAssetBundleLoader::Load(url, std::move(callback), loaderMode);
  if (callback) callback(false, nullptr);
  return nullptr;
}

// LoadTexture calls this with an empty callback in Sync mode and reads the outcome from the
// returned loader instead.
std::shared_ptr<KAssetBundleFileLoader> KAssetBundleFileLoaderWrapper(const std::string& url,
                                                                      CAssetBundleLoaderDelegate callback,
                                                                      LoaderMode loaderMode) {
  if (KavelEngine::KResourceModule::Exists(url)) return KAssetBundleFileLoader::Load(url, std::move(callback), loaderMode);
  if (callback) callback(false, nullptr);
  return nullptr;
}

// Takes no loader mode, unlike the other wrappers; how the load runs is left to KTextureLoader.
std::shared_ptr<KTextureLoader> KTextureLoaderWrapper(const std::string& path,
                                                      KTextureLoader::CTextureLoaderDelegate callback) {
  if (KavelEngine::KResourceModule::Exists(path)) return KTextureLoader::Load(path, std::move(callback));
  if (callback) callback(false, nullptr);
  return nullptr;
}

}  // namespace Utility
