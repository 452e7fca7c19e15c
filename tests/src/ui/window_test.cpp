/*
 * Drives the window layer through open, close, tap, load and console calls, then compares the
 * visible result with fixed expectations. Most tests share a fixture that registers panels under
 * known names; a test opens some of them, acts on one, and reads back open state, depth, hook log
 * and the list of open records. Reading the hook log also empties it, so a check covers what
 * happened since the previous read. Hooks, listeners, the popup queue and the camera are reached
 * through static calls, so a test sets the ones it depends on before the action it checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/core/log.h"
#include "engine/ui/sprite.h"
#include "engine/ui/testing.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/ui/dialogs/confirm_handler.h"
#include "src/ui/window_commands.h"
#include "engine/console/console.h"
#include <sstream>
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/ui_data_hooks.h"
#include "src/ui/window/ui_hooks.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
namespace uit = engine::ui::testing;

// Depth comes from the pair of name and mode: Cover gives 20 to an ordinary panel and -15 to the
// main one, while PopUp and None leave a fresh parameter object at 0.
TEST(PanelParamTest, DefaultsAndModes) {
  struct Case {
    const char* name;
    PanelMode mode;
    int depth;
    bool main;
  } cases[] = {
      {"GameMainUI", PanelMode::Cover, -15, true},
      {"MailPanel", PanelMode::Cover, 20, false},
      {"MailPanel", PanelMode::PopUp, 0, false},
      {"MailPanel", PanelMode::None, 0, false},
  };
  for (const Case& c : cases) {
    PanelParam p(c.name);
    EXPECT_EQ(p.isMainPanel(), c.main) << c.name;
    // Before a mode is set, the main panel is the one that does not close on a map click.
    EXPECT_EQ(p.bCloseAutoByClickMap(), !c.main) << c.name;
    p.SetPanelMode(c.mode);
    EXPECT_EQ(p.panelDepth(), c.depth) << c.name;
    EXPECT_TRUE(p.bNeedUIMask());
    // SetPanelMode with its default flags turns auto-close on, even for GameMainUI, which started
    // with it off. That is why the tests below open the main screen with both flags passed as
    // false.
    EXPECT_TRUE(p.bCloseAutoByClickMap());
  }
  PanelParam keep("MailPanel");
  // PopUp does not reset the depth that Cover chose before it: 0 becomes 20 and stays 20.
  keep.SetPanelMode(PanelMode::Cover).SetPanelMode(PanelMode::PopUp);
  EXPECT_EQ(keep.panelDepth(), 20);
  // An empty argument list is stored as no value at all, so a reader tests has_value() rather than
  // the list's size.
  keep.SetOpenParam({});
  EXPECT_FALSE(keep.openParam().has_value());
}

TEST(WindowNameTest, TableHoldsTheNinetyEightNames) {
  const auto& all = WindowName::All();
  EXPECT_EQ(all.size(), 98u);
  // Putting the names in a set drops duplicates, so an equal size shows that the 98 names are
  // distinct.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 98u);
  EXPECT_EQ(all.front(), "Guidance");
  EXPECT_EQ(all.back(), "CommonRewardDialog");
  // The constant's identifier and its text differ; lookups go by the text, so neither can be
  // derived from the other.
  EXPECT_STREQ(WindowName::COCGiftSelectItemUI, "COCSelectDepotItemUI");
  EXPECT_EQ(WindowName::SLoginPanel(), "LoginPanelNoSDK");
}

class WindowTest : public UiTest {
 protected:
  // A tap near the screen's bottom-left corner, beside every test window's body.
  void TapBeside() {
    // Press and release at the same point make one tap, with no movement between them that could
    // count as a drag.
    engine::ui::Camera::Press({20, 20});
    engine::ui::Camera::Release({20, 20});
  }
  // Names must be registered here before a test can open them. A test that needs another layout
  // replaces the entry in templates before its first Open of that window.
  void SetUp() override {
    UiTest::SetUp();
    for (const char* n : {"MailPanel", "OrderPanel", "SettingPanel", "StoryPanel", "ThingFactoryUI", "ManipulateUI",
                          "RechargePanel", "AchievementPanel", "SignInPanel", "FirstOrderCompletePanel",
                          "TheNewFlowerPanel", "ActivitySignPanel"})
      AddWindow(n);
    AddMain();
  }
};

TEST_F(WindowTest, OpenCreatesTheWindowUnderTheRootAndRunsItsHooksInOrder) {
  // The two flags after the mode are the visible mask and auto-closing; the last argument is the
  // list handed to the open hook.
  Open("MailPanel", PanelMode::Cover, true, true, {std::string("a")});
  ASSERT_TRUE(ui().IsOpen("MailPanel"));
  EXPECT_EQ(Win("MailPanel")->parent(), rootObject);
  // Init runs when the object is created, and the depth is reported after the open hook, so an
  // open hook cannot yet count on the final depth.
  EXPECT_THAT(TakeLog(), ElementsAre("Init MailPanel", "Open MailPanel", "Depth MailPanel 20"));
  auto* panel = Win("MailPanel")->GetComponent<TestPanel>();
  EXPECT_EQ(std::any_cast<std::string>(panel->lastArgs.at(0)), "a");

  // Reopening an open window: its close hook, then its open hook again.
  Open("MailPanel", PanelMode::Cover);
  // There is no Init this time because the object is reused, and the depth is 20 again rather than
  // 25: a window is not stacked on top of itself.
  EXPECT_THAT(TakeLog(), ElementsAre("Close MailPanel", "Open MailPanel", "Depth MailPanel 20"));

  ui().CloseWindow("MailPanel");
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  EXPECT_TRUE(ui().IsLoad("MailPanel"));  // static windows are kept hidden
  EXPECT_THAT(TakeLog(), ElementsAre("Close MailPanel"));
  // Records follow what is open, not what is loaded, so the list is empty although the hidden
  // window still exists.
  EXPECT_TRUE(Records().empty());
}

// Covers start at 20 and go up by 5 for each cover already stacked: 20, 25, 30. The main screen at
// -15 does not count as the first step, or MailPanel would not get 20.
TEST_F(WindowTest, StackedCoversTakeDepthsTwentyTwentyFiveThirty) {
  Open("GameMainUI", PanelMode::Cover, false, false);
  Open("MailPanel", PanelMode::Cover);
  Open("OrderPanel", PanelMode::Cover);
  Open("SettingPanel", PanelMode::Cover);
  struct Case {
    const char* name;
    int depth;
  } cases[] = {{"GameMainUI", -15}, {"MailPanel", 20}, {"OrderPanel", 25}, {"SettingPanel", 30}};
  for (const Case& c : cases) EXPECT_EQ(DepthOf(c.name), c.depth) << c.name;
  EXPECT_THAT(Records(), ElementsAre("GameMainUI", "MailPanel", "OrderPanel", "SettingPanel"));
  // The top window is drawn last among its siblings.
  EXPECT_EQ(rootObject->transform().GetChild(rootObject->transform().childCount() - 1)->object().name(), "SettingPanel");

  // Reopening an open cover closes nothing and gives it the new parameters' depth.
  Open("MailPanel", PanelMode::Cover);
  EXPECT_EQ(DepthOf("MailPanel"), 20);
  // The reopened window moves to the end of the records while its depth returns to 20, below the
  // 25 and 30 of the others. Record order and depth order are therefore separate things.
  EXPECT_THAT(Records(), ElementsAre("GameMainUI", "OrderPanel", "SettingPanel", "MailPanel"));
}

TEST_F(WindowTest, AWindowsOwnPanelsMoveWithItsDepthAndStayBelowTheWindowAbove) {
  // A list panel one above its window's template depth, as a depot's item list is.
  templates["views/MailPanel.prefab"] = R"({"name": "MailPanel", "layer": 5,
    "components": [{"type": "Panel", "depth": 25}, {"type": "TestPanel"}],
    "children": [{"name": "List", "layer": 5, "components": [{"type": "Panel", "depth": 26}]}]})";
  Open("GameMainUI", PanelMode::Cover, false, false);
  Open("MailPanel", PanelMode::Cover);
  Open("OrderPanel", PanelMode::Cover);
  auto* list = Win("MailPanel")->Find("List")->GetComponent<engine::ui::Panel>();
  EXPECT_EQ(DepthOf("MailPanel"), 20);
  // Child panels shift by the same amount as their window: the template's 25 becomes 20, a shift
  // of -5, so the list goes from 26 to 21 and stays under OrderPanel's 25.
  EXPECT_EQ(list->depth(), 21);
  EXPECT_LT(list->depth(), DepthOf("OrderPanel"));
  ui().CloseWindow("OrderPanel");
  Open("MailPanel", PanelMode::Cover);  // opened again at the same depth: the list stays
  // The shift is measured from the window's current depth, here 20 to 20, so it is 0. Measured
  // from the template's 25 again, the list would sink to 16, below its own window.
  EXPECT_EQ(list->depth(), 21);
}

TEST_F(WindowTest, APopUpReplacesTheAutoClosableWindows) {
  Open("GameMainUI", PanelMode::Cover, false, false);
  Open("MailPanel", PanelMode::Cover);
  // This pop-up closes MailPanel, an auto-closable cover. StoryPanel, opened next as a cover,
  // closes nothing; the second pop-up then closes OrderPanel but spares StoryPanel and the main
  // screen, whose auto-close flag is false.
  Open("OrderPanel", PanelMode::PopUp);
  Open("StoryPanel", PanelMode::Cover, true, false);  // not auto-closable
  Open("SettingPanel", PanelMode::PopUp);
  EXPECT_TRUE(ui().IsOpen("GameMainUI"));
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  EXPECT_FALSE(ui().IsOpen("OrderPanel"));
  EXPECT_TRUE(ui().IsOpen("StoryPanel"));
  EXPECT_TRUE(ui().IsOpen("SettingPanel"));
  EXPECT_THAT(Records(), ElementsAre("GameMainUI", "StoryPanel", "SettingPanel"));
}

TEST_F(WindowTest, ModeNoneOpensOnlyAnAlreadyOpenWindow) {
  // With None the template is loaded and the window stays hidden; on a window that is already open
  // the same request leaves it open.
  Open("MailPanel", PanelMode::None);
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  EXPECT_TRUE(ui().IsLoad("MailPanel"));
  Open("MailPanel", PanelMode::PopUp);
  Open("MailPanel", PanelMode::None);
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
}

// In these cases the request closes the special window, and the table says whether the requested
// one then opens. ThingFactoryUI lets RechargePanel and AchievementPanel through but swallows
// MailPanel; ManipulateUI swallows MailPanel while IsDecorate returns true.
TEST_F(WindowTest, SpecialWindowsAbsorbOpens) {
  struct Case {
    const char* open;   // the special window open first
    bool decorate;
    const char* request;
    bool requestOpens;
  } cases[] = {
      {"ThingFactoryUI", false, "MailPanel", false},
      {"ThingFactoryUI", false, "RechargePanel", true},
      {"ThingFactoryUI", false, "AchievementPanel", true},
      {"ManipulateUI", true, "MailPanel", false},
      {"ManipulateUI", false, "MailPanel", true},
  };
  for (const Case& c : cases) {
    // Each case starts from no open windows, so a window left by the case before cannot affect the
    // result.
    ui().CloseAllWindows();
    // The flag is copied into the hook, because the hook stays installed after this loop step has
    // ended.
    UIMapHooks::IsDecorate = [d = c.decorate] { return d; };
    Open(c.open, PanelMode::Cover);
    ASSERT_TRUE(ui().IsOpen(c.open));
    Open(c.request, PanelMode::Cover);
    EXPECT_FALSE(ui().IsOpen(c.open)) << c.open << " " << c.request;
    EXPECT_EQ(ui().IsOpen(c.request), c.requestOpens) << c.open << " " << c.request;
  }
}

TEST_F(WindowTest, ClosingTheTopRefreshesTheWindowBelowWithoutItsOpenHook) {
  Open("MailPanel", PanelMode::Cover);
  Open("OrderPanel", PanelMode::Cover);
  ASSERT_EQ(UIBasePanel::uiMask()->parent(), Win("OrderPanel"));
  TakeLog();
  ui().CloseWindow("OrderPanel");
  // No open hook of MailPanel appears in the log: the window below gets the mask, its depth and
  // its place as last sibling back without being opened again, so its arguments are not delivered
  // twice.
  EXPECT_THAT(TakeLog(), ElementsAre("Close OrderPanel"));
  EXPECT_EQ(UIBasePanel::uiMask()->parent(), Win("MailPanel"));
  EXPECT_EQ(DepthOf("MailPanel"), 20);
  EXPECT_EQ(rootObject->transform().GetChild(rootObject->transform().childCount() - 1)->object().name(), "MailPanel");
}

TEST_F(WindowTest, TheMaskFollowsTheTopWindowAndAClickOnItClosesThatWindow) {
  Open("MailPanel", PanelMode::Cover);
  Open("OrderPanel", PanelMode::Cover, false);  // owns the mask, but hides it
  engine::Object* mask = UIBasePanel::uiMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->parent(), Win("OrderPanel"));
  EXPECT_FALSE(mask->activeSelf());
  // Letting frames pass checks that no per-frame update switches the hidden mask on again.
  world.StepFrames(2);
  EXPECT_FALSE(mask->activeSelf());
  ui().CloseWindow("OrderPanel");
  // One mask object is moved from window to window, so the pointer taken above stays valid, and
  // its visibility follows the new owner's flag.
  EXPECT_EQ(mask->parent(), Win("MailPanel"));
  EXPECT_TRUE(mask->activeSelf());
  EXPECT_EQ(mask->GetComponent<engine::ui::Sprite>()->width(), 1140);

  // A tap beside the window lands on the mask and closes the window behind it.
  TapBeside();
  EXPECT_FALSE(ui().IsOpen("MailPanel"));

  // The chain is written out because Open in the fixture has no argument for the background click.
  // With that flag off, the same tap leaves the window open.
  ui().GetWindow("MailPanel").SetPanelMode(PanelMode::Cover).SetIsBackgroundClickToClose(false).Open();
  TapBeside();
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
}

TEST_F(WindowTest, ACloseButtonClosesItsWindowOneFrameLater) {
  Open("MailPanel", PanelMode::Cover);
  ASSERT_TRUE(uit::TapWidget("UI Root/MailPanel/Close"));
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
  // The tap only schedules the close, so code that checks right after a tap still sees the window
  // open until frames have been stepped.
  world.StepFrames(2);
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
}

TEST_F(WindowTest, MainScreenPressesBecomeMapEvents) {
  std::vector<std::string> events;
  for (const char* e : {"MapEvent::PressMapErea", "MapEvent::PressMaskErea", "MapEvent::PressUIErea"})
    Messenger::AddListener(e, [&events](const std::string& name, const Values&) { events.push_back(name); });
  Open("GameMainUI", PanelMode::Cover, false, false);
  // A second subscription would report the taps below twice, and the list would hold four events
  // instead of two.
  Open("GameMainUI", PanelMode::Cover, false, false);  // subscribes once
  ASSERT_TRUE(uit::TapWidget("UI Root/GameMainUI"));
  ASSERT_TRUE(uit::TapWidget("UI Root/GameMainUI/ShopBtn"));
  // A tap on the main window itself counts as the map, a tap on a child such as ShopBtn as the UI.
  EXPECT_THAT(events, ElementsAre("MapEvent::PressMapErea", "MapEvent::PressUIErea"));
  events.clear();
  Open("MailPanel", PanelMode::Cover);
  world.StepFrames(2);
  // The mask now covers the main screen: a press on the mask is not on the main window.
  TapBeside();
  EXPECT_THAT(events, ElementsAre("MapEvent::PressUIErea"));
}

TEST_F(WindowTest, CloseAllKeepsTheMainScreenUnlessAsked) {
  Open("GameMainUI", PanelMode::Cover, false, false);
  Open("MailPanel", PanelMode::Cover);
  Open("OrderPanel", PanelMode::Cover);
  TakeLog();
  ui().CloseAllWindows(false);
  EXPECT_TRUE(ui().IsOpen("GameMainUI"));
  // Windows close from the top down, the reverse of the order in which they were opened.
  EXPECT_THAT(TakeLog(), ElementsAre("Close OrderPanel", "Close MailPanel"));
  ui().CloseAllWindows();
  EXPECT_FALSE(ui().IsOpen("GameMainUI"));
}

// A cover goes before a pop-up, and one call closes one window. The main screen survives both
// calls because it was opened with auto-close off.
TEST_F(WindowTest, MapClickClosesCoversFirstThenPopUps) {
  Open("GameMainUI", PanelMode::Cover, false, false);
  Open("MailPanel", PanelMode::PopUp);
  Open("OrderPanel", PanelMode::Cover);
  opm().CloseTopWindow();
  EXPECT_FALSE(ui().IsOpen("OrderPanel"));
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
  opm().CloseTopWindow();
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  EXPECT_TRUE(ui().IsOpen("GameMainUI"));
}

// The first request opens at once because nothing is in its way; the others wait in the order they
// were made, and a close lets exactly one of them through.
TEST_F(WindowTest, SequentialOpensWaitForACloseEach) {
  ui().GetWindow("MailPanel").SetPanelMode(PanelMode::Cover).SequentialOpen();
  ui().GetWindow("OrderPanel").SetPanelMode(PanelMode::Cover).SequentialOpen();
  ui().GetWindow("SettingPanel").SetPanelMode(PanelMode::Cover).SequentialOpen();
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
  EXPECT_FALSE(ui().IsOpen("OrderPanel"));
  ui().CloseWindow("MailPanel");
  EXPECT_TRUE(ui().IsOpen("OrderPanel"));
  EXPECT_FALSE(ui().IsOpen("SettingPanel"));
  ui().CloseWindow("OrderPanel");
  EXPECT_TRUE(ui().IsOpen("SettingPanel"));
}

TEST_F(WindowTest, ReentrantOpenFromACloseHook) {
  TestPanel::onHook = [this](const std::string& hook, TestPanel& p) {
    // This runs while CloseWindow is still at work on MailPanel, so a record is added in the
    // middle of a removal. The records must end with OrderPanel alone, neither losing the new
    // entry nor keeping the old one.
    if (hook == "Close" && p.object().name() == "MailPanel") Open("OrderPanel", PanelMode::Cover);
  };
  Open("MailPanel", PanelMode::Cover);
  ui().CloseWindow("MailPanel");
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  EXPECT_TRUE(ui().IsOpen("OrderPanel"));
  EXPECT_THAT(Records(), ElementsAre("OrderPanel"));
}

// A lower number is shown earlier, and equal numbers keep the order in which they were added:
// SignInPanel with 1, then the two panels with 3.
TEST_F(WindowTest, PopupQueueShowsByPriorityOneAtATime) {
  PopupProxy& q = PopupProxy::Instance();
  q.AddPopUpPanel("FirstOrderCompletePanel", 3);
  q.AddPopUpPanel("SignInPanel", 1);
  q.AddPopUpPanel("TheNewFlowerPanel", 3);
  int finished = 0;
  PopupProxy::Finished done = [&finished] { ++finished; };
  q.StartPopUp(done);
  // Handing over the same callback again must not add a second call; the count of 1 at the end
  // would otherwise be 2.
  q.SetFinished(done, false);  // held once
  std::vector<std::string> shown;
  for (int i = 0; i < 3; ++i) {
    shown.push_back(q.CurrentPanelName());
    ASSERT_TRUE(ui().IsOpen(q.CurrentPanelName()));
    EXPECT_EQ(opm().OpenedPanelNum(PanelMode::PopUp), 1);
    // The callback waits for the last close, so it has not run while a queued window is on screen.
    EXPECT_EQ(finished, 0);
    // A close that opens the next queued window from within the close bookkeeping.
    ui().CloseWindow(q.CurrentPanelName());
  }
  EXPECT_THAT(shown, ElementsAre("SignInPanel", "FirstOrderCompletePanel", "TheNewFlowerPanel"));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(q.IsPopupStart());
}

TEST_F(WindowTest, PopupEventEntriesStayUntilTheirOwnerFinishesThem) {
  PopupProxy& q = PopupProxy::Instance();
  int events = 0;
  Messenger::AddListener("SignInEvent::OpenSignInPanel", [&events](const std::string&, const Values&) { ++events; });
  // An event entry broadcasts its event instead of opening a window, so the queue has no window
  // whose close could move it on. It waits until CloseCurrentWindow is called.
  q.AddPopUpEvent("SignInPanel", "SignInEvent::OpenSignInPanel", 1);
  q.AddPopUpPanel("ActivitySignPanel", 5);
  q.StartPopUp();
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(ui().IsOpen("ActivitySignPanel"));
  q.CloseCurrentWindow();
  EXPECT_TRUE(ui().IsOpen("ActivitySignPanel"));
  // This is one below the largest 32-bit int. After the two adds that follow, the index is 0 again
  // rather than a value past the end of the range.
  q.SetArrivalCounter(2147483646);
  q.AddPopUpPanel("TheNewFlowerPanel", 9);
  q.AddPopUpPanel("SignInPanel", 9);
  EXPECT_EQ(q.needPopPanels().at("SignInPanel").index, 0);
}

TEST_F(WindowTest, BadRequestsLogAndChangeNothing) {
  // The capture has to exist before the requests, since the checks at the end read messages from
  // the whole test.
  engine::LogCapture logs;
  Open("NoSuchPanel", PanelMode::Cover);
  EXPECT_FALSE(ui().IsLoad("NoSuchPanel"));
  EXPECT_TRUE(Records().empty());
  // MailPanel has not been opened yet; closing it must not disturb the open that follows.
  ui().CloseWindow("MailPanel");
  Open("MailPanel", PanelMode::Cover);
  ui().CallInterface("MailPanel", "SetTitle", {std::string("t")});
  EXPECT_EQ(Win("MailPanel")->GetComponent<TestPanel>()->title, "t");
  // Methods are looked up by name at run time, so an unknown one shows up as a log message and the
  // window stays as it was.
  ui().CallInterface("MailPanel", "DeleteEverything", {});
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
  EXPECT_TRUE(logs.Contains("NoSuchPanel"));
  EXPECT_TRUE(logs.Contains("DeleteEverything"));
}

TEST_F(WindowTest, ATemplateThatFailsLeavesNoHalfOpenWindow) {
  engine::LogCapture logs;
  templates["views/OrderPanel.prefab"] = R"({"name": "OrderPanel", "components": [{"type": "NoSuchComponent"}]})";
  Open("OrderPanel", PanelMode::Cover);
  EXPECT_FALSE(ui().IsLoad("OrderPanel"));
  EXPECT_TRUE(Records().empty());
  // A failed load must also give back its place in the loading count, or the window would look as
  // if it were still on its way.
  EXPECT_EQ(ui().LoadingUICount(), 0);
  EXPECT_TRUE(logs.Contains("OrderPanel"));
  // A confirmation window without its content label does not open, naming the path.
  templates["views/ConfirmPanel.prefab"] =
      R"({"name": "ConfirmPanel", "components": [{"type": "ConfirmPanel"}], "children": [{"name": "CenterAnchor",
          "children": [{"name": "OkBtn"}, {"name": "Title"}]}]})";
  Open("ConfirmPanel", PanelMode::Cover);
  EXPECT_FALSE(ui().IsOpen("ConfirmPanel"));
  EXPECT_TRUE(logs.Contains("CenterAnchor/Content"));
}

TEST_F(WindowTest, OpensDuringALoadGiveOneOpenWithTheLastArguments) {
  deferLoads = true;
  // Both requests join one load, and the later arguments replace the earlier ones, so the open
  // hook receives 2.
  ui().OpenWindow("MailPanel", {1});
  ui().OpenWindow("MailPanel", {2});
  EXPECT_EQ(ui().LoadingUICount(), 1);
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  FinishLoads();
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
  EXPECT_EQ(std::any_cast<int>(Win("MailPanel")->GetComponent<TestPanel>()->lastArgs.at(0)), 2);
  // A single Open entry shows the two requests were merged; run one after the other, they would
  // log a Close and another Open. The depth is 0 because no panel mode was set.
  EXPECT_THAT(TakeLog(), ElementsAre("Init MailPanel", "Open MailPanel", "Depth MailPanel 0"));

  // Closing while loading cancels the open; the window ends loaded and hidden.
  ui().OpenWindow("OrderPanel");
  ui().CloseWindow("OrderPanel");
  FinishLoads();
  EXPECT_TRUE(ui().IsLoad("OrderPanel"));
  EXPECT_FALSE(ui().IsOpen("OrderPanel"));
}

TEST_F(WindowTest, CallUIQueuesUntilTheWindowExistsAndDynamicCopiesAreDestroyedOnClose) {
  deferLoads = true;
  int calls = 0;
  // A null controller would add 100, so a total of 1 shows both that the callback ran once and
  // that it received a real controller.
  ui().CallUI("MailPanel", [&calls](UIController* c, const Values&) { calls += c ? 1 : 100; });
  EXPECT_EQ(calls, 0);
  FinishLoads();
  EXPECT_EQ(calls, 1);
  // CallUI loads the window it needs but does not show it.
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  deferLoads = false;
  // The first name picks the template and the second identifies the copy, so the copy can be open
  // while MailPanel itself is not.
  ui().OpenDynamicWindow("MailPanel", "MailPanel#2", {7});
  ASSERT_TRUE(ui().IsOpen("MailPanel#2"));
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  ui().CloseWindow("MailPanel#2");
  // Closing a dynamic copy unloads it, unlike a static window, which stays loaded and hidden.
  EXPECT_FALSE(ui().IsLoad("MailPanel#2"));
}

TEST_F(WindowTest, CloseWithOpenPrevReopensTheWindowClosedBefore) {
  Open("MailPanel", PanelMode::Cover);
  Open("OrderPanel", PanelMode::Cover);
  ui().CloseWindow("MailPanel");
  // The second argument asks for the previously closed window to return, here MailPanel, closed
  // one step earlier.
  ui().CloseWindow("OrderPanel", true);
  EXPECT_TRUE(ui().IsOpen("MailPanel"));
}

TEST_F(WindowTest, ConfirmEventOpensTheShippedConfirmationWindow) {
  // The handler must exist before the broadcast, for it is what turns the event into an open
  // window.
  ConfirmHandler handler;
  Messenger::Broadcast(ConfirmEvent::OpenConfirmPanel, {std::string("Sell it?")});
  ASSERT_TRUE(ui().IsOpen("ConfirmPanel"));
  EXPECT_EQ(DepthOf("ConfirmPanel"), 20);
  EXPECT_EQ(uit::LabelText("UI Root/ConfirmPanel/CenterAnchor/Content"), "Sell it?");
  // The broadcast carried no title, so the title object is switched off rather than left with the
  // template's text.
  EXPECT_FALSE(Win("ConfirmPanel")->Find("CenterAnchor/Title")->activeSelf());
  ASSERT_TRUE(uit::TapWidget("UI Root/ConfirmPanel/CenterAnchor/OkBtn"));
  EXPECT_FALSE(ui().IsOpen("ConfirmPanel"));
  Messenger::Broadcast(ConfirmEvent::OpenConfirmPanel, {});
  EXPECT_EQ(uit::LabelText("UI Root/ConfirmPanel/CenterAnchor/Content"), "empty hint");
  // The window is still open from the broadcast before; the optional second argument replaces the
  // default Cover mode even then.
  Messenger::Broadcast(ConfirmEvent::OpenConfirmPanel, {std::string("x"), PanelMode::PopUp});
  EXPECT_EQ(ui()._GetUIState("ConfirmPanel")->PanelParams->openMode(), PanelMode::PopUp);
  // The listener is removed before the handler goes out of scope, so a later broadcast cannot
  // reach a destroyed object.
  handler.Unregister();
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(WindowTest, ConsoleCommandsOpenListAndClose) {
  std::ostringstream out;
  engine::console::Console console(world.app(), out);
  RegisterWindowCommands(console);
  Open("GameMainUI", PanelMode::Cover, false, false);
  EXPECT_TRUE(console.Execute("open MailPanel").ok);
  EXPECT_FALSE(console.Execute("open NoSuchPanel").ok);
  auto listed = console.Execute("windows");
  // The listing runs from the top window down, the reverse of the records, with name, mode and
  // depth on a line each and a line break after the last.
  EXPECT_EQ(listed.message, "MailPanel Cover 20\nGameMainUI Cover -15\n");
  EXPECT_TRUE(console.Execute("close MailPanel").ok);
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
}

// The layout check taps a window's bare background: with the mask that closes it the tap closes
// the window, without a mask it reaches what lies behind; only a mask that keeps the window open
// takes it harmlessly.
TEST_F(WindowTest, LayoutFindsATapThroughABareBackground) {
  templates["views/MailPanel.prefab"] = R"({"name": "MailPanel", "layer": 5,
    "components": [{"type": "Panel"}, {"type": "TestPanel"}],
    "children": [{"name": "Body", "layer": 5, "components": [{"type": "Sprite", "width": 300, "height": 200, "depth": 1}]}]})";
  std::ostringstream out;
  engine::console::Console console(world.app(), out);
  RegisterWindowCommands(console);
  struct Case {
    const char* how;
    bool mask, maskCloses;
    const char* reaches;  // null when no finding
  } cases[] = {
      {"with the mask that closes it", true, true, "inside the panel reaches the mask"},
      {"without the mask", false, true, "inside the panel reaches "},
      {"with a mask that keeps it open", true, false, nullptr},
  };
  // The body sprite takes no taps itself, so a tap on it falls through. The first case must name
  // the mask; the second leaves the text open after "reaches" because what lies behind is not
  // fixed; the third expects no finding.
  for (const Case& c : cases) {
    ui().GetWindow("MailPanel").SetPanelMode(PanelMode::Cover, c.mask).SetIsBackgroundClickToClose(c.maskCloses).Open();
    world.StepFrames(2);
    auto result = console.Execute("layout MailPanel report");
    const bool found = result.message.find("tap through UI Root/MailPanel/Body") != std::string::npos;
    EXPECT_EQ(found, c.reaches != nullptr) << c.how << "\n" << result.message;
    if (c.reaches) {
      EXPECT_NE(result.message.find(c.reaches), std::string::npos) << c.how << "\n" << result.message;
    }
    // Closing here makes the next case open the window afresh with its own mask flags.
    ui().CloseWindow("MailPanel");
  }
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// Taking the town down for a visit or a return to login closes every window, the main screen
// too, and runs a teardown installed before.
TEST_F(WindowTest, TownTeardownClosesEveryWindowTheMainScreenToo) {
  int earlier = 0;
  // This hook is set before the installation so that the installed teardown has an earlier one to
  // keep and call.
  DataManager::hooks().tearDownTown = [&] { ++earlier; };
  InstallTownTeardown();
  InstallTownTeardown();  // once only
  Open("GameMainUI", PanelMode::Cover, false, false);
  Open("MailPanel", PanelMode::Cover);
  // The entry is queued but not started, so the teardown has to empty the queue as well as close
  // windows.
  PopupProxy::Instance().AddPopUpPanel("SignInPanel", 1);
  DataManager::Instance()->ClearAllThingsForLogin();
  // One teardown after two installations must reach the earlier hook once; a double installation
  // that chained twice would close the windows twice.
  EXPECT_EQ(earlier, 1);
  EXPECT_TRUE(PopupProxy::Instance().needPopPanels().empty()) << "nothing queued shows in the next session";
  EXPECT_FALSE(ui().IsOpen("GameMainUI"));
  EXPECT_FALSE(ui().IsOpen("MailPanel"));
  Open("MailPanel", PanelMode::Cover);
  // The user's own id plus 1 makes this a visit to another player. MailPanel was opened again just
  // before, so it is this second path that closes it.
  DataManager::Instance()->EnterVisit(DataManager::Instance()->ownUserId() + 1, 1);
  EXPECT_FALSE(ui().IsOpen("MailPanel")) << "entering a visit closes the windows at once";
}

// The player data reaches the UI through its hooks: the last pointer position and the bursts
// of the flight helper.
TEST_F(WindowTest, PlayerDataHooksReachTheUi) {
  InstallAnimationQueue();
  InstallToastAndPointer();
  engine::ui::Camera::Press({100, 50});
  engine::ui::Camera::Release({100, 50});
  // The position is kept after the release, and the screen point becomes a vector with z at 0.
  EXPECT_EQ(DataHooks::Get().pointerPosition(), (engine::Vec3{100, 50, 0}));
  // Begin and end must come in pairs, since the helper reports a running queue until the end call
  // arrives.
  DataHooks::Get().beginAnimationQueue();
  EXPECT_TRUE(UIAnimationHelper::Instance()->isDuringAnimQueue());
  DataHooks::Get().endAnimationQueue();
  EXPECT_FALSE(UIAnimationHelper::Instance()->isDuringAnimQueue());
  // There is no result to compare here; the check is that the call returns when no overlay exists
  // to show the text.
  DataHooks::Get().showMessage("no overlay: nothing happens");
}

}  // namespace
}  // namespace uitest
