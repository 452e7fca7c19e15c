/*
 * Tests the overlay that covers the game while it waits for the network and that shows toasts,
 * message boxes and the reconnect panel. Wait blocks input at once and shows a spinner after a
 * delay; Continue ends the wait and records how long it took, and those samples set the next
 * delay. The fixture builds the overlay under the UI root, writes the setting that caps the delay
 * into a temporary install folder, and supplies texts and sounds from stubs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>

#include "engine/assets/bundle_writer.h"
#include "engine/core/input_gate.h"
#include "engine/ui/dump.h"
#include "engine/ui/sound.h"
#include "engine/ui/tweens.h"
#include "src/config/config_fixture.h"
#include "src/ui/ui_fixture.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/widgets/widget_data.h"

namespace uitest {
namespace {

// Records sound ids and knows one locked feature: feature 3 opens at level 12, and other ids give
// -1.
class SoundLog : public WidgetData {
 public:
  std::vector<int> played;
  void PlayFx(int sound, float) override { played.push_back(sound); }
  int FeatureAvailableLevel(int feature) override { return feature == 3 ? 12 : -1; }
};

class BubbleTest : public UiTest {
 protected:
  // The base fixture comes first because the overlay is created under its rootObject. The setting
  // is on disk before the overlay exists, so a first read at any later moment finds it.
  void SetUp() override {
    UiTest::SetUp();
    UIText::SetSource([](const std::string& id) {
      return id == "extensions_unlockLevel" ? std::string("Unlocks at level {0}") : id;
    });
    WidgetData::Set(&sounds);
    SetMaxTryTime("10");
    bubble = GlobalBubble::Create(rootObject);
    ASSERT_NE(bubble, nullptr);
  }
  void TearDown() override {
    UIText::SetSource(nullptr);
    UiTest::TearDown();
  }
  // Writes a tab-separated table with a row of column names, a row of types and then the setting
  // itself. A second call replaces the bundle, which has an effect just as long as the settings
  // have not been read yet.
  void SetMaxTryTime(const std::string& value) {
    engine::assets::BundleWriter w;
    w.Add("TypeDefine.txt", "TypeName\tValue\nstring\tstring\nNetwork_maxTryTime\t" + value + "\n");
    auto path = engine::Files::JoinUnder(roots.install(), "BundleResources/bundlesettinginfo/gameconfig/typedefine.txt.ab");
    ASSERT_TRUE(w.WriteTo(*path));
  }
  bool Spinner() { return bubble->IsLoading(); }
  // Steps frames until the spinner shows; the seconds that took (or -1).
  float SecondsToSpinner(float limit) {
    float start = engine::Time::realtimeSinceStartup();
    while (engine::Time::realtimeSinceStartup() - start < limit) {
      // The spinner is checked after each single frame, so the measured time is exact to one
      // frame.
      world.StepFrames(1);
      if (Spinner()) return engine::Time::realtimeSinceStartup() - start;
    }
    return -1;
  }

  config_test::TempRoots roots;
  SoundLog sounds;
  GlobalBubble* bubble = nullptr;
};

TEST_F(BubbleTest, FirstWaitShowsTheSpinnerAfterTheSeededDelayAndContinueHidesIt) {
  EXPECT_EQ(GlobalBubble::I.get(), bubble);
  // The delay is 1.5 times the mean sample. The list starts with one seed of 0.35 s, and 1.5 *
  // 0.35 = 0.525.
  EXPECT_FLOAT_EQ(bubble->WaitDelay(), 0.525f);
  bubble->Wait();
  EXPECT_TRUE(Utility::IsPlayerInputBlocked());
  EXPECT_TRUE(engine::ui::Camera::ignoreAllEvents);
  EXPECT_FALSE(engine::InputGate::touchCamera);
  EXPECT_FALSE(engine::InputGate::worldUi);
  // Input is already blocked while the spinner is still hidden: 0.5 s is just below the delay of
  // 0.525 s, and 0.55 s is just above it.
  world.Advance(0.5);
  EXPECT_FALSE(Spinner());
  world.Advance(0.05);
  EXPECT_TRUE(Spinner());
  bubble->Continue();
  EXPECT_FALSE(Spinner());
  EXPECT_FALSE(Utility::IsPlayerInputBlocked());
  EXPECT_FALSE(engine::ui::Camera::ignoreAllEvents);
  EXPECT_TRUE(engine::InputGate::touchCamera);
  // The seed plus the wait that has just ended, which lasted 0.55 s give or take one frame at 30
  // frames per second.
  ASSERT_EQ(bubble->timeElapsed.size(), 2u);
  EXPECT_NEAR(bubble->timeElapsed.back(), 0.55f, 1.0f / 30);
}

TEST_F(BubbleTest, ContinueBeforeTheDelayNeverShowsTheSpinner) {
  bubble->Wait();
  world.Advance(0.3);
  bubble->Continue();
  // Long enough for a spinner that was still scheduled to appear after Continue.
  world.Advance(2);
  EXPECT_FALSE(Spinner());
}

TEST_F(BubbleTest, DelayFollowsTheMeanOfTheLastTwentyOneWaits) {
  // Twenty-one waits of 2 s push the seed out: the delay becomes 1.5 * 2 = 3 s.
  for (int i = 0; i < 25; ++i) {
    bubble->Wait();
    world.Advance(2);
    bubble->Continue();
  }
  // Twenty-five waits were made, but the list stays at its maximum length, so the oldest entries,
  // the seed among them, have dropped out.
  EXPECT_EQ(bubble->timeElapsed.size(), GlobalBubble::kMaxSamples);
  EXPECT_NEAR(bubble->WaitDelay(), 3.0f, 0.1f);
  bubble->Wait();
  EXPECT_NEAR(SecondsToSpinner(5), 3.0f, 0.1f);
  bubble->Continue();
}

TEST_F(BubbleTest, SettingCapsTheDelay) {
  // Without the cap the samples 0.35, 2, 2 and 2 would give a mean of 1.5875 s and a delay of
  // about 2.4 s; the setting holds it at 1 s.
  SetMaxTryTime("1");  // before the settings are first read
  for (int i = 0; i < 3; ++i) {
    bubble->Wait();
    world.Advance(2);
    bubble->Continue();
  }
  EXPECT_FLOAT_EQ(bubble->WaitDelay(), 1.0f);
}

TEST_F(BubbleTest, MissingSettingShowsTheSpinnerOnTheNextFrame) {
  // An empty value leaves no delay at all, yet Wait does not show the spinner within its own call.
  SetMaxTryTime("");
  bubble->Wait();
  EXPECT_FALSE(Spinner());
  world.StepFrames(1);
  EXPECT_TRUE(Spinner());
}

TEST_F(BubbleTest, OneSamplePerOpenWait) {
  // Wait twice, Continue once: one sample from the first Wait.
  bubble->Wait();
  world.Advance(0.2);
  bubble->Wait();
  world.Advance(0.2);
  bubble->Continue();
  ASSERT_EQ(bubble->timeElapsed.size(), 2u);
  // The time runs from the first Wait, 0.2 + 0.2 s; counted from the second it would be 0.2 s.
  EXPECT_NEAR(bubble->timeElapsed.back(), 0.4f, 1.0f / 30);
  // A second Continue (a time-out ends its wait twice) adds nothing.
  bubble->Continue();
  EXPECT_EQ(bubble->timeElapsed.size(), 2u);
}

TEST_F(BubbleTest, ContinueReleasesOnlyTheNetworkWaitsBlock) {
  // Blocks are kept by owner name, and input stays blocked while at least one owner is left. The
  // wait adds and removes its own entry, so the list afterwards still names the tutorial alone.
  Utility::DisablePlayerInput("Tutorial");
  bubble->Wait();
  bubble->Continue();
  EXPECT_TRUE(Utility::IsPlayerInputBlocked());
  EXPECT_TRUE(engine::ui::Camera::ignoreAllEvents);
  EXPECT_EQ(Utility::PlayerInputBlockers(), std::vector<std::string>{"Tutorial"});
  // A Continue without an open wait leaves the tutorial's block alone too.
  bubble->Continue();
  EXPECT_TRUE(Utility::IsPlayerInputBlocked());
  Utility::EnablePlayerInput("Tutorial");
  EXPECT_FALSE(engine::ui::Camera::ignoreAllEvents);
}

// An overlay that is destroyed during an open wait gets no Continue, so its destruction has to
// release the input block; otherwise the player would stay locked out.
TEST_F(BubbleTest, ADestroyedOverlayGivesItsBlockBack) {
  bubble->Wait();
  engine::Destroy(&bubble->object());
  world.StepFrames(1);
  EXPECT_EQ(GlobalBubble::I, nullptr);
  EXPECT_FALSE(Utility::IsPlayerInputBlocked());
}

TEST_F(BubbleTest, ToastRisesFromThePointOrFromTheBottomOutsideTheBand) {
  struct Case {
    float screenX, screenY;
    engine::Vec3 start, end;
  };
  // The overlay's parent is the UI root: screen (568 + x, 320 + y) is local (x, y).
  ASSERT_EQ(camera->ScreenToLocal({200, 320}, rootObject->transform()).x, -368);
  const Case cases[] = {
      {200, 320, {-368, 0, 0}, {-368, 150, 0}},   // -368 is inside the band
      {199.5f, 320, {0, -250, 0}, {0, -100, 0}},  // -368.5 is outside
      {928, 320, {360, 0, 0}, {360, 150, 0}},
      {929, 320, {0, -250, 0}, {0, -100, 0}},
      {568, 350, {0, 30, 0}, {0, 180, 0}},  // it rises no higher than under the top bar
      {568, 600, {0, 30, 0}, {0, 180, 0}},
  };
  // A toast rises 150 units from its start and has faded out after 1.3 s. The band is not
  // symmetric: x from -368 to 360 counts as inside, and a point outside it starts the toast at (0,
  // -250). The start height is limited to 30, so screen y 600, which is local 280, starts at 30 as
  // well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenX);
    SCOPED_TRACE(c.screenY);
    bubble->ShowMessage("hello", {c.screenX, c.screenY});
    engine::Object& label = bubble->MsgLabel->object();
    EXPECT_EQ(label.transform().localPosition(), c.start);
    world.Advance(1.3);
    EXPECT_NEAR(label.transform().localPosition().x, c.end.x, 0.01f);
    EXPECT_NEAR(label.transform().localPosition().y, c.end.y, 0.01f);
    EXPECT_NEAR(bubble->MsgLabel->alpha(), 0, 0.01f);
  }
}

TEST_F(BubbleTest, ASecondToastReplacesTheFirstAndTheTextClearsFourSecondsAfterIt) {
  bubble->ShowMessage("first", {568, 320});
  // The second toast arrives at 2 s. The first one's clearing at 4 s must not touch it, so its
  // text is still there at 5 s and is gone at 6.1 s, just past 2 + 4 s.
  world.Advance(2);
  bubble->ShowMessage("second", {568, 340});
  EXPECT_EQ(bubble->MsgLabel->text(), "second");
  EXPECT_EQ(bubble->MsgLabel->object().transform().localPosition(), (engine::Vec3{0, 20, 0}));
  // The new toast starts fully opaque again, although the first had already faded.
  EXPECT_FLOAT_EQ(bubble->MsgLabel->alpha(), 1);
  world.Advance(3);  // 5 s after the first, 3 s after the second
  EXPECT_EQ(bubble->MsgLabel->text(), "second");
  world.Advance(1.1);
  EXPECT_EQ(bubble->MsgLabel->text(), "");
  // An empty toast shows nothing.
  bubble->ShowMessage("", {568, 320});
  EXPECT_EQ(bubble->MsgLabel->text(), "");
}

TEST_F(BubbleTest, ReconnectPanelDropsMessageBoxesUntilItCloses) {
  AddMain();
  AddWindow("MailPanel");
  Open("GameMainUI", PanelMode::Cover, false, false);
  Open("MailPanel", PanelMode::Cover);
  bubble->ShowDialog("before");
  bubble->ShowHelpDialog("help");
  ASSERT_TRUE(bubble->Dialog->object().activeSelf());

  // Opening the reconnect panel hides both dialogs and closes MailPanel but leaves GameMainUI
  // open. Message boxes asked for while it is shown are dropped, and they work again once it has
  // closed.
  bubble->ShowReconnect();
  EXPECT_TRUE(bubble->IsReconnectShown());
  EXPECT_FALSE(bubble->Dialog->object().activeSelf());
  EXPECT_FALSE(bubble->dialogHelp->object().activeSelf());
  EXPECT_TRUE(ui().IsOpen("GameMainUI"));
  EXPECT_FALSE(ui().IsOpen("MailPanel"));

  bubble->ShowDialog("dropped");
  EXPECT_FALSE(bubble->Dialog->object().activeSelf());

  bubble->TryToCloseReconnectPop();
  EXPECT_FALSE(bubble->IsReconnectShown());
  bubble->ShowDialog("after");
  EXPECT_TRUE(bubble->Dialog->object().activeSelf());
  // The dialog wraps its message in a colour tag, so the label holds the markup as well as the
  // words.
  EXPECT_EQ(bubble->Dialog->Message->text(), "[ffffffff]after[-]");
}

TEST_F(BubbleTest, HelpFromAButtonPlaysTheClickSoundOnlyWhenTheButtonHasNone) {
  engine::Object* plain = engine::Object::Create("Plain", rootObject);
  engine::Object* sounding = engine::Object::Create("Sounding", rootObject);
  sounding->AddComponent<engine::ui::PlaySound>();
  // A button with its own PlaySound component gets no extra click sound, which would otherwise be
  // heard twice; the plain button gets sound 1.
  bubble->ShowHelpDialog(sounding, "a");
  EXPECT_TRUE(sounds.played.empty());
  bubble->ShowHelpDialog(plain, "b");
  EXPECT_EQ(sounds.played, std::vector<int>{1});
  EXPECT_EQ(bubble->dialogHelp->content->text(), "b");
  bubble->HideHelpDialog();
  EXPECT_FALSE(bubble->dialogHelp->object().activeSelf());
}

TEST_F(BubbleTest, FeatureLockToastNamesTheUnlockLevel) {
  bubble->ShowFeatureLockMessage(3);
  EXPECT_EQ(bubble->MsgLabel->text(), "Unlocks at level 12");
  // The stub answers -1 for an unknown feature, and that number goes into the text unchanged.
  bubble->ShowFeatureLockMessage(99);
  EXPECT_EQ(bubble->MsgLabel->text(), "Unlocks at level -1");
}

TEST_F(BubbleTest, RewardDialogListsTheEntitiesItems) {
  // Each entry pairs an item id, passed as a string, with its count.
  bubble->ShowCommonRewardDialog({{"1000110000001", 120}, {"1000142010001", 3}}, "Well done", "Your rewards");
  ASSERT_TRUE(ui().IsOpen("CommonRewardDialog"));
  engine::Transform* grid = Win("CommonRewardDialog")->transform().Find("CenterAnchor/Scroll/Grid");
  ASSERT_NE(grid, nullptr);
  std::vector<std::string> counts;
  // Inactive children of the grid are skipped, so the list holds the counts the player would see,
  // in grid order.
  for (int i = 0; i < grid->childCount(); ++i)
    if (grid->GetChild(i)->object().activeSelf())
      counts.push_back(grid->GetChild(i)->Find("Count")->object().GetComponent<engine::ui::Label>()->text());
  EXPECT_EQ(counts, (std::vector<std::string>{"120", "3"}));
  bubble->HideCommonRewardDialog();
  EXPECT_FALSE(ui().IsOpen("CommonRewardDialog"));
}

TEST_F(BubbleTest, ScreenShowsToastsAndDialogs) {
  bubble->ShowMessage("Not enough coins", {568, 320});
  bubble->ShowDialog("Server busy");
  // One frame passes before the dump, so the screen text is taken after the widgets have had an
  // update.
  world.StepFrames(1);
  std::string screen = engine::ui::DumpScreen();
  EXPECT_THAT(screen, testing::HasSubstr("label \"Not enough coins\""));
  EXPECT_THAT(screen, testing::HasSubstr("Server busy"));
}

TEST_F(BubbleTest, TheWidgetFontIsTheFamilyTheToastIsMeasuredWith) {
  ASSERT_TRUE(bubble->MsgLabel);
  EXPECT_EQ(bubble->WidgetFont(), engine::ui::font::Family());
  // A text of another widget set in that family at the toast's size measures as the toast does.
  bubble->MsgLabel->SetText("Harvest ready");
  engine::Vec2 same = engine::ui::Label::Measure("Harvest ready", bubble->MsgLabel->fontSize());
  // Equal widths show that the toast and the static Measure call use the same font, so a layout
  // computed with one fits the other.
  EXPECT_FLOAT_EQ(bubble->MsgLabel->printedSize().x, same.x);
}

}  // namespace
}  // namespace uitest
