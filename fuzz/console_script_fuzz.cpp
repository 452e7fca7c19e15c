// Console scripts on arbitrary text with the engine's own commands (frames, wait, background,
// until, expect, screen, help, quit) on a fresh engine in fast mode. A script may ask for long
// waits, so the run is ended after a few hundred frames; a crash, undefined behaviour or a hang
// inside one command is a fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetLevel(engine::LogLevel::None);
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::testing::World world;
  engine::Object::Create("Window");
  std::ostringstream out;
  engine::console::Console console(world.app(), out);
  int frames = 0;
  world.app().AddFrameHook([&] {
    if (++frames > 300) world.app().Quit();
  });
  console.QueueLines(text);
  (void)console.Run();
  return 0;
}
