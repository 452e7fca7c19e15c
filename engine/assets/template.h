// Templates: JSON trees of scene objects that Instantiate turns into objects and components.
//
//   {"name": "Panel", "active": true, "tag": "Untagged", "layer": 5,
//    "position": [0, 10, 0], "rotation": [0, 0, 90], "scale": [1, 1, 1],
//    "components": [{"type": "Label", "enabled": true, "text": "Hi", "target": "@Icon"}],
//    "children": [{"name": "Icon"}, {"template": "views/Item.prefab", "name": "Item1"}]}
//
// "rotation" is Euler degrees [x, y, z] or a quaternion [x, y, z, w]; vectors may also be
// objects {"x":..}. A node with "template" nests another template; it may override the nested
// root's name, active flag, tag, layer and transform, nothing else. Component members other
// than "type" and "enabled" are fields, set through the component registry on instantiation.
// Parse checks the tree's shape; field values are checked when the fields are set.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/result.h"
#include "engine/core/json_fwd.h"
#include "engine/core/math.h"

namespace engine::assets {

using Json = engine::json::Json;

struct ComponentSpec {
  std::string type;
  bool enabled = true;
  std::vector<std::pair<std::string, Json>> fields;  // in template order
};

struct TemplateNode {
  // Unset members take the defaults (or, on a nested template node, the nested root's values).
  std::optional<std::string> name;
  std::optional<bool> active;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<Vec3> position;
  std::optional<Quat> rotation;
  std::optional<Vec3> scale;
  std::string nested;  // path of a nested template, or empty
  std::vector<ComponentSpec> components;
  std::vector<TemplateNode> children;
};

class Template {
 public:
  // Deeper trees are refused: they come only from broken or hostile files.
  static constexpr int kMaxDepth = 128;

  // `path` names the template in error messages and nested-template cycles.
  static Result<std::shared_ptr<const Template>> Parse(std::string_view json, std::string path);
  static Result<std::shared_ptr<const Template>> FromJson(const Json& doc, std::string path);

  const std::string& path() const { return path_; }
  const TemplateNode& root() const { return root_; }
  // The root's name: its "name", else the file name without folders and extension.
  std::string rootName() const;

 private:
  std::string path_;
  TemplateNode root_;
};

using TemplatePtr = std::shared_ptr<const Template>;

// Where nested templates come from: a bundle, a folder, or the game's own loaders.
using TemplateSource = std::function<Result<TemplatePtr>(const std::string& path)>;

}  // namespace engine::assets
