// Weak references to scene objects and components. A Ref compares equal to nullptr once its
// target is destroyed; game code holds Refs, never raw pointers, across frames.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/pool.h"

namespace engine {

// Every object and component owns one; Refs watch it.
struct LifeToken {};

// Tokens come from the engine's pool, beside the other tokens made at the time.
class Lifetime {
 public:
  Lifetime() : token_(Make()) {}
  Lifetime(const Lifetime&) : token_(Make()) {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  std::weak_ptr<LifeToken> Watch() const { return token_; }
  void End() { token_.reset(); }
  bool Alive() const { return token_ != nullptr; }
  // Where the token lies (null once ended), for walks that ask for memory ahead of reading it.
  const void* address() const { return token_.get(); }

 private:
  static std::shared_ptr<LifeToken> Make() { return std::allocate_shared<LifeToken>(pool::Allocator<LifeToken>()); }
  std::shared_ptr<LifeToken> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) watch_ = p->lifetime().Watch();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.get()) {
    if (ptr_) watch_ = o.watch();
  }

  T* get() const { return watch_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

  const std::weak_ptr<LifeToken>& watch() const { return watch_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> watch_;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine
