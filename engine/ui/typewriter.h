// Reveals a label's text a few characters at a time (scaled game time), then fires onFinished.
#pragma once

#include "engine/core/object.h"
#include "engine/ui/callbacks.h"

namespace engine::ui {

class Label;

class Typewriter : public Component {
 public:
  int charsPerSecond = 20;
  // Seconds before the first character shows.
  float delayOnStart = 0;
  Callbacks<> onFinished;
  static Typewriter* current;

  bool isActive() const { return active_; }
  // Starts again from no characters (also on enable).
  void ResetToBeginning();
  // Shows everything now and fires onFinished.
  void Finish();

  void OnEnable() override { ResetToBeginning(); }
  // Removed half-way, it leaves the whole text shown (without finishing).
  void OnDestroy() override;
  void Update() override;
  std::string_view TypeName() const override { return "Typewriter"; }

 private:
  Label* label() const;
  void Done();
  bool active_ = false;
  double elapsed_ = 0;
};

}  // namespace engine::ui
