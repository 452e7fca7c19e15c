// The pixels the renderer draws with: textures by name and atlas images with each sprite's
// rectangle, from PNG files. Nothing here is required: art that has no pixels is drawn as its
// placeholder, a flat rectangle in a colour taken from its name with the name printed small
// inside, and each such name is logged once.
//
// Refused with a log line naming the asset (and then drawn as the placeholder): a PNG that does
// not decode, an image wider or higher than kMaxSide pixels, a sprite rectangle outside its image.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace engine::render {

// A rectangle of an image in its pixels: x, y from the top left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Region {
  Image image;
  PixelRect rect;
};

class Art {
 public:
  static constexpr int kMaxSide = 8192;

  // A texture from its PNG file; false (logged) when refused.
  static bool AddTexture(const std::string& name, std::string_view png);
  // The pixels of texture `from` under a second name as well (a copy made from a texture, such as
  // a premultiplied one: the images are premultiplied already); false when `from` has none.
  static bool AddTextureCopy(const std::string& name, const std::string& from);
  // An atlas image and the rectangle of each of its sprites; false when the image is refused.
  // A sprite whose rectangle leaves the image is refused alone (logged); the others stay.
  static bool AddAtlas(const std::string& atlas, std::string_view png, const std::map<std::string, PixelRect>& sprites);

  static const Region* FindTexture(const std::string& name);
  static const Region* FindSprite(const std::string& atlas, const std::string& sprite);

  // Logs, once per name, that the placeholder stands for it.
  static void NotePlaceholder(const std::string& name);
  // Everything added, and the names logged (also by every engine reset).
  static void Clear();
  // Changes whenever pixels are added, replaced or cleared (what was drawn from them is stale).
  static std::uint64_t version();
};

// The placeholder's colour for a name: stable across runs, opaque, mid-bright.
Color PlaceholderColor(std::string_view name);

}  // namespace engine::render
