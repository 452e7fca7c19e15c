// How a row class is entered in the registry (used by the generated rows/registry_*.cpp).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nrbf/direct.h"
#include "engine/nrbf/encoding.h"
#include "src/config/row_registry.h"

namespace Bellmeadow::Config {

template <class T>
std::unique_ptr<ConfigTable> BindRows(const engine::nrbf::Value& root, std::string* error) {
  std::vector<T> rows;
  if (!engine::nrbf::Bind(root, rows, error)) return nullptr;
  return std::make_unique<RowTable<T>>(std::move(rows));
}

template <class T>
std::unique_ptr<ConfigTable> ReadRows(std::string_view bytes) {
  std::vector<T> rows;
  if (!engine::nrbf::TryReadList(bytes, rows)) return nullptr;
  return std::make_unique<RowTable<T>>(std::move(rows));
}

template <class T>
std::optional<std::string> RowsFromJson(const engine::json::Json& json, std::string* error) {
  if (!json.is_array()) {
    if (error) *error = "the rows must be a JSON array";
    return std::nullopt;
  }
  std::vector<T> rows;
  if (auto r = engine::json::FromJson(json, rows); !r) {
    if (error) *error = r.error;
    return std::nullopt;
  }
  return engine::nrbf::WriteList(rows, {FullNameOf<T>()});
}

template <class T>
RowClass MakeRowClass() {
  return RowClass{FullNameOf<T>(), &BindRows<T>, &RowsFromJson<T>, &ReadRows<T>};
}

}  // namespace Bellmeadow::Config
