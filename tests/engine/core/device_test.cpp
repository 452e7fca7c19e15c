/*
 * Checks the simulated device: its profile, the screen size and safe area, the quality level and
 * network state. Setting a profile feeds the screen values, and an explicit resolution then takes
 * over without changing the profile. Values out of range are refused with a logged error, and
 * running the reset hooks brings back the defaults.
 */
#include "engine/core/device.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/reset.h"

using namespace engine;

namespace {

// The state under test is static and outlives a test, so the hooks run on both sides: before,
// against what other tests left, and after, for those that follow.
struct DeviceTest : ::testing::Test {
  void SetUp() override { RunResetHooks(); }
  void TearDown() override { RunResetHooks(); }
};

TEST_F(DeviceTest, ScreenFollowsTheProfileUntilTheResolutionIsSet) {
  DeviceProfile phone;
  phone.deviceModel = "Xiaomi MI 3";
  phone.screenWidth = 1280;
  phone.screenHeight = 720;
  // Zero is handed on as it is, not replaced by a default.
  phone.dpi = 0;
  Device::SetProfile(phone);
  EXPECT_EQ(Device::deviceModel(), "Xiaomi MI 3");
  EXPECT_EQ(Device::platform(), "Android");
  EXPECT_EQ(Screen::width(), 1280);
  EXPECT_EQ(Screen::height(), 720);
  EXPECT_EQ(Screen::dpi(), 0);
  EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1280, 720}));

  // Each call records what it is given; the next reads that, not the device's size.
  Screen::SetResolution(Screen::width() * 7 / 8, Screen::height() * 7 / 8, true);
  // 1280 * 7 / 8 = 1120 and 720 * 7 / 8 = 630, both without remainder. The safe area follows,
  // since none was set explicitly.
  EXPECT_EQ(Screen::width(), 1120);
  EXPECT_EQ(Screen::height(), 630);
  EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1120, 630}));
  EXPECT_EQ(Device::Profile().screenWidth, 1280);

  LogCapture log;
  // One bad dimension refuses the whole call: the second one also asks for a windowed screen, yet
  // full screen stays on.
  Screen::SetResolution(0, 630, true);
  Screen::SetResolution(1120, -1, false);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_EQ(Screen::width(), 1120);
  EXPECT_EQ(Screen::height(), 630);
  EXPECT_TRUE(Screen::fullScreen());
}

TEST_F(DeviceTest, ResetRestoresTheDefaults) {
  // An untouched profile supplies the expected values, so most checks below follow the defaults if
  // those change; the safe area and the quality name are spelled out.
  const DeviceProfile defaults;
  DeviceProfile other;
  other.graphicsDeviceName = "Mali-400 MP";
  other.systemMemorySize = 1024;
  Device::SetProfile(other);
  Screen::SetResolution(100, 50, false);
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  // An explicit safe area no longer follows the resolution, so the reset has to drop it as well.
  Screen::SetSafeArea({0, 40, 100, 10});
  Quality::SetQualityLevel(0);
  Device::SetInternetReachability(NetworkReachability::NotReachable);

  RunResetHooks();
  EXPECT_EQ(Device::graphicsDeviceName(), defaults.graphicsDeviceName);
  EXPECT_EQ(Device::systemMemorySize(), defaults.systemMemorySize);
  EXPECT_EQ(Device::internetReachability(), defaults.internetReachability);
  EXPECT_EQ(Screen::width(), defaults.screenWidth);
  EXPECT_EQ(Screen::height(), defaults.screenHeight);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(Screen::sleepTimeout(), Screen::kSystemSetting);
  EXPECT_EQ(Screen::safeArea(), (ScreenRect{0, 0, 1920, 1080}));
  EXPECT_EQ(Quality::names()[Quality::GetQualityLevel()], "High");
}

TEST_F(DeviceTest, QualityLevelOutsideTheNamesIsRefused) {
  LogCapture log;
  const int levels = static_cast<int>(Quality::names().size());
  Quality::SetQualityLevel(levels - 1);
  // Valid levels run from 0 to levels - 1; these are the nearest values outside on either side.
  for (int bad : {-1, levels}) Quality::SetQualityLevel(bad);
  EXPECT_EQ(Quality::GetQualityLevel(), levels - 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
