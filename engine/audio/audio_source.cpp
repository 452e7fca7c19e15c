/*
 * Simulates playback by counting time: Play and PlayOneShot log the request and start a clock, and
 * Update advances the clocks and ends whatever has run its clip's length. The main clip and the
 * one-shots share a single paused flag.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_log.h"
#include "engine/core/time.h"

namespace engine::audio {

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::Play() {
  playing_ = true;
  paused_ = false;
  time_ = 0;
  AudioLog::Add({clipName(), Time::time(), mute ? 0.f : volume, object().name(), false, loop});
}

void AudioSource::PlayOneShot(const ClipPtr& oneShot, float volumeScale) {
  if (!oneShot) return;
  // The voice holds its own clip pointer, so replacing the main clip doesn't affect it.
  oneShots_.push_back({oneShot, 0});
  AudioLog::Add({oneShot->name, Time::time(), mute ? 0.f : volume * volumeScale, object().name(), true, false});
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Pausing a silent source does nothing, so the flag can't hold back a later one-shot.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::Update() {
  if (paused_) return;
  float dt = Time::unscaledDeltaTime();
  if (playing_) {
    time_ += dt;
    float length = clip ? clip->length : 0;
    if (time_ >= length) {
      // A 2 s loop at 2.5 s wraps to 0.5 s. Without a clip the length is 0: a non-looping source
      // ends on its first Update, and a looping one skips fmod, which would give NaN.
      if (!loop) playing_ = false, time_ = 0;
      else if (length > 0) time_ = std::fmod(time_, length);
    }
  }
  for (auto& v : oneShots_) v.time += dt;
  std::erase_if(oneShots_, [](const Voice& v) { return v.time >= v.clip->length; });
}

void AudioSource::OnDisable() {
  // A disabled source falls silent, as on the phone engine.
  playing_ = false;
  paused_ = false;
  oneShots_.clear();
}

std::string AudioSource::Describe() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, " vol=%.2f%s%s", volume, mute ? " muted" : "", isPlaying() ? " playing" : "");
  return "audio " + (clip ? clip->name : std::string("(no clip)")) + buf;
}

}  // namespace engine::audio
