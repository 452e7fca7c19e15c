/*
 * Keeps one shared loading model that callers change and widgets read. Show starts a showing and
 * hands back a setter bound to this object; each progress value goes to SetBarProgress, which
 * updates the bar or, from 1 up, ends the showing and runs the stored finish action. Input changes
 * go through SetInput to the installed switch. The switch, the device id source and the question
 * action live outside the model, so a reset of the model keeps them.
 */
#include "src/app/loading_screen.h"

#include <cstdio>

#include "engine/core/reset.h"

namespace app {

LoadingScreen& LoadingScreen::Current() {
  static LoadingScreen screen;
  // Registers the reset hook once, on the first call. The hook assigns into the same object, so
  // references and setters already handed out stay valid.
  static bool hooked = [] {
    engine::AddResetHook([] { screen = LoadingScreen{}; });
    return true;
  }();
  (void)hooked;
  return screen;
}

namespace {
std::function<void(bool)>& InputSwitch() {
  static std::function<void(bool)> inputSwitch;
  return inputSwitch;
}

std::function<std::string()>& DeviceIdSource() {
  static std::function<std::string()> source;
  return source;
}

std::function<void()>& QuestionAction() {
  static std::function<void()> action;
  return action;
}
}  // namespace

void LoadingScreen::SetQuestionAction(std::function<void()> action) { QuestionAction() = std::move(action); }

void LoadingScreen::OnClick_BtnQuestion() {
  if (QuestionAction()) QuestionAction()();
}

void LoadingScreen::SetInputSwitch(std::function<void(bool)> inputSwitch) { InputSwitch() = std::move(inputSwitch); }

void LoadingScreen::SetDeviceIdSource(std::function<std::string()> source) { DeviceIdSource() = std::move(source); }

std::string LoadingScreen::DeviceIdText() { return DeviceIdSource() ? DeviceIdSource()() : std::string(); }

void LoadingScreen::SetInput(bool enabled) {
  // Progress below 1 turns input off on each call, but the switch hears only of real changes.
  bool changed = input_ != enabled;
  input_ = enabled;
  if (changed && InputSwitch()) InputSwitch()(enabled);
}

LoadingScreen::Setter LoadingScreen::Show(bool keepBkgnd, std::function<void()> onFinished, std::string tip,
                                          float duration) {
  SetInput(false);
  visible_ = true;
  finishCalled_ = false;
  onFinished_ = std::move(onFinished);
  tip_ = std::move(tip);
  tipShown_ = !tip_.empty();
  duration_ = duration;
  background_ = keepBkgnd;
  return [this](float p) { SetBarProgress(p); };
}

void LoadingScreen::SetBarProgress(float progress) {
  if (progress >= 1) {
    bar_ = false;
    percent_.clear();
    tipShown_ = false;
    if (!finishCalled_) {
      // Set before the action runs, so a progress of 1 reported from inside it does not run it
      // again.
      finishCalled_ = true;
      if (onFinished_) {
        auto finish = onFinished_;  // the action may show the screen again
        finish();
      }
    }
    SetInput(true);
    return;
  }
  bar_ = true;
  value_ = progress;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(progress) * 100.0);
  percent_ = buf;
  // Maps 0..1 onto -1200..1200: progress 0.25 gives 600 - 1200 = -600.
  butterflyX_ = progress * 2400 - 1200;
  tipText_ = "[ffffffff]" + tip_ + "[-]";
  SetInput(false);
}

// Does not run the finish action; with keepBkgnd the screen stays visible without its bar.
void LoadingScreen::Close(bool keepBkgnd) {
  background_ = keepBkgnd;
  visible_ = keepBkgnd;
  bar_ = false;
  CloseChrysanthemun();
}

void LoadingScreen::CloseChrysanthemun() {
  tipShown_ = false;
  percent_.clear();
  SetInput(true);
}

std::string LoadingScreen::Describe() const {
  std::string line = "loading";
  if (background_) line += " [background]";
  if (bar_) line += " " + percent_;
  if (tipShown_ && bar_) line += " \"" + tip_ + "\"";
  return line;
}

}  // namespace app
