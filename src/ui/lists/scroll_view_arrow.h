// The left and right arrow buttons of a horizontal scroll view, enabled by its scroll position
// (both off when the content fits); and a reset of a scroll view that zeroes chosen axes.
#pragma once

#include "engine/ui/scroll_view.h"
#include "src/ui/widgets/custom_button.h"

class ScrollViewArrow : public engine::Component {
 public:
  // Disabled through their enabled state (greyed), not hidden.
  engine::Ref<CustomButton> arrowLeft, arrowRight;

  void UpdateArrows();
  void Start() override;
  void OnEnable() override;
  std::string_view TypeName() const override { return "ScrollViewArrow"; }

 private:
  void ToLeftEnd();
  engine::Ref<engine::ui::ScrollView> scrollView;
  bool hooked_ = false;
};

class UIScrollViewExtends {
 public:
  // Back to the start; then x and/or y of the position and the panel's clip offset become 0.
  static void ResetPositionEx(engine::ui::ScrollView* sv, bool resetOffsetX, bool resetOffsetY);
};
