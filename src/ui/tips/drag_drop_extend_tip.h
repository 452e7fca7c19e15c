// Dragging an item icon out of a list onto a target area of the same window. The item carries a
// tip template for its owner, tells the owner where it was dropped and lets it set up the clone
// that is dragged; the town map is in its icon-dragging mode meanwhile. A container accepts a drop
// only with the pointer inside its widget. The root removes whatever is dragged when the app loses
// focus or other UI needs the screen.
#pragma once

#include <functional>

#include "engine/assets/template.h"
#include "engine/ui/drag_drop.h"
#include "engine/ui/widget.h"

class UIDragDropItemExtendTip : public engine::ui::DragDropItem {
 public:
  using DropAction = std::function<void(UIDragDropItemExtendTip* item, engine::Object* itemObject, bool dropped)>;
  using CloneAction = std::function<void(UIDragDropItemExtendTip* source, UIDragDropItemExtendTip* clone)>;

  // The tip the owner shows while the item is pressed.
  engine::assets::TemplatePtr TipPrefab;

  void SetOnDragDropCallBack(DropAction action) { OnDragDropCallBack = std::move(action); }
  void SetOnCloneCallBack(CloneAction action) { OnCloneCallBack = std::move(action); }
  void SetTipPrefabPath(const std::string& path);

  std::string_view TypeName() const override { return "UIDragDropItemExtendTip"; }

 protected:
  void OnDragDropStart() override;
  void OnDragDropRelease(engine::Object* surface) override;
  void OnClone(engine::Object* original) override;
  std::unique_ptr<engine::ui::DragDropItem> MakeClone() const override;

 private:
  DropAction OnDragDropCallBack;
  CloneAction OnCloneCallBack;
};

class UIDragDropContainerExtendTip : public engine::ui::DragDropContainer {
 public:
  // The accepting area; without one every drop counts.
  engine::Ref<engine::ui::Widget> Widget;
  // lastPos is not used: the pointer's current position decides.
  bool IsDropOnMe(engine::Vec2 lastPos) const;
  std::string_view TypeName() const override { return "UIDragDropContainerExtendTip"; }
};

class UIDragDropRoot : public engine::ui::DragDropRoot {
 public:
  static engine::Transform* root() { return engine::ui::DragDropRoot::root(); }
  // Sends "OnDestroyByClickOtherUI" once to each child the root has now; a child that does not
  // leave stays (no endless loop).
  static void OnDestroyByClickOtherUI();
  static void DestoryChildren() { engine::ui::DragDropRoot::DestroyChildren(); }
  std::string_view TypeName() const override { return "UIDragDropRoot"; }
};
