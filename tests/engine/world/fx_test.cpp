/*
 * Checks particle systems and the effects that attach objects to a host for a limited time.
 * Definitions are parsed from JSON text or taken from an asset, then built into a tree of objects
 * whose systems start playing at once. Attached effects are known by an integer id, which Find and
 * Destroy take, and they end by duration, by id or when their host is hidden. Delays, durations
 * and hidden hosts take effect as the world's clock is stepped.
 */
#include <gtest/gtest.h>

#include "support/param_name.h"
#include "engine/assets/asset.h"
#include "engine/fx/effects.h"
#include "engine/fx/particle_system.h"
#include "engine/testing/world.h"

namespace engine::fx {
namespace {

class FxTest : public ::testing::Test {
 protected:
  testing::World world;
};

TEST_F(FxTest, ParticleSystemPlayStopClearWithChildren) {
  // Sparks sets no loop of its own, so it loops by default, while Burst runs a single cycle.
  auto def = ParseParticleSystem(R"({"name":"Burst","duration":1,"loop":false,"startLifetime":0.5,
      "children":[{"name":"Sparks","startSpeed":2,"materials":["spark"]}]})", "fx/Burst.json");
  Object* root = BuildParticleSystem(def);
  auto* burst = root->GetComponent<ParticleSystem>();
  auto* sparks = root->Find("Sparks")->GetComponent<ParticleSystem>();
  EXPECT_EQ(sparks->materials, std::vector<std::string>{"spark"});
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());

  // Pause and Play on the root reach the children too.
  burst->Pause();
  EXPECT_TRUE(sparks->isPaused());
  burst->Play();
  EXPECT_TRUE(sparks->isPlaying());

  world.Advance(1.1);  // one non-looping cycle: no longer emits, particles still alive
  EXPECT_FALSE(burst->isEmitting());
  EXPECT_TRUE(burst->isPlaying());
  // The last particle can be born at 1.0 s and lives 0.5 s, so by 1.7 s Burst is empty and counts
  // as finished.
  world.Advance(0.6);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_TRUE(sparks->isPlaying());  // a looping child goes on

  burst->Stop();  // stop emitting: live particles stay a while
  EXPECT_FALSE(sparks->isEmitting());
  EXPECT_TRUE(sparks->hasParticles());
  burst->Clear();
  EXPECT_FALSE(sparks->hasParticles());
  // With false the call acts on this system alone. Clearing along with the stop ends it
  // immediately, where a plain stop leaves live particles.
  sparks->Play(false);
  sparks->Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(sparks->isPlaying());
}

TEST_F(FxTest, DefinitionFromAnAsset) {
  assets::DocumentAsset asset(assets::AssetKind::ParticleSystem, "EFX/Coins.particle",
                              assets::Json::parse(R"({"startSpeed": 3, "children": [{"name": "Dust"}]})"));
  ParticleSystemDef d = ParticleSystemFromAsset(asset);
  // The JSON has no name, so it comes from the asset's path without folder and extension.
  EXPECT_EQ(d.name, "Coins");
  EXPECT_EQ(d.startSpeed, 3);
  ASSERT_EQ(d.children.size(), 1u);
  assets::DocumentAsset broken(assets::AssetKind::ParticleSystem, "EFX/Bad.particle", assets::Json::parse("[1]"));
  EXPECT_THROW(ParticleSystemFromAsset(broken), std::runtime_error);
}

// Nesting this deep must end in an ordinary exception instead of using up the stack.
TEST_F(FxTest, DeeplyNestedDefinitionIsRefused) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += R"({"children":[)";
  EXPECT_THROW(ParseParticleSystem(deep, "fx/Deep.json"), std::runtime_error);
}

TEST_F(FxTest, MalformedDefinitionsNameTheAsset) {
  // The samples cover broken syntax, a wrong root, wrong value types, a vector that is too short
  // and numbers such as 1e300 that do not fit a float. Each error must carry the asset's path so
  // the bad one can be found.
  for (const char* bad : {"{", "[]", R"({"duration":"long"})", R"({"children":[{"loop":1}]})",
                          R"({"position":[1,2]})", R"({"materials":[3]})",
                          R"({"duration":1e300})", R"({"position":[0,0,-1e300]})"}) {
    try {
      ParseParticleSystem(bad, "fx/Bad.json");
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("fx/Bad.json"), std::string::npos) << e.what();
    }
  }
}

// visible is checked only where exists is true; in the other rows it has no effect.
struct LifetimeCase {
  float delay, duration;
  double at;
  bool exists, visible;
};

class EffectLifetime : public FxTest, public ::testing::WithParamInterface<LifetimeCase> {};

TEST_P(EffectLifetime, HiddenDuringDelayDestroyedAfterDuration) {
  const auto& c = GetParam();
  Object* host = Object::Create("Host");
  int id = Effects::Attach(Object::Create("Glow"), &host->transform(), {0, 1, 0}, c.duration, {}, c.delay);
  world.Advance(c.at);
  Object* fx = Effects::Find(id);
  EXPECT_EQ(fx != nullptr, c.exists);
  if (fx) {
    EXPECT_EQ(fx->activeSelf(), c.visible);
  }
}

// The duration counts from the attach and includes the delay: with delay 0.5 and duration 2 the
// effect is gone at 2.2, before 0.5 + 2 = 2.5. A duration of 0 sets no end, so that effect is
// still there after 30 s.
INSTANTIATE_TEST_SUITE_P(Table, EffectLifetime,
                         ::testing::Values(LifetimeCase{0.5f, 2, 0.3, true, false},
                                           LifetimeCase{0.5f, 2, 1.0, true, true},
                                           LifetimeCase{0.5f, 2, 2.2, false, false},
                                           LifetimeCase{0, 3, 2.9, true, true},
                                           LifetimeCase{0, 3, 3.2, false, false},
                                           LifetimeCase{0, 0, 30, true, true}),
                         [](const auto& info) {
                           return bm_testing::ParamNameOf("Delay%g_Duration%g_At%g", info.param.delay, info.param.duration,
                                                          info.param.at);
                         });

TEST_F(FxTest, AttachPlacesScalesAndDestroysById) {
  Object* host = Object::Create("Host");
  host->transform().SetLocalScale({2, 2, 2});
  int a = Effects::Attach(Object::Create("A"), &host->transform(), {1, 0, 0});
  int b = Effects::Attach(Object::Create("B"), &host->transform(), {}, 3, {0.5f, 0.5f, 0.5f});
  EXPECT_EQ(b, a + 1);
  // The scale asked for is the one in the world, so the host's scale of 2 is cancelled out. The
  // offset is local to the host: (1, 0, 0) lands at x = 2.
  EXPECT_EQ(Effects::Find(a)->transform().lossyScale(), Vec3(1, 1, 1));
  EXPECT_EQ(Effects::Find(b)->transform().lossyScale(), Vec3(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(Effects::Find(a)->transform().position(), Vec3(2, 0, 0));
  EXPECT_TRUE(Effects::Destroy(a));
  EXPECT_FALSE(Effects::Destroy(a));
  EXPECT_EQ(Effects::Find(a), nullptr);
  // With nothing to attach the id is 0.
  EXPECT_EQ(Effects::Attach(nullptr, &host->transform()), 0);
}

// Both durations are 5 s, longer than the test runs, so only the host's state can end these
// effects. While its delay lasts, an effect is itself inactive and a hidden host does not count
// against it. After 1.2 s the delay of 1 has passed, and hiding the host then ends it like the
// other.
TEST_F(FxTest, HidingTheHostEndsTheEffectButNotDuringItsDelay) {
  Object* host = Object::Create("Host");
  int shown = Effects::Attach(Object::Create("Shown"), &host->transform(), {}, 5);
  int delayed = Effects::Attach(Object::Create("Delayed"), &host->transform(), {}, 5, {}, 1);
  host->SetActive(false);
  world.StepFrames(1);
  EXPECT_EQ(Effects::Find(shown), nullptr);
  ASSERT_NE(Effects::Find(delayed), nullptr);
  host->SetActive(true);
  world.Advance(1.2);
  ASSERT_NE(Effects::Find(delayed), nullptr);
  EXPECT_TRUE(Effects::Find(delayed)->activeInHierarchy());
  host->SetActive(false);
  world.StepFrames(1);
  EXPECT_EQ(Effects::Find(delayed), nullptr);
}

}  // namespace
}  // namespace engine::fx
