// A scene singleton that loads a named asset: a loose asset at "{path}{suffix}", or an asset of
// the bundle "{bundleName}{suffix}", taken from the window-template cache when it holds that
// bundle, else from its own cache of bundles by path; callbacks for a bundle still loading wait
// in its queue. An asset is found by its exact name, else as the first whose name contains the
// requested one. No built-in feature calls it; scripts may.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/assets/bundle.h"
#include "src/config/kavel_single_instance.h"

namespace Kavel {

class ResourceManager : public KavelSingleInstance<ResourceManager> {
 public:
  using AssetCallback = std::function<void(bool isOk, const engine::assets::AssetPtr& asset)>;

  void LoadAsset(const std::string& path, AssetCallback callback);
  void LoadAsset(const std::string& bundleName, const std::string& assetName, AssetCallback callback);
  std::string_view TypeName() const override { return "ResourceManager"; }

 private:
  struct BundleEntry {
    bool loading = true;
    engine::assets::BundlePtr bundle;
    std::vector<std::pair<std::string, AssetCallback>> waiting;
  };
  static void Deliver(const engine::assets::BundlePtr& bundle, const std::string& assetName, const AssetCallback& callback);
  std::map<std::string, BundleEntry> bundles_;
};

}  // namespace Kavel
