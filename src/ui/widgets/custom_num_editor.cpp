/*
 * Edits a bounded number with two buttons. A press starts a routine that steps the value until
 * release; both these steps and UpdateValue end in ChangValue, which clamps, redraws and notifies.
 * At most one hold routine runs at a time, tracked by hold_.
 */
#include "src/ui/widgets/custom_num_editor.h"

#include <algorithm>

#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "src/ui/widgets/custom_button.h"

void CustomNumEditor::Awake() {
  auto find = [this](engine::Ref<engine::Object>& slot, const char* name) {
    if (!slot) slot = engine::Ref<engine::Object>(object().Find(name));
  };
  find(SubButton, "SubButton");
  find(AddButton, "AddButton");
  find(Num, "Num");
  engine::Ref<CustomNumEditor> self(this);
  if (engine::Object* b = SubButton.get())
    if (auto* l = b->GetComponent<engine::ui::EventListener>())
      l->onPress.Set([self](engine::Object* o, bool v) {
        if (auto* e = self.get()) e->onSubPress(o, v);
      });
  if (engine::Object* b = AddButton.get())
    if (auto* l = b->GetComponent<engine::ui::EventListener>())
      l->onPress.Set([self](engine::Object* o, bool v) {
        if (auto* e = self.get()) e->onAddPress(o, v);
      });
}

void CustomNumEditor::UpdateValue(int tvalue, int tminvalue, int tmaxvalue, int tspeed) {
  Value = tvalue;
  MinValue = tminvalue;
  MaxValue = tmaxvalue;
  Speed = tspeed;
  // Ends a hold still running, so it cannot step the new value.
  UnRegistTimer();
  ChangValue(0);
}

void CustomNumEditor::ChangValue(int num) {
  Value += num;
  if (engine::Object* b = AddButton.get())
    if (auto* c = b->GetComponent<CustomButton>()) c->SetBtnEnable(Value < MaxValue);
  if (engine::Object* b = SubButton.get())
    if (auto* c = b->GetComponent<CustomButton>()) c->SetBtnEnable(MinValue < Value);
  // Clamping to MinValue last means it wins if the bounds cross.
  Value = std::max(std::min(Value, MaxValue), MinValue);
  if (engine::Object* n = Num.get())
    if (auto* l = n->GetComponent<engine::ui::Label>()) l->SetText("X" + std::to_string(Value));
  if (changeNotify) changeNotify(Value);
}

void CustomNumEditor::onAddPress(engine::Object*, bool pressed) {
  if (pressed) RegistTimer(+1);
  else UnRegistTimer();
}

void CustomNumEditor::onSubPress(engine::Object*, bool pressed) {
  if (pressed) RegistTimer(-1);
  else UnRegistTimer();
}

void CustomNumEditor::RegistTimer(int add) {
  bPressed = true;
  ChangeUnit = add;
  StopRoutine(hold_);
  hold_ = StartRoutine(DelayToRegistTimer());
}

void CustomNumEditor::UnRegistTimer() {
  bPressed = false;
  StopRoutine(hold_);
  hold_ = {};
}

engine::Routine CustomNumEditor::DelayToRegistTimer() {
  // The step comes before the first wait, so a short tap counts once. Held from 5 at Speed 10: 6
  // at once, 7 after 0.2 s, 8 after 0.3 s.
  ChangValue(ChangeUnit);
  co_await engine::Seconds(kFirstRepeatDelay);
  // Read once per hold, after the first delay; a later change of Speed applies from the next
  // press.
  const float interval = htime();
  while (bPressed) {
    ChangValue(ChangeUnit);
    co_await engine::Seconds(interval);
  }
}
