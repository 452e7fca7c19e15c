// A callback that knows what it is bound to, so two callbacks can be compared: bound to the same
// method of the same object (or the same free function) means equal. Listener removal, heartbeat
// entries and countdown callbacks rely on that equality.
//
//   auto d = Delegate<int>::Bind(this, &Hud::OnTick);   // equal to any other Bind of the same pair
//   Delegate<int> e = [](int) {};                        // equal only to its own copies
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

template <class... A>
class Delegate {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}
  Delegate(void (*fn)(A...)) {
    if (!fn) return;
    Emplace(fn);
    type_ = &typeid(fn);
    SetKey(&fn, sizeof fn);
  }
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Delegate> && !std::is_pointer_v<std::remove_cvref_t<F>> &&
             !std::is_null_pointer_v<std::remove_cvref_t<F>> && std::is_invocable_v<F&, A...>)
  Delegate(F fn) : type_(&typeid(F)) {
    // A callable without a name: each construction is its own identity, shared by its copies.
    static std::atomic<std::uint64_t> next{1};
    std::uint64_t id = next++;
    SetKey(&id, sizeof id);
    if constexpr (IsFunction<F>::value)
      if (!fn) return;  // an empty std::function makes an empty delegate
    Emplace(std::move(fn));
  }

  template <class T>
  static Delegate Bind(T* target, void (T::*method)(A...)) {
    Delegate d;
    if (!target || !method) return d;
    d.Emplace([target, method](A... a) { (target->*method)(std::forward<A>(a)...); });
    d.target_ = target;
    d.type_ = &typeid(method);
    d.SetKey(&method, sizeof method);
    return d;
  }

  Delegate(const Delegate& o) : target_(o.target_), type_(o.type_), keySize_(o.keySize_) {
    std::memcpy(key_, o.key_, sizeof key_);
    if (o.ops_) o.ops_->copy(o.buf_, buf_);
    ops_ = o.ops_;
  }
  // The source is left empty, as a moved-from std::function is.
  Delegate(Delegate&& o) noexcept : target_(o.target_), type_(o.type_), keySize_(o.keySize_) {
    std::memcpy(key_, o.key_, sizeof key_);
    TakeFrom(o);
  }
  Delegate& operator=(const Delegate& o) {
    if (this != &o) *this = Delegate(o);
    return *this;
  }
  Delegate& operator=(Delegate&& o) noexcept {
    if (this == &o) return *this;
    Reset();
    target_ = o.target_;
    type_ = o.type_;
    keySize_ = o.keySize_;
    std::memcpy(key_, o.key_, sizeof key_);
    TakeFrom(o);
    return *this;
  }
  ~Delegate() { Reset(); }

  void operator()(A... a) const {
    if (!ops_) throw std::bad_function_call();
    ops_->call(const_cast<unsigned char*>(buf_), std::forward<A>(a)...);
  }
  explicit operator bool() const { return ops_ != nullptr; }
  bool operator==(std::nullptr_t) const { return !ops_; }
  bool operator==(const Delegate& o) const {
    if (!ops_ || !o.ops_) return !ops_ && !o.ops_;
    return target_ == o.target_ && *type_ == *o.type_ && keySize_ == o.keySize_ &&
           std::memcmp(key_, o.key_, keySize_) == 0;
  }
  const void* target() const { return target_; }
  // Equal delegates hash alike, so lists can find a delegate without comparing it to every entry.
  std::size_t Hash() const {
    if (!ops_) return 0;
    const std::string_view key(reinterpret_cast<const char*>(key_), keySize_);
    return std::hash<const void*>()(target_) ^ (std::hash<std::string_view>()(key) * 31u);
  }

 private:
  // A callable of up to kInline bytes (a bound method, a lambda holding a pointer or a Ref) is
  // kept in the delegate itself; a larger one on the heap. Copying a delegate copies its callable.
  static constexpr std::size_t kInline = 32;
  struct Ops {
    void (*call)(void* self, A... a);
    void (*copy)(const void* from, void* to);
    void (*move)(void* from, void* to) noexcept;  // move-constructs into to, ends from
    void (*destroy)(void* self) noexcept;
  };
  template <class F>
  static constexpr bool kFitsInline = sizeof(F) <= kInline && alignof(F) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<F>;
  template <class F>
  static const Ops* OpsFor() {
    if constexpr (kFitsInline<F>) {
      static constexpr Ops ops{
          [](void* self, A... a) { (*static_cast<F*>(self))(std::forward<A>(a)...); },
          [](const void* from, void* to) { ::new (to) F(*static_cast<const F*>(from)); },
          [](void* from, void* to) noexcept {
            ::new (to) F(std::move(*static_cast<F*>(from)));
            static_cast<F*>(from)->~F();
          },
          [](void* self) noexcept { static_cast<F*>(self)->~F(); }};
      return &ops;
    } else {
      static constexpr Ops ops{
          [](void* self, A... a) { (**static_cast<F**>(self))(std::forward<A>(a)...); },
          [](const void* from, void* to) { *static_cast<F**>(to) = new F(**static_cast<F* const*>(from)); },
          [](void* from, void* to) noexcept { *static_cast<F**>(to) = *static_cast<F**>(from); },
          [](void* self) noexcept { delete *static_cast<F**>(self); }};
      return &ops;
    }
  }
  template <class F>
  void Emplace(F fn) {
    if constexpr (kFitsInline<F>) ::new (static_cast<void*>(buf_)) F(std::move(fn));
    else *reinterpret_cast<F**>(buf_) = new F(std::move(fn));
    ops_ = OpsFor<F>();
  }
  void TakeFrom(Delegate& o) noexcept {
    if (o.ops_) o.ops_->move(o.buf_, buf_);
    ops_ = std::exchange(o.ops_, nullptr);
  }
  void Reset() noexcept {
    if (ops_) ops_->destroy(buf_);
    ops_ = nullptr;
  }
  void SetKey(const void* bytes, std::size_t n) {
    static_assert(sizeof(void (Delegate::*)()) <= sizeof key_, "a method pointer fits the key");
    std::memcpy(key_, bytes, n);
    keySize_ = static_cast<std::uint8_t>(n);
  }
  template <class F>
  struct IsFunction : std::false_type {};
  template <class R, class... B>
  struct IsFunction<std::function<R(B...)>> : std::true_type {};

  alignas(std::max_align_t) unsigned char buf_[kInline];
  const Ops* ops_ = nullptr;
  const void* target_ = nullptr;
  const std::type_info* type_ = nullptr;
  // What identifies the callable: the function pointer, the method pointer or a unique number.
  unsigned char key_[16] = {};
  std::uint8_t keySize_ = 0;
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
