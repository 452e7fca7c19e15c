// The developer test screens: the five-tap gesture, the debug switch and the panels' rows.
#include "src/hud/test_screens.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/dump.h"
#include "src/config/app_const.h"

namespace {

TEST(FiveTapsTest, FiveQuickPressesOpen) {
  struct Case {
    const char* what;
    std::vector<float> presses;  // times of the presses, one frame each
    bool opens;
  } cases[] = {
      {"five within 0.2 s of each other", {0.0f, 0.15f, 0.3f, 0.45f, 0.6f}, true},
      {"four", {0.0f, 0.1f, 0.2f, 0.3f}, false},
      {"a pause restarts the count", {0.0f, 0.1f, 0.2f, 0.3f, 0.65f, 0.8f}, false},
      {"a pause, then five", {0.0f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f}, true},
  };
  for (const Case& c : cases) {
    FiveTaps taps;
    taps.lastTapTime = -10;
    bool opened = false;
    for (float t : c.presses) opened = taps.Step(t, true) || opened;
    EXPECT_EQ(opened, c.opens) << c.what;
    if (opened) {
      EXPECT_EQ(taps.tapCount, 0) << c.what;
    }
  }
}

class TestScreensTest : public ::testing::Test {
 protected:
  void TearDown() override { AppConst::SDKConfigDebugMode() = false; }
  engine::testing::World world_;
};

TEST_F(TestScreensTest, WithoutTheDebugSettingTheScreensRemoveThemselves) {
  AppConst::SDKConfigDebugMode() = false;
  engine::Ref<TestCrashwell> crash(TestCrashwell::CreateTestCrashwell());
  engine::Ref<TestPay> pay(TestPay::CreateTest());
  world_.StepFrames(2);
  EXPECT_EQ(crash.get(), nullptr);
  EXPECT_EQ(pay.get(), nullptr);
}

TEST_F(TestScreensTest, PanelsAreTextRows) {
  AppConst::SDKConfigDebugMode() = true;
  TestCrashwell* crash = TestCrashwell::CreateTestCrashwell();
  EXPECT_EQ(TestCrashwell::CreateTestCrashwell(), crash);  // one at a time
  TestPay* pay = TestPay::CreateTest();
  world_.StepFrames(2);
  crash->ShowPanel(true);
  pay->ShowPanel(true);
  std::string all;
  for (auto& root : engine::App::Current().activeScene().roots()) all += engine::ui::DumpObject(*root);
  for (const char* text : {"User Id:", "Throw Exception", "PrintLog: ", "Close Crashwell Test",
                           "not test pay, SDK not init", "Close Pay Test"})
    EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
  crash->ShowPanel(false);
  all.clear();
  for (auto& root : engine::App::Current().activeScene().roots()) all += engine::ui::DumpObject(*root);
  EXPECT_EQ(all.find("Close Crashwell Test"), std::string::npos);
  TestCrashwell::DestroyTestCrashwell();
  TestPay::DestroyTest();
  world_.StepFrames(1);
}

}  // namespace
