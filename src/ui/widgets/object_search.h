// Finding widgets by name under a template instance. Every search is depth-first pre-order (an
// object before its children, children in order); a missing (null or destroyed) parent finds
// nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/event_listener.h"
#include "src/core/delegate.h"

namespace Utility {

// Whether the combined callback holds a callback equal to me (same target and method); false
// when either is missing.
template <class... A>
bool ContainDelegate(const MulticastDelegate<A...>* source, const Delegate<A...>& me) {
  return source && me && source->Contains(me);
}

namespace detail {
// Calls fn on `root` and each descendant in pre-order until fn returns true.
bool PreOrder(engine::Object& root, const std::function<bool(engine::Object&)>& fn);
}  // namespace detail

// The first object named exactly goName among parent and its descendants.
engine::Object* FindGameObject(engine::Object* parent, std::string_view goName);

// With an empty name the first T anywhere; with a name the first T on an object of that name
// (an object of that name without a T does not stop the search).
template <class T>
T* FindComponent(engine::Object* parent, std::string_view goName = "") {
  T* found = nullptr;
  if (!parent || parent->destroying()) return nullptr;
  detail::PreOrder(*parent, [&](engine::Object& o) {
    if (!goName.empty() && o.name() != goName) return false;
    found = o.GetComponent<T>();
    return found != nullptr;
  });
  return found;
}

// Every object's first T (only objects named goName when a name is given), in pre-order.
template <class T>
std::vector<T*> FindAllComponent(engine::Object* parent, std::string_view goName = "") {
  std::vector<T*> out;
  if (!parent || parent->destroying()) return out;
  detail::PreOrder(*parent, [&](engine::Object& o) {
    if (goName.empty() || o.name() == goName)
      if (T* c = o.GetComponent<T>()) out.push_back(c);
    return false;
  });
  return out;
}

// The names from the root down to tf, each followed by "/", then str; str alone without tf.
std::string GetPath(const engine::Transform* tf, const std::string& str);

// The unloading ReleaseAimlessly asked for. The engine unloads inside the call, so it is done
// when handed back.
struct UnloadOperation {
  bool isDone = true;
  int disposedLoaders = 0;
};
// Frees what nothing holds any more: a full collection of the script state, then every loader
// released by its last user (a bundle's with it) is disposed now instead of at the next
// disposal pass. Visits and the return to login call it after their teardown.
UnloadOperation ReleaseAimlessly();

}  // namespace Utility

namespace GameObjectExtends {

// Every T of go (all of them, not only the first), then of each descendant when findChild.
template <class T>
void GetAllComponents(engine::Object* go, std::vector<T*>& list, bool findChild = true) {
  if (!go || go->destroying()) return;
  if (!findChild) {
    for (T* c : go->GetComponents<T>()) list.push_back(c);
    return;
  }
  Utility::detail::PreOrder(*go, [&](engine::Object& o) {
    for (T* c : o.GetComponents<T>()) list.push_back(c);
    return false;
  });
}

// Null (not an empty list) when go is missing.
template <class T>
std::optional<std::vector<T*>> GetAllComponents(engine::Object* go, bool findChild = true) {
  if (!go || go->destroying()) return std::nullopt;
  std::vector<T*> list;
  GetAllComponents(go, list, findChild);
  return list;
}

template <class T>
T* AddOrGetComponent(engine::Object* go) {
  if (!go) return nullptr;
  if (T* c = go->GetComponent<T>()) return c;
  return go->AddComponent<T>();
}

inline engine::ui::EventListener* GetUIEventListener(engine::Object* go) {
  return go ? engine::ui::EventListener::Get(go) : nullptr;
}

}  // namespace GameObjectExtends
