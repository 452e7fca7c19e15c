/*
 * Moves an item, or a copy of it, with the finger and settles it on release. The camera's messages
 * drive it: the start puts the item under the current root, moves shift it by the pixel delta, and
 * the end looks for a container from the object under the finger upward. The dragging_ flag ties
 * these steps together, so a move or an end without a started drag does nothing. The tree copy at
 * the top serves cloneOnDrag, where the copy gets its own item component and the source stays in
 * place.
 */
#include "engine/ui/drag_drop.h"

#include "engine/core/reset.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"

namespace engine::ui {
namespace {
Ref<DragDropRoot>& RootRef() {
  static Ref<DragDropRoot> r;
  // The static initializer registers the reset hook once, on the first call, however often the
  // reference is fetched; the hook empties it so that no root carries over a reset.
  static bool hooked = (AddResetHook([] { r.reset(); }), true);
  (void)hooked;
  return r;
}

void Reposition(Object* o) {
  if (!o) return;
  if (auto* g = o->GetComponent<Grid>()) g->Reposition();
  if (auto* t = o->GetComponent<Table>()) t->Reposition();
}

void CopyWidget(const Widget& from, Widget& to) {
  to.SetRawPivot(from.pivot());
  to.SetDimensions(from.width(), from.height());
  to.SetDepth(from.depth());
  to.SetColor(from.color());
  to.autoResizeBoxCollider = from.autoResizeBoxCollider;
}

void CopyComponents(const Object& from, Object& to) {
  for (Component* c : from.components()) {
    if (auto* l = dynamic_cast<const Label*>(c)) {
      auto* n = to.AddComponent<Label>();
      CopyWidget(*l, *n);
      n->SetSupportEncoding(l->supportEncoding());
      n->SetFontSize(l->fontSize());
      n->SetOverflowMethod(l->overflowMethod());
      n->SetMaxLineCount(l->maxLineCount());
      n->SetSpacing(l->spacingX(), l->spacingY());
      n->alignment = l->alignment;
      n->effectStyle = l->effectStyle;
      n->effectColor = l->effectColor;
      n->SetText(l->text());
    } else if (auto* s = dynamic_cast<const Sprite*>(c)) {
      auto* n = to.AddComponent<Sprite>();
      CopyWidget(*s, *n);
      n->SetAtlas(s->atlasName());
      n->SetSpriteName(s->spriteName());
      n->type = s->type;
      n->fillDirection = s->fillDirection;
      n->invert = s->invert;
      n->flip = s->flip;
      n->SetFillAmount(s->fillAmount());
    } else if (auto* t = dynamic_cast<const Texture*>(c)) {
      auto* n = to.AddComponent<Texture>();
      CopyWidget(*t, *n);
      n->SetTexture(t->mainTexture());
      n->keepAspectRatio = t->keepAspectRatio;
      // The exact type test copies plain widgets alone. A widget subclass not handled above is
      // left out rather than turned into a bare Widget that has lost its behaviour.
      n->SetUvRect(t->uvRect());
    } else if (auto* w = dynamic_cast<const Widget*>(c); w && typeid(*w) == typeid(Widget)) {
      CopyWidget(*w, *to.AddComponent<Widget>());
    } else if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
      auto* n = to.AddComponent<BoxCollider>();
      n->center = b->center;
      n->size = b->size;
      n->SetEnabled(b->enabled());
    } else if (auto* p = dynamic_cast<const Panel*>(c)) {
      auto* n = to.AddComponent<Panel>();
      n->SetDepth(p->depth());
      n->SetAlpha(p->alpha());
      n->clipping = p->clipping;
      n->clipSoftness = p->clipSoftness;
      n->SetBaseClipRegion(p->baseClipRegion());
      n->SetClipOffset(p->clipOffset());
      n->sortingLayerName = p->sortingLayerName;
      n->sortingOrder = p->sortingOrder;
    } else if (auto* d = dynamic_cast<const DragDropItem*>(c)) {
      (void)d;  // made by the item itself (MakeClone)
    }
  }
}

Object* CloneTree(const Object& source, Object* parent) {
  Object* o = Object::Create(source.name(), parent);
  o->SetTag(source.tag());
  o->SetLayer(source.layer());
  o->transform().SetLocalPosition(source.transform().localPosition());
  o->transform().SetLocalRotation(source.transform().localRotation());
  o->transform().SetLocalScale(source.transform().localScale());
  CopyComponents(source, *o);
  for (auto& child : source.children())
    if (!child->destroying()) CloneTree(*child, o);
  // The active flag is set last, once the components and children are in place; an inactive source
  // therefore gives an inactive copy with a complete subtree.
  o->SetActive(source.activeSelf());
  return o;
}
}  // namespace

Object* CloneWidgetTree(const Object& source, Object* parent) { return CloneTree(source, parent); }

// ---- DragDropItem ----

DragDropItem::DragDropItem() {
  RegisterMessage("OnPress", &DragDropItem::OnPress);
  RegisterMessage("OnDragStart", &DragDropItem::OnDragStart);
  RegisterMessage("OnDrag", &DragDropItem::OnDrag);
  RegisterMessage("OnDragEnd", &DragDropItem::OnDragEnd);
  RegisterMessage("OnDestroyByClickOtherUI", &DragDropItem::OnDestroyByClickOtherUI);
}

std::unique_ptr<DragDropItem> DragDropItem::MakeClone() const {
  auto item = std::make_unique<DragDropItem>();
  CopySettingsTo(*item);
  return item;
}

void DragDropItem::CopySettingsTo(DragDropItem& other) const {
  // A clone must not clone again when dragged, so cloneOnDrag is switched off whatever the source
  // has.
  other.restriction = restriction;
  other.cloneOnDrag = false;
  other.interactable = interactable;
}

void DragDropItem::OnPress(bool) {}

void DragDropItem::OnDragStart() {
  if (!enabled() || dragging_ || !CanStartDrag()) return;
  StartDragging();
}

void DragDropItem::StartDragging() {
  if (!cloneOnDrag) {
    dragging_ = true;
    OnDragDropStart();
    return;
  }
  // The copy starts beside the source, under the same parent, which OnDragDropStart then records
  // as its original parent.
  Object* clone = CloneWidgetTree(object(), object().parent());
  auto owned = MakeClone();
  DragDropItem* item = owned.get();
  clone->AddComponent(std::unique_ptr<Component>(std::move(owned)));
  // The finger now drags the clone.
  if (Camera::currentTouch) Camera::currentTouch->dragged = Ref<Object>(clone);
  // The flag goes on the clone's item, not on this one, so OnDrag and OnDragEnd reaching the
  // source return early. Both flags are set before the hooks run, so OnClone and OnDragDropStart
  // already see a dragged clone.
  item->dragging_ = true;
  item->isClone_ = true;
  item->OnClone(&object());
  item->OnDragDropStart();
}

void DragDropItem::OnDragDropStart() {
  originalParent_ = Ref<Object>(object().parent());
  lastContainer_.reset();
  // With its own collider off, the item does not hide what lies beneath the finger from the
  // pointer, and the release can find a container there.
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
  if (Transform* r = DragDropRoot::root()) transform().SetParent(r, true);
  // Runs after the item has moved to the root, so a grid or table at the old place lays out the
  // remaining children. Without a root the item stays under its parent.
  Reposition(originalParent_.get());
}

void DragDropItem::OnDrag(Vec2 delta) {
  if (!dragging_ || !enabled()) return;
  OnDragDropMove(delta);
}

void DragDropItem::OnDragDropMove(Vec2 d) {
  Camera* cam = Camera::currentCamera ? Camera::currentCamera : Camera::main();
  if (!cam) return;
  if (restriction == Restriction::Horizontal) d.y = 0;
  if (restriction == Restriction::Vertical) d.x = 0;
  // Subtracting two converted points cancels the camera's own offset and leaves the pure world
  // delta. If pixel (0, 0) maps to x = -2 and pixel (10, 0) to x = -1.9, a delta of 10 moves the
  // item by 0.1. Its z is kept.
  Vec3 a = cam->ScreenToWorldPoint({0, 0, 0});
  Vec3 b = cam->ScreenToWorldPoint({d.x, d.y, 0});
  transform().SetPosition(transform().position() + Vec3{b.x - a.x, b.y - a.y, 0});
}

void DragDropItem::OnDragEnd() {
  if (!dragging_) return;
  Object* surface = Camera::currentTouch ? Camera::currentTouch->current.get() : Camera::hoveredObject();
  StopDragging(surface);
}

void DragDropItem::StopDragging(Object* surface) {
  if (!dragging_) return;
  // Cleared before the hooks, so a nested call from one of them, or the finger's own drag end
  // after an early stop, returns at once. The release position is stored first too, so that
  // overrides can read it.
  dragging_ = false;
  releasePosition_ = Camera::lastEventPosition;
  OnDragDropRelease(surface);
  // Also runs after the release has passed the object to Destroy, so an override must not count on
  // the item living on.
  OnDragDropEnd();
}

void DragDropItem::OnDragDropRelease(Object* surface) {
  DragDropContainer* container = surface ? surface->GetComponentInParent<DragDropContainer>() : nullptr;
  // Stored before the clone is destroyed, so OnDragDropEnd can still tell where it was dropped.
  lastContainer_ = Ref<DragDropContainer>(container);
  if (isClone_ || cloneOnDrag || !originalParent_.get()) {
    // A clone (or an item whose home is gone) ends with the drag.
    if (isClone_ || cloneOnDrag || !container) {
      Destroy(&object());
      return;
    }
  }
  if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
  Object* target = container ? (container->reparentTarget.get() ? container->reparentTarget.get() : &container->object())
                             : originalParent_.get();
  transform().SetParent(&target->transform(), true);
  Reposition(target);
  // Both places need a new layout when the item changed parents; when it returned home, the call
  // above has already done it.
  if (originalParent_.get() != target) Reposition(originalParent_.get());
}

void DragDropItem::OnDestroyByClickOtherUI() {
  if (object().destroying()) return;
  dragging_ = false;
  // Leaving the root at once matters to DestroyAllClones, which checks the child count right after
  // sending the message.
  transform().SetParent(nullptr, true);
  Destroy(&object());
}

// ---- DragDropRoot ----

Transform* DragDropRoot::root() {
  DragDropRoot* r = RootRef().get();
  return r ? &r->transform() : nullptr;
}

void DragDropRoot::OnEnable() { RootRef() = Ref<DragDropRoot>(this); }

void DragDropRoot::OnDisable() {
  // Only the root now in the reference may clear it: if A and then B were enabled, disabling A
  // leaves B in place.
  if (RootRef().get() == this) RootRef().reset();
}

void DragDropRoot::DestroyAllClones() {
  Transform* r = root();
  // Each receiver leaves the root; stop if one does not, rather than loop forever.
  while (r && r->childCount() > 0) {
    Transform* first = r->GetChild(0);
    first->object().SendMessage("OnDestroyByClickOtherUI");
    if (r->childCount() > 0 && r->GetChild(0) == first) break;
  }
}

void DragDropRoot::DestroyChildren() {
  Transform* r = root();
  while (r && r->childCount() > 0) {
    Transform* first = r->GetChild(0);
    // Detaching is what shortens the child list and lets the loop end; it does not depend on when
    // Destroy removes the object.
    first->SetParent(nullptr, true);
    Destroy(&first->object());
  }
}

}  // namespace engine::ui
