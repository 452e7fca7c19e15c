/*
 * Gives a scene object one listener and forwards its lifecycle calls to the callbacks stored
 * there.
 */
#include "src/core/mono_action_listener.h"

#include "src/core/action_x.h"

MonoActionListener* MonoActionListener::AddOrGetMonoActionListener(engine::Object* target) {
  if (!target) return nullptr;
  // Repeat calls share this listener, so assigning a callback replaces the one an earlier caller
  // stored.
  if (auto* existing = target->GetComponent<MonoActionListener>()) return existing;
  return target->AddComponent<MonoActionListener>();
}

void MonoActionListener::Start() { ActionX::InvokeRobustly(onStartCallback); }
void MonoActionListener::OnEnable() { ActionX::InvokeRobustly(onEnableCallback); }
void MonoActionListener::OnDisable() { ActionX::InvokeRobustly(onDisableCallback); }
void MonoActionListener::OnDestroy() { ActionX::InvokeRobustly(onDestroyCallback); }
