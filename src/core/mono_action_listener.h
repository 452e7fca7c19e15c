// Turns the start, enable, disable and destroy moments of a scene object into plain callbacks.
#pragma once

#include <functional>

#include "engine/core/object.h"

class MonoActionListener : public engine::Component {
 public:
  // None for no target; otherwise the target's listener, added when it has none.
  static MonoActionListener* AddOrGetMonoActionListener(engine::Object* target);

  std::function<void()> onStartCallback;
  std::function<void()> onEnableCallback;
  std::function<void()> onDisableCallback;
  std::function<void()> onDestroyCallback;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "MonoActionListener"; }
};
