// Atlas descriptions read from assets (a bundle's or the built-in Resources), registered by name
// so that sprites find them. A description is JSON:
//
//   {"name": "Main",
//    "sprites": [{"name": "button", "width": 120, "height": 40,
//                 "border": [10, 8, 10, 8],     optional, left bottom right top (slicing)
//                 "padding": [0, 0, 0, 0]}]}    optional, trimmed margins (source size = size + padding)
//
// A malformed description is an error naming the asset and the field; nothing is registered then.
#pragma once

#include <string>
#include <string_view>

#include "engine/assets/bundle.h"
#include "engine/assets/resources.h"
#include "engine/assets/result.h"
#include "engine/ui/atlas.h"

namespace engine::ui {

// Parses a description; `origin` names it in errors.
assets::Result<Atlas> ParseAtlas(std::string_view json, const std::string& origin);

// Parses and registers (replacing an atlas of the same name); the registered atlas.
assets::Result<Atlas*> LoadAtlas(assets::Bundle& bundle, std::string_view assetName);
assets::Result<Atlas*> LoadAtlas(const assets::Resources& resources, std::string_view path);

}  // namespace engine::ui
