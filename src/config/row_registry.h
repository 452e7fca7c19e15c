// Every row class by full name: how to bind its NRBF table asset, how to write one from JSON
// rows (content tools) and how to print one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_fwd.h"
#include "src/config/config_table.h"

namespace engine::nrbf {
class Value;
}  // namespace engine::nrbf

namespace Bellmeadow::Config {

struct RowClass {
  std::string fullName;  // "Bellmeadow.Config.Bm_gameConfig"
  // The rows of a List`1 tree; null with `error` set when the tree does not bind.
  std::unique_ptr<ConfigTable> (*bind)(const engine::nrbf::Value& root, std::string* error);
  // The NRBF table asset of JSON rows (an array of objects); nullopt with `error` set.
  std::optional<std::string> (*fromJson)(const engine::json::Json& rows, std::string* error);
  // The rows of a table asset read straight from its bytes in one pass; null when the stream
  // takes a form left to the generic tree (Read, then `bind`, which also names any fault).
  std::unique_ptr<ConfigTable> (*read)(std::string_view bytes);
};

// In table order.
const std::vector<RowClass>& RowClasses();
// By full name or by short class name; null when there is none.
const RowClass* FindRowClass(std::string_view name);

}  // namespace Bellmeadow::Config
