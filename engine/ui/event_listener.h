// Callbacks for the toolkit's pointer messages on one object (see camera.h for when each fires).
// Get(object) returns the object's listener, adding one when it has none.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"

namespace engine::ui {

class EventListener : public Component {
 public:
  EventListener();

  Callbacks<Object*> onClick, onDoubleClick, onSubmit, onDragStart, onDragEnd;
  Callbacks<Object*, bool> onHover, onPress, onSelect, onTooltip;
  Callbacks<Object*, Vec2> onDrag;
  Callbacks<Object*, Object*> onDragOver, onDragOut, onDrop;
  Callbacks<Object*, float> onScroll;

  static EventListener* Get(Object* object);

  std::string_view TypeName() const override { return "EventListener"; }

 private:
  void OnClick() { onClick(&object()); }
  void OnDoubleClick() { onDoubleClick(&object()); }
  void OnSubmit() { onSubmit(&object()); }
  void OnDragStart() { onDragStart(&object()); }
  void OnDragEnd() { onDragEnd(&object()); }
  void OnHover(bool v) { onHover(&object(), v); }
  void OnPress(bool v) { onPress(&object(), v); }
  void OnSelect(bool v) { onSelect(&object(), v); }
  void OnTooltip(bool v) { onTooltip(&object(), v); }
  void OnDrag(Vec2 d) { onDrag(&object(), d); }
  void OnDragOver(Object* o) { onDragOver(&object(), o); }
  void OnDragOut(Object* o) { onDragOut(&object(), o); }
  void OnDrop(Object* o) { onDrop(&object(), o); }
  void OnScroll(float d) { onScroll(&object(), d); }
};

// Named lists of callbacks (the template-set kind of listener): each fires with no arguments.
class EventTrigger : public Component {
 public:
  EventTrigger();
  Callbacks<> onHoverOver, onHoverOut, onPress, onRelease, onSelect, onDeselect, onClick, onDoubleClick,
      onDragStart, onDragEnd, onDragOver, onDragOut, onDrag;
  std::string_view TypeName() const override { return "EventTrigger"; }

 private:
  void OnHover(bool v) { v ? onHoverOver() : onHoverOut(); }
  void OnPress(bool v) { v ? onPress() : onRelease(); }
  void OnSelect(bool v) { v ? onSelect() : onDeselect(); }
  void OnClick() { onClick(); }
  void OnDoubleClick() { onDoubleClick(); }
  void OnDragStart() { onDragStart(); }
  void OnDragEnd() { onDragEnd(); }
  void OnDragOver(Object*) { onDragOver(); }
  void OnDragOut(Object*) { onDragOut(); }
  void OnDrag(Vec2) { onDrag(); }
};

}  // namespace engine::ui
