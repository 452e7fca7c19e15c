// Keeps its object at a side of the screen (or of the safe area, or of a container widget), plus
// an offset in screen pixels and a share of the rectangle's size.
#pragma once

#include "engine/core/object.h"

namespace engine::ui {

class Widget;

class Anchor : public Component {
 public:
  enum class Side { BottomLeft, Left, TopLeft, Top, TopRight, Right, BottomRight, Bottom, Center };

  Side side = Side::Center;
  Vec2 relativeOffset{};
  Vec2 pixelOffset{};
  // Anchor to this widget's rectangle instead of the screen.
  Ref<Widget> container;
  // Anchor inside the device's safe area (notches excluded).
  bool useSafeArea = false;
  // Position once, on the first frame, then disable.
  bool runOnlyOnce = true;

  // Places the object now.
  void Apply();
  void Start() override { Update(); }
  void Update() override;
  std::string_view TypeName() const override { return "Anchor"; }
};

}  // namespace engine::ui
