// A callback that knows what it is bound to, so two callbacks can be compared: bound to the same
// method of the same object (or the same free function) means equal. Listener removal, heartbeat
// entries and countdown callbacks rely on that equality.
//
//   auto d = Delegate<int>::Bind(this, &Hud::OnTick);   // equal to any other Bind of the same pair
//   Delegate<int> e = [](int) {};                        // equal only to its own copies
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

template <class... A>
class Delegate {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}
  Delegate(void (*fn)(A...)) {
    if (!fn) return;
    fn_ = fn;
    type_ = &typeid(fn);
    key_.assign(reinterpret_cast<const char*>(&fn), sizeof fn);
  }
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && !std::is_pointer_v<std::remove_cvref_t<F>> &&
             !std::is_null_pointer_v<std::remove_cvref_t<F>> && std::is_invocable_v<F&, A...>)
  Delegate(F fn) : fn_(std::move(fn)), type_(&typeid(F)) {
    // A callable without a name: each construction is its own identity, shared by its copies.
    static std::atomic<std::uint64_t> next{1};
    std::uint64_t id = next++;
    key_.assign(reinterpret_cast<const char*>(&id), sizeof id);
  }

  template <class T>
  static Delegate Bind(T* target, void (T::*method)(A...)) {
    Delegate d;
    if (!target || !method) return d;
    d.fn_ = [target, method](A... a) { (target->*method)(std::forward<A>(a)...); };
    d.target_ = target;
    d.type_ = &typeid(method);
    d.key_.assign(reinterpret_cast<const char*>(&method), sizeof method);
    return d;
  }

  void operator()(A... a) const { fn_(std::forward<A>(a)...); }
  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator==(std::nullptr_t) const { return !fn_; }
  bool operator==(const Delegate& o) const {
    if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
    return target_ == o.target_ && *type_ == *o.type_ && key_ == o.key_;
  }
  const void* target() const { return target_; }
  // Equal delegates hash alike, so lists can find a delegate without comparing it to every entry.
  std::size_t Hash() const {
    if (!fn_) return 0;
    return std::hash<const void*>()(target_) ^ (std::hash<std::string>()(key_) * 31u);
  }

 private:
  std::function<void(A...)> fn_;
  const void* target_ = nullptr;
  const std::type_info* type_ = nullptr;
  std::string key_;
};

// Combined callbacks: an ordered list of delegates called in turn.
template <class... A>
class MulticastDelegate {
 public:
  void Add(Delegate<A...> d) {
    if (d) list_.push_back(std::move(d));
  }
  // Removes the last occurrence, as combined delegates do.
  void Remove(const Delegate<A...>& d) {
    for (auto it = list_.rbegin(); it != list_.rend(); ++it)
      if (*it == d) {
        list_.erase(std::next(it).base());
        return;
      }
  }
  bool Contains(const Delegate<A...>& d) const {
    if (!d) return false;
    for (auto& x : list_)
      if (x == d) return true;
    return false;
  }
  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.size(); }
  void Clear() { list_.clear(); }
  // Calls a snapshot, so a callback that changes the list affects only later calls.
  void operator()(A... a) const {
    auto snapshot = list_;
    for (auto& d : snapshot) d(a...);
  }

 private:
  std::vector<Delegate<A...>> list_;
};
