/*
 * Answers asset requests through callbacks and lets requests for the same bundle share one load. A
 * bundle request tries the window cache, then bundles_, and only then starts a load. These routes
 * all end in Deliver, which picks the asset and reports success or failure.
 */
#include "src/app/resource_manager.h"

#include "src/app/ui_manager.h"
#include "src/config/app_const.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/config/k_asset_loaders.h"

namespace Kavel {

void ResourceManager::LoadAsset(const std::string& path, AssetCallback callback) {
  KavelEngine::KStaticAssetLoader::Load(path + AppConst::ExtName(),
                                        [callback](bool ok, const engine::assets::AssetPtr& asset) {
                                          // Success reported without an asset is passed on as a
                                          // failure.
                                          if (callback) callback(ok && asset, asset);
                                        });
}

void ResourceManager::LoadAsset(const std::string& bundleName, const std::string& assetName, AssetCallback callback) {
  const std::string path = bundleName + AppConst::ExtName();
  engine::assets::BundlePtr cached;
  if (app::UIManager::Instance()->GetAssetBundle(path, cached) && cached) {
    Deliver(cached, assetName, callback);
    return;
  }
  auto it = bundles_.find(path);
  if (it != bundles_.end()) {
    if (it->second.loading) it->second.waiting.emplace_back(assetName, std::move(callback));
    else Deliver(it->second.bundle, assetName, callback);
    return;
  }
  // The new entry starts as loading and holds its request before Load is called, so even a
  // completion that arrives at once finds the request, and later requests join the queue.
  bundles_[path].waiting.emplace_back(assetName, std::move(callback));
  // The load may outlast this component; if the reference is empty by then, the waiting callbacks
  // are dropped.
  engine::Ref<ResourceManager> self(this);
  KavelEngine::KAssetBundleFileLoader::Load(
      path,
      [self, path](bool ok, const engine::assets::BundlePtr& bundle) {
        ResourceManager* manager = self.get();
        if (!manager) return;
        BundleEntry& entry = manager->bundles_[path];
        // The queue is moved out and the entry settled before any callback runs, because a
        // callback may call LoadAsset again and change bundles_. After the erase below, entry must
        // no longer be used.
        auto waiting = std::move(entry.waiting);
        entry.waiting.clear();
        if (ok && bundle) {
          entry.loading = false;
          entry.bundle = bundle;
        } else {
          manager->bundles_.erase(path);  // a later call tries again
        }
        for (const auto& [name, cb] : waiting) Deliver(ok ? bundle : nullptr, name, cb);
      },
      KavelEngine::LoaderMode::Async);
}

void ResourceManager::Deliver(const engine::assets::BundlePtr& bundle, const std::string& assetName,
                              const AssetCallback& callback) {
  if (!callback) return;
  if (!bundle) {
    callback(false, nullptr);
    return;
  }
  std::string name = assetName;
  if (!bundle->Contains(name)) {
    name.clear();
    // The first match in the bundle's own order wins, so a request for "icon" may return
    // "big_icon" if that is listed first.
    for (const auto& candidate : bundle->assetNames())
      if (candidate.find(assetName) != std::string::npos) {
        name = candidate;
        break;
      }
  }
  if (name.empty()) {
    callback(false, nullptr);
    return;
  }
  auto asset = bundle->LoadAsset(name);
  if (asset.ok()) callback(true, asset.value());
  else callback(false, nullptr);
}

}  // namespace Kavel
