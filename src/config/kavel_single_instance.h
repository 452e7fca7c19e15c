// The scene singleton: base of a scene component type T (class T : public
// KavelSingleInstance<T>). Instance() answers the component of type T found in the loaded scenes
// or, when there is none, one added to a new object "[singleton] <type name>" that survives scene
// loads. Once such a component was destroyed the app is taken to be quitting and Instance()
// answers nothing, so shutting-down code cannot recreate it.
#pragma once

#include <mutex>
#include <string>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/reset.h"

namespace Kavel {

template <class T>
class KavelSingleInstance : public engine::Component {
 public:
  static T* Instance() {
    State& s = Statics();
    if (s.sIsQuitting) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(s.sLock);
    if (T* live = s.sInstance.get()) return live;
    if (T* found = FindInScenes()) {
      s.sInstance = engine::Ref<T>(found);
      return found;
    }
    engine::Object* object = engine::Object::Create("[singleton]");
    T* created = object->AddComponent<T>();
    s.sInstance = engine::Ref<T>(created);
    object->SetName("[singleton] " + std::string(created->TypeName()));
    engine::KeepAcrossScenes(object);
    return created;
  }
  static bool IsQuitting() { return Statics().sIsQuitting; }

 protected:
  void OnDestroy() override { Statics().sIsQuitting = true; }

 private:
  struct State {
    engine::Ref<T> sInstance;
    bool sIsQuitting = false;
    std::recursive_mutex sLock;
  };
  static State& Statics() {
    static State state;
    static bool hooked = false;
    if (!hooked) {
      hooked = true;
      engine::AddResetHook([] {
        state.sInstance = nullptr;
        state.sIsQuitting = false;
      });
    }
    return state;
  }
  // The first component of type T in the persistent scene, then the active one.
  static T* FindInScenes() {
    engine::App& app = engine::App::Current();
    for (engine::Scene* scene : {&app.persistentScene(), &app.activeScene()}) {
      for (const auto& root : scene->roots()) {
        if (T* t = root->template GetComponent<T>()) return t;
        auto inChildren = root->template GetComponentsInChildren<T>(true);
        if (!inChildren.empty()) return inChildren.front();
      }
    }
    return nullptr;
  }
};

}  // namespace Kavel
