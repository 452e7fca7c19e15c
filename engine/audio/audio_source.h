// An audio source on a scene object: one clip played, looped or paused, plus any number of
// one-shots over it. Play time advances with unscaled time; nothing is mixed or heard.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace engine::audio {

enum class RolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource : public Component {
 public:
  ClipPtr clip;
  float volume = 1;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  // Positional settings, kept as data.
  float spatialBlend = 0;
  RolloffMode rolloffMode = RolloffMode::Logarithmic;
  float minDistance = 1;
  float maxDistance = 500;
  float dopplerLevel = 1;

  void Play();
  void PlayOneShot(const ClipPtr& oneShot, float volumeScale = 1);
  void Stop();
  void Pause();
  void UnPause();
  // The clip or a one-shot sounds (a paused source is not playing).
  bool isPlaying() const;
  bool paused() const { return paused_; }
  // Seconds into the main clip.
  float time() const { return time_; }
  std::string clipName() const { return clip ? clip->name : std::string(); }

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "AudioSource"; }
  std::string Describe() const override;

 private:
  struct Voice { ClipPtr clip; float time = 0; };
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  std::vector<Voice> oneShots_;
};

}  // namespace engine::audio
