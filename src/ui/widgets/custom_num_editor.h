// The number editor: a value with subtract and add buttons, bounds and hold-to-repeat. Holding a
// button changes the value at once, again after 0.2 s, then Speed times a second (game time)
// until it is released. Children found by name when it is created, each optional: "SubButton",
// "AddButton" (their CustomButton, when they carry one, shows whether a step is possible) and
// "Num" (label "X<value>").
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "engine/core/routine.h"

class CustomNumEditor : public engine::Component {
 public:
  static constexpr float kFirstRepeatDelay = 0.2f;

  int MinValue = 0, MaxValue = 100;
  int Speed = 10;  // repeats per second; must be positive
  int Value = 0;
  bool bPressed = false;
  int ChangeUnit = 0;
  std::function<void(int value)> changeNotify;
  engine::Ref<engine::Object> SubButton, AddButton, Num;

  void UpdateValue(int tvalue, int tminvalue, int tmaxvalue, int tspeed);
  // Adds num, sets the buttons' enabled state from the unclamped sum, clamps, shows and notifies
  // (also for a change of 0).
  void ChangValue(int num);
  float htime() const { return 1.0f / static_cast<float>(Speed); }

  void Awake() override;
  std::string_view TypeName() const override { return "CustomNumEditor"; }

 private:
  void onAddPress(engine::Object*, bool pressed);
  void onSubPress(engine::Object*, bool pressed);
  void RegistTimer(int add);
  void UnRegistTimer();
  engine::Routine DelayToRegistTimer();

  engine::RoutineHandle hold_;
};
