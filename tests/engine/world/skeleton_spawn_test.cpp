/*
 * Checks spawning a skeleton effect by name, playing it a set number of times and destroying it
 * afterwards, as well as looking up skeleton data through a container component. The spawn fixture
 * installs a template loader that records each requested path and answers from a string on a later
 * frame, so tests must step the world before the object exists. Lifetimes are then probed just
 * before and just after the expected end. The container tests work without that loader, building
 * components directly or from small templates.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/request.h"
#include "engine/assets/template.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/skeleton/register.h"
#include "engine/skeleton/skeleton_animation_container.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/testing/world.h"

namespace engine::skeleton {
namespace {

constexpr const char* kData = R"({"name": "walker_SkeletonData", "slots": [{"name": "body", "bone": "root"}],
  "animations": {"walk": {"duration": 1.0}, "pose": {"duration": 0}}})";
constexpr const char* kTemplate = R"({"name": "Walker", "children": [{"name": "Body", "components": [
  {"type": "SkeletonAnimation", "skeletonDataAsset": "walker_SkeletonData"},
  {"type": "SkeletonAnimationPlayer"}]}]})";

class SkeletonSpawnTest : public ::testing::Test {
 public:
  // The component registry is global and outlives the fixture, so types are registered only if an
  // earlier test has not done so. The loader captures this fixture, and its second argument is the
  // suffix that turns "walker" into "walker.prefab.ab".
  SkeletonSpawnTest() {
    auto& registry = assets::ComponentRegistry::Global();
    if (!registry.Find("SkeletonAnimation")) RegisterComponents(registry);
    SkeletonDataAssets::Add(ParseSkeletonData(kData, "walker_SkeletonData"));
    SkeletonAnimationPlayer::SetTemplateLoader(
        [this](const std::string& path, auto done) {
          loaded.push_back(path);
          // An unknown path is answered at once with an error, unlike the known one, so both
          // immediate and delayed replies are exercised.
          if (path != "walker.prefab.ab") return done(assets::Error{"no template " + path});
          // Answered on a later frame, as a bundle load would be.
          assets::StepOnLaterFrames([done] {
            done(assets::Template::Parse(kTemplate, "walker.prefab"));
            return true;
          });
        },
        ".ab");
  }
  // The installed loader holds a pointer to this fixture, so it must be removed before the
  // fixture's members go away.
  ~SkeletonSpawnTest() override { SkeletonAnimationPlayer::SetTemplateLoader(nullptr); }
  // Searches the scene's roots alone, because a spawned template becomes a root. Null means it has
  // not arrived yet or is already destroyed. The world is mutable so that this const method can
  // reach its app.
  Object* Spawned() const {
    for (auto& root : world.app().activeScene().roots())
      if (root->name() == "Walker") return root.get();
    return nullptr;
  }
  mutable testing::World world;
  std::vector<std::string> loaded;
};

TEST_F(SkeletonSpawnTest, PlayOneceSpawnsPlaysAndDestroysAfterTheAnimation) {
  SkeletonAnimationPlayer::PlayOnece("walker", {3, 4, 0}, "walk");
  EXPECT_EQ(loaded, std::vector<std::string>{"walker.prefab.ab"});
  world.StepFrames(2);
  Object* o = Spawned();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->transform().position(), (Vec3{3, 4, 0}));
  auto* player = o->GetComponentInChildren<SkeletonAnimationPlayer>();
  ASSERT_NE(player, nullptr);
  ASSERT_FALSE(player->isStop());
  EXPECT_EQ(player->currentAction()->actionName, "walk");
  EXPECT_EQ(player->currentAction()->loopCount, 1);
  // The walk lasts 1 s and plays once: at 0.9 s the object must still be there, and at 1.2 s it
  // must be gone.
  world.Advance(0.9);
  EXPECT_NE(Spawned(), nullptr);
  world.Advance(0.3);
  EXPECT_EQ(Spawned(), nullptr);
}

TEST_F(SkeletonSpawnTest, PlayCountsLoopsIntoTheLifetime) {
  struct Case {
    int loops;
    double aliveAt, goneAt;  // seconds after the spawn frame
  };
  // Lifetime is loops times the 1 s walk. Two loops end at 2 s, so the probes sit at 1.9 and 2.2;
  // three loops end at 3 s, with probes at 2.9 and 3.2. Each case must leave no Walker behind, or
  // the next would find the old one.
  for (const Case c : {Case{2, 1.9, 2.2}, Case{3, 2.9, 3.2}}) {
    SCOPED_TRACE(c.loops);
    SkeletonAnimationPlayer::Play("walker", Vec3{}, "walk", c.loops);
    world.StepFrames(1);
    world.Advance(c.aliveAt);
    EXPECT_NE(Spawned(), nullptr);
    world.Advance(c.goneAt - c.aliveAt);
    EXPECT_EQ(Spawned(), nullptr);
  }
  // No plays: destroyed at the end of the frame it was spawned in.
  SkeletonAnimationPlayer::Play("walker", Vec3{}, "walk", 0);
  world.StepFrames(1);
  // Two table cases and the zero-loop play make three loads, so even a play with no loops asks for
  // its template.
  EXPECT_EQ(loaded.size(), 3u);
  EXPECT_EQ(Spawned(), nullptr);
}

TEST_F(SkeletonSpawnTest, NothingSpawnsForAnEmptyNameOrAFailedLoad) {
  SkeletonAnimationPlayer::PlayOnece("", {}, "walk");
  SkeletonAnimationPlayer::PlayOnece("missing", {}, "walk");
  world.StepFrames(2);
  // The empty name never reaches the loader, so the one recorded path belongs to the failed load.
  EXPECT_EQ(loaded, std::vector<std::string>{"missing.prefab.ab"});
  EXPECT_TRUE(world.app().activeScene().roots().empty());
}

TEST(SkeletonAnimationContainerTest, FindsDataByTheFirstOfExactlyTwoNames) {
  testing::World world;
  SkeletonAnimationContainer* c = Object::Create("Guide")->AddComponent<SkeletonAnimationContainer>();
  auto a = ParseSkeletonData(kData, "a");
  auto b = ParseSkeletonData(R"({"name": "guide", "animations": {"talk": {"duration": 1}}})", "b");
  // The order is b then a, so a match on the second entry proves that the whole list is searched.
  c->Assets = {b, a};
  struct Case {
    std::vector<std::string> pair;
    SkeletonDataPtr want;
  };
  // A pair holds a data name and an animation name. One, three or no entries give null even when
  // the first name would match, and so does an unknown first name.
  const Case cases[] = {
      {{"guide", "talk"}, b},
      {{"walker_SkeletonData", "walk"}, a},
      {{"nobody", "talk"}, nullptr},
      {{"guide"}, nullptr},
      {{"guide", "talk", "extra"}, nullptr},
      {{}, nullptr},
  };
  for (const Case& k : cases) EXPECT_EQ(c->GetSkeletonDataAsset(k.pair), k.want) << k.pair.size();
}

TEST(SkeletonAnimationContainerTest, TemplateAssetsNameLoadedData) {
  testing::World world;
  assets::ComponentRegistry registry;
  RegisterComponents(registry);
  SkeletonDataAssets::Add(ParseSkeletonData(kData, "walker_SkeletonData"));
  auto ok = assets::Template::Parse(
      R"({"name": "W", "components": [{"type": "SkeletonAnimationContainer", "Assets": ["walker_SkeletonData"]}]})",
      "w.prefab");
  // The components were registered in this local registry, so it has to be passed along
  // explicitly.
  auto made = assets::Instantiate(**ok, nullptr, registry);
  ASSERT_TRUE(made) << made.error();
  auto* c = (*made)->GetComponent<SkeletonAnimationContainer>();
  ASSERT_EQ(c->Assets.size(), 1u);
  EXPECT_EQ(c->Assets[0]->name, "walker_SkeletonData");

  // The template itself parses; the unknown asset name surfaces on instantiation, and the error
  // must carry that name.
  auto bad = assets::Template::Parse(
      R"({"name": "W", "components": [{"type": "SkeletonAnimationContainer", "Assets": ["nope"]}]})", "bad.prefab");
  auto failed = assets::Instantiate(**bad, nullptr, registry);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("nope"), std::string::npos);
}

}  // namespace
}  // namespace engine::skeleton
