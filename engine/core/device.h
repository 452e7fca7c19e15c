// What the game reads of the phone it runs on: the device profile, the screen and the engine's
// quality level. All are process-wide; tests inject a profile with Device::SetProfile, and every
// reset restores the default profile, its screen and the default quality level.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

struct DeviceProfile {
  std::string deviceModel = "Bellmeadow Reference Phone";
  std::string deviceName = "reference";
  std::string deviceUniqueIdentifier = "00000000000000000000000000000000";
  std::string graphicsDeviceName = "Adreno (TM) 640";
  std::string graphicsDeviceVendor = "Qualcomm";
  std::string graphicsDeviceVersion = "OpenGL ES 3.2";
  int graphicsMemorySize = 2048;  // MB
  int systemMemorySize = 5632;    // MB
  std::string processorType = "ARM64 FP ASIMD AES";
  int processorCount = 8;
  std::string platform = "Android";
  std::string operatingSystem = "Android OS 10 / API-29";
  float dpi = 440;  // 0 when the device does not tell
  int screenWidth = 1920;
  int screenHeight = 1080;
  NetworkReachability internetReachability = NetworkReachability::ViaLocalAreaNetwork;
};

class Device {
 public:
  static const DeviceProfile& Profile();
  // Replaces the profile; the screen takes its size and dpi (as after a device start).
  static void SetProfile(DeviceProfile profile);

  static const std::string& deviceModel() { return Profile().deviceModel; }
  static const std::string& deviceName() { return Profile().deviceName; }
  static const std::string& deviceUniqueIdentifier() { return Profile().deviceUniqueIdentifier; }
  static const std::string& graphicsDeviceName() { return Profile().graphicsDeviceName; }
  static const std::string& graphicsDeviceVendor() { return Profile().graphicsDeviceVendor; }
  static const std::string& graphicsDeviceVersion() { return Profile().graphicsDeviceVersion; }
  static int graphicsMemorySize() { return Profile().graphicsMemorySize; }
  static int systemMemorySize() { return Profile().systemMemorySize; }
  static const std::string& processorType() { return Profile().processorType; }
  static int processorCount() { return Profile().processorCount; }
  static const std::string& platform() { return Profile().platform; }
  static const std::string& operatingSystem() { return Profile().operatingSystem; }
  static NetworkReachability internetReachability() { return Profile().internetReachability; }
  static void SetInternetReachability(NetworkReachability reachability);
};

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

class Screen {
 public:
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;

  // The current resolution in pixels: the device's screen until SetResolution changes it.
  static int width();
  static int height();
  static bool fullScreen();
  // Records a new current resolution; a size of zero or less is refused with an error.
  static void SetResolution(int width, int height, bool fullScreen);
  static float dpi();

  // Seconds of idle before the screen dims, or kNeverSleep / kSystemSetting.
  static int sleepTimeout();
  static void SetSleepTimeout(int value);

  // The part of the screen free of notches, in pixels; the whole screen unless set.
  static ScreenRect safeArea();
  static void SetSafeArea(ScreenRect area);
};

class Quality {
 public:
  static const std::vector<std::string>& names();
  static int GetQualityLevel();
  // An index outside names() is refused with an error and leaves the level unchanged.
  static void SetQualityLevel(int index);
};

}  // namespace engine
