#include "engine/core/app.h"

#include <algorithm>

#include "engine/core/app_internals.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {

void RunRoutinePhase(App& app, bool endPhase);

namespace {
App* g_current = nullptr;

Object* FindIn(const Scene& scene, std::string_view path) {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (auto& root : scene.roots()) {
    if (root->destroying() || root->name() != first) continue;
    if (rest.empty()) return root.get();
    if (Object* o = root->Find(rest)) return o;
  }
  return nullptr;
}

// The first shown object along the path, trying every same-named child at each step (a window
// may keep hidden copies of a view beside the shown one).
Object* FindShownBelow(Object& o, std::string_view path) {
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (int i = 0; i < o.transform().childCount(); ++i) {
    Object& c = o.transform().GetChild(i)->object();
    if (c.destroying() || !c.activeSelf() || c.name() != first) continue;
    if (rest.empty()) return &c;
    if (Object* found = FindShownBelow(c, rest)) return found;
  }
  return nullptr;
}

Object* FindTagIn(const Scene& scene, std::string_view tag) {
  Object* found = nullptr;
  for (auto& root : scene.roots()) {
    root->Walk([&](Object& o) {
      if (found || o.destroying() || !o.activeInHierarchy()) return false;
      if (o.CompareTag(tag)) found = &o;
      return !found;
    });
    if (found) break;
  }
  return found;
}
}  // namespace

// ---------------- Scene ----------------

Scene::~Scene() = default;

Object* Scene::Find(std::string_view path) const { return FindIn(*this, path); }
Object* Scene::FindWithTag(std::string_view tag) const { return FindTagIn(*this, tag); }

Object* FindObject(std::string_view path) {
  if (!App::HasCurrent()) return nullptr;
  App& app = App::Current();
  for (Scene* s : {&app.activeScene(), &app.persistentScene()}) {
    Object* o = s->Find(path);
    if (o && o->activeInHierarchy()) return o;
    if (!o) continue;
    // The first match is hidden: a shown object of the same path may stand beside it.
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& root : s->roots()) {
      if (root->destroying() || !root->activeSelf() || root->name() != first) continue;
      if (slash == std::string_view::npos) return root.get();
      if (Object* found = FindShownBelow(*root, path.substr(slash + 1))) return found;
    }
  }
  return nullptr;
}

Object* FindObjectWithTag(std::string_view tag) {
  if (!App::HasCurrent()) return nullptr;
  App& app = App::Current();
  if (Object* o = app.activeScene().FindWithTag(tag)) return o;
  return app.persistentScene().FindWithTag(tag);
}

void KeepAcrossScenes(Object* root) {
  if (!root || !App::HasCurrent()) return;
  if (root->parent()) root->transform().SetParent(nullptr);
  Scene& to = App::Current().persistentScene();
  Scene* from = root->scene();
  if (from == &to) return;
  auto& list = from->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == root; });
  if (it == list.end()) return;
  std::unique_ptr<Object> owned = std::move(*it);
  list.erase(it);
  to.roots_.push_back(std::move(owned));
  HierarchyChanged();
  root->Walk([&](Object& o) {
    o.scene_ = &to;
    return true;
  });
}

// ---------------- App ----------------

App::App(std::shared_ptr<Clock> clock, Mode mode)
    : clock_(std::move(clock)),
      mode_(mode),
      active_(std::make_unique<Scene>("Main")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      in_(std::make_unique<Internals>()),
      previous_(g_current) {
  g_current = this;
  time_.startReal = time_.lastReal = clock_->MonotonicSeconds();
}

App::~App() {
  // Everything left gets its OnDisable/OnDestroy while this app is still current.
  for (Scene* s : {active_.get(), persistent_.get()})
    while (!s->roots_.empty()) DestroyImmediate(s->roots_.back().get());
  in_->routines.clear();
  g_current = previous_;
}

App& App::Current() { return *g_current; }

bool App::HasCurrent() { return g_current != nullptr; }

namespace {
// A target of 0 or less is the platform's default: real-time frames run back to back, fast-mode
// frames step at the phone's default of 30 a second.
double FrameSeconds(int targetFrameRate) { return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 30); }
}  // namespace

void App::AdvanceTime(double dt) {
  if (mode_ == Mode::Fast) clock_->SleepUntil(time_.lastReal + (dt >= 0 ? dt : FrameSeconds(targetFrameRate_)));
  else if (targetFrameRate_ > 0) clock_->SleepUntil(time_.lastReal + 1.0 / targetFrameRate_);
  double now = clock_->MonotonicSeconds();
  double unscaled = std::min(now - time_.lastReal, time_.maximumDeltaTime);
  if (unscaled < 0) unscaled = 0;
  time_.lastReal = now;
  time_.frameCount++;
  time_.unscaledDeltaTime = unscaled;
  time_.unscaledTime += unscaled;
  time_.deltaTime = unscaled * time_.timeScale;
  time_.time += time_.deltaTime;
}

void App::Frame(double dt) {
  if (paused_) return;
  AdvanceTime(dt);
  for (auto& [id, hook] : std::map<int, std::function<void()>>(in_->frameHooks)) {
    if (in_->frameHooks.count(id)) Guard("frame hook", hook);
  }
  RunStarts();
  RunUpdates(false);
  RunRoutinePhase(*this, false);
  RunUpdates(true);
  RunDelayed();
  RunRoutinePhase(*this, true);
  FlushDestroys();
  if (!in_->pendingScene.empty()) {
    std::string name = std::exchange(in_->pendingScene, {});
    LoadSceneNow(name);
  }
  for (auto& [id, hook] : std::map<int, std::function<void()>>(in_->endHooks)) {
    if (in_->endHooks.count(id)) Guard("end-of-frame hook", hook);
  }
}

void App::Run(const std::function<bool()>& stop) {
  while (!quit_) {
    if (stop && stop()) break;
    Frame();
  }
}

void App::Quit() {
  if (quit_) return;
  quit_ = true;
  SendToAll([](Component& c) { Guard("OnApplicationQuit", Ref<Component>(&c), [&] { c.OnApplicationQuit(); }); });
}

void App::SendToAll(const std::function<void(Component&)>& fn) {
  ForEachLiveComponent([&](Component& c) {
    if (c.isActiveAndEnabled()) fn(c);
  });
}

void App::Pause() {
  if (paused_) return;
  paused_ = true;
  SendToAll([](Component& c) { Guard("OnApplicationPause", Ref<Component>(&c), [&] { c.OnApplicationPause(true); }); });
  SendToAll([](Component& c) { Guard("OnApplicationFocus", Ref<Component>(&c), [&] { c.OnApplicationFocus(false); }); });
}

void App::Resume() {
  if (!paused_) return;
  paused_ = false;
  // Game time does not advance over the time spent in the background.
  time_.lastReal = clock_->MonotonicSeconds();
  SendToAll([](Component& c) { Guard("OnApplicationFocus", Ref<Component>(&c), [&] { c.OnApplicationFocus(true); }); });
  SendToAll([](Component& c) { Guard("OnApplicationPause", Ref<Component>(&c), [&] { c.OnApplicationPause(false); }); });
}

void App::Background(double seconds) {
  Pause();
  clock_->SleepUntil(clock_->MonotonicSeconds() + seconds);
  Resume();
}

int App::AddFrameHook(std::function<void()> hook) {
  int id = in_->nextHookId++;
  in_->frameHooks[id] = std::move(hook);
  return id;
}
void App::RemoveFrameHook(int id) { in_->frameHooks.erase(id); }
int App::AddEndOfFrameHook(std::function<void()> hook) {
  int id = in_->nextHookId++;
  in_->endHooks[id] = std::move(hook);
  return id;
}
void App::RemoveEndOfFrameHook(int id) { in_->endHooks.erase(id); }

void App::CallLater(float seconds, std::function<void()> fn, const Component* owner) {
  DelayedCall call;
  call.due = time_.time + seconds;
  call.fn = std::move(fn);
  if (owner) {
    call.owner = const_cast<Component*>(owner);
    call.hasOwner = true;
  }
  call.seq = ++in_->delayedSeq;
  in_->delayed.push_back(std::move(call));
}

void App::RegisterScene(const std::string& name, std::function<void()> build) {
  in_->sceneBuilders[name] = std::move(build);
}

void App::LoadScene(const std::string& name) { in_->pendingScene = name; }

void App::LoadSceneNow(const std::string& name) {
  auto it = in_->sceneBuilders.find(name);
  if (it == in_->sceneBuilders.end()) {
    Log::Error("no scene named \"" + name + "\"");
    return;
  }
  while (!active_->roots_.empty()) DestroyImmediate(active_->roots_.back().get());
  active_ = std::make_unique<Scene>(name);
  HierarchyChanged();
  it->second();
}

void App::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
  std::vector<Ref<Component>> list;
  for (Scene* s : {persistent_.get(), active_.get()})
    for (auto& root : s->roots_)
      root->Walk([&](Object& o) {
        if (o.destroying()) return false;
        for (Component* c : o.components()) list.emplace_back(c);
        return true;
      });
  for (auto& c : list)
    if (c && !c->destroying()) fn(*c);
}

void App::RunStarts() {
  // Components enabled during a Start get theirs in the same pass.
  for (int guard = 0; guard < 64 && !in_->startQueue.empty(); ++guard) {
    std::vector<Ref<Component>> queue;
    queue.swap(in_->startQueue);
    for (auto& ref : queue) {
      Component* c = ref.get();
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      HierarchyChanged();
      Guard("Start", ref, [&] { c->Start(); });
    }
  }
}

// Pre-order over active, live objects; in each, the enabled, started, live components in order,
// less those whose class has no Update (or LateUpdate) of its own.
void App::CollectUpdates(Object& o, std::vector<Ref<Component>>& updates, std::vector<Ref<Component>>& lates) {
  if (o.destroying_ || !o.activeSelf_) return;
  for (auto& c : o.components_)
    if (!c->destroying_ && c->enabled_ && c->started_) {
      if (!c->noUpdate_) updates.emplace_back(c.get());
      if (!c->noLateUpdate_) lates.emplace_back(c.get());
    }
  for (auto& child : o.children_) CollectUpdates(*child, updates, lates);
}

// The walk runs only when the hierarchy changed since the last pass; otherwise the last lists are
// exactly what it would produce. Each component is still asked at its turn whether it is active
// and enabled, so changes made during the pass take effect at once.
void App::RunUpdates(bool late) {
  if (!in_->updateList || in_->updateListVersion != UpdateListVersion()) {
    auto updates = std::make_shared<std::vector<Ref<Component>>>();
    auto lates = std::make_shared<std::vector<Ref<Component>>>();
    if (in_->updateList) {
      updates->reserve(in_->updateList->size());
      lates->reserve(in_->lateUpdateList->size());
    }
    for (Scene* s : {persistent_.get(), active_.get()})
      for (auto& root : s->roots_) CollectUpdates(*root, *updates, *lates);
    in_->updateList = std::move(updates);
    in_->lateUpdateList = std::move(lates);
    in_->updateListVersion = UpdateListVersion();
  }
  // A callback may rebuild the cached lists: this pass keeps the one it started with.
  const std::shared_ptr<const std::vector<Ref<Component>>> pass = late ? in_->lateUpdateList : in_->updateList;
  const unsigned long marks = BaseHookMarks();
  for (const Ref<Component>& ref : *pass) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (late) Guard("LateUpdate", ref, [&] { c->LateUpdate(); });
    else Guard("Update", ref, [&] { c->Update(); });
  }
  // Components that found they have no hook of their own leave the list at once, not at the
  // next rebuild: the thousands of a town's first frames are not held a frame longer.
  std::shared_ptr<const std::vector<Ref<Component>>>& cached = late ? in_->lateUpdateList : in_->updateList;
  if (BaseHookMarks() != marks && cached == pass) {
    auto kept = std::make_shared<std::vector<Ref<Component>>>();
    for (const Ref<Component>& ref : *pass) {
      const Component* c = ref.get();
      if (c && !(late ? c->noLateUpdate_ : c->noUpdate_)) kept->push_back(ref);
    }
    cached = std::move(kept);
  }
}

void App::RunDelayed() {
  // Due calls in order of due time, then of scheduling; calls added now wait for the next pass.
  std::vector<long> due;
  for (auto& c : in_->delayed)
    if (!c.cancelled && c.due <= time_.time) due.push_back(c.seq);
  std::sort(due.begin(), due.end(), [&](long a, long b) {
    auto find = [&](long s) {
      return std::find_if(in_->delayed.begin(), in_->delayed.end(), [&](auto& c) { return c.seq == s; });
    };
    auto ia = find(a), ib = find(b);
    if (ia->due != ib->due) return ia->due < ib->due;
    return a < b;
  });
  for (long seq : due) {
    auto it = std::find_if(in_->delayed.begin(), in_->delayed.end(), [&](auto& c) { return c.seq == seq; });
    if (it == in_->delayed.end() || it->cancelled) continue;
    DelayedCall call = *it;
    if (call.repeat >= 0 && (!call.hasOwner || call.owner)) {
      it->due = call.due + (call.repeat > 0 ? call.repeat : FrameSeconds(targetFrameRate_));
    } else {
      it->cancelled = true;
    }
    if (call.hasOwner && !call.owner) continue;
    if (!call.name.empty()) {
      if (call.owner) call.owner->Receive(call.name, {});
    } else if (call.fn) {
      if (call.hasOwner) Guard("delayed call", call.owner, call.fn);
      else Guard("delayed call", call.fn);
    }
  }
  std::erase_if(in_->delayed, [](const DelayedCall& c) { return c.cancelled; });
}

void App::FlushDestroys() {
  // Destroys requested by OnDestroy callbacks run in the same flush.
  for (int guard = 0; guard < 64; ++guard) {
    std::vector<PendingDestroy> now;
    std::vector<PendingDestroy> later;
    for (auto& p : in_->destroys) (p.due <= time_.time ? now : later).push_back(std::move(p));
    in_->destroys = std::move(later);
    if (now.empty()) break;
    for (auto& p : now) {
      if (p.object) DestroyImmediate(p.object.get());
      else if (p.component) DestroyImmediate(p.component.get());
    }
  }
}

}  // namespace engine
