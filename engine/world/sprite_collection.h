// Sprite collections: named sets of sprite definitions cut from atlases, with the
// collection's orthographic size and target height that turn pixels into world units.
// Collections register by name; the packed-sprite lookup answers a sprite by name across
// all collections in the order they were added, with a running id over all of them.
//   {"name": "buildings", "orthoSize": 1, "targetHeight": 640, "material": "buildings_mat",
//    "sprites": [{"name": "house", "width": 128, "height": 96, "pivot": [0.5, 0],
//                 "trimmed": [8, 0, 112, 90], "border": [0, 0, 0, 0]}]}
// "pivot" defaults to the centre, "trimmed" to the whole sprite.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/world/bounds.h"

namespace engine::world {

struct SpriteDef {
  std::string name;
  int id = -1;                 // index in its collection
  float width = 0, height = 0; // untrimmed, pixels
  float trimX = 0, trimY = 0, trimWidth = 0, trimHeight = 0;  // from the untrimmed bottom left
  Vec2 pivot{0.5f, 0.5f};      // fraction of the untrimmed size
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  // sliced borders
};

class SpriteCollection {
 public:
  std::string name;
  std::string material;
  float orthoSize = 1;
  float targetHeight = 640;
  std::vector<SpriteDef> sprites;

  // World units of one sprite pixel.
  float unitsPerPixel() const { return 2.f * orthoSize / targetHeight; }
  int GetSpriteIdByName(std::string_view n) const;
  const SpriteDef* Get(int id) const;
  const SpriteDef* Get(std::string_view n) const { return Get(GetSpriteIdByName(n)); }
  // Local bounds of a definition in world units around its pivot.
  Bounds UntrimmedBounds(const SpriteDef& d) const;
  Bounds TrimmedBounds(const SpriteDef& d) const;
};

using CollectionPtr = std::shared_ptr<const SpriteCollection>;

// Throws std::runtime_error naming the asset for malformed text or members.
CollectionPtr ParseSpriteCollection(std::string_view json, const std::string& assetName);

struct PackedSprite {
  CollectionPtr collection;
  const SpriteDef* sprite = nullptr;
  std::string material;
  int index = -1;  // running id over all collections
  explicit operator bool() const { return sprite != nullptr; }
};

namespace detail {
// What SpriteCollections::Version answers, moved by the registry alone (never reset with it:
// answers kept before stay stale).
inline unsigned long spriteRegistryVersion = 0;
}  // namespace detail

class SpriteCollections {
 public:
  static void Add(CollectionPtr collection);
  static CollectionPtr Find(std::string_view name);
  // Every collection in the order added.
  static const std::vector<CollectionPtr>& All();
  // First collection holding the name (".png" removed from sprite names when added).
  static PackedSprite FindPacked(std::string_view spriteName);
  static int GetSpriteIdByName(std::string_view spriteName) { return FindPacked(spriteName).index; }
  // Moves whenever what FindPacked answers may change (a collection added, the registry reset),
  // so a caller may keep an answer while the version stays.
  static unsigned long Version() { return detail::spriteRegistryVersion; }
  // Set once every packed atlas was added; the map waits on it.
  static bool IsLoaded();
  static void SetLoaded(bool loaded);
};

}  // namespace engine::world
