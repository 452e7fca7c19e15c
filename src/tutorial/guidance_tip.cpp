/*
 * Shows a step's tip bubble beside its widget and, when the step names a fretwork widget, blocks
 * input around that widget with a collider mesh that has a hole in it. Bind has to run first,
 * since it stores the child references and the arrow's original shape. Set then writes the text,
 * lets updateRect place the tip, aims the arrow from the final position, and corrects the panel
 * depth a frame later. Without a fretwork widget the tip follows its target in LateUpdate. Work
 * put off to the next frame is tied to liftTicket_, so a newer placement or a Reset cancels it.
 */
#include "src/tutorial/guidance_tip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/box_collider.h"
#include "engine/ui/root.h"
#include "engine/ui/widget.h"
#include "src/core/defer.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/ui/ui_text.h"

void GuidanceTip::Bind() {
  auto child = [this](const char* path) { return object().Find(path); };
  if (engine::Object* o = child("Root")) Root = engine::Ref<engine::Object>(o);
  if (engine::Object* o = child("Root/Label")) TipLabel = engine::Ref<engine::ui::Label>(o->GetComponent<engine::ui::Label>());
  if (engine::Object* o = child("Root/Arrow")) Arrow = engine::Ref<engine::ui::Sprite>(o->GetComponent<engine::ui::Sprite>());
  // The arrow's sprite, size and place are stored because AimArrow overwrites them when it turns
  // the arrow down. Binding again while it is turned would store the wrong shape. The x offset is
  // kept without sign, as the flip decides the side.
  if (engine::ui::Sprite* a = Arrow.get()) {
    sideArrow_ = a->spriteName();
    sideArrowW_ = a->width();
    sideArrowH_ = a->height();
    sideArrowX_ = std::abs(a->transform().localPosition().x);
    sideArrowY_ = a->transform().localPosition().y;
  }
  if (engine::Object* o = child("Mask")) Mask = engine::Ref<engine::ui::Sprite>(o->GetComponent<engine::ui::Sprite>());
}

engine::ui::MeshCollider* GuidanceTip::collider() const { return object().GetComponent<engine::ui::MeshCollider>(); }

namespace {
// A child of the tip's root on the label's side: right of the anchor when flipped, left when not.
void MirrorX(engine::Transform& t, bool flipped) {
  engine::Vec3 p = t.localPosition();
  const float x = p.x < 0 ? -p.x : p.x;
  t.SetLocalPosition({flipped ? x : -x, p.y, p.z});
}
}  // namespace

void GuidanceTip::Set(const GuideRow* row, engine::Transform* target) {
  object().SetActive(true);
  engine::ui::Label* label = TipLabel.get();
  // A step without text hides the bubble but still goes through updateRect, so the hole and the
  // mask work without a tip.
  if (row->tipUiGuide.empty()) {
    if (label) label->SetText("");
    if (engine::Object* r = Root.get()) r->SetActive(false);
  } else {
    std::string text = UIText::GetTextByConfigId(row->tipUiGuide);
    // Config text holds a line break as the two characters backslash and n. Each pair shrinks to
    // one character, so searching on from at + 1 continues right behind the new line break.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) text.replace(at, 2, "\n");
    if (label) {
      label->SetText(text);
      // The pivot faces the anchor, so longer text grows away from the target: rightwards when
      // flipped, leftwards when not.
      label->SetRawPivot(row->isTipUiFlip ? engine::ui::Pivot::Left : engine::ui::Pivot::Right);
      label->transform().SetLocalPosition({row->isTipUiFlip ? TipLableOffset : -TipLableOffset, 0, 0});
    }
    // The bubble goes with its label to the other side.
    if (engine::Object* bg = Root.get() ? Root.get()->Find("Bg") : nullptr) MirrorX(bg->transform(), row->isTipUiFlip);
    if (engine::Object* r = Root.get()) r->SetActive(true);
  }
  // Must come before AimArrow, which measures from the positions that updateRect gives the tip and
  // its Root.
  updateRect(row, target);
  if (!row->tipUiGuide.empty()) AimArrow(row->isTipUiFlip);
  // A provisional depth for the first frame; UpdateDepth replaces it in the next one.
  if (auto* p = object().GetComponent<engine::ui::Panel>()) p->SetDepth(101);
  engine::Ref<GuidanceTip> self(this);
  Defer::Frames(1, [self] {
    if (GuidanceTip* t = self.get()) t->UpdateDepth();
  });
}

void GuidanceTip::updateRect(const GuideRow* row, engine::Transform* target) {
  engine::Transform* root = BeginnerGuidance::UIRoot();
  engine::Transform* fretwork = row->fretwork.empty() ? nullptr : BeginnerGuidance::FindTarget(root, row->fretwork);
  if (fretwork && !fretwork->object().activeInHierarchy()) fretwork = nullptr;  // no hole round a hidden widget
  if (fretwork) {
    follow_ = TransformRef();
    object().transform().SetParent(fretwork->parent(), false);
    object().transform().SetLocalPosition(fretwork->localPosition());
    adjustTransformLayer(fretwork, row->parentLevel);
    const engine::Vec3 pw = fretwork->position();
    // Taken after the tip has its final parent, because the mesh vertices are in the tip's own
    // space and reparenting can change that space.
    const engine::Vec3 pl = object().transform().InverseTransformPoint(pw);
    const engine::Vec2 p{pl.x, pl.y};
    engine::Vec2 hole{0, 0};
    bool make = false;
    if (auto* box = fretwork->object().GetComponent<engine::ui::BoxCollider>()) {
      // The box corners go through world space into the tip's space, so differing scales are
      // accounted for. Min and max cope with mirrored axes: corners at x = 50 and -30 still give a
      // width of 80.
      engine::Vec3 a = fretwork->TransformPoint(box->center - box->size * 0.5f);
      engine::Vec3 b = fretwork->TransformPoint(box->center + box->size * 0.5f);
      a = object().transform().InverseTransformPoint(a);
      b = object().transform().InverseTransformPoint(b);
      hole = {std::max(a.x, b.x) - std::min(a.x, b.x), std::max(a.y, b.y) - std::min(a.y, b.y)};
      make = true;
      auto* drag = fretwork->object().GetComponent<engine::ui::DragScrollView>();
      if (!drag) {
        // The hole follows the collider's centre; the tip moves with it.
      } else {
        // Scrolling is switched off while the step holds the widget in place; the former state is
        // kept for OnDisable to restore.
        dragItem = engine::Ref<engine::ui::DragScrollView>(drag);
        dragItemDragable = drag->enabled();
        drag->SetEnabled(false);
      }
      Mesh m = createMesh({p.x + box->center.x, p.y + box->center.y}, 10240, 10240, hole.x, hole.y);
      auto* c = collider();
      if (!c) c = object().AddComponent<engine::ui::MeshCollider>();
      c->SetMesh(std::move(m.vertices), std::move(m.indices));
      // The mesh for this route is already built round the collider's centre, so the shared build
      // below, which uses the widget's position, is skipped.
      make = false;
    } else {
      // Without a box collider the widget's drawn bounds give the hole. Bounds with a diagonal of
      // 1 or less, such as 0.5 by 0.5, make no mesh.
      engine::ui::Bounds bounds = engine::ui::CalculateRelativeWidgetBounds(*fretwork);
      engine::Vec3 s = bounds.size();
      if (s.x * s.x + s.y * s.y > 1) {
        hole = {s.x, s.y};
        make = true;
      }
    }
    if (make) {
      Mesh m = createMesh(p, 10240, 10240, hole.x, hole.y);
      auto* c = collider();
      if (!c) c = object().AddComponent<engine::ui::MeshCollider>();
      c->SetMesh(std::move(m.vertices), std::move(m.indices));
    }
    // Lifting waits a frame, and the number tells whether it is still wanted: if this call took 5
    // and Reset has since made it 6, the callback does nothing.
    const int ticket = ++liftTicket_;
    engine::Ref<GuidanceTip> self(this);
    TransformRef lift(fretwork);
    Defer::Frames(1, [self, lift, ticket] {
      GuidanceTip* t = self.get();
      if (t && t->liftTicket_ == ticket) t->createMiddleLayerAndMask(lift.get());
    });
  } else {
    // Without a hole, what an earlier step left must go: raising the ticket cancels a pending
    // lift, and the mask, the lifted panel and the blocking collider are removed at once.
    ++liftTicket_;
    follow_ = TransformRef();
    if (engine::ui::Sprite* m = Mask.get()) m->object().SetActive(false);
    if (engine::ui::Panel* p = lastPanel.get()) engine::DestroyImmediate(p);
    if (auto* c = collider()) engine::DestroyImmediate(c);
    if (!target && root) target = root->Find(row->endTargetDisplay);
    if (target) {
      object().transform().SetParent(target->parent(), false);
      object().transform().SetLocalPosition(target->localPosition());
      adjustTransformLayer(&object().transform(), row->parentLevel);
      // Following copies local positions, which can be compared only between siblings. If
      // adjustTransformLayer moved the tip to a higher parent, it stays where it was put.
      if (object().transform().parent() == target->parent()) follow_ = TransformRef(target);
    }
  }
  // Shifts the bubble relative to the tip's origin, which stays on the widget. A list with one or
  // two values puts the bubble on the origin itself.
  if (!row->tipUiPositions.empty())
    if (engine::Object* r = Root.get())
      r->transform().SetLocalPosition(row->tipUiPositions.size() >= 3
                                          ? engine::Vec3{static_cast<float>(row->tipUiPositions[0]),
                                                         static_cast<float>(row->tipUiPositions[1]),
                                                         static_cast<float>(row->tipUiPositions[2])}
                                          : engine::Vec3{});
}

void GuidanceTip::LateUpdate() {
  engine::Transform* target = follow_.get();
  // The parents are compared again here because either of the two may have been moved since the
  // follow was set up.
  if (!target || target->parent() != object().transform().parent()) return;
  const engine::Vec3 at = target->localPosition(), now = object().transform().localPosition();
  // Keeps the tip's own z and writes just when x or y differ.
  if (at.x != now.x || at.y != now.y) object().transform().SetLocalPosition({at.x, at.y, now.z});
}

// The arrow points at the tip's origin, which stands on the target: from the bubble's side (the
// label's side, mirrored with it) while the target is level with the bubble, from the bubble's
// bottom edge, above the target, when the step puts the bubble higher than the target.
void GuidanceTip::AimArrow(bool flipped) {
  engine::ui::Sprite* a = Arrow.get();
  engine::Object* r = Root.get();
  if (!a || !r) return;
  engine::Object* bgObject = r->Find("Bg");
  auto* bg = bgObject ? bgObject->GetComponent<engine::ui::Sprite>() : nullptr;
  // The tip's origin, seen from the bubble's space, is the point to aim at.
  const engine::Vec3 aim = r->transform().InverseTransformPoint(object().transform().position());
  const float z = a->transform().localPosition().z;
  if (bg) {
    const engine::Vec3 b = bgObject->transform().localPosition();
    const float halfW = static_cast<float>(bg->width()) * 0.5f, halfH = static_cast<float>(bg->height()) * 0.5f;
    // With a bubble centred at y = 0 and 80 high, the bottom edge is at -40: a target at -60 turns
    // the arrow down, one at -30 keeps it at the side.
    if (aim.y < b.y - halfH) {
      // Turned down: the side arrow's width is its height now. It stands wholly on the bottom
      // edge, so it reaches a target under the bubble's last few units too.
      const float inset = std::min(halfW, static_cast<float>(sideArrowH_) * 0.5f);
      a->SetSpriteName("tip_arrow_down");
      a->SetDimensions(sideArrowH_, sideArrowW_);
      a->flip = flipped ? engine::ui::Sprite::Flip::Horizontally : engine::ui::Sprite::Flip::Nothing;
      // With a half width of 100 and an inset of 15, a target at x = 140 puts the arrow at 85, so
      // it doesn't stick out past the corner. Since inset is at most halfW, the lower bound can't
      // exceed the upper one, which std::clamp requires. The + 1 overlaps the edge by one unit.
      a->transform().SetLocalPosition({std::clamp(aim.x, b.x - halfW + inset, b.x + halfW - inset),
                                       b.y - halfH - static_cast<float>(sideArrowW_) * 0.5f + 1, z});
      return;
    }
  }
  // Undoes an earlier downward turn. The guards leave the sprite as it is when Bind stored no name
  // or size.
  if (!sideArrow_.empty()) a->SetSpriteName(sideArrow_);
  if (sideArrowW_ > 0 && sideArrowH_ > 0) a->SetDimensions(sideArrowW_, sideArrowH_);
  a->flip = flipped ? engine::ui::Sprite::Flip::Horizontally : engine::ui::Sprite::Flip::Nothing;
  a->transform().SetLocalPosition({flipped ? sideArrowX_ : -sideArrowX_, sideArrowY_, z});
}

// Levels 1 to 3 count from the parent of t, so level 1 attaches the tip to t's grandparent. Other
// values leave the tip's parent unchanged.
void GuidanceTip::adjustTransformLayer(engine::Transform* t, int l) {
  if (!t || l < 1 || l > 3) return;
  engine::Transform* a = t->parent();
  for (int i = 0; i < l && a; ++i) a = a->parent();
  object().transform().SetParent(a, true);
}

// Fills eight vertices from index i: the outer corners, then the hole's corners, both from bottom
// left round to top left. w and h are half sizes round the origin, while vW and vH are full sizes
// round p.
void GuidanceTip::createVerts(std::vector<engine::Vec3>& verts, int i, float z, float w, float h, engine::Vec2 p,
                              float vW, float vH) {
  verts[i + 0] = {-w, -h, z};
  verts[i + 1] = {w, -h, z};
  verts[i + 2] = {w, h, z};
  verts[i + 3] = {-w, h, z};
  verts[i + 4] = {p.x - vW / 2, p.y - vH / 2, z};
  verts[i + 5] = {p.x + vW / 2, p.y - vH / 2, z};
  verts[i + 6] = {p.x + vW / 2, p.y + vH / 2, z};
  verts[i + 7] = {p.x - vW / 2, p.y + vH / 2, z};
}

GuidanceTip::Mesh GuidanceTip::createMesh(engine::Vec2 p, float w, float h, float vW, float vH) {
  Mesh m;
  m.vertices.resize(16);
  createVerts(m.vertices, 0, 0, w, h, p, vW, vH);
  createVerts(m.vertices, 8, -9.8f, w, h, p, vW, vH);
  // The rows are the front ring, the back ring, the outer walls and the hole's walls. No triangle
  // spans 4-5-6-7 or 12-13-14-15, which is what leaves the hole open.
  m.indices = {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0,
               8, 12, 13, 8, 13, 9, 9, 13, 14, 9, 14, 10, 10, 14, 15, 10, 15, 11, 11, 15, 12, 11, 12, 8,
               3, 2, 10, 3, 10, 11, 2, 1, 9, 2, 9, 10, 1, 0, 8, 1, 8, 9, 0, 3, 11, 0, 11, 8,
               7, 6, 14, 7, 14, 15, 6, 5, 13, 6, 13, 14, 5, 4, 12, 5, 12, 13, 4, 7, 15, 4, 15, 12};
  return m;
}

void GuidanceTip::createMiddleLayerAndMask(engine::Transform* fretwork) {
  if (engine::ui::Sprite* m = Mask.get()) m->object().SetActive(true);
  // Removed immediately, before the new panel is added, so a widget lifted twice in a row doesn't
  // carry two panels.
  if (engine::ui::Panel* p = lastPanel.get()) engine::DestroyImmediate(p);
  if (!fretwork) return;
  auto* panel = fretwork->object().AddComponent<engine::ui::Panel>();
  panel->SetDepth(10000);
  panel->sortingLayerName = "EFX";
  lastPanel = engine::Ref<engine::ui::Panel>(panel);
  // Switching the widget off and on sends it through disable and enable with the new panel already
  // in place.
  fretwork->object().SetActive(false);
  fretwork->object().SetActive(true);
}

// Returns one more than the highest depth among the visible panels of the layer: depths 3 and 7
// give 8. The start value of 0 means the result is at least 1, also without a UI root.
int GuidanceTip::NextPanelDepth(const std::string& layerName) {
  int best = 0;
  engine::Object* uiRoot = engine::ui::Root::FindRootObject();
  if (!uiRoot) return 1;
  for (engine::ui::Panel* p : uiRoot->GetComponentsInChildren<engine::ui::Panel>(false)) {
    if (!p->object().activeInHierarchy() || p->sortingLayerName != layerName) continue;
    if (p->object().name() == "high_depth_level_panel") continue;
    bool skip = false;
    for (engine::Component* c : p->object().components()) {
      // Panels are left out by the type names of components on the same object, so renaming one of
      // these types changes the depth that comes out.
      std::string_view n = c->TypeName();
      if (n == "UIAnimationHelper" || n == "UIDragDropRoot" || n == "ItemInfoTipHelper") skip = true;
    }
    if (!skip) best = std::max(best, p->depth());
  }
  return best + 1;
}

void GuidanceTip::UpdateDepth() {
  auto* panel = object().GetComponent<engine::ui::Panel>();
  if (!panel) return;
  // The tip's own panel is part of the search below, so its depth is lowered first; otherwise its
  // old value, such as the 101 from Set, would push the result up with each call.
  panel->SetDepth(1);
  panel->sortingLayerName = "";
  // Takes the sorting layer of the nearest ancestor panel, or the empty name if there is none.
  // This must precede NextPanelDepth, which counts panels of that layer alone.
  for (engine::Transform* a = object().transform().parent(); a; a = a->parent())
    if (auto* p = a->object().GetComponent<engine::ui::Panel>()) {
      panel->sortingLayerName = p->sortingLayerName;
      break;
    }
  panel->SetDepth(NextPanelDepth(panel->sortingLayerName));
}

void GuidanceTip::Reset() {
  // Cancels a lift that is still waiting for its frame, which would otherwise add a new panel
  // after this one is destroyed.
  ++liftTicket_;
  if (engine::ui::Panel* p = lastPanel.get()) engine::DestroyImmediate(p);
}

void GuidanceTip::OnDisable() {
  // Gives the scroll view back the state it had before the step. The reference is then cleared, so
  // a second disable doesn't overwrite a state set in the meantime.
  if (auto* d = dragItem.get()) d->SetEnabled(dragItemDragable);
  dragItem = engine::Ref<engine::ui::DragScrollView>();
}
