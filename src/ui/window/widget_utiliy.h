// Pointer and UI-root queries and the clip-area test around the UI toolkit.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/geometry.h"

namespace engine::ui {
class Panel;
class Widget;
}  // namespace engine::ui

class WidgetUtiliy {
 public:
  // Screen pixels of the UI camera's last pointer event.
  static engine::Vec2 ScreenMousePosition();
  // That position as a world point of the camera that handled it (screen depth 0).
  static engine::Vec3 WorldMousePosition();
  static bool isMouseOverMe(const engine::ui::Widget* me);
  // The object tagged "GuiRoot", or none.
  static engine::Object* GetUIRoot();
};

class UIPanelExtension {
 public:
  // Whether the target lies partly outside the panel's clip area; moves nothing.
  static bool CheckConstrainTargetToBounds(const engine::ui::Panel* panel, const engine::Transform& target, bool immediate);
  static bool CheckConstrainTargetToBounds(const engine::ui::Panel* panel, const engine::ui::Bounds& targetBounds,
                                           bool immediate);
};
