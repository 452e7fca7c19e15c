// A scroll view moves the content of its clipping panel (the widgets under its object): dragging
// moves the panel's local position and its clip offset in opposite directions, so the clip region
// stays on screen while the content slides. On release the content keeps its momentum, dampened
// over time, and springs back inside the clip region when restricted.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Panel;
class ScrollBar;

// The easing both springs share: each step moves toward the target by the real frame delta; the
// arrival threshold is fixed from the distance at the first step.
class Spring : public Component {
 public:
  Vec3 target{};
  float strength;
  Callbacks<> onFinished;

 protected:
  Spring(float defaultStrength, float thresholdFactor) : strength(defaultStrength), thresholdFactor_(thresholdFactor) {}
  // Adds (or reuses) a T on the object and starts it toward target.
  template <class T>
  static T* BeginOn(Object* o, Vec3 target, float strength) {
    if (!o) return nullptr;
    auto* sp = o->GetComponent<T>();
    if (!sp) sp = o->AddComponent<T>();
    sp->target = target;
    sp->strength = strength;
    sp->threshold_ = 0;
    sp->onFinished.Clear();
    sp->SetEnabled(true);
    return sp;
  }
  // The next position from `before`; on arrival it is the target and `done` is set.
  Vec3 Step(Vec3 before, bool& done);
  // Disables the spring and runs the finished callbacks.
  void Finish();

 private:
  float thresholdFactor_;
  float threshold_ = 0;
};

// Moves a panel's object to a target local position, easing per millisecond, keeping its clip
// region in place; disables itself on arrival.
class SpringPanel : public Spring {
 public:
  SpringPanel() : Spring(8, 0.00001f) {}
  static SpringPanel* Begin(Object* panelObject, Vec3 target, float strength) {
    return BeginOn<SpringPanel>(panelObject, target, strength);
  }
  void LateUpdate() override { Advance(); }
  // One step by this frame's real delta.
  void Advance();
  std::string_view TypeName() const override { return "SpringPanel"; }
};

// Moves an object's local position to a target, easing per millisecond; disables itself on
// arrival (a panel constraining its content without jumping uses it).
class SpringPosition : public Spring {
 public:
  SpringPosition() : Spring(10, 0.001f) {}
  static SpringPosition* Begin(Object* object, Vec3 target, float strength) {
    return BeginOn<SpringPosition>(object, target, strength);
  }
  void LateUpdate() override;
  std::string_view TypeName() const override { return "SpringPosition"; }
};

class ScrollView : public Component {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted };
  enum class DragEffect { None, Momentum, MomentumAndSpring };

  ScrollView();

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  // Dragging past an edge moves the content half as far.
  bool iOSDragEmulation = true;
  float momentumAmount = 35;
  float dampenStrength = 9;
  Pivot contentPivot = Pivot::TopLeft;
  Ref<ScrollBar> horizontalScrollBar;
  Ref<ScrollBar> verticalScrollBar;
  // While set and active, momentum ends by centring on a child instead of restricting.
  Ref<class CenterOnChild> centerOnChild;

  Callbacks<> onDragStarted, onDragFinished, onMomentumMove, onStoppedMoving;

  Panel* panel() const;
  // Widgets under this object in its local space, with the lines its recyclers culled.
  Bounds bounds() const;
  void InvalidateBounds() {}

  bool canMoveHorizontally() const { return movement != Movement::Vertical; }
  bool canMoveVertically() const { return movement != Movement::Horizontal; }
  // Whether the content is larger than the view along the axis (always true without
  // disableDragIfFits).
  bool shouldMoveHorizontally() const;
  bool shouldMoveVertically() const;
  bool shouldMove() const { return shouldMoveHorizontally() || shouldMoveVertically(); }
  bool isDragging() const { return pressed_ && dragStarted_; }
  Vec3 currentMomentum() const { return momentum_; }
  void SetCurrentMomentum(Vec3 m) { momentum_ = m; }

  // Moves the content by a local offset / a world offset.
  void MoveRelative(Vec3 relative);
  void MoveAbsolute(Vec3 absolute);
  // Brings the content inside the clip region: at once, or springing (MomentumAndSpring);
  // returns whether it had to move.
  bool RestrictWithinBounds(bool instant, bool horizontal = true, bool vertical = true);
  // Restricts at the next LateUpdate.
  void RestrictNextFrame() { restrictPending_ = true; }
  // Positions the content by fractions of its scrollable range (0 left/top .. 1 right/bottom).
  void SetDragAmount(float x, float y, bool updateScrollbars);
  // Back to the content pivot (top-left by default) and the scroll bars updated.
  void ResetPosition();
  void UpdateScrollbars();
  // Whether the child's widgets lie wholly inside the clip region.
  bool IsWhollyVisible(const Transform& child) const;
  // Moves the content the least needed to show the child wholly; returns whether it moved.
  bool ScrollIntoView(const Transform& child, bool instant = true);
  void DisableSpring();

  // Pointer input (DragScrollView forwards its object's presses and drags).
  void Press(bool pressed);
  void Drag();

  void Awake() override;
  void Start() override { UpdateScrollbars(); }
  void LateUpdate() override;
  std::string_view TypeName() const override { return "ScrollView"; }

 private:
  void OnScrollBarChange();
  Vec3 DragPlanePoint(Vec2 screen) const;
  bool pressed_ = false;
  bool dragStarted_ = false;
  bool restrictPending_ = false;
  bool ignoreScrollBars_ = false;
  Vec3 momentum_{};
  Vec3 lastPos_{};
  int hBarId_ = 0, vBarId_ = 0;
  Ref<ScrollBar> hookedH_, hookedV_;
};

// Forwards presses and drags of its object (a row, a background) to a scroll view.
class DragScrollView : public Component {
 public:
  DragScrollView();
  // The scroll view to drive; the nearest one above when unset.
  Ref<ScrollView> scrollView;
  ScrollView* target() const;
  std::string_view TypeName() const override { return "DragScrollView"; }

 private:
  void OnPress(bool down);
  void OnDrag(Vec2 delta);
};

}  // namespace engine::ui
