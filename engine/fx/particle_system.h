// Particle systems as state: what plays, emits and for how long. Nothing is drawn; the
// game reads and sets the same values it would on a phone (start speed, size, duration).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine::assets {
class DocumentAsset;
}

namespace engine::fx {

class ParticleSystem : public Component {
 public:
  enum class StopBehavior { StopEmitting, StopEmittingAndClear };

  float duration = 5;       // seconds of one emission cycle
  bool loop = true;
  float startSpeed = 5;
  float startSize = 1;
  float startLifetime = 5;  // how long an emitted particle lives
  bool playOnAwake = true;
  std::vector<std::string> materials;  // renderer materials, by name

  ~ParticleSystem() override;
  // Every particle system that was ever active (awoken) and still exists: the display finds the
  // ones to draw here rather than by walking every object.
  static const std::vector<ParticleSystem*>& all();

  // The *WithChildren forms reach every particle system below this object as well.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return emitting_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Emitted particles are still alive.
  bool hasParticles() const { return aliveUntil_ > age_; }
  bool IsAlive() const { return isEmitting() || hasParticles(); }
  float time() const { return time_; }

  void Awake() override;
  void Update() override;
  std::string_view TypeName() const override { return "ParticleSystem"; }
  std::string Describe() const override;

 private:
  template <class F> void ForTree(bool withChildren, F f);
  bool playing_ = false;
  bool emitting_ = false;
  bool paused_ = false;
  float time_ = 0;        // time into the current cycle
  float age_ = 0;         // time since Play
  float aliveUntil_ = 0;  // age at which the last emitted particle dies
};

// A particle system asset: {"name", "duration", "loop", "startSpeed", "startSize",
// "startLifetime", "playOnAwake", "materials": [..], "position": [x,y,z], "children": [..]}.
struct ParticleSystemDef {
  std::string name;
  float duration = 5, startSpeed = 5, startSize = 1, startLifetime = 5;
  bool loop = true, playOnAwake = true;
  std::vector<std::string> materials;
  Vec3 position{};
  std::vector<ParticleSystemDef> children;
};

// Throws std::runtime_error naming the asset for malformed text or fields of the wrong type.
ParticleSystemDef ParseParticleSystem(std::string_view json, const std::string& assetName);
// The same from a particle system asset's document.
ParticleSystemDef ParticleSystemFromAsset(const assets::DocumentAsset& asset);
// Builds the object tree (one ParticleSystem per node) under parent; returns its root.
Object* BuildParticleSystem(const ParticleSystemDef& def, Object* parent = nullptr);

}  // namespace engine::fx
