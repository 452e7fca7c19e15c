/*
 * Scales and mutes sources in groups. Each registration remembers the source's volume and mute
 * from before it joined; the type's setting is applied on top, and removal puts the remembered
 * values back. Settings outlive their sources, so one added later picks up the current volume and
 * mute.
 */
#include "engine/audio/audio_types.h"

#include <list>
#include <map>

#include "engine/core/reset.h"

namespace engine::audio {
namespace {

struct Registration {
  Ref<AudioSource> source;
  float originVolume;
  bool originIsMute;
};
struct Setting {
  float volume = 1;
  bool isMute = false;
};
struct State {
  std::map<int, std::list<Registration>> sources;
  std::map<int, Setting> settings;
};

State& S() {
  static State state;
  // The reset drops registrations and settings without giving sources their own values back.
  static bool hooked = [] { AddResetHook([] { state = State{}; }); return true; }();
  (void)hooked;
  return state;
}

// A type seen for the first time gets volume 1, not muted.
Setting& SettingOf(int type) { return S().settings[type]; }

}  // namespace

void AudioTypes::AddAudioSource(int audioType, AudioSource* source) {
  if (!source) return;
  auto& list = S().sources[audioType];
  // A second registration would record the already scaled volume as the source's own.
  for (auto& r : list)
    if (r.source == source) return;
  const Setting& s = SettingOf(audioType);
  // Must be recorded before the two writes below change the source.
  list.push_back({Ref<AudioSource>(source), source->volume, source->mute});
  source->mute = s.isMute;
  source->volume = source->volume * s.volume;
}

void AudioTypes::RemoveAudioSource(int audioType, AudioSource* source) {
  if (!source) return;
  auto it = S().sources.find(audioType);
  if (it == S().sources.end()) return;
  for (auto r = it->second.begin(); r != it->second.end(); ++r) {
    if (r->source == source) {
      source->mute = r->originIsMute;
      source->volume = r->originVolume;
      it->second.erase(r);
      return;
    }
  }
}

void AudioTypes::SetVolume(int audioType, float volume) {
  SettingOf(audioType).volume = volume;
  // Scales from the recorded volume, so changes don't pile up: a source of 0.8 gets 0.4 at type
  // volume 0.5 and 0.8 again at 1.
  for (auto& r : S().sources[audioType])
    if (AudioSource* s = r.source.get()) s->volume = r.originVolume * volume;
}

float AudioTypes::GetVolume(int audioType) { return SettingOf(audioType).volume; }

void AudioTypes::SetMute(int audioType, bool isMute) {
  SettingOf(audioType).isMute = isMute;
  for (auto& r : S().sources[audioType])
    if (AudioSource* s = r.source.get()) s->mute = isMute;
}

bool AudioTypes::IsMute(int audioType) { return SettingOf(audioType).isMute; }

std::vector<Ref<AudioSource>> AudioTypes::GetAudioSources(int audioType) {
  std::vector<Ref<AudioSource>> out;
  for (auto& r : S().sources[audioType]) out.push_back(r.source);
  return out;
}

}  // namespace engine::audio
