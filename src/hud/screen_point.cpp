/*
 * Finds a widget's screen position and keeps its x and y.
 */
#include "src/hud/screen_point.h"

#include "src/ui/widgets/screen_placement.h"

engine::Vec2 HudScreenPoint(const engine::Object* go) {
  if (!go) return {};
  const engine::Vec3 p = GameObjectExtends::GetScreenPosition(go);
  return {p.x, p.y};
}
