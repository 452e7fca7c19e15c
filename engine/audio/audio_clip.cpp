#include "engine/audio/audio_clip.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine::audio {

ClipPtr MakeClip(std::string name, float length) {
  return std::make_shared<AudioClip>(AudioClip{std::move(name), length});
}

ClipPtr ParseClip(std::string_view json, const std::string& assetName) {
  auto fail = [&](const std::string& why) {
    return std::runtime_error("audio clip '" + assetName + "': " + why);
  };
  nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw fail("not a JSON object");
  auto name = j.find("name");
  auto length = j.find("length");
  if (name == j.end() || !name->is_string()) throw fail("\"name\" must be a string");
  if (length == j.end() || !length->is_number() || length->get<float>() < 0)
    throw fail("\"length\" must be a number of seconds, not negative");
  return MakeClip(name->get<std::string>(), length->get<float>());
}

}  // namespace engine::audio
