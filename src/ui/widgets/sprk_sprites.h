// Helpers for sprite-toolkit (world) sprites: item sprites selected by name, the grey look (red
// channel 0) and the selection outline of map sprites (green channel 0), with the flower and
// field outlined last remembered so a new selection clears the old one.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/world/mixed_sprite.h"
#include "engine/world/sprite.h"

namespace GameObjectExtends {

// On the named sprite-toolkit sprite: the collection when given, the sprite by name, then
// pixel-perfect when asked.
void RefreshItemSprkSprite(engine::Object* goItem, const std::string& itemSprite,
                           const std::string& itemSpriteName = "item_sprite", bool makePixelPerfect = false,
                           engine::world::CollectionPtr collection = nullptr);
// False, the sprite unchanged, when the object or the named sprite is missing or the collection
// has no sprite of that name; else selects it, rebuilds its mesh and returns true.
bool TryRefreshItemSprkSprite(engine::Object* goItem, const std::string& itemSprite,
                              const std::string& itemSpriteName = "item_sprite", bool makePixelPerfect = false,
                              engine::world::CollectionPtr collection = nullptr);

}  // namespace GameObjectExtends

namespace Utility {

// The current sprite's size in pixels with its transparent borders / without them; zero for a
// missing sprite.
engine::Vec2 GetUntrimmedPixelsDimesions(const engine::world::Sprite* sprite);
engine::Vec2 GetPixelsDimesions(const engine::world::Sprite* sprite);
// The current sprite's trimmed bounds centred on the sprite's world position (extents not
// scaled); empty bounds for a missing sprite.
engine::world::Bounds GetWorldBounds(const engine::world::Sprite* sprite);
// The map camera's screen point (z 0) of the top centre / bottom centre of those bounds; zero
// for a missing sprite or without a map camera.
engine::Vec3 GetTopScreenPos(const engine::world::Sprite* sprite);
engine::Vec3 GetBottomScreenPos(const engine::world::Sprite* sprite);
// A mixed sprite: the map camera's screen point (z 0) of its object raised by its renderer's
// bounds height / of its object; zero without a current sprite name (or a renderer, for the top)
// or without a map camera.
engine::Vec3 GetTopScreenPos(const engine::world::MixedSprite* sprite);
engine::Vec3 GetBottomScreenPos(const engine::world::MixedSprite* sprite);

}  // namespace Utility

namespace SpriteX {

void SetGray(engine::world::Sprite* sprite, bool isGray);
// Selects spriteName first when given, then scales the sprite (z scale 1) so its untrimmed size
// covers width by height screen pixels of the map camera. Unscaled without a map camera or
// for a sprite of no size.
void SetSizeByPixels(engine::world::Sprite* sprite, int width, int height, const std::string& spriteName = "");
void ShowOutline(engine::world::Sprite* sprite, bool canShow);
// Clears the outline of the remembered flower and field, outlines the new ones and remembers them.
void ShowOutlineOnSelectPlant(engine::world::Sprite* flowerSprite, engine::world::Sprite* fieldSprite, bool canShow);
// Clears the outline of the remembered flower and field (they stay remembered).
void HideOutline();
engine::world::Sprite* oldFlowerSprite();
engine::world::Sprite* oldFieldSprite();

}  // namespace SpriteX
