/*
 * Two variations on recycling a small set of children through a long list. The first can be
 * switched off and rebinds its children whenever the list is rebuilt. The second runs its own wrap
 * pass, which moves a child that left the range to the opposite end and reports its new real index
 * through onInitializeItem.
 */
#include "src/ui/lists/wrap_content_variants.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"

namespace {
// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int VariantRoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// ---- UIWrapContentVoidable ----

void UIWrapContentVoidable::WrapContent() {
  if (m_IsEnabled) engine::ui::Recycler::WrapContent();
}

void UIWrapContentVoidable::ResetChildList(bool resetPosition) {
  if (!CacheScrollView()) return;
  children_.clear();
  for (int i = 0; i < transform().childCount(); ++i) {
    engine::Transform* t = transform().GetChild(i);
    if (t->object().destroying() || (hideInactive && !t->object().activeInHierarchy())) continue;
    children_.push_back(t);
  }
  // Binds before the sort, so each child is reported with its sibling order as index and the real
  // index of its present position.
  for (std::size_t i = 0; i < children_.size(); ++i) UpdateItem(children_[i], static_cast<int>(i));
  bool horizontal = horizontal_;
  // Sorts left to right, or top to bottom since y falls downwards. Being stable, it keeps sibling
  // order for children at the same place.
  std::stable_sort(children_.begin(), children_.end(), [horizontal](engine::Transform* a, engine::Transform* b) {
    return horizontal ? a->localPosition().x < b->localPosition().x : a->localPosition().y > b->localPosition().y;
  });
  if (resetPosition) ResetChildPositions();
}

// ---- VUIWrapContent ----

void VUIWrapContent::Start() {
  SortAlphabetically();
  // Must run while the first-time flag is still set, because that is what makes the pass bind
  // children that need no move.
  WrapContent();
  HookPanel();
  SetFirstTime(false);
}

// With 6 children of size 100, extents is 300, so a child 350 below the centre moves up by 600 and
// lands 250 above it. A child moves at most once per pass, so after a long jump one pass may not
// be enough.
void VUIWrapContent::WrapContent() {
  engine::ui::Panel* p = panel_.get();
  engine::ui::ScrollView* sv = scroll_.get();
  if (!p || !sv || children_.empty()) return;
  float extents = static_cast<float>(itemSize) * static_cast<float>(children_.size()) * 0.5f;
  engine::ui::Corners c = p->worldCorners();
  // Brings the panel corners into this object's space, where the children's local positions can be
  // compared with them.
  for (auto& v : c) v = transform().InverseTransformPoint(v);
  engine::Vec3 center = engine::Vec3::Lerp(c[0], c[2], 0.5f);
  bool allWithinRange = true;
  int axis = horizontal_ ? 0 : 1;
  auto comp = [axis](engine::Vec3 v) { return axis == 0 ? v.x : v.y; };
  float min = comp(c[0]) - static_cast<float>(itemSize), max = comp(c[2]) + static_cast<float>(itemSize);
  for (std::size_t i = 0; i < children_.size(); ++i) {
    engine::Transform* t = children_[i];
    engine::Vec3 pos = t->localPosition();
    float distance = comp(pos) - comp(center);
    if (distance < -extents || distance > extents) {
      float shift = distance < -extents ? extents * 2 : -extents * 2;
      if (axis == 0) pos.x += shift;
      else pos.y += shift;
      // The index comes from the position after the shift. If the data has no such line, the child
      // stays where it is and is not bound again.
      int realIndex = VariantRoundHalfEven(comp(pos) / static_cast<float>(itemSize));
      if (Within(realIndex)) {
        t->SetLocalPosition(pos);
        UpdateItem(t, static_cast<int>(i));
      } else {
        allWithinRange = false;
      }
    } else if (firstTime()) {
      UpdateItem(t, static_cast<int>(i));
    }
    // The visible range reaches one itemSize past the panel on both sides, so a line is shown
    // before it scrolls in.
    if (cullContent) {
      float at = comp(t->localPosition());
      Cull(t, at > min && at < max, static_cast<int>(i) <= maxIndex);
    }
  }
  // The view is held within its panel only when some child could not move, which means an end of
  // the data is near.
  sv->restrictWithinPanel = !allWithinRange;
}

// Children past maxIndex are not reported. In a vertical list the real index falls downwards: y =
// -200 with size 100 gives -2.
void VUIWrapContent::UpdateItem(engine::Transform* item, int index) {
  if (!onInitializeItem || index > maxIndex) return;
  engine::ui::ScrollView* sv = scroll_.get();
  bool vertical = sv && sv->movement == engine::ui::ScrollView::Movement::Vertical;
  float at = vertical ? item->localPosition().y : item->localPosition().x;
  onInitializeItem(&item->object(), index, VariantRoundHalfEven(at / static_cast<float>(itemSize)));
}
