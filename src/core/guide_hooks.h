// What the rooms below the tutorial ask of it and tell it. The tutorial room installs the
// answers (InstallTutorial); without it every question answers as a finished or switched-off
// tutorial would, and reports go nowhere but the log of reports.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "src/core/values.h"

namespace engine {
class Object;
}

struct GuideHooks {
  // A feature's action reported straight to the current step (BeginnerGuidance::OnMsgEvent).
  std::function<void(const std::string& eventType, const Values& args)> msgEvent;
  // The tutorial switch (IsEnableByGM), whether the truck, stand-selling and visit steps are
  // done, whether a field click is held back, whether a step is shown, the map-control lock.
  std::function<bool()> isEnabled, carRelatedFinished, flowerSellRelatedFinished, disablePlantBehaviour,
      hasCurrentGuide, disableMapControl, instructorActive;
  // The group and step shown now ({0, 0} when none).
  std::function<std::pair<int, int>()> currentGuide;
  // Whether the key step of a group is recorded; whether a level group is behind the player.
  std::function<bool(int group)> groupKeyCompleted, groupSkipLevel;
  // Locks map control for that many seconds (SetDisableMapContrl).
  std::function<void(float seconds)> setDisableMapControl;
  // The workshop's skip button: report the current step and go on (TellAndTry).
  std::function<void()> tellAndTry;
  // Whether the shown step ends in that window on a target whose path ends with that text.
  std::function<bool(const std::string& window, const std::string& targetEnd)> currentStepAims;
  // Things on the map moved to other cells: the arrow follows (RefreshStickyArrow).
  std::function<void()> refreshStickyArrow;
  // A draggable item was disabled: when none of its kind is left under the drag root, its
  // trigger backtracks (HelpToDoBackTrack).
  std::function<void(engine::Object* item, const std::function<bool(engine::Object&)>& isKind)> dragItemDisabled;

  static GuideHooks& Get();

  // Tells the tutorial that a draggable item of the kind was disabled.
  static void DragItemDisabled(engine::Object* item, const std::function<bool(engine::Object&)>& isKind);
  // Sends a tutorial message ("OnClickThing", "OnWaitThing", ...) to the triggers on a map thing.
  static void SendThing(engine::Object* thing, const std::string& message);
  // Reports an event straight to the tutorial (and to the log of reports).
  static void Report(const std::string& eventType, const Values& args = {});
  // Every report and broadcast tutorial event, oldest first (tests and the console read it).
  static std::vector<std::string>& Reported();

  // The answers with the defaults of a missing tutorial.
  static bool IsEnabled();
  static bool CarRelatedFinished();
  static bool FlowerSellRelatedFinished();
  static bool DisablePlantBehaviour();
  static bool HasCurrentGuide();
  static bool DisableMapControl();
  static bool InstructorGuideActive();
  static bool CurrentStepAims(const std::string& window, const std::string& targetEnd);
  static bool GroupKeyCompleted(int group);
  // While the tutorial is on and its flower-selling steps are open, stands, the cash register
  // and special indoor decorations are not moved, turned or stored.
  static bool HoldsSellingThings() { return IsEnabled() && !FlowerSellRelatedFinished(); }
};
