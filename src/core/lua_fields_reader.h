// Reads a template's "luaFields": [{"name": "target", "value": "@path"}, ...] into the fields a
// script-driven window or component hands its script.
#pragma once

#include <vector>

#include "engine/assets/field_value.h"
#include "src/core/script_host.h"

engine::assets::Status ReadLuaFields(std::vector<LuaField>& out, const engine::assets::Json& j,
                                     const engine::assets::FieldContext& ctx);
