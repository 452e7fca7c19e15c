// The four singleton bases. Each is a template over the derived class itself; the instance is made
// lazily on the first access and kept for the process. Tests get a fresh instance per test: the
// first creation registers a reset hook that engine::testing::World runs before and after each test.
//
//   class TimerManager : public SingleInstance<TimerManager> { ... };   // engine component
//   class ServerTime : public SingletonProvider<ServerTime> { ... };     // plain object
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/reset.h"

namespace singleton_detail {
// The simple (unqualified) name of a type, as the original runtime printed it.
std::string SimpleTypeName(const std::type_info& type);
// Registers the reset once per flag.
void HookReset(bool& hooked, void (*reset)());
}  // namespace singleton_detail

// A manager that is an engine component on its own scene object. Instance finds the first active
// component of type T in the loaded scenes or, when there is none, creates one on a new object
// "(singleton) T" kept across scene loads. A destroyed one is found or created again.
template <class T>
class SingleInstance : public engine::Component {
 public:
  static T* Instance() {
    // A live instance is answered without the lock: the published entry is never changed
    // afterwards, and its token says whether the component was destroyed since.
    if (T* live = LiveInstance()) return live;
    std::lock_guard<std::recursive_mutex> lock(sLock);
    if (T* live = LiveInstance()) return live;
    singleton_detail::HookReset(sHooked, &ResetForTests);
    if (!engine::App::HasCurrent()) throw std::logic_error("SingleInstance: no running app");
    engine::App& app = engine::App::Current();
    T* found = FindIn(app.activeScene());
    if (!found) found = FindIn(app.persistentScene());
    if (!found) {
      engine::Object* object = engine::Object::Create("(singleton) " + singleton_detail::SimpleTypeName(typeid(T)));
      engine::KeepAcrossScenes(object);
      found = object->AddComponent<T>();
    }
    // Earlier entries stay allocated: another thread may still be reading one.
    sEntries.push_back(std::make_unique<const Entry>(Entry{found, found->lifetime().Watch()}));
    sLive.store(sEntries.back().get(), std::memory_order_release);
    return found;
  }
  // True when a live instance is held (does not create one).
  static bool Exists() { return LiveInstance() != nullptr; }
  // The live instance, or null (does not create one).
  static T* IfExists() { return LiveInstance(); }

 private:
  // One published instance and a watcher of its token, made on the main thread: the watcher
  // keeps the token, whose alive flag (and nothing else of it) any thread may read.
  struct Entry {
    T* instance;
    engine::LifeWatch watch;
  };
  static T* LiveInstance() {
    const Entry* e = sLive.load(std::memory_order_acquire);
    return e && !e->watch.expired() ? e->instance : nullptr;
  }
  static T* FindIn(engine::Scene& scene) {
    T* found = nullptr;
    for (auto& root : scene.roots()) {
      root->Walk([&](engine::Object& o) {
        if (found || o.destroying() || !o.activeInHierarchy()) return false;
        if (T* c = o.GetComponent<T>(); c && c->enabled()) found = c;
        return !found;
      });
      if (found) break;
    }
    return found;
  }
  // Between tests, with no other thread reaching the instance.
  static void ResetForTests() {
    std::lock_guard<std::recursive_mutex> lock(sLock);
    sLive.store(nullptr, std::memory_order_release);
    sEntries.clear();
  }

  static inline std::atomic<const Entry*> sLive{nullptr};
  static inline std::vector<std::unique_ptr<const Entry>> sEntries;  // under sLock
  static inline std::recursive_mutex sLock;
  static inline bool sHooked = false;
};

// A plain object made by T's public parameterless constructor, reached through `singleton`.
template <class T>
class Singleton {
 public:
  static T& singleton() {
    if (T* p = s_singleton.get()) return *p;
    std::lock_guard<std::mutex> lock(s_objectLock);
    if (!s_singleton) {
      s_singleton.reset(new T());
      singleton_detail::HookReset(sHooked, [] { s_singleton.reset(); });
    }
    return *s_singleton;
  }

 protected:
  Singleton() = default;

 private:
  static inline std::unique_ptr<T> s_singleton;
  static inline std::mutex s_objectLock;
  static inline bool sHooked = false;
};

// A plain object made once on the first call of Instance.
template <class T>
class SingletonProvider {
 public:
  static T& Instance() {
    if (T* p = instance.get()) return *p;
    std::lock_guard<std::mutex> lock(sLock);
    if (!instance) {
      instance.reset(new T());
      singleton_detail::HookReset(sHooked, [] { instance.reset(); });
    }
    return *instance;
  }

 private:
  static inline std::unique_ptr<T> instance;
  static inline std::mutex sLock;
  static inline bool sHooked = false;
};

// A plain object made through T's parameterless constructor of any visibility: a T with a private
// constructor declares `friend class SingletonSimple<T>;`.
template <class T>
class SingletonSimple {
 public:
  static T& Instance() {
    if (T* p = sInstance.get()) return *p;
    std::lock_guard<std::mutex> lock(sLock);
    if (!sInstance) {
      sInstance.reset(new T());
      singleton_detail::HookReset(sHooked, [] { sInstance.reset(); });
    }
    return *sInstance;
  }

 private:
  static inline std::unique_ptr<T> sInstance;
  static inline std::mutex sLock;
  static inline bool sHooked = false;
};
