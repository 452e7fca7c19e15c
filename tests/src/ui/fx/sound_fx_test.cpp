/*
 * Plays sounds through the shared player and checks what reached the audio log and the state of
 * the audio sources, next to plain table checks of sound ids, names and building ambiences. The
 * fixture clears the log, asks for the player and hands it a few clips; the tests then advance the
 * world, which moves fades on and lets clips run out. Volume and mute are set per sound type
 * through the manager and must reach the sources registered there. The spawn test builds its own
 * world, because the fixture's constructor already calls Instance().
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_log.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/sound_manager.h"

namespace {

using engine::audio::AudioLog;
using engine::audio::AudioSource;

class SoundFXTest : public ::testing::Test {
 public:
  // The world member is built before this body runs, so it exists when Instance() is called. The
  // log is emptied first, so a sound started by the creation itself would still show up as an
  // entry.
  SoundFXTest() {
    AudioLog::Clear();
    fx = SoundFX::Instance();
    std::vector<SoundCompound> sounds;
    // UI_Warn is not among these clips; the test of unconfigured ids depends on that.
    for (Sound s : {Sound::Sound_Button_ClickDefault, Sound::Sound_Car, Sound::Amb_Town_loop,
                    Sound::Amb_MachineLiquid_loop_01, Sound::Amb_MachineLiquid_loop_02, Sound::Amb_Bar_01})
      sounds.push_back({s, engine::audio::MakeClip(std::string(SoundIds::Name(s)), 2)});
    fx->SetClips(sounds, {{BGM::BGM_Bellmeadow, engine::audio::MakeClip("BGM_Bellmeadow", 60)}});
  }
  engine::testing::World world;
  SoundFX* fx = nullptr;
};

// Id 130 still has a name and 131 does not: a number past the end gives an empty name, and an
// unknown name gives an empty result.
TEST(SoundIdsTest, NumberingAndNamesAreFixed) {
  struct Case {
    int id;
    const char* name;
  };
  for (const Case& c : {Case{0, "Sound_Building_ClickDefault"}, Case{66, "Amb_Lake_loop"}, Case{91, "Amb_Town_loop"},
                        Case{116, "Lottery_AwardMenuPop"}, Case{130, "Amb_CeramicCraft_loop_01"}}) {
    EXPECT_EQ(SoundIds::Name(static_cast<Sound>(c.id)), c.name);
    EXPECT_EQ(SoundIds::FromName(c.name), static_cast<Sound>(c.id));
  }
  EXPECT_EQ(SoundIds::Name(static_cast<Sound>(131)), "");
  EXPECT_FALSE(SoundIds::FromName("Sound_Nothing"));
}

// Takes 01 and 02 of one machine loop count as the same sound whichever of them is asked for,
// while Solid and Liquid stay apart. A name that is no sound at all compares unequal.
TEST(SoundIdsTest, NameTestCountsBothTakesOfAMachineLoop) {
  struct Case {
    const char* name;
    Sound sound;
    bool equal;
  };
  for (const Case& c : {Case{"Amb_MachineLiquid_loop_02", Sound::Amb_MachineLiquid_loop_01, true},
                        Case{"Amb_MachineTrack_loop_01", Sound::Amb_MachineTrack_loop_02, true},
                        Case{"Amb_MachineSolid_loop_01", Sound::Amb_MachineLiquid_loop_02, false},
                        Case{"Sound_Car", Sound::Sound_Car, true}, Case{"Sound_Truck", Sound::Sound_Car, false},
                        Case{"not_a_sound", Sound::Sound_Car, false}})
    EXPECT_EQ(SoundFX::SoundNameEqual(c.name, c.sound), c.equal) << c.name;
}

// A building without an ambience answers 0: 27010001 and 27010002 give 126, but 27010003 gives 0,
// as does building 0.
TEST(SoundIdsTest, BuildingAmbiences) {
  struct Case {
    int building;
    int first, second;
  };
  for (const Case& c : {Case{27010001, 126, 126}, Case{27010002, 126, 126}, Case{27010003, 0, 0},
                        Case{28150003, 110, 110}, Case{28290003, 106, 106}, Case{25030002, 92, 93},
                        Case{25060002, 94, 95}, Case{25220002, 96, 97}, Case{25220003, 0, 0}, Case{0, 0, 0}}) {
    // Where the two ids differ, as 92 and 93 for building 25030002, either answer is accepted.
    // Twenty calls give a stray id more chances to show; they do not require both ids to turn up.
    for (int pick = 0; pick < 20; ++pick) {
      int got = static_cast<int>(SoundFX::BuildIdToSound(c.building));
      EXPECT_TRUE(got == c.first || got == c.second) << c.building << " gave " << got;
    }
  }
}

TEST_F(SoundFXTest, CreationSetsUpAndRegistersTheFiveSources) {
  EXPECT_EQ(fx->bgmSrc()->clipName(), "BGM_Bellmeadow");
  EXPECT_FLOAT_EQ(fx->bgmSrc()->volume, 0.85f);
  EXPECT_TRUE(fx->bgmSrc()->loop);
  EXPECT_EQ(fx->bgEnvironmentalSource()->clipName(), "Amb_Town_loop");
  EXPECT_EQ(SoundManager::GetAudioSources(SoundManager::BackgroundMusicType).size(), 2u);
  EXPECT_EQ(SoundManager::GetAudioSources(SoundManager::SoundType).size(), 3u);
  // The type's volume scales the source's own level instead of replacing it: 0.85 * 0.5 = 0.425.
  SoundManager::SetVolume(SoundManager::BackgroundMusicType, 0.5f);
  EXPECT_FLOAT_EQ(fx->bgmSrc()->volume, 0.425f);
  // Muting goes by type too, so the music source, registered under the other type, is left
  // audible.
  SoundManager::SetMute(SoundManager::SoundType, true);
  EXPECT_TRUE(fx->source()->mute);
  EXPECT_FALSE(fx->bgmSrc()->mute);
  // Nothing starts by itself; music starts once however often it is asked for.
  EXPECT_TRUE(AudioLog::Entries().empty());
  fx->PlayBackgroundSound(true);
  fx->PlayBackgroundSound(true);
  EXPECT_EQ(AudioLog::Entries().size(), 1u);
  fx->PlayBackgroundSound(false);
  EXPECT_FALSE(fx->bgmSrc()->isPlaying());
}

// PlayFx() adds a one-shot with its own volume to the shared source, so two of them overlap and
// each has its own log entry. PlayUniqueFx() puts its clip on that source instead, which is why
// clipName() changes.
TEST_F(SoundFXTest, OneShotsSoundTogetherAndAUniqueOneCutsTheSourceOff) {
  fx->PlayFx(Sound::Sound_Button_ClickDefault);
  fx->PlayFx(Sound::Sound_Car, nullptr, 0.5f);
  ASSERT_EQ(AudioLog::Entries().size(), 2u);
  EXPECT_TRUE(AudioLog::Entries()[1].oneShot);
  EXPECT_FLOAT_EQ(AudioLog::Entries()[1].volume, 0.5f);
  world.StepFrames(3);
  EXPECT_TRUE(fx->source()->isPlaying());
  fx->PlayUniqueFx(Sound::Sound_Car);
  EXPECT_EQ(fx->source()->clipName(), "Sound_Car");
  world.Advance(2.1);
  EXPECT_FALSE(fx->source()->isPlaying()) << "the earlier one-shots were cut off";
}

TEST_F(SoundFXTest, UnknownIdsAreLoggedAndPlayNothingWhileUnconfiguredOnesPlaySilence) {
  engine::LogCapture log;
  fx->PlayFx(static_cast<Sound>(131));
  fx->PlayLoop(static_cast<Sound>(-1));
  EXPECT_TRUE(AudioLog::Entries().empty());
  EXPECT_TRUE(log.Contains("unknown sound id 131", engine::LogLevel::Warning));
  fx->PlayFx(Sound::UI_Warn);
  fx->PlayFx(Sound::UI_Warn);
  // Ids 131 and -1 warn once each, and UI_Warn warns on the first of its two plays, which makes
  // three. Its silent clip has length 0, yet both plays still reach the log.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u) << "two unknown ids and one missing clip, logged once";
  ASSERT_EQ(AudioLog::Entries().size(), 2u);
  EXPECT_EQ(AudioLog::Entries()[0].id, "UI_Warn");
  EXPECT_FLOAT_EQ(fx->GetClip(Sound::UI_Warn)->length, 0);
}

TEST_F(SoundFXTest, LoopsOnOwnSourcesFollowTheSoundSettings) {
  engine::Object* truck = engine::Object::Create("Truck");
  AudioSource* own = truck->AddComponent<AudioSource>();
  // The truck's own source is not one of the five set up at creation, so the mute below shows that
  // sources used for loops elsewhere come under the sound settings as well.
  fx->PlayLoop(Sound::Sound_Car, truck);
  EXPECT_TRUE(own->isPlaying());
  EXPECT_FALSE(fx->loopSource()->isPlaying());
  SoundManager::SetMute(SoundManager::SoundType, true);
  EXPECT_TRUE(own->mute);

  engine::Object* bare = engine::Object::Create("NoSource");
  fx->PlayLoop(Sound::Sound_Car, bare);
  EXPECT_FALSE(fx->loopSource()->isPlaying()) << "no fall-back to the shared source";

  // The sound type is still muted here. Muting does not stop a source, so isPlaying() still tells
  // whether the loop runs.
  fx->PlayLoop(Sound::Sound_Car);
  // Naming a sound pauses the loop only if that sound is the one playing; without a name the
  // current loop is paused.
  fx->PauseLoop(Sound::Sound_Button_ClickDefault);
  EXPECT_TRUE(fx->loopSource()->isPlaying());
  fx->PauseLoop();
  EXPECT_FALSE(fx->loopSource()->isPlaying());
  fx->UnPauseLoop();
  EXPECT_TRUE(fx->loopSource()->isPlaying());
  fx->StopLoop(Sound::Sound_Car);
  EXPECT_FALSE(fx->loopSource()->isPlaying());
}

TEST_F(SoundFXTest, EnvironmentalLoopFadesInSwapsTakesAndFadesBack) {
  AudioSource* env = fx->environmentalSource();
  fx->PlayEnvironmental(Sound::Amb_MachineLiquid_loop_01, 0.8f, 1);
  EXPECT_FLOAT_EQ(env->volume, 0);
  // Halfway through the 0.8 s fade-in: 0.4 / 0.8 = 0.5, with some room for the frame steps.
  world.Advance(0.4);
  EXPECT_NEAR(env->volume, 0.5f, 0.05f);
  world.Advance(0.5);
  EXPECT_FLOAT_EQ(env->volume, 1);

  // The other take keeps the volume; asking for either take is answered yes.
  fx->PlayEnvironmental(Sound::Amb_MachineLiquid_loop_02);
  EXPECT_FLOAT_EQ(env->volume, 1);
  EXPECT_EQ(env->clipName(), "Amb_MachineLiquid_loop_02");
  EXPECT_TRUE(fx->IsPlayEnvironmental(Sound::Amb_MachineLiquid_loop_01));

  const int generation = fx->lastPlayEnvironmental();
  fx->StopEnvironmental(Sound::Amb_Bar_01);
  EXPECT_EQ(fx->lastPlayEnvironmental(), generation) << "stopping another sound changes nothing";

  fx->StopEnvironmental(Sound::Amb_MachineLiquid_loop_02, 0.8f);
  world.Advance(0.4);
  const float lowered = env->volume;
  EXPECT_LT(lowered, 0.7f);
  // Asking again in the middle of the fade-out must also cancel it. It had about 0.4 s left and
  // would otherwise stop the source within the second that follows.
  fx->PlayEnvironmental(Sound::Amb_MachineLiquid_loop_02, 0.8f);
  EXPECT_FLOAT_EQ(env->volume, lowered) << "fades back from where the fade-out was";
  world.Advance(1.0);
  EXPECT_TRUE(env->isPlaying());
  EXPECT_FLOAT_EQ(env->volume, 1);

  // Take 02 is playing, but a stop for take 01 ends it, since both count as one loop.
  fx->StopEnvironmental(Sound::Amb_MachineLiquid_loop_01, 0.5f);
  world.Advance(0.7);
  EXPECT_FALSE(env->isPlaying());
  EXPECT_FALSE(fx->IsPlayEnvironmental(Sound::Amb_MachineLiquid_loop_01));
}

TEST_F(SoundFXTest, EnvironmentalIdZeroDoesNothingAndTheGenerationWraps) {
  fx->PlayEnvironmental(static_cast<Sound>(0));
  EXPECT_FALSE(fx->environmentalSource()->isPlaying());
  EXPECT_FALSE(fx->IsPlayEnvironmental(static_cast<Sound>(0)));
  EXPECT_EQ(fx->lastPlayEnvironmental(), 0);
  // Counting starts at 0 and repeats of the same sound count too, so the 32768th play brings the
  // number from 32767 back to 0.
  for (int i = 0; i < 32768; ++i) fx->PlayEnvironmental(Sound::Amb_Bar_01, 0);
  EXPECT_EQ(fx->lastPlayEnvironmental(), 0);
}

}  // namespace

// The manager is spawned from its template in the program; callers that play only through an
// existing player must find it before anything has asked for Instance().
TEST(SoundFXSpawnTest, ASpawnedPlayerIsTheInstanceCallersFind) {
  engine::testing::World world;
  AudioLog::Clear();
  // Holds only if the players of earlier tests went away with their worlds.
  EXPECT_FALSE(SoundFX::Exists());
  engine::Object* o = engine::Object::Create("SFX");
  SoundFX* spawned = o->AddComponent<SoundFX>();
  ASSERT_TRUE(SoundFX::Exists());
  EXPECT_EQ(SoundFX::Instance(), spawned);
  SoundFX::Instance()->PlayFx(Sound::Sound_Car);
  ASSERT_EQ(AudioLog::Entries().size(), 1u);
  // The entry carries the name of the object that played, which shows that the sound went out
  // through the spawned player.
  EXPECT_EQ(AudioLog::Entries()[0].source, "SFX");
}
