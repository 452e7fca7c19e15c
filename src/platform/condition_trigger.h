// Runs its action once every registered condition name has been reported; Reset starts over.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

class ConditionTrigger {
 public:
  explicit ConditionTrigger(std::function<void()> onMet) : onMet_(std::move(onMet)) {}

  void RegisterCondition(const std::string& name);
  // Marks the name as met; names that are no condition are ignored.
  void Report(const std::string& name);
  // Forgets what was reported, so the action can run again.
  void Reset();
  bool met() const { return fired_; }

 private:
  std::function<void()> onMet_;
  std::vector<std::string> conditions_;
  std::set<std::string> reported_;
  bool fired_ = false;
};
