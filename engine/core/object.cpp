#include "engine/core/object.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "engine/core/app.h"
#include "engine/core/app_internals.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace engine {
namespace {

unsigned g_transformCounter = 0;
unsigned long g_hierarchyVersion = 1;
unsigned long g_updateListVersion = 1;

// Objects whose transform changed while something under them watches moves, each once.
std::vector<Object*>& MovedObjects() {
  static std::vector<Object*> moved;
  static bool hooked = [] {
    AddResetHook([] { moved.clear(); });
    return true;
  }();
  (void)hooked;
  return moved;
}

std::set<std::string>& KnownMessages() {
  static std::set<std::string> names;
  return names;
}

// Components of o that are alive now, as Refs (callbacks may destroy any of them).
std::vector<Ref<Component>> Snapshot(const Object& o) {
  std::vector<Ref<Component>> out;
  for (Component* c : o.components()) out.emplace_back(c);
  return out;
}

// The components of one object, as Refs (callbacks may destroy any of them), held inline for the
// usual few so that telling an object costs no allocation.
class ComponentRefs {
 public:
  void clear() {
    count_ = 0;
    more_.clear();
  }
  void push_back(Component* c) {
    if (count_ < kInline) inline_[count_++] = Ref<Component>(c);
    else more_.emplace_back(c);
  }
  std::size_t size() const { return count_ + more_.size(); }
  const Ref<Component>& operator[](std::size_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }

 private:
  static constexpr std::size_t kInline = 8;
  Ref<Component> inline_[kInline];
  std::size_t count_ = 0;
  std::vector<Ref<Component>> more_;
};

}  // namespace

void HierarchyChanged() {
  ++g_hierarchyVersion;
  ++g_updateListVersion;
}
void HierarchyChangedOutsideUpdates() { ++g_hierarchyVersion; }
namespace {
unsigned long g_baseHookMarks = 0;
}  // namespace
unsigned long BaseHookMarks() { return g_baseHookMarks; }
unsigned long HierarchyVersion() { return g_hierarchyVersion; }
unsigned long UpdateListVersion() { return g_updateListVersion; }

namespace {
unsigned long g_visualChanges = 0;
}  // namespace
unsigned long VisualChanges() { return g_visualChanges; }
void NoteVisualChange() { ++g_visualChanges; }

// Teardown walks (the destroy passes over a subtree, freeing an object's children) read objects
// and components from memory in the order they were made; these ask for the lines a few steps
// ahead of the walk, so a large scene's misses overlap instead of stalling one by one. A prefetch
// never faults, but what is read to find an address must be alive.
struct TeardownAhead {
  // Steps ahead in the destroy passes: the object's token, the object, its component list, the
  // components. The passes do little a step, so they look further ahead than freeing does.
  static constexpr std::size_t kPassToken = 32, kPassObject = 24, kPassList = 16, kPassComponents = 8;
  // Steps ahead while freeing children: the object, its component list, the components, then
  // their tokens.
  static constexpr std::size_t kObject = 16, kList = 8, kComponents = 4, kTokens = 2;
  static constexpr std::size_t kMostComponents = 8;

  // A life token (its flag, which a Ref's check reads, and its count, which a Ref's release
  // writes): one 16-byte block, within one line.
  static void Token(const void* token) {
    if (token) Prefetch(token);
  }
  // Where the destroy passes will read an object, noted as the subtree is listed, so the
  // first steps ahead need not read the object (nor check that it is still alive: a prefetch of
  // a freed block is harmless): its flags, its component list and its token.
  struct Noted {
    const void* flags;
    const void* list;
    const void* token;
  };
  static Noted Note(const Object& o) { return {&o.destroying_, &o.components_, o.lifetime_.address()}; }
  static void List(const Object& o) { Prefetch(o.components_.data()); }
  // The components' first lines: their flags (the passes), or what destructors read first.
  static void Components(const Object& o, std::size_t bytes) {
    const std::size_t n = std::min(o.components_.size(), kMostComponents);
    for (std::size_t i = 0; i < n; ++i) PrefetchLines(o.components_[i].get(), bytes);
  }
  static void Tokens(const Object& o) {
    const std::size_t n = std::min(o.components_.size(), kMostComponents);
    for (std::size_t i = 0; i < n; ++i) Token(o.components_[i]->lifetime_.address());
  }

  // Before pass step k over the subtree (objects a callback freed are skipped).
  static void Pass(const std::vector<Ref<Object>>& subtree, const std::vector<Noted>& noted, std::size_t k) {
    const std::size_t n = subtree.size();
    if (k + kPassToken < n) Token(noted[k + kPassToken].token);
    if (k + kPassObject < n) {
      Prefetch(noted[k + kPassObject].flags);
      Prefetch(noted[k + kPassObject].list);
    }
    if (k + kPassList < n)
      if (const Object* o = subtree[k + kPassList].get()) List(*o);
    if (k + kPassComponents < n)
      if (const Object* o = subtree[k + kPassComponents].get()) Components(*o, sizeof(Component));
  }

  // Before child i is freed (all of them are alive until their turn).
  static void Free(const std::vector<std::unique_ptr<Object>>& children, std::size_t i) {
    const std::size_t n = children.size();
    if (i + kObject < n) PrefetchLines(children[i + kObject].get(), sizeof(Object));
    if (i + kList < n) List(*children[i + kList]);
    if (i + kComponents < n) Components(*children[i + kComponents], kFreedComponentBytes);
    if (i + kTokens < n) {
      Tokens(*children[i + kTokens]);
      Token(children[i + kTokens]->lifetime_.address());
    }
  }
  // What a component's destructor reads: its whole block, so its members' destructors do not
  // wait on their lines one by one. Asked for of every component of a freed object, so not the
  // largest block (kLargestComponentBytes): past a smaller block the extra lines are its
  // neighbours', and asking for the largest of each made a town's quit a tenth slower than the
  // common building controller's block to whole lines (800 bytes).
  static constexpr std::size_t kFreedComponentBytes = 832;
};

void Object::PrefetchComponentList() const { TeardownAhead::List(*this); }

void Object::PrefetchComponents(std::size_t bytes) const { TeardownAhead::Components(*this, bytes); }

void Object::PrefetchTokens() const {
  TeardownAhead::Tokens(*this);
  TeardownAhead::Token(lifetime_.address());
}

// ---------------- Transform ----------------

// Every change in the chain (a setter, a reparent) takes a fresh global version, so an unchanged
// version() means an unchanged chain and the cached matrix is exactly what would be computed.
Mat4 Transform::localToWorld() const {
  const unsigned v = version();
  if (worldValid_ && worldVersion_ == v) return world_;
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  if (Transform* p = parent()) world_ = p->localToWorld() * local;
  else world_ = local;
  worldVersion_ = v;
  worldValid_ = true;
  return world_;
}

Vec3 Transform::position() const {
  if (Transform* p = parent()) return p->TransformPoint(localPosition_);
  return localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  if (Transform* p = parent()) SetLocalPosition(p->InverseTransformPoint(world));
  else SetLocalPosition(world);
}

Quat Transform::rotation() const {
  if (Transform* p = parent()) return p->rotation() * localRotation_;
  return localRotation_;
}

void Transform::SetRotation(Quat world) {
  if (Transform* p = parent()) SetLocalRotation(p->rotation().Inverse() * world);
  else SetLocalRotation(world);
}

Vec3 Transform::lossyScale() const {
  if (Transform* p = parent()) return Vec3::Scale(p->lossyScale(), localScale_);
  return localScale_;
}

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent()) t = t->parent();
  return const_cast<Transform*>(t);
}

int Transform::childCount() const { return static_cast<int>(owner_.children_.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_.children_[index]->transform_;
}

Transform* Transform::Find(std::string_view path) const {
  const Object* o = &owner_;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Object* next = nullptr;
    for (auto& c : o->children_)
      if (!c->destroying_ && c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    o = next;
  }
  return const_cast<Transform*>(&o->transform_);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  Object* self = &owner_;
  Object* target = newParent ? &newParent->owner_ : nullptr;
  if (target == self->parent_) return;
  for (Object* p = target; p; p = p->parent_)
    if (p == self) {
      Log::Error("cannot parent " + Path() + " under its own descendant");
      return;
    }
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  bool wasActive = self->activeInHierarchy();

  // Move ownership.
  std::vector<std::unique_ptr<Object>>& from =
      self->parent_ ? self->parent_->children_ : self->scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == self; });
  std::unique_ptr<Object> owned = std::move(*it);
  from.erase(it);
  if (target) {
    target->children_.push_back(std::move(owned));
    self->scene_ = target->scene_;
  } else {
    Scene& scene = self->scene_ ? *self->scene_ : App::Current().activeScene();
    scene.roots_.push_back(std::move(owned));
    self->scene_ = &scene;
  }
  if (self->moveWatchers_ > 0) {
    if (self->parent_) self->parent_->AddMoveWatchers(-self->moveWatchers_);
    if (target) target->AddMoveWatchers(self->moveWatchers_);
  }
  self->parent_ = target;
  self->RefreshActiveInHierarchy();
  HierarchyChanged();
  self->Walk([&](Object& o) {
    o.scene_ = self->scene_;
    return true;
  });

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = target ? target->transform_.lossyScale() : Vec3{1, 1, 1};
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
  }
  Changed();
  self->ActivationChanged(wasActive);
}

int Transform::GetSiblingIndex() const {
  const auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &owner_) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_->roots_;
  int cur = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (cur == index) return;
  std::unique_ptr<Object> owned = std::move(list[cur]);
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, std::move(owned));
  HierarchyChanged();
  Changed();
}

void Transform::SetAsLastSibling() {
  const auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.scene_->roots_;
  SetSiblingIndex(static_cast<int>(list.size()) - 1);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

std::string Transform::Path() const {
  std::string path = owner_.name_;
  for (const Object* p = owner_.parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

unsigned Transform::version() const {
  unsigned v = localVersion_;
  for (const Object* p = owner_.parent_; p; p = p->parent_) v = std::max(v, p->transform_.localVersion_);
  return v;
}

// A fresh global value, so that version() (the max over the chain) grows on any change
// anywhere in the chain, also after a reparent.
void Transform::Changed() {
  localVersion_ = ++g_transformCounter;
  if (owner_.moveWatchers_ > 0) owner_.NoteMoved();
}

// ---------------- Component ----------------

Component::~Component() = default;

// Reached only by classes without their own: the update lists leave the component out from the
// next pass on.
void Component::Update() {
  if (noUpdate_) return;
  noUpdate_ = true;
  ++g_baseHookMarks;
  HierarchyChanged();
}

void Component::LateUpdate() {
  if (noLateUpdate_) return;
  noLateUpdate_ = true;
  ++g_baseHookMarks;
  HierarchyChanged();
}

Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  HierarchyChanged();
  if (!object_ || destroying_ || !object_->activeInHierarchy()) return;
  if (value) {
    if (!enabledCalled_ && awoken_) {
      enabledCalled_ = true;
      Guard("OnEnable", Ref<Component>(this), [&] { OnEnable(); });
      if (!started_ && App::HasCurrent()) App::Current().internals().startQueue.emplace_back(this);
    }
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    Guard("OnDisable", Ref<Component>(this), [&] { OnDisable(); });
  }
}

void Component::WatchMoves(bool on) {
  if (on == watchesMoves_ || !object_) return;
  watchesMoves_ = on;
  object_->ownMoveWatchers_ += on ? 1 : -1;
  object_->AddMoveWatchers(on ? 1 : -1);
}

void Component::RegisterMessage(const std::string& name, std::function<void(const std::any&)> handler) {
  KnownMessages().insert(name);
  if (!messages_) messages_ = std::make_unique<std::unordered_map<std::string, std::function<void(const std::any&)>>>();
  (*messages_)[name] = std::move(handler);
}

bool Component::Receive(const std::string& name, const std::any& arg) {
  if (!messages_) return false;
  auto it = messages_->find(name);
  if (it == messages_->end()) return false;
  auto fn = it->second;  // the handler may re-register
  Guard(name, Ref<Component>(this), [&] { fn(arg); });
  return true;
}

bool IsKnownMessage(const std::string& name) { return KnownMessages().count(name) != 0; }
void DeclareMessage(const std::string& name) { KnownMessages().insert(name); }

void Component::Invoke(const std::string& name, float seconds) { InvokeRepeating(name, seconds, -1); }

void Component::InvokeRepeating(const std::string& name, float seconds, float repeatRate) {
  if (!HasMessage(name)) {
    Log::Error("Invoke of unregistered method \"" + name + "\" on " + object_->transform().Path());
    return;
  }
  if (!App::HasCurrent()) return;
  App::Internals& in = App::Current().internals();
  DelayedCall call;
  call.due = App::Current().timeState().time + seconds;
  call.repeat = repeatRate;
  call.owner = this;
  call.hasOwner = true;
  call.name = name;
  call.seq = ++in.delayedSeq;
  in.delayed.push_back(std::move(call));
}

void Component::CancelInvoke() { CancelInvokesOf(this); }

void Component::CancelInvoke(const std::string& name) {
  if (!App::HasCurrent()) return;
  for (auto& c : App::Current().internals().delayed)
    if (c.hasOwner && c.owner == this && c.name == name) c.cancelled = true;
}

bool Component::IsInvoking(const std::string& name) const {
  if (!App::HasCurrent()) return false;
  for (auto& c : App::Current().internals().delayed)
    if (!c.cancelled && c.hasOwner && c.owner.get() == this && c.name == name) return true;
  return false;
}

void CancelInvokesOf(const Component* comp) {
  if (!App::HasCurrent()) return;
  for (auto& c : App::Current().internals().delayed)
    if (c.hasOwner && c.owner.get() == comp && !c.name.empty()) c.cancelled = true;
}

// ---------------- Object ----------------

Object::Object(std::string name) : name_(std::move(name)), transform_(*this) {}

bool Object::NotedMoved() const {
  const std::vector<Object*>& moved = MovedObjects();
  return movedSlot_ >= 0 && static_cast<std::size_t>(movedSlot_) < moved.size() && moved[movedSlot_] == this;
}

Object::~Object() {
  if (NotedMoved()) MovedObjects()[movedSlot_] = nullptr;
  // In the order the members would go (the token, the components, then the children), the
  // children's memory asked for a few ahead.
  lifetime_.End();
  components_.clear();
  for (std::size_t i = 0; i < children_.size(); ++i) {
    TeardownAhead::Free(children_, i);
    children_[i].reset();
  }
}

void Object::AddMoveWatchers(int delta) {
  for (Object* o = this; o; o = o->parent_) o->moveWatchers_ += delta;
}

void Object::NoteMoved() {
  if (NotedMoved()) return;
  std::vector<Object*>& moved = MovedObjects();
  movedSlot_ = static_cast<int>(moved.size());
  moved.push_back(this);
}

void Object::NotifyMoved() {
  int own = ownMoveWatchers_;
  for (std::size_t i = 0; own > 0 && i < components_.size(); ++i)
    if (components_[i]->watchesMoves_) {
      components_[i]->ChainMoved();
      --own;
    }
  if (moveWatchers_ == ownMoveWatchers_) return;  // nothing below watches
  for (auto& child : children_)
    if (child->moveWatchers_ > 0) child->NotifyMoved();
}

void DeliverMoveNotices() {
  std::vector<Object*>& moved = MovedObjects();
  if (moved.empty()) return;
  // Taken whole first: ChainMoved changes nothing in the scene, so the pointers stay valid. An
  // object noted under another noted one is walked by both.
  static std::vector<Object*> batch;
  batch.swap(moved);
  for (Object* o : batch)
    if (o) o->movedSlot_ = -1;
  for (Object* o : batch)
    if (o) o->NotifyMoved();
  batch.clear();
}

Object* Object::Create(std::string name, Object* parent) {
  auto owned = std::make_unique<Object>(std::move(name));
  Object* raw = owned.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
  } else {
    Scene& scene = App::Current().activeScene();
    raw->scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
  }
  HierarchyChanged();
  return raw;
}

Scene* Object::scene() const { return scene_; }

void Object::RefreshActiveInHierarchy() {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;  // the subtree below already agrees
  activeInHierarchy_ = now;
  for (auto& child : children_) child->RefreshActiveInHierarchy();
}

std::vector<Component*> Object::components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (auto& c : components_)
    if (!c->destroying_) out.push_back(c.get());
  return out;
}

void Object::RunAwakeAndEnable(Component* c) {
  Ref<Component> ref(c);
  if (!activeInHierarchy() || c->destroying_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Guard("Awake", ref, [&] { c->Awake(); });
    if (!ref || c->destroying_ || !activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    Guard("OnEnable", ref, [&] { c->OnEnable(); });
    if (ref && !c->started_ && App::HasCurrent()) App::Current().internals().startQueue.emplace_back(c);
  }
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->object_ = this;
  components_.push_back(std::move(component));
  HierarchyChanged();
  RunAwakeAndEnable(raw);
  return raw;
}


void Object::SetBranchActive(bool active) {
  bool was = activeInHierarchy();
  activeSelf_ = active;
  RefreshActiveInHierarchy();
  // Showing or hiding a branch none of whose components may be in an update pass's lists
  // (started, live and not known to lack both per-frame hooks; one not started yet moves the
  // version when it starts) leaves the lists as they are: a crop's stage pictures.
  auto mayUpdate = [](auto& self, const Object& o) -> bool {
    for (const auto& c : o.components_)
      if (c->started_ && !c->destroying_ && !(c->noUpdate_ && c->noLateUpdate_)) return true;
    for (const auto& child : o.children_)
      if (self(self, *child)) return true;
    return false;
  };
  if (mayUpdate(mayUpdate, *this)) HierarchyChanged();
  else HierarchyChangedOutsideUpdates();
  ActivationChanged(was);
}

void Object::ActivationChanged(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  if (components_.empty() && children_.empty()) return;  // no one to tell (a picture switched)
  std::vector<Ref<Object>> objects;
  // Only objects whose own flag lets the change through are affected.
  auto collect = [&](auto& self, Object& o) -> void {
    if (!o.activeSelf_ || o.destroying_) return;
    objects.emplace_back(&o);
    for (auto& c : o.children_) self(self, *c);
  };
  // Deactivation: this object (activeSelf may be false now) and its active descendants. An object
  // without children (a town's thing) is told without a list: its components' Refs say whether a
  // callback freed it.
  const bool alone = children_.empty();
  if (!alone) {
    objects.emplace_back(this);
    for (auto& c : children_) collect(collect, *c);
  }
  // One buffer for every object's components, taken before any of its callbacks runs.
  ComponentRefs snapshot;
  for (std::size_t k = 0; k < (alone ? 1 : objects.size()); ++k) {
    Object* live = alone ? this : objects[k].get();
    if (!live) continue;
    Object& o = *live;
    if (o.activeInHierarchy() != now) continue;  // changed again by a callback
    snapshot.clear();
    for (auto& c : o.components_)
      if (!c->destroying_) snapshot.push_back(c.get());
    for (std::size_t j = 0; j < snapshot.size(); ++j) {
      const Ref<Component>& cref = snapshot[j];
      if (!cref) continue;
      Component* c = cref.get();
      if (now) {
        o.RunAwakeAndEnable(c);
      } else {
        if (c->enabledCalled_) {
          c->enabledCalled_ = false;
          Guard("OnDisable", cref, [&] { c->OnDisable(); });
        }
        if (cref) StopRoutinesOf(c);
      }
    }
  }
}

void Object::SendMessage(const std::string& name, const std::any& arg) {
  if (!IsKnownMessage(name)) {
    Log::Error("SendMessage \"" + name + "\" to " + transform_.Path() + ": no component type registers it");
    return;
  }
  for (auto& cref : Snapshot(*this))
    if (cref) cref->Receive(name, arg);
}

void Object::BroadcastMessage(const std::string& name, const std::any& arg) {
  if (!IsKnownMessage(name)) {
    Log::Error("BroadcastMessage \"" + name + "\" to " + transform_.Path() + ": no component type registers it");
    return;
  }
  std::vector<Ref<Object>> objects;
  std::function<void(Object&)> collect = [&](Object& o) {
    if (o.destroying_ || !o.activeInHierarchy()) return;
    objects.emplace_back(&o);
    for (auto& c : o.children_) collect(*c);
  };
  collect(*this);
  for (auto& o : objects)
    if (o)
      for (auto& cref : Snapshot(*o))
        if (cref) cref->Receive(name, arg);
}

void Object::Walk(const std::function<bool(Object&)>& fn) {
  if (!fn(*this)) return;
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(fn);
}

void Object::FreeImmediate() {
  // The subtree in pre-order, marked as it is listed (no callback runs in between).
  std::vector<Ref<Object>> subtree;
  std::vector<TeardownAhead::Noted> noted;
  auto collect = [&](auto& self, Object& o) -> void {
    subtree.emplace_back(&o);
    noted.push_back(TeardownAhead::Note(o));
    o.destroying_ = true;
    for (auto& child : o.children_) self(self, *child);
  };
  collect(collect, *this);
  HierarchyChanged();
  // Each pass asks every component at its turn; a callback may free objects or components, so
  // an object is reached through its Ref and a component by its place. A large subtree is read
  // from memory by each pass: the objects' tokens and lines (noted as they are listed), their
  // component lists and components a few steps ahead are asked for before they are reached (only
  // live ones are read for that).
  auto eachComponent = [&](auto&& fn) {
    for (std::size_t k = 0; k < subtree.size(); ++k) {
      TeardownAhead::Pass(subtree, noted, k);
      const Ref<Object>& o = subtree[k];
      for (std::size_t i = 0; o && i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->destroyed_) continue;
        fn(o, *c);
        // A hook that freed a component of this object moved the later ones down a place: the
        // list is walked again from its start (the flags each pass sets skip those it asked).
        if (o && (i >= o->components_.size() || o->components_[i].get() != c)) i = static_cast<std::size_t>(-1);
      }
    }
  };
  // A hook run as Guard runs it, without taking a Ref to the component first (which writes its
  // token twice a hook): should the hook throw, the component is named if it is still on its
  // object, else reported destroyed, as Guard's Ref would tell.
  auto hook = [](const char* what, const Ref<Object>& o, Component& c, auto&& fn) noexcept {
    try {
      fn();
    } catch (...) {
      Ref<Component> source;
      if (const Object* live = o.get())
        for (const auto& p : live->components_)
          if (p.get() == &c) source = Ref<Component>(&c);
      ReportThrown(what, source, std::current_exception());
    }
  };
  // OnDisable on everything that was enabled, then OnDestroy on everything that woke.
  eachComponent([&](const Ref<Object>& o, Component& c) {
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      hook("OnDisable", o, c, [&] { c.OnDisable(); });
    }
  });
  eachComponent([](const Ref<Object>&, Component& c) {
    c.destroying_ = true;
    StopRoutinesOf(&c);
    CancelInvokesOf(&c);
  });
  eachComponent([&](const Ref<Object>& o, Component& c) {
    c.destroyed_ = true;
    if (c.awoken_) hook("OnDestroy", o, c, [&] { c.OnDestroy(); });
  });
  // Detach and free the whole subtree (if a callback freed it already, the Ref says so).
  Ref<Object> self(this);
  if (!self) return;
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
  if (it != list.end()) {
    if (moveWatchers_ > 0 && parent_) parent_->AddMoveWatchers(-moveWatchers_);
    std::unique_ptr<Object> owned = std::move(*it);
    list.erase(it);
    HierarchyChanged();
    owned.reset();
  }
}

void DestroyImmediate(Object* object) {
  if (!object) return;
  Ref<Object> ref(object);
  object->FreeImmediate();
}

void DestroyImmediate(Component* component) {
  if (!component || !component->object_) return;
  Object* o = component->object_;
  Ref<Component> ref(component);
  component->destroying_ = true;
  HierarchyChanged();
  if (!component->destroyed_) {
    component->destroyed_ = true;
    if (component->enabledCalled_) {
      component->enabledCalled_ = false;
      Guard("OnDisable", ref, [&] { component->OnDisable(); });
    }
    StopRoutinesOf(component);
    CancelInvokesOf(component);
    if (component->awoken_ && ref) Guard("OnDestroy", ref, [&] { component->OnDestroy(); });
  }
  if (!ref) return;
  component->WatchMoves(false);
  auto it = std::find_if(o->components_.begin(), o->components_.end(),
                         [&](auto& p) { return p.get() == component; });
  if (it != o->components_.end()) o->components_.erase(it);
  HierarchyChanged();
}

void Destroy(Object* object, float seconds) {
  if (!object || !App::HasCurrent()) return;
  App& app = App::Current();
  if (seconds <= 0) {
    // Gone from lookups now; freed (with its callbacks) at the end of the frame.
    object->Walk([](Object& o) {
      o.destroying_ = true;
      return true;
    });
    HierarchyChanged();
  }
  PendingDestroy p;
  p.object = object;
  p.due = app.timeState().time + (seconds > 0 ? seconds : 0);
  app.internals().destroys.push_back(std::move(p));
}

void Destroy(Component* component, float seconds) {
  if (!component || !App::HasCurrent()) return;
  App& app = App::Current();
  if (seconds <= 0) {
    component->destroying_ = true;
    HierarchyChanged();
  }
  PendingDestroy p;
  p.component = component;
  p.due = app.timeState().time + (seconds > 0 ? seconds : 0);
  app.internals().destroys.push_back(std::move(p));
}

}  // namespace engine
