// Pictures of goods, goods packages and gifts: single textures stored one per bundle under
// "goodssprite_<group>/<name>.png<suffix>". Each loaded texture is kept for the rest of the run and
// requests for one still loading join it. A texture that cannot be loaded is never delivered
// (its callbacks are not called; the next request tries again). And the guarded loader calls,
// which answer a missing resource through the callback's failure flag without starting a load.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/asset.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/config/k_asset_bundle_loader.h"
#include "src/config/k_asset_loaders.h"

namespace Utility {

using KavelEngine::CAssetBundleLoaderDelegate;
using KavelEngine::KAssetBundleFileLoader;
using KavelEngine::KAssetBundleLoader;
using KavelEngine::KAssetFileLoader;
using KavelEngine::KStaticAssetLoader;
using KavelEngine::KTextureLoader;
using KavelEngine::LoaderMode;

using GoodsTextureCallback = std::function<void(const std::shared_ptr<engine::assets::TextureAsset>& texture)>;

// "{id}fs.png" in group "Sprite".
void GetGoodsSprite(int goodsDefId, GoodsTextureCallback callback);
// "{name}f.png" (front) or "{name}b.png" (back) in group "Package". A resource name must match
// [A-Za-z0-9_]+: others are refused with a log line and answered with no texture.
void GetGoodsPackageSprite(int packageDefId, bool isFront, GoodsTextureCallback callback);
void GetGoodsPackageSprite(const std::string& packageResName, bool isFront, GoodsTextureCallback callback);
// "{id}.png" in group "Gift".
void GetGoodsGiftSprite(int giftDefId, GoodsTextureCallback callback);
// The bundle path a goods texture is read from (lower case), for logs and tests.
std::string GoodsBundlePath(const std::string& group, const std::string& assetName);

std::shared_ptr<KStaticAssetLoader> KStaticAssetLoaderWrapper(const std::string& url,
                                                              KAssetFileLoader::AssetFileBridgeDelegate callback = {},
                                                              LoaderMode loaderMode = LoaderMode::Async);
std::shared_ptr<KAssetBundleLoader> KAssetBundleLoaderWrapper(const std::string& url,
                                                              CAssetBundleLoaderDelegate callback = {},
                                                              LoaderMode loaderMode = LoaderMode::Async);
std::shared_ptr<KAssetBundleFileLoader> KAssetBundleFileLoaderWrapper(const std::string& url,
                                                                      CAssetBundleLoaderDelegate callback = {},
                                                                      LoaderMode loaderMode = LoaderMode::Async);
std::shared_ptr<KTextureLoader> KTextureLoaderWrapper(const std::string& path,
                                                      KTextureLoader::CTextureLoaderDelegate callback = {});

}  // namespace Utility
