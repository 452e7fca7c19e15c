// The row recycler: keeps a few lines (its children) under a scroll view and moves a line that
// drifts more than half the pool's length (itemSize x line count) from the view's centre by one
// pool length to the other side, reporting each placed line to onInitializeItem with its place
// in the pool (wrap index) and its real index (position / itemSize, rounded half to even; going
// down a vertical list real indexes are negative). A line moves only to an allowed real index
// (minIndex..maxIndex; equal bounds mean no limit); a refused move marks the view as not all
// within range, and the scroll view then restricts its content to the panel. With cullContent a
// line shows only within the view plus one item size on each side, unless it is pressed.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"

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
  // Shows or hides a line for culling (a pressed line stays).
  void Cull(Transform* t, bool visible);

  std::vector<Transform*> children_;
  bool firstTime_ = true;
  bool horizontal_ = false;
  Ref<Panel> panel_;
  Ref<ScrollView> scroll_;
  int clipHook_ = 0;
};

}  // namespace engine::ui
