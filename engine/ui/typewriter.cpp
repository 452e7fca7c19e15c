/*
 * Reveals a label's text over time by raising its count of visible characters. ResetToBeginning
 * arms it, Update advances it, and Done shows the full text and runs onFinished.
 */
#include "engine/ui/typewriter.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/current_scope.h"
#include "engine/ui/label.h"

namespace engine::ui {

Typewriter* Typewriter::current = nullptr;

Label* Typewriter::label() const { return GetComponent<Label>(); }

void Typewriter::ResetToBeginning() {
  active_ = true;
  elapsed_ = 0;
  if (Label* l = label()) l->SetVisibleCharacters(0);
}

void Typewriter::Update() {
  if (!active_) return;
  Label* l = label();
  if (!l) return;
  elapsed_ += Time::deltaTime();
  double shown = (elapsed_ - delayOnStart) * charsPerSecond;
  // With a delay of 0.5 and 20 characters per second, 1 second shows 10. The small addition keeps
  // a product just below a whole number from losing a character.
  int count = shown <= 0 ? 0 : static_cast<int>(std::floor(shown + 1e-9));
  if (count >= l->characterCount()) {
    Done();
    return;
  }
  l->SetVisibleCharacters(count);
}

void Typewriter::OnDestroy() {
  // Leaves the label showing all its text if the typewriter goes away midway.
  if (Label* l = label()) l->SetVisibleCharacters(-1);
}

void Typewriter::Finish() {
  if (active_) Done();
}

void Typewriter::Done() {
  // Cleared before onFinished, so a callback may call ResetToBeginning and start over.
  active_ = false;
  if (Label* l = label()) l->SetVisibleCharacters(-1);
  CurrentScope<Typewriter> scope(current, this);
  onFinished();
}

}  // namespace engine::ui
