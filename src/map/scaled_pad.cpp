/*
 * Draws the outline of a cell rectangle as four stretched edge pictures and fades its colour, and
 * separately tints the sprites of a held thing. One pad is shared through ScaledPad::I, which
 * Awake sets and OnDestroy clears, so callers go through CheckInstanceCall to have it made first.
 * Locate lays out the edges and resets colour and scale, TweenColor starts a fade, and Update
 * advances it and runs the callback at its end. SelectedShineAnimation keeps its own clock and
 * blends between two colours while it plays.
 */
#include "src/map/scaled_pad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/assets/instantiate.h"
#include "engine/core/time.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/sprite.h"
#include "engine/world/sprite_collection.h"
#include "src/map/block_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_geometry.h"
#include "src/ui/window/ui_assets.h"

ScaledPad* ScaledPad::I = nullptr;

namespace {
constexpr engine::Vec2 kXVec{1.28f, 0.64f}, kYVec{-1.28f, 0.64f};
constexpr const char* kEdgeNames[] = {"LL", "LR", "UL", "UR"};

void SetColorUnder(engine::Object& o, engine::Color c) {
  for (auto* s : o.GetComponentsInChildren<engine::world::Sprite>(true)) s->color = c;
  for (auto* s : o.GetComponentsInChildren<engine::world::SpriteRenderer>(true)) s->color = c;
}
}  // namespace

void ScaledPad::Awake() {
  I = this;
  // The four edge pictures (LL, LR, UL, UR): the view's own, else made here from "pad_edge".
  for (const char* name : kEdgeNames) {
    engine::Object* o = object().Find(name);
    if (!o) o = engine::Object::Create(name, &object());
    // An edge that already has a renderer keeps its own sprite and material.
    if (o->GetComponent<engine::world::SpriteRenderer>()) continue;
    auto* r = o->AddComponent<engine::world::SpriteRenderer>();
    r->SetSprite(engine::world::SpriteCollections::FindPacked("pad_edge"));
    r->material = r->sprite().material;
  }
  Locate(Grid(0, 0), Grid(0, 0), nullptr);
}

void ScaledPad::OnDestroy() {
  // A newer pad may have taken over I, and destroying the older one must not clear it.
  if (I == this) I = nullptr;
}

void ScaledPad::CheckInstanceCall(const std::function<void()>& callback) {
  if (I) {
    if (callback) callback();
    return;
  }
  auto t = UIAssets::LoadNow("views/ScaledPad.prefab" + UIAssets::BundleExt());
  if (!t || !*t) return;
  engine::Object* parent = MapCtrller::I ? &MapCtrller::I->object() : nullptr;
  auto made = engine::assets::Instantiate(**t, parent, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
  // Instantiating runs the new pad's Awake, which sets I; without that the callback would have no
  // pad to work on.
  if (!made || !I) return;
  if (callback) callback();
}

void ScaledPad::Locate(const Grid& s, const Grid& e, engine::Transform* parent) {
  start = s;
  end = e;
  engine::Transform& t = transform();
  t.SetParent(MapCtrller::I ? &MapCtrller::I->object().transform() : nullptr, false);
  if (parent) {
    t.SetParent(parent, false);
    t.SetLocalPosition({0, 0, 0});
  } else {
    const engine::Vec2 w = MapMath::Grid2WorldPosition(s);
    t.SetLocalPosition({w.x, w.y, 0});
  }
  const int dx = std::abs(e.x - s.x), dy = std::abs(e.y - s.y);
  const float z = parent ? -0.001f : -4.f;
  // Both ends count, hence the + 1: cells (4,4) to (5,6) give dx 1 and dy 2, so right is (2.56,
  // 1.28), left is (-3.84, 1.92) and top is (-1.28, 3.2).
  const engine::Vec2 left = kYVec * static_cast<float>(dy + 1), right = kXVec * static_cast<float>(dx + 1);
  const engine::Vec2 top = right + left;
  auto edge = [&](engine::Vec2 anchor, float angle, int cells) {
    // Width is in pixels at 100 to the world unit, plus 2 pixels: two cells give (286.22 + 2) *
    // 0.01, about 2.88.
    return Edge{anchor, z, angle, cells, (length * static_cast<float>(cells) + 2) * 0.01f};
  };
  edges[LL] = edge(left, 180.f - zDegree, dy + 1);
  edges[LR] = edge(right, zDegree, dx + 1);
  edges[UL] = edge(top, zDegree, dx + 1);
  edges[UR] = edge(top, 180.f - zDegree, dy + 1);
  // Each edge's picture (the template's LL, LR, UL, UR) ends at its anchor and runs back along
  // its turn, one world unit of picture stretched to the edge's width.
  for (std::size_t i = 0; i < edges.size(); ++i)
    if (engine::Object* o = object().Find(kEdgeNames[i])) {
      const Edge& edge = edges[i];
      o->transform().SetLocalPosition({edge.anchor.x, edge.anchor.y, 0});
      o->transform().SetLocalEulerAngles({0, 0, edge.angle});
      o->transform().SetLocalScale({edge.width, 1, 1});
    }
  color = engine::Color::White();
  SetColorUnder(object(), color);
  // Full scale also brings back a pad that Hide had shrunk to nothing.
  t.SetLocalScale({1, 1, 1});
}

void ScaledPad::Outline(const Grid& s, const Grid& e) {
  Locate(s, e, nullptr);
  // Locate leaves a running fade alone, and Update would go on overwriting the white; the dropped
  // fade's callback is not called.
  duration_ = -1;
  currentTime_ = 0;
  tweenFinished_ = nullptr;
}

// Replaces a running fade together with its callback, which then never runs. The duration must be
// positive: at zero or below Update returns early, so the colour stays at from and the callback is
// not called.
void ScaledPad::TweenColor(float duration, engine::Color from, engine::Color to, std::function<void()> callback) {
  color = from;
  SetColorUnder(object(), color);
  from_ = from;
  to_ = to;
  duration_ = duration;
  currentTime_ = 0;
  tweenFinished_ = std::move(callback);
}

void ScaledPad::Update() {
  if (duration_ <= 0) return;
  currentTime_ += engine::Time::deltaTime();
  if (currentTime_ >= duration_) {
    color = to_;
    duration_ = -1;
    currentTime_ = 0;
    // The callback may start the next fade, as ShowBlockEdge does, so the old state is cleared
    // before the call; clearing it afterwards would wipe the new fade.
    auto done = std::move(tweenFinished_);
    tweenFinished_ = nullptr;
    SetColorUnder(object(), color);
    if (done) done();
    return;
  }
  color = engine::Color::Lerp(from_, to_, currentTime_ / duration_);
  SetColorUnder(object(), color);
}

// Only the scale changes, so a running fade still advances while hidden; shown() reads this same
// scale.
void ScaledPad::Hide() { transform().SetLocalScale({0, 0, 0}); }

void ScaledPad::UnParent() { transform().SetParent(MapCtrller::I ? &MapCtrller::I->object().transform() : nullptr, true); }

bool ScaledPad::shown() const { return transform().localScale().x != 0; }

std::string ScaledPad::Describe() const {
  char alpha[16];
  std::snprintf(alpha, sizeof alpha, "%.2f", static_cast<double>(color.a));
  return std::string("pad ") + GridText(start) + "-" + GridText(end) + (shown() ? " shown" : " hidden") + " alpha " + alpha;
}

// ---- selection shine ----
void SelectedShineAnimation::Apply(engine::Color c) {
  current_ = c;
  SetColorUnder(object(), c);
  for (auto& t : targets_)
    if (t.get()) SetColorUnder(*t.get(), c);
}

void SelectedShineAnimation::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  Apply(from_);
}

// Without setToEndColor the sprites keep whatever blend the last frame gave them. The end colour
// is white even if the thing was being refused.
void SelectedShineAnimation::Stop(bool setToEndColor) {
  if (!playing_) return;
  if (setToEndColor) Apply(kNormal);
  playing_ = false;
}

void SelectedShineAnimation::SetCanPut(bool canPut, bool checkPlay) {
  // Equal ends make the blend in Update a steady colour. No other method assigns these two, so the
  // white-to-grey pulse lasts only until the first call here.
  from_ = to_ = canPut ? kNormal : kRefuse;
  if (checkPlay && playing_) Play();
}

void SelectedShineAnimation::AddTarget(engine::Object* o) {
  if (o && std::none_of(targets_.begin(), targets_.end(), [o](const auto& t) { return t.get() == o; }))
    targets_.emplace_back(o);
}

void SelectedShineAnimation::RemoveTarget(engine::Object* o) {
  // References whose object is gone are dropped in the same pass. The removed object keeps its
  // last tint.
  std::erase_if(targets_, [o](const auto& t) { return t.get() == o || !t.get(); });
}

void SelectedShineAnimation::Update() {
  if (!playing_) return;
  // Ping-pong between the two colours, one way per duration.
  time_ += engine::Time::deltaTime();
  // A full cycle takes two durations, 0.6 s: at 0.45 s the phase is 1.5, so t is 0.5 and the
  // colour is halfway back.
  const float phase = std::fmod(time_ / kDuration, 2.f);
  const float t = phase <= 1 ? phase : 2 - phase;
  Apply(engine::Color::Lerp(from_, to_, t));
}

// "grey" covers every colour that is neither pure white nor pure red, such as a pulse stopped
// midway.
std::string SelectedShineAnimation::Look() const {
  // While playing, what it settles on; the colours reach the sprites on the next frame.
  const engine::Color c = playing_ ? from_ : current_;
  if (playing_ && !(from_ == to_)) return "pulse";
  if (c == kRefuse) return "red";
  if (c == kNormal) return "white";
  return "grey";
}

void ShowBlockEdge(bool isShow, int blockId, float tweenDuration) {
  // Passing false does not hide an outline already on show; it just starts no new one.
  if (!isShow || blockId <= 0) return;
  BlockInfo* b = BlockProxy::Automatic().GetBlockById(blockId);
  Grid s, e;
  if (!b || !b->Bounds(s, e)) return;
  ScaledPad::CheckInstanceCall([s, e, tweenDuration] {
    ScaledPad* pad = ScaledPad::I;
    // Locate must come first: it turns the pad white and would overwrite the transparent start of
    // the fade.
    pad->Locate(s, e, nullptr);
    pad->TweenColor(tweenDuration * 0.5f, {1, 1, 1, 0}, engine::Color::White(), [tweenDuration] {
      // With a tween time of 1 the flash lasts 0.5 s in and 1 s out. Afterwards the pad is
      // transparent but keeps its scale, so shown() stays true.
      if (ScaledPad::I) ScaledPad::I->TweenColor(tweenDuration, engine::Color::White(), {1, 1, 1, 0});
    });
  });
}
