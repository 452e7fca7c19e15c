/*
 * Moves the volume of one AudioSource along a straight line from start_ to target_. Play and Stop
 * set up the ramp or, without a fade time, jump to its end; Update advances it each frame and
 * stops the source once a fade-out is over.
 */
#include "engine/audio/ambient_loop.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine::audio {

AudioSource* AmbientLoop::EnsureSource() {
  if (!source_) {
    AudioSource* s = GetComponent<AudioSource>();
    source_ = s ? s : AddComponent<AudioSource>();
  }
  return source_.get();
}

void AmbientLoop::Play(const ClipPtr& clip, float fadeSeconds, float volume) {
  AudioSource* s = EnsureSource();
  bool same = s->isPlaying() && s->clip && clip && s->clip->name == clip->name;
  // Must come before start_ is read below, so a new clip fades up from silence.
  if (!same) s->volume = 0;
  s->clip = clip;
  s->loop = true;
  if (!s->isPlaying()) s->Play();
  fade_ = Fade::In;
  start_ = s->volume;
  target_ = volume;
  elapsed_ = 0;
  duration_ = fadeSeconds;
  // A zero duration must not reach Update, which divides by it.
  if (duration_ <= 0) s->volume = target_, fade_ = Fade::None;
}

void AmbientLoop::Stop(float fadeSeconds) {
  AudioSource* s = source_.get();
  if (!s || !s->isPlaying()) return;
  fade_ = Fade::Out;
  start_ = s->volume;
  target_ = 0;
  elapsed_ = 0;
  duration_ = fadeSeconds;
  if (duration_ <= 0) s->Stop(), fade_ = Fade::None;
}

bool AmbientLoop::isPlaying() const { return source_ && source_->isPlaying(); }

void AmbientLoop::Update() {
  AudioSource* s = source_.get();
  if (fade_ == Fade::None) return;
  if (!s || !s->isPlaying()) {
    fade_ = Fade::None;
    return;
  }
  elapsed_ += Time::deltaTime();
  float t = std::min(1.f, elapsed_ / duration_);
  // Fading 0.2 to 1 over 0.8 s, 0.4 s in: t = 0.5, volume 0.6.
  s->volume = start_ + (target_ - start_) * t;
  if (elapsed_ > duration_) {
    if (fade_ == Fade::Out) s->Stop();
    fade_ = Fade::None;
  }
}

}  // namespace engine::audio
