/*
 * Checks audio sources, the volume and mute settings shared by type, the log of played sounds,
 * clip parsing and the fading ambient loop. Sound is judged by state and log entries as world time
 * advances, not by listening. Settings of a type act on top of a source's own values, which come
 * back when the source is removed from the type.
 */
#include <gtest/gtest.h>

#include "engine/assets/asset.h"
#include "engine/audio/ambient_loop.h"
#include "engine/audio/audio_log.h"
#include "engine/audio/audio_types.h"
#include "engine/testing/world.h"

namespace engine::audio {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the world exists before the host
  // object is created in it.
  testing::World world;
  Object* host = Object::Create("Sfx");
  AudioSource* Add(float volume, bool mute = false) {
    auto* s = host->AddComponent<AudioSource>();
    s->volume = volume;
    s->mute = mute;
    return s;
  }
};

TEST_F(AudioTest, TypeVolumeAndMuteFollowRegistration) {
  AudioSource* music = Add(0.85f);
  AudioSource* sound = Add(1, true);
  AudioTypes::AddAudioSource(AudioTypes::BackgroundMusicType, music);
  AudioTypes::AddAudioSource(AudioTypes::BackgroundMusicType, music);  // kept once
  AudioTypes::AddAudioSource(AudioTypes::SoundType, sound);
  EXPECT_FLOAT_EQ(music->volume, 0.85f);
  EXPECT_FALSE(sound->mute);  // the type's flag replaces the source's own

  AudioTypes::SetVolume(1, 0.5f);
  // The source's own volume is multiplied by the type's: 0.85 x 0.5 = 0.425. The other type is
  // left alone.
  EXPECT_FLOAT_EQ(music->volume, 0.425f);
  EXPECT_FLOAT_EQ(sound->volume, 1);
  ASSERT_EQ(AudioTypes::GetAudioSources(1).size(), 1u);

  AudioTypes::SetMute(2, true);
  EXPECT_TRUE(sound->mute);
  EXPECT_FALSE(music->mute);

  AudioTypes::RemoveAudioSource(1, music);
  // Removal restores the volume the source had before it was registered, not the scaled one.
  EXPECT_FLOAT_EQ(music->volume, 0.85f);
  AudioTypes::RemoveAudioSource(2, sound);
  EXPECT_TRUE(sound->mute);  // its own flag back
  EXPECT_TRUE(AudioTypes::GetAudioSources(1).empty());
}

TEST_F(AudioTest, SourceRegisteredWhileMutedAndDestroyedSourcesSkipped) {
  AudioTypes::SetMute(2, true);
  AudioTypes::SetVolume(2, 0.5f);
  AudioSource* a = Add(1);
  AudioSource* b = Add(0.8f);
  AudioTypes::AddAudioSource(2, a);
  AudioTypes::AddAudioSource(2, b);
  // A type's settings also reach sources registered after they were made: a is muted at once and b
  // drops to 0.8 x 0.5 = 0.4.
  EXPECT_TRUE(a->mute);
  EXPECT_FLOAT_EQ(b->volume, 0.4f);
  DestroyImmediate(a);
  AudioTypes::SetMute(2, false);
  EXPECT_FALSE(b->mute);
  // The destroyed source still has its entry in the list, so code walking the list has to skip
  // such entries, as SetMute does here.
  EXPECT_EQ(AudioTypes::GetAudioSources(2).size(), 2u);
  EXPECT_FLOAT_EQ(AudioTypes::GetVolume(7), 1);  // never used
  EXPECT_FALSE(AudioTypes::IsMute(7));
}

TEST_F(AudioTest, PlayOneShotLoopAndLog) {
  AudioSource* s = Add(0.5f);
  s->clip = MakeClip("Amb_Town_loop", 1);
  s->loop = true;
  s->Play();
  // The scale multiplies the source's volume, so this is logged at 0.5 x 0.5 = 0.25, and the next
  // one, without a scale, at 0.5.
  s->PlayOneShot(MakeClip("Sound_Button_ClickDefault", 0.2f), 0.5f);
  s->PlayOneShot(MakeClip("Sound_Button_ClickDefault", 0.2f));
  world.Advance(2.5);
  EXPECT_TRUE(s->isPlaying());  // the loop goes on
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());

  const auto& log = AudioLog::Entries();
  // Only the start of a sound is logged: one Play and two one-shots. Pausing, resuming and
  // stopping add nothing.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].id, "Amb_Town_loop");
  EXPECT_TRUE(log[0].loop);
  EXPECT_FLOAT_EQ(log[1].volume, 0.25f);
  EXPECT_TRUE(log[1].oneShot);
  EXPECT_FLOAT_EQ(log[2].volume, 0.5f);
  EXPECT_NE(DumpSounds().find("Sound_Button_ClickDefault vol=0.250 oneshot @Sfx"), std::string::npos);
}

TEST_F(AudioTest, ClipAndOneShotsEndByLength) {
  AudioSource* s = Add(1);
  s->clip = MakeClip("Sound_Truck", 0.5f);
  s->Play();
  s->PlayOneShot(MakeClip("long", 1.0f));
  world.Advance(0.7);
  // After 0.7 s the 0.5 s clip is over but the 1 s one-shot is not; at 1.2 s both have ended.
  EXPECT_TRUE(s->isPlaying());  // the one-shot still sounds
  world.Advance(0.5);
  EXPECT_FALSE(s->isPlaying());
  s->mute = true;
  s->Play();
  // A muted sound is still logged, with volume 0.
  EXPECT_FLOAT_EQ(AudioLog::Entries().back().volume, 0);
}

TEST(AudioClipTest, MalformedAssetsNameTheAsset) {
  EXPECT_EQ(ParseClip(R"({"name":"UI_Warn","length":1.5})", "a.json")->length, 1.5f);
  ClipPtr fromAsset = ClipFromAsset(assets::AudioClipAsset("sounds/Amb_Bee_01.mp3", 2.5f));
  // The clip's name is the file name without its folder and extension.
  EXPECT_EQ(fromAsset->name, "Amb_Bee_01");
  EXPECT_EQ(fromAsset->length, 2.5f);
  // The inputs are empty text, a list instead of an object, a name that is a number, a missing
  // length, a negative length and one too large for a float.
  for (const char* bad : {"", "[1]", R"({"name":3,"length":1})", R"({"name":"x"})", R"({"name":"x","length":-1})",
                          R"({"name":"x","length":1e300})"}) {
    try {
      ParseClip(bad, "sounds/UI_Warn.json");
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("sounds/UI_Warn.json"), std::string::npos) << bad;
    }
  }
}

TEST_F(AudioTest, AmbientLoopFadesAndTakesOverFromCurrentVolume) {
  auto* amb = host->AddComponent<AmbientLoop>();
  auto clip = MakeClip("Amb_Lake_loop", 3);
  // The loop starts silent and rises to 0.8 over one second, so it is near 0.4 at half time and
  // exactly 0.8 after 1.1 s.
  amb->Play(clip, 1.0f, 0.8f);
  EXPECT_FLOAT_EQ(amb->source()->volume, 0);
  world.Advance(0.5);
  float half = amb->source()->volume;
  EXPECT_GT(half, 0.3f);
  EXPECT_LT(half, 0.5f);
  world.Advance(0.6);
  EXPECT_FLOAT_EQ(amb->source()->volume, 0.8f);

  amb->Stop(1.0f);
  world.Advance(0.5);
  float lowered = amb->source()->volume;
  EXPECT_LT(lowered, 0.8f);
  amb->Play(clip, 1.0f, 0.8f);  // same clip: fades back from where it is
  // Playing again during a fade-out must not restart from silence, which would be heard as a jump.
  EXPECT_FLOAT_EQ(amb->source()->volume, lowered);
  world.Advance(1.2);
  EXPECT_TRUE(amb->isPlaying());
  amb->Stop(0.5f);
  world.Advance(0.7);
  // The source goes on playing during the fade and stops once the half second is over.
  EXPECT_FALSE(amb->isPlaying());
}

}  // namespace
}  // namespace engine::audio
