// Windows on the checkout's templates. The story detail window of a trip whose last mission is
// finished: the celebration shows and blocks closing, hides after three seconds when the final
// reward is added, and the level-up window's pop-up hides it at once. The achievement tip's tap
// opens the achievement window at once, or during a run of pop-ups ahead of the rest. The path's
// stops show their state, line and the trip's pictures, and a long trip's path pages with its
// buttons; a claim sparkles on its row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/panel.h"
#include "engine/ui/recycler.h"
#include "engine/ui/root.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/testing.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/ui/widgets/widget_data.h"
#include "src/config/rows/EffectConfig.h"
#include "src/data/item_proxy.h"
#include "src/quests/achievement_handler.h"
#include "src/quests/achievement_panel.h"
#include "src/quests/mission_tip_ui.h"
#include "src/quests/quests_ctrllers.h"
#include "src/quests/story_windows.h"
#include "src/ui/dialogs/dialog_box.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/fx/efx.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "tests/src/quests/quests_fixture.h"
#include "tests/support/checkout_templates.h"

namespace quests_test {
namespace {

constexpr int kDaisy = 40010001;

class QuestWindows : public QuestsTest {
 protected:
  test_support::CheckoutTemplates templates_;
  void SetUp() override {
    QuestsTest::SetUp();
    engine::Object* root = engine::Object::Create("UI Root");
    root->SetTag("GuiRoot");
    root->SetLayer(5);
    root->AddComponent<engine::ui::Root>()->manualHeight = 640;
    root->AddComponent<engine::ui::Panel>();
    engine::Object::Create("Camera", root)->AddComponent<engine::ui::Camera>();
  }
  // Enters with trip 1 finished (no mission left) and its final reward of two daisies, and
  // opens its window.
  StoryDetailPanel* OpenFinishedTrip() {
    Enter("", "\"1\":{\"userId\":77,\"storyId\":1,\"missions\":{},\"completeTimes\":0,\"storyEndTime\":" +
                  std::to_string(kT0 + 600) + ",\"drop\":{\"0\":{\"0720140010001\":2}}}");
    StoryProxy::Instance().CurrentStoryID = 1;
    UIModule::Instance().GetWindow("StoryDetailPanel").Open();
    world_.StepFrames(2);
    engine::Object* o = engine::ui::Root::FindRootObject()->Find("StoryDetailPanel");
    return o ? o->GetComponent<StoryDetailPanel>() : nullptr;
  }
  static bool Shown(StoryDetailPanel* p, const char* path) {
    engine::Object* o = p->object().Find(path);
    return o && o->activeInHierarchy();
  }
  static bool CloseBtnTaps(StoryDetailPanel* p) {
    return p->object().Find("CenterAnchor/CloseBtn")->GetComponent<engine::ui::BoxCollider>()->enabled();
  }
};

TEST_F(QuestWindows, TheCelebrationBlocksClosingUntilTheFinalRewardIsAdded) {
  StoryDetailPanel* p = OpenFinishedTrip();
  ASSERT_TRUE(p);
  EXPECT_TRUE(Shown(p, "CenterAnchor/Celebration/Effect"));
  EXPECT_FALSE(p->canClose);
  EXPECT_FALSE(CloseBtnTaps(p));
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), 3);
  Wait(StoryDetailPanel::kRewardAfter - 0.5);
  EXPECT_TRUE(Shown(p, "CenterAnchor/Celebration"));
  Wait(1);
  EXPECT_FALSE(Shown(p, "CenterAnchor/Celebration"));
  EXPECT_TRUE(p->canClose);
  EXPECT_TRUE(CloseBtnTaps(p));
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), 5);
  EXPECT_EQ(StoryProxy::Instance().GetStoryData(1)->completeTimes, 1);
  // The final reward's cell as it reaches the screen: the item's icon, its count, no debris frame.
  engine::Object* cell = p->object().Find("CenterAnchor/Rewards/0720140010001");
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->Find("Icon")->GetComponent<engine::ui::Sprite>()->spriteName(), WidgetData::Get().ItemIcon(kDaisy));
  EXPECT_EQ(cell->Find("CountTxt")->GetComponent<engine::ui::Label>()->text(), "2");
  EXPECT_FALSE(cell->Find("BG") && cell->Find("BG")->activeSelf());
}

TEST_F(QuestWindows, TheLevelUpPopUpHidesTheCelebration) {
  StoryDetailPanel* p = OpenFinishedTrip();
  ASSERT_TRUE(p);
  ASSERT_TRUE(Shown(p, "CenterAnchor/Celebration"));
  for (const auto& pop : UserLevelUpRewardUI::OnPop) pop();
  EXPECT_FALSE(Shown(p, "CenterAnchor/Celebration"));
  // The reward still comes when its time is up.
  Wait(StoryDetailPanel::kRewardAfter);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(kDaisy), 5);
}

TEST_F(QuestWindows, ThePathDrawsEachStopWithTheTripsPictures) {
  // Trip 1 has five missions; two are left.
  Enter("", "\"1\":{\"userId\":77,\"storyId\":1,\"missions\":{\"0\":1001,\"1\":1002},\"storyEndTime\":" +
                std::to_string(kT0 + 600) + "}");
  StoryProxy::Instance().CurrentStoryID = 1;
  UIModule::Instance().GetWindow("StoryDetailPanel").Open();
  world_.StepFrames(2);
  engine::Object* path = engine::ui::Root::FindRootObject()->Find("StoryDetailPanel/CenterAnchor/Path");
  ASSERT_TRUE(path);
  auto sprite = [path](int stop, const std::string& part) {
    engine::Object* o = path->Find("Stop" + std::to_string(stop) + "/" + part);
    auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr;
    return s ? s->spriteName() : "<none>";
  };
  struct Case {
    int stop;
    const char* state;  // the one state shown
    const char* line;   // the line shown, "" for none
  };
  const Case cases[] = {{0, "State3", "LinePointColor"}, {2, "State3", "LinePointColor"}, {3, "State2", "LinePointGray"},
                        {4, "State1", ""}};
  for (const Case& c : cases) {
    engine::Object* stop = path->Find("Stop" + std::to_string(c.stop));
    for (const char* state : {"State1", "State2", "State3"})
      EXPECT_EQ(stop->Find(state)->activeSelf(), std::string(state) == c.state) << c.stop << " " << state;
    for (const char* line : {"LinePointColor", "LinePointGray"})
      EXPECT_EQ(stop->Find(line)->activeSelf(), std::string(line) == c.line) << c.stop << " " << line;
  }
  EXPECT_FALSE(path->Find("Stop5")->activeSelf());
  EXPECT_EQ(sprite(4, "State1/BG"), "story_1_iclose");
  EXPECT_EQ(sprite(3, "State2"), "story_1_chapter");
  EXPECT_EQ(sprite(3, "State2/BG"), "story_1_ichapter");
  EXPECT_EQ(sprite(0, "State3/BG"), "story_1_icomplete");
  // No background is this trip's: the shipped trips' stay hidden.
  for (const auto& bg : path->parent()->Find("Backgrounds")->children()) EXPECT_FALSE(bg->activeSelf()) << bg->name();
}

// A trip of eight missions with three left pages: its current stop (the sixth) is on the second
// page, the right button pages there and the left one back; a five-mission trip does not page.
TEST_F(QuestWindows, ALongTripsPathPagesWithItsButtons) {
  Enter("", "\"3\":{\"userId\":77,\"storyId\":3,\"missions\":{\"0\":1001,\"1\":1002,\"2\":1003},"
            "\"storyEndTime\":" + std::to_string(kT0 + 600) + "},\"1\":{\"userId\":77,\"storyId\":1,\"missions\":"
            "{\"0\":1001},\"storyEndTime\":" + std::to_string(kT0 + 600) + "}");
  StoryProxy::Instance().CurrentStoryID = 3;
  UIModule::Instance().GetWindow("StoryDetailPanel").Open();
  world_.StepFrames(2);
  const std::string window = "UI Root/StoryDetailPanel/CenterAnchor/";
  engine::Object* path = engine::ui::Root::FindRootObject()->Find("StoryDetailPanel/CenterAnchor/Path");
  ASSERT_TRUE(path);
  auto* view = path->GetComponent<engine::ui::ScrollView>();
  ASSERT_TRUE(view);
  auto inView = [&](int stop) { return view->IsWhollyVisible(path->Find("Stop" + std::to_string(stop))->transform()); };
  auto shown = [&](const char* button) {
    engine::Object* o = engine::ui::Root::FindRootObject()->Find(std::string("StoryDetailPanel/CenterAnchor/") + button);
    return o && o->activeInHierarchy();
  };
  EXPECT_TRUE(path->Find("Stop5/State2")->activeSelf());
  EXPECT_TRUE(view->enabled());
  // The path moves under a clip region that stays where the window shows it.
  auto clipAt = [&] { return path->transform().localPosition().x + view->panel()->finalClipRegion().x; };
  const float clip = clipAt();
  struct Step {
    const char* tap;  // "" for the opening
    bool right, left;
    std::vector<int> visible, hidden;
  };
  const Step steps[] = {{"", true, false, {0, 4}, {5, 7}},
                        {"RightBtn", false, true, {3, 5, 7}, {0, 1}},
                        {"LeftBtn", true, false, {0, 4}, {5, 7}}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.tap);
    if (*step.tap) {
      ASSERT_EQ(engine::ui::testing::Tap(window + step.tap), "");
      world_.StepFrames(30);
      EXPECT_TRUE(shown(step.tap)) << "still paging";
      world_.StepFrames(30);
    }
    EXPECT_EQ(shown("RightBtn"), step.right);
    EXPECT_EQ(shown("LeftBtn"), step.left);
    EXPECT_NEAR(clipAt(), clip, 0.01);
    for (int stop : step.visible) EXPECT_TRUE(inView(stop)) << stop;
    for (int stop : step.hidden) EXPECT_FALSE(inView(stop)) << stop;
  }
  // The current stop's tap on the second page asks for its mission.
  ASSERT_EQ(engine::ui::testing::Tap(window + "RightBtn"), "");
  world_.StepFrames(60);
  ASSERT_EQ(engine::ui::testing::Tap(window + "Path/Stop5"), "");
  EXPECT_EQ(Requests("story.getMissionVo").size(), 1u);
  UIModule::Instance().CloseWindow("StoryDetailPanel");
  world_.StepFrames(2);
  // Five missions fit on one page: no buttons, no dragging.
  StoryProxy::Instance().CurrentStoryID = 1;
  UIModule::Instance().GetWindow("StoryDetailPanel").Open();
  world_.StepFrames(2);
  EXPECT_FALSE(shown("RightBtn"));
  EXPECT_FALSE(shown("LeftBtn"));
  EXPECT_FALSE(view->enabled());
  EXPECT_TRUE(inView(4));
}

// A finished trip taken again without a ticket offers one for diamonds; the offer's confirm
// buys it, and with a ticket held the info card opens without an offer.
TEST_F(QuestWindows, ATripAgainWithoutATicketOffersOne) {
  GlobalBubble* bubble = GlobalBubble::Create(engine::ui::Root::FindRootObject());
  ASSERT_TRUE(bubble);
  Enter("", "\"1\":{\"userId\":77,\"storyId\":1,\"missions\":{},\"completeTimes\":1,\"storyEndTime\":" +
                std::to_string(kT0 + 600) + "}");
  StoryInfoUI info;
  BuyTicketUI picker;
  TouristCenterUI centre;
  centre.Bind(nullptr, &info, &picker);
  centre.OnMissionItemClick(1);
  world_.StepFrames(2);
  DialogBox* dialog = bubble->Dialog.get();
  ASSERT_TRUE(dialog && dialog->object().activeInHierarchy());
  EXPECT_NE(dialog->Message->text().find("Buy for 20.7 diamonds"), std::string::npos) << dialog->Message->text();
  EXPECT_TRUE(dialog->CancelBtn->object().activeInHierarchy());
  EXPECT_TRUE(Requests("story.buyPlaneTicket").empty());
  ASSERT_TRUE(engine::ui::testing::TapWidget(dialog->ConfirmBtn->object().transform().Path()));
  world_.StepFrames(2);
  ASSERT_EQ(Requests("story.buyPlaneTicket").size(), 1u);
  Answer("story.buyPlaneTicket", "{}");
  EXPECT_EQ(StoryProxy::Instance().AirTicketCount(), 1);
  // With the ticket the trip goes straight to its card.
  bubble->CloseDialog();
  centre.OnMissionItemClick(1);
  world_.StepFrames(2);
  EXPECT_FALSE(dialog->object().activeInHierarchy());
  EXPECT_EQ(Requests("story.buyPlaneTicket").size(), 1u);
}

// Mended: a trip start whose answer did not read kept the ticket the server had taken; the count
// is read back from the server.
TEST_F(QuestWindows, AStartedTripWhoseAnswerDoesNotReadReadsTheTicketsBack) {
  Enter("", "\"1\":{\"userId\":77,\"storyId\":1,\"missions\":{},\"completeTimes\":1,\"storyEndTime\":" +
                std::to_string(kT0 + 600) + "}");
  StoryProxy::Instance().SetAirTicketCount(2);
  StoryProxy::Instance().CurrentStoryID = 1;
  StoryInfoUI info;
  info.storyState = int(StoryState::Completed);
  info.OnGoBtnClick();
  ASSERT_EQ(Requests("story.open").size(), 1u);
  const std::size_t asked = Requests("StoryGetTicketInfo").size();
  Answer("story.open", R"({"storyVo":3})");
  ASSERT_EQ(Requests("StoryGetTicketInfo").size(), asked + 1);
  Answer("StoryGetTicketInfo", R"({"userId":77,"infoType":7,"info":"1","time":)" + std::to_string(kT0) + "}");
  EXPECT_EQ(StoryProxy::Instance().AirTicketCount(), 1);
  EXPECT_TRUE(info.isCanClose);
}

TEST_F(QuestWindows, TheClaimSparklesOnTheRowItWasSentFrom) {
  Bellmeadow::Config::EffectConfig sparkle;
  sparkle.efIndex = 1;
  sparkle.name = "FX_chengjiujiangliA02_OK";
  sparkle.duration = 3;
  sparkle.scale = 1;
  EFX::SetRowSource([sparkle] { return std::vector<Bellmeadow::Config::EffectConfig>{sparkle}; });
  Enter(Vo(kAchv, "\"501\":3"));
  AchievementHandler handler;
  engine::Object* row = engine::Object::Create("Row", engine::ui::Root::FindRootObject());
  AchievementHandler::effectParent = engine::Ref<engine::Object>(row);
  Messenger::Broadcast(AchievementEvent::FinishMission, {kAchv});
  world_.StepFrames(2);
  EXPECT_FALSE(row->transform().Find("FX_chengjiujiangliA02_OK")) << "before the answer";
  Answer("story.finishAchievement", R"({"missionId":2001,"missionVoList":{}})");
  world_.StepFrames(3);
  EXPECT_TRUE(row->transform().Find("FX_chengjiujiangliA02_OK"));
  EFX::SetRowSource(nullptr);
  AchievementHandler::effectParent = nullptr;
}

TEST_F(QuestWindows, TheAchievementTipsTapGoesAheadOfARunOfPopUps) {
  Enter(Vo(kAchv, "\"501\":3"));
  auto* tip = static_cast<AchievementTipUI*>(AchievementTipUI::Instance());
  ASSERT_TRUE(tip);
  auto& popups = PopupProxy::Instance();
  std::vector<std::string> shown;
  auto note = [&shown](const std::string& name) {
    Messenger::AddListener("Test:" + name, CallbackDelegate([&shown, name](const std::string&, const Values&) {
                             shown.push_back(name);
                           }));
  };
  note("SignIn");
  note("Rank");
  popups.AddPopUpEvent("SignInPanel", "Test:SignIn", int(PopupPriority::SignInPanel));
  popups.AddPopUpEvent("RankJournalPanel", "Test:Rank", int(PopupPriority::RankJournalPanel));
  popups.StartPopUp();
  ASSERT_EQ(shown, std::vector<std::string>{"SignIn"});
  tip->OnGoToAchievement();
  world_.StepFrames(2);
  EXPECT_TRUE(UIModule::Instance().IsOpen("AchievementPanel"));
  EXPECT_EQ(popups.CurrentPanelName(), "AchievementPanel");
  EXPECT_EQ(shown, std::vector<std::string>{"SignIn"});
  // Closing the window moves the run on.
  UIModule::Instance().CloseWindow("AchievementPanel");
  world_.StepFrames(2);
  EXPECT_EQ(shown, (std::vector<std::string>{"SignIn", "Rank"}));
  popups.CloseWindow("RankJournalPanel");
  EXPECT_FALSE(popups.IsPopupStart());
  // Without a run the window opens at once.
  tip->OnGoToAchievement();
  world_.StepFrames(2);
  EXPECT_TRUE(UIModule::Instance().IsOpen("AchievementPanel"));
  EXPECT_TRUE(popups.needPopPanels().empty());
}

// The achievement list recycles its rows: a row moved to real index -k shows achievement k, a
// place past the list leaves the row empty, and the recycler's range follows the list (at least
// one step, also for a single achievement).
TEST_F(QuestWindows, TheAchievementListFillsARecycledRowFromItsPlace) {
  Enter(Vo(kAchv, "\"501\":1") + "," + Vo(kAchvPlace, "\"503\":0") + "," + Vo(kAchvBig, "\"501\":0"));
  UIModule::Instance().GetWindow("AchievementPanel").Open();
  world_.StepFrames(2);
  engine::Object* o = engine::ui::Root::FindRootObject()->Find("AchievementPanel");
  ASSERT_TRUE(o);
  auto* panel = o->GetComponent<AchievementPanel>();
  AchievementView& view = panel->AchvView;
  ASSERT_GE(view.items.size(), 4u);
  auto* wrap = o->Find("CenterAnchor/List/Scroll/Wrap")->GetComponent<engine::ui::Recycler>();
  EXPECT_EQ(wrap->minIndex, -2);
  EXPECT_EQ(wrap->maxIndex, 0);
  const auto& list = AchievementProxy::Instance().AchievementInfoList();
  ASSERT_EQ(list.size(), 3u);
  engine::Object* row0 = view.items[0].row();
  view.OnUpdateItem(row0, 0, -2);
  EXPECT_EQ(view.items[0].infoData, list[2]);
  EXPECT_TRUE(row0->activeSelf());
  view.OnUpdateItem(row0, 0, -5);
  EXPECT_FALSE(row0->activeSelf()) << "no achievement at that place";
  // Rows beyond the list are empty from the start; a refill puts row 0 back on the first.
  EXPECT_FALSE(view.items[3].row()->activeSelf());
  view.ResetPosition();
  EXPECT_EQ(view.items[0].infoData, list[0]);
  // Each reward of the row shows its icon and amount.
  engine::Object* reward = row0->Find("Rewards/Reward0");
  ASSERT_TRUE(reward && reward->activeSelf());
  EXPECT_EQ(reward->Find("Count")->GetComponent<engine::ui::Label>()->text(), "x1");
  EXPECT_FALSE(row0->Find("Rewards/Reward1")->activeSelf());
  UIModule::Instance().CloseWindow("AchievementPanel");
  Enter(Vo(kAchv, "\"501\":1"));
  UIModule::Instance().GetWindow("AchievementPanel").Open();
  world_.StepFrames(2);
  o = engine::ui::Root::FindRootObject()->Find("AchievementPanel");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->Find("CenterAnchor/List/Scroll/Wrap")->GetComponent<engine::ui::Recycler>()->minIndex, -1);
}

// The story building stands at its one depth whatever the cell, outside the depth sorting.
TEST(StoryBuilding, StandsAtItsFixedDepthOnEveryCell) {
  engine::testing::World world;
  auto* story = engine::Object::Create("story")->AddComponent<StoryCtrller>();
  EXPECT_FALSE(story->UseNewDepth());
  for (Grid cell : {Grid(0, 0), Grid(57, 42), Grid(120, 3)}) {
    story->ReDepth(cell);
    EXPECT_FLOAT_EQ(story->transform().position().z, -13.599995f) << cell.x;
    EXPECT_NE(story->transform().position().z, -13.6f);
  }
  engine::DestroyImmediate(&story->object());
}

// The travel centre holds a row per trip of the table, in order and named after it, in its scroll
// view; the special rewards hold a block per trip on record, made anew on each opening, each with
// an icon per reward on show (named after the item) and the height of its lines of icons. While
// an icon is held the close button takes no tap; the hint shows only with no trip on record.
TEST_F(QuestWindows, TheTravelCentreAndItsRewardsAreBuiltFromTheTrips) {
  const auto names = [](engine::Object* parent) {
    std::vector<std::string> out;
    if (parent)
      for (const auto& c : parent->children())
        if (c->activeSelf()) out.push_back(c->name());
    return out;
  };
  const std::string window = "UI Root/StoryPanel/";
  engine::Object* root = engine::ui::Root::FindRootObject();
  const auto shown = [&](const std::string& path) {
    engine::Object* o = root->Find("StoryPanel/" + path);
    return o && o->activeInHierarchy();
  };
  const std::string underway = ",\"missions\":{},\"completeTimes\":1,\"storyEndTime\":" + std::to_string(kT0 + 600) + "}";
  struct Case {
    const char* name;
    std::string stories;
    std::vector<std::string> blocks;
  };
  const Case cases[] = {
      {"no trip on record", "", {}},
      {"trips 1 and 3 on record",
       "\"1\":{\"userId\":77,\"storyId\":1" + underway + ",\"3\":{\"userId\":77,\"storyId\":3" + underway,
       {"1", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter("", c.stories);
    UIModule::Instance().GetWindow("StoryPanel").Open();
    world_.StepFrames(2);
    engine::Object* grid = root->Find("StoryPanel/CenterAnchor/List/Scroll/Grid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(names(grid), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_LT(grid->Find("1")->transform().localPosition().x, grid->Find("2")->transform().localPosition().x);
    EXPECT_LT(grid->Find("2")->transform().localPosition().x, grid->Find("3")->transform().localPosition().x);
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(engine::ui::testing::TapWidget(window + "CenterAnchor/RewardBtn"));
      world_.StepFrames(1);
      engine::Object* table = root->Find("StoryPanel/SpecialRewardsUI/Card/Table");
      ASSERT_TRUE(table);
      EXPECT_EQ(names(table), c.blocks);
      EXPECT_EQ(shown("SpecialRewardsUI/Card/TipsTxt"), c.blocks.empty());
      // The X takes taps at every opening, also after a first round closed with an icon held.
      EXPECT_TRUE(root->Find("StoryPanel/SpecialRewardsUI/Card/CloseBtn")->GetComponent<engine::ui::BoxCollider>()->enabled())
          << round;
      const std::pair<const char*, int> heights[] = {{"1", 269}, {"3", 396}};
      for (const auto& [block, height] : heights) {
        engine::Object* b = table->Find(block);
        if (!b) continue;
        EXPECT_EQ(b->GetComponent<engine::ui::Sprite>()->height(), height) << block;
        EXPECT_EQ(names(b->Find("Items")).size(), std::string(block) == "1" ? 5u : 9u) << block;
        EXPECT_EQ(names(b->Find("Items")).front(), "41010001") << block;
      }
      if (engine::Object* icon = table->Find("1/Items/41010002")) {
        auto* close = root->Find("StoryPanel/SpecialRewardsUI/Card/CloseBtn")->GetComponent<engine::ui::BoxCollider>();
        auto* press = icon->GetComponent<engine::ui::EventListener>();
        EXPECT_EQ(icon->Find("Icon")->GetComponent<engine::ui::Sprite>()->spriteName(), WidgetData::Get().ItemIcon(41010002));
        press->onPress(icon, true);
        EXPECT_FALSE(close->enabled());
        if (round == 1) {  // the first round closes while the icon is held: its release never comes
          press->onPress(icon, false);
          EXPECT_TRUE(close->enabled());
        }
      }
      ASSERT_TRUE(engine::ui::testing::TapWidget(window + "SpecialRewardsUI/Card/DoneBtn"));
      world_.StepFrames(1);
      EXPECT_FALSE(shown("SpecialRewardsUI"));
      EXPECT_TRUE(names(table).empty());
    }
    UIModule::Instance().CloseWindow("StoryPanel");
    world_.StepFrames(2);
  }
}

}  // namespace
}  // namespace quests_test
