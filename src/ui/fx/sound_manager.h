// Audio settings per audio type: one volume and one mute flag applied to every source registered
// under the type. Type 1 is music and the town ambience, type 2 every other sound. The settings
// keeper itself is the engine's; this is the game's name for it.
#pragma once

#include <vector>

#include "engine/audio/audio_types.h"

class SoundManager {
 public:
  static constexpr int BackgroundMusicType = engine::audio::AudioTypes::BackgroundMusicType;
  static constexpr int SoundType = engine::audio::AudioTypes::SoundType;

  // Records the source's own volume and mute flag, then applies the type's mute flag and own
  // volume x type volume. A source already listed under the type is left alone.
  static void AddAudioSource(int audioType, engine::audio::AudioSource* source) {
    engine::audio::AudioTypes::AddAudioSource(audioType, source);
  }
  // Unlists the source and gives it back its own volume and mute flag.
  static void RemoveAudioSource(int audioType, engine::audio::AudioSource* source) {
    engine::audio::AudioTypes::RemoveAudioSource(audioType, source);
  }
  static void SetVolume(int audioType, float volume) { engine::audio::AudioTypes::SetVolume(audioType, volume); }
  static float GetVolume(int audioType) { return engine::audio::AudioTypes::GetVolume(audioType); }
  static void SetMute(int audioType, bool isMute) { engine::audio::AudioTypes::SetMute(audioType, isMute); }
  static bool IsMute(int audioType) { return engine::audio::AudioTypes::IsMute(audioType); }
  // In registration order; destroyed sources stay listed as empty references.
  static std::vector<engine::Ref<engine::audio::AudioSource>> GetAudioSources(int audioType) {
    return engine::audio::AudioTypes::GetAudioSources(audioType);
  }
};
