/*
 * Finds sprite-toolkit sprites by name under an object, selects pictures on them, measures them
 * and turns their edges into screen points of the map camera. The grey look and the outline are
 * written into the red and green channels of the sprite's colour, next to a call on the sprite
 * itself. The selection helpers share one remembered flower and field pair, which
 * ShowOutlineOnSelectPlant replaces and HideOutline reads. Missing sprites are tolerated
 * throughout: setters do nothing and getters return zero or empty values.
 */
#include "src/ui/widgets/sprk_sprites.h"

#include "engine/core/reset.h"
#include "engine/world/map_camera.h"
#include "src/ui/widgets/object_search.h"

namespace GameObjectExtends {

// Unlike TryRefreshItemSprkSprite, this neither checks that the name exists nor calls Build
// itself. A null collection keeps the sprite's present one; a given one is set first, because the
// name is meant to be selected from it.
void RefreshItemSprkSprite(engine::Object* goItem, const std::string& itemSprite, const std::string& itemSpriteName,
                           bool makePixelPerfect, engine::world::CollectionPtr collection) {
  auto* sprite = Utility::FindComponent<engine::world::Sprite>(goItem, itemSpriteName);
  if (!sprite) return;
  if (collection) sprite->SetCollection(std::move(collection));
  sprite->SetSprite(itemSprite);
  if (makePixelPerfect) sprite->MakePixelPerfect();
}

bool TryRefreshItemSprkSprite(engine::Object* goItem, const std::string& itemSprite, const std::string& itemSpriteName,
                              bool makePixelPerfect, engine::world::CollectionPtr collection) {
  auto* sprite = Utility::FindComponent<engine::world::Sprite>(goItem, itemSpriteName);
  if (!sprite) return false;
  engine::world::CollectionPtr use = collection ? collection : sprite->collection();
  // A negative id means the name is unknown. The test comes before the first setter, so a false
  // result leaves the sprite as it was.
  if (!use || use->GetSpriteIdByName(itemSprite) < 0) return false;
  sprite->SetCollection(use);
  sprite->SetSprite(itemSprite);
  sprite->Build();
  if (makePixelPerfect) sprite->MakePixelPerfect();
  return true;
}

}  // namespace GameObjectExtends

namespace Utility {

engine::Vec2 GetUntrimmedPixelsDimesions(const engine::world::Sprite* sprite) {
  return sprite ? sprite->GetUntrimmedPixelsDimensions() : engine::Vec2{};
}

engine::Vec2 GetPixelsDimesions(const engine::world::Sprite* sprite) {
  return sprite ? sprite->GetPixelsDimensions() : engine::Vec2{};
}

engine::world::Bounds GetWorldBounds(const engine::world::Sprite* sprite) {
  if (!sprite) return {};
  engine::world::Bounds b = sprite->GetTrimmedBounds();
  // Only the centre moves: a local centre of (0, 1) on a sprite at (5, 2) becomes (5, 3), with the
  // extents unchanged.
  b.center = b.center + sprite->transform().position();
  return b;
}

namespace {
// Drops the depth by setting z to 0. Without a map camera the result is zero, which callers cannot
// tell from a real point in the bottom left corner.
engine::Vec3 MapScreenPoint(engine::Vec3 world) {
  const engine::world::MapCamera* cam = engine::world::MapCamera::main();
  if (!cam) return {};
  engine::Vec3 p = cam->WorldToScreenPoint(world);
  p.z = 0;
  return p;
}
}  // namespace

engine::Vec3 GetTopScreenPos(const engine::world::Sprite* sprite) {
  if (!sprite) return {};
  const engine::world::Bounds b = GetWorldBounds(sprite);
  return MapScreenPoint({b.center.x, b.max().y, b.max().z});
}

engine::Vec3 GetBottomScreenPos(const engine::world::Sprite* sprite) {
  if (!sprite) return {};
  const engine::world::Bounds b = GetWorldBounds(sprite);
  return MapScreenPoint({b.center.x, b.min().y, b.min().z});
}

engine::Vec3 GetTopScreenPos(const engine::world::MixedSprite* sprite) {
  if (!sprite || sprite->CurrentSprite().empty()) return {};
  // The renderer already held by the sprite is preferred; the component lookup is only the
  // fallback.
  const engine::world::SpriteRenderer* renderer = sprite->SRenderer.get();
  if (!renderer) renderer = sprite->GetComponent<engine::world::SpriteRenderer>();
  if (!renderer) return {};
  engine::Vec3 p = sprite->transform().position();
  // The object's position is taken as the foot of the picture, matching GetBottomScreenPos, so
  // adding the full height gives the top.
  p.y += renderer->bounds().size().y;
  return MapScreenPoint(p);
}

engine::Vec3 GetBottomScreenPos(const engine::world::MixedSprite* sprite) {
  if (!sprite || sprite->CurrentSprite().empty()) return {};
  return MapScreenPoint(sprite->transform().position());
}

}  // namespace Utility

namespace SpriteX {
namespace {

struct Remembered {
  engine::Ref<engine::world::Sprite> flower, field;
};

// The first call creates the pair and registers a hook that empties it on reset. The hook calls
// Last() again, so it must not run while the static is still being initialised.
Remembered& Last() {
  static Remembered last = [] {
    engine::AddResetHook([] { Last() = Remembered{}; });
    return Remembered{};
  }();
  return last;
}

}  // namespace

// With width 200, 0.01 world units per pixel and an untrimmed width of 4, the x scale is 200 *
// 0.01 / 4 = 0.5. The name is selected before measuring, so the size is that of the new picture,
// and the selection stays even when scaling is skipped.
void SetSizeByPixels(engine::world::Sprite* sprite, int width, int height, const std::string& spriteName) {
  if (!sprite) return;
  if (!spriteName.empty()) sprite->SetSprite(spriteName);
  engine::world::MapCamera* cam = engine::world::MapCamera::main();
  if (!cam) return;
  engine::Vec3 size = sprite->GetUntrimmedBounds().size();
  float unitsPerPixel = cam->worldUnitsPerPixel();
  // Guards the divisions below; the negated comparison also rejects a NaN scale.
  if (size.x <= 0 || size.y <= 0 || !(unitsPerPixel > 0)) return;
  sprite->transform().SetLocalScale(
      {static_cast<float>(width) * unitsPerPixel / size.x, static_cast<float>(height) * unitsPerPixel / size.y, 1});
}

// Red is overwritten with 0 or 1, so a red tint set elsewhere is lost; the other channels are
// kept.
void SetGray(engine::world::Sprite* sprite, bool isGray) {
  if (!sprite) return;
  sprite->color.r = isGray ? 0.0f : 1.0f;
  sprite->SetGrey(isGray);
}

void ShowOutline(engine::world::Sprite* sprite, bool canShow) {
  if (!sprite) return;
  sprite->color.g = canShow ? 0.0f : 1.0f;
  sprite->ShowOutline(canShow);
}

void ShowOutlineOnSelectPlant(engine::world::Sprite* flowerSprite, engine::world::Sprite* fieldSprite, bool canShow) {
  // Must run before the pair is replaced, or the old sprites would keep their outline with nothing
  // left pointing to them. The new pair is remembered even when canShow is false.
  HideOutline();
  ShowOutline(flowerSprite, canShow);
  ShowOutline(fieldSprite, canShow);
  Last().flower = engine::Ref<engine::world::Sprite>(flowerSprite);
  Last().field = engine::Ref<engine::world::Sprite>(fieldSprite);
}

void HideOutline() {
  ShowOutline(Last().flower.get(), false);
  ShowOutline(Last().field.get(), false);
}

engine::world::Sprite* oldFlowerSprite() { return Last().flower.get(); }
engine::world::Sprite* oldFieldSprite() { return Last().field.get(); }

}  // namespace SpriteX
