// The JSON mapping of engine/core/json.h for a type described by its Shape (shape.h): one
// implementation walks every such type instead of a template pipeline per type.
//
//   const auto& shape = nrbf::ShapeOf<std::vector<Bm_gameConfig>>();
//   std::vector<Bm_gameConfig> rows;
//   if (auto r = nrbf::FromJsonShaped(j, shape, &rows); !r) ...
//   json::Json back = nrbf::ToJsonShaped(shape, &rows);
#pragma once

#include "engine/core/json.h"
#include "engine/nrbf/shape.h"

namespace engine::nrbf {

// json::FromJson for the object at `out`, of the type `shape` describes: the same values read,
// the same errors. On failure `out` is left partly read (FromJson leaves it untouched).
json::Result FromJsonShaped(const json::Json& j, const Shape& shape, void* out);

// json::ToJson of the object at `v`, of the type `shape` describes.
json::Json ToJsonShaped(const Shape& shape, const void* v);

}  // namespace engine::nrbf
