/*
 * Starts concrete tweens and connects them to the transform, widget or panel they change. Each
 * Begin goes through BeginFromCurrent, which gets a tween from BeginTween, reads the present value
 * into from, stores the target in to and lets Finish handle a zero or negative duration. Tween's
 * own stepping then drives OnUpdate.
 */
#include "engine/ui/tweens.h"

#include <cmath>

#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace engine::ui {
namespace {
// Zero duration: the end value now, finished, no callbacks (nothing "reached" the end).
template <class T>
T* Finish(T* t, float duration) {
  // Must run after from and to are set, as Sample applies them at once. Disabling keeps later
  // updates from stepping the tween to its end and firing callbacks.
  if (t && duration <= 0) {
    t->Sample(1, true);
    t->SetEnabled(false);
  }
  return t;
}
// Starts a T on the object from its current value toward `to`; `setup` runs before the current
// value is read (a position tween first chooses its space).
template <class T, class V, class Setup>
T* BeginFromCurrent(Object* object, float duration, V to, Setup setup) {
  auto* t = BeginTween<T>(object, duration);
  if (!t) return nullptr;
  // For a position tween this sets worldSpace, and value() below reads world or local coordinates
  // by it.
  setup(*t);
  t->from = t->value();
  t->to = to;
  return Finish(t, duration);
}
template <class T, class V>
T* BeginFromCurrent(Object* object, float duration, V to) {
  return BeginFromCurrent<T>(object, duration, to, [](T&) {});
}
// Under the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int TweensRoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// Reads the same space that SetValue writes; mixing them would make the object jump under a moved
// parent.
Vec3 TweenPosition::value() const { return worldSpace ? transform().position() : transform().localPosition(); }
void TweenPosition::SetValue(Vec3 v) {
  if (worldSpace) transform().SetPosition(v);
  else transform().SetLocalPosition(v);
}
TweenPosition* TweenPosition::Begin(Object* object, float duration, Vec3 pos, bool worldSpace) {
  return BeginFromCurrent<TweenPosition>(object, duration, pos, [&](TweenPosition& t) { t.worldSpace = worldSpace; });
}

TweenScale* TweenScale::Begin(Object* object, float duration, Vec3 scale) {
  return BeginFromCurrent<TweenScale>(object, duration, scale);
}

TweenRotation* TweenRotation::Begin(Object* object, float duration, Vec3 euler) {
  return BeginFromCurrent<TweenRotation>(object, duration, euler);
}

// The widget is looked up before the panel, in the same order as SetValue, so both touch one
// component. With neither, the value is 1 and setting does nothing.
float TweenAlpha::value() const {
  if (auto* w = GetComponent<Widget>()) return w->alpha();
  if (auto* p = GetComponent<Panel>()) return p->alpha();
  return 1;
}
void TweenAlpha::SetValue(float a) {
  if (auto* w = GetComponent<Widget>()) w->SetAlpha(a);
  else if (auto* p = GetComponent<Panel>()) p->SetAlpha(a);
}
TweenAlpha* TweenAlpha::Begin(Object* object, float duration, float alpha) {
  return BeginFromCurrent<TweenAlpha>(object, duration, alpha);
}

Color TweenColor::value() const {
  if (auto* w = GetComponent<Widget>()) return w->color();
  return Color::White();
}
void TweenColor::SetValue(Color c) {
  if (auto* w = GetComponent<Widget>()) w->SetColor(c);
}
TweenColor* TweenColor::Begin(Object* object, float duration, Color color) {
  return BeginFromCurrent<TweenColor>(object, duration, color);
}

// Without a widget the width reads as 0 and updates have no effect.
int TweenWidth::value() const {
  auto* w = GetComponent<Widget>();
  return w ? w->width() : 0;
}
void TweenWidth::OnUpdate(float f, bool) {
  // The blend is done in float and rounded last: from 100 to 105 at 0.5 is 102.5, set as 102.
  if (auto* w = GetComponent<Widget>()) w->SetWidth(TweensRoundHalfEven(from * (1 - f) + to * f));
}
TweenWidth* TweenWidth::Begin(Object* object, float duration, int width) {
  return BeginFromCurrent<TweenWidth>(object, duration, width);
}

int TweenHeight::value() const {
  auto* w = GetComponent<Widget>();
  return w ? w->height() : 0;
}
void TweenHeight::OnUpdate(float f, bool) {
  // Always computed from the endpoints, never from the present height, so rounding does not add up
  // over frames.
  if (auto* w = GetComponent<Widget>()) w->SetHeight(TweensRoundHalfEven(from * (1 - f) + to * f));
}
TweenHeight* TweenHeight::Begin(Object* object, float duration, int height) {
  return BeginFromCurrent<TweenHeight>(object, duration, height);
}

}  // namespace engine::ui
