/*
 * Plays one clip at a time, writing curve values to the transform or to a table of named values.
 * Play applies time 0 and Update advances from there; playing_ points into clips_, whose entries
 * stay in place as others are added.
 */
#include "engine/world/clip_animation.h"

#include <cmath>

#include "engine/core/guard.h"
#include "engine/core/time.h"

namespace engine::world {

void ClipAnimation::AddClip(AnimationClip c) {
  std::string name = c.name;
  bool wasPlaying = playing_ && playing_->name == name;
  clips_[name] = std::move(c);
  // Only the pointer is refreshed: time_ stays, so a replaced clip goes on from the same moment.
  if (wasPlaying) playing_ = &clips_[name];
}

const AnimationClip* ClipAnimation::GetClip(const std::string& name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

float ClipAnimation::ClipLength(const std::string& name) const {
  const AnimationClip* c = GetClip(name);
  return c ? c->length : 0;
}

bool ClipAnimation::Play(const std::string& name) {
  const AnimationClip* c = GetClip(name.empty() ? clip : name);
  if (!c) return false;
  playing_ = c;
  time_ = 0;
  Apply(*c, 0);
  return true;
}

// The pose and the kept values stay as last applied, and no finish handler runs.
void ClipAnimation::Stop() { playing_ = nullptr; }

void ClipAnimation::Sample(float t) {
  if (!playing_) return;
  time_ = t;
  Apply(*playing_, t);
}

float ClipAnimation::Value(const std::string& property, float fallback) const {
  auto it = values_.find(property);
  return it == values_.end() ? fallback : it->second;
}

void ClipAnimation::Start() {
  if (playAutomatically) Play();
}

void ClipAnimation::Update() {
  if (!playing_) return;
  const AnimationClip& c = *playing_;
  time_ += Time::deltaTime() * speed;
  if (c.loop && c.length > 0) {
    // A looping 2 s clip at time 5 is sampled at 1. A loop of length 0 skips this and ends like a
    // plain clip.
    Apply(c, std::fmod(time_, c.length));
    return;
  }
  if (time_ < c.length) {
    Apply(c, time_);
    return;
  }
  // A frame may overshoot the end, so the last pose is taken exactly at the length.
  Apply(c, c.length);
  playing_ = nullptr;
  // The name and handler list are copied, and playing_ is already null, so a handler can play
  // another clip or change onFinished while the loop runs.
  std::string name = c.name;
  auto callbacks = onFinished;
  Ref<Object> self(&object());
  for (auto& fn : callbacks)
    if (fn) Guard("clip finished handler", self, [&] { fn(name); });
}

void ClipAnimation::Apply(const AnimationClip& c, float t) {
  // Starting from the present values leaves axes without a curve as they are.
  Vec3 pos = transform().localPosition(), scale = transform().localScale(), euler = transform().localEulerAngles();
  bool moved = false, scaled = false, turned = false;
  for (const auto& [prop, curve] : c.curves) {
    float v = curve.Evaluate(t);
    if (prop == "localPosition.x") pos.x = v, moved = true;
    else if (prop == "localPosition.y") pos.y = v, moved = true;
    else if (prop == "localPosition.z") pos.z = v, moved = true;
    else if (prop == "localScale.x") scale.x = v, scaled = true;
    else if (prop == "localScale.y") scale.y = v, scaled = true;
    else if (prop == "localScale.z") scale.z = v, scaled = true;
    else if (prop == "localEulerAngles.z") euler.z = v, turned = true;
    else values_[prop] = v;
  }
  if (moved) transform().SetLocalPosition(pos);
  if (scaled) transform().SetLocalScale(scale);
  if (turned) transform().SetLocalEulerAngles(euler);
}

}  // namespace engine::world
