// Base of the feature event handlers: long-lived plain objects whose one virtual method `handler`
// serves every name of their event class and tells the names apart by the name it receives.
//
//   class DepotHandler : public BaseCSEventHandler {
//    public:
//     DepotHandler() { RegistEvent<DepotEvent>(); }
//     void handler(const std::string& eventType, const Values& param) override;
//   };
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/core/event_members.h"
#include "src/core/messenger.h"

class BaseCSEventHandler {
 public:
  virtual ~BaseCSEventHandler() = default;
  BaseCSEventHandler() = default;
  BaseCSEventHandler(const BaseCSEventHandler&) = delete;
  BaseCSEventHandler& operator=(const BaseCSEventHandler&) = delete;

  virtual void handler(const std::string& eventType, const Values& param);
  // What the bus calls: a hot-fix replacement registered for the handler's class and "handler"
  // (object, event name, arguments) runs instead of `handler`.
  void Dispatch(const std::string& eventType, const Values& param);

  // Removes the names the last RegistEvent subscribed; other subscriptions stay.
  void Unregister();

  // The names the last RegistEvent subscribed, in order; none before the first call.
  const std::optional<std::vector<std::string>>& m_ListEventTypes() const { return listEventTypes_; }

 protected:
  template <class EventClass>
  void RegistEvent() {
    RegistEvent(EventClass::Members());
  }
  void RegistEvent(const EventMemberList& members);
  // The bus listener bound to this object's dispatch (equal on every call).
  CallbackDelegate Listener() { return CallbackDelegate::Bind(this, &BaseCSEventHandler::Dispatch); }

 private:
  std::optional<std::vector<std::string>> listEventTypes_;
};
