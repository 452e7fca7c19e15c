// The process-wide, string-keyed event bus. Listeners of a name are called synchronously in the
// order they were added; each receives the name and the broadcast's arguments. Every broadcast is
// also published as an engine notice, so the console's `until EVENT` sees game events.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/core/delegate.h"
#include "src/core/values.h"

using CallbackDelegate = Delegate<const std::string&, const Values&>;

class Messenger {
 public:
  class ListenerException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  class BroadcastException : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };
  // A listener list is immutable; adding or removing stores a new one, so a broadcast in progress
  // keeps calling the list it started with.
  using ListenerList = std::shared_ptr<const std::vector<CallbackDelegate>>;

  static void AddListener(const std::string& eventType, CallbackDelegate handler);
  static void RemoveListener(const std::string& eventType, const CallbackDelegate& handler);
  static void Broadcast(const std::string& eventType, const Values& args = {});
  static void MarkAsPermanent(const std::string& eventType);
  // Drops every name that is not permanent, with its listeners.
  static void Cleanup();
  static void PrintEventTable();

  static const std::map<std::string, ListenerList>& eventTable();
  // Does not make the bus: a holder taking its listeners off at its end finds none once it is gone.
  static bool HasEvent(const std::string& eventType);
  static const std::vector<std::string>& permanentMessages();
};

// Lives on "MessengerHelper" (kept across scene loads) and cleans the bus up when disabled, which
// happens when the application shuts down.
class MessengerHelper : public engine::Component {
 public:
  void Awake() override;
  void OnDisable() override;
  std::string_view TypeName() const override { return "MessengerHelper"; }
};
