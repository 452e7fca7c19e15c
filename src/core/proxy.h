// Two-town data proxies: every proxy class has one instance for the own town (Instance) and one
// for a visited town (Neighbor), each made on first use and refilled in place, never replaced.
//
//   class ItemProxy : public Proxy<ItemProxy>, public IProxy { ... };
//   ItemProxy::Automatic().Count(id);        // the town shown now
//   ItemProxy::Same(mode()).Count(id);       // a sibling of this proxy's own town
#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <string>

#include "src/core/game_mode.h"
#include "src/core/singleton.h"

template <class T>
class Proxy {
 public:
  static T& Instance() { return Get(sInstance, GameMode::Self); }
  static T& Neighbor() { return Get(sNeighbor, GameMode::Other); }
  // Reads the shown town on every call and caches nothing.
  static T& Automatic() { return GameModeSource::Current() == GameMode::Other ? Neighbor() : Instance(); }
  static T& Same(GameMode mode) { return mode == GameMode::Other ? Neighbor() : Instance(); }

  GameMode mode() const { return mode_; }
  void set_mode(GameMode mode) { mode_ = mode; }

  // A hook a hot-fix script may replace; answers nothing.
  std::any operator[](const std::string&) const { return {}; }

 private:
  static T& Get(std::unique_ptr<T>& slot, GameMode mode) {
    if (T* p = slot.get()) return *p;
    std::lock_guard<std::mutex> lock(sLock);
    if (!slot) {
      // The constructor runs before the mode is set: a derived constructor sees Self in both.
      auto made = std::unique_ptr<T>(new T());
      made->mode_ = mode;
      slot = std::move(made);
      singleton_detail::HookReset(sHooked, [] {
        sInstance.reset();
        sNeighbor.reset();
      });
    }
    return *slot;
  }

  GameMode mode_ = GameMode::Self;
  static inline std::unique_ptr<T> sInstance;
  static inline std::unique_ptr<T> sNeighbor;
  static inline std::mutex sLock;
  static inline bool sHooked = false;
};
