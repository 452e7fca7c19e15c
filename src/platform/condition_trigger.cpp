#include "src/platform/condition_trigger.h"

#include <algorithm>

void ConditionTrigger::RegisterCondition(const std::string& name) {
  if (std::find(conditions_.begin(), conditions_.end(), name) == conditions_.end()) conditions_.push_back(name);
}

void ConditionTrigger::Report(const std::string& name) {
  if (fired_ || std::find(conditions_.begin(), conditions_.end(), name) == conditions_.end()) return;
  reported_.insert(name);
  if (reported_.size() < conditions_.size()) return;
  fired_ = true;
  if (onMet_) onMet_();
}

void ConditionTrigger::Reset() {
  reported_.clear();
  fired_ = false;
}
