// Per audio type one volume and one mute flag, applied to every source registered under the
// type: type 1 is music (and the town ambience), type 2 every other sound.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/ref.h"

namespace engine::audio {

class AudioTypes {
 public:
  static constexpr int BackgroundMusicType = 1;
  static constexpr int SoundType = 2;

  // Records the source's own volume and mute, then applies the type's mute and
  // own volume x type volume. A source already listed under the type is left alone.
  static void AddAudioSource(int audioType, AudioSource* source);
  // Unlists the first registration and gives the source back its own volume and mute.
  static void RemoveAudioSource(int audioType, AudioSource* source);
  static void SetVolume(int audioType, float volume);
  static float GetVolume(int audioType);
  static void SetMute(int audioType, bool isMute);
  static bool IsMute(int audioType);
  // Registration order; destroyed sources stay listed (as null refs) and are skipped.
  static std::vector<Ref<AudioSource>> GetAudioSources(int audioType);
};

}  // namespace engine::audio
