/*
 * Keeps one lazily created state holding the listener table, the permanent names and a helper
 * object. Adding and removing replace a name's shared list, while a broadcast holds on to the list
 * it fetched. When the helper is disabled it runs the cleanup, which spares permanent names.
 */
#include "src/core/messenger.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/format.h"
#include "engine/core/notice.h"
#include "engine/core/reset.h"

namespace {

struct State {
  std::map<std::string, Messenger::ListenerList> eventTable;
  std::vector<std::string> permanentMessages;
  engine::Ref<engine::Object> helper;
};

// Gives access to the state without creating it. A reset destroys listeners and permanent names
// alike, and the next use through S() starts afresh.
std::unique_ptr<State>& Slot() {
  static std::unique_ptr<State> state;
  static bool hooked = (engine::AddResetHook([] { state.reset(); }), true);
  (void)hooked;
  return state;
}

// The bus comes into being on its first use, together with its helper object.
State& S() {
  auto& slot = Slot();
  if (!slot) {
    // The slot is filled before the helper is made, so a bus call during that creation finds this
    // state instead of building a second one.
    slot = std::make_unique<State>();
    if (engine::App::HasCurrent()) {
      engine::Object* object = engine::Object::Create("MessengerHelper");
      object->AddComponent<MessengerHelper>();
      slot->helper = engine::Ref<engine::Object>(object);
    }
  }
  return *slot;
}

// Lists in the table are never null, so callers dereference them unchecked.
Messenger::ListenerList EmptyList() { return std::make_shared<const std::vector<CallbackDelegate>>(); }

}  // namespace

void Messenger::AddListener(const std::string& eventType, CallbackDelegate handler) {
  auto& table = S().eventTable;
  auto it = table.find(eventType);
  if (it == table.end()) it = table.emplace(eventType, EmptyList()).first;
  // A null handler leaves the entry present (and empty) but is never stored.
  if (!handler) return;
  // Copied rather than changed in place, because a running broadcast may still be walking the old
  // list.
  auto next = std::make_shared<std::vector<CallbackDelegate>>(*it->second);
  next->push_back(std::move(handler));
  it->second = std::move(next);
}

void Messenger::RemoveListener(const std::string& eventType, const CallbackDelegate& handler) {
  auto& table = S().eventTable;
  auto it = table.find(eventType);
  if (it == table.end())
    throw ListenerException(engine::Format(
        "Attempting to remove listener for type \"{0}\" but Messenger doesn't know about this event type.", eventType));
  if (it->second->empty())
    throw ListenerException(engine::Format(
        "Attempting to remove listener with for event type \"{0}\" but current listener is null.", eventType));
  const auto& list = *it->second;
  // Searches from the back, so of equal handlers the latest added goes. For [a, b, a], removing a
  // gives distance 3, less 1, so index 2 is erased. A handler that is not found changes nothing
  // and raises no error.
  auto found = std::find(list.rbegin(), list.rend(), handler);
  if (found != list.rend()) {
    auto next = std::make_shared<std::vector<CallbackDelegate>>(list);
    next->erase(next->begin() + (std::distance(found, list.rend()) - 1));
    it->second = std::move(next);
  }
  // Dropping the emptied entry makes a later broadcast of this name return quietly instead of
  // throwing.
  if (it->second->empty()) table.erase(it);
}

void Messenger::Broadcast(const std::string& eventType, const Values& args) {
  // Published first, so the notice goes out even when the name has no listeners or a listener
  // throws.
  engine::Notices::Publish(eventType);
  auto& table = S().eventTable;
  auto it = table.find(eventType);
  if (it == table.end()) return;
  ListenerList list = it->second;  // taken once: changes during the broadcast affect later ones
  // An entry is empty here when only null handlers were added for the name.
  if (list->empty())
    throw BroadcastException(engine::Format(
        "Broadcasting message \"{0}\" but listeners have a different signature than the broadcaster.", eventType));
  // An error stops the broadcast and reaches the broadcaster; the hook or handler that broadcast
  // logs it (the frame goes on).
  for (const auto& listener : *list) listener(eventType, args);
}

void Messenger::MarkAsPermanent(const std::string& eventType) {
  auto& permanent = S().permanentMessages;
  if (std::find(permanent.begin(), permanent.end(), eventType) == permanent.end()) permanent.push_back(eventType);
}

void Messenger::Cleanup() {
  State& s = S();
  // Names are gathered first because erasing inside the loop would invalidate its iterator.
  std::vector<std::string> drop;
  for (auto& [name, list] : s.eventTable)
    if (std::find(s.permanentMessages.begin(), s.permanentMessages.end(), name) == s.permanentMessages.end())
      drop.push_back(name);
  for (auto& name : drop) s.eventTable.erase(name);
}

void Messenger::PrintEventTable() {
  for ([[maybe_unused]] auto& entry : S().eventTable) {
  }
}

// Returns the live table, creating the bus if needed; a reset leaves the reference dangling.
const std::map<std::string, Messenger::ListenerList>& Messenger::eventTable() { return S().eventTable; }
bool Messenger::HasEvent(const std::string& eventType) {
  const auto& slot = Slot();
  return slot && slot->eventTable.count(eventType) != 0;
}
const std::vector<std::string>& Messenger::permanentMessages() { return S().permanentMessages; }

void MessengerHelper::Awake() { engine::KeepAcrossScenes(&object()); }

void MessengerHelper::OnDisable() {
  // Only the bus's own helper cleans up, and only while the bus still exists.
  if (Slot() && Slot()->helper.get() == &object()) Messenger::Cleanup();
}
