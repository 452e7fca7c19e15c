/*
 * Connects the toolkit's named messages to member handlers of two components, each of which
 * registers its handlers in its constructor, so an instance can receive messages as soon as it is
 * attached to an object. The strings must match the names the senders use, since delivery goes by
 * name.
 */
#include "engine/ui/event_listener.h"

namespace engine::ui {

EventListener::EventListener() {
  RegisterMessage("OnClick", &EventListener::OnClick);
  RegisterMessage("OnDoubleClick", &EventListener::OnDoubleClick);
  RegisterMessage("OnSubmit", &EventListener::OnSubmit);
  RegisterMessage("OnDragStart", &EventListener::OnDragStart);
  RegisterMessage("OnDragEnd", &EventListener::OnDragEnd);
  RegisterMessage("OnHover", &EventListener::OnHover);
  RegisterMessage("OnPress", &EventListener::OnPress);
  RegisterMessage("OnSelect", &EventListener::OnSelect);
  RegisterMessage("OnTooltip", &EventListener::OnTooltip);
  RegisterMessage("OnDrag", &EventListener::OnDrag);
  RegisterMessage("OnDragOver", &EventListener::OnDragOver);
  RegisterMessage("OnDragOut", &EventListener::OnDragOut);
  RegisterMessage("OnDrop", &EventListener::OnDrop);
  RegisterMessage("OnScroll", &EventListener::OnScroll);
}

EventListener* EventListener::Get(Object* object) {
  if (!object) return nullptr;
  // Reusing a listener already present keeps one per object through this path, so callers asking
  // for the same object share its handlers.
  if (auto* l = object->GetComponent<EventListener>()) return l;
  return object->AddComponent<EventListener>();
}

EventTrigger::EventTrigger() {
  // This set is smaller than the listener's: submit, tooltip, drop and scroll messages are not
  // registered here.
  RegisterMessage("OnHover", &EventTrigger::OnHover);
  RegisterMessage("OnPress", &EventTrigger::OnPress);
  RegisterMessage("OnSelect", &EventTrigger::OnSelect);
  RegisterMessage("OnClick", &EventTrigger::OnClick);
  RegisterMessage("OnDoubleClick", &EventTrigger::OnDoubleClick);
  RegisterMessage("OnDragStart", &EventTrigger::OnDragStart);
  RegisterMessage("OnDragEnd", &EventTrigger::OnDragEnd);
  RegisterMessage("OnDragOver", &EventTrigger::OnDragOver);
  RegisterMessage("OnDragOut", &EventTrigger::OnDragOut);
  RegisterMessage("OnDrag", &EventTrigger::OnDrag);
}

}  // namespace engine::ui
