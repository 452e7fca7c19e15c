// Reads a template's "luaFields": [{"name": "target", "value": "@path"}, ...] into the fields a
// script-driven window or component hands its script.
#pragma once

#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/field_value.h"
#include "src/core/script_host.h"

engine::assets::Status ReadLuaFields(std::vector<LuaField>& out, const engine::assets::Json& j,
                                     const engine::assets::FieldContext& ctx);
// The fields of a copied component: each value inside the copied tree is its copy.
inline std::vector<LuaField> CopyLuaFields(const std::vector<LuaField>& fields, const engine::assets::CopyContext& ctx) {
  std::vector<LuaField> out;
  for (const LuaField& f : fields) out.push_back({f.name, ctx.Map(f.value)});
  return out;
}
