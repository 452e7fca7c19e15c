/*
 * Turns pointer input into events on world items. Press remembers the item under the point, and
 * Move and Release report to that item wherever the pointer has gone, while the hovered item is
 * tracked separately.
 */
#include "engine/world/clickable_item.h"

#include <algorithm>

#include "engine/core/input_gate.h"
#include "engine/core/reset.h"
#include "engine/world/map_camera.h"
#include "engine/world/physics2d.h"

namespace engine::world {
namespace {

struct State {
  Ref<ClickableItem> pressed;
  Ref<ClickableItem> hovered;
};

State& S() {
  static State s;
  static bool hooked = [] { AddResetHook([] { s = State{}; }); return true; }();
  (void)hooked;
  return s;
}

}  // namespace

ClickableItem* ClickableItem::pressed() { return S().pressed.get(); }

void ClickableItem::OnDisable() {
  // Disabling a held item ends its press, so no release or click follows.
  if (S().pressed == this) S().pressed.reset();
  if (S().hovered == this) S().hovered.reset();
}

ClickableItem* WorldInput::ItemAt(Vec2 screen) {
  MapCamera* cam = MapCamera::main();
  if (!cam) return nullptr;
  for (const RaycastHit2D& hit : Physics2D::GetRayIntersectionAll(cam->ScreenPointToRay(screen), cam->farClipPlane)) {
    ClickableItem* item = hit.collider->GetComponentInParent<ClickableItem>();
    // A hit without an enabled item does not block the items behind it.
    if (item && item->isActiveAndEnabled()) return item;
  }
  return nullptr;
}

void WorldInput::Press(Vec2 screen) {
  if (!InputGate::worldUi) return;
  Hover(screen);
  ClickableItem* item = ItemAt(screen);
  S().pressed = item;
  if (item) item->OnDown.Raise(&item->object());
}

void WorldInput::Move(Vec2 screen) {
  Hover(screen);
  if (ClickableItem* item = S().pressed.get()) item->OnMove.Raise(&item->object());
}

void WorldInput::Release(Vec2 screen) {
  Ref<ClickableItem> item = S().pressed;
  // Cleared first, so pressed() is already null inside the release, up and click handlers.
  S().pressed.reset();
  if (!item) return;
  item->OnRelease.Raise(&item->object());
  // The Ref is tested again after an event because a handler may have destroyed the item.
  if (item && InputGate::worldUi && ItemAt(screen) == item.get()) {
    item->OnUp.Raise(&item->object());
    if (item) item->OnClick.Raise(&item->object());
  }
}

void WorldInput::Hover(Vec2 screen) {
  // A closed gate counts as no item, so the hovered one still gets its hover out.
  ClickableItem* now = InputGate::worldUi ? ItemAt(screen) : nullptr;
  if (S().hovered == now) return;
  Ref<ClickableItem> before = S().hovered;
  S().hovered = now;
  if (before) before->OnHoverOut.Raise(&before->object());
  if (now) now->OnHoverOver.Raise(&now->object());
}

}  // namespace engine::world
