// How a row class is entered in the registry (used by the generated rows/registry_*.cpp). Every
// road goes through the row type's runtime shape (engine/nrbf/shape.h), so that a row class
// costs its shape and these thin functions, not a template pipeline per road.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/nrbf/shape.h"
#include "src/config/row_registry.h"

namespace Bellmeadow::Config {

// The shape-driven roads, for rows of the vector type `rows` describes; `make` turns bound rows
// (a vector of that type, given up) into their table.
using MakeTable = std::unique_ptr<ConfigTable> (*)(void* rows);
std::unique_ptr<ConfigTable> BindRowsShaped(const engine::nrbf::Value& root, std::string* error,
                                            const engine::nrbf::Shape& rows, void* scratch, MakeTable make);
std::unique_ptr<ConfigTable> ReadRowsShaped(std::string_view bytes, const engine::nrbf::Shape& rows,
                                            void* scratch, MakeTable make);
std::optional<std::string> RowsFromJsonShaped(const engine::json::Json& json, std::string* error,
                                              const engine::nrbf::Shape& rows, void* scratch,
                                              const std::string& fullName);

template <class T>
std::unique_ptr<ConfigTable> MakeRowTable(void* rows) {
  return std::make_unique<RowTable<T>>(std::move(*static_cast<std::vector<T>*>(rows)));
}

template <class T>
std::unique_ptr<ConfigTable> BindRows(const engine::nrbf::Value& root, std::string* error) {
  std::vector<T> rows;
  return BindRowsShaped(root, error, engine::nrbf::ShapeOf<std::vector<T>>(), &rows, &MakeRowTable<T>);
}

template <class T>
std::unique_ptr<ConfigTable> ReadRows(std::string_view bytes) {
  std::vector<T> rows;
  return ReadRowsShaped(bytes, engine::nrbf::ShapeOf<std::vector<T>>(), &rows, &MakeRowTable<T>);
}

template <class T>
std::optional<std::string> RowsFromJson(const engine::json::Json& json, std::string* error) {
  std::vector<T> rows;
  return RowsFromJsonShaped(json, error, engine::nrbf::ShapeOf<std::vector<T>>(), &rows, FullNameOf<T>());
}

template <class T>
RowClass MakeRowClass() {
  return RowClass{FullNameOf<T>(), &BindRows<T>, &RowsFromJson<T>, &ReadRows<T>};
}

}  // namespace Bellmeadow::Config
