// Audio clip headers on arbitrary text: a clip, or std::runtime_error naming the asset.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "engine/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    engine::audio::ClipPtr clip = engine::audio::ParseClip(text, "fuzz.clip");
    if (!clip) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
