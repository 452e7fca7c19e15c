// Two components that turn UI moments into calls. EngineMessenger, set up in a template, sends
// a named message with a number to another object when its own widget gets the configured UI
// event. MonoUpdateListener calls its callback in the frame a touch ended anywhere on the
// screen (a tip closes on any tap).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/object.h"
#include "engine/core/ref.h"

class EngineMessenger : public engine::Component {
 public:
  enum class SendEventType { None = -1, Submit = 0, Click = 1, DoubleClick = 2, DragStart = 3, DragOver = 4, DragOut = 5, DragEnd = 6 };

  engine::Ref<engine::Object> Target;
  std::string MethodName;
  std::int32_t intValue = 0;
  SendEventType EType = SendEventType::Click;

  void Start() override;
  // Sends MethodName(intValue) to every component of Target that handles it; nothing without a
  // target or a name. The object argument (the widget that got the event) is not used.
  void SendMessage(engine::Object* go);
  void SendMessage() { SendMessage(&object()); }
  std::string_view TypeName() const override { return "EngineMessenger"; }
};

class MonoUpdateListener : public engine::Component {
 public:
  std::function<void()> OnClick;

  void OnEnable() override;
  void Update() override;
  std::string_view TypeName() const override { return "MonoUpdateListener"; }

 private:
  int seenReleases_ = 0;
};
