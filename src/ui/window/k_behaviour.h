// The framework's base component: destroy notices, the application-quit flag, a per-object time
// scale and self-deletion.
#pragma once

#include <functional>

#include "engine/core/object.h"

class KBehaviour : public engine::Component {
 public:
  bool IsDestroyed = false;
  std::function<void(KBehaviour*)> DestroyEvent;
  static inline std::function<void(KBehaviour*)> StaticDestroyEvent;
  static inline std::function<void()> ApplicationQuitEvent;
  static bool IsApplicationQuited() { return isApplicationQuited_; }

  engine::Transform& CachedTransform() { return transform(); }
  engine::Object& CachedGameObject() { return object(); }

  virtual float TimeScale() const { return timeScale_; }
  virtual void SetTimeScale(float v) { timeScale_ = v; }
  virtual void Delete() { Delete(0); }
  // Destroys the object after `time` seconds, unless the application is quitting.
  virtual void Delete(float time);
  virtual void DeleteSelf();

  void OnDestroy() override;
  void OnApplicationQuit() override;
  std::string_view TypeName() const override { return "KBehaviour"; }

 private:
  static inline bool isApplicationQuited_ = false;
  float timeScale_ = 1;
};
