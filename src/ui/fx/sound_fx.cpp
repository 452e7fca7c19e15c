/*
 * Plays sounds by id through sources that Awake adds to the player's object and registers with
 * SoundManager. A Play call checks the id, picks the shared source or the given object's own,
 * resolves the clip and starts it; the pause and stop forms that take an id compare it with the
 * name of the clip on the source. The environmental loop is faded by routines run through Defer,
 * which share one generation counter with the play and stop requests. Until Awake has run the
 * shared sources are null, and calls that need them do nothing.
 */
#include "src/ui/fx/sound_fx.h"

#include <algorithm>
#include <array>
#include <random>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/core/defer.h"
#include "src/ui/fx/sound_manager.h"

using engine::audio::AudioSource;
using engine::audio::ClipPtr;

namespace {

// Highest generation; the next one is 0. Fades compare generations only for equality, so a stale
// fade could pass for the current one only after exactly 32768 requests between two of its steps.
constexpr int kGenerationWrap = 32767;

// The two takes of one machine loop count as the same sound.
constexpr std::array<std::pair<Sound, Sound>, 3> kVariantPairs{{
    {Sound::Amb_MachineLiquid_loop_01, Sound::Amb_MachineLiquid_loop_02},
    {Sound::Amb_MachineSolid_loop_01, Sound::Amb_MachineSolid_loop_02},
    {Sound::Amb_MachineTrack_loop_01, Sound::Amb_MachineTrack_loop_02},
}};

struct BuildingAmbience {
  std::vector<int> ids;
  Sound first;
  Sound second;  // == first when the building has one take
};

const std::vector<BuildingAmbience>& AmbienceTable() {
  using S = Sound;
  // Built on the first lookup and kept from then on, so the returned reference stays valid between
  // calls.
  static const std::vector<BuildingAmbience> table{
      {{25030002, 25040002, 25050002, 25100002, 25130002, 25140002, 25160002, 25210002},
       S::Amb_MachineLiquid_loop_01, S::Amb_MachineLiquid_loop_02},
      {{25060002, 25070002, 25120002, 25190002}, S::Amb_MachineSolid_loop_01, S::Amb_MachineSolid_loop_02},
      {{25010002, 25090002, 25110002, 25150002, 25180002, 25200002, 25220002}, S::Amb_MachineTrack_loop_01,
       S::Amb_MachineTrack_loop_02},
      {{27010001, 27010002}, S::Amb_WoodCraft_loop_01, S::Amb_WoodCraft_loop_01},
      {{27020001, 27020002}, S::Amb_BambooCraft_loop_01, S::Amb_BambooCraft_loop_01},
      {{27030001, 27030002}, S::Amb_MetalCraft_loop_01, S::Amb_MetalCraft_loop_01},
      {{27040001, 27040002}, S::Amb_CeramicCraft_loop_01, S::Amb_CeramicCraft_loop_01},
      {{27050001, 27050002}, S::Amb_GlassCraft_loop_01, S::Amb_GlassCraft_loop_01},
      {{28150003}, S::Amb_School_01, S::Amb_School_01},
      {{28160003}, S::Amb_Restaurant_01, S::Amb_Restaurant_01},
      {{28170003}, S::Amb_Coffee_Shop_01, S::Amb_Coffee_Shop_01},
      {{28180003}, S::Amb_Gift_Shop_01, S::Amb_Gift_Shop_01},
      {{28190003}, S::Amb_Funfair_01, S::Amb_Funfair_01},
      {{28200003}, S::Amb_Cinema_01, S::Amb_Cinema_01},
      {{28210003}, S::Amb_Rollercoaster_01, S::Amb_Rollercoaster_01},
      {{28220003}, S::Amb_Ice_Cream_01, S::Amb_Ice_Cream_01},
      {{28230003}, S::Amb_Gallery_01, S::Amb_Gallery_01},
      {{28240003}, S::Amb_Bar_01, S::Amb_Bar_01},
      {{28250003}, S::Amb_Spa_01, S::Amb_Spa_01},
      {{28260003}, S::Amb_Garden_01, S::Amb_Garden_01},
      {{28270003}, S::Amb_Gym_01, S::Amb_Gym_01},
      {{28280003}, S::Amb_Pet_Shop_01, S::Amb_Pet_Shop_01},
      {{28290003}, S::Amb_Hospital_01, S::Amb_Hospital_01},
  };
  return table;
}

// The first player made, also when it came from the manager's template rather than Instance():
// callers play only through an existing player, and Instance() finds that same one in the scene.
engine::Ref<SoundFX>& SpawnedPlayer() {
  static engine::Ref<SoundFX> player;
  return player;
}

std::mt19937& Random() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

}  // namespace

bool SoundFX::Exists() { return SingleInstance<SoundFX>::Exists() || SpawnedPlayer().get() != nullptr; }

void SoundFX::Awake() {
  // Fills only an empty slot, so a second player doesn't displace the first.
  if (!SpawnedPlayer().get()) SpawnedPlayer() = engine::Ref<SoundFX>(this);
  engine::Object& o = object();
  source_ = o.AddComponent<AudioSource>();
  loopSource_ = o.AddComponent<AudioSource>();
  bgmSrc_ = o.AddComponent<AudioSource>();
  bgEnvironmentalSource_ = o.AddComponent<AudioSource>();
  environmentalSource_ = o.AddComponent<AudioSource>();
  // Has to follow the creation of the sources: SetUpFixedClips skips a null source and would leave
  // its clip unset.
  SetUpFixedClips();
  bgmSrc_->volume = 0.85f;
  bgmSrc_->loop = true;
  bgEnvironmentalSource_->volume = 1;
  bgEnvironmentalSource_->loop = true;
  // The town ambience is registered with the music, not with the sounds, so both share one
  // setting.
  SoundManager::AddAudioSource(SoundManager::BackgroundMusicType, bgmSrc_.get());
  SoundManager::AddAudioSource(SoundManager::BackgroundMusicType, bgEnvironmentalSource_.get());
  SoundManager::AddAudioSource(SoundManager::SoundType, source_.get());
  SoundManager::AddAudioSource(SoundManager::SoundType, loopSource_.get());
  SoundManager::AddAudioSource(SoundManager::SoundType, environmentalSource_.get());
}

// The null checks let SetClips run before Awake: the lists are then just stored, and Awake assigns
// the clips later. Without a music entry the music clip becomes null, while the town ambience gets
// at least a silent clip.
void SoundFX::SetUpFixedClips() {
  if (bgmSrc_) bgmSrc_->clip = bgms.empty() ? nullptr : bgms.front().Clip;
  if (bgEnvironmentalSource_) bgEnvironmentalSource_->clip = GetClip(Sound::Amb_Town_loop);
}

// The loop and environmental sources keep the clip they hold until their next Play call. Ids
// already logged as missing are not logged again for the new list.
void SoundFX::SetClips(std::vector<SoundCompound> sounds, std::vector<BGMCompound> music) {
  fxs = std::move(sounds);
  bgms = std::move(music);
  SetUpFixedClips();
}

// `operation` only labels the warning. Unlike a missing clip, a bad id is logged on every call:
// PlayFx with 131 gives "SoundFX.PlayFx: unknown sound id 131".
bool SoundFX::Known(Sound s, const char* operation) {
  if (SoundIds::IsDefined(static_cast<int>(s))) return true;
  engine::Log::Warning(std::string("SoundFX.") + operation + ": unknown sound id " +
                       std::to_string(static_cast<int>(s)));
  return false;
}

// The first entry with this id and a non-null clip wins; an entry with an empty clip is passed
// over, so a later duplicate can still supply one.
ClipPtr SoundFX::GetClip(Sound s) const {
  for (const auto& entry : fxs)
    if (entry.Type == s && entry.Clip) return entry.Clip;
  if (missingClipsLogged_.insert(static_cast<int>(s)).second)
    engine::Log::Warning("SoundFX: no clip for " + std::string(SoundIds::Name(s)) + "; it plays silence");
  // Carries the id's name so that Matches still recognises a source holding it.
  return engine::audio::MakeClip(std::string(SoundIds::Name(s)), 0);
}

AudioSource* SoundFX::Choose(AudioSource* shared, engine::Object* go) const {
  if (!go) return shared;
  return go->GetComponent<AudioSource>();
}

// Compares names, not clip pointers, so a configured clip named differently from its id would play
// but not be found by the pause and stop calls that take an id.
bool SoundFX::Matches(const AudioSource* src, Sound s) const {
  return src && src->clip && SoundNameEqual(src->clip->name, s);
}

void SoundFX::PlayBackgroundSound(bool isPlay) {
  AudioSource* src = bgmSrc_.get();
  if (!src) return;
  if (!isPlay) src->Stop();
  else if (!src->isPlaying()) src->Play();
}

// The volume is the sound setting times `vol`: 0.5 and 0.8 give 0.4.
void SoundFX::PlayFx(Sound s, engine::Object* go, float vol) {
  if (!Known(s, "PlayFx")) return;
  AudioSource* src = Choose(source_.get(), go);
  if (!src) return;
  if (go) SoundManager::AddAudioSource(SoundManager::SoundType, src);
  src->PlayOneShot(GetClip(s), SoundManager::GetVolume(SoundManager::SoundType) * vol);
}

void SoundFX::PlayUniqueFx(Sound s, engine::Object* go, float vol) {
  if (!Known(s, "PlayUniqueFx")) return;
  AudioSource* src = Choose(source_.get(), go);
  if (!src) return;
  if (go) SoundManager::AddAudioSource(SoundManager::SoundType, src);
  ClipPtr clip = GetClip(s);
  // Assigned as well as played, because PauseFx with an id looks at the source's clip.
  src->clip = clip;
  if (src->isPlaying()) src->Stop();
  src->PlayOneShot(clip, SoundManager::GetVolume(SoundManager::SoundType) * vol);
}

// Clip, loop flag and volume are set on the source itself and stay there after the loop stops,
// also on an object's own source.
void SoundFX::PlayLoop(Sound s, engine::Object* go, float vol) {
  if (!Known(s, "PlayLoop")) return;
  AudioSource* src = Choose(loopSource_.get(), go);
  if (!src) return;
  if (go) SoundManager::AddAudioSource(SoundManager::SoundType, src);
  src->clip = GetClip(s);
  src->loop = true;
  src->volume = SoundManager::GetVolume(SoundManager::SoundType) * vol;
  src->Play();
}

void SoundFX::PauseLoop(Sound s, engine::Object* go) {
  AudioSource* src = Choose(loopSource_.get(), go);
  if (src && src->isPlaying() && Matches(src, s)) src->Pause();
}

void SoundFX::PauseLoop(engine::Object* go) {
  AudioSource* src = Choose(loopSource_.get(), go);
  if (src && src->isPlaying()) src->Pause();
}

// A late stop for an old id can't cut off a newer loop, because the names no longer match.
void SoundFX::StopLoop(Sound s, engine::Object* go) {
  AudioSource* src = Choose(loopSource_.get(), go);
  if (src && src->isPlaying() && Matches(src, s)) src->Stop();
}

// Takes no id: it resumes whatever the source was holding when it was paused.
void SoundFX::UnPauseLoop(engine::Object* go) {
  AudioSource* src = Choose(loopSource_.get(), go);
  if (src && !src->isPlaying()) src->UnPause();
}

void SoundFX::PauseFx(Sound s, engine::Object* go) {
  AudioSource* src = Choose(source_.get(), go);
  if (src && src->isPlaying() && Matches(src, s)) src->Pause();
}

void SoundFX::PauseFx(engine::Object* go) {
  AudioSource* src = Choose(source_.get(), go);
  if (src && src->isPlaying()) src->Pause();
}

void SoundFX::UnPauseFx(engine::Object* go) {
  AudioSource* src = Choose(source_.get(), go);
  if (src && !src->isPlaying()) src->UnPause();
}

void SoundFX::AdvanceGeneration() {
  lastPlayEnvironmental_ = lastPlayEnvironmental_ >= kGenerationWrap ? 0 : lastPlayEnvironmental_ + 1;
}

void SoundFX::PlayEnvironmental(Sound s, float time, float vol) {
  // 0 is also a defined member, so Known would let it through. BuildIdToSound returns it for a
  // building without a loop, and its result can thus be passed straight in.
  if (static_cast<int>(s) == 0) return;
  if (!Known(s, "PlayEnvironmental")) return;
  AudioSource* src = environmentalSource_.get();
  if (!src) return;
  // Comes before the new fade starts, because FadeIn takes the current generation as its own.
  AdvanceGeneration();
  // Must run before the clip is replaced, since Matches reads the old one. A different or stopped
  // sound starts from silence.
  if (!src->clip || !src->isPlaying() || !Matches(src, s)) src->volume = 0;
  src->clip = GetClip(s);
  src->loop = true;
  if (!src->isPlaying()) src->Play();
  Defer::Instance()->StartRoutine(
      FadeIn(engine::Ref<SoundFX>(this), src, SoundManager::GetVolume(SoundManager::SoundType) * vol, time));
}

void SoundFX::StopEnvironmental(Sound s, float time) {
  AudioSource* src = environmentalSource_.get();
  if (!src || !src->isPlaying() || !Matches(src, s)) return;
  // Reached only on a match, so a stop for another sound leaves the running fade alone.
  AdvanceGeneration();
  Defer::Instance()->StartRoutine(FadeOut(engine::Ref<SoundFX>(this), src, time));
}

bool SoundFX::IsPlayEnvironmental(Sound s) const {
  if (static_cast<int>(s) == 0) return false;
  const AudioSource* src = environmentalSource_.get();
  return src && src->isPlaying() && Matches(src, s);
}

// Each request advances the generation, so the latest fade takes over and older ones end at
// their next step without touching the source.
engine::Routine SoundFX::FadeIn(engine::Ref<SoundFX> self, engine::Ref<AudioSource> src, float target, float time) {
  const int generation = self->lastPlayEnvironmental_;
  const float start = src->volume;
  float elapsed = 0;
  for (;;) {
    co_await engine::NextFrame();
    // Checked again after every wait, as the player or the source may have gone, stopped or been
    // given a new request between frames.
    if (!self || !src || !src->isPlaying() || self->lastPlayEnvironmental_ != generation) co_return;
    elapsed += engine::Time::deltaTime();
    // A zero time would divide by zero, so it jumps to the target in one step. From 0 to 0.6 over
    // 0.8 s, 0.2 s elapsed gives k = 0.25 and volume 0.15.
    const float k = time > 0 ? std::min(1.0f, elapsed / time) : 1.0f;
    src->volume = start + (target - start) * k;
    if (elapsed > time) co_return;
  }
}

engine::Routine SoundFX::FadeOut(engine::Ref<SoundFX> self, engine::Ref<AudioSource> src, float time) {
  const int generation = self->lastPlayEnvironmental_;
  const float start = src->volume;
  // Also ends the fade when the clip is changed directly through environmentalSource(), which
  // doesn't advance the generation.
  const std::string clipName = src->clipName();
  float elapsed = 0;
  for (;;) {
    co_await engine::NextFrame();
    if (!self || !src || !src->isPlaying() || src->clipName() != clipName ||
        self->lastPlayEnvironmental_ != generation)
      co_return;
    elapsed += engine::Time::deltaTime();
    const float k = time > 0 ? std::min(1.0f, elapsed / time) : 1.0f;
    src->volume = start * (1 - k);
    if (elapsed > time) {
      src->Stop();
      co_return;
    }
  }
}

// 25060002 gives solid loop 94 or 95 at random, 27010001 always the wood loop. Two lookups for one
// machine may differ, which is why SoundNameEqual accepts either take.
Sound SoundFX::BuildIdToSound(int buildId) {
  for (const auto& row : AmbienceTable()) {
    if (std::find(row.ids.begin(), row.ids.end(), buildId) == row.ids.end()) continue;
    if (row.first == row.second) return row.first;
    return std::uniform_int_distribution<int>(0, 1)(Random()) == 0 ? row.first : row.second;
  }
  return static_cast<Sound>(0);
}

// For "Amb_MachineSolid_loop_02" and id 94 the names differ, but FromName gives 95 and the pair
// (94, 95) matches. Pairs are tested in both directions.
bool SoundFX::SoundNameEqual(const std::string& name, Sound sound) {
  if (name == SoundIds::Name(sound)) return true;
  auto named = SoundIds::FromName(name);
  if (!named) return false;
  for (const auto& [a, b] : kVariantPairs)
    if ((sound == a && *named == b) || (sound == b && *named == a)) return true;
  return false;
}
