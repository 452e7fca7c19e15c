// A looping ambience on one audio source that fades in and out. Each Play or Stop takes
// over from the volume the source has at that moment, so a stop followed by a play within
// the fade comes back from the partly lowered volume instead of jumping.
#pragma once

#include "engine/audio/audio_source.h"

namespace engine::audio {

class AmbientLoop : public Component {
 public:
  // Loops clip on the source of this object (added when missing), fading to volume.
  // The same clip already playing keeps its current volume and fades from there.
  void Play(const ClipPtr& clip, float fadeSeconds = 0.8f, float volume = 1);
  // Fades out and stops; nothing when not playing.
  void Stop(float fadeSeconds = 0.8f);
  bool isPlaying() const;
  bool fading() const { return fade_ != Fade::None; }
  AudioSource* source() const { return source_.get(); }

  void Update() override;
  std::string_view TypeName() const override { return "AmbientLoop"; }

 private:
  enum class Fade { None, In, Out };
  AudioSource* EnsureSource();
  Ref<AudioSource> source_;
  Fade fade_ = Fade::None;
  float start_ = 0, target_ = 0, elapsed_ = 0, duration_ = 0;
};

}  // namespace engine::audio
