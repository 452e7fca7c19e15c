// Drag and drop. A DragDropItem follows the finger once a drag starts (or a clone of it does,
// with cloneOnDrag), lives under the DragDropRoot while dragged, and on release goes into the
// DragDropContainer under the finger (or back to where it came from; a clone is destroyed).
// Subclasses hook each phase: CanStartDrag, OnDragDropStart, OnDragDropMove, OnDragDropRelease,
// OnDragDropEnd and OnClone (called on the clone right after it was made).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine::ui {

class DragDropContainer;

class DragDropItem : public Component {
 public:
  enum class Restriction { None, Horizontal, Vertical };

  DragDropItem();

  Restriction restriction = Restriction::None;
  bool cloneOnDrag = false;
  bool interactable = true;

  bool isDragging() const { return dragging_; }
  // The container of the last release, none when it fell elsewhere.
  DragDropContainer* lastContainer() const { return lastContainer_.get(); }
  bool droppedInContainer() const { return lastContainer_.get() != nullptr; }
  // Screen position of the last release.
  Vec2 releasePosition() const { return releasePosition_; }

  // Ends the drag now as if released over surface.
  void StopDragging(Object* surface);

  std::string_view TypeName() const override { return "DragDropItem"; }

 protected:
  virtual bool CanStartDrag() { return interactable; }
  virtual void OnDragDropStart();
  virtual void OnDragDropMove(Vec2 screenDelta);
  virtual void OnDragDropRelease(Object* surface);
  virtual void OnDragDropEnd() {}
  virtual void OnClone(Object* /*original*/) {}
  // Makes the component of the clone (subclasses return their own type with their settings).
  virtual std::unique_ptr<DragDropItem> MakeClone() const;
  void CopySettingsTo(DragDropItem& other) const;

 private:
  void OnPress(bool down);
  void OnDragStart();
  void OnDrag(Vec2 delta);
  void OnDragEnd();
  void OnDestroyByClickOtherUI();
  void StartDragging();

  bool dragging_ = false;
  // Made by StartDragging as the dragged copy of another item: destroyed at release.
  bool isClone_ = false;
  Ref<Object> originalParent_;
  Ref<DragDropContainer> lastContainer_;
  Vec2 releasePosition_{};
};

// A place items may be dropped into; they go under reparentTarget (else this object).
class DragDropContainer : public Component {
 public:
  Ref<Object> reparentTarget;
  std::string_view TypeName() const override { return "DragDropContainer"; }
};

// Parent of whatever is being dragged. One enabled root at a time.
class DragDropRoot : public Component {
 public:
  static Transform* root();
  // Sends "OnDestroyByClickOtherUI" to each child until none is left.
  static void DestroyAllClones();
  // Detaches and destroys every child of the root.
  static void DestroyChildren();
  // The first component of kind T below the root, inactive objects included.
  template <class T>
  static T* FindBelow() {
    Transform* r = root();
    return r ? r->object().GetComponentInChildren<T>(true) : nullptr;
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override {
    if (!focused) DestroyChildren();
  }
  std::string_view TypeName() const override { return "DragDropRoot"; }
};

// Copies an object tree for dragging: objects (name, tag, layer, active, transform) and the
// toolkit's widgets, colliders, panels and drag items with their settings. Other components are
// not copied (callbacks and game state belong to the owner, which sets up the clone).
Object* CloneWidgetTree(const Object& source, Object* parent);

}  // namespace engine::ui
