// The render quality guessed from the graphics chip's name, the memory size and a few device
// models, and the resolution rule it drives: medium and low quality render at 7/8 of the current
// screen width and height. ResolutionManager is the boot scene's component: it applies the rule
// and loads the main scene "Main".
#pragma once

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace app {

enum class SGameRenderQuality { High = 0, Medium = 1, Low = 2 };
std::string_view ToString(SGameRenderQuality quality);

class DetectRenderQuality {
 public:
  // The chip rule on the device's graphics name, then the device-model overrides.
  static SGameRenderQuality check_Android();
  // The chip rule alone; systemMemoryMb below 1500 is always Low.
  static SGameRenderQuality checkGPU_Android(std::string_view graphicsDeviceName, int systemMemoryMb);
  // The quality a known device model forces (lower-cased model compared whole), if any.
  static bool ModelOverride(std::string_view deviceModel, SGameRenderQuality& quality);
  // The second detection path, not used by the start-up: the RenderQuality name of the first
  // device-profile row whose expressions (ignoring case; an empty one always matches) fit the
  // graphics device, the CPU name, the graphics API version and the model; "Low" without a match.
  // A row with a CPU expression never matches without a CPU name; a bad expression never matches.
  static std::string GetCurrentDeviceRenderQuality();
  // The CPU name, asked of the device once and kept.
  static const std::string& getCpuName();
};

class GameSettings {
 public:
  // The quality the last RefreshResolution detected.
  static SGameRenderQuality Quality();
  // Detects the quality and, for Medium or Low, sets the resolution to 7/8 of the current size
  // (full screen). Each call scales the size the screen reports at that moment.
  static void RefreshResolution();
};

class ResolutionManager : public engine::Component {
 public:
  static constexpr const char* kMainScene = "Main";
  // The platform's default frame rate, set on waking.
  static constexpr int kBootFrameRate = -1;
  void Awake() override;
  void Start() override;
  std::string_view TypeName() const override { return "ResolutionManager"; }
};

}  // namespace app
