// A list of callbacks a widget fires: add (returns an id), remove by id, replace all, clear.
// Firing works on a copy, so a callback may add or remove others (they take effect next time).
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class Callbacks {
 public:
  using Fn = std::function<void(Args...)>;

  int Add(Fn fn, bool oneShot = false) {
    entries_.push_back({++nextId_, std::move(fn), oneShot});
    return nextId_;
  }
  void Remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  // Replaces every callback by fn (none for an empty fn).
  int Set(Fn fn) {
    entries_.clear();
    return fn ? Add(std::move(fn)) : 0;
  }
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  void operator()(Args... args) {
    if (entries_.empty()) return;
    auto copy = entries_;
    std::erase_if(entries_, [](const Entry& e) { return e.oneShot; });
    for (auto& e : copy)
      if (e.fn) e.fn(args...);
  }

 private:
  struct Entry {
    int id;
    Fn fn;
    bool oneShot;
  };
  std::vector<Entry> entries_;
  int nextId_ = 0;
};

}  // namespace engine::ui
