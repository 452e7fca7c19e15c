#include "src/core/base_cs_event_handler.h"

void BaseCSEventHandler::handler(const std::string&, const Values&) {}

void BaseCSEventHandler::RegistEvent(const EventMemberList& members) {
  std::vector<std::string> names;
  names.reserve(members.size());
  for (const EventMember& m : members) names.push_back(m.value);
  listEventTypes_ = names;
  for (const std::string& name : names) Messenger::AddListener(name, Listener());
}

void BaseCSEventHandler::Unregister() {
  if (!listEventTypes_) return;
  for (const std::string& name : *listEventTypes_) Messenger::RemoveListener(name, Listener());
}
