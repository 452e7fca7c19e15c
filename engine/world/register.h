// Template names of this room's components.
#pragma once

#include "engine/assets/component_registry.h"

namespace engine::world {

// "MapCamera", "TouchCamera" (boundary: [[minX, minY], [maxX, maxY]]), "CameraFocus",
// "WorldSprite" (collection then spriteName), "SpriteRenderer" (spriteName: a packed sprite),
// "MixedSprite", "TextMesh", "ClickableItem", "BoxCollider2D", "PolygonCollider2D" (points),
// "ClipAnimation".
void RegisterComponents(assets::ComponentRegistry& registry);

}  // namespace engine::world
