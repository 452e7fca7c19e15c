// Effects attached to a host for a while: an effect instance is hidden during its delay,
// shown until its lifetime ends (counted from the attach, so a delayed effect is visible
// for duration - delay), and destroyed then. Each attach gets an id, 1, 2, 3, ...
#pragma once

#include <vector>

#include "engine/core/object.h"

namespace engine::fx {

// Times one effect instance; added to the instance's root by Effects::Attach.
class EffectTimer : public Component {
 public:
  // delay != 0 hides the instance until it expires; duration > 0 destroys it after that
  // many seconds. A new Go replaces the pending end.
  void Go(float delay, float duration);
  bool inDelay() const { return inDelay_; }

  void OnDisable() override;
  std::string_view TypeName() const override { return "EffectTimer"; }

 private:
  bool inDelay_ = false;
  int generation_ = 0;
};

struct EffectRecord {
  int id = 0;
  Ref<Object> instance;  // null once ended or destroyed
};

class Effects {
 public:
  // Puts instance under host at local offset and times it. scale (0,0,0) means 1; any other
  // value is the effect's scale in world terms, whatever the host's scale. Returns the id,
  // or 0 when instance is missing. A missing host leaves the instance where it stands.
  static int Attach(Object* instance, Transform* host, Vec3 offset = {}, float duration = 3,
                    Vec3 scale = {}, float delay = 0);
  // The live instance of that id, or null.
  static Object* Find(int id);
  // Destroys the instance and forgets the record; false when it had already ended.
  static bool Destroy(int id);
  static const std::vector<EffectRecord>& Records();
};

}  // namespace engine::fx
