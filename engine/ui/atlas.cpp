/*
 * Keeps sprites in a map inside each atlas, and registered atlases in one shared map that a reset
 * hook empties. GetSprite and Find return null for an unknown name and otherwise a pointer into
 * those maps, so what Find returns lasts only until Clear or a reset.
 */
#include "engine/ui/atlas.h"

#include "engine/core/reset.h"

namespace engine::ui {
namespace {
std::map<std::string, Atlas>& Atlases() {
  static std::map<std::string, Atlas> atlases;
  static bool hooked = (AddResetHook([] { atlases.clear(); }), true);
  (void)hooked;
  return atlases;
}
}  // namespace

void Atlas::Add(SpriteData sprite) {
  // The name is copied first because the move below may empty it. A repeated name replaces the
  // earlier sprite.
  std::string key = sprite.name;
  sprites_[key] = std::move(sprite);
}

const SpriteData* Atlas::GetSprite(const std::string& spriteName) const {
  auto it = sprites_.find(spriteName);
  return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> Atlas::GetListOfSprites() const {
  std::vector<std::string> out;
  for (auto& [k, v] : sprites_) out.push_back(k);
  return out;
}

Atlas& Atlas::Register(Atlas atlas) {
  std::string key = atlas.name();
  return Atlases()[key] = std::move(atlas);
}

Atlas* Atlas::Find(const std::string& name) {
  auto& all = Atlases();
  auto it = all.find(name);
  return it == all.end() ? nullptr : &it->second;
}

std::vector<std::string> Atlas::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : Atlases()) out.push_back(k);
  return out;
}

void Atlas::Clear() { Atlases().clear(); }

}  // namespace engine::ui
