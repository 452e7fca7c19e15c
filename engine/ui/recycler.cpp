/*
 * Runs the pool of lines from panel movement: start-up sorts and places the lines, makes one wrap
 * pass, then ties that pass to the panel's clip moves. Sorting also looks up the panel and scroll
 * view, so it has to come before wrapping and hooking, which do nothing without them. A line's
 * slot in children_ is its wrap index; wrapping changes its position but not its slot.
 */
#include "engine/ui/recycler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/camera.h"
#include "engine/ui/grid.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widget.h"

namespace engine::ui {
namespace {
// nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5 gives
// 4.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// A panel on this object wins over one found from the parent. panel_ and scroll_ are stored even
// when the result is false.
bool Recycler::CacheScrollView() {
  Panel* p = object().parent() ? Panel::Find(object().parent()) : nullptr;
  if (Panel* own = GetComponent<Panel>()) p = own;
  panel_ = p;
  ScrollView* sv = p ? p->GetComponent<ScrollView>() : nullptr;
  scroll_ = sv;
  if (!sv) return false;
  if (sv->movement == ScrollView::Movement::Horizontal) horizontal_ = true;
  else if (sv->movement == ScrollView::Movement::Vertical) horizontal_ = false;
  else return false;
  return true;
}

void Recycler::Start() {
  SortBasedOnScrollMovement();
  WrapContent();
  HookPanel();
  // Cleared only after the first pass, which must also report lines that did not move.
  firstTime_ = false;
}

void Recycler::HookPanel() {
  if (Panel* p = panel_.get(); p && scroll_.get()) {
    // Dropping the earlier hook first keeps a repeated call from wrapping twice per clip move.
    p->onClipMove.Remove(clipHook_);
    Ref<Recycler> self(this);
    clipHook_ = p->onClipMove.Add([self](Panel*) {
      if (Recycler* me = self.get(); me && me->isActiveAndEnabled()) me->WrapContent();
    });
  }
}

void Recycler::OnDestroy() {
  if (Panel* p = panel_.get()) p->onClipMove.Remove(clipHook_);
}

void Recycler::SortBasedOnScrollMovement() {
  if (!CacheScrollView()) return;
  children_.clear();
  for (int i = 0; i < transform().childCount(); ++i) {
    Transform* t = transform().GetChild(i);
    if (t->object().destroying() || (hideInactive && !t->object().activeInHierarchy())) continue;
    children_.push_back(t);
  }
  // Stable, so lines that compare equal keep their child order.
  std::stable_sort(children_.begin(), children_.end(), horizontal_ ? SortHorizontal : SortVertical);
  ResetChildPositions();
}

void Recycler::SortAlphabetically() {
  if (!CacheScrollView()) return;
  children_.clear();
  for (int i = 0; i < transform().childCount(); ++i) {
    Transform* t = transform().GetChild(i);
    if (t->object().destroying() || (hideInactive && !t->object().activeInHierarchy())) continue;
    children_.push_back(t);
  }
  std::stable_sort(children_.begin(), children_.end(), SortByName);
  ResetChildPositions();
}

void Recycler::ResetChildPositions() {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Transform* t = children_[i];
    float d = static_cast<float>(i) * itemSize;
    t->SetLocalPosition(horizontal_ ? Vec3{d, 0, 0} : Vec3{0, -d, 0});
    UpdateItem(t, static_cast<int>(i));
  }
}

void Recycler::Cull(Transform* t, bool inView, bool inUse) {
  Object* line = &t->object();
  // Removing the line before adding it again prevents duplicates, and entries for destroyed
  // objects go too.
  std::erase_if(culled_, [line](const Ref<Object>& r) { return r.get() == nullptr || r.get() == line; });
  if (inUse && !inView) culled_.push_back(Ref<Object>(line));
  // Tested after the culled list is updated, so a pressed line outside the view is listed yet
  // stays active.
  if (Camera::IsPressed(line)) return;
  bool visible = inView && inUse;
  if (line->activeSelf() != visible) line->SetActive(visible);
}

namespace {
// The widgets of o and of its active descendants, o's own active state aside.
void EncapsulateAsShown(const Object& o, const Mat4& toRel, Bounds& b) {
  for (auto* w : o.GetComponents<Widget>())
    if (w->enabled())
      for (auto& v : w->worldCorners()) b.Encapsulate(toRel.MultiplyPoint(v));
  for (auto& child : o.children())
    if (!child->destroying() && child->activeSelf()) EncapsulateAsShown(*child, toRel, b);
}
}  // namespace

void Recycler::EncapsulateCulledLines(const Transform& relativeTo, Bounds& b) const {
  if (culled_.empty()) return;
  Mat4 toRel = relativeTo.worldToLocal();
  for (Transform* t : children_) {
    const Object& line = t->object();
    if (line.destroying() || line.activeSelf()) continue;
    auto isLine = [&line](const Ref<Object>& r) { return r.get() == &line; };
    if (std::any_of(culled_.begin(), culled_.end(), isLine)) EncapsulateAsShown(line, toRel, b);
  }
}

void Recycler::WrapContent() {
  Panel* p = panel_.get();
  ScrollView* sv = scroll_.get();
  if (!p || !sv || children_.empty()) return;
  float extents = static_cast<float>(itemSize) * static_cast<float>(children_.size()) * 0.5f;
  Corners c = p->worldCorners();
  // The corners go into this object's local space, to compare with the lines' local positions.
  for (auto& v : c) v = transform().InverseTransformPoint(v);
  Vec3 center = Vec3::Lerp(c[0], c[2], 0.5f);
  bool allWithinRange = true;
  float ext2 = extents * 2;
  int axis = horizontal_ ? 0 : 1;
  auto comp = [axis](Vec3 v) { return axis == 0 ? v.x : v.y; };
  float min = comp(c[0]) - itemSize, max = comp(c[2]) + itemSize;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Transform* t = children_[i];
    Vec3 pos = t->localPosition();
    float distance = comp(pos) - comp(center);
    // With 5 lines of 100, extents is 250: a line at -260 from the centre moves by 500 to 240,
    // while one at exactly 250 stays.
    if (distance < -extents || distance > extents) {
      float shift = distance < -extents ? ext2 : -ext2;
      if (axis == 0) pos.x += shift;
      else pos.y += shift;
      int realIndex = RoundHalfEven(comp(pos) / itemSize);
      if (Allowed(realIndex)) {
        t->SetLocalPosition(pos);
        UpdateItem(t, static_cast<int>(i));
      } else {
        // The refused line keeps its old position and is tried again on the next pass.
        allWithinRange = false;
      }
    } else if (firstTime_) {
      UpdateItem(t, static_cast<int>(i));
    }
    if (cullContent) {
      // Read again from the transform, because pos holds the shifted place even when the move was
      // refused.
      float at = comp(t->localPosition());
      Cull(t, at > min && at < max);
    }
  }
  sv->restrictWithinPanel = !allWithinRange;
  sv->InvalidateBounds();
}

void Recycler::UpdateItem(Transform* item, int index) {
  if (!onInitializeItem) return;
  ScrollView* sv = scroll_.get();
  bool vertical = sv && sv->movement == ScrollView::Movement::Vertical;
  // On a vertical view a line at y -200 with item size 100 has real index -2.
  float at = vertical ? item->localPosition().y : item->localPosition().x;
  onInitializeItem(&item->object(), index, RoundHalfEven(at / itemSize));
}

}  // namespace engine::ui
