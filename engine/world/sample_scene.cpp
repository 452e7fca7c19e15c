/*
 * Reads four content files, parses them, fills the global sprite and skeleton tables, then builds
 * the object tree from the town template and attaches the particle effect. All four files are read
 * before anything is registered, so an unreadable file leaves those tables untouched. Registration
 * comes before instantiation so that sprite and skeleton names in the template have something to
 * resolve against.
 */
#include "engine/world/sample_scene.h"

#include <stdexcept>

#include "engine/assets/instantiate.h"
#include "engine/audio/register.h"
#include "engine/core/files.h"
#include "engine/fx/effects.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/register.h"
#include "engine/skeleton/register.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/world/register.h"
#include "engine/world/sprite_collection.h"

namespace engine::world {

const assets::ComponentRegistry& WorldComponentRegistry() {
  static assets::ComponentRegistry registry;
  // The static's initializer fills the registry once, on the first call; later calls return the
  // same object.
  static bool filled = [] {
    RegisterComponents(registry);
    skeleton::RegisterComponents(registry);
    audio::RegisterComponents(registry);
    fx::RegisterComponents(registry);
    return true;
  }();
  (void)filled;
  return registry;
}

namespace {

// A rejected path is reported under the bare file name, since no joined path exists yet; a failed
// read reports the full path.
assets::Result<std::string> Read(const std::string& folder, const char* file) {
  std::string error;
  auto path = Files::JoinUnder(folder, file, &error);
  if (!path) return assets::Error{std::string(file) + ": " + error};
  auto text = Files::ReadFile(*path, &error);
  if (!text) return assets::Error{*path + ": " + error};
  return *text;
}

}  // namespace

assets::Result<Object*> LoadWorldSample(const std::string& folder) {
  auto sprites = Read(folder, "sprites.json");
  auto skeleton = Read(folder, "npc_SkeletonData.asset");
  auto particle = Read(folder, "sparkle.particle");
  auto town = Read(folder, "town.prefab");
  // With several unreadable files, the first in this order is the one reported.
  for (auto* r : {&sprites, &skeleton, &particle, &town})
    if (!*r) return assets::Error{r->error()};
  fx::ParticleSystemDef sparkle;
  try {
    SpriteCollections::Add(ParseSpriteCollection(*sprites, "sprites.json"));
    SpriteCollections::SetLoaded(true);
    skeleton::SkeletonDataAssets::Add(skeleton::ParseSkeletonData(*skeleton, "npc_SkeletonData.asset"));
    sparkle = fx::ParseParticleSystem(*particle, "sparkle.particle");
  } catch (const std::runtime_error& e) {
    return assets::Error{e.what()};
  }
  auto t = assets::Template::Parse(*town, "town.prefab");
  if (!t) return assets::Error{t.error()};
  auto root = assets::Instantiate(**t, nullptr, WorldComponentRegistry());
  if (!root) return assets::Error{root.error()};
  // A town without a "Fountain" still loads, just without the effect.
  if (Object* fountain = (*root)->Find("Fountain"))
    fx::Effects::Attach(fx::BuildParticleSystem(sparkle), &fountain->transform(), {0, 0.45f, 0}, 0);
  return *root;
}

}  // namespace engine::world
