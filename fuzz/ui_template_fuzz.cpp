// Templates built with the UI toolkit's own components (labels, sprites, panels, scroll views,
// buttons, tweens...) under a UI root with a camera, from arbitrary text: a clear error or a tree
// that runs frames and prints as the console's screen, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "engine/ui/camera.h"
#include "engine/ui/dump.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/template_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetLevel(engine::LogLevel::None);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto parsed = engine::assets::Template::Parse(bytes, "fuzz/window.prefab");
  if (!parsed) return 0;
  engine::testing::World world;
  engine::Screen::SetResolution(1136, 640, true);
  engine::Object* rootObject = engine::Object::Create("UI Root");
  rootObject->SetTag("GuiRoot");
  auto* root = rootObject->AddComponent<engine::ui::Root>();
  root->manualHeight = 640;
  root->UpdateScale();
  engine::Object::Create("Camera", rootObject)->AddComponent<engine::ui::Camera>();
  rootObject->AddComponent<engine::ui::Panel>();
  auto made = engine::assets::Instantiate(**parsed, rootObject, engine::ui::testing::Registry());
  if (!made) return 0;
  world.StepFrames(3);
  (void)engine::ui::DumpScreen();
  return 0;
}
