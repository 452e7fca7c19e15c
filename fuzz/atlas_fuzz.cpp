// Atlas descriptions on arbitrary text: an atlas or an error naming the field, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/ui/atlas_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)engine::ui::ParseAtlas(text, "fuzz.atlas");
  return 0;
}
