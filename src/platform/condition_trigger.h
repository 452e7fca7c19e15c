// A set of named conditions with one callback: the callback runs when a trigger meets the last
// open condition. It runs again only after Reset or after a condition is registered anew.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class ConditionTrigger {
 public:
  ConditionTrigger() = default;
  explicit ConditionTrigger(std::function<void()> callback) : TriggerCallback(std::move(callback)) {}

  std::function<void()> TriggerCallback;

  // Adds the name as unmet, or marks it unmet again.
  void RegisterCondition(const std::string& name);
  // Removes the name; an absent name is ignored.
  void UnregisterCondition(const std::string& name);
  void Clear() { conditions_.clear(); }
  // Marks every condition unmet; the callback stays.
  void Reset();
  // Marks one registered, unmet condition met; when none is left open, runs the callback.
  void Trigger(const std::string& name);
  void Report(const std::string& name) { Trigger(name); }

  // Every registered condition is met (and there is at least one).
  bool met() const;
  bool IsMet(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, bool>> conditions_;  // registration order
};
