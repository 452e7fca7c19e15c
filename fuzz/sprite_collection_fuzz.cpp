// The sprite collection reader on arbitrary bytes: a collection or a std::runtime_error naming
// the asset, never a crash, a leak or another kind of exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/world/sprite_collection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetLevel(engine::LogLevel::None);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  engine::world::CollectionPtr c;
  try {
    c = engine::world::ParseSpriteCollection(bytes, "fuzz/input.json");
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find("fuzz/input.json") == std::string::npos) std::abort();
    return 0;
  }
  for (const auto& s : c->sprites) {
    if (!c->Get(c->GetSpriteIdByName(s.name))) std::abort();
    (void)c->UntrimmedBounds(s);
    (void)c->TrimmedBounds(s);
  }
  (void)c->unitsPerPixel();
  return 0;
}
