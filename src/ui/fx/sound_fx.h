// The app's sound player: five plain sources on one object (one-shots, a loop, the music, the
// town ambience and a fading environmental loop), clips by Sound id from a configured list, and
// the table from building ids to their ambient loop. Every source follows the audio settings of
// SoundManager. A number that names no Sound is logged and plays nothing; an id without a
// configured clip is logged and plays a silent clip named after the id.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"
#include "src/core/singleton.h"
#include "src/ui/fx/sound.h"

struct SoundCompound {
  Sound Type = Sound::Sound_Building_ClickDefault;
  engine::audio::ClipPtr Clip;
};

struct BGMCompound {
  BGM Type = BGM::BGM_Bellmeadow;
  engine::audio::ClipPtr Clip;
};

class SoundFX : public SingleInstance<SoundFX> {
 public:
  std::vector<BGMCompound> bgms;    // only the first entry is used
  std::vector<SoundCompound> fxs;   // the clip of every id

  // Replaces the configured lists and sets the music and town-ambience clips again.
  void SetClips(std::vector<SoundCompound> sounds, std::vector<BGMCompound> music);

  // `goAudioSource` (may be null) plays on that object's own source instead of the shared one;
  // an object without a source does nothing. The Play forms register that source as a sound.
  void PlayBackgroundSound(bool isPlay);
  void PlayFx(Sound s, engine::Object* goAudioSource = nullptr, float vol = 1);
  // Stops the source first, so the new sound cuts off what it played.
  void PlayUniqueFx(Sound s, engine::Object* goAudioSource = nullptr, float vol = 1);
  void PlayLoop(Sound s, engine::Object* goAudioSource = nullptr, float vol = 1);
  void PauseLoop(Sound s, engine::Object* goAudioSource = nullptr);
  void PauseLoop(engine::Object* goAudioSource = nullptr);
  void StopLoop(Sound s, engine::Object* goAudioSource = nullptr);
  void UnPauseLoop(engine::Object* goAudioSource = nullptr);
  void PauseFx(Sound s, engine::Object* goAudioSource = nullptr);
  void PauseFx(engine::Object* goAudioSource = nullptr);
  void UnPauseFx(engine::Object* goAudioSource = nullptr);

  // The configured clip, or a silent clip (length 0) named after the id; a missing clip is
  // logged once per id.
  engine::audio::ClipPtr GetClip(Sound s) const;

  // Fades the environmental loop in over `time` seconds; id 0 does nothing. The same sound (or
  // its other take) already playing fades on from its current volume.
  void PlayEnvironmental(Sound s, float time = 0.8f, float vol = 1);
  // Fades it out and stops it, only when that sound is the one playing.
  void StopEnvironmental(Sound s, float time = 0.8f);
  bool IsPlayEnvironmental(Sound s) const;

  // The ambient loop of a building id (machine loops pick one of their two takes at random);
  // 0 for a building without one.
  static Sound BuildIdToSound(int buildId);
  // The clip name test: the member's own name, or the other take of a machine-loop pair.
  static bool SoundNameEqual(const std::string& name, Sound sound);

  engine::audio::AudioSource* source() const { return source_.get(); }
  engine::audio::AudioSource* loopSource() const { return loopSource_.get(); }
  engine::audio::AudioSource* bgmSrc() const { return bgmSrc_.get(); }
  engine::audio::AudioSource* bgEnvironmentalSource() const { return bgEnvironmentalSource_.get(); }
  engine::audio::AudioSource* environmentalSource() const { return environmentalSource_.get(); }
  // Generation of the environmental source, 0 .. 32767; every play or stop request advances it.
  int lastPlayEnvironmental() const { return lastPlayEnvironmental_; }

  // True when a player is live, whether Instance() made it or it was spawned from its template
  // (does not create one).
  static bool Exists();

  void Awake() override;
  std::string_view TypeName() const override { return "SoundFX"; }

 private:
  static bool Known(Sound s, const char* operation);
  engine::audio::AudioSource* Choose(engine::audio::AudioSource* shared, engine::Object* go) const;
  bool Matches(const engine::audio::AudioSource* src, Sound s) const;
  void SetUpFixedClips();
  void AdvanceGeneration();
  static engine::Routine FadeIn(engine::Ref<SoundFX> self, engine::Ref<engine::audio::AudioSource> src, float target,
                                float time);
  static engine::Routine FadeOut(engine::Ref<SoundFX> self, engine::Ref<engine::audio::AudioSource> src, float time);

  engine::Ref<engine::audio::AudioSource> source_, loopSource_, bgmSrc_, bgEnvironmentalSource_,
      environmentalSource_;
  int lastPlayEnvironmental_ = 0;
  mutable std::set<int> missingClipsLogged_;
};
