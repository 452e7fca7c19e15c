// The loading screen's state: background and logo, the tip line, the bar with its percentage,
// and whether player input is on. One showing runs from Show to the first progress of 1 or more
// (or Close); its finish action runs at most once per showing. The widgets draw this model.
#pragma once

#include <functional>
#include <string>

namespace app {

class LoadingScreen {
 public:
  using Setter = std::function<void(float)>;

  static LoadingScreen& Current();
  // The player's input switch, called with the new state whenever the screen turns input on or
  // off. The program points it at the UI's input blocking; without one only the model changes.
  static void SetInputSwitch(std::function<void(bool enabled)> inputSwitch);
  // The device id the screen's corner shows: the attribution logger's, which the platform room
  // installs; empty without one.
  static void SetDeviceIdSource(std::function<std::string()> source);
  static std::string DeviceIdText();
  // What the screen's question button does: the platform room opens the login help window.
  static void SetQuestionAction(std::function<void()> action);
  static void OnClick_BtnQuestion();

  // Shows the screen and returns the progress setter.
  Setter Show(bool keepBkgnd, std::function<void()> onFinished, std::string tip, float duration = -1);
  void SetBarProgress(float progress);
  // Hides the screen and closes the busy spinner.
  void Close(bool keepBkgnd);
  // The busy spinner shows nothing, as on the phone.
  void ShowChrysanthemum(bool /*withMask*/, const std::string& /*tip*/) {}
  // Closes the busy spinner: the tip line goes, the percentage empties and input comes back.
  void CloseChrysanthemun();

  bool visible() const { return visible_; }
  bool backgroundShown() const { return background_; }
  bool barShown() const { return bar_; }
  float barValue() const { return value_; }
  const std::string& percentText() const { return percent_; }
  bool tipShown() const { return tipShown_; }
  const std::string& tipText() const { return tipText_; }  // as drawn, colour tags included
  const std::string& tip() const { return tip_; }          // the tip of the current showing
  bool inputEnabled() const { return input_; }
  float butterflyX() const { return butterflyX_; }
  void SetVersionText(std::string text) { version_ = std::move(text); }
  const std::string& versionText() const { return version_; }
  // One line for the console's screen.
  std::string Describe() const;

 private:
  bool visible_ = false, background_ = false, bar_ = false, tipShown_ = false, input_ = true;
  bool finishCalled_ = false;
  void SetInput(bool enabled);
  float value_ = 0, butterflyX_ = 0, duration_ = -1;
  std::string tip_, tipText_, percent_, version_;
  std::function<void()> onFinished_;
};

}  // namespace app
