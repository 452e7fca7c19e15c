// Weak references to scene objects and components. A Ref compares equal to nullptr once its
// target is destroyed; game code holds Refs, never raw pointers, across frames.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/pool.h"

namespace engine {

// Whether one object or component is alive, and how many watchers it has: one 16-byte block of
// the engine's pool, made with its owner's Lifetime, freed once that has ended and the last
// watcher has gone. The count is a plain integer (making, copying and dropping a Ref is a plain
// add, no locked instruction): a token is made, watched, left and ended on the thread that made
// it, the main thread (builds without NDEBUG check it). Another thread may only read the flag,
// through a watcher that a main-thread holder keeps (a published singleton's entry).
class LifeToken {
 public:
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  bool alive() const { return alive_.load(std::memory_order_relaxed); }

 private:
  friend class Lifetime;
  friend class LifeWatch;
  LifeToken() = default;

  static LifeToken* Make() {
    auto* t = new (pool::Allocate(sizeof(LifeToken))) LifeToken;
#ifndef NDEBUG
    t->maker_ = ThreadMark();
#endif
    return t;
  }
  void Join() noexcept {
    CheckThread();
    ++watchers_;
  }
  void Leave() noexcept {
    CheckThread();
    if (--watchers_ == 0 && !alive()) Free();
  }
  void End() noexcept {
    CheckThread();
    alive_.store(false, std::memory_order_relaxed);
    if (watchers_ == 0) Free();
  }
  void Free() noexcept {
    this->~LifeToken();
    pool::Free(this, sizeof(LifeToken));
  }
  void CheckThread() const noexcept {
#ifndef NDEBUG
    if (maker_ != ThreadMark()) WrongThread();
#endif
  }
  // A mark of the calling thread; reports a token touched by another thread than its maker's.
  static const void* ThreadMark() noexcept;
  [[noreturn]] static void WrongThread() noexcept;

  std::atomic<bool> alive_{true};  // an atomic only so that another thread's read is defined
  std::uint32_t watchers_ = 0;
  [[maybe_unused]] const void* maker_ = nullptr;  // ThreadMark() of the making thread, without NDEBUG
};
static_assert(sizeof(LifeToken) <= 16, "a token is one of the pool's smallest blocks");

// A watcher of one token: tells whether its owner has ended, and keeps the token until it goes.
class LifeWatch {
 public:
  LifeWatch() = default;
  LifeWatch(const LifeWatch& o) noexcept : token_(o.token_) {
    if (token_) token_->Join();
  }
  LifeWatch(LifeWatch&& o) noexcept : token_(std::exchange(o.token_, nullptr)) {}
  LifeWatch& operator=(const LifeWatch& o) noexcept {
    LifeWatch(o).swap(*this);
    return *this;
  }
  LifeWatch& operator=(LifeWatch&& o) noexcept {
    LifeWatch(std::move(o)).swap(*this);
    return *this;
  }
  ~LifeWatch() {
    if (token_) token_->Leave();
  }
  // True once the owner ended, and for a watcher of nothing.
  bool expired() const { return !token_ || !token_->alive(); }

 private:
  friend class Lifetime;
  explicit LifeWatch(LifeToken* t) noexcept : token_(t) {
    if (t) t->Join();
  }
  void swap(LifeWatch& o) noexcept { std::swap(token_, o.token_); }
  LifeToken* token_ = nullptr;
};

// Every object and component owns one; Refs watch its token. Tokens come from the engine's pool,
// beside the other blocks of their size made at the time.
class Lifetime {
 public:
  Lifetime() : token_(LifeToken::Make()) {}
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }
  ~Lifetime() { End(); }
  // A watcher of nothing once ended.
  LifeWatch Watch() const { return LifeWatch(token_); }
  void End() {
    if (token_) std::exchange(token_, nullptr)->End();
  }
  bool Alive() const { return token_ != nullptr; }
  // Where the token lies (null once ended), for walks that ask for memory ahead of reading it.
  const void* address() const { return token_; }

 private:
  LifeToken* token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), watch_(p ? p->lifetime().Watch() : LifeWatch()) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.get()), watch_(ptr_ ? o.watch() : LifeWatch()) {}

  T* get() const { return watch_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

  const LifeWatch& watch() const { return watch_; }

 private:
  T* ptr_ = nullptr;
  LifeWatch watch_;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine
