// The particle system reader on arbitrary bytes: a definition (which then builds its object
// tree) or a std::runtime_error naming the asset, never a crash, a leak or another exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/fx/particle_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetLevel(engine::LogLevel::None);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  engine::fx::ParticleSystemDef def;
  try {
    def = engine::fx::ParseParticleSystem(bytes, "fuzz/input.particle");
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find("fuzz/input.particle") == std::string::npos) std::abort();
    return 0;
  }
  engine::App app(std::make_shared<engine::TestClock>());
  engine::fx::BuildParticleSystem(def);
  app.Frame();
  return 0;
}
