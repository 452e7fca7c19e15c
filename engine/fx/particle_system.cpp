/*
 * Models particle systems by their clocks alone and builds them from JSON. Text or an asset
 * document is checked by ParseNode into a tree of ParticleSystemDef, which BuildParticleSystem
 * turns into objects with one component each. From then on Update advances the clocks, while Play,
 * Stop, Pause and Clear only change flags and times. Awake enters a component in the shared Live
 * list and its destructor takes it out.
 */
#include "engine/fx/particle_system.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"
#include "engine/core/json.h"
#include "engine/core/time.h"

namespace engine::fx {
namespace {
// Never freed: components may outlive static destruction at exit.
std::vector<ParticleSystem*>& Live() {
  static auto* live = new std::vector<ParticleSystem*>;
  return *live;
}
}  // namespace

// Erasing by value does nothing for a component that never awoke.
ParticleSystem::~ParticleSystem() { std::erase(Live(), this); }
const std::vector<ParticleSystem*>& ParticleSystem::all() { return Live(); }


template <class F>
void ParticleSystem::ForTree(bool withChildren, F f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : object().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    // Resuming from pause keeps the clocks, so the cycle goes on where it stood. A system that
    // emits is left alone, and one that only has particles left starts again from 0.
    if (p.paused_) {
      p.paused_ = false;
      return;
    }
    if (p.playing_ && p.emitting_) return;
    p.playing_ = p.emitting_ = true;
    p.time_ = 0;
    p.age_ = 0;
    p.aliveUntil_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  ForTree(withChildren, [behavior](ParticleSystem& p) {
    p.emitting_ = false;
    p.paused_ = false;
    // With particles left, playing_ stays true so that Update keeps ageing them and ends the
    // system later. Otherwise it ends here.
    if (behavior == StopBehavior::StopEmittingAndClear || !p.hasParticles()) {
      p.playing_ = false;
      p.aliveUntil_ = p.age_;
      p.time_ = 0;
    }
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    if (p.playing_) p.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  // hasParticles() needs aliveUntil_ above age_, so equal values mean none are left. A system
  // still emitting raises aliveUntil_ again in its next Update.
  ForTree(withChildren, [](ParticleSystem& p) { p.aliveUntil_ = p.age_; });
}

void ParticleSystem::Awake() {
  Live().push_back(this);
  if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
  if (!playing_ || paused_) return;
  float dt = Time::deltaTime();
  age_ += dt;
  if (emitting_) {
    time_ += dt;
    // Treats a particle as born in this frame: at age 2 with a lifetime of 5 the last one dies at
    // 7. Once emission stops the value stands still and age_ catches up.
    aliveUntil_ = age_ + startLifetime;
    if (time_ >= duration) {
      // Keeps the overshoot, so 5.2 in a cycle of 5 goes on at 0.2. The duration test keeps fmod
      // from dividing by zero, and such a system stops emitting even if it loops.
      if (loop && duration > 0) time_ = std::fmod(time_, duration);
      else emitting_ = false, time_ = duration;
    }
  }
  // A system that no longer emits stops playing once its last particle died.
  if (!emitting_ && !hasParticles()) playing_ = false;
}

std::string ParticleSystem::Describe() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "particles %s speed=%g size=%g", isPlaying() ? "playing" : "stopped",
                startSpeed, startSize);
  return buf;
}

namespace {

// A JSON number as a float; false when it is out of float range (converting it would be undefined).
bool FiniteFloat(const engine::json::Json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is refused too.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

ParticleSystemDef ParseNode(const engine::json::Json& j, const std::string& asset, const std::string& where) {
  auto fail = [&](const std::string& why) {
    return std::runtime_error("particle system '" + asset + "' at " + where + ": " + why);
  };
  if (!j.is_object()) throw fail("not a JSON object");
  ParticleSystemDef d;
  auto number = [&](const char* key, float& out) {
    // A missing key keeps the default from ParticleSystemDef; only a key of the wrong type is an
    // error.
    if (auto it = j.find(key); it != j.end()) {
      if (!FiniteFloat(*it, out)) throw fail(std::string("\"") + key + "\" must be a number in float range");
    }
  };
  auto boolean = [&](const char* key, bool& out) {
    if (auto it = j.find(key); it != j.end()) {
      if (!it->is_boolean()) throw fail(std::string("\"") + key + "\" must be true or false");
      out = it->get<bool>();
    }
  };
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) throw fail("\"name\" must be a string");
    d.name = it->get<std::string>();
  }
  number("duration", d.duration);
  number("startSpeed", d.startSpeed);
  number("startSize", d.startSize);
  number("startLifetime", d.startLifetime);
  boolean("loop", d.loop);
  boolean("playOnAwake", d.playOnAwake);
  if (auto it = j.find("materials"); it != j.end()) {
    if (!it->is_array()) throw fail("\"materials\" must be a list of names");
    for (auto& m : *it) {
      if (!m.is_string()) throw fail("\"materials\" must be a list of names");
      d.materials.push_back(m.get<std::string>());
    }
  }
  if (auto it = j.find("position"); it != j.end()) {
    if (!it->is_array() || it->size() != 3 || !FiniteFloat((*it)[0], d.position.x) ||
        !FiniteFloat((*it)[1], d.position.y) || !FiniteFloat((*it)[2], d.position.z))
      throw fail("\"position\" must be [x, y, z]");
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) throw fail("\"children\" must be a list");
    // The path grows with each level, so an error can name a node such as
    // root/children[0]/children[2].
    for (size_t i = 0; i < it->size(); ++i)
      d.children.push_back(ParseNode((*it)[i], asset, where + "/children[" + std::to_string(i) + "]"));
  }
  return d;
}

}  // namespace

ParticleSystemDef ParseParticleSystem(std::string_view json, const std::string& assetName) {
  engine::json::ParseResult parsed = engine::json::ParseJson(json);
  if (!parsed) throw std::runtime_error("particle system '" + assetName + "': " + parsed.error);
  ParticleSystemDef d = ParseNode(parsed.value, assetName, "root");
  // Only the root takes the asset's name; an unnamed child becomes "ParticleSystem" when it is
  // built.
  if (d.name.empty()) d.name = assetName;
  return d;
}

ParticleSystemDef ParticleSystemFromAsset(const assets::DocumentAsset& asset) {
  ParticleSystemDef d = ParseNode(asset.document(), asset.path(), "root");
  if (d.name.empty()) d.name = asset.name();
  return d;
}

Object* BuildParticleSystem(const ParticleSystemDef& def, Object* parent) {
  Object* o = Object::Create(def.name.empty() ? "ParticleSystem" : def.name, parent);
  o->transform().SetLocalPosition(def.position);
  auto* p = o->AddComponent<ParticleSystem>();
  p->duration = def.duration;
  p->loop = def.loop;
  p->startSpeed = def.startSpeed;
  p->startSize = def.startSize;
  p->startLifetime = def.startLifetime;
  p->playOnAwake = def.playOnAwake;
  p->materials = def.materials;
  // AddComponent ran Awake with the defaults; play according to the asset instead.
  if (def.playOnAwake) p->Play(false);
  else p->Stop(false, ParticleSystem::StopBehavior::StopEmittingAndClear);
  // Each child is built under the object just made, so the object tree mirrors the definition.
  for (const auto& c : def.children) BuildParticleSystem(c, o);
  return o;
}

}  // namespace engine::fx
