/*
 * Registers ParticleSystem under its template name and ties seven of its public fields to keys of
 * the same spelling through member pointers, so renaming a key changes what templates must say.
 */
#include "engine/fx/register.h"

#include "engine/fx/particle_system.h"

namespace engine::fx {

void RegisterComponents(assets::ComponentRegistry& registry) {
  registry.Register<ParticleSystem>("ParticleSystem")
      .Member("duration", &ParticleSystem::duration)
      .Member("loop", &ParticleSystem::loop)
      .Member("startSpeed", &ParticleSystem::startSpeed)
      .Member("startSize", &ParticleSystem::startSize)
      .Member("startLifetime", &ParticleSystem::startLifetime)
      .Member("playOnAwake", &ParticleSystem::playOnAwake)
      .Member("materials", &ParticleSystem::materials);
}

}  // namespace engine::fx
