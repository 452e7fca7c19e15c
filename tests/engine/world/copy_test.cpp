/*
 * Checks that live objects can be copied together with the state that was set on them at run time.
 * The fixture fills one registry from the ui, world, skeleton, audio and fx modules; the first
 * test asks that registry for types it cannot copy, the second copies a real object through it.
 * That object has a child, so the copy has to cover the tree below it as well.
 */
#include <gtest/gtest.h>

#include "engine/testing/copyable.h"

#include "engine/assets/copy.h"
#include "engine/audio/register.h"
#include "engine/fx/register.h"
#include "engine/skeleton/register.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/testing/world.h"
#include "engine/ui/register.h"
#include "engine/world/light.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/physics2d.h"
#include "engine/world/register.h"
#include "engine/world/sprite.h"

namespace engine::world {
namespace {

class WorldCopyTest : public ::testing::Test {
 protected:
  // A type takes part in these tests only once its module has registered it here, so a new module
  // needs its own call.
  WorldCopyTest() {
    ui::RegisterComponents(registry);
    world::RegisterComponents(registry);
    skeleton::RegisterComponents(registry);
    audio::RegisterComponents(registry);
    fx::RegisterComponents(registry);
  }
  engine::testing::World world;
  assets::ComponentRegistry registry;
};

// Every engine type (the toolkit's, the world's, skeletons, audio, effects) says how a live one
// is copied, so any cell or thing can be copied.
TEST_F(WorldCopyTest, EveryEngineTypeCanBeCopied) {
  // Comparing lists instead of a count makes a failure print the types that cannot be copied.
  EXPECT_EQ(engine::testing::UncopyableTypes(registry), std::vector<std::string>{});
}

TEST_F(WorldCopyTest, ACopiedThingShowsWhatTheThingShows) {
  constexpr const char* kThings = R"({"name": "things", "orthoSize": 1, "targetHeight": 640, "material": "things_mat",
    "sprites": [{"name": "house", "width": 128, "height": 96}, {"name": "well", "width": 32, "height": 32}]})";
  auto things = ParseSpriteCollection(kThings, "sprites/things.json");
  Object* thing = Object::Create("Thing");
  auto* sprite = thing->AddComponent<Sprite>();
  sprite->SetCollection(things);
  ASSERT_TRUE(sprite->SetSprite("well"));
  sprite->SetFlipX(true);
  sprite->SetGrey(true);
  auto material = std::make_shared<assets::Material>("glow", *assets::BuiltInShader("Diffuse"));
  sprite->SetSharedMaterial(material);
  auto* outline = thing->AddComponent<PolygonCollider2D>();
  // A fresh collider takes path 1 directly, and the copy is then expected to have two paths.
  outline->SetPath(1, {{0, 0}, {1, 0}, {0, 1}});
  thing->AddComponent<Light>()->intensity = 0.5f;

  auto data = std::make_shared<skeleton::SkeletonData>();
  data->slots.push_back({"body", "root", "body"});
  data->animations.push_back({"idle", 1, {}, {}});
  // This skin is never added to data, so a copy that looked it up there by name would not find it.
  auto skin = std::make_shared<skeleton::Skin>("new skin");
  skin->SetAttachment(0, "flower", {});
  auto* npc = Object::Create("Npc", thing)->AddComponent<skeleton::SkeletonAnimation>();
  // The data comes first, since the slot index and the animation name set below refer to it. The
  // skin precedes the attachment because "flower" exists only in the skin.
  npc->SetSkeletonData(data);
  npc->SetSkin(skin);
  npc->SetSlotAttachment(0, "flower");
  npc->SetAnimationName("idle");
  npc->color = {0, 1, 1, 1};

  auto made = assets::CopyObject(*thing, nullptr, registry);
  ASSERT_TRUE(made) << made.error();
  auto* s = (*made)->GetComponent<Sprite>();
  EXPECT_EQ(s->CurrentSprite(), "well");
  EXPECT_TRUE(s->flipX());
  EXPECT_TRUE(s->grey());
  // The material is shared: the copy holds the same pointer, not an equal material.
  EXPECT_EQ(s->sharedMaterial(), material);
  EXPECT_EQ((*made)->GetComponent<PolygonCollider2D>()->pathCount(), 2);
  EXPECT_EQ((*made)->GetComponent<PolygonCollider2D>()->GetPath(1).size(), 3u);
  EXPECT_FLOAT_EQ((*made)->GetComponent<Light>()->intensity, 0.5f);
  auto* k = (*made)->transform().Find("Npc")->object().GetComponent<skeleton::SkeletonAnimation>();
  EXPECT_EQ(k->skin(), skin.get()) << "a generated skin is shared, not looked up by name";
  EXPECT_EQ(k->SlotAttachmentName(0), "flower");
  EXPECT_EQ(k->AnimationName(), "idle");
  EXPECT_EQ(k->color, (Color{0, 1, 1, 1}));
}

}  // namespace
}  // namespace engine::world
