/*
 * Validates and converts a JSON array of named object references, stopping at the first bad entry.
 * The result is built in a local list, so a failure leaves the caller's list untouched.
 */
#include "src/core/lua_fields_reader.h"

#include <string>
#include <utility>

engine::assets::Status ReadLuaFields(std::vector<LuaField>& out, const engine::assets::Json& j,
                                     const engine::assets::FieldContext& ctx) {
  if (!j.is_array()) return engine::assets::Error{"luaFields: expected an array of {name, value}"};
  std::vector<LuaField> fields;
  for (const auto& item : j) {
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string())
      return engine::assets::Error{"luaFields: every entry needs a text \"name\""};
    LuaField f{item["name"].get<std::string>(), {}};
    // A missing value is allowed and leaves the reference empty.
    if (item.contains("value")) {
      if (auto s = engine::assets::FieldValue<engine::Ref<engine::Object>>::Read(item["value"], f.value, ctx); !s) return s;
    }
    fields.push_back(std::move(f));
  }
  out = std::move(fields);
  return {};
}
