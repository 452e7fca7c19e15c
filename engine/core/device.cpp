/*
 * Keeps the device profile, screen settings and quality level in one shared state, which the
 * static accessors read and change. A reset hook puts all of it back to defaults. Sizes and
 * quality indexes are checked before they are stored; a refused value is logged and changes
 * nothing.
 */
#include "engine/core/device.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace engine {
namespace {

// The phone engine's stock quality levels, "High" selected.
const std::vector<std::string>& QualityNames() {
  static const std::vector<std::string> names = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  return names;
}
constexpr int kDefaultQuality = 3;

// profile must stay declared before width and height, whose initial values are read from it.
struct DeviceState {
  DeviceProfile profile;
  int width = profile.screenWidth;
  int height = profile.screenHeight;
  bool fullScreen = true;
  int sleepTimeout = Screen::kSystemSetting;
  std::optional<ScreenRect> safeArea;
  int quality = kDefaultQuality;
};

// Built on first call, so it can be used during static initialization.
DeviceState& State() {
  static DeviceState state;
  return state;
}

// The constant exists for its initializer, which registers the hook at program start.
const bool kResetRegistered = [] {
  AddResetHook([] { State() = DeviceState{}; });
  return true;
}();

}  // namespace

// Refers to the live state, so a held reference shows later profile changes and resets.
const DeviceProfile& Device::Profile() { return State().profile; }

// Screen size and safe area follow the new profile; full screen, sleep timeout and quality are
// kept.
void Device::SetProfile(DeviceProfile profile) {
  DeviceState& s = State();
  s.profile = std::move(profile);
  s.width = s.profile.screenWidth;
  s.height = s.profile.screenHeight;
  s.safeArea.reset();
}

void Device::SetInternetReachability(NetworkReachability reachability) {
  State().profile.internetReachability = reachability;
}

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
bool Screen::fullScreen() { return State().fullScreen; }

void Screen::SetResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    Log::Error("Screen.SetResolution: refused " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  DeviceState& s = State();
  s.width = width;
  s.height = height;
  s.fullScreen = fullScreen;
}

float Screen::dpi() { return State().profile.dpi; }

int Screen::sleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { State().sleepTimeout = value; }

// Without a set area the whole current screen counts: after SetResolution to 1280x720 it is {0, 0,
// 1280, 720}.
ScreenRect Screen::safeArea() {
  const DeviceState& s = State();
  if (s.safeArea) return *s.safeArea;
  return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(ScreenRect area) { State().safeArea = area; }

const std::vector<std::string>& Quality::names() { return QualityNames(); }
int Quality::GetQualityLevel() { return State().quality; }

void Quality::SetQualityLevel(int index) {
  if (index < 0 || index >= static_cast<int>(QualityNames().size())) {
    Log::Error("Quality.SetQualityLevel: no level " + std::to_string(index));
    return;
  }
  State().quality = index;
}

}  // namespace engine
