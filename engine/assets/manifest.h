// The bundle manifest: for every bundle, the names of all bundles it needs, directly or not.
// Stored as the asset "AssetBundleManifest" of the bundle "BundleResources", as JSON:
//   {"views/shop.prefab.ab": ["atlas/common.ab", "fonts/main.ab"], "atlas/common.ab": []}
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/result.h"

namespace engine::assets {

class Manifest {
 public:
  static constexpr std::string_view kBundleName = "BundleResources";
  static constexpr std::string_view kAssetName = "AssetBundleManifest";

  // `source` names the file in error messages.
  static Result<Manifest> Parse(std::string_view json, const std::string& source);

  // Every bundle the manifest lists, in stored order.
  std::vector<std::string> GetAllAssetBundles() const;
  // All dependencies of a bundle in stored order; none for a bundle the manifest does not list.
  std::vector<std::string> GetAllDependencies(std::string_view bundle) const;
  // The dependencies not already needed through another dependency.
  std::vector<std::string> GetDirectDependencies(std::string_view bundle) const;
  bool Lists(std::string_view bundle) const { return Find(bundle) != nullptr; }

 private:
  const std::vector<std::string>* Find(std::string_view bundle) const;
  std::vector<std::pair<std::string, std::vector<std::string>>> entries_;
};

}  // namespace engine::assets
