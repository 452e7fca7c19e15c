/*
 * Turns JSON text into an Atlas and puts it in the shared registry. Both LoadAtlas overloads fetch
 * the text, build an origin label for error messages and hand the result of ParseAtlas to
 * Register. ParseAtlas stops at the first bad field and ignores keys it does not know.
 */
#include "engine/ui/atlas_loader.h"

#include <nlohmann/json.hpp>

namespace engine::ui {
namespace {

using assets::Error;
using Json = nlohmann::json;

// Reads an optional whole number >= 0 into `out`; false when present but not one.
bool ReadCount(const Json& j, int& out) {
  // A number written with a fraction, even 3.0, is refused. The upper bound keeps the sum of a
  // size and its two paddings far inside an int: at most 3000000.
  if (!j.is_number_integer()) return false;
  auto v = j.get<long long>();
  if (v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// Four edges as [left, bottom, right, top]; an error text when malformed.
std::string ReadEdges(const Json& sprite, const char* key, int& l, int& b, int& r, int& t) {
  // An absent key is a success and leaves the zeros SpriteData starts with; the empty string
  // returned means no error.
  if (!sprite.contains(key)) return {};
  const Json& e = sprite[key];
  if (!e.is_array() || e.size() != 4 || !ReadCount(e[0], l) || !ReadCount(e[1], b) || !ReadCount(e[2], r) ||
      !ReadCount(e[3], t))
    return std::string(key) + ": not four whole numbers >= 0";
  return {};
}

// A name in double quotes, built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about
// `"\"" + std::string(...)`, whose insert at the front it cannot prove does not overlap.
std::string Quoted(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  out += name;
  out += '"';
  return out;
}

assets::Result<Atlas*> Register(assets::Result<Atlas> parsed) {
  // A parse error is passed on before the registry is touched, so an atlas already registered
  // under that name survives a failed reload.
  if (!parsed) return Error{parsed.error()};
  return &Atlas::Register(std::move(*parsed));
}

}  // namespace

assets::Result<Atlas> ParseAtlas(std::string_view json, const std::string& origin) {
  auto fail = [&](const std::string& what) { return Error{"atlas " + origin + ": " + what}; };
  // The last argument turns exceptions off, so bad text gives a discarded value to test instead of
  // a throw.
  Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("not a JSON object");
  if (!doc.contains("name") || !doc["name"].is_string() || doc["name"].get<std::string>().empty())
    return fail("name: missing or not a non-empty text");
  if (!doc.contains("sprites") || !doc["sprites"].is_array()) return fail("sprites: missing or not a list");
  Atlas atlas(doc["name"].get<std::string>());
  const Json& sprites = doc["sprites"];
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    std::string at = "sprites[" + std::to_string(i) + "]";
    const Json& s = sprites[i];
    if (!s.is_object()) return fail(at + ": not an object");
    SpriteData d;
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
      return fail(at + ".name: missing or not a non-empty text");
    d.name = s["name"].get<std::string>();
    // From here on, errors about this sprite carry its name as well as its index.
    at += " \"" + d.name + "\"";
    // Atlas::Add would silently overwrite the earlier sprite, so a repeat has to be caught before
    // it.
    if (atlas.GetSprite(d.name)) return fail(at + ": named twice");
    if (!s.contains("width") || !ReadCount(s["width"], d.width)) return fail(at + ".width: missing or not a whole number >= 0");
    if (!s.contains("height") || !ReadCount(s["height"], d.height))
      return fail(at + ".height: missing or not a whole number >= 0");
    if (auto e = ReadEdges(s, "border", d.borderLeft, d.borderBottom, d.borderRight, d.borderTop); !e.empty())
      return fail(at + "." + e);
    // Needs width and height to be read already. With width 120, borders of 70 and 60 make 130 and
    // fail, while 60 and 60 just fit.
    if (d.borderLeft + d.borderRight > d.width || d.borderBottom + d.borderTop > d.height)
      return fail(at + ".border: wider or taller than the sprite");
    if (auto e = ReadEdges(s, "padding", d.paddingLeft, d.paddingBottom, d.paddingRight, d.paddingTop); !e.empty())
      return fail(at + "." + e);
    atlas.Add(std::move(d));
  }
  return atlas;
}

assets::Result<Atlas*> LoadAtlas(assets::Bundle& bundle, std::string_view assetName) {
  std::string origin = Quoted(assetName) + " in bundle " + Quoted(bundle.name());
  auto bytes = bundle.ReadBytes(assetName);
  if (!bytes) return Error{"atlas " + origin + ": " + bytes.error()};
  return Register(ParseAtlas(*bytes, origin));
}

assets::Result<Atlas*> LoadAtlas(const assets::Resources& resources, std::string_view path) {
  std::string origin = Quoted(path) + " in Resources";
  auto asset = resources.Load(path, assets::AssetKind::Text);
  if (!asset) return Error{"atlas " + origin + ": " + asset.error()};
  // The cast gives null when the asset loaded but is of another type.
  auto* text = dynamic_cast<const assets::TextAsset*>(asset->get());
  if (!text) return Error{"atlas " + origin + ": not a text asset"};
  return Register(ParseAtlas(text->text(), origin));
}

}  // namespace engine::ui
