/*
 * Arranges child transforms in a grid of equal cells or in a table sized by its blocks, and
 * springs a scroll view so that one child sits in its centre. Both layouts run the same course:
 * gather the children, sort them, place them from the origin, shift by the pivot, constrain to the
 * panel, then fire onReposition. Centring starts from a finished drag or from Start, picks the
 * nearest active child and hands the target to a spring.
 */
#include "engine/ui/grid.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"

namespace engine::ui {

bool SortByName(Transform* a, Transform* b) { return a->object().name() < b->object().name(); }
bool SortHorizontal(Transform* a, Transform* b) { return a->localPosition().x < b->localPosition().x; }
bool SortVertical(Transform* a, Transform* b) { return a->localPosition().y > b->localPosition().y; }

namespace {
std::vector<Transform*> Children(const Transform& t, bool includeInactive) {
  std::vector<Transform*> out;
  for (int i = 0; i < t.childCount(); ++i) {
    Transform* c = t.GetChild(i);
    // A child being destroyed may still be attached; counting it would leave a hole in the layout.
    if (c->object().destroying()) continue;
    // The child's own flag is tested, so a hidden parent does not empty the layout.
    if (!includeInactive && !c->object().activeSelf()) continue;
    out.push_back(c);
  }
  return out;
}

// A template because Grid and Table declare separate Sorting enums with the same names. Stable
// sorts keep child order between equals, and Custom without a function leaves the list as it is.
template <class SortingT>
void SortList(std::vector<Transform*>& list, SortingT sorting, const std::function<bool(Transform*, Transform*)>& custom) {
  switch (sorting) {
    case SortingT::Alphabetic: std::stable_sort(list.begin(), list.end(), SortByName); break;
    case SortingT::Horizontal: std::stable_sort(list.begin(), list.end(), SortHorizontal); break;
    case SortingT::Vertical: std::stable_sort(list.begin(), list.end(), SortVertical); break;
    case SortingT::Custom:
      if (custom) std::stable_sort(list.begin(), list.end(), custom);
      break;
    case SortingT::None: break;
  }
}

void KeepInPanel(Component& c) {
  if (Panel* p = Panel::Find(&c.object())) p->ConstrainTargetToBounds(c.transform(), true);
}
}  // namespace

void Grid::Sort(std::vector<Transform*>& list) const { SortList(list, sorting, onCustomSort); }

std::vector<Transform*> Grid::GetChildList() const { return GetChildList(!hideInactive); }

std::vector<Transform*> Grid::GetChildList(bool includeInactive) const {
  auto list = Children(transform(), includeInactive);
  Sort(list);
  return list;
}

void Grid::Reposition() {
  // Cleared before the work, so that an onReposition handler that sets it gets another pass at a
  // later Update.
  repositionNow = false;
  auto list = GetChildList();
  int x = 0, y = 0, maxX = 0, maxY = 0;
  for (Transform* t : list) {
    float depth = t->localPosition().z;
    // x counts along a line and y counts lines; Vertical swaps the axes they drive. With 3 per
    // line and 200-unit cells, the fifth child has x 1, y 1 and lands at (200, -200).
    Vec3 pos = arrangement == Arrangement::Horizontal ? Vec3{cellWidth * x, -cellHeight * y, depth}
                                                      : Vec3{cellWidth * y, -cellHeight * x, depth};
    t->SetLocalPosition(pos);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    if (++x >= maxPerLine && maxPerLine > 0) {
      x = 0;
      ++y;
    }
  }
  // maxX and maxY are the last indices, so the span runs between cell origins: three columns of
  // 200 with a Center pivot shift by 200 and stand at -200, 0 and 200.
  if (pivot != Pivot::TopLeft) {
    Vec2 po = PivotOffset(pivot);
    float fx, fy;
    if (arrangement == Arrangement::Horizontal) {
      fx = maxX * cellWidth * po.x;
      fy = -maxY * cellHeight * (1 - po.y);
    } else {
      fx = maxY * cellWidth * po.x;
      fy = -maxX * cellHeight * (1 - po.y);
    }
    for (Transform* t : list) t->SetLocalPosition(t->localPosition() - Vec3{fx, fy, 0});
  }
  if (keepWithinPanel) KeepInPanel(*this);
  onReposition();
}

std::vector<Transform*> Table::GetChildList() const {
  auto list = Children(transform(), !hideInactive);
  SortList(list, sorting, onCustomSort);
  return list;
}

void Table::Reposition() {
  repositionNow = false;
  auto list = GetChildList();
  std::size_t n = list.size();
  std::size_t cols = columns > 0 ? static_cast<std::size_t>(columns) : 1;
  // Rounded up, so 7 children in 3 columns take 3 rows; with no column count each child is its own
  // row.
  std::size_t rows = (n + cols - 1) / cols;
  std::vector<Bounds> cell(n);
  std::vector<Bounds> colBounds(cols), rowBounds(rows);
  for (std::size_t i = 0; i < n; ++i) {
    Transform* t = list[i];
    Bounds b = CalculateRelativeWidgetBounds(*t, *t, !hideInactive);
    Vec3 s = t->localScale();
    // The bounds are in the child's own space; its scale brings them into the table's units.
    b.min = Vec3::Scale(b.min, s);
    b.max = Vec3::Scale(b.max, s);
    cell[i] = b;
    std::size_t c = columns > 0 ? i % cols : 0, r = columns > 0 ? i / cols : i;
    // Blocks are united by their offsets from their own pivots, so -50..50 and 0..100 in one
    // column make it 150 wide, not 100.
    colBounds[c].Encapsulate(b.min);
    colBounds[c].Encapsulate(b.max);
    rowBounds[r].Encapsulate(b.min);
    rowBounds[r].Encapsulate(b.max);
  }
  Vec2 po = PivotOffset(cellAlignment);
  float xOffset = 0, yOffset = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Transform* t = list[i];
    std::size_t c = columns > 0 ? i % cols : 0, r = columns > 0 ? i / cols : i;
    const Bounds& b = cell[i];
    const Bounds& cb = colBounds[c];
    const Bounds& rb = rowBounds[r];
    Vec3 pos = t->localPosition();
    // Left edge of the block at xOffset (+ padding), aligned inside its column.
    pos.x = xOffset + padding.x - b.min.x + (cb.size().x - b.size().x) * po.x;
    if (direction == Direction::Down)
      pos.y = -yOffset - padding.y - b.max.y - (rb.size().y - b.size().y) * (1 - po.y);
    else
      pos.y = yOffset + padding.y - b.min.y + (rb.size().y - b.size().y) * po.y;
    t->SetLocalPosition(pos);
    xOffset += cb.size().x + padding.x * 2;
    bool rowEnds = columns <= 0 || (i + 1) % cols == 0;
    if (rowEnds) {
      xOffset = 0;
      yOffset += rb.size().y + padding.y * 2;
    }
  }
  if (pivot != Pivot::TopLeft && n > 0) {
    Vec2 pp = PivotOffset(pivot);
    Bounds all = CalculateRelativeWidgetBounds(transform(), transform(), !hideInactive);
    float fx = all.size().x * pp.x, fy = -all.size().y * (1 - pp.y);
    for (Transform* t : list) t->SetLocalPosition(t->localPosition() - Vec3{fx, fy, 0});
  }
  if (keepWithinPanel) KeepInPanel(*this);
  onReposition();
}

// ---- CenterOnChild ----

ScrollView* CenterOnChild::scrollView() const { return GetComponentInParent<ScrollView>(); }

void CenterOnChild::OnEnable() {
  if (ScrollView* sv = scrollView()) {
    // Remembered so that OnDisable unhooks this same view even if the object has been moved under
    // another by then.
    hooked_ = sv;
    sv->centerOnChild = this;
    Ref<CenterOnChild> self(this);
    hookId_ = sv->onDragFinished.Add([self] {
      if (CenterOnChild* me = self.get(); me && me->enabled()) me->Recenter();
    });
  }
}

void CenterOnChild::Start() { Recenter(); }

void CenterOnChild::OnDisable() {
  if (ScrollView* sv = hooked_.get()) {
    sv->onDragFinished.Remove(hookId_);
    // Another CenterOnChild may have taken the slot since, so it is cleared only while it still
    // points here.
    if (sv->centerOnChild.get() == this) sv->centerOnChild.reset();
  }
  hooked_.reset();
}

void CenterOnChild::Recenter() {
  ScrollView* sv = scrollView();
  if (!sv || !sv->panel()) return;
  Corners c = sv->panel()->worldCorners();
  Vec3 centre = (c[0] + c[2]) * 0.5f;
  Transform* best = nullptr;
  float bestDist = 0;
  for (int i = 0; i < transform().childCount(); ++i) {
    Transform* t = transform().GetChild(i);
    if (!t->object().activeInHierarchy() || t->object().destroying()) continue;
    Vec3 d = t->position() - centre;
    // Squared distance is enough for comparing; on a tie the earlier child wins.
    float dist = d.x * d.x + d.y * d.y;
    if (!best || dist < bestDist) {
      best = t;
      bestDist = dist;
    }
  }
  if (best) CenterOn(best);
}

void CenterOnChild::CenterOn(Transform* target) {
  ScrollView* sv = scrollView();
  if (!sv || !target || !sv->panel()) return;
  Corners c = sv->panel()->worldCorners();
  Vec3 centre = (c[0] + c[2]) * 0.5f;
  Transform& pt = sv->transform();
  Vec3 offset = pt.InverseTransformPoint(target->position()) - pt.InverseTransformPoint(centre);
  if (!sv->canMoveHorizontally()) offset.x = 0;
  if (!sv->canMoveVertically()) offset.y = 0;
  offset.z = 0;
  // The offset is in the view's own space; the spring moves its local position (parent space).
  Vec3 parentOffset = Vec3::Scale(offset, pt.localScale());
  centered_ = Ref<Object>(&target->object());
  // Leftover drag speed would pull against the spring.
  sv->SetCurrentMomentum({});
  SpringPanel* sp = SpringPanel::Begin(&sv->object(), pt.localPosition() - parentOffset, springStrength);
  Ref<CenterOnChild> self(this);
  sp->onFinished.Add([self] {
    if (CenterOnChild* me = self.get()) me->onFinished();
  });
  // Fires as soon as the spring is set up; onFinished waits for the spring's own finish.
  onCenter(&target->object());
}

}  // namespace engine::ui
