// The help window's cache reset and the developer recorder's files.
#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "src/app/launch_settings.h"
#include "src/app/loading_screen.h"
#include "src/platform/login_fixture.h"
#include "src/platform/network_behaviour_recorder.h"
#include "src/platform/report_bug_panel.h"

namespace login_testing {
namespace {

TEST_F(LoginTest, ClearingTheCacheDeletesTheDownloadsAndAsksForARestart) {
  std::string downloads = dir_ + "/luaframework";
  // Asserted, so that the file's absence further down proves a deletion and not a failed write.
  ASSERT_TRUE(engine::Files::WriteAtomic(downloads + "/BundleResources/a.ab", "x"));
  // Points the clearing at the test's own temporary folder.
  app::LaunchSettings::Current().downloadFolder = downloads;
  ReportBugPanel::OpenForHelp();
  world_->StepFrames(1);
  UIController* ui = UIModule::Instance().GetUIBase(ReportBugPanel::kName);
  ASSERT_NE(ui, nullptr);
  auto* panel = ui->object().GetComponent<ReportBugPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->rows().size(), 4u);
  // No frame is stepped before the next check: the files must be gone by the time the click
  // handler returns.
  panel->OnClearClick();
  EXPECT_FALSE(engine::Files::Exists(downloads + "/BundleResources/a.ab"));
  EXPECT_NE(DialogText().find("please download the latest game resources"), std::string::npos) << DialogText();
}

TEST_F(LoginTest, TheLoadingScreensQuestionButtonOpensTheHelpWindow) {
  // Called without a button or a tap; the window is looked for one frame later.
  app::LoadingScreen::OnClick_BtnQuestion();
  world_->StepFrames(1);
  EXPECT_TRUE(UIModule::Instance().IsOpen(ReportBugPanel::kName));
}

TEST_F(LoginTest, TheRecorderNamesItsFilesByAHashAndUploadsNothingWithoutRecords) {
  engine::Prefs::Open(dir_ + "/prefs.db");
  // The login name is full of path parts on purpose. The MD5 text holds only hexadecimal digits,
  // so no slash or dot of the name can move the files out of the data folder.
  engine::Prefs::SetString("MyLoginName", "../../etc/alice");
  std::vector<std::string> toasts;
  NetworkBehaviourRecorder::Toast() = [&toasts](const std::string& t) { toasts.push_back(t); };
  auto* recorder = NetworkBehaviourRecorder::Instance();
  std::string tag = engine::Files::Md5Hex("../../etc/alice");
  EXPECT_EQ(recorder->path, dir_ + "/Behaviours_" + tag + ".txt");
  EXPECT_EQ(recorder->fpsPath, dir_ + "/Framerate_" + tag + ".txt");
  recorder->PostNetworkBehaviours();
  EXPECT_EQ(toasts, std::vector<std::string>{NetworkBehaviourRecorder::kNoRecordsText});
  // The handler refers to the local toasts vector, so it is taken away before that vector ends.
  NetworkBehaviourRecorder::Toast() = nullptr;
  engine::Prefs::Close();
}

}  // namespace
}  // namespace login_testing
