// A press-and-drag on a widget as a stream of slide reports: every frame while it is held, how
// far the touch moved since the press, how far it moved in the last frame (reversed) and how
// fast. It decides nothing; listeners act on the reports and may end the slide.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/object.h"

class UISlideGesture : public engine::Component {
 public:
  using SlideGestureDelegate =
      std::function<void(UISlideGesture& slideGesture, engine::Vec2 offset, engine::Vec2 lastOffset, float slideSpeed)>;

  UISlideGesture();

  // Listeners, called in the order added; Add returns an id for Remove.
  int AddSlideGestureCallback(SlideGestureDelegate fn);
  void RemoveSlideGestureCallback(int id);
  std::size_t slideGestureCallbackCount() const { return SlideGestureCallback.size(); }

  bool canSliding() const { return m_CanSliding; }
  // false also ends a slide in progress.
  void SetCanSliding(bool on);
  void InterruptSlide();
  bool isSliding() const { return m_IsSliding; }
  engine::Vec2 beginTouchScreen() const { return m_BeginTouchScreen; }
  engine::Vec2 currentTouchScreen() const { return m_CurrTouchScreen; }
  engine::Vec2 lastTouchScreen() const { return m_LastTouchScreen; }

  // The toolkit's press and release of the widget.
  virtual void OnPress(bool isPressed);

  void Update() override;
  std::string_view TypeName() const override { return "UISlideGesture"; }

 protected:
  // May change the values before the listeners see them.
  virtual void _OnUpdateSlideGesture(engine::Vec2& slideOffset, engine::Vec2& lastSlideOffset, float& slideSpeed) {
    (void)slideOffset, (void)lastSlideOffset, (void)slideSpeed;
  }

 private:
  bool m_CanSliding = true;
  bool m_IsSliding = false;
  engine::Vec2 m_BeginTouchScreen{}, m_CurrTouchScreen{}, m_LastTouchScreen{};
  bool m_IsFirstUpdateSlideGesture = true;
  struct Listener {
    int id;
    SlideGestureDelegate fn;
  };
  std::vector<Listener> SlideGestureCallback;
  int nextId_ = 0;
};

// The same gesture with the total offset divided by a range per axis (an axis of 0 is kept).
class UINormalizedSlideGesture : public UISlideGesture {
 public:
  engine::Vec2 range() const { return m_Range; }
  void SetRange(engine::Vec2 r) { m_Range = r; }
  std::string_view TypeName() const override { return "UINormalizedSlideGesture"; }

 protected:
  void _OnUpdateSlideGesture(engine::Vec2& slideOffset, engine::Vec2& lastSlideOffset, float& slideSpeed) override;

 private:
  engine::Vec2 m_Range{};
};
