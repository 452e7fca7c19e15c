/*
 * Start hooks SendMessage to one listener event, picked by the EType of that moment; a later
 * change of EType does not move the hook, while Target, MethodName and intValue are read at each
 * send. MonoUpdateListener hooks nothing and compares the camera's release count in every Update.
 */
#include "src/core/engine_messenger.h"

#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"

void EngineMessenger::Start() {
  auto* listener = engine::ui::EventListener::Get(&object());
  // The callbacks check this Ref at each event, so one that arrives when it yields null does
  // nothing.
  engine::Ref<EngineMessenger> self(this);
  auto send = [self](engine::Object* go) {
    if (EngineMessenger* m = self.get()) m->SendMessage(go);
  };
  auto sendPair = [self](engine::Object* go, engine::Object*) {
    if (EngineMessenger* m = self.get()) m->SendMessage(go);
  };
  switch (EType) {
    case SendEventType::None: break;
    case SendEventType::Submit: listener->onSubmit.Add(send); break;
    case SendEventType::Click: listener->onClick.Add(send); break;
    case SendEventType::DoubleClick: listener->onDoubleClick.Add(send); break;
    case SendEventType::DragStart: listener->onDragStart.Add(send); break;
    case SendEventType::DragOver: listener->onDragOver.Add(sendPair); break;
    case SendEventType::DragOut: listener->onDragOut.Add(sendPair); break;
    case SendEventType::DragEnd: listener->onDragEnd.Add(send); break;
  }
}

void EngineMessenger::SendMessage(engine::Object* /*go*/) {
  engine::Object* target = Target.get();
  if (!target || MethodName.empty()) return;
  target->SendMessage(MethodName, intValue);
}

// Releases before the listener was enabled are not its business.
void MonoUpdateListener::OnEnable() { seenReleases_ = engine::ui::Camera::releaseCount; }

void MonoUpdateListener::Update() {
  int releases = engine::ui::Camera::releaseCount;
  // Several releases between two updates give one call: seen 4, now 7, OnClick runs once.
  if (releases == seenReleases_) return;
  seenReleases_ = releases;
  if (OnClick) OnClick();
}
