// One game table as the store holds it: the rows of one row class in bundle order. The typed
// form is reached through FindTable<T>; the untyped form (config_manager.cpp)
// serves lookups by full class name (scripts) and the content tools.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/json_fwd.h"
#include "engine/core/reflect.h"
#include "engine/nrbf/shape.h"

namespace Bellmeadow::Config {

// "Bellmeadow.Config." and the class name: the table's key in the store and its asset name.
inline constexpr std::string_view kNamespacePrefix = "Bellmeadow.Config.";

// Made once per class: every typed table lookup asks for it.
template <class T>
const std::string& FullNameOf() {
  static const std::string name = std::string(kNamespacePrefix) + std::string(engine::reflect::TypeName<T>());
  return name;
}

class ConfigTable {
 public:
  virtual ~ConfigTable() = default;
  virtual std::type_index rowType() const = 0;
  virtual std::size_t size() const = 0;
  // The rows as a JSON array, every column in declared order.
  virtual engine::json::Json ToJson() const = 0;
};

// What a RowTable does apart from its row type: its rows as JSON, through their shape.
class ShapedTable : public ConfigTable {
 public:
  engine::json::Json ToJson() const override;

 protected:
  // `rows`: the table's vector, of the type `shape` describes, alive as long as the table.
  ShapedTable(const engine::nrbf::Shape& shape, const void* rows) : shape_(shape), rows_(rows) {}

 private:
  const engine::nrbf::Shape& shape_;
  const void* rows_;
};

template <class T>
class RowTable final : public ShapedTable {
 public:
  explicit RowTable(std::vector<T> rows) : RowTable(std::make_shared<const std::vector<T>>(std::move(rows))) {}
  std::type_index rowType() const override { return typeid(T); }
  std::size_t size() const override { return rows_->size(); }
  const std::shared_ptr<const std::vector<T>>& rows() const { return rows_; }

 private:
  explicit RowTable(std::shared_ptr<const std::vector<T>> rows)
      : ShapedTable(engine::nrbf::ShapeOf<std::vector<T>>(), rows.get()), rows_(std::move(rows)) {}

  std::shared_ptr<const std::vector<T>> rows_;
};

}  // namespace Bellmeadow::Config
