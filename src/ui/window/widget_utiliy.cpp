/*
 * Answers where the pointer is, whether it is over a widget, and whether bounds reach outside a
 * panel's clip area. The screen position feeds the world position, which feeds the hit test. Of
 * the two panel overloads, one turns a transform into bounds relative to the panel and hands them
 * to the other.
 */
#include "src/ui/window/widget_utiliy.h"

#include "engine/core/app.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/widget.h"

engine::Vec2 WidgetUtiliy::ScreenMousePosition() { return engine::ui::Camera::lastEventPosition; }

engine::Vec3 WidgetUtiliy::WorldMousePosition() {
  engine::ui::Camera* camera = engine::ui::Camera::currentCamera;
  // With neither camera present, the screen pixels are returned unchanged as the world point.
  if (!camera) camera = engine::ui::Camera::main();
  engine::Vec2 s = ScreenMousePosition();
  return camera ? camera->ScreenToWorldPoint({s.x, s.y, 0}) : engine::Vec3{s.x, s.y, 0};
}

bool WidgetUtiliy::isMouseOverMe(const engine::ui::Widget* me) {
  if (!me) return false;
  // Comparing in the widget's own space keeps the test right when it is moved, scaled or turned;
  // points on the edge count as inside.
  engine::Vec3 local = me->transform().InverseTransformPoint(WorldMousePosition());
  engine::ui::Bounds b = me->CalculateBounds(&me->transform());
  return local.x >= b.min.x && local.x <= b.max.x && local.y >= b.min.y && local.y <= b.max.y;
}

engine::Object* WidgetUtiliy::GetUIRoot() { return engine::FindObjectWithTag("GuiRoot"); }

bool UIPanelExtension::CheckConstrainTargetToBounds(const engine::ui::Panel* panel, const engine::Transform& target,
                                                    bool immediate) {
  if (!panel) return false;
  return CheckConstrainTargetToBounds(panel, engine::ui::CalculateRelativeWidgetBounds(panel->transform(), target), immediate);
}

bool UIPanelExtension::CheckConstrainTargetToBounds(const engine::ui::Panel* panel, const engine::ui::Bounds& b, bool) {
  if (!panel) return false;
  // At an adjustment of 2, an edge at 300 is tested as 150 and an offset of 10 becomes 20. A
  // reported 0 leaves the factor at 1, so nothing divides by zero.
  float adjustment = 1;
  if (!panel->hasClipping())
    if (float a = engine::ui::Root::GetPixelSizeAdjustment(&panel->object()); a != 1 && a != 0) adjustment = a;
  engine::Vec2 min{b.min.x / adjustment, b.min.y / adjustment}, max{b.max.x / adjustment, b.max.y / adjustment};
  engine::Vec3 offset = panel->CalculateConstrainOffset(min, max);
  offset = {offset.x * adjustment, offset.y * adjustment, offset.z * adjustment};
  return offset.x != 0 || offset.y != 0 || offset.z != 0;
}
