/*
 * Sorts the assets of a bundle by folder and extension and registers them as art. PNG files go
 * straight to the texture store. JSON descriptions take two steps: the parsed layout is registered
 * first, then the same text is read again for its image and sprite rectangles, which are stored
 * under the parsed name. A failure is counted and ends work on that asset alone, so the loop goes
 * on with the next name.
 */
#include "engine/render/art_bundle.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/render/art.h"
#include "engine/ui/atlas_loader.h"
#include "engine/world/sprite_collection.h"

namespace engine::render {
namespace {

using Json = nlohmann::json;

// A string shorter than the prefix is fine here: compare clamps the length and the two come out
// unequal.
bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
bool EndsWith(const std::string& s, std::string_view suffix) {
  // The size test must come first, since the subtraction would wrap for a string shorter than the
  // suffix and compare would throw.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The folder of a stored name with its "/", or nothing.
std::string FolderOf(const std::string& name) {
  auto slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string StemOf(const std::string& name) {
  std::string file = name.substr(FolderOf(name).size());
  auto dot = file.rfind('.');
  // Only the last extension goes: "textures/a.b.png" gives "a.b".
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// Reads a whole number member; false when absent or not one.
bool ReadInt(const Json& j, const char* key, int& out) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return false;
  auto v = j[key].get<long long>();
  // The value is bounded before it is narrowed, so the cast to int cannot change it; out stays
  // untouched on failure.
  if (v < -1000000 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// The image a description names ("texture", beside it) and where each sprite lies in it. Fails
// with the reason in `error`.
bool ReadPixels(assets::Bundle& bundle, const std::string& asset, const std::string& json, std::string& png,
                std::map<std::string, PixelRect>& rects, std::string& error) {
  // With exceptions off, malformed JSON comes back as a discarded value, which fails the object
  // test below and is reported as a missing texture.
  Json doc = Json::parse(json, nullptr, false);
  if (!doc.is_object() || !doc.contains("texture") || !doc["texture"].is_string()) {
    error = "texture: missing or not a text";
    return false;
  }
  auto bytes = bundle.ReadBytes(FolderOf(asset) + doc["texture"].get<std::string>());
  if (!bytes) {
    error = bytes.error();
    return false;
  }
  png = std::move(*bytes);
  if (!doc.contains("sprites") || !doc["sprites"].is_array()) {
    error = "sprites: missing or not a list";
    return false;
  }
  for (const Json& s : doc["sprites"]) {
    PixelRect r;
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || !ReadInt(s, "x", r.x) ||
        !ReadInt(s, "y", r.y) || !ReadInt(s, "width", r.width) || !ReadInt(s, "height", r.height)) {
      error = "sprites: an entry without its name, x, y, width and height";
      return false;
    }
    // A name listed twice keeps its last rectangle.
    rects[s["name"].get<std::string>()] = r;
  }
  return true;
}

void Refused(ArtCount& count, const std::string& what) {
  Log::Error("art: " + what + "; its pictures are placeholders");
  ++count.errors;
}

}  // namespace

ArtCount RegisterArt(assets::Bundle& bundle) {
  ArtCount count;
  for (const std::string& name : bundle.assetNames()) {
    const std::string where = "\"" + name + "\" in bundle \"" + bundle.name() + "\"";
    bool atlas = StartsWith(name, "atlas/") && EndsWith(name, ".json");
    bool collection = StartsWith(name, "sprites/") && EndsWith(name, ".json");
    // The prefix with its slash is 13 characters, so the size test demands a group name:
    // "goodssprite_a/" has 14 and passes.
    const bool goods = StartsWith(name, "goodssprite_") && EndsWith(name, ".png") && FolderOf(name).size() > 13;
    if ((StartsWith(name, "textures/") && EndsWith(name, ".png")) || goods) {
      auto png = bundle.ReadBytes(name);
      if (!png) Refused(count, png.error());
      else if (Art::AddTexture(goods ? name : StemOf(name), *png)) ++count.textures;
      else ++count.errors;  // logged by Art
      continue;
    }
    if (!atlas && !collection) continue;
    auto json = bundle.ReadBytes(name);
    if (!json) {
      Refused(count, json.error());
      continue;
    }
    std::string key;
    if (atlas) {
      auto parsed = ui::ParseAtlas(*json, where);
      if (!parsed) {
        Refused(count, parsed.error());
        continue;
      }
      // The name is copied out before the atlas is moved away, because the pixels are stored under
      // it further down.
      key = parsed->name();
      ui::Atlas::Register(std::move(*parsed));
      ++count.atlases;
    } else {
      // The atlas parser hands back its error, but this one reports by throwing; uncaught, one bad
      // collection would end the whole loop.
      try {
        world::CollectionPtr c = world::ParseSpriteCollection(*json, where);
        key = c->name;
        // The packed-sprite registry is filled once: its ids run over every collection added,
        // so a collection loaded again keeps its first entry (its pixels are taken anew).
        if (!world::SpriteCollections::Find(key)) world::SpriteCollections::Add(std::move(c));
        ++count.collections;
      } catch (const std::exception& e) {
        Refused(count, e.what());
        continue;
      }
    }
    std::string png, error;
    std::map<std::string, PixelRect> rects;
    // The layout is already registered and counted by now, so an asset that fails here adds to
    // errors as well as to atlases or collections.
    if (!ReadPixels(bundle, name, *json, png, rects, error)) {
      Refused(count, where + ": " + error);
      continue;
    }
    if (!Art::AddAtlas(key, png, rects)) ++count.errors;  // logged by Art
  }
  return count;
}

ArtCount RegisterArt(const std::vector<assets::BundlePtr>& bundles) {
  ArtCount total;
  for (const auto& b : bundles) {
    if (!b) continue;
    ArtCount c = RegisterArt(*b);
    total.atlases += c.atlases;
    total.collections += c.collections;
    total.textures += c.textures;
    total.errors += c.errors;
  }
  // Set only after the last bundle; the overload for a single bundle leaves this mark alone.
  if (total.collections > 0) world::SpriteCollections::SetLoaded(true);
  return total;
}

}  // namespace engine::render
