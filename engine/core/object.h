// Scene objects, their transforms and components: the phone engine's object model.
//
// Lifecycle of a component (written down once, tested in tests/engine/core):
//   Awake      once, when its object is first active in the hierarchy (at AddComponent or
//              Instantiate if already active, else on later activation);
//   OnEnable   after Awake, and whenever component-enabled && object-active-in-hierarchy becomes true;
//   Start      once, before its first Update, at the start of a frame's update pass;
//   Update, LateUpdate every frame while enabled and active;
//   OnDisable  whenever that condition becomes false (also before OnDestroy);
//   OnDestroy  when destroyed (Destroy: at the end of the frame; DestroyImmediate: at once).
// Routines hosted by a component stop when its object becomes inactive or it is destroyed
// (disabling the component alone does not stop them, as on the phone engine).
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefetch.h"
#include "engine/core/pool.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class Object;
// Counts a hierarchy change that leaves the update passes' lists as they are.
void HierarchyChangedOutsideUpdates();
class Component;
class Scene;
struct RoutineState;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  Object& object() const { return owner_; }

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; Changed(); }
  void SetLocalRotation(Quat r) { localRotation_ = r; Changed(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
  void SetLocalScale(Vec3 s) { localScale_ = s; Changed(); }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 lossyScale() const;
  // Cached until this transform or an ancestor changes (the chain's version moves on).
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const { return localToWorld().MultiplyPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().MultiplyPoint(world); }
  Vec3 TransformVector(Vec3 v) const { return localToWorld().MultiplyVector(v); }
  void Translate(Vec3 delta) { SetLocalPosition(localPosition_ + delta); }

  Transform* parent() const;
  Transform* root() const;
  int childCount() const;
  Transform* GetChild(int index) const;
  // Path of child names separated by '/', relative to this transform. Inactive children count.
  Transform* Find(std::string_view path) const;
  // worldPositionStays keeps the world position (the phone engine's default).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;
  // "a/b/c" from the scene root.
  std::string Path() const;

  // Bumped whenever this transform or an ancestor moves; widgets cache on it.
  unsigned version() const;

 private:
  void Changed();
  Object& owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  unsigned localVersion_ = 0;
  // The last world matrix and the version() it was computed at.
  mutable Mat4 world_{};
  mutable unsigned worldVersion_ = 0;
  mutable bool worldValid_ = false;
};

// The largest component block a town holds (a guild gift building's controller, 1,024 bytes), to
// whole lines: a look-ahead that cannot tell a component's class asks for this much of its block
// (past a smaller block lie the next ones of its size, made for the objects that follow).
inline constexpr std::size_t kLargestComponentBytes = 1024;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // From the engine's pool (engine/core/pool.h); the virtual destructor hands back the made size.
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

  Object& object() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  template <class T, class... A> T* AddComponent(A&&... args);

  // Lifecycle hooks. The base Update and LateUpdate do nothing, and once one of them has run
  // for a component (its class does not override it) the frame loop no longer calls it there.
  // An override therefore never calls Component::Update or Component::LateUpdate.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  // Named messages (SendMessage) and delayed calls (Invoke) reach only registered names.
  template <class T, class Arg>
  void RegisterMessage(const std::string& name, void (T::*method)(Arg));
  template <class T>
  void RegisterMessage(const std::string& name, void (T::*method)());
  void RegisterMessage(const std::string& name, std::function<void(const std::any&)> handler);
  bool HasMessage(const std::string& name) const { return messages_ && messages_->count(name) != 0; }
  bool Receive(const std::string& name, const std::any& arg);

  // Routines hosted by this component.
  RoutineHandle StartRoutine(Routine routine) { return engine::StartRoutine(this, std::move(routine)); }
  void StopRoutine(const RoutineHandle& h) { engine::StopRoutine(h); }
  void StopAllRoutines() { engine::StopAllRoutines(this); }

  void Invoke(const std::string& name, float seconds);
  void InvokeRepeating(const std::string& name, float seconds, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;

  // Type name for the console and error messages.
  virtual std::string_view TypeName() const { return "Component"; }
  // One line the console's screen prints for this component; empty prints nothing.
  virtual std::string Describe() const { return {}; }

  const Lifetime& lifetime() const { return lifetime_; }
  bool destroying() const { return destroying_; }

 protected:
  // Move notices. While a component watches, a change of its transform or of an ancestor's (a
  // setter, a reparent, a sibling move) notes the changed object once, and the next
  // DeliverMoveNotices() calls ChainMoved() on every watching component under it. Objects count
  // the watchers in their subtree, so a change with nothing watching below costs one comparison.
  void WatchMoves(bool on);
  // May be called more than once for one delivery (a child and its parent both changed); must
  // not change the scene (it runs inside the delivery walk).
  virtual void ChainMoved() {}

 private:
  friend class Object;
  friend class Scene;
  friend class App;
  friend void Destroy(Component*, float);
  friend void DestroyImmediate(Component*);
  friend struct TeardownAhead;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool destroying_ = false;  // Destroy was called: lookups skip it
  bool destroyed_ = false;   // OnDisable/OnDestroy ran
  bool noUpdate_ = false;      // the base Update ran: the class does not override it
  bool noLateUpdate_ = false;  // the same for LateUpdate
  bool watchesMoves_ = false;
  Lifetime lifetime_;
  // Made at the first registration: most components register none, and a town holds thousands.
  std::unique_ptr<std::unordered_map<std::string, std::function<void(const std::any&)>>> messages_;
};

class Object {
 public:
  explicit Object(std::string name = "GameObject");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  static void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

  // A new active object under parent (or a root of the active scene).
  static Object* Create(std::string name, Object* parent = nullptr);
  static Object* Create(std::string name, Transform* parent) {
    return Create(std::move(name), parent ? &parent->object() : nullptr);
  }

  const std::string& name() const { return name_; }
  // Swapped in, so a short name given to an object made with a long one (a template's) drops the
  // long one's buffer here rather than when the object goes.
  void SetName(std::string name) { name_.swap(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  void SetActive(bool active) {
    if (activeSelf_ == active) return;
    if (components_.empty() && children_.empty()) {
      // A leaf without components (a crop's stage picture): its own flags change, no update pass
      // lists it and no one is told.
      activeSelf_ = active;
      activeInHierarchy_ = active && (!parent_ || parent_->activeInHierarchy_);
      HierarchyChangedOutsideUpdates();
      return;
    }
    SetBranchActive(active);
  }
  bool activeSelf() const { return activeSelf_; }
  bool IsActiveSelf() const { return activeSelf_; }
  // Kept on the object: refreshed for the subtree whenever it or an ancestor is (de)activated
  // or reparented, so asking costs nothing.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  // For a caller that knows ahead which objects it will switch: ask for the lines SetActive
  // reads and writes of this object (its flags, parent, child and component lists). Reads nothing.
  void PrefetchActivation() const {
    // From the flags to the component list's end pointer (declared in that order).
    Prefetch(&activeSelf_);
    Prefetch(reinterpret_cast<const char*>(&components_) + 2 * sizeof(void*) - 1);
  }
  // The next steps, each a few objects after the one before, since each reads what the one
  // before asked for: the component list (reads the object), each component's first `bytes`
  // (its flags, and past them what its OnDisable reads first; reads the list), the components'
  // life tokens and the object's own, which the Refs a deactivation takes write (reads the
  // components). Each reads the object, so it must be alive.
  void PrefetchComponentList() const;
  void PrefetchComponents(std::size_t bytes = sizeof(Component)) const;
  void PrefetchTokens() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Object* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  Scene* scene() const;
  Object* Find(std::string_view path) const {
    Transform* t = transform_.Find(path);
    return t ? &t->object() : nullptr;
  }

  template <class T, class... A> T* AddComponent(A&&... args);
  // Takes a component made elsewhere (the component registry); runs Awake/OnEnable as AddComponent.
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  std::vector<Component*> components() const;
  // fn(Component*) for each live component in order, without copying the list (a display's walk
  // each frame); fn must not add or remove this object's components.
  template <class F> void ForEachComponent(F&& fn) const;

  // Sends to every component of this object that registered the name; no receiver required.
  // A name that no component type ever registered is reported as an error.
  void SendMessage(const std::string& name, const std::any& arg = {});
  // The same to this object and every descendant (active ones only).
  void BroadcastMessage(const std::string& name, const std::any& arg = {});

  const Lifetime& lifetime() const { return lifetime_; }
  bool destroying() const { return destroying_; }

  // Pre-order walk; fn returns false to skip an object's children.
  void Walk(const std::function<bool(Object&)>& fn);

 private:
  friend class Transform;
  friend class Component;
  friend class Scene;
  friend class App;
  friend void KeepAcrossScenes(Object*);
  friend void Destroy(Object*, float);
  friend void DestroyImmediate(Object*);
  friend void Destroy(Component*, float);
  friend void DestroyImmediate(Component*);
  friend struct TeardownAhead;

  // SetActive of an object with components or children.
  void SetBranchActive(bool active);
  void ActivationChanged(bool wasActive);
  // Move notices (Component::WatchMoves): adds delta to the watcher count of this object and
  // its ancestors; notes this object as moved; calls ChainMoved under it.
  void AddMoveWatchers(int delta);
  bool NotedMoved() const;  // in the list of moved objects now
  void NoteMoved();
  void NotifyMoved();
  friend void DeliverMoveNotices();
  // Recomputes the cached flag from the own flag and the parent's, down the subtree while it changes.
  void RefreshActiveInHierarchy();
  void RunAwakeAndEnable(Component* c);
  void FreeImmediate();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  // From the pool as the components are, so a teardown frees no list through the allocator.
  std::vector<std::unique_ptr<Component>, pool::Allocator<std::unique_ptr<Component>>> components_;
  int moveWatchers_ = 0;     // components watching moves in this subtree, this object included
  int ownMoveWatchers_ = 0;  // those on this object
  int movedSlot_ = -1;    // its place in the list of moved objects while noted there
  Transform transform_;
  Lifetime lifetime_;
};

// Destroy: detached from lookups at once (Find, GetComponent skip it), freed at the end of the
// frame (or after the delay). DestroyImmediate: freed now.
void Destroy(Object* object, float seconds = 0);
void Destroy(Component* component, float seconds = 0);
void DestroyImmediate(Object* object);
void DestroyImmediate(Component* component);
inline void Destroy(Transform* t, float seconds = 0) { if (t) Destroy(&t->object(), seconds); }

// Calls ChainMoved() on each watching component whose transform chain changed since the last
// delivery.
void DeliverMoveNotices();

// The message names some component type registered; SendMessage checks against it.
bool IsKnownMessage(const std::string& name);
void DeclareMessage(const std::string& name);

inline bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && object_ && object_->activeInHierarchy_;
}

// ---- templates ----

template <class F>
void Object::ForEachComponent(F&& fn) const {
  for (auto& c : components_)
    if (!c->destroying_) fn(c.get());
}

template <class T>
T* Object::GetComponent() const {
  for (auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  if (destroying_ || (!includeInactive && !activeInHierarchy())) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& child : children_)
    if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  std::function<void(const Object&)> walk = [&](const Object& o) {
    if (o.destroying_ || (!includeInactive && !o.activeInHierarchy())) return;
    for (auto* t : o.GetComponents<T>()) out.push_back(t);
    for (auto& child : o.children_) walk(*child);
  };
  walk(*this);
  return out;
}

template <class T>
T* Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T, class... A>
T* Object::AddComponent(A&&... args) {
  auto owned = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = owned.get();
  AddComponent(std::unique_ptr<Component>(std::move(owned)));
  return raw;
}

template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool i) const { return object_->GetComponentInChildren<T>(i); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool i) const {
  return object_->GetComponentsInChildren<T>(i);
}
template <class T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }
template <class T, class... A> T* Component::AddComponent(A&&... args) {
  return object_->AddComponent<T>(std::forward<A>(args)...);
}

template <class T, class Arg>
void Component::RegisterMessage(const std::string& name, void (T::*method)(Arg)) {
  T* self = static_cast<T*>(this);
  using Plain = std::remove_cvref_t<Arg>;
  RegisterMessage(name, [self, method](const std::any& a) {
    if (const Plain* v = std::any_cast<Plain>(&a)) (self->*method)(*v);
    else (self->*method)(Plain{});
  });
}

template <class T>
void Component::RegisterMessage(const std::string& name, void (T::*method)()) {
  T* self = static_cast<T*>(this);
  RegisterMessage(name, [self, method](const std::any&) { (self->*method)(); });
}

}  // namespace engine
