/*
 * Subscribes a handler object to its event names and routes arriving events to `handler`. Dispatch
 * looks for a replacement under the object's dynamic class first, so derived classes are patched
 * separately. Unregister can remove the subscriptions because Listener() compares equal each time.
 */
#include "src/core/base_cs_event_handler.h"

#include "engine/lua/patch_points.h"
#include "src/core/singleton.h"

void BaseCSEventHandler::handler(const std::string&, const Values&) {}

void BaseCSEventHandler::Dispatch(const std::string& eventType, const Values& param) {
  if (!engine::lua::PatchPoints::Empty()) {
    std::string cls = singleton_detail::SimpleTypeName(typeid(*this));
    if (const auto* patch = engine::lua::PatchPoints::Find(cls.c_str(), "handler", 0)) {
      engine::lua::CallPatch<void>(*patch, this, eventType, &param);
      return;
    }
  }
  handler(eventType, param);
}

void BaseCSEventHandler::RegistEvent(const EventMemberList& members) {
  std::vector<std::string> names;
  names.reserve(members.size());
  for (const EventMember& m : members) names.push_back(m.value);
  listEventTypes_ = names;
  for (const std::string& name : names) Messenger::AddListener(name, Listener());
}

void BaseCSEventHandler::Unregister() {
  // Without a previous RegistEvent there is no list to walk.
  if (!listEventTypes_) return;
  for (const std::string& name : *listEventTypes_) Messenger::RemoveListener(name, Listener());
}
