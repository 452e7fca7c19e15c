// The loading screen and the launch's message box as widgets: what they show for the model and
// what a tap on their buttons does.
#include <gtest/gtest.h>

#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "engine/core/json.h"
#include "engine/testing/world.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/testing.h"
#include "src/app/game_manager.h"
#include "src/app/loading_panel.h"
#include "src/app/launch_settings.h"
#include "src/app/loading_screen.h"
#include "src/app/ui_manager.h"
#include "src/app/update/update_state.h"

namespace app {
namespace {

namespace ui = engine::ui;

// Drives the shared loading screen and message box models and reads back the scene objects that
// display them. The fixture builds the screens once per test; a test then changes the model, steps
// a frame so the widgets can follow, and looks them up by path under the UI root. Geometry tests
// compare widget boxes with a template's text line and with the screen edges. The last group needs
// no widgets and checks only the model, its input switch and its callbacks, which are static and
// therefore reset by the tests that install them.
class LoadingPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { LaunchScreens::Ensure(); }
  // Finding no object at the path is the only sign of being hidden used here; no active flag is
  // read.
  static bool Shown(const char* path) { return engine::FindObject(std::string("UI Root/") + path) != nullptr; }
  // As a member it is constructed before SetUp runs, so the screens are built inside a live
  // engine.
  engine::testing::World world_;
};

TEST_F(LoadingPanelTest, HalfWayShowsThePercentTheTipAndTheButterflyAtTheMiddle) {
  // Show returns the setter for the progress of this showing, a fraction from 0 to 1; reaching 1
  // ends the showing.
  auto set = LoadingScreen::Current().Show(true, {}, "Loading, please wait...");
  set(0.5f);
  world_.StepFrames(1);
  EXPECT_EQ(ui::testing::LabelText("UI Root/LoadingPanel/Thumb"), "50.0%");
  EXPECT_EQ(ui::testing::LabelText("UI Root/LoadingPanel/Tip"), "Loading, please wait...");
  auto* butterfly = engine::FindObject("UI Root/LoadingPanel/mButterfly");
  ASSERT_NE(butterfly, nullptr);
  // The butterfly's track is centred on x = 0, so a progress of 0.5 puts it exactly there.
  EXPECT_EQ(butterfly->transform().localPosition(), (engine::Vec3{0, -600, 0}));
  EXPECT_FLOAT_EQ(engine::FindObject("UI Root/LoadingPanel/mProgressBar")->GetComponent<ui::ProgressBar>()->value(), 0.5f);
  EXPECT_TRUE(Shown("LoadingPanel/LoadingBkgnd"));

  // The end of the showing hides bar, butterfly and tip and keeps the background.
  set(1);
  world_.StepFrames(1);
  EXPECT_FALSE(Shown("LoadingPanel/mProgressBar"));
  EXPECT_FALSE(Shown("LoadingPanel/mButterfly"));
  EXPECT_FALSE(Shown("LoadingPanel/Tip"));
  EXPECT_TRUE(Shown("LoadingPanel/LoadingBkgnd"));
  LoadingScreen::Current().Close(false);
  world_.StepFrames(1);
  EXPECT_FALSE(Shown("LoadingPanel/LoadingBkgnd"));
  EXPECT_FALSE(Shown("LoadingPanel/Logo"));
}

// The login window opens over the loading screen, whose bar, percentage and tip the login's
// version check shows at 0: the window's status line stands clear of all three.
TEST_F(LoadingPanelTest, TheLoginStatusLineStandsClearOfTheBarItsPercentAndItsTip) {
  // The real login template is read from the source tree, so moving its status line or changing
  // its font size is checked here without editing the test.
  auto text = engine::Files::ReadFile(std::string(BM_SOURCE_DIR) + "/content/templates/views/LoginPanel.prefab");
  ASSERT_TRUE(text);
  auto parsed = engine::json::ParseJson(*text);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  float statusY = 0, fontSize = 0;
  bool found = false;
  for (const auto& child : parsed.value["children"])
    if (child["name"] == "Status") {
      statusY = child["position"][1].get<float>();
      // The font size is taken from the first component, so the label has to stay first in the
      // template's Status entry.
      fontSize = child["components"][0]["fontSize"].get<float>();
      found = true;
    }
  // Without a Status child both numbers would stay 0 and the band would shrink to a single height.
  // With a position of 100 and a font size of 20 the band runs from 88 to 112.
  ASSERT_TRUE(found);
  // A line of text is about 1.2 font sizes tall.
  const float statusBottom = statusY - 0.6f * fontSize, statusTop = statusY + 0.6f * fontSize;

  auto set = LoadingScreen::Current().Show(true, {}, NotiConst::VERSION_CHECK_ID);
  set(0);
  world_.StepFrames(1);
  for (const char* name : {"mProgressBar", "Thumb", "Tip"}) {
    SCOPED_TRACE(name);
    engine::Object* o = engine::FindObject(std::string("UI Root/LoadingPanel/") + name);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->activeInHierarchy());
    auto* w = o->GetComponent<ui::Widget>();
    ASSERT_NE(w, nullptr);
    // Corners are relative to the widget's own object: index 0 is at the bottom left and index 1
    // at the top left. Adding the object's local y brings them to the height scale of the status
    // line, which assumes that both panels share one origin.
    const ui::Corners c = w->localCorners();
    const float y = o->transform().localPosition().y;
    // A widget is clear when it lies wholly below or wholly above the band, and touching edges
    // count as clear. Against a band from 88 to 112, a widget from 60 to 88 passes and one from 60
    // to 89 fails.
    EXPECT_TRUE(y + c[1].y <= statusBottom || y + c[0].y >= statusTop)
        << "from " << y + c[0].y << " to " << y + c[1].y << " meets the status line from " << statusBottom << " to "
        << statusTop;
  }
}

// On the narrowest screen the game runs on (3:2: 960 x 640 UI pixels) the bar, its percentage,
// its tip and the corner texts lie wholly inside it.
TEST_F(LoadingPanelTest, TheBarItsTextsAndTheCornersFitTheNarrowestScreen) {
  // The corner label needs a device id to have any printed width to measure.
  LoadingScreen::SetDeviceIdSource([] { return std::string("bm-local-device"); });
  auto set = LoadingScreen::Current().Show(true, {}, NotiConst::VERSION_CHECK_ID);
  LoadingScreen::Current().SetVersionText("v2.0.0 b1");
  set(0.5f);
  world_.StepFrames(1);
  for (const char* name : {"mProgressBar", "Thumb", "Tip", "versionTxt", "deviceCodeTxt"}) {
    SCOPED_TRACE(name);
    engine::Object* o = engine::FindObject(std::string("UI Root/LoadingPanel/") + name);
    ASSERT_NE(o, nullptr);
    float left = 0, right = 0;
    const float x = o->transform().localPosition().x;
    // A label with text is measured by the glyphs it prints, because text can be wider or narrower
    // than its widget box. Anything else, including a label with nothing printed, is measured by
    // its widget corners.
    if (auto* label = o->GetComponent<ui::Label>(); label && !label->printedText().empty()) {
      const ui::Vec4 b = label->printedBounds();
      left = x + b.x, right = x + b.z;
    } else {
      const ui::Corners c = o->GetComponent<ui::Widget>()->localCorners();
      left = x + c[0].x, right = x + c[2].x;
    }
    // A width of 960 centred on 0 reaches from -480 to 480. A text at x = -470 whose print starts
    // 8 to the left begins at -478 and fits; one starting 12 to the left begins at -482 and fails.
    EXPECT_GE(left, -480) << "right edge " << right;
    EXPECT_LE(right, 480) << "left edge " << left;
  }
  LoadingScreen::SetDeviceIdSource(nullptr);
}

TEST_F(LoadingPanelTest, TheCornersShowTheVersionWithTheShippedBuildCodeAndTheInstalledDeviceId) {
  // ReadAppConst takes its values from the installed settings, so the install folder has to point
  // at the built tree first.
  engine::Files::SetInstallFolder(std::string(BM_BINARY_DIR) + "/install");
  auto& s = LaunchSettings::Current();
  s.ReadAppConst();
  EXPECT_EQ(s.bundleVersionCode, "1");  // the shipped settings' bundleVersionCode
  auto set = LoadingScreen::Current().Show(true, {}, "");
  LoadingScreen::Current().SetVersionText(UpdateStateManager::ShowResourceVersion("2.0.1", s.apkVersion, s.bundleVersionCode));
  world_.StepFrames(1);
  EXPECT_EQ(ui::testing::LabelText("UI Root/LoadingPanel/versionTxt"), "v2.0.1 b1");
  // The device id is the one the installed source reports, never the engine's placeholder.
  EXPECT_EQ(ui::testing::LabelText("UI Root/LoadingPanel/deviceCodeTxt"), "");
  LoadingScreen::SetDeviceIdSource([] { return std::string("bm-local-device"); });
  // The label is read only after a model change and a frame have followed the installing of the
  // source.
  LoadingScreen::Current().SetBarProgress(0.5f);
  world_.StepFrames(1);
  EXPECT_EQ(ui::testing::LabelText("UI Root/LoadingPanel/deviceCodeTxt"), "bm-local-device");
  LoadingScreen::SetDeviceIdSource(nullptr);
}

TEST_F(LoadingPanelTest, TheMessageBoxButtonsAnswerTheDriverAndTheBoxGoes) {
  struct Case {
    bool hasCancel;
    const char* tap;
    int confirmed, cancelled;
  };
  // Each row gives the buttons present, the one tapped and the expected call counts. A confirm tap
  // must never reach the cancel callback, with or without a cancel button.
  const Case cases[] = {{false, "BtnConfirm", 1, 0}, {true, "BtnConfirm", 1, 0}, {true, "BtnCancel", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tap) + (c.hasCancel ? " with cancel" : ""));
    int confirmed = 0, cancelled = 0;
    GameManager::Instance()->ShowDialog(
        {"Update failed!\n\nPlease try again!", c.hasCancel, [&] { ++confirmed; }, [&] { ++cancelled; }});
    world_.StepFrames(1);
    EXPECT_EQ(ui::testing::LabelText("UI Root/LaunchDialog/Text"), "Update failed!\n\nPlease try again!");
    EXPECT_EQ(Shown("LaunchDialog/BtnCancel"), c.hasCancel);
    // The tap runs the callback before it returns, so the counts are checked without a frame in
    // between. The box's widgets are checked only after the next frame.
    ASSERT_TRUE(ui::testing::TapWidget(std::string("UI Root/LaunchDialog/") + c.tap));
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(cancelled, c.cancelled);
    world_.StepFrames(1);
    EXPECT_FALSE(GameManager::Instance()->dialog().has_value());
    EXPECT_FALSE(Shown("LaunchDialog/Text"));
  }
}

TEST_F(LoadingPanelTest, EnsuringTwiceMakesOneOfEach) {
  // SetUp has already ensured the screens once, so this is the second call.
  LaunchScreens::Ensure();
  int panels = 0, dialogs = 0;
  for (const auto& child : LaunchScreens::UiRoot()->children()) {
    // A comparison adds 1 or 0, and only direct children of the UI root are counted.
    panels += child->name() == "LoadingPanel";
    dialogs += child->name() == LaunchDialogPanel::kName;
  }
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(dialogs, 1);
}

}  // namespace
}  // namespace app

namespace app {
namespace {

TEST(LoadingScreenInput, TheSwitchHearsEachChangeOnce) {
  engine::testing::World world;
  std::vector<bool> heard;
  // The switch captures a local vector, so it has to be removed before the test returns.
  LoadingScreen::SetInputSwitch([&](bool on) { heard.push_back(on); });
  auto set = LoadingScreen::Current().Show(true, {}, "tip");
  set(0.25f);
  set(0.5f);
  set(1);
  set(1);
  LoadingScreen::Current().Show(true, {}, "");
  LoadingScreen::Current().Close(true);
  LoadingScreen::SetInputSwitch(nullptr);
  // Showing turns input off, and 0.25 and 0.5 change nothing. The first 1 turns it on and the
  // second is silent. Showing again turns it off, and closing turns it on, which makes four
  // reports for seven calls.
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
}

TEST(LoadingScreenInput, ClosingTheSpinnerEmptiesThePercentAndGivesInputBack) {
  engine::testing::World world;
  auto& screen = LoadingScreen::Current();
  auto set = screen.Show(true, {}, "tip");
  set(0.5f);
  ASSERT_FALSE(screen.inputEnabled());
  // The call leaves the running showing and its percentage alone, while CloseMum below does close
  // the loading screen.
  UIManager::Instance()->LoadingMum(true, true);  // shows nothing
  EXPECT_EQ(screen.percentText(), "50.0%");
  UIManager::Instance()->CloseMum();
  EXPECT_TRUE(screen.inputEnabled());
  EXPECT_EQ(screen.percentText(), "");
  EXPECT_FALSE(screen.tipShown());
}

TEST(LoadingScreenInput, TheQuestionButtonRunsTheInstalledAction) {
  engine::testing::World world;
  LoadingScreen::OnClick_BtnQuestion();  // nothing installed: nothing happens
  int asked = 0;
  LoadingScreen::SetQuestionAction([&] { ++asked; });
  LoadingScreen::OnClick_BtnQuestion();
  LoadingScreen::SetQuestionAction(nullptr);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace app
