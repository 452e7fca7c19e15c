// The launch's widgets over the UI toolkit. LoadingPanel (the object tagged "LoadingPanel") draws
// the loading-screen model each frame: background and logo, the bar with its percentage and the
// butterfly, the tip, the resource version and the device id. LaunchDialogPanel draws the
// launch driver's message box with its confirm and, for the download prompt, cancel button;
// taps on its mask never reach what lies below.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace app {

class LoadingPanel : public engine::Component {
 public:
  static constexpr const char* kTag = "LoadingPanel";
  // Butterfly height on the bar.
  static constexpr float kButterflyY = -600;
  void Awake() override;
  void LateUpdate() override { Draw(); }
  // Mirrors the model into the widgets (also called by tests without a frame).
  void Draw();
  // Fills the bar in as many end-of-frame steps as whole frame times (measured now) fit into
  // `duration`; the last step gives 1 and ends the showing. Stops a fill already running.
  void StartTimedFill(float duration);
  void StopFill() { StopAllRoutines(); }
  // The loading panel of the scene, if there is one.
  static LoadingPanel* Find();
  std::string_view TypeName() const override { return "LoadingPanel"; }

 private:
  engine::Routine TimedFill(float duration);
};

class LaunchDialogPanel : public engine::Component {
 public:
  static constexpr const char* kName = "LaunchDialog";
  void Awake() override;
  void LateUpdate() override { Draw(); }
  void Draw();
  std::string_view TypeName() const override { return "LaunchDialogPanel"; }
};

// The UI root (the object tagged "GuiRoot", made with its camera when there is none) with the
// loading panel and the launch dialog under it; made once, kept across scene loads.
class LaunchScreens {
 public:
  static constexpr int kVirtualWidth = 1136;
  static constexpr int kVirtualHeight = 640;
  static engine::Object* UiRoot();
  static void Ensure();
};

}  // namespace app
