/*
 * Finds outlines under a screen point and keeps at most one of them pressed. A caller picks an
 * item with ItemAt, hands it to Press and ends with Lift, which gives back the thing to act on.
 * The pressed item is held through a Ref, and Lift and pressedThing both handle an empty one.
 */
#include "src/map/outline_tap.h"

#include "engine/world/clickable_item.h"
#include "engine/world/map_camera.h"
#include "engine/world/physics2d.h"
#include "src/map/map_ctrller.h"
#include "src/ui/fx/sprk_item.h"

engine::world::ClickableItem* OutlineTap::ItemAt(engine::Vec2 screen, const std::function<bool(const ThingCtrller*)>& take) {
  auto* cam = engine::world::MapCamera::main();
  if (!cam) return nullptr;
  for (const engine::world::RaycastHit2D& hit :
       engine::world::Physics2D::GetRayIntersectionAll(cam->ScreenPointToRay(screen), cam->farClipPlane)) {
    auto* item = hit.collider->GetComponentInParent<engine::world::ClickableItem>();
    if (!item || !item->isActiveAndEnabled()) continue;
    auto* thing = item->GetComponentInParent<ThingCtrller>();
    // An outline with no thing above it, or one refused, does not block those further along the
    // ray.
    if (thing && (!take || take(thing))) return item;
  }
  return nullptr;
}

void OutlineTap::Press(engine::world::ClickableItem* item) {
  Lift();
  if (!item) return;
  pressed_ = item;
  // The tween springs back to the scale the thing's view gave it, not to a template's.
  if (auto* tween = item->GetComponent<SprkUITweenItemX>(); tween && !tween->tweenInProgress()) tween->UpdateOrient();
  item->OnDown.Raise(&item->object());
}

ThingCtrller* OutlineTap::Lift() {
  engine::world::ClickableItem* item = pressed_.get();
  // Cleared before the events go out, so a handler that calls Lift again finds nothing pressed.
  pressed_ = nullptr;
  if (!item) return nullptr;
  item->OnRelease.Raise(&item->object());
  item->OnUp.Raise(&item->object());
  return item->GetComponentInParent<ThingCtrller>();
}

ThingCtrller* OutlineTap::pressedThing() const {
  engine::world::ClickableItem* item = pressed_.get();
  return item ? item->GetComponentInParent<ThingCtrller>() : nullptr;
}
