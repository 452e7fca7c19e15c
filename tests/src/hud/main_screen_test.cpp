// The main screen and its player info bar, built from the shipped window template over a small
// level and unlock table: button visibility by feature id and level, the order offset, the
// locked buttons' answers, and the bar's rules.
#include <gtest/gtest.h>

#include "src/hud/visit_bars.h"
#include "engine/ui/event_listener.h"
#include "src/social/friend_requests.h"

#include <fstream>
#include <sstream>

#include "engine/assets/bundle_writer.h"
#include "engine/assets/component_registry.h"
#include "engine/core/files.h"
#include "engine/core/object.h"
#include "engine/ui/camera.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/sprite.h"
#include "src/app/setting_proxy.h"
#include "src/config/rows/Bm_game_player_iconConfig.h"
#include "src/core/messenger.h"
#include "src/buildings/hint_manager.h"
#include "src/hud/game_main_ui.h"
#include "src/hud/user_depot_info_main_ui.h"
#include "src/hud/user_info_main_ui.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "tests/src/data/data_fixture.h"
#include "tests/support/checkout_templates.h"

// Root of the source tree. SetUp reads the English texts and the main screen's template from below
// it, so these tests run against the shipped content and not against copies.
extern const char* const bm_test_source_dir;

namespace {

using namespace Bellmeadow::Config;

// A file that cannot be opened gives an empty string and no error here, so a wrong path shows up
// only when the caller parses the text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Fixture for all tests here. SetUp prepares tables, settings, a UI root and the loaders but opens
// no window; a test calls Enter for that and then reads the result through Main, Bar, Shown, Text
// and Toast.
class MainScreenTest : public ::testing::Test {
 protected:
  test_support::CheckoutTemplates templates_;
  void SetUp() override {
    // Levels 1 to 10 (10 the highest): 0, 0, 10, 30, 60, 100, 150, then 50 more each.
    std::vector<Module_profile_levelConfig> levels;
    const int thresholds[] = {0, 0, 10, 30, 60, 100, 150};
    // Row l holds the total experience at which level l begins, so level 3 runs from row 3 (10) to
    // row 4 (30). Past row 7 the formula takes over: row 8 is 200, row 10 is 300, and row 11, one
    // past the highest level, is 350.
    for (int l = 1; l <= 11; ++l) levels.push_back({l, l <= 7 ? thresholds[l - 1] : 150 + 50 * (l - 7)});
    std::vector<Module_item_defConfig> defs = {data_test::Def(42010001, 4201), data_test::Def(40010001, 4001),
                                               data_test::Def(10000001, 1000), data_test::Def(11000001, 1100)};
    // Each row is a feature id and the level that unlocks it. The expected values in the button
    // tests below are worked out from these levels, so a change here must be carried over to them.
    std::vector<Bm_game_system_unlockConfig> unlocks = {{17000013, 1}, {17000014, 3}, {17000029, 5}, {17000033, 2},
                                                        {17000034, 1}, {17000039, 4}, {17000035, 6}};
    // There is deliberately no row for icon 99, which a test below uses as an id without an icon.
    std::vector<Bm_game_player_iconConfig> icons = {{1, "player_icon_1"}, {3, "player_icon_3"}};
    // The shipped order offset and a hidden developer console.
    const std::pair<const char*, const char*> settings[] = {
        {"gameconfig/typedefine.txt.ab", "TypeDefine.txt\tTypeName\tValue\nstring\tstring\nMainUI_Order_Icon_Show_Level_Offset\t2\n"},
        {"gameconfig/parameter.txt.ab", "Parameter.txt\tId\tValue\nstring\tstring\nGmEnable\t0\n"}};
    for (auto [file, text] : settings) {
      const std::string body = text;
      // Each settings string holds the asset's name up to the first tab and the table after it.
      // "TypeDefine.txt" thus becomes the entry's name, and its text starts with the header
      // "TypeName\tValue", followed by the line of types and the rows.
      const auto tab = body.find('\t');
      engine::assets::BundleWriter w;
      w.Add(body.substr(0, tab), body.substr(tab + 1));
      ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots_.install(), std::string("BundleResources/bundlesettinginfo/") + file)));
    }
    config_test::ConfigBundle bundle;
    bundle.Table(levels).Table(defs).Table(unlocks).Table(icons);
    path_ = roots_.data() + "/tables.ab";
    engine::Files::WriteAtomic(path_, bundle.Bytes());
    // Loading goes through a real file in the temporary data root, as the manager takes a path. If
    // it fails, the assertion ends SetUp with the manager's own error text.
    auto r = ConfigManager::Instance()->LoadBundleFile(path_);
    ASSERT_TRUE(r.ok) << r.error;
    DataManager::Instance();
    InstallGameMainUI();
    // The root is built by hand and must exist before GlobalBubble::Create, which hangs the toast
    // below it. Toast() later finds the same object through Root::FindRootObject.
    engine::Object* rootObject = engine::Object::Create("UI Root");
    rootObject->SetTag("GuiRoot");
    rootObject->SetLayer(5);
    rootObject->AddComponent<engine::ui::Root>()->manualHeight = 640;
    rootObject->AddComponent<engine::ui::Panel>();
    engine::Object::Create("Camera", rootObject)->AddComponent<engine::ui::Camera>();
    const Json english = Json::parse(ReadFile(std::string(bm_test_source_dir) + "/content/texts/1.json"));
    // The table is captured by value because the source stays in use after SetUp returns. An id
    // without a text comes back as itself, so a missing text appears in a failed comparison as its
    // id.
    UIText::SetSource([english](const std::string& id) {
      return english.contains(id) ? english[id].get<std::string>() : id;
    });
    GlobalBubble::Create(rootObject);
    const std::string main = ReadFile(std::string(bm_test_source_dir) + "/content/templates/views/GameMainUI.prefab");
    // Only the main screen's template is answered here, straight from the source tree and before
    // the loader returns; other paths go on to LoadNow. The comparison uses the normalised path,
    // so different spellings of it match too.
    UIAssets::SetLoader([main](const std::string& path, std::function<void(UITemplateResult)> done) {
      const std::string p = UIAssets::Normalise(path);
      done(p == "views/GameMainUI.prefab" ? engine::assets::Template::Parse(main, p) : UIAssets::LoadNow(path));
    });
    // The hooks are shared by the whole process, so each test starts from the defaults.
    MainScreenHooks::Get() = {};
  }
  void TearDown() override {
    // Tests install hooks that capture their locals by reference, and those references dangle once
    // the test body ends. Clearing them here also covers a body that a failed ASSERT left early.
    MainScreenHooks::Get() = {};
  }
  GameInitAck Payload(const std::string& text) { return *DataUtility::CopyDataStructure<GameInitAck>(text); }

  engine::testing::World world_;
  // Built before SetUp runs, so the temporary install and data folders are there when SetUp writes
  // its bundles.
  config_test::TempRoots roots_;
  std::string path_;

  // Loads a fresh own profile for user 7 and opens the screen only if it is not open yet. A second
  // call in one test therefore acts on the same window, and widget pointers taken earlier can
  // still be used. The experience is the total, not the part within the level: level 3 with 15
  // shows as 5/20.
  void Enter(int level, int exp = 0, int token = 100, int money = 50) {
    DataManager::Instance()->Init(Payload(data_test::OwnPayload(7, level, exp, token, money)));
    if (!UIModule::Instance().IsOpen("GameMainUI")) OpenMainScreen();
    world_.StepFrames(2);
  }
  // Null until the screen has been opened, which is why the helpers below check it before looking
  // a widget up.
  GameMainUI* Main() { return GameMainUI::self.get(); }
  UserInfoMainUI* Bar() {
    engine::Object* o = Main() ? Main()->Named("UserInfoMain") : nullptr;
    return o ? o->GetComponent<UserInfoMainUI>() : nullptr;
  }
  // False for a hidden widget and for a name that does not exist. It reads the object's own flag,
  // so a hidden parent does not count.
  bool Shown(const std::string& name) {
    engine::Object* o = Main() ? Main()->Named(name) : nullptr;
    return o && o->activeSelf();
  }
  std::string Text(const std::string& name) {
    engine::Object* o = Main() ? Main()->Named(name) : nullptr;
    auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return l ? l->text() : "<none>";
  }
  // Reads what the toast's label holds, without checking that the toast is visible. An empty
  // string also stands for a missing label.
  std::string Toast() {
    engine::Object* o = engine::ui::Root::FindRootObject()->Find("GlobalBubble/MsgLabel");
    auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
    return l ? l->text() : "";
  }
};

TEST_F(MainScreenTest, OpensAfterEntryAsTheMainPanelWithTheBar) {
  Enter(2, 5, 340, 25);
  ASSERT_TRUE(UIModule::Instance().IsOpen("GameMainUI"));
  ASSERT_NE(Main(), nullptr);
  EXPECT_TRUE(Main()->isMainUI());
  EXPECT_EQ(Text("LBLevel"), "2");
  EXPECT_EQ(Text("m_LBExp"), "5/10");  // level 2 spans 0 to 10
  EXPECT_EQ(Text("LBToken"), "340");
  EXPECT_EQ(Text("LBGem"), "25");
  EXPECT_EQ(Text("LBUserId"), "7");
  EXPECT_EQ(Main()->Named("TextLabel")->GetComponent<engine::ui::Label>()->printedText(), GameMainUI::CharacterSet());
  EXPECT_EQ(GameMainUI::CharacterSet().size(), 95u);
  EXPECT_FALSE(Shown("backBtn"));
  EXPECT_TRUE(Shown("PlayerIconBtn"));
}

// The return to login ends an edit under way in the text label's input, as a lost focus does.
TEST_F(MainScreenTest, ReturnToLoginEndsEditingInTheTextLabel) {
  Enter(2, 5, 340, 25);
  ASSERT_NE(Main(), nullptr);
  auto* input = Main()->Named("TextLabel")->AddComponent<engine::ui::Input>();
  int deselected = 0;
  // Counting the event, besides reading the flag, shows that the field is left through its usual
  // deselect path, and exactly once.
  input->onDeselect.Add([&] { ++deselected; });
  input->SetSelected(true);
  DataManager::Instance()->ClearAllThingsForLogin();
  EXPECT_FALSE(input->isSelected());
  EXPECT_EQ(deselected, 1);
}

TEST_F(MainScreenTest, ButtonsFollowTheUnlockTableByLevel) {
  // Unlocks: order 1 (shown above the order offset 2, so from 3), train 3, collections 5,
  // friends 2, mail 1, handbook 4; the guild board needs its row and a guild.
  struct Case {
    int level;
    bool order, train, collector, friends, mail, handbook;
  } cases[] = {
      {1, false, false, false, false, true, false},
      {2, false, false, false, true, true, false},
      {3, true, true, false, true, true, false},
      {4, true, true, false, true, true, true},
      {5, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    Enter(c.level);
    // Called directly so that the table tests the visibility check itself, whether or not entering
    // again has already run it.
    Main()->CheckBtnsVisible();
    EXPECT_EQ(Shown("BtnOrder"), c.order) << c.level;
    EXPECT_EQ(Shown("BtnTrain"), c.train) << c.level;
    EXPECT_EQ(Shown("MsgCollectorBtn"), c.collector) << c.level;
    EXPECT_EQ(Shown("BtnFriends"), c.friends) << c.level;
    EXPECT_EQ(Shown("MailButton"), c.mail) << c.level;
    EXPECT_EQ(Shown("HandbookBtn"), c.handbook) << c.level;
    EXPECT_FALSE(Shown("MsgBoardBtn")) << c.level;
  }
  // The level is still 5 from the last case, one below the board's unlock level, so a guild alone
  // must not bring the button up. The next test covers level 6.
  MainScreenHooks::Get().guildId = [] { return 12; };
  Main()->CheckBtnsVisible();
  EXPECT_FALSE(Shown("MsgBoardBtn")) << "17000035 unlocks at 6: locked even with a guild";
}

// Joining a guild puts the board button first in the bottom-right row and the others move along;
// leaving takes it out and they close up again.
TEST_F(MainScreenTest, JoiningAndLeavingAGuildLaysTheBottomRightRowOut) {
  int guild = -1;
  // The hook reads the variable each time it is asked, so setting guild and broadcasting the event
  // is enough to play a join (12) or a leave (-1).
  MainScreenHooks::Get().guildId = [&guild] { return guild; };
  // Level 6 is the lowest at which the board's row is unlocked; the collections button, open from
  // 5, is shown as well and serves as the neighbour that has to move.
  Enter(6);
  auto at = [this](const char* name) { return Main()->Named(name)->transform().localPosition(); };
  // The place of the collections button while there is no board button is the head of the row. The
  // board must take exactly this place after the join, and the collections button must return to
  // it after the leave.
  const engine::Vec3 first = at("MsgCollectorBtn");
  ASSERT_FALSE(Shown("MsgBoardBtn"));
  guild = 12;
  Messenger::Broadcast("cocevent_joincoc");
  ASSERT_TRUE(Shown("MsgBoardBtn"));
  EXPECT_EQ(at("MsgBoardBtn").x, first.x);
  EXPECT_EQ(at("MsgBoardBtn").y, first.y);
  // Either axis may change: the test asks only that the button has moved, not in which direction
  // the row grows. No frame is stepped in between, so the row must be laid out during the
  // broadcast.
  EXPECT_TRUE(at("MsgCollectorBtn").x != first.x || at("MsgCollectorBtn").y != first.y);
  guild = -1;
  Messenger::Broadcast("cocevent_quitcoc");
  EXPECT_FALSE(Shown("MsgBoardBtn"));
  EXPECT_EQ(at("MsgCollectorBtn").x, first.x);
  EXPECT_EQ(at("MsgCollectorBtn").y, first.y);
}

TEST_F(MainScreenTest, OrderOffsetShowsTheButtonFromTheLevelAboveIt) {
  // Stands for a setting without an offset; the unlock alone then decides, as the two cases at
  // level 1 show. With an offset the level must be strictly above it: at offset 5, level 5 hides
  // the button and level 6 shows it, provided that it is unlocked.
  const std::int32_t missing = std::numeric_limits<std::int32_t>::min();
  struct Case {
    int level;
    bool unlocked;
    std::int32_t offset;
    bool shown;
  } cases[] = {
      {5, true, 5, false}, {6, true, 5, true}, {6, false, 5, false}, {1, true, missing, true}, {1, false, missing, false},
      {3, true, 2, true},  {2, true, 2, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GameMainUI::OrderButtonShown(c.level, c.unlocked, c.offset), c.shown) << c.level << " offset " << c.offset;
}

TEST_F(MainScreenTest, LockedButtonsAnswerAndUnlockedOnesOpen) {
  Enter(1);
  // The click handlers are called directly through member pointers, without input events. At level
  // 1 train (3), collections (5) and handbook (4) are all still locked, and the default hooks give
  // no guild.
  const std::pair<void (GameMainUI::*)(), const char*> locked[] = {
      {&GameMainUI::OnTrain, "Not Available"},    {&GameMainUI::OnCollector, "Not Available"},
      {&GameMainUI::OnHandbook, "Not Available"}, {&GameMainUI::OnMsgBoard, "Please join a guild!"},
      {&GameMainUI::OnMessage, "Coming soon"},
  };
  for (auto [click, text] : locked) {
    (Main()->*click)();
    EXPECT_EQ(Toast(), text);
  }
  std::vector<std::string> events;
  // Kept in a variable because the same delegate has to be handed to RemoveListener at the end. It
  // writes into the local vector, so it must not stay registered after the test.
  CallbackDelegate record = [&events](const std::string& e, const Values&) { events.push_back(e); };
  Messenger::AddListener("TrainOrderEvent::OpenTrainStation", record);
  // Level 3 unlocks the train, so the same handler that answered with a toast above now sends the
  // event.
  Enter(3);
  Main()->OnTrain();
  EXPECT_EQ(events, std::vector<std::string>{"TrainOrderEvent::OpenTrainStation"});
  Messenger::RemoveListener("TrainOrderEvent::OpenTrainStation", record);
}

TEST_F(MainScreenTest, BarLevelAndExperienceNeverGoDownUntilRefresh) {
  Enter(3, 15);
  UserInfoMainUI* bar = Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Text("m_LBExp"), "5/20");  // level 3 spans 10 to 30
  bar->SetLevel(2);
  // The first three arguments are the total, the end of the level and its start. A total of 12 is
  // below the 15 already shown, so the bar ignores it; taken over, it would read "12/10".
  bar->SetExp(12, 10, 0, true, false, 0);
  EXPECT_EQ(Text("LBLevel"), "3");
  EXPECT_EQ(Text("m_LBExp"), "5/20");
  bar->SetLevel(4);
  // A higher total passes: 40 - 30 over 60 - 30 gives "10/30".
  bar->SetExp(40, 60, 30, true, false, 0);
  EXPECT_EQ(Text("LBLevel"), "4");
  EXPECT_EQ(Text("m_LBExp"), "10/30");
  // A refresh may lower the bar. The profile itself was never changed by the calls above and still
  // holds level 3 with 15.
  bar->RefreshUser(GameMode::Self);  // reads the profile (level 3) again
  EXPECT_EQ(Text("LBLevel"), "3");
  EXPECT_EQ(Text("m_LBExp"), "5/20");
}

TEST_F(MainScreenTest, BarAtTheMaximumLevelHidesTheExperienceText) {
  Enter(10, 500);  // level 10 is the highest: it begins at 150 + 50 * 3 = 300
  engine::Object* expRoot = Main()->Named("m_ExpRoot");
  ASSERT_NE(expRoot, nullptr);
  EXPECT_FALSE(expRoot->activeSelf());
  // Level 9 runs from 250 to 300, so the total of 260 belongs to it. Entering again on the open
  // window must bring the hidden text back, not just leave it as it was.
  Enter(9, 260);
  EXPECT_TRUE(expRoot->activeSelf());
}

TEST_F(MainScreenTest, NegativeBalancesAreRememberedButNotShown) {
  Enter(1, 0, 100, 50);
  UserInfoMainUI* bar = Bar();
  // The label keeps its 100 while the bar stores -5.
  bar->SetTokenCount(-5, true, false);
  bar->SetGemCount(-1, true, false);
  EXPECT_EQ(Text("LBToken"), "100");
  EXPECT_EQ(Text("LBGem"), "50");
  EXPECT_EQ(bar->m_CurrToken, -5);
  // The difference is added to the stored value, not to the number on the label: the result is 15,
  // where counting from the shown 100 would give 120.
  bar->SetCurrencyWithDiff(11000001, 20, true, false);  // -5 + 20
  EXPECT_EQ(Text("LBToken"), "15");
  bar->SetCurrencyWithDiff(18000003, 20, true, false);  // coupons: no counter
  EXPECT_EQ(Text("LBToken"), "15");
}

TEST_F(MainScreenTest, TwoCoinFlightsEachAddTheirOwnAmountWhenTheyLand) {
  std::vector<std::function<void()>> landings;
  auto saved = UserInfoMainUI::flight();
  // Replaces the coin animation by one that only keeps the landing callbacks, so the test decides
  // when, and in which order, the icons arrive.
  UserInfoMainUI::flight() = [&landings](int, int, engine::Vec2, engine::Vec2, std::function<void()> landed,
                                         UIAnimationGroup) { landings.push_back(landed); };
  Enter(1, 0, 100, 50);
  UserDataManager& u = UserDataManager::Instance();
  u.AddCurrency(ItemType::Token, 30, true);
  u.AddCurrency(ItemType::Token, 5, true);
  ASSERT_EQ(landings.size(), 2u);
  EXPECT_EQ(Text("LBToken"), "100") << "a gain shows only when its icons land";
  // The second flight lands first. The label must grow by that flight's own 5 to 105; a callback
  // that simply showed the final balance would already give 135 here.
  landings[1]();
  EXPECT_EQ(Text("LBToken"), "105");
  landings[0]();
  EXPECT_EQ(Text("LBToken"), "135");
  // A spending is taken off at once.
  u.AddCurrency(ItemType::Token, -35, false);
  EXPECT_EQ(Text("LBToken"), "100");
  // The flight function is shared by the process and the replacement writes into a local vector,
  // so the saved one goes back before the test ends.
  UserInfoMainUI::flight() = saved;
}

TEST_F(MainScreenTest, SyncEventsColourTheirNumberAndEditsRefreshTheBar) {
  Enter(1);
  // The tests look at the green part alone: 0 while the number is marked as different, 1 in its
  // normal colour.
  auto colour = [this](const char* name) {
    return Main()->Named(name)->GetComponent<engine::ui::Label>()->color();
  };
  Messenger::Broadcast("COIN_DIFFERENT");
  EXPECT_EQ(colour("LBToken").g, 0.0f);
  // The coin event must leave the gem counter alone.
  EXPECT_EQ(colour("LBGem").g, 1.0f);
  Messenger::Broadcast("COIN_UNANIMOUS");
  EXPECT_EQ(colour("LBToken").g, 1.0f);

  // Writing the field tells nobody; the bar reads the new name only when the edit event arrives.
  UserDataManager::Instance().personalInfo.nickName = "Rose Hill";
  Messenger::Broadcast(app::SettingProxy::EDIT_TOWN_NAME);
  EXPECT_EQ(Text("LBNickName"), "Rose Hill");
  UserDataManager::Instance().personalInfo.playerIconId = 3;
  Messenger::Broadcast(app::SettingProxy::EDIT_HEAD_ICON);
  auto* head = Main()->Named("HeadIcon")->GetComponent<engine::ui::Sprite>();
  EXPECT_EQ(head->spriteName(), "player_icon_3");
  UserDataManager::Instance().personalInfo.playerIconId = 99;  // no row: the icon stays
  Messenger::Broadcast(app::SettingProxy::EDIT_HEAD_ICON);
  EXPECT_EQ(head->spriteName(), "player_icon_3");
}

TEST_F(MainScreenTest, ExperienceGainAcrossALevelUpdatesTheBarAndStartsTheLevelUpPopUp) {
  std::vector<std::function<void()>> landings;
  auto saved = UserInfoMainUI::flight();
  UserInfoMainUI::flight() = [&landings](int, int, engine::Vec2, engine::Vec2, std::function<void()> landed,
                                         UIAnimationGroup) { landings.push_back(landed); };
  Enter(2, 5);
  EXPECT_FALSE(Shown("BtnTrain"));
  UserDataManager& u = UserDataManager::Instance();
  // Without a flight: level 2 (0 to 10) to level 3 at once; the new level's buttons appear.
  u.AddUserExp(10, false, true, true);
  // 5 + 10 = 15 lies in level 3, which runs from 10 to 30, hence 5/20 below.
  EXPECT_EQ(Text("LBLevel"), "3");
  EXPECT_EQ(Text("m_LBExp"), "5/20");
  EXPECT_EQ(PopupProxy::Instance().CurrentPanelName(), "userleveluprewardevent:userlevelup");
  EXPECT_TRUE(Shown("BtnTrain")) << "a level change re-checks the buttons";
  // With a flight: the bar changes only when the icons land.
  u.AddUserExp(20, true, true, true);
  ASSERT_EQ(landings.size(), 1u);
  // The profile has already gained the 20, but the bar waits for the landing. The total of 35 is
  // then in level 4 (30 to 60), which gives 5/30.
  EXPECT_EQ(Text("LBLevel"), "3");
  landings[0]();
  EXPECT_EQ(Text("LBLevel"), "4");
  EXPECT_EQ(Text("m_LBExp"), "5/30");
  UserInfoMainUI::flight() = saved;
}

}  // namespace

namespace {

// Stands in for the order room's board window, which this test program does not link.
class StandInOrderPanel : public UIBasePanel {
 public:
  // Must be the name under which the class is registered below, as the order button's window is
  // opened and looked up by it.
  std::string_view TypeName() const override { return "OrderPanel"; }
};

// The order button's truck-reward flow over fake order data: which taps open the board, which
// move the camera to the truck, and which send the reward request.
TEST_F(MainScreenTest, OrderButtonCollectsTheTruckRewardOnceAtATime) {
  struct Case {
    const char* what;
    bool loginWaits, arrived, orderKept, canTrack;
    // The expected values follow from the four inputs. The board opens only if neither reward flag
    // is set; otherwise the camera moves. A request goes out only if tracking is free and either
    // the login reward waits or an arrived reward still has its order.
    bool opensBoard, movesCamera, sends;
  } cases[] = {
      {"nothing waits", false, false, false, true, true, false, false},
      {"login reward waits", true, false, false, true, false, true, true},
      {"login reward, request in flight", true, false, false, false, false, true, false},
      {"back with a reward earned in play", false, true, true, true, false, true, true},
      {"earned reward, request in flight", false, true, true, false, false, true, false},
      {"back, but no order kept for it", false, true, false, true, false, true, false},
  };
  if (!engine::assets::ComponentRegistry::Global().Find("OrderPanel"))
    engine::assets::ComponentRegistry::Global().Register<StandInOrderPanel>("OrderPanel");
  Enter(3);
  engine::Object* truckObject = engine::Object::Create("Truck");
  for (const Case& c : cases) {
    // Plays the flag for a free request: it starts as the case says, and sending clears it as a
    // request in flight would. The hooks refer to these locals, so all of them are set anew in
    // each round before the window is closed or the button tapped.
    bool flag = c.canTrack;
    int truckAsked = 0, sent = 0;
    MainScreenHooks& h = MainScreenHooks::Get();
    h.loginRewardWaits = [&] { return c.loginWaits; };
    h.rewardArrived = [&] { return c.arrived; };
    h.rewardOrderKept = [&] { return c.orderKept; };
    // The comma counts the question first and then returns the truck's transform.
    h.truck = [&]() -> const engine::Transform* { return ++truckAsked, &truckObject->transform(); };
    h.trackRewardFlag = [&] { return &flag; };
    h.sendTruckReward = [&] { ++sent, flag = false; };
    // A board opened by the previous case would otherwise still count as open.
    UIModule::Instance().CloseWindow("OrderPanel");
    Main()->OnOrder();
    world_.StepFrames(2);
    EXPECT_EQ(UIModule::Instance().IsOpen("OrderPanel"), c.opensBoard) << c.what;
    // The camera is not watched itself; a request for the truck's transform stands for its move.
    EXPECT_EQ(truckAsked > 0, c.movesCamera) << c.what;
    EXPECT_EQ(sent, c.sends ? 1 : 0) << c.what;
    // A second tap while the request is in flight sends nothing more.
    Main()->OnOrder();
    EXPECT_EQ(sent, c.sends ? 1 : 0) << c.what;
    // The flag stays free only where it was free and nothing was sent, which is the first and the
    // last case.
    EXPECT_EQ(Main()->canTrackRewardRequest(), c.canTrack && !c.sends) << c.what;
  }
  MainScreenHooks::Get() = {};
}

// The depot fill pop-up is part of the main screen: a depot gain announced by the own profile
// slides a panel of the shipped window in with the depot's amount.
TEST_F(MainScreenTest, TheMainScreenHoldsTheDepotPopUp) {
  Enter(3);
  engine::Object* host = Main()->Named("UserDepotInfoMainUIList");
  ASSERT_NE(host, nullptr);
  auto* list = host->GetComponent<UserDepotInfoMainUIList>();
  ASSERT_NE(list, nullptr);
  // The shipped template wires two panels into the list; the first of them takes the gain below.
  ASSERT_EQ(list->m_ListDepot.size(), 2u);
  UserItemChangedData d;
  d.itemDefId = 40010001;
  d.buildingDefId = 24010001;
  d.depotId = 2401;
  d.depotOldCount = 3;
  d.depotNewCount = 5;
  d.newCount = 2;
  d.animData.hasAnim = true;
  // The gain is announced through the user data and no method of the list is called, so this also
  // proves that the list listens.
  UserDataManager::Instance().OnItemAnimFunction(d);
  UserDepotInfoMainUI* panel = list->m_ListDepot[0].get();
  EXPECT_EQ(panel->depotId(), 2401);
  // No frame has been stepped since the gain, so the panel is still sliding in.
  EXPECT_EQ(panel->State(), UserDepotInfoMainUIState::Showing);
  EXPECT_EQ(panel->m_LBDepotCount->text(), "5/0") << "no depot row in this fixture: capacity 0";
}

// The visit bars: in a visited town the top bar names the town shown (its quotation marks
// removed, another player's text shown raw) and its level, the bottom bar the visiting player;
// in the own town both hide. The guild task tracker shows only with a task.
TEST_F(MainScreenTest, VisitBarsAndTheGuildTaskTracker) {
  Enter(4);
  auto* top = Main()->Named("Top")->GetComponent<MainTopUI>();
  auto* bottom = Main()->Named("Bottom")->GetComponent<MainBottomUI>();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(bottom, nullptr);
  ASSERT_NE(top->Top.get(), nullptr) << "the template wires the top bar";
  // The name carries both quotation marks and a colour tag. The marks must go, but the tag must
  // remain readable as text and not colour the name.
  UserDataManager::Instance().bellmeadowInfo = Vo::ModuleProfileInfo{9, 5, "\"[ff0000]Rose\"", 0};
  top->Set(GameMode::Other);
  EXPECT_TRUE(Shown("VisitAndLikeTop"));
  // The printed text is compared because a tag taken as markup would be missing from it.
  EXPECT_EQ(Main()->Named("VisitAndLikeTop")->Find("Label")->GetComponent<engine::ui::Label>()->printedText(),
            "[ff0000]Rose");
  EXPECT_EQ(Main()->Named("VisitAndLikeTop")->Find("Level")->GetComponent<engine::ui::Label>()->text(), "4");
  PersonalInfo visitor;
  visitor.userId = 7;
  visitor.playerIconId = 3;
  visitor.nickName = "Ann";
  bottom->Set(GameMode::Other, visitor);
  EXPECT_TRUE(Shown("VisitAndLikeBottom"));
  EXPECT_EQ(Main()->Named("VisitAndLikeBottom")->Find("NickName")->GetComponent<engine::ui::Label>()->text(), "Ann");
  EXPECT_EQ(Main()->Named("VisitAndLikeBottom")->Find("HeadIcon")->GetComponent<engine::ui::Sprite>()->spriteName(),
            "player_icon_3");
  top->Set(GameMode::Self);
  bottom->Set(GameMode::Self, visitor);
  EXPECT_FALSE(Shown("VisitAndLikeTop"));
  EXPECT_FALSE(Shown("VisitAndLikeBottom"));

  // Calls the method by window and method name. The default hooks give no task, so the tracker
  // must stay hidden.
  UIModule::Instance().CallInterface("GameMainUI", "RefreshCocMissionTracker");
  EXPECT_FALSE(Shown("CMissionTracker")) << "no guild, no task";
  MainScreenHooks::Get().guildTask = [] { return MainScreenHooks::GuildTask{"i30010001", "2/5"}; };
  // Replacing the hook changes nothing on the screen by itself; the tracker asks for the task when
  // it is refreshed.
  UIModule::Instance().CallInterface("GameMainUI", "RefreshCocMissionTracker");
  EXPECT_TRUE(Shown("CMissionTracker"));
  EXPECT_EQ(Main()->Named("CMissionTracker")->Find("Progress")->GetComponent<engine::ui::Label>()->text(), "2/5");
}

// The top visit bar's like: the button only where the player may like a town that is no robot's;
// the count wherever the player may not like it, the robot's town included.
TEST_F(MainScreenTest, TheLikeButtonAndTheLikeCountOfTheTopVisitBar) {
  Enter(4);
  engine::Object* bar = Main()->Named("VisitAndLikeTop");
  ASSERT_NE(bar, nullptr);
  auto* top = bar->GetComponent<VisitAndLikeTop>();
  ASSERT_NE(top, nullptr);
  // Switched on directly, without MainTopUI, so that only the bar's own rules are tested.
  bar->SetActive(true);
  struct Case {
    bool robot, mayLike, button, count;
  } cases[] = {{false, true, true, false}, {false, false, false, true}, {true, true, false, false}, {true, false, false, true}};
  VisitBarHooks& hooks = VisitBarHooks::Get();
  // A copy, not a reference, because the hooks are changed in place; it is put back at the end as
  // the lambdas refer to the loop's case.
  const VisitBarHooks saved = hooks;
  for (const Case& c : cases) {
    hooks.canLike = [&c](int) { return c.mayLike; };
    hooks.isRobot = [&c](int) { return c.robot; };
    hooks.like = [](int, int, engine::Object*) { return true; };
    hooks.visitedLikes = [] { return 12; };
    top->SetTop("", "Town", 3, 0, 1, 2);
    EXPECT_EQ(bar->Find("LikeBtn")->activeSelf(), c.button) << c.robot << c.mayLike;
    EXPECT_EQ(bar->Find("FollowCount")->activeSelf(), c.count) << c.robot << c.mayLike;
  }
  hooks = saved;
}

// The bottom visit bar's buttons by relation (0 none, 1 following, 2 a fan, 3 friends, -1 hidden)
// and what a follow answer does: a limit's toast, or the friends' button.
TEST_F(MainScreenTest, TheBottomVisitBarsButtonsFollowTheRelationAndTheFollowAnswer) {
  Enter(4);
  engine::Object* bar = Main()->Named("VisitAndLikeBottom");
  ASSERT_NE(bar, nullptr);
  auto* bottom = bar->GetComponent<VisitAndLikeBottom>();
  ASSERT_NE(bottom, nullptr);
  bar->SetActive(true);
  VisitBarHooks& hooks = VisitBarHooks::Get();
  const VisitBarHooks saved = hooks;
  int follows = 0, answer = 0;
  bool full = false;
  hooks.friendsFull = [&full] { return full; };
  // Counts the requests and answers at once with the chosen code, so the outcome can be checked
  // right after the press.
  hooks.follow = [&follows, &answer](int, bool, std::function<void(int)> done) {
    ++follows;
    done(answer);
  };
  hooks.unfollow = hooks.removeFan = [](int) {};
  // "-" stands for a button that is hidden or missing, so one string compares both visibility and
  // caption.
  auto caption = [bar](const char* button) {
    engine::Object* b = bar->Find(std::string("Grid/") + button);
    if (!b || !b->activeSelf()) return std::string("-");
    return b->Find("Label")->GetComponent<engine::ui::Label>()->text();
  };
  auto text = [](const char* id) { return UIText::GetTextByConfigId(id); };
  struct Relation {
    int state;
    std::string add, del;
  } relations[] = {
      {0, text("friend_button_1"), "-"},
      {1, "-", text("friend_button_4")},
      {2, text("friend_button_3"), text("friend_button_5")},  // a fan: follow back or remove
      {3, "-", text("friend_button_2")},
      {-1, "-", "-"},
  };
  for (const Relation& r : relations) {
    bottom->UpdateBtn(r.state);
    EXPECT_EQ(caption("AddBtn"), r.add) << r.state;
    EXPECT_EQ(caption("DelBtn"), r.del) << r.state;
  }
  // Runs the button's click handler as a tap would, without input events.
  auto pressAdd = [bar] { engine::ui::EventListener::Get(bar->Find("Grid/AddBtn"))->onClick(nullptr); };
  struct Answer {
    int code;
    std::string toast;
  } answers[] = {
      {FriendFollowAck::FOLLOW_USER_FAILD_FRIENDS_FULL, text("friend_hint_friendlimit")},
      {FriendFollowAck::FOLLOW_USER_FAILD_TARGET_FANS_FULL, text("friend_hint_fanslimit")},
      {FriendFollowAck::FOLLOW_USER_FAILD_FOLLOWING_FULL, text("friend_hint_followlimit")},
      {FriendFollowAck::FOLLOW_USER_FAILD_TARGET_FRIENDS_FULL, text("friend_hint_friendlimit")},
  };
  for (const Answer& a : answers) {
    // Each round starts from the fan relation again, so that the add button is there to be
    // pressed.
    bottom->UpdateBtn(2);
    answer = a.code;
    pressAdd();
    EXPECT_EQ(Toast(), a.toast) << a.code;
    EXPECT_EQ(caption("AddBtn"), text("friend_button_3")) << "a refused follow keeps the buttons";
  }
  // With the own friends full, following a fan back is refused before asking.
  full = true;
  // The relation is still that of a fan, since the refused follows left it. The count must stay
  // the same: the full list is noticed before the follow hook is called.
  const int before = follows;
  pressAdd();
  EXPECT_EQ(follows, before);
  EXPECT_EQ(Toast(), text("friend_hint_friendlimit"));
  full = false;
  answer = FriendFollowAck::FOLLOW_USER_SUCCESS_BE_FRIEND;
  pressAdd();
  // The answer alone moves the bar to the friends' state, with no call of UpdateBtn: the add
  // button goes and the delete button takes the friends' caption.
  EXPECT_EQ(caption("AddBtn"), "-");
  EXPECT_EQ(caption("DelBtn"), text("friend_button_2")) << "now friends";
  hooks = saved;
}

// The build shop's hint manager switches the build button's dot directly.
TEST_F(MainScreenTest, TheHintManagerSwitchesTheBuildButtonsDot) {
  Enter(2);
  // Checked first because both calls below go through this callback, the hint manager's way to the
  // dot on the button.
  ASSERT_TRUE(static_cast<bool>(HintManager::Instance().EntranceHint));
  HintManager::Instance().EntranceHint(true);
  EXPECT_TRUE(Shown("HintIcon"));
  HintManager::Instance().EntranceHint(false);
  EXPECT_FALSE(Shown("HintIcon"));
}

}  // namespace
