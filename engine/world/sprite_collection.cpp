/*
 * Parses sprite collections from JSON and keeps a global registry of them, searchable by
 * collection name or by sprite name across all collections. Parsing checks the values and throws
 * std::runtime_error naming the asset, so a collection is returned only once complete. Add then
 * lists each of its sprites in a flat table that points into the collection, and FindPacked
 * searches that table in the order of adding. The reset hook empties the registry.
 */
#include "engine/world/sprite_collection.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/reset.h"

namespace engine::world {

// The first match wins when names repeat; -1 means none, which Get turns into null.
int SpriteCollection::GetSpriteIdByName(std::string_view n) const {
  for (const auto& s : sprites)
    if (s.name == n) return s.id;
  return -1;
}

const SpriteDef* SpriteCollection::Get(int id) const {
  return id >= 0 && id < static_cast<int>(sprites.size()) ? &sprites[id] : nullptr;
}

Bounds SpriteCollection::UntrimmedBounds(const SpriteDef& d) const {
  float u = unitsPerPixel();
  // The pivot is a fraction of the full size and lands on the local origin. Width 100, pivot 0.5
  // and 0.01 units per pixel give x from -0.5 to 0.5.
  Vec3 mn{-d.pivot.x * d.width * u, -d.pivot.y * d.height * u, 0};
  return Bounds::FromMinMax(mn, mn + Vec3(d.width * u, d.height * u, 0));
}

Bounds SpriteCollection::TrimmedBounds(const SpriteDef& d) const {
  float u = unitsPerPixel();
  // The pivot still refers to the full size, so trimming does not shift the picture. With width
  // 100, pivot 0.5, trimX 10, trimWidth 60 and 0.01 units per pixel, x runs from (10 - 50) * 0.01
  // = -0.4 to 0.2.
  Vec3 mn{(d.trimX - d.pivot.x * d.width) * u, (d.trimY - d.pivot.y * d.height) * u, 0};
  return Bounds::FromMinMax(mn, mn + Vec3(d.trimWidth * u, d.trimHeight * u, 0));
}

namespace {

// A JSON number as a float; false when it is out of float range (converting it would be undefined).
bool FiniteFloat(const engine::json::Json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // Written as a negated comparison so that NaN, for which every comparison is false, is rejected
  // as well.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

CollectionPtr ParseCollection(std::string_view text, const std::string& assetName) {
  auto fail = [&](const std::string& where, const std::string& why) {
    return std::runtime_error("sprite collection '" + assetName + "' at " + where + ": " + why);
  };
  engine::json::ParseResult parsed = engine::json::ParseJson(text);
  if (!parsed) throw fail("root", parsed.error);
  const engine::json::Json& j = parsed.value;
  if (!j.is_object()) throw fail("root", "not a JSON object");
  // An absent key yields the default, while a key that is present with a wrong value, null
  // included, throws.
  auto number = [&](const engine::json::Json& o, const char* key, float def, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) return def;
    float out = 0;
    if (!FiniteFloat(*it, out)) throw fail(where + "." + key, "must be a number in float range");
    return out;
  };
  // An empty result means the key was absent, as n is above 0 in each call here; a list of the
  // wrong length throws.
  auto numbers = [&](const engine::json::Json& o, const char* key, size_t n, const std::string& where) {
    std::vector<float> out;
    auto it = o.find(key);
    if (it == o.end()) return out;
    if (!it->is_array() || it->size() != n) throw fail(where + "." + key, "must be " + std::to_string(n) + " numbers");
    for (auto& v : *it) {
      float f = 0;
      if (!FiniteFloat(v, f)) throw fail(where + "." + key, "must be " + std::to_string(n) + " numbers");
      out.push_back(f);
    }
    return out;
  };
  auto c = std::make_shared<SpriteCollection>();
  c->name = j.value("name", assetName);
  if (j.contains("material") && !j["material"].is_string()) throw fail("root.material", "must be a string");
  c->material = j.value("material", c->name);
  c->orthoSize = number(j, "orthoSize", 1, "root");
  c->targetHeight = number(j, "targetHeight", 640, "root");
  if (c->orthoSize <= 0 || c->targetHeight <= 0) throw fail("root", "orthoSize and targetHeight must be above 0");
  auto sprites = j.find("sprites");
  if (sprites == j.end() || !sprites->is_array()) throw fail("root.sprites", "must be a list");
  for (size_t i = 0; i < sprites->size(); ++i) {
    const auto& s = (*sprites)[i];
    std::string w = "sprites[" + std::to_string(i) + "]";
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) throw fail(w, "needs a \"name\"");
    SpriteDef d;
    d.name = s["name"].get<std::string>();
    // The id is the position in the list, which is what lets Get index the vector directly.
    d.id = static_cast<int>(i);
    d.width = number(s, "width", 0, w);
    d.height = number(s, "height", 0, w);
    if (d.width < 0 || d.height < 0) throw fail(w, "negative size");
    if (auto p = numbers(s, "pivot", 2, w); !p.empty()) d.pivot = {p[0], p[1]};
    auto t = numbers(s, "trimmed", 4, w);
    // Without a "trimmed" entry the whole picture counts as visible, so both kinds of bounds
    // agree.
    if (t.empty()) t = {0, 0, d.width, d.height};
    d.trimX = t[0], d.trimY = t[1], d.trimWidth = t[2], d.trimHeight = t[3];
    if (auto b = numbers(s, "border", 4, w); !b.empty())
      d.borderLeft = b[0], d.borderBottom = b[1], d.borderRight = b[2], d.borderTop = b[3];
    c->sprites.push_back(std::move(d));
  }
  return c;
}

}  // namespace

// The JSON library's exceptions do not derive from std::runtime_error, so they are rethrown as
// one; LoadWorldSample catches only that type.
CollectionPtr ParseSpriteCollection(std::string_view text, const std::string& assetName) {
  try {
    return ParseCollection(text, assetName);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error("sprite collection '" + assetName + "': " + e.what());
  }
}

namespace {

// The sprite pointer aims into the collection's own vector. Holding the collection keeps that
// vector alive, but adding or removing its sprites after Add could leave the pointer dangling.
struct PackedEntry {
  std::string name;
  CollectionPtr collection;
  const SpriteDef* sprite;
  int index;
};

struct CollectionRegistry {
  std::vector<CollectionPtr> collections;
  std::vector<PackedEntry> packed;
  int nextIndex = 0;
  bool loaded = false;
};

// The first use also installs the reset hook. A reset raises the version instead of zeroing it, so
// a version remembered from before does not match afterwards.
CollectionRegistry& CollectionR() {
  static CollectionRegistry r;
  static bool hooked = [] {
    AddResetHook([] {
      r = CollectionRegistry{};
      ++detail::spriteRegistryVersion;
    });
    return true;
  }();
  (void)hooked;
  return r;
}

std::string WithoutPng(std::string n) {
  // Searches from the start again after each cut, so the text goes wherever it occurs: "tree.png"
  // becomes "tree" and "a.png.png" becomes "a".
  for (size_t at; (at = n.find(".png")) != std::string::npos;) n.erase(at, 4);
  return n;
}

}  // namespace

void SpriteCollections::Add(CollectionPtr collection) {
  if (!collection) return;
  ++detail::spriteRegistryVersion;
  CollectionR().collections.push_back(collection);
  // Indices run on across collections: after one with 3 sprites, the next starts at 3. They
  // restart at 0 on a reset.
  for (const auto& s : collection->sprites)
    CollectionR().packed.push_back({WithoutPng(s.name), collection, &s, CollectionR().nextIndex++});
}

CollectionPtr SpriteCollections::Find(std::string_view name) {
  for (const auto& c : CollectionR().collections)
    if (c->name == name) return c;
  return nullptr;
}

const std::vector<CollectionPtr>& SpriteCollections::All() { return CollectionR().collections; }

// Names were stored without ".png" and the argument is compared as given, so "tree" matches where
// "tree.png" does not. When collections share a sprite name, the one added first wins.
PackedSprite SpriteCollections::FindPacked(std::string_view spriteName) {
  for (const auto& e : CollectionR().packed)
    if (e.name == spriteName) return {e.collection, e.sprite, e.collection->material, e.index};
  return {};
}

bool SpriteCollections::IsLoaded() { return CollectionR().loaded; }
void SpriteCollections::SetLoaded(bool loaded) { CollectionR().loaded = loaded; }

}  // namespace engine::world
