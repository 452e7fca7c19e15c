/*
 * Keeps decoded images by name in one process-wide store, created on first use and emptied by an
 * engine reset. Adding an image decodes it, raises the version and drops what the name held
 * before, so a refused image leaves its name without pixels. Lookups return pointers into the
 * store, valid until that entry is replaced or the store is cleared.
 */
#include "engine/render/art.h"

#include <cairo.h>

#include <cmath>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace engine::render {
namespace {

struct Store {
  std::map<std::string, Region> textures;
  std::map<std::string, std::map<std::string, Region>> atlases;
  std::unordered_set<std::string> noted;
  std::uint64_t version = 0;
};

Store& S() {
  static Store s;
  // The comma expression makes the registration part of a static's initialization, so it happens
  // once, however often S is called.
  static bool hooked = (AddResetHook([] { Art::Clear(); }), true);
  (void)hooked;
  return s;
}

// The image size from a PNG header (IHDR is always the first chunk), checked before decoding so
// that an oversized image is never allocated.
bool HeaderSize(std::string_view png, long& w, long& h) {
  // 24 bytes cover the 8-byte signature, the chunk length, the tag at 12, the width at 16 and the
  // height at 20.
  if (png.size() < 24 || png.substr(12, 4) != "IHDR") return false;
  auto be = [&](std::size_t at) {
    // Big-endian: bytes 00 00 02 00 give 512. Going through unsigned char keeps bytes from 0x80 up
    // from turning negative.
    return (static_cast<long>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<long>(static_cast<unsigned char>(png[at + 1])) << 16) |
           (static_cast<long>(static_cast<unsigned char>(png[at + 2])) << 8) |
           static_cast<long>(static_cast<unsigned char>(png[at + 3]));
  };
  w = be(16);
  h = be(20);
  return true;
}

std::optional<Image> Decode(const std::string& what, std::string_view png) {
  long w = 0, h = 0;
  // A side of 8192 passes and 8193 is refused. When no header can be read, DecodePng decides and
  // supplies the error.
  if (HeaderSize(png, w, h) && (w > Art::kMaxSide || h > Art::kMaxSide)) {
    Log::Error("art: " + what + " is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
               std::to_string(Art::kMaxSide) + " a side; refused");
    return std::nullopt;
  }
  std::string error;
  auto img = Image::DecodePng(png, &error);
  if (!img) Log::Error("art: " + what + ": " + error + "; refused");
  return img;
}

}  // namespace

bool Art::AddTexture(const std::string& name, std::string_view png) {
  auto img = Decode("texture " + name, png);
  ++S().version;
  // Erased before the result is tested, so a failed replacement shows the placeholder and not the
  // old picture.
  S().textures.erase(name);
  if (!img) return false;
  S().textures[name] = Region{*img, {0, 0, img->width(), img->height()}};
  return true;
}

bool Art::AddTextureCopy(const std::string& name, const std::string& from) {
  auto& t = S().textures;
  auto it = t.find(from);
  if (it == t.end()) return false;
  // Copied out before the assignment, so name and from may be equal.
  Region copy = it->second;
  ++S().version;
  t[name] = std::move(copy);
  return true;
}

bool Art::AddAtlas(const std::string& atlas, std::string_view png, const std::map<std::string, PixelRect>& sprites) {
  auto img = Decode("atlas " + atlas, png);
  ++S().version;
  S().atlases.erase(atlas);
  if (!img) return false;
  auto& out = S().atlases[atlas];
  for (auto& [name, r] : sprites) {
    // Edges may touch: in an image 64 wide, x 48 with width 16 fits and width 17 does not.
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > img->width() ||
        r.y + r.height > img->height()) {
      Log::Error("art: sprite " + name + " of atlas " + atlas + " lies outside its " + std::to_string(img->width()) +
                 "x" + std::to_string(img->height()) + " image; refused");
      continue;
    }
    // Each sprite gets its own pixels, so that scaling never samples a neighbour in the atlas.
    Image own(r.width, r.height);
    if (own.empty()) continue;
    cairo_t* cr = cairo_create(own.surface());
    // SOURCE replaces the target pixels, alpha included, where the default operator would blend.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The negative offset brings the sprite's top left corner to 0, 0 of its own image.
    cairo_set_source_surface(cr, img->surface(), -r.x, -r.y);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(own.surface());
    // The rect keeps its atlas coordinates, although the stored image holds only the sprite.
    out[name] = Region{own, r};
  }
  return true;
}

const Region* Art::FindTexture(const std::string& name) {
  auto& t = S().textures;
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

const Region* Art::FindSprite(const std::string& atlas, const std::string& sprite) {
  auto& a = S().atlases;
  auto it = a.find(atlas);
  if (it == a.end()) return nullptr;
  auto jt = it->second.find(sprite);
  return jt == it->second.end() ? nullptr : &jt->second;
}

void Art::NotePlaceholder(const std::string& name) {
  if (S().noted.insert(name).second) Log::Info("art: no pixels for " + name + "; drawn as a placeholder");
}

void Art::Clear() {
  Store& s = S();
  s.textures.clear();
  s.atlases.clear();
  s.noted.clear();
  // Raised, not reset, so a version remembered from before the clear does not match again.
  ++s.version;
}

std::uint64_t Art::version() { return S().version; }

Color PlaceholderColor(std::string_view name) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // A hue from the hash at fixed saturation and value: names tell apart, text stays readable.
  float hue = static_cast<float>(h % 360u) / 60.0f, s = 0.45f, v = 0.80f;
  // Here c is 0.36 and m is 0.44, so channels lie between 0.44 and 0.80. A hash remainder of 90
  // gives hue 1.5 and x 0.18, hence red 0.62, green 0.80, blue 0.44.
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
  }
  return {r + m, g + m, b + m, 1};
}

}  // namespace engine::render
