// The data a list shows: an indexable list the caller owns and the list only references (count,
// item at an index, index of an item by equality). An empty std::any is "no item".
#pragma once

#include <any>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"

class IDataList {
 public:
  virtual ~IDataList() = default;
  virtual int Count() const = 0;
  // No item outside 0..Count()-1.
  virtual std::any At(int index) const = 0;
  // -1 when the item is not in the list (or holds another type).
  virtual int IndexOf(const std::any& item) const = 0;
  // A new list of the items from..to-1.
  virtual std::shared_ptr<IDataList> Slice(int from, int to) const = 0;
};
using DataListPtr = std::shared_ptr<IDataList>;

template <class T>
class DataList : public IDataList {
 public:
  DataList() = default;
  explicit DataList(std::vector<T> items) : items(std::move(items)) {}

  std::vector<T> items;

  int Count() const override { return static_cast<int>(items.size()); }
  std::any At(int index) const override {
    if (index < 0 || index >= Count()) return {};
    return items[static_cast<std::size_t>(index)];
  }
  int IndexOf(const std::any& item) const override {
    const T* wanted = std::any_cast<T>(&item);
    if (!wanted) return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == *wanted) return static_cast<int>(i);
    return -1;
  }
  DataListPtr Slice(int from, int to) const override {
    auto out = std::make_shared<DataList<T>>();
    for (int i = from < 0 ? 0 : from; i < to && i < Count(); ++i) out->items.push_back(items[static_cast<std::size_t>(i)]);
    return out;
  }
};

template <class T>
std::shared_ptr<DataList<T>> MakeDataList(std::vector<T> items) {
  return std::make_shared<DataList<T>>(std::move(items));
}

// Whether a bound item counts as data: present, and not a scene object that was destroyed.
inline bool IsPresentData(const std::any& data) {
  if (!data.has_value()) return false;
  if (const auto* ref = std::any_cast<engine::Ref<engine::Object>>(&data)) return ref->get() != nullptr;
  return true;
}
