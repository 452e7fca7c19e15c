/*
 * Checks the sprite helpers by building small scenes of engine objects inside a testing World and
 * comparing the sprite's state before and after each call. The sprites draw from a two-entry
 * collection built afresh for each caller, so a test can switch names and can ask for one that is
 * not there. Helpers that measure in screen pixels depend on a MapCamera existing in the world, so
 * those tests call them once before creating the camera and again after. The expected pixel values
 * are worked out with that same camera, which keeps them independent of the screen size.
 */
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/world/map_camera.h"
#include "engine/world/sprite.h"
#include "src/ui/widgets/sprk_sprites.h"

namespace {

using engine::world::Sprite;

// Each id is the collection's size before the push, so apple gets 0 and pear gets 1, matching
// their places in the vector. Full and trimmed sizes are all 32, which makes the sprites square.
std::shared_ptr<engine::world::SpriteCollection> Collection() {
  auto c = std::make_shared<engine::world::SpriteCollection>();
  c->name = "Goods";
  for (const char* n : {"apple", "pear"}) {
    engine::world::SpriteDef d;
    d.name = n;
    d.id = static_cast<int>(c->sprites.size());
    d.width = d.height = d.trimWidth = d.trimHeight = 32;
    c->sprites.push_back(d);
  }
  return c;
}

TEST(SprkSpriteTest, TryRefreshKeepsTheSpriteForUnknownNames) {
  engine::testing::World world;
  engine::Object* cell = engine::Object::Create("Cell");
  auto* sprite = engine::Object::Create("item_sprite", cell)->AddComponent<Sprite>();
  auto goods = Collection();
  // This call hands the collection to the child sprite. The Try calls below pass none and rely on
  // it being there already.
  GameObjectExtends::RefreshItemSprkSprite(cell, "apple", "item_sprite", false, goods);
  EXPECT_EQ(sprite->CurrentSprite(), "apple");
  // The build count is taken after the first refresh, so that a failed lookup can be shown to
  // leave the geometry alone as well as the name.
  const int builds = sprite->buildCount();
  EXPECT_FALSE(GameObjectExtends::TryRefreshItemSprkSprite(cell, "plum"));
  EXPECT_EQ(sprite->CurrentSprite(), "apple");
  EXPECT_EQ(sprite->buildCount(), builds);
  EXPECT_TRUE(GameObjectExtends::TryRefreshItemSprkSprite(cell, "pear"));
  EXPECT_EQ(sprite->CurrentSprite(), "pear");
  EXPECT_GT(sprite->buildCount(), builds);
  // The last argument names the child that holds the sprite. A known sprite name is not enough
  // when that child does not exist.
  EXPECT_FALSE(GameObjectExtends::TryRefreshItemSprkSprite(cell, "pear", "missing"));
  EXPECT_FALSE(GameObjectExtends::TryRefreshItemSprkSprite(nullptr, "pear"));
}

TEST(SprkSpriteTest, WorldBoundsFollowThePositionNotTheScale) {
  engine::testing::World world;
  auto* sprite = engine::Object::Create("s")->AddComponent<Sprite>();
  sprite->SetCollection(Collection());
  ASSERT_TRUE(sprite->SetSprite("apple"));
  sprite->transform().SetLocalPosition({10, 20, 0});
  sprite->transform().SetLocalScale({3, 3, 1});
  engine::world::Bounds local = sprite->GetTrimmedBounds();
  // The sprite has no parent, so its local position is its world position. The centre moves by
  // (10, 20, 0), while the extents stay as they were in local space in spite of the scale of 3.
  engine::world::Bounds b = Utility::GetWorldBounds(sprite);
  EXPECT_EQ(b.center, (local.center + engine::Vec3{10, 20, 0}));
  EXPECT_EQ(b.extents, local.extents);
  EXPECT_EQ(Utility::GetPixelsDimesions(sprite), sprite->GetPixelsDimensions());
  EXPECT_EQ(Utility::GetUntrimmedPixelsDimesions(nullptr), (engine::Vec2{}));
}

// The sprite is scaled so its untrimmed size covers the asked pixels of the map camera.
TEST(SprkSpriteTest, SetSizeByPixelsCoversTheAskedScreenPixels) {
  engine::testing::World world;
  auto* sprite = engine::Object::Create("s")->AddComponent<Sprite>();
  sprite->SetCollection(Collection());
  ASSERT_TRUE(sprite->SetSprite("apple"));
  SpriteX::SetSizeByPixels(sprite, 64, 16);  // no map camera: unscaled
  EXPECT_EQ(sprite->transform().localScale(), (engine::Vec3{1, 1, 1}));

  auto* cam = engine::Object::Create("cam")->AddComponent<engine::world::MapCamera>();
  cam->orthographicSize = 5;
  // The optional name switches the sprite before it is sized, so the measurements below are those
  // of pear.
  SpriteX::SetSizeByPixels(sprite, 64, 16, "pear");
  EXPECT_EQ(sprite->CurrentSprite(), "pear");
  // Half the untrimmed width to either side of the origin is taken through the transform, so the
  // new scale counts, and then through the camera. The difference of the two points is the width
  // in screen pixels.
  engine::Vec3 screen = cam->WorldToScreenPoint(sprite->transform().TransformPoint({0.5f * sprite->GetUntrimmedBounds().size().x, 0, 0})) -
                        cam->WorldToScreenPoint(sprite->transform().TransformPoint({-0.5f * sprite->GetUntrimmedBounds().size().x, 0, 0}));
  EXPECT_NEAR(screen.x, 64, 1e-3);
  engine::Vec3 scale = sprite->transform().localScale();
  // The sprite is square, so the ratio of the scales equals the ratio of the asked sizes: 64 / 16
  // = 4.
  EXPECT_NEAR(scale.x / scale.y, 4, 1e-4);
  EXPECT_EQ(scale.z, 1);
  SpriteX::SetSizeByPixels(nullptr, 64, 16);
}

TEST(SprkSpriteTest, GreyAndOutlineChannels) {
  engine::testing::World world;
  auto* s = engine::Object::Create("s")->AddComponent<Sprite>();
  s->color.a = 0.5f;
  // The red channel of the tint carries the grey flag, 0 for grey and 1 for normal. Alpha has to
  // survive the change, which is why it was set to 0.5 first.
  SpriteX::SetGray(s, true);
  EXPECT_EQ(s->color.r, 0);
  EXPECT_EQ(s->color.a, 0.5f);
  EXPECT_TRUE(s->grey());
  SpriteX::SetGray(s, false);
  EXPECT_EQ(s->color.r, 1);
  // The outline uses the green channel in the same inverted way: 0 means that it is shown.
  SpriteX::ShowOutline(s, true);
  EXPECT_EQ(s->color.g, 0);
  EXPECT_TRUE(s->outline());
}

// SpriteX itself remembers the last selected flower and field, not the sprites. That is how a new
// selection can clear the outlines of a pair it was not given.
TEST(SprkSpriteTest, SelectingANewPlantClearsTheOldOutline) {
  engine::testing::World world;
  auto make = [](const char* n) { return engine::Object::Create(n)->AddComponent<Sprite>(); };
  Sprite *flower1 = make("f1"), *field1 = make("d1"), *flower2 = make("f2"), *field2 = make("d2");
  SpriteX::ShowOutlineOnSelectPlant(flower1, field1, true);
  EXPECT_TRUE(flower1->outline());
  EXPECT_TRUE(field1->outline());
  SpriteX::ShowOutlineOnSelectPlant(flower2, field2, true);
  EXPECT_FALSE(flower1->outline());
  EXPECT_FALSE(field1->outline());
  EXPECT_TRUE(flower2->outline());
  SpriteX::HideOutline();
  EXPECT_FALSE(flower2->outline());
  // Hiding turns the outline off but does not forget the sprite, so the pointer still names
  // flower2 here.
  EXPECT_EQ(SpriteX::oldFlowerSprite(), flower2);
  engine::Destroy(&flower2->object());
  // A frame is stepped so that the destruction has gone through before the remembered sprite is
  // used again.
  world.StepFrames(1);
  SpriteX::HideOutline();  // a destroyed remembered sprite is skipped
  EXPECT_EQ(SpriteX::oldFlowerSprite(), nullptr);
}

}  // namespace

namespace {

// Screen points of a sprite's top and bottom through the map camera, for the toolkit sprite and
// the mixed sprite.
TEST(SprkSpriteTest, TopAndBottomScreenPointsGoThroughTheMapCamera) {
  engine::testing::World world;
  auto* sprite = engine::Object::Create("s")->AddComponent<Sprite>();
  sprite->SetCollection(Collection());
  ASSERT_TRUE(sprite->SetSprite("apple"));
  sprite->transform().SetLocalPosition({1, 2, 3});
  EXPECT_EQ(Utility::GetTopScreenPos(sprite), (engine::Vec3{})) << "no map camera";

  auto* cam = engine::Object::Create("cam")->AddComponent<engine::world::MapCamera>();
  cam->orthographicSize = 5;
  const engine::world::Bounds b = Utility::GetWorldBounds(sprite);
  // The top point pairs the centre x with the largest y and z of the bounds, the bottom point with
  // the smallest. The helpers return z as 0, so the expected points are flattened before they are
  // compared.
  engine::Vec3 top = cam->WorldToScreenPoint({b.center.x, b.max().y, b.max().z});
  engine::Vec3 bottom = cam->WorldToScreenPoint({b.center.x, b.min().y, b.min().z});
  top.z = bottom.z = 0;
  EXPECT_EQ(Utility::GetTopScreenPos(sprite), top);
  EXPECT_EQ(Utility::GetBottomScreenPos(sprite), bottom);
  EXPECT_GT(top.y, bottom.y);
  // The cast picks the overload: the helper also accepts a MixedSprite pointer, and a bare nullptr
  // would not say which is meant.
  EXPECT_EQ(Utility::GetBottomScreenPos(static_cast<const Sprite*>(nullptr)), (engine::Vec3{}));

  engine::Object* flower = engine::Object::Create("flower");
  flower->transform().SetLocalPosition({-2, 1, 0});
  auto* renderer = flower->AddComponent<engine::world::SpriteRenderer>();
  auto* mixed = flower->AddComponent<engine::world::MixedSprite>();
  EXPECT_EQ(Utility::GetTopScreenPos(mixed), (engine::Vec3{})) << "no sprite name";
  EXPECT_EQ(Utility::GetBottomScreenPos(mixed), (engine::Vec3{}));
  auto packed = Collection();
  engine::world::PackedSprite pear;
  pear.collection = packed;
  // This is a plain pointer into the collection's vector, so the vector must not grow while it is
  // in use. The collection travels along in the same PackedSprite.
  pear.sprite = &packed->sprites[1];
  renderer->SetSprite(pear);
  ASSERT_EQ(mixed->CurrentSprite(), "pear");
  // With a height of zero, head and foot would be the same point and the last check would prove
  // nothing.
  ASSERT_GT(renderer->bounds().size().y, 0);
  // For a mixed sprite the foot is the object's own position, (-2, 1, 0), and the head lies one
  // renderer height above it. The bounds' centre plays no part, unlike for the toolkit sprite.
  engine::Vec3 foot = cam->WorldToScreenPoint({-2, 1, 0});
  foot.z = 0;
  EXPECT_EQ(Utility::GetBottomScreenPos(mixed), foot);
  engine::Vec3 head = cam->WorldToScreenPoint({-2, 1 + renderer->bounds().size().y, 0});
  head.z = 0;
  EXPECT_EQ(Utility::GetTopScreenPos(mixed), head);
}

}  // namespace
