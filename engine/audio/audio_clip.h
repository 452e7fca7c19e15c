// Audio clips: a name and a length in seconds; the headless engine plays no samples.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine::assets {
class AudioClipAsset;
}

namespace engine::audio {

struct AudioClip {
  std::string name;
  float length = 0;  // seconds
};

using ClipPtr = std::shared_ptr<const AudioClip>;

ClipPtr MakeClip(std::string name, float length);
// Parses the clip asset JSON {"name": ..., "length": ...}. Throws std::runtime_error naming
// the asset when the text is not such an object.
ClipPtr ParseClip(std::string_view json, const std::string& assetName);
// The clip an audio clip asset holds (its name and length).
ClipPtr ClipFromAsset(const assets::AudioClipAsset& asset);

}  // namespace engine::audio
