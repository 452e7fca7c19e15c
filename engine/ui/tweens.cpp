#include "engine/ui/tweens.h"

#include <cmath>

#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace engine::ui {
namespace {
// Zero duration: the end value now, finished, no callbacks (nothing "reached" the end).
template <class T>
T* Finish(T* t, float duration) {
  if (t && duration <= 0) {
    t->Sample(1, true);
    t->SetEnabled(false);
  }
  return t;
}
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

Vec3 TweenPosition::value() const { return worldSpace ? transform().position() : transform().localPosition(); }
void TweenPosition::SetValue(Vec3 v) {
  if (worldSpace) transform().SetPosition(v);
  else transform().SetLocalPosition(v);
}
TweenPosition* TweenPosition::Begin(Object* object, float duration, Vec3 pos, bool worldSpace) {
  auto* t = BeginTween<TweenPosition>(object, duration);
  if (!t) return nullptr;
  t->worldSpace = worldSpace;
  t->from = t->value();
  t->to = pos;
  return Finish(t, duration);
}

TweenScale* TweenScale::Begin(Object* object, float duration, Vec3 scale) {
  auto* t = BeginTween<TweenScale>(object, duration);
  if (!t) return nullptr;
  t->from = t->value();
  t->to = scale;
  return Finish(t, duration);
}

TweenRotation* TweenRotation::Begin(Object* object, float duration, Vec3 euler) {
  auto* t = BeginTween<TweenRotation>(object, duration);
  if (!t) return nullptr;
  t->from = t->value();
  t->to = euler;
  return Finish(t, duration);
}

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
  auto* t = BeginTween<TweenAlpha>(object, duration);
  if (!t) return nullptr;
  t->from = t->value();
  t->to = alpha;
  return Finish(t, duration);
}

Color TweenColor::value() const {
  if (auto* w = GetComponent<Widget>()) return w->color();
  return Color::White();
}
void TweenColor::SetValue(Color c) {
  if (auto* w = GetComponent<Widget>()) w->SetColor(c);
}
TweenColor* TweenColor::Begin(Object* object, float duration, Color color) {
  auto* t = BeginTween<TweenColor>(object, duration);
  if (!t) return nullptr;
  t->from = t->value();
  t->to = color;
  return Finish(t, duration);
}

int TweenWidth::value() const {
  auto* w = GetComponent<Widget>();
  return w ? w->width() : 0;
}
void TweenWidth::OnUpdate(float f, bool) {
  if (auto* w = GetComponent<Widget>()) w->SetWidth(RoundHalfEven(from * (1 - f) + to * f));
}
TweenWidth* TweenWidth::Begin(Object* object, float duration, int width) {
  auto* t = BeginTween<TweenWidth>(object, duration);
  if (!t) return nullptr;
  t->from = t->value();
  t->to = width;
  return Finish(t, duration);
}

int TweenHeight::value() const {
  auto* w = GetComponent<Widget>();
  return w ? w->height() : 0;
}
void TweenHeight::OnUpdate(float f, bool) {
  if (auto* w = GetComponent<Widget>()) w->SetHeight(RoundHalfEven(from * (1 - f) + to * f));
}
TweenHeight* TweenHeight::Begin(Object* object, float duration, int height) {
  auto* t = BeginTween<TweenHeight>(object, duration);
  if (!t) return nullptr;
  t->from = t->value();
  t->to = height;
  return Finish(t, duration);
}

}  // namespace engine::ui
