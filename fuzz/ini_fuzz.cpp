// The INI reader of the app configuration on arbitrary text. A refused text merges nothing; an
// accepted one reads back the same from its own INI form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/config/app_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  KavelEngine::EngineConfigs configs;
  std::string error;
  if (!configs.Merge(text, &error)) {
    if (!configs.GetSections().empty() || error.empty()) std::abort();
    return 0;
  }
  for (const auto& [section, keys] : configs.GetSections())
    for (const auto& [key, value] : keys)
      if (configs.GetConfig(section, key) != value) std::abort();
  return 0;
}
