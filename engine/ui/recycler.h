// The row recycler: keeps a few lines (its children) under a scroll view and moves a line that
// drifts more than half the pool's length (itemSize x line count) from the view's centre by one
// pool length to the other side, reporting each placed line to onInitializeItem with its place
// in the pool (wrap index) and its real index (position / itemSize, rounded half to even; going
// down a vertical list real indexes are negative). A line moves only to an allowed real index
// (minIndex..maxIndex; equal bounds mean no limit); a refused move marks the view as not all
// within range, and the scroll view then restricts its content to the panel. With cullContent a
// line shows only within the view plus one item size on each side, unless it is pressed; a line
// hidden that way still counts in the scroll view's content bounds, so a list dragged until every
// line left the view springs back to its lines, not to its origin.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/geometry.h"

namespace engine::ui {

class Panel;
class ScrollView;

class Recycler : public Component {
 public:
  int itemSize = 100;
  bool cullContent = true;
  int minIndex = 0;
  int maxIndex = 0;
  bool hideInactive = false;
  // (line object, wrap index, real index)
  std::function<void(Object*, int, int)> onInitializeItem;

  // Collects the lines, sorts them by position along the scroll direction, and resets them.
  void SortBasedOnScrollMovement();
  // The same, sorting by name (ordinal).
  void SortAlphabetically();
  // Puts line i at i item sizes (right, or down) and reports it.
  void ResetChildPositions();
  virtual void WrapContent();

  const std::vector<Transform*>& lines() const { return children_; }
  bool firstTime() const { return firstTime_; }
  void SetFirstTime(bool v) { firstTime_ = v; }
  bool horizontal() const { return horizontal_; }
  ScrollView* scrollView() const { return scroll_.get(); }
  // Adds the widgets of the lines the cull hid, where they stand, in relativeTo's local space, as
  // they would count were their lines shown (their own hidden objects and disabled widgets left
  // out).
  void EncapsulateCulledLines(const Transform& relativeTo, Bounds& b) const;

  void Start() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "Recycler"; }

 protected:
  // Finds the panel and its scroll view; false when there is none or it moves both ways.
  bool CacheScrollView();
  // Reports a line (when a callback is set).
  virtual void UpdateItem(Transform* item, int index);
  // Hooks the panel's clip moves to the wrap pass.
  void HookPanel();
  bool Allowed(int realIndex) const { return minIndex == maxIndex || (minIndex <= realIndex && realIndex <= maxIndex); }
  // Shows a line when it is in the view's range and in use, else hides it (a pressed line stays);
  // a line in use hidden only for lying outside the view is kept as culled.
  void Cull(Transform* t, bool inView, bool inUse = true);

  std::vector<Transform*> children_;
  bool firstTime_ = true;
  bool horizontal_ = false;
  Ref<Panel> panel_;
  Ref<ScrollView> scroll_;
  int clipHook_ = 0;
  std::vector<Ref<Object>> culled_;
};

}  // namespace engine::ui
