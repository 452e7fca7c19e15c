// The render-quality guess from the chip name, memory and device model, and the 7/8 rule.
#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/device.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/app/render_quality.h"
#include "src/config/config_fixture.h"

namespace app {
namespace {

using Q = SGameRenderQuality;

// The table goes straight to checkGPU_Android with a name and a memory size, so no World or device
// profile is needed. Neighbouring rows differ in one detail that decides the result: the same
// Adreno 530 gives Low with 1499 MB and High with 1500 MB.
TEST(RenderQuality, ChipNamesGiveTheirQuality) {
  struct Case {
    const char* name;
    int memoryMb;
    Q quality;
  };
  // Small differences in spelling matter. "SGX 544" is Low, but "544MP" and "544 MP2" are Medium;
  // "Mali-T720" is High, but "Mali-720" without the T is Low. A bare family name gives Low for
  // Adreno, PowerVR and Mali but Medium for Tegra, and an empty name gives Low.
  const Case cases[] = {
      {"Adreno (TM) 330", 2048, Q::High},       {"Adreno (TM) 305", 2048, Q::Low},
      {"Adreno (TM) 320", 2048, Q::Medium},     {"Adreno (TM) 405", 2048, Q::Medium},
      {"Adreno (TM) 420", 2048, Q::High},       {"Adreno (TM) 530", 1499, Q::Low},
      {"Adreno (TM) 530", 1500, Q::High},       {"Adreno", 2048, Q::Low},
      {"PowerVR SGX 544MP", 2048, Q::Medium},   {"PowerVR SGX 540", 2048, Q::Low},
      {"PowerVR SGX 544", 2048, Q::Low},        {"PowerVR SGX 544 MP2", 2048, Q::Medium},
      {"PowerVR SGX 554MP4", 2048, Q::Medium},  {"PowerVR Rogue G6200", 2048, Q::High},
      {"PowerVR G6110", 2048, Q::Medium},       {"PowerVR GE8320", 2048, Q::High},
      {"PowerVR GX6250", 2048, Q::Medium},      {"PowerVR", 2048, Q::Low},
      {"Mali-400 MP", 2048, Q::Low},            {"Mali-450 MP", 2048, Q::Medium},
      {"Mali-T628", 2048, Q::High},             {"Mali-T624", 2048, Q::Medium},
      {"Mali-T720", 2048, Q::High},             {"Mali-720", 2048, Q::Low},
      {"ARM Mali-T760 MP8", 2048, Q::High},     {"Mali-T604", 2048, Q::Low},
      {"Mali", 2048, Q::Low},                   {"NVIDIA Tegra 3", 2048, Q::Medium},
      {"NVIDIA Tegra 4", 2048, Q::High},        {"NVIDIA Tegra K1", 2048, Q::High},
      {"NVIDIA Tegra 2", 2048, Q::Low},         {"Tegra", 2048, Q::Medium},
      {"Vivante GC1000", 2048, Q::Low},         {"", 2048, Q::Low},
      {"Intel HD Graphics", 2048, Q::High},     {"Intel HD Graphics", 1024, Q::Low},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports all wrong rows, named by chip
  // and memory.
  for (const auto& c : cases)
    EXPECT_EQ(DetectRenderQuality::checkGPU_Android(c.name, c.memoryMb), c.quality)
        << "\"" << c.name << "\" with " << c.memoryMb << " MB";
}

// The override is tried in both directions: a listed model lifts a weak chip to High, and another
// lowers a strong chip to Low.
TEST(RenderQuality, KnownModelsOverrideTheChipInAnyLetterCase) {
  engine::testing::World world;
  engine::DeviceProfile p;
  p.graphicsDeviceName = "Vivante GC1000";
  p.deviceModel = "Xiaomi MI 3";
  engine::Device::SetProfile(p);
  EXPECT_EQ(DetectRenderQuality::check_Android(), Q::High);
  p.graphicsDeviceName = "Adreno (TM) 640";
  p.deviceModel = "SAMSUNG GT-S7568I";
  engine::Device::SetProfile(p);
  EXPECT_EQ(DetectRenderQuality::check_Android(), Q::Low);
  // The chip is the one from the first case. Low here shows that High came from the model there,
  // not from the chip.
  p.graphicsDeviceName = "Vivante GC1000";
  p.deviceModel = "Xiaomi MI 3 Pro";  // compared whole: no override
  engine::Device::SetProfile(p);
  EXPECT_EQ(DetectRenderQuality::check_Android(), Q::Low);
}

TEST(RenderQuality, MediumAndLowRenderAtSevenEighthsOfTheCurrentScreen) {
  engine::testing::World world;
  engine::DeviceProfile p;
  p.screenWidth = 1920;
  p.screenHeight = 1080;
  engine::Device::SetProfile(p);  // Adreno 640: High
  GameSettings::RefreshResolution();
  // High leaves the size as it is, so the Medium part below starts from the full 1920 by 1080.
  EXPECT_EQ(GameSettings::Quality(), Q::High);
  EXPECT_EQ(engine::Screen::width(), 1920);
  EXPECT_EQ(engine::Screen::height(), 1080);

  p.graphicsDeviceName = "Adreno (TM) 320";
  engine::Device::SetProfile(p);
  GameSettings::RefreshResolution();
  EXPECT_EQ(GameSettings::Quality(), Q::Medium);
  // 1920 * 7 / 8 = 1680 and 1080 * 7 / 8 = 945, both without a remainder.
  EXPECT_EQ(engine::Screen::width(), 1680);
  EXPECT_EQ(engine::Screen::height(), 945);
  // Each call scales the size of that moment.
  GameSettings::RefreshResolution();
  // 1680 * 7 / 8 = 1470, while 945 * 7 / 8 = 826.875 is cut to 826, not rounded up.
  EXPECT_EQ(engine::Screen::width(), 1470);
  EXPECT_EQ(engine::Screen::height(), 826);
}

// The rows are tried in file order, and an empty cell sets no condition. Changing the order of the
// rows in the table text therefore changes the expected results.
TEST(RenderQuality, DeviceProfilesPickTheFirstRowThatFits) {
  struct Case {
    const char *gpu, *gl, *cpu, *model, *expected;
  };
  // Traced in order: the first case stops at Snapdragon, before AnyAdreno could give Medium.
  // Without a CPU name it falls through to AnyAdreno. The Adreno 306 stops at OldGl because its
  // version holds "ES 2.". "Pixel 4" fits ^pixel whatever its chip, as letter case is ignored.
  const Case cases[] = {
      {"Adreno (TM) 640", "OpenGL ES 3.2", "Qualcomm SM8150", "Phone", "High"},
      {"Adreno (TM) 640", "OpenGL ES 3.2", "", "Phone", "Medium"},  // a CPU expression needs a CPU name
      {"Adreno (TM) 306", "OpenGL ES 2.0", "MSM8916", "Phone", "Low"},
      {"Mali-G76", "OpenGL ES 3.2", "Exynos", "Pixel 4", "Medium"},
      {"Mali-G76", "OpenGL ES 3.2", "Exynos", "Phone", "Low"},  // no row fits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gpu) + " / " + c.cpu + " / " + c.model);
    engine::testing::World world;  // the profiles and the CPU name are read once per process
    config_test::TempRoots roots;
    engine::assets::BundleWriter w;
    // Columns: name, graphics device, API version, CPU, model, quality; a broken expression never fits.
    w.Add("DeviceProfiles.txt",
          "DeviceName\tGPU\tGL\tCPU\tModel\tRenderQuality\ns\ts\ts\ts\ts\ts\n"
          "Broken\t(\t\t\t\tHigh\n"
          "Snapdragon\tadreno\t\tsm8150\t\tHigh\n"
          "OldGl\tadreno\tES 2\\.\t\t\tLow\n"
          "Pixel\t\t\t\t^pixel\tMedium\n"
          "AnyAdreno\tADRENO\t\t\t\tMedium\n");
    // The bundle has to be in the install folder before the quality is first asked for, since the
    // profiles are not read again in the same World.
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots.install(), "BundleResources/bundlesettinginfo/gameconfig/"
                                                                     "deviceprofiles.txt.ab")));
    engine::DeviceProfile p;
    p.graphicsDeviceName = c.gpu;
    p.graphicsDeviceVersion = c.gl;
    p.processorType = c.cpu;
    p.deviceModel = c.model;
    engine::Device::SetProfile(p);
    // The answer is the text of the RenderQuality column, not a Q value. The Low of the last case
    // comes from no row at all.
    EXPECT_EQ(DetectRenderQuality::GetCurrentDeviceRenderQuality(), c.expected);
  }
}

}  // namespace
}  // namespace app
