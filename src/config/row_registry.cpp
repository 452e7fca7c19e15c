/*
 * Does the work of the registry that does not depend on the row type. The templates in
 * row_registry_impl.h pass an empty vector as scratch together with its shape; the functions here
 * fill it through the shape and let make move the rows into a table, or write them out as bytes.
 * Lookups walk one list, built on first use.
 */
#include "src/config/row_registry.h"

#include "engine/nrbf/direct.h"
#include "engine/nrbf/encoding.h"
#include "engine/nrbf/shape_json.h"
#include "src/config/row_registry_impl.h"
#include "src/config/rows/registry_chunks.h"

namespace Bellmeadow::Config {

std::unique_ptr<ConfigTable> BindRowsShaped(const engine::nrbf::Value& root, std::string* error,
                                            const engine::nrbf::Shape& rows, void* scratch, MakeTable make) {
  // A failed bind returns before make, so rows that were only partly filled never become a table.
  if (!engine::nrbf::BindShaped(root, rows, scratch, error)) return nullptr;
  return make(scratch);
}

std::unique_ptr<ConfigTable> ReadRowsShaped(std::string_view bytes, const engine::nrbf::Shape& rows, void* scratch,
                                            MakeTable make) {
  if (!engine::nrbf::TryReadListShaped(bytes, rows, scratch)) return nullptr;
  return make(scratch);
}

std::optional<std::string> RowsFromJsonShaped(const engine::json::Json& json, std::string* error,
                                              const engine::nrbf::Shape& rows, void* scratch,
                                              const std::string& fullName) {
  if (!json.is_array()) {
    if (error) *error = "the rows must be a JSON array";
    return std::nullopt;
  }
  if (auto r = engine::nrbf::FromJsonShaped(json, rows, scratch); !r) {
    if (error) *error = r.error;
    return std::nullopt;
  }
  return engine::nrbf::WriteListShaped(rows, scratch, {fullName});
}

const std::vector<RowClass>& RowClasses() {
  // Not changed once built, so the pointers FindRowClass hands out stay valid.
  static const std::vector<RowClass> classes = [] {
    std::vector<RowClass> all;
    AddAllRowClasses(all);
    return all;
  }();
  return classes;
}

const RowClass* FindRowClass(std::string_view name) {
  for (const RowClass& c : RowClasses()) {
    if (c.fullName == name) return &c;
    // Cuts by length without comparing the prefix; a registered name shorter than the prefix would
    // make substr throw.
    if (std::string_view(c.fullName).substr(kNamespacePrefix.size()) == name) return &c;
  }
  return nullptr;
}

}  // namespace Bellmeadow::Config
