#include "engine/render/scaled_images.h"

#include <cairo.h>

#include <functional>
#include <list>
#include <unordered_map>

#include "engine/core/reset.h"
#include "engine/render/art.h"

namespace engine::render {
namespace {

struct Key {
  const cairo_surface_t* source;
  ImagePart part;
  int width, height;
  bool mirrorX, mirrorY;
  bool operator==(const Key&) const = default;
};

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.source);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    for (double d : {k.part.x, k.part.y, k.part.width, k.part.height}) mix(std::hash<double>()(d));
    mix(static_cast<std::size_t>(k.width) << 32 | static_cast<std::size_t>(k.height));
    mix(k.mirrorX * 2 + k.mirrorY);
    return h;
  }
};

struct Entry {
  Key key;
  Image source;  // held so that the key's surface cannot be freed and its address reused
  Image scaled;
  std::size_t bytes;
};

struct Cache {
  std::list<Entry> entries;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index;
  std::size_t bytes = 0;
  std::size_t budget = ScaledImages::kDefaultBudget;
  std::uint64_t artVersion = 0;

  void EvictTo(std::size_t limit) {
    while (bytes > limit && !entries.empty()) {
      bytes -= entries.back().bytes;
      index.erase(entries.back().key);
      entries.pop_back();
    }
  }
};

Cache& C() {
  static Cache c;
  static bool hooked = (AddResetHook([] {
                          ScaledImages::Clear();
                          C().budget = ScaledImages::kDefaultBudget;
                        }),
                        true);
  (void)hooked;
  return c;
}

Image Scale(const Image& source, const ImagePart& part, int width, int height, bool mirrorX, bool mirrorY) {
  Image out(width, height);
  if (out.empty()) return out;
  bool whole = part.x == 0 && part.y == 0 && part.width == source.width() && part.height == source.height();
  cairo_surface_t* src = whole ? cairo_surface_reference(source.surface())
                               : cairo_surface_create_for_rectangle(source.surface(), part.x, part.y, part.width,
                                                                    part.height);
  cairo_t* cr = cairo_create(out.surface());
  cairo_translate(cr, mirrorX ? width : 0, mirrorY ? height : 0);
  cairo_scale(cr, (mirrorX ? -width : width) / part.width, (mirrorY ? -height : height) / part.height);
  cairo_set_source_surface(cr, src, 0, 0);
  // The part reads only its own pixels, its edges padded, as the filtered drawing does.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(src);
  cairo_surface_flush(out.surface());
  return out;
}

}  // namespace

const Image* ScaledImages::Get(const Image& source, const ImagePart& part, int width, int height, bool mirrorX,
                               bool mirrorY) {
  Cache& c = C();
  if (c.artVersion != Art::version()) {
    Clear();
    c.artVersion = Art::version();
  }
  if (source.empty() || width <= 0 || height <= 0 || width > Art::kMaxSide || height > Art::kMaxSide ||
      part.width <= 0 || part.height <= 0)
    return nullptr;
  const std::size_t bytes =
      static_cast<std::size_t>(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width)) * static_cast<std::size_t>(height);
  if (bytes > c.budget) return nullptr;
  Key key{source.surface(), part, width, height, mirrorX, mirrorY};
  if (auto it = c.index.find(key); it != c.index.end()) {
    c.entries.splice(c.entries.begin(), c.entries, it->second);
    return &it->second->scaled;
  }
  Image scaled = Scale(source, part, width, height, mirrorX, mirrorY);
  if (scaled.empty()) return nullptr;
  c.EvictTo(c.budget - bytes);
  c.entries.push_front(Entry{key, source, std::move(scaled), bytes});
  c.index.emplace(key, c.entries.begin());
  c.bytes += bytes;
  return &c.entries.front().scaled;
}

std::size_t ScaledImages::bytes() { return C().bytes; }
std::size_t ScaledImages::count() { return C().entries.size(); }
std::size_t ScaledImages::budget() { return C().budget; }

void ScaledImages::SetBudget(std::size_t bytes) {
  C().budget = bytes;
  C().EvictTo(bytes);
}

void ScaledImages::Clear() {
  Cache& c = C();
  c.index.clear();
  c.entries.clear();
  c.bytes = 0;
}

}  // namespace engine::render
