// Feature event handler: subscribes to the four GameEnterEvent names. "GameEnterEvent_Reset"
// resets its condition trigger, every other name is reported to it; once the login has succeeded
// the trigger starts the fade-in of the rank journal's newspaper.
#pragma once

#include <functional>
#include <string>

#include "src/core/base_cs_event_handler.h"
#include "src/platform/condition_trigger.h"

class GameEnterEventHandler : public BaseCSEventHandler {
 public:
  GameEnterEventHandler();
  void handler(const std::string& eventType, const Values& param) override;
  const ConditionTrigger& trigger() const { return trigger_; }
  // What the login's success starts; the rank journal installs its newspaper pop-up here.
  static inline std::function<void()> onConditionMet;

 private:
  void OnConditionMet();
  ConditionTrigger trigger_;
};
