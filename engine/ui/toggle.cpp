/*
 * Keeps on/off state for toggles and makes those with the same non-zero group exclusive. Enabled
 * toggles sit in one shared list, which Set walks to switch group mates off before switching
 * itself on. Clicks go through SetValue, which applies the group rule and then calls Set. Until
 * Start has run, changes only land in startsActive.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/reset.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/current_scope.h"
#include "engine/ui/widget.h"

namespace engine::ui {

Toggle* Toggle::current = nullptr;

namespace {
std::vector<Toggle*>& Toggles() {
  static std::vector<Toggle*> toggles;
  // The static initializer registers the hook once, on first use, so a reset drops the list and
  // current together.
  static bool hooked = (AddResetHook([] { toggles.clear(); Toggle::current = nullptr; }), true);
  (void)hooked;
  return toggles;
}
}  // namespace

Toggle::Toggle() { RegisterMessage("OnClick", &Toggle::OnClick); }

void Toggle::OnEnable() { Toggles().push_back(this); }
void Toggle::OnDisable() { std::erase(Toggles(), this); }

void Toggle::Start() {
  started_ = true;
  bool state = startsActive;
  isActive_ = !state;  // so that Set below applies (and unchecks the group)
  Set(state, false);
  ShowCheckmark();
}

void Toggle::ShowCheckmark() {
  if (Widget* w = activeSprite.get()) w->SetAlpha(value() ? 1.0f : 0.0f);
}

void Toggle::OnClick() {
  if (!enabled()) return;
  if (auto* box = GetComponent<BoxCollider>(); box && !box->enabled()) return;
  // A click reaches only a shown toggle: one whose Start has not run yet starts now, so that the
  // click changes its state and is reported.
  if (!started_ && isActiveAndEnabled()) Start();
  SetValue(!value());
}

void Toggle::SetValue(bool v) {
  if (!started_) {
    startsActive = v;
    ShowCheckmark();
    return;
  }
  // Clicking the toggle that is on asks for false; in a group this is dropped unless
  // optionCanBeNone.
  if (group == 0 || v || optionCanBeNone) Set(v);
}

void Toggle::Set(bool state, bool notify) {
  if (validator && !validator(state)) return;
  if (!started_) {
    startsActive = state;
    ShowCheckmark();
    return;
  }
  if (isActive_ == state) return;
  if (group != 0 && state) {
    // Walks a copy, since an onChange handler may enable or disable toggles and so alter the list.
    // The others go off, and report it, before this one counts as on.
    for (Toggle* other : std::vector<Toggle*>(Toggles()))
      if (other != this && other->group == group && other->started_) other->Set(false, notify);
  }
  isActive_ = state;
  ShowCheckmark();
  // A change made inside a running onChange still takes effect but is not reported, which stops
  // handlers from triggering each other endlessly.
  if (notify && !current) {
    CurrentScope<Toggle> scope(current, this);
    onChange();
  }
}

Toggle* Toggle::GetActiveToggle(int group) {
  // Returns the first match in enabling order; toggles not yet started count by startsActive.
  for (Toggle* t : Toggles())
    if (t->group == group && t->value()) return t;
  return nullptr;
}

std::vector<Toggle*> Toggle::list() { return Toggles(); }

}  // namespace engine::ui
