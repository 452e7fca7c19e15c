// Built-in resources: the "Resources" folder of the install tree, read by relative path.
// A path may leave out the file's extension, as the game's built-in mode asks for
// "views/Shop" meaning "views/Shop.prefab"; the first such file in ordinal order is taken.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/assets/result.h"
#include "engine/assets/template.h"

namespace engine::assets {

class Resources {
 public:
  explicit Resources(std::string root) : root_(std::move(root)) {}
  // <install folder>/Resources.
  static Resources Installed();

  const std::string& root() const { return root_; }
  bool Exists(std::string_view path) const;
  // The kind follows from the found file's name (asset.h) unless given.
  Result<AssetPtr> Load(std::string_view path) const;
  Result<AssetPtr> Load(std::string_view path, AssetKind kind) const;
  Result<TemplatePtr> LoadTemplate(std::string_view path) const;
  // Nested templates by path below the folder.
  TemplateSource templates() const;

 private:
  // The stored relative path the request names, or an error.
  Result<std::string> Find(std::string_view path) const;
  std::string root_;
};

}  // namespace engine::assets
