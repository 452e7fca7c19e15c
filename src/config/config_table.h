// One game table as the store holds it: the rows of one row class in bundle order. The typed
// form is reached through FindTable<T>; the untyped form serves lookups by full class name
// (scripts) and the content tools.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"

namespace Bellmeadow::Config {

// "Bellmeadow.Config." and the class name: the table's key in the store and its asset name.
inline constexpr std::string_view kNamespacePrefix = "Bellmeadow.Config.";

template <class T>
std::string FullNameOf() {
  return std::string(kNamespacePrefix) + std::string(engine::reflect::TypeName<T>());
}

class ConfigTable {
 public:
  virtual ~ConfigTable() = default;
  virtual std::type_index rowType() const = 0;
  virtual std::size_t size() const = 0;
  // The rows as a JSON array, every column in declared order.
  virtual engine::json::Json ToJson() const = 0;
};

template <class T>
class RowTable final : public ConfigTable {
 public:
  explicit RowTable(std::vector<T> rows) : rows_(std::make_shared<const std::vector<T>>(std::move(rows))) {}
  std::type_index rowType() const override { return typeid(T); }
  std::size_t size() const override { return rows_->size(); }
  engine::json::Json ToJson() const override { return engine::json::ToJson(*rows_); }
  const std::shared_ptr<const std::vector<T>>& rows() const { return rows_; }

 private:
  std::shared_ptr<const std::vector<T>> rows_;
};

// A list asset whose class is none of ours: kept as its JSON form so that a lookup by name
// still finds it.
class UntypedTable final : public ConfigTable {
 public:
  UntypedTable(engine::json::Json rows, std::size_t count) : rows_(std::move(rows)), count_(count) {}
  std::type_index rowType() const override { return typeid(void); }
  std::size_t size() const override { return count_; }
  engine::json::Json ToJson() const override { return rows_; }

 private:
  engine::json::Json rows_;
  std::size_t count_;
};

}  // namespace Bellmeadow::Config
