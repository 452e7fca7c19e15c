#include "engine/world/renderer.h"

#include "engine/core/app_internals.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/guard.h"
#include "engine/core/reset.h"

namespace engine::world {
namespace {

// A renderer still to be tested in a pass, with its place in all() when the pass took it.
struct Pending {
  Ref<Component> ref;
  unsigned long seq;
};

struct RendererState {
  std::vector<Renderer*> live;   // all(): in enable order; null where one left, until Compact
  std::size_t holes = 0;         // null entries in live
  std::vector<Renderer*> dirty;  // to test at the next pass; null where one left
  std::vector<std::pair<unsigned long, Renderer*>> order;  // the pass's dirty ones by enable order
  // The renderers a pass still has to test once a callback may run, kept between passes.
  std::vector<Ref<Component>> rest;
  std::vector<Pending> pending;
  unsigned long enableSeq = 0;
  bool haveView = false;
  Bounds view{};  // what the last pass tested against
};

// Reached on every bounds change, so without a guard; the reset hook and the messages are set
// up by the first renderer enabled.
constinit RendererState g_state;
RendererState& RendererS() { return g_state; }

void SetUp() {
  static bool done = [] {
    DeclareMessage("OnBecameVisible");
    DeclareMessage("OnBecameInvisible");
    AddResetHook([] { g_state = RendererState{}; });
    return true;
  }();
  (void)done;
}

// Whether the pass may test r: still there, enabled on an active object, not being destroyed.
bool Testable(const Renderer* r) { return r && r->isActiveAndEnabled() && !r->destroying(); }

}  // namespace

Renderer::~Renderer() {
  LeaveDirty();
  RendererState& s = RendererS();
  if (liveSlot_ >= 0 && static_cast<std::size_t>(liveSlot_) < s.live.size() && s.live[liveSlot_] == this) {
    s.live[liveSlot_] = nullptr;
    ++s.holes;
  }
}

Bounds Renderer::bounds() const { return {transform().position(), {}}; }

const Bounds& Renderer::CachedBounds() const {
  if (!cacheValid_) {
    cache_ = bounds();
    cacheValid_ = true;
  }
  return cache_;
}

bool Renderer::InDirty() const {
  const std::vector<Renderer*>& dirty = RendererS().dirty;
  return dirtySlot_ >= 0 && static_cast<std::size_t>(dirtySlot_) < dirty.size() && dirty[dirtySlot_] == this;
}

void Renderer::LeaveDirty() {
  if (dirtySlot_ < 0) return;
  if (InDirty()) RendererS().dirty[dirtySlot_] = nullptr;
  dirtySlot_ = -1;
}

void Renderer::BoundsChanged() {
  cacheValid_ = false;
  NoteVisualChange();
  if (!live_ || InDirty()) return;
  std::vector<Renderer*>& dirty = RendererS().dirty;
  dirtySlot_ = static_cast<int>(dirty.size());
  dirty.push_back(this);
}

float Renderer::depth() const { return transform().position().z; }

// A disabled renderer nulls its slot (a town's teardown disables thousands, and erasing each
// from the list would shift the rest every time); the list closes up, in order, when next read.
void Renderer::Compact() {
  RendererState& s = RendererS();
  if (s.holes == 0) return;
  std::size_t kept = 0;
  for (Renderer* r : s.live)
    if (r) {
      r->liveSlot_ = static_cast<int>(kept);
      s.live[kept++] = r;
    }
  s.live.resize(kept);
  s.holes = 0;
}

const std::vector<Renderer*>& Renderer::all() {
  Compact();
  return RendererS().live;
}

void Renderer::OnEnable() {
  SetUp();
  RendererState& s = RendererS();
  live_ = true;
  enableSeq_ = ++s.enableSeq;
  liveSlot_ = static_cast<int>(s.live.size());
  s.live.push_back(this);
  WatchMoves(true);
  BoundsChanged();
}

void Renderer::OnDisable() {
  live_ = false;
  RendererState& s = RendererS();
  if (liveSlot_ >= 0 && static_cast<std::size_t>(liveSlot_) < s.live.size() && s.live[liveSlot_] == this) {
    s.live[liveSlot_] = nullptr;
    ++s.holes;
  }
  liveSlot_ = -1;
  WatchMoves(false);
  LeaveDirty();
  SetVisible(false);
}

void Renderer::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  auto callbacks = visible ? onBecameVisible : onBecameInvisible;
  Ref<Object> self(&object());
  for (auto& fn : callbacks)
    if (fn) Guard(visible ? "onBecameVisible" : "onBecameInvisible", self, fn);
  if (self && !object().destroying()) object().SendMessage(visible ? "OnBecameVisible" : "OnBecameInvisible");
}

// Tests r (a live renderer that may be tested) and raises its callbacks when its visibility
// flips; true when it flipped. Afterwards the bounds of everything the callbacks moved are
// marked stale, so later tests in the same pass see the moves.
bool Renderer::Test(Renderer& r, const Bounds& view) {
  const bool in = view.Intersects2D(r.CachedBounds());
  r.LeaveDirty();
  if (in == r.isVisible()) return false;
  r.SetVisible(in);
  DeliverMoveNotices();
  return true;
}

// The quiet start of a pass, where nothing but bounds runs: true when r (live, not skipped)
// would flip its visibility; otherwise a tested r leaves the dirty list.
bool Renderer::Flips(Renderer& r, const Bounds& view) {
  if (!Testable(&r)) return false;
  if (view.Intersects2D(r.CachedBounds()) != r.isVisible()) return true;
  r.LeaveDirty();
  return false;
}

void Renderer::UpdateVisibility(const Bounds& view) {
  RendererState& s = RendererS();
  DeliverMoveNotices();
  const bool viewMoved = !s.haveView || !(view == s.view);
  s.haveView = true;
  s.view = view;
  // A renderer off the dirty list has its bounds and its visibility as last tested against
  // this same view, so testing it again changes nothing: unless the view moved, only the
  // dirty ones are tested.
  if (viewMoved) TestAll(view);
  else if (!s.dirty.empty()) TestDirty(view);
  // Drop the places of renderers that left the list.
  std::size_t kept = 0;
  for (Renderer* r : s.dirty)
    if (r) {
      r->dirtySlot_ = static_cast<int>(kept);
      s.dirty[kept++] = r;
    }
  s.dirty.resize(kept);
}

// Every live renderer in all() order. Until the first visibility change nothing runs but
// bounds (no callback), so the list stays as it was and is walked directly; from there on the
// rest is taken as refs, because a callback may move, disable or destroy renderers. Renderers
// enabled during the pass are tested at the next.
void Renderer::TestAll(const Bounds& view) {
  const std::vector<Renderer*>& all = Renderer::all();
  std::size_t first = all.size();
  for (std::size_t i = 0; i < all.size() && first == all.size(); ++i)
    if (Flips(*all[i], view)) first = i;
  if (first == all.size()) return;
  std::vector<Ref<Component>>& rest = RendererS().rest;
  rest.assign(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());
  for (const Ref<Component>& ref : rest) {
    auto* r = static_cast<Renderer*>(ref.get());
    if (Testable(r)) Test(*r, view);
  }
  rest.clear();
}

// The dirty renderers in all() order, as TestAll would reach them. A callback may make more
// renderers dirty: those after the one being tested (in all() as the pass began) join this
// pass, the others wait for the next, as in the full walk.
void Renderer::TestDirty(const Bounds& view) {
  RendererState& s = RendererS();
  const unsigned long lastSeq = s.enableSeq;  // renderers enabled later wait for the next pass
  std::vector<std::pair<unsigned long, Renderer*>>& order = s.order;
  order.clear();
  for (Renderer* r : s.dirty)
    if (r) order.emplace_back(r->enableSeq_, r);
  std::sort(order.begin(), order.end());
  std::size_t first = order.size();
  for (std::size_t i = 0; i < order.size() && first == order.size(); ++i)
    if (Flips(*order[i].second, view)) first = i;
  if (first == order.size()) return;
  std::vector<Pending>& rest = s.pending;
  for (std::size_t i = first; i < order.size(); ++i) rest.push_back({Ref<Component>(order[i].second), order[i].first});
  std::size_t scanned = s.dirty.size();  // entries after this were added by callbacks
  for (std::size_t i = 0; i < rest.size(); ++i) {
    auto* r = static_cast<Renderer*>(rest[i].ref.get());
    if (!Testable(r) || !Test(*r, view)) continue;
    const unsigned long at = rest[i].seq;
    const std::size_t had = rest.size();
    for (; scanned < s.dirty.size(); ++scanned) {
      Renderer* d = s.dirty[scanned];
      if (d && d->enableSeq_ > at && d->enableSeq_ <= lastSeq) rest.push_back({Ref<Component>(d), d->enableSeq_});
    }
    if (rest.size() == had) continue;
    std::sort(rest.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest.end(),
              [](const Pending& a, const Pending& b) { return a.seq < b.seq; });
  }
  rest.clear();
}

bool Renderer::BoundsOfChildren(const Object& root, Bounds& out) {
  bool any = false;
  for (Renderer* r : root.GetComponentsInChildren<Renderer>(false)) {
    if (!r->enabled()) continue;
    if (!any) out = r->bounds(), any = true;
    else out.Encapsulate(r->bounds());
  }
  return any;
}

}  // namespace engine::world
