/*
 * Keeps named flags in a list that is searched by name, and runs the callback from the trigger
 * that turns the last open flag on.
 */
#include "src/platform/condition_trigger.h"

#include <algorithm>

namespace {
template <class List>
auto Find(List& list, const std::string& name) {
  return std::find_if(list.begin(), list.end(), [&name](const auto& c) { return c.first == name; });
}
}  // namespace

void ConditionTrigger::RegisterCondition(const std::string& name) {
  auto it = Find(conditions_, name);
  if (it == conditions_.end()) conditions_.emplace_back(name, false);
  else it->second = false;
}

// Removing the last open condition can make met() true but does not run the callback, which only
// Trigger does.
void ConditionTrigger::UnregisterCondition(const std::string& name) {
  auto it = Find(conditions_, name);
  if (it != conditions_.end()) conditions_.erase(it);
}

void ConditionTrigger::Reset() {
  for (auto& c : conditions_) c.second = false;
}

// Unknown or already met names stop here, so with A and B registered, triggering A, A, B runs the
// callback once, at B.
void ConditionTrigger::Trigger(const std::string& name) {
  auto it = Find(conditions_, name);
  if (it == conditions_.end() || it->second) return;
  it->second = true;
  if (!met()) return;
  // Copied first: the callback may change the trigger.
  if (auto callback = TriggerCallback) callback();
}

bool ConditionTrigger::met() const {
  // all_of is true for an empty list, hence the separate check.
  return !conditions_.empty() && std::all_of(conditions_.begin(), conditions_.end(), [](const auto& c) { return c.second; });
}

bool ConditionTrigger::IsMet(const std::string& name) const {
  auto it = Find(conditions_, name);
  return it != conditions_.end() && it->second;
}
