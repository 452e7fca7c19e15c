#include "src/ui/widgets/ui_slide_gesture.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/camera.h"

UISlideGesture::UISlideGesture() { RegisterMessage("OnPress", &UISlideGesture::OnPress); }

int UISlideGesture::AddSlideGestureCallback(SlideGestureDelegate fn) {
  SlideGestureCallback.push_back({++nextId_, std::move(fn)});
  return nextId_;
}

void UISlideGesture::RemoveSlideGestureCallback(int id) {
  std::erase_if(SlideGestureCallback, [id](const Listener& l) { return l.id == id; });
}

void UISlideGesture::SetCanSliding(bool on) {
  m_CanSliding = on;
  if (!on) InterruptSlide();
}

void UISlideGesture::InterruptSlide() { m_IsSliding = false; }

void UISlideGesture::OnPress(bool isPressed) {
  if (!m_CanSliding) return;
  m_IsSliding = isPressed;
  if (!isPressed) return;
  m_IsFirstUpdateSlideGesture = true;
  m_BeginTouchScreen = engine::ui::Camera::lastEventPosition;
  m_CurrTouchScreen = m_LastTouchScreen = {};
}

void UISlideGesture::Update() {
  if (!m_IsSliding) return;
  m_LastTouchScreen = m_CurrTouchScreen;
  // The mean of every finger down (two fingers slide from their midpoint); with none down
  // (the slide outlived its touch) the last pointer position the toolkit saw.
  m_CurrTouchScreen = engine::ui::Camera::averageTouchPosition().value_or(engine::ui::Camera::lastEventPosition);
  engine::Vec2 offset = m_CurrTouchScreen - m_BeginTouchScreen;
  engine::Vec2 lastOffset{};
  if (m_IsFirstUpdateSlideGesture) m_IsFirstUpdateSlideGesture = false;
  else lastOffset = m_LastTouchScreen - m_CurrTouchScreen;
  const float d = engine::Time::deltaTime();
  float speed = d == 0 ? 0 : std::sqrt(lastOffset.x * lastOffset.x + lastOffset.y * lastOffset.y) / d;
  _OnUpdateSlideGesture(offset, lastOffset, speed);
  engine::Ref<UISlideGesture> self(this);
  auto listeners = SlideGestureCallback;
  for (auto& l : listeners) {
    // A listener may destroy the widget; the rest of this frame's report then stops.
    if (!self) break;
    l.fn(*this, offset, lastOffset, speed);
  }
}

void UINormalizedSlideGesture::_OnUpdateSlideGesture(engine::Vec2& slideOffset, engine::Vec2&, float&) {
  if (m_Range.x != 0) slideOffset.x /= m_Range.x;
  if (m_Range.y != 0) slideOffset.y /= m_Range.y;
}
