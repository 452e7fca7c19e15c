// The developer test screens: the five-tap gesture, the debug switch and the panels' rows.
#include "src/hud/test_screens.h"

#include <gtest/gtest.h>

#include "engine/core/device.h"
#include "engine/core/json.h"
#include "engine/sdk/sdk_host.h"
#include "engine/testing/world.h"
#include "engine/ui/dump.h"
#include "engine/ui/label.h"
#include "src/config/app_const.h"
#include "src/core/messenger.h"

namespace {

TEST(FiveTapsTest, FiveQuickPressesOpen) {
  struct Case {
    const char* what;
    // Presses 0.15 s apart count as one run, while the gap of 0.35 s from 0.3 to 0.65 starts a new
    // one. That leaves the third case with a run of two; in the fourth, the press at 0.5 is the
    // first of the five that open.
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
    // A last tap far in the past keeps the first press at time 0 from being taken as the follow-up
    // of an earlier one.
    taps.lastTapTime = -10;
    bool opened = false;
    // Step stands on the left of the || so that it runs for every press. The other way round, the
    // presses after an opening would be skipped.
    for (float t : c.presses) opened = taps.Step(t, true) || opened;
    EXPECT_EQ(opened, c.opens) << c.what;
    if (opened) {
      // Opening uses up the count, so the next opening needs five new presses.
      EXPECT_EQ(taps.tapCount, 0) << c.what;
    }
  }
}

class TestScreensTest : public ::testing::Test {
 protected:
  // The debug switch is a static reached by reference and outlives the world, so each test has to
  // leave it off for the next.
  void TearDown() override { AppConst::SDKConfigDebugMode() = false; }
  engine::testing::World world_;
};

TEST_F(TestScreensTest, WithoutTheDebugSettingTheScreensRemoveThemselves) {
  AppConst::SDKConfigDebugMode() = false;
  // The references are weak: they read as null once the object is destroyed. Raw pointers could
  // not be tested after the screens remove themselves during the stepped frames.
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
  // The text of every scene root is joined, so the test does not depend on where in the scene a
  // panel hangs.
  for (auto& root : engine::App::Current().activeScene().roots()) all += engine::ui::DumpObject(*root);
  for (const char* text : {"User Id:", "Throw Exception", "PrintLog: ", "Close Crashwell Test",
                           "not test pay, SDK not init", "Close Pay Test"})
    EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
  crash->ShowPanel(false);
  // Without clearing, the text from the first dump would still be found and the check for the
  // hidden panel would fail.
  all.clear();
  for (auto& root : engine::App::Current().activeScene().roots()) all += engine::ui::DumpObject(*root);
  EXPECT_EQ(all.find("Close Crashwell Test"), std::string::npos);
  TestCrashwell::DestroyTestCrashwell();
  TestPay::DestroyTest();
  world_.StepFrames(1);
}

// Crash reports carry the extra data only while the debug screen lives, and the device's name
// and id only as digests.
TEST_F(TestScreensTest, CrashReportsCarryHashedDeviceDataOnlyInDebugMode) {
  using engine::sdk::CrashReporter;
  AppConst::SDKConfigDebugMode() = false;
  TestCrashwell::CreateTestCrashwell();
  world_.StepFrames(2);
  EXPECT_FALSE(CrashReporter::HasExtraDataProvider());
  CrashReporter::ReportException("a", "b", "c");
  // Three arguments means that no extra data was attached; with a provider, the data follows as a
  // fourth, read below at index 3.
  ASSERT_EQ(engine::sdk::Recorder::Of("crash", "ReportException").back().args.size(), 3u);

  AppConst::SDKConfigDebugMode() = true;
  TestCrashwell::CreateTestCrashwell();
  world_.StepFrames(2);
  ASSERT_TRUE(CrashReporter::HasExtraDataProvider());
  CrashReporter::ReportException("a", "b", "c");
  const auto reports = engine::sdk::Recorder::Of("crash", "ReportException");
  // The recorder still holds the report made with debug mode off, so the newest entry is the one
  // to read.
  const engine::json::Json extra = reports.back().args.at(3);
  EXPECT_EQ(extra["screen"], std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()));
  EXPECT_EQ(extra["deviceModel"], engine::Device::deviceModel());
  for (const char* hashed : {"deviceName", "deviceUniqueIdentifier"}) {
    const std::string value = extra[hashed];
    // 64 characters is the length of a 256-bit digest written in hex.
    EXPECT_EQ(value.size(), 64u) << hashed;
    // The whole extra data is searched, not just the hashed field, so a clear copy under another
    // key would be caught too. The device name and id must not be empty here, since an empty
    // string is found in any text.
    EXPECT_EQ(extra.dump().find(hashed == std::string("deviceName") ? engine::Device::deviceName()
                                                                    : engine::Device::deviceUniqueIdentifier()),
              std::string::npos)
        << hashed << " appears in the clear";
  }
  TestCrashwell::LogToReporter("Error", "x is null", "at Y()");
  const auto logs = engine::sdk::Recorder::Of("crash", "PrintLog");
  ASSERT_FALSE(logs.empty());
  // The log type "Error" is passed on as level 0 and heads the text, followed by the condition and
  // the stack, each on a line of its own.
  EXPECT_EQ(logs.back().args, engine::json::Json::array({0, "Error\r\ncond:x is null\r\nstack:at Y()"}));
  TestCrashwell::DestroyTestCrashwell();
  world_.StepFrames(1);
  EXPECT_FALSE(CrashReporter::HasExtraDataProvider()) << "the provider goes with the screen";
}

TEST_F(TestScreensTest, MessengerExerciseBroadcastsTwiceAndDropsItsListener) {
  engine::Object* host = engine::Object::Create("MessengerTest");
  host->AddComponent<Messenger_Test>();
  std::vector<Values> heard;
  // The delegate is kept in a variable because the same one is needed to remove the listener at
  // the end. It refers to the local list, so it must not stay registered after the test returns.
  CallbackDelegate record = [&heard](const std::string&, const Values& v) { heard.push_back(v); };
  Messenger::AddListener(Messenger_Test::kEvent, record);
  host->SendMessage("OnHover", true);
  // Both broadcasts must have arrived before they are indexed. The numbers are stored as int, and
  // any_cast throws for any other type.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(std::any_cast<int>(heard[0][0]), 11);
  EXPECT_EQ(std::any_cast<int>(heard[0][2]), 22);
  EXPECT_EQ(std::any_cast<int>(heard[1][0]), 555);
  EXPECT_EQ(std::any_cast<int>(heard[1][2]), 666);
  Messenger::RemoveListener(Messenger_Test::kEvent, record);
}

// The numbers run in groups, 11 to 13 and then on to 21, ending at 92 after 26 entries.
TEST_F(TestScreensTest, ListFillersAndTheExampleRow) {
  const std::vector<int> n = GridDataTest::Numbers();
  ASSERT_EQ(n.size(), 26u);
  EXPECT_EQ(std::vector<int>(n.begin(), n.begin() + 4), (std::vector<int>{11, 12, 13, 21}));
  EXPECT_EQ(n.back(), 92);
  engine::Object* row = engine::Object::Create("Row");
  engine::Object* label = engine::Object::Create("Label", row);
  label->AddComponent<engine::ui::Label>();
  auto* item = row->AddComponent<DataWrapContentItemExample>();
  item->UpdateData(std::any(42), row, 0, 0);
  EXPECT_EQ(label->GetComponent<engine::ui::Label>()->text(), "42");
  // An empty value replaces the earlier "42" with the fallback text, so a reused row does not keep
  // showing old data.
  item->UpdateData(std::any(), row, 0, 1);
  EXPECT_EQ(label->GetComponent<engine::ui::Label>()->text(), "no data");
}

}  // namespace
