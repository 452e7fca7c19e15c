/*
 * Turns the stored bytes of an asset into a typed object. A loader takes the kind from KindForName
 * or picks its own, and MakeAsset sends the bytes to the parser for that kind. Bad content comes
 * back as an Error, with the origin and path handed down for its text. Unload releases an asset's
 * content while the object, its path and its name stay valid for whoever still holds it.
 */
#include "engine/assets/asset.h"

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <cstdint>

#include "engine/core/json.h"

namespace engine::assets {

namespace {

// Compares only the tail of s, so "Shop.PNG" matches ".png". The casts matter: std::tolower is
// undefined for a negative char, which a UTF-8 byte can be.
bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  s = s.substr(s.size() - suffix.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
      return false;
  return true;
}

std::string_view FileName(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Only the last dot of the file name counts: "ui/a.b.png" gives "a.b", and ".png" stays whole
// because its dot is at 0.
std::string Stem(std::string_view path) {
  std::string_view file = FileName(path);
  std::size_t dot = file.find_last_of('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

Result<Json> ParseObject(const std::string& bytes, const std::string& where) {
  engine::json::ParseResult doc = engine::json::ParseJson(bytes);
  if (!doc) return Error{where + ": not valid JSON (" + doc.error + ")"};
  if (!doc.value.is_object()) return Error{where + ": must be a JSON object"};
  return std::move(doc.value);
}

Result<AssetPtr> MakeAudioClip(const std::string& path, const std::string& bytes, const std::string& where) {
  Result<Json> doc = ParseObject(bytes, where);
  if (!doc) return Error{doc.error()};
  auto length = doc->find("length");
  // The order matters, since get<double>() throws on a value that is not a number. The upper bound
  // refuses lengths such as 1e39, which fit a double but not the float stored below.
  if (length == doc->end() || !length->is_number() || !std::isfinite(length->get<double>()) || length->get<double>() < 0 ||
      length->get<double>() > std::numeric_limits<float>::max())
    return Error{where + ": an audio clip needs \"length\", a number of seconds of at least 0"};
  auto clip = std::make_shared<AudioClipAsset>(path, length->get<float>());
  if (auto name = doc->find("name"); name != doc->end()) {
    if (!name->is_string()) return Error{where + ": an audio clip's \"name\" must be text"};
    clip->SetName(name->get<std::string>());
  }
  return AssetPtr(clip);
}

}  // namespace

std::string_view KindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text: return "TextAsset";
    case AssetKind::Template: return "GameObject";
    case AssetKind::Texture: return "Texture2D";
    case AssetKind::AudioClip: return "AudioClip";
    case AssetKind::SkeletonData: return "SkeletonDataAsset";
    case AssetKind::ParticleSystem: return "ParticleSystem";
    case AssetKind::Manifest: return "AssetBundleManifest";
  }
  return "Object";
}

// The manifest is matched by its whole file name in exact case, in any folder; the suffixes ignore
// case. A plain ".asset" without "_SkeletonData" falls through to Text.
AssetKind KindForName(std::string_view storedName) {
  if (FileName(storedName) == Manifest::kAssetName) return AssetKind::Manifest;
  if (EndsWithNoCase(storedName, ".prefab")) return AssetKind::Template;
  if (EndsWithNoCase(storedName, ".png")) return AssetKind::Texture;
  for (std::string_view ext : {".mp3", ".ogg", ".wav"})
    if (EndsWithNoCase(storedName, ext)) return AssetKind::AudioClip;
  if (EndsWithNoCase(storedName, "_SkeletonData.asset")) return AssetKind::SkeletonData;
  if (EndsWithNoCase(storedName, ".particle")) return AssetKind::ParticleSystem;
  return AssetKind::Text;
}

// Stem reads the member path_, not the parameter, which has been moved from by then; this relies
// on path_ being declared before name_.
Asset::Asset(AssetKind kind, std::string path) : kind_(kind), path_(std::move(path)), name_(Stem(path_)) {}

void Asset::Unload() {
  if (unloaded_) return;
  // Set before Release runs, so a repeated call does nothing.
  unloaded_ = true;
  Release();
}

Result<std::pair<int, int>> ReadPngSize(std::string_view bytes) {
  static constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 8 signature bytes, 4 of chunk length, 4 of chunk type, 4 of width and 4 of height make 24;
  // nothing past them is read.
  if (bytes.size() < 24) return Error{"not a PNG image (too short)"};
  for (std::size_t i = 0; i < kSignature.size(); ++i)
    if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return Error{"not a PNG image (bad signature)"};
  // PNG stores numbers high byte first: 00 00 01 02 gives 1 * 256 + 2 = 258. Without the cast, a
  // byte above 0x7f could sign-extend and overwrite the higher ones.
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  if (bytes.substr(12, 4) != "IHDR" || be32(8) != 13) return Error{"not a PNG image (no IHDR chunk first)"};
  std::uint32_t w = be32(16), h = be32(20);
  // PNG limits each side to 2^31 - 1, which also keeps the casts to int below from going negative.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return Error{"PNG image with an invalid size"};
  return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

Result<AssetPtr> MakeAsset(AssetKind kind, const std::string& path, std::string bytes, const std::string& origin) {
  const std::string where = origin + ", asset \"" + path + "\"";
  switch (kind) {
    case AssetKind::Text:
      return AssetPtr(std::make_shared<TextAsset>(path, std::move(bytes)));
    case AssetKind::Template: {
      Result<TemplatePtr> t = Template::Parse(bytes, path);
      if (!t) return Error{origin + ": " + t.error()};
      return AssetPtr(std::make_shared<TemplateAsset>(path, std::move(*t)));
    }
    case AssetKind::Texture: {
      Result<std::pair<int, int>> size = ReadPngSize(bytes);
      if (!size) return Error{where + ": " + size.error()};
      return AssetPtr(std::make_shared<TextureAsset>(path, size->first, size->second));
    }
    case AssetKind::AudioClip:
      return MakeAudioClip(path, bytes, where);
    case AssetKind::SkeletonData:
    case AssetKind::ParticleSystem: {
      Result<Json> doc = ParseObject(bytes, where);
      if (!doc) return Error{doc.error()};
      // The kind is passed on because both kinds share this class and only the stored value tells
      // them apart.
      return AssetPtr(std::make_shared<DocumentAsset>(kind, path, std::move(*doc)));
    }
    case AssetKind::Manifest: {
      Result<Manifest> m = Manifest::Parse(bytes, where);
      if (!m) return Error{m.error()};
      return AssetPtr(std::make_shared<ManifestAsset>(path, std::move(*m)));
    }
  }
  return Error{where + ": unknown asset kind"};
}

}  // namespace engine::assets
