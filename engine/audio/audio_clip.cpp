/*
 * Builds shared, immutable clips from a name and length, a loaded asset or JSON text. Each route
 * ends in MakeClip; the JSON route checks the shape first and throws with the asset's name in the
 * message.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"
#include "engine/core/json.h"

namespace engine::audio {

ClipPtr MakeClip(std::string name, float length) {
  return std::make_shared<AudioClip>(AudioClip{std::move(name), length});
}

ClipPtr ClipFromAsset(const assets::AudioClipAsset& asset) { return MakeClip(asset.name(), asset.length()); }

ClipPtr ParseClip(std::string_view json, const std::string& assetName) {
  auto fail = [&](const std::string& why) {
    return std::runtime_error("audio clip '" + assetName + "': " + why);
  };
  engine::json::ParseResult parsed = engine::json::ParseJson(json);
  if (!parsed) throw fail(parsed.error);
  const engine::json::Json& j = parsed.value;
  if (!j.is_object()) throw fail("not a JSON object");
  auto name = j.find("name");
  auto length = j.find("length");
  if (name == j.end() || !name->is_string()) throw fail("\"name\" must be a string");
  // A missing or non-numeric length becomes -1, so the range test below refuses it too.
  double seconds = length != j.end() && length->is_number() ? length->get<double>() : -1;
  // The upper bound keeps the cast to float defined; written as a negation, the test would also
  // refuse NaN.
  if (!(seconds >= 0 && seconds <= std::numeric_limits<float>::max()))
    throw fail("\"length\" must be a number of seconds, not negative");
  return MakeClip(name->get<std::string>(), static_cast<float>(seconds));
}

}  // namespace engine::audio
