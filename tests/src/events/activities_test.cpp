// The activities model and its pages against small tables of the test's own: the sign-in window
// over daily tables of 0, 15, 16, 20 and 30 rows, the tab order and red dots, the seven-day
// gift's day states by server midnights, the notice picture names, the today effect and a
// refused sign-in.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/notice.h"
#include "engine/core/prefs.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/ui/label.h"
#include "src/config/rows/Bm_game_daily_bonusConfig.h"
#include "src/config/rows/Bm_game_eventConfig.h"
#include "src/core/feature_events.h"
#include "src/core/server_time.h"
#include "src/data/user_data_manager.h"
#include "src/events/activity_manager.h"
#include "src/events/activity_proxy.h"
#include "src/events/activity_windows.h"
#include "src/events/events_setup.h"
#include "src/events/icon_item_data_wrap.h"
#include "src/events/notice_page.h"
#include "src/events/sign_in_handler.h"
#include "src/events/sign_in_page.h"
#include "src/ui/fx/efx.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_assets.h"
#include "tests/src/data/data_fixture.h"

namespace activities_test {
namespace {

using Bellmeadow::Config::Bm_game_daily_bonusConfig;
using Bellmeadow::Config::Bm_game_eventConfig;

// The first term is 20454 x 86400, a midnight at offset 0. Two hours earlier is therefore still
// the same server day, while 90,000 seconds (25 hours) earlier falls on the day before. The
// sign-in cases rest on this margin.
constexpr std::int64_t kNow = 1'767'225'600 + 12 * 3600;  // noon of a server day (offset 0)

// Pins the server clock and supplies the daily and event tables. AddTables reads dailyRows and
// extraEvents, so a derived fixture has to set them before this SetUp runs: SignInWindowTest does
// so first thing in its own SetUp, LevelPackTest in its constructor.
class ActivitiesTest : public data_test::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    // With an offset of 0 the server midnights are multiples of 86400, which the midnight
    // arithmetic of the seven-day test needs.
    ServerTime::Instance().SetTimezoneOffset(0);
    ServerTime::Instance().SetServerSecond(kNow);
  }
  void AddTables(config_test::ConfigBundle& bundle) override {
    std::vector<Bm_game_daily_bonusConfig> days;
    // Day i pays 10 x i of the same item, so day 1 is worth 10, the amount the refused sign-in
    // test looks for. With dailyRows at 0 the loop adds nothing and the table stays empty.
    for (int i = 1; i <= dailyRows; ++i) days.push_back({i, i, "0721111000001", 10 * i, 0});
    bundle.Table(days);
    std::vector<Bm_game_eventConfig> events;
    Bm_game_eventConfig recharge;
    recharge.indexId = 500;
    recharge.type = ActivityProxy::RechargeRewardsType;
    recharge.starting = 1;
    // The end is the pinned second itself, so one step of the clock tells an inclusive end from an
    // exclusive one.
    recharge.ending = static_cast<std::int32_t>(kNow);
    events.push_back(recharge);
    events.insert(events.end(), extraEvents.begin(), extraEvents.end());
    bundle.Table(events);
  }
  // Loads the same payload into the user data and the activity model. The extra text goes in just
  // before the closing brace, so it must begin with a comma and hold complete members. NewOrClear
  // comes first so that nothing from an earlier Init is left in the shared proxy.
  void Enter(const std::string& extra = "") {
    std::string payload = data_test::OwnPayload();
    payload.insert(payload.size() - 1, extra);
    DataManager::Instance()->Init(Payload(payload));
    ActivityProxy::Instance().NewOrClear();
    ActivityProxy::Instance().Init(Payload(payload));
  }
  int dailyRows = 30;
  std::vector<Bm_game_eventConfig> extraEvents;
};

// One row of the window test: the table's length and the sign-in record go in; the page's bounds,
// its signed days and the day due come out.
struct WindowCase {
  const char* name;
  int rows;
  // An empty optional is a player without any record, which differs from a record whose count is
  // 0; both have a case below.
  std::optional<Vo::ActivitySigned> record;  // signedTime as seconds before now
  int first, last;                           // the indexIds shown (0, 0: none)
  std::set<int> signedDays;
  int today;  // 0: none
};

// Builds a record signed the given number of seconds before kNow. A total of 0 means "same as
// curr", so Signed(16, 7200) holds 16 and 16, while Signed(0, 100, 4) holds a count of 0 beside a
// total of 4.
Vo::ActivitySigned Signed(int curr, int ago, int total = 0) { return {7, curr, total ? total : curr, static_cast<std::int32_t>(kNow - ago)}; }

class SignInWindowTest : public ActivitiesTest, public ::testing::WithParamInterface<WindowCase> {
 protected:
  void SetUp() override {
    // Must precede the base SetUp, or the tables would be built with the default 30 rows.
    dailyRows = GetParam().rows;
    ActivitiesTest::SetUp();
  }
};

// Calls BuildSignIn directly with the case's record and the pinned second, so no payload is
// loaded; the rows come from the daily table alone.
TEST_P(SignInWindowTest, ShowsOneWholePageOfTheCycle) {
  const WindowCase& c = GetParam();
  ActivitySignInDataPtr data = ActivityProxy::BuildSignIn(c.record, kNow);
  ASSERT_TRUE(data);
  // A first day of 0 marks the case without rows. It has to return here, because front() and
  // back() on an empty vector are undefined.
  if (c.first == 0) {
    EXPECT_TRUE(data->days.empty());
    return;
  }
  ASSERT_FALSE(data->days.empty());
  EXPECT_EQ(data->days.front()->config.indexId, c.first);
  EXPECT_EQ(data->days.back()->config.indexId, c.last);
  EXPECT_EQ(static_cast<int>(data->days.size()), c.last - c.first + 1);
  std::set<int> signedDays;
  int today = 0, todays = 0;
  for (const SignInDataPtr& d : data->days) {
    if (d->bSigned) signedDays.insert(d->config.indexId);
    // Both assignments hang on the if through the comma. The variable today keeps the last match,
    // so todays is counted as well to catch a second cell marked as today.
    if (d->bToday) today = d->config.indexId, ++todays;
  }
  EXPECT_EQ(signedDays, c.signedDays);
  EXPECT_EQ(today, c.today);
  // At most one, not exactly one: a player who finished a page earlier today sees the next page
  // with no day due.
  EXPECT_LE(todays, 1);
}

// The count is taken round the table's length, and the page is the block of 15 holding the next
// day, or today's day if it is already signed. With 15 rows a count of 40 leaves 10, so days 1 to
// 10 are signed and 11 is due. With 20 rows a count of 17 shows 16 to 20, with 18 due. Fifteen
// signed an hour ago turns to 16 to 30 with nothing due; signed 25 hours ago, the same count makes
// 16 due.
INSTANTIATE_TEST_SUITE_P(
    Tables, SignInWindowTest,
    ::testing::Values(
        WindowCase{"no_record", 30, std::nullopt, 1, 15, {}, 1},
        WindowCase{"count_0_is_no_sign_in", 30, Signed(0, 100, 4), 1, 15, {}, 1},
        WindowCase{"signed_16_two_hours_ago", 30, Signed(16, 7200), 16, 30, {16}, 16},
        WindowCase{"signed_15_an_hour_ago", 30, Signed(15, 3600), 16, 30, {}, 0},
        WindowCase{"signed_15_a_day_ago", 30, Signed(15, 90000), 16, 30, {}, 16},
        WindowCase{"fifteen_rows_wrap_to_day_1", 15, Signed(15, 90000), 1, 15, {}, 1},
        WindowCase{"count_past_the_table", 15, Signed(40, 90000), 1, 15, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11},
        // A table that is no multiple of 15 ends in a short page, never an empty window.
        WindowCase{"sixteen_rows_last_page", 16, Signed(15, 90000), 16, 16, {}, 16},
        WindowCase{"sixteen_rows_wrap", 16, Signed(16, 90000), 1, 15, {}, 1},
        WindowCase{"twenty_rows_last_page", 20, Signed(17, 90000), 16, 20, {16, 17}, 18},
        WindowCase{"empty_table", 0, Signed(3, 90000), 0, 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Notices go by later startTime first, then by higher sort: "high" (8, 3), "low" (8, 1), "old" (5,
// 9). The sort of 9 does not lift "old", because its start is earlier.
TEST_F(ActivitiesTest, TabsComeByKindThenIdAndLightTheirDots) {
  Enter(R"(,"noticeList":{"a":{"noticeId":1,"title":"old","startTime":5,"sort":9},)"
        R"("b":{"noticeId":2,"title":"low","startTime":8,"sort":1},"c":{"noticeId":3,"title":"high","startTime":8,"sort":3}},)"
        R"("activitySignedInfo":{},"activityList":{})");
  ActivityProxy& p = ActivityProxy::Instance();
  std::vector<std::pair<ActivityType, int>> order;
  std::vector<std::string> titles;
  for (const ActivityDataPtr& t : p.Activies()) {
    order.emplace_back(t->Type, t->Id);
    if (t->Type == ActivityType::Notice) titles.push_back(std::any_cast<NoticePtr>(t->Data)->title);
  }
  // The notice tabs' ids are their places after sorting, 0 to 2, not the noticeId values 1 to 3
  // from the payload.
  EXPECT_EQ(order, (std::vector<std::pair<ActivityType, int>>{{ActivityType::Signin, 2},
                                                              {ActivityType::Notice, 0},
                                                              {ActivityType::Notice, 1},
                                                              {ActivityType::Notice, 2}}));
  EXPECT_EQ(titles, (std::vector<std::string>{"high", "low", "old"}));
  EXPECT_TRUE(p.noticeHintState);
  EXPECT_TRUE(p.loginHintState());
  // The sign-in tab's Id is 2, yet -1 finds it, so callers can ask for the kind without knowing
  // the id.
  EXPECT_EQ(p.GetActivityData(ActivityType::Signin, -1), p.Activies().front());
  // The recharge activity is open in the second of its end, and never announced: its dot is on.
  EXPECT_TRUE(p.rechargeRewardState());
  // The payload's activityList was empty: this record comes from the event row, keyed by its
  // indexId as text.
  EXPECT_TRUE(p.activityList().count("500"));
  EXPECT_EQ(p.EnumerateRechargeReward().size(), 1u);
  // The row's ending equals kNow, so it is open at kNow and closed one second later.
  ServerTime::Instance().SetServerSecond(kNow + 1);
  EXPECT_TRUE(p.EnumerateRechargeReward().empty());
  // The sign-in tab's button shows its dot while today is unsigned, whatever the tab's own flag;
  // a button without a tab switches nothing.
  engine::Object* button = engine::Object::Create("Tab");
  auto* row = button->AddComponent<IconItemDataWrap>();
  row->UpdateData(std::any(p.Activies().front()), button, 0, 0);
  EXPECT_FALSE(p.Activies().front()->IsHint);
  EXPECT_TRUE(row->bHint());
  // The count is taken before the click and compared after it, so switches sent earlier do not
  // matter.
  const int switches = engine::Notices::Count(SignInEvent::SwitchTab);
  // The same component is given an empty value after a tab, as happens when a row is reused; the
  // dot and the click target of the earlier tab must both go.
  row->UpdateData(std::any(), button, 0, 0);
  EXPECT_FALSE(row->bHint());
  row->_onClick(button);
  EXPECT_EQ(engine::Notices::Count(SignInEvent::SwitchTab), switches);
  // The announced ids read from the preference drop empty pieces.
  engine::Prefs::SetString(ActivityProxy::rechargeRewardFirstNotifyIdsKey, "12,,15");
  EXPECT_EQ(ActivityProxy::rechargeRewardFirstNotifyIds(), (std::vector<std::string>{"12", "15"}));
}

// SignIn pays and marks the day before any answer arrives, so SignInFailed has to undo three
// things: the coins, the signed mark and the waiting flag. A waiting flag left on would go on
// reporting a click in progress.
TEST_F(ActivitiesTest, ARefusedSignInTakesTheRewardBackAndFreesTheDay) {
  Enter(R"(,"activitySignedInfo":{},"activityList":{})");
  auto tab = ActivityProxy::Instance().GetActivityData(ActivityType::Signin, -1);
  ASSERT_TRUE(tab);
  SignInDataPtr day = std::any_cast<ActivitySignInDataPtr>(tab->Data)->days.front();
  ASSERT_TRUE(day->bToday);
  // Read before the sign-in, so the checks compare differences and do not depend on the payload's
  // starting coins.
  const int coins = UserDataManager::Instance().user->token;
  SignInHandler handler;
  handler.SignIn(day);
  EXPECT_EQ(UserDataManager::Instance().user->token, coins + 10) << "the reward comes first";
  EXPECT_TRUE(day->bSigned);
  EXPECT_TRUE(ActivityProxy::Instance().SignClickWaiting);
  SignInHandler::SignInFailed(day);
  EXPECT_EQ(UserDataManager::Instance().user->token, coins);
  EXPECT_FALSE(day->bSigned);
  EXPECT_FALSE(ActivityProxy::Instance().SignClickWaiting);
  // A signed day is never signed twice.
  day->bSigned = true;
  // The waiting flag is already off here, so it is the signed mark alone that must stop a second
  // payment.
  handler.SignIn(day);
  EXPECT_EQ(UserDataManager::Instance().user->token, coins);
}

TEST_F(ActivitiesTest, TodaysCellHoldsOneEffectHoweverOftenItIsDrawn) {
  Enter(R"(,"activitySignedInfo":{},"activityList":{})");
  // Gives the effect table a single row, so the drawing of the cell can be tested without the real
  // effect table.
  EFX::SetRowSource([] {
    EFX::Row row;
    row.efIndex = 1;
    row.name = "FX_anniu_denglulingjiang_A02";
    return std::vector<EFX::Row>{row};
  });
  auto tab = ActivityProxy::Instance().GetActivityData(ActivityType::Signin, -1);
  SignInDataPtr day = std::any_cast<ActivitySignInDataPtr>(tab->Data)->days.front();
  engine::Object* cell = engine::Object::Create("children_1");
  auto* wrap = cell->AddComponent<SignInDataWrap>();
  // Drawing the same cell three times stands for a list that refreshes; each UpdateData must find
  // the effect it already has instead of adding another.
  for (int i = 0; i < 3; ++i) wrap->UpdateData(std::any(day), cell, 0, 0);
  auto effects = EFX::Instance()->Find([](const EFXData& d) { return static_cast<int>(d.FXtype) == SignInDataWrap::kTodayEffect; });
  EXPECT_EQ(effects.size(), 1u);
  // Day numbers run in cycles of 30 counted from 1: 31 shows 1, and 60 shows 30, where a plain
  // remainder would give 0.
  struct Label { int indexId, shown; } labels[] = {{16, 16}, {30, 30}, {31, 1}, {60, 30}};
  for (auto l : labels) EXPECT_EQ(SignInDataWrap::DayNumber(l.indexId), l.shown) << l.indexId;
}

// A name becomes part of a path under NoticeBackgrounds, so separators, dots, spaces and bytes
// beyond ASCII are turned down, as is an empty name. Underscore, hyphen and digits pass.
TEST_F(ActivitiesTest, NoticePicturesAreLoadedOnlyByPlainNames) {
  struct Case { const char* name; bool loads; } cases[] = {
      {"background", true}, {"spring_fair-2", true}, {"", false},          {"../secret", false},
      {"a/b", false},       {"x.png", false},        {"name with space", false}, {"\xC3\xA9t\xC3\xA9", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Notice::IsPictureName(c.name), c.loads) << c.name;
  EXPECT_EQ(Notice::PicturePath("spring"), "NoticeBackgrounds/spring.png" + UIAssets::BundleExt());
  // A notice without a picture names the default one afterwards; a bad name is kept as sent.
  engine::Object* page = engine::Object::Create("Notice");
  auto* notice = page->AddComponent<Notice>();
  // The record is shared with the tab, so what UpdateData writes into it is visible here. The
  // empty name is replaced in the record itself; "../x" stays unchanged although it is not a
  // loadable name.
  for (const char* picture : {"", "../x"}) {
    auto tab = std::make_shared<ActivityData>(ActivityType::Notice);
    auto record = std::make_shared<Vo::GmSaveNotice>();
    record->picture = picture;
    tab->Data = record;
    notice->UpdateData(tab);
    EXPECT_EQ(record->picture, *picture ? picture : Notice::DefaultBackGround);
  }
}

// A day opens with each server midnight crossed since activation, not with each full 24 hours.
// Activated at 23:59, the gift has its second day open one minute later. In the expected lists KYL
// is an open day not yet claimed, YLG a claimed one and BKL one not yet reached.
TEST_F(ActivitiesTest, SevenDayStatesFollowServerMidnights) {
  using S = ItemState;
  const std::int64_t midnight = kNow - 12 * 3600;
  struct Case {
    const char* name;
    std::int64_t activated, now;
    std::vector<int> claimed;
    std::vector<S> states;
  } cases[] = {
      {"activation day", kNow, kNow, {}, {S::KYL, S::BKL, S::BKL, S::BKL, S::BKL, S::BKL, S::BKL}},
      {"three days later", kNow, kNow + 3 * 86400, {2}, {S::KYL, S::YLG, S::KYL, S::KYL, S::BKL, S::BKL, S::BKL}},
      {"23:59, a minute later", midnight - 60, midnight, {1}, {S::YLG, S::KYL, S::BKL, S::BKL, S::BKL, S::BKL, S::BKL}},
  };
  for (const Case& c : cases) EXPECT_EQ(ActivitySignPanel::DayStates(c.activated, c.now, c.claimed), c.states) << c.name;

  ActivityManager& m = ActivityManager::Instance();
  // The claimed days are a map from position to day number, the positions being text from "0". A
  // new claim takes the next position: with two entries, day 3 goes under "2".
  m.signData = ActivitySignVo{2, static_cast<std::int32_t>(midnight - 60), std::map<std::string, std::int32_t>{{"0", 1}, {"1", 2}}};
  m.FinishSignOneDay(3);
  EXPECT_EQ(*m.signData->rewardDays, (std::map<std::string, std::int32_t>{{"0", 1}, {"1", 2}, {"2", 3}}));
  // Started yesterday at 23:59 with only day 1 claimed: day 2 is due, the bubble shows.
  m.signData->rewardDays = std::map<std::string, std::int32_t>{{"0", 1}};
  m.signActivatedTime = midnight - 60;
  EXPECT_TRUE(m.SignHasBubble());
  // With days 1 and 2 claimed nothing is due until the next midnight, so the bubble goes out.
  m.FinishSignOneDay(2);
  EXPECT_FALSE(m.SignHasBubble());
  // Exactly 604,800 seconds after its start the gift has ended.
  Bm_game_eventConfig seven;
  seven.indexId = 1001;
  seven.type = 1;
  m.signConfig = seven;
  // The last value is the switch: 1 lets the gift run, and 0, set further down, ends it even
  // within its seven days.
  m.gmData = std::map<std::string, ActivityVoGM>{{"1001", {1001, 0, 0, 1}}};
  // The gift runs while fewer than kSignSeconds have passed. Here exactly that many have; the
  // extra second added below leaves 604,799, and it runs again.
  m.signData->lastLoginTime = static_cast<std::int32_t>(kNow - ActivityManager::kSignSeconds);
  EXPECT_FALSE(m.HasSignActivity());
  m.signData->lastLoginTime += 1;
  EXPECT_TRUE(m.HasSignActivity());
  m.gmData = std::map<std::string, ActivityVoGM>{{"1001", {1001, 0, 0, 0}}};
  EXPECT_FALSE(m.HasSignActivity()) << "switched off";
  // Reaching the trigger level while the gift runs and nothing is recorded queues its window.
  Enter(R"(,"activityList":{})");
  // Switched on again, since the check before left it off. Clearing signData next matters too: a
  // recorded gift would not be triggered a second time.
  m.gmData = std::map<std::string, ActivityVoGM>{{"1001", {1001, 0, 0, 1}}};
  m.signData.reset();
  // The trigger is set to the level the user already has, so the level-up call meets it without
  // changing the user.
  m.signConfig->triggerLv = UserDataManager::Instance().user->level;
  m.OnUserLevelUp();
  const auto& queued = PopupProxy::Instance().needPopPanels();
  ASSERT_TRUE(queued.count("ActivitySignPanel"));
  EXPECT_EQ(queued.at("ActivitySignPanel").priority, static_cast<int>(PopupPriority::SevenDayPopup));
  EXPECT_EQ(m.signExpTime - m.signActivatedTime, ActivityManager::kSignSeconds);
  // An empty object still counts as a day, which keeps the later days at their places; text that
  // is not JSON gives an empty list and no exception.
  EXPECT_EQ(ActivitySignPanel::ParseBonus(R"([{"0721111000001":5},{}])").size(), 2u);
  EXPECT_TRUE(ActivitySignPanel::ParseBonus("not json").empty());
}

// Adds a level pack row that triggers at level 5 and runs for 3600 seconds. The row is added in
// the constructor, which GoogleTest runs before SetUp, so it is there when the tables are built.
class LevelPackTest : public ActivitiesTest {
 protected:
  LevelPackTest() {
    Bm_game_eventConfig pack;
    pack.indexId = 20001;
    pack.type = 2;
    pack.eventId = "pack.5";
    pack.triggerLv = 5;
    pack.duration = 3600;
    extraEvents.push_back(pack);
  }
  void TearDown() override {
    // The hook is static and would outlive the test, so it is cleared before the base class takes
    // the data down.
    UserLevelUpRewardUI::OnUserLevelUpActivities = nullptr;
    ActivitiesTest::TearDown();
  }
};

// The level change empties the pop-up queue for the level-up window; the pack is queued when
// that window closes, so it survives.
TEST_F(LevelPackTest, ClosingTheLevelUpWindowAtTheTriggerLevelQueuesThePack) {
  InstallEventsLevelUp();
  // Level 5 matches the pack's triggerLv. Enter is not used because it loads the default payload.
  std::string payload = data_test::OwnPayload(7, 5);
  payload.insert(payload.size() - 1, R"(,"activityList":{})");
  DataManager::Instance()->Init(Payload(payload));
  ActivityProxy::Instance().NewOrClear();
  ActivityProxy::Instance().Init(Payload(payload));
  ActivityManager& m = ActivityManager::Instance();
  m.gmData = std::map<std::string, ActivityVoGM>{{"20001", {20001, 0, 0, 1}}};
  // Empties the queue just before the hook runs, so a pack found afterwards was queued by the
  // hook.
  PopupProxy::Instance().NewOrClear();
  ASSERT_TRUE(UserLevelUpRewardUI::OnUserLevelUpActivities);
  UserLevelUpRewardUI::OnUserLevelUpActivities();
  const auto& queued = PopupProxy::Instance().needPopPanels();
  ASSERT_TRUE(queued.count("ActivityLevelGiftPackPanel"));
  EXPECT_EQ(queued.at("ActivityLevelGiftPackPanel").priority, static_cast<int>(PopupPriority::LevelUpSevenDayPopup));
  const auto& records = ActivityProxy::Instance().activityList();
  ASSERT_TRUE(records.count("20001"));
  // Triggering also creates the pack's record: nothing bought yet, and an expiry of the pinned
  // second plus the row's duration of 3600.
  EXPECT_EQ(records.at("20001")->count, 0);
  EXPECT_EQ(records.at("20001")->expireTime, kNow + 3600);
}

// The guide speaks from the start of each line and idles once it is written; the arrow comes with
// the last letter.
TEST_F(ActivitiesTest, TheDialogueGuideSpeaksWhileALineIsWritten) {
  // Any text key gives five letters, short enough to be half written after 0.1 s and finished by
  // 0.6 s. The source is global, so the test resets it at the end.
  UIText::SetSource([](const std::string&) { return std::string("Hello"); });
  engine::Object* root = engine::Object::Create("Dialog");
  engine::Object* anchor = engine::Object::Create("CenterAnchor", root);
  engine::Object::Create("Msg", anchor)->AddComponent<engine::ui::Label>();
  engine::Object* arrow = engine::Object::Create("Arrow", anchor);
  engine::Object* guide = engine::Object::Create("Character", anchor);
  for (const char* anim : {"odette_speak1", "odette_idle"}) engine::Object::Create(anim, guide);
  // Looks the player up on each call, since the guide is created without one; "none" makes a
  // missing player a failed comparison instead of a null access.
  const auto animation = [guide] {
    auto* player = guide->GetComponent<engine::skeleton::SkeletonAnimationPlayer>();
    return player ? player->currentAnimationName() : std::string("none");
  };
  auto* dialog = root->AddComponent<ActivityDialog>();
  Bm_game_eventConfig row;
  // One entry of npcDialogues is itself a JSON array in text form, here giving a dialogue of two
  // lines.
  row.npcDialogues = {R"(["line_1", "line_2"])"};
  dialog->OnOpen({row});
  world_.Advance(0.1);
  EXPECT_EQ(animation(), "odette_speak1");
  EXPECT_FALSE(arrow->activeSelf());
  world_.Advance(0.5);
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_EQ(animation(), "odette_idle");
  // The first line is fully written by now, so the click moves on to the second.
  dialog->onClickHandler();
  EXPECT_EQ(dialog->_index, 1);
  EXPECT_EQ(animation(), "odette_speak1") << "the next line is spoken again";
  UIText::SetSource(nullptr);
}

}  // namespace
}  // namespace activities_test
