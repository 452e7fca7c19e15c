// The gacha model, the wheel's spin and the party model on a small table set: a gacha row (nine
// prizes, free draws refilled every 100 s from second 1000, single draws at 2 diamonds from the
// first and 5 from the eleventh, ten prizes for 12) and a party of three phases (preview at 1500,
// start at 2000, end at 9000, unlocked at level 3).
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/core/files.h"
#include "engine/core/prefs.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/testing/world.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/data/user_data_manager.h"
#include "src/events/gacha_handler.h"
#include "src/events/gacha_party_map.h"
#include "src/events/gacha_proxy.h"
#include "src/events/gacha_turn_table.h"
#include "src/events/gacha_windows.h"
#include "src/ui/ui_text.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/camera.h"
#include "engine/ui/root.h"
#include "src/ui/tips/tip_item_data.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/widget_components.h"
#include "tests/support/checkout_templates.h"
#include "src/events/party_panel.h"
#include "src/events/party_proxy.h"
#include "tests/src/config/config_fixture.h"
#include "tests/src/data/data_fixture.h"

using namespace Bellmeadow::Config;
using Json = engine::json::Json;

namespace {

constexpr int kGacha = 60001, kOtherGacha = 60002, kParty = 30001;

class GachaPartyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<Bm_game_eventConfig> events(3);
    events[0].indexId = kGacha, events[0].type = 6, events[0].eventId = "draw_a", events[0].starting = 1000,
    events[0].ending = 5000, events[0].triggerLv = 2;
    events[1].indexId = kParty, events[1].type = 3, events[1].eventId = "party_a", events[1].preview = 1500,
    events[1].starting = 2000, events[1].ending = 9000;
    events[2].indexId = kOtherGacha, events[2].type = 6, events[2].eventId = "missing", events[2].starting = 7000,
    events[2].ending = 8000;
    Bm_game_event_drawConfig draw;
    draw.drawId = "draw_a";
    for (int k = 1; k <= 9; ++k) draw.prizesResources.push_back({std::to_string(k), std::to_string(40010000 + k)});
    draw.prizesResources[8].resource = "x";
    draw.rates = {{"1", 0.05}};
    draw.prizesLimits = {{"720140010003", 3}};
    draw.freeResetStartTime = 1000, draw.freeResetInterval = 100, draw.freeLimit = 2;
    draw.singleCost = R"({"1": {"741010000001": 2}, "11": {"741010000001": 5}})";
    draw.multipleTime = 10;
    draw.multipleCosts = {{"741010000001", 12}};
    draw.specialPrizes = {"40010003", "40010004"};
    draw.firstPrizes = {"40010003", "40010005"};
    Bm_game_event_partyConfig party;
    party.partyId = "party_a";
    party.joins = {2, 3};
    party.joinLimit = 2;
    party.phaseRewardss = {{"0721111000001", 10}, {"0721111000001", 20}, {"0721111000001", 30}};
    party.resources = {"3001_1", "3001_4", "3001_5"};
    std::vector<Bm_game_system_unlockConfig> unlocks = {{PartyProxy::kUnlockSysId, 3}};
    config_test::ConfigBundle bundle;
    bundle.Table(events).Table(std::vector<Bm_game_event_drawConfig>{draw})
        .Table(std::vector<Bm_game_event_partyConfig>{party}).Table(unlocks);
    path_ = roots_.data() + "/tables.ab";
    engine::Files::WriteAtomic(path_, bundle.Bytes());
    auto r = ConfigManager::Instance()->LoadBundleFile(path_);
    ASSERT_TRUE(r.ok) << r.error;
    AppData::USER_ID = 1;
    SetLevel(GameMode::Self, 5);
    SetLevel(GameMode::Other, 5);
    At(1000);
  }
  static void SetLevel(GameMode m, int level) {
    Vo::ModuleProfile p;
    p.userId = m == GameMode::Self ? 1 : 2;
    p.level = level;
    UserDataManager::Same(m).user = p;
  }
  // The server second and the timer clock move together.
  void At(std::int64_t second) {
    ServerTime::Instance().SetServerSecond(second);
    PartyProxy::Instance().Tick(second);
    PartyProxy::Neighbor().Tick(second);
  }
  static Json Draws(const std::string& text) { return Json::parse(text); }

  config_test::TempRoots roots_;
  engine::testing::World world_;
  std::string path_;
};

TEST_F(GachaPartyTest, SinglePriceStepsAndTheRefillGrid) {
  const std::string steps = R"({"1": {"741010000001": 2}, "11": {"741010000001": 5}})";
  const std::string late = R"({"5": {"741010000001": 3}, "11": {"741010000001": 7}})";
  for (auto [text, n, price] : {std::tuple{steps, 1, 2}, {steps, 10, 2}, {steps, 11, 5}, {steps, 50, 5},
                                {late, 1, 7}, {late, 5, 3}, {late, 12, 7}}) {
    SCOPED_TRACE(text + " draw " + std::to_string(n));
    auto cost = GachaProxy::SinglePrice(text, n);
    ASSERT_TRUE(cost.has_value());
    EXPECT_EQ(cost->entityId, "741010000001");
    EXPECT_EQ(cost->count, price);
  }
  for (const char* bad : {"", "not json", "[]", "{}", R"({"1": 3})"}) EXPECT_FALSE(GachaProxy::SinglePrice(bad, 1)) << bad;
  for (auto [last, now, interval, due] : {std::tuple{1000, 1099, 100, false}, {1099, 1100, 100, true},
                                          {1100, 1199, 100, false}, {1000, 99999, 0, false}, {1000, 99999, -1, false}}) {
    EXPECT_EQ(GachaProxy::IsReset(last, now, 1000, interval), due) << last << " -> " << now << " every " << interval;
  }
}

TEST_F(GachaPartyTest, LoginRecordsFreeDrawsPricesAndPrizeKinds) {
  GachaProxy p;
  // The first record's activity has no row: the second becomes active; both are kept.
  p.InitFrom(Draws(R"({"a": {"activityId": 777, "freeCount": 0, "lastResetTime": 0, "singleCount": 0, "totalCount": 0},
    "b": {"activityId": 60001, "freeCount": 0, "lastResetTime": 1000, "singleCount": 9, "totalCount": 9,
          "limitInfo": {"720140010003": 2}},
    "c": {"activityId": "bad"}})"));
  EXPECT_EQ(p.GetActiveActivityId(), kGacha);
  EXPECT_EQ(p.GetActiveEventId(), "draw_a");
  ASSERT_NE(p.GetActivity(777), nullptr);
  EXPECT_EQ(p.GetFreeTimes(1099), 0);
  EXPECT_EQ(p.GetFreeTimes(1100), 2) << "the next period refills to freeLimit";
  p.ReduceFreeCount();
  EXPECT_EQ(p.GetFreeTimes(1150), 1) << "refilled once per period";
  EXPECT_EQ(p.GetSingleCost()->count, 2) << "draw 10";
  p.UpdateDrawCount(0, false);
  EXPECT_EQ(p.GetSingleCost()->count, 5) << "draw 11";
  p.UpdateDrawCount(0, true);
  EXPECT_EQ(p.GetActivity(0)->totalCount, 21) << "the free draw counts among the draws, as on the server";
  // A free draw the server refused (none left there): none left here either, until the refill.
  p.ClearFreeCount();
  EXPECT_EQ(p.GetFreeTimes(1160), 0);
  EXPECT_EQ(p.GetFreeTimes(1200), 2);
  EXPECT_EQ(p.GetMoreCost()->count, 12);
  using T = GachaRewardInfo::RewardType;
  for (auto [item, type] : {std::pair{40010003, T::Special}, {40010004, T::Special}, {40010005, T::First}, {40010001, T::Normal}})
    EXPECT_EQ(p.GetRewardType(item), type) << item;
  ASSERT_NE(p.GetSpecialLimit(), nullptr);
  EXPECT_EQ(p.GetSpecialLimit()->limit, 3);
  EXPECT_EQ(p.GetLimitItemCount(std::string("720140010003")), 2);
  EXPECT_EQ(p.GetLimitItemCount(std::string("0720140010003")), 0) << "text ids match exactly";
  EXPECT_EQ(p.GetLimitItemCount(40010003), 2) << "item ids match by item";
  p.IncreaseLimitItemsCount("720140010003");
  EXPECT_EQ(p.GetLimitItemCount(40010003), 3);
  auto prizes = GachaProxy::GetPrizeInfos("draw_a");
  ASSERT_TRUE(prizes && prizes->size() == 9u);
  EXPECT_EQ((*prizes)[8].itemId, 0) << "a resource that is no number";
  EXPECT_TRUE(p.HaveActivity(99999)) << "an active gacha stays active after its end";
  EXPECT_FALSE(p.MatchActivity(1, 0));
  EXPECT_TRUE(p.MatchActivity(2, 0));
}

TEST_F(GachaPartyTest, ALocallyJoinedActivityHasOneFreeDrawAndCountsNoSpecialPrize) {
  GachaProxy p;
  EXPECT_FALSE(p.HaveActivity(999));
  EXPECT_TRUE(p.HaveActivity(1000));
  EXPECT_FALSE(p.IsInActivity(1000));
  p.JoinActivity(kGacha, 1000);
  EXPECT_TRUE(p.IsInActivity(1000));
  EXPECT_EQ(p.GetFreeTimes(1050), 1);
  p.IncreaseLimitItemsCount("720140010003");
  EXPECT_EQ(p.GetLimitItemCount(std::string("720140010003")), 0);
  EXPECT_FALSE(GachaProxy::IsJoinActivity(1, kGacha));
  GachaProxy::SetJoinActivity(1, kGacha);
  EXPECT_TRUE(GachaProxy::IsJoinActivity(1, kGacha));
}

// A free draw the server refuses as used up (on another device) ends the draw with no free draw
// left here either, until the next refill; any other refusal leaves the free draw.
TEST_F(GachaPartyTest, AFreeDrawTheServerRefusesAsUsedUpLeavesNoneHere) {
  RequestQueueManager::AllowSendManually = false;
  GachaProxy& p = GachaProxy::Instance();
  GachaHandler handler;
  for (auto [code, left] : {std::pair{GachaHandler::kNoFreeDraw, 0}, {500, 1}}) {
    SCOPED_TRACE(code);
    p.InitFrom(Draws(R"({"b": {"activityId": 60001, "freeCount": 1, "lastResetTime": 1000, "singleCount": 0,
                              "totalCount": 0}})"));
    At(1050);
    ASSERT_EQ(p.GetFreeTimes(1050), 1);
    const std::size_t before = RequestQueueManager::Instance()->allRequests().size();
    handler.DrawOne();
    const auto& all = RequestQueueManager::Instance()->allRequests();
    ASSERT_EQ(all.size(), before + 1);
    ASSERT_EQ(all.back()->APIName, "activity.draw");
    EXPECT_EQ(all.back()->APIParams[2], 1) << "a free draw";
    all.back()->RunFail(code, "refused");
    EXPECT_EQ(p.GetFreeTimes(1050), left);
    EXPECT_EQ(p.GetFreeTimes(1100), 2) << "the refill comes as ever";
  }
  RequestQueueManager::AllowSendManually = true;
}

TEST(GachaDrawAnswerTest, OnlyArraysOfSaneTriplesRead) {
  auto ok = ReadDrawAnswer(Json::parse("[[4, 720140010001, 3], [1, 9999999999999, 1]]"));
  ASSERT_TRUE(ok.has_value());
  ASSERT_EQ(ok->size(), 2u);
  EXPECT_EQ((*ok)[0].position, 4);
  EXPECT_EQ((*ok)[0].entityId, "720140010001");
  EXPECT_EQ((*ok)[0].count, 3);
  for (const char* bad : {"{}", "[[1, 2]]", "[[1, 720140010001, 0]]", "[[1, 10000000000000, 1]]", "[[1, \"7201\", 1]]",
                          "[[1, 720140010001, -2]]", "[3]"})
    EXPECT_FALSE(ReadDrawAnswer(Json::parse(bad))) << bad;
}

// Frames of 1/60 s until the wheel rests or the time is up; the seconds spent.
float SpinFrames(GachaTurnTableEffect& w, float seconds, float dt = 1.0f / 60) {
  float t = 0;
  while (t < seconds && w.spinning()) {
    w.Update(dt);
    t += dt;
  }
  return t;
}

TEST(GachaWheelTest, TopSpeedLastsTwoSecondsOfTheMiddlePhaseAndUntilThePrizeIsKnown) {
  GachaTurnTableEffect w;
  w.Play();
  w.Update(0.3f);
  w.Stop(-20, 20);  // the answer after 0.3 s
  SpinFrames(w, 0.25f);
  EXPECT_EQ(w.state(), &w.middleState());
  EXPECT_FLOAT_EQ(w.startState().speedEnd, 700);
  EXPECT_EQ(w.wrapSpeed, 4) << "the middle phase speeds the frame up";
  SpinFrames(w, 1.9f);
  EXPECT_EQ(w.state(), &w.middleState()) << "2.5 s after the start it still turns at top speed";
  SpinFrames(w, 0.2f);
  EXPECT_EQ(w.state(), &w.endState());
  // A late answer: the middle phase hands over in the first frame after Stop.
  GachaTurnTableEffect late;
  late.Play();
  SpinFrames(late, 10);
  EXPECT_EQ(late.state(), &late.middleState());
  late.Stop(-60, -20);
  late.Update(1.0f / 60);
  EXPECT_EQ(late.state(), &late.endState());
}

TEST(GachaWheelTest, TheEndPhaseStopsOnTheItemWholeTurnsFurther) {
  const auto slots = AsignSlotDegree(9);
  for (int k : {0, 1, 4, 8}) {
    SCOPED_TRACE(k);
    GachaTurnTableEffect w;
    int stops = 0;
    w.OnTrunStopHandle = [&stops] { ++stops; };
    w.Play();
    SpinFrames(w, 3);
    w.Stop(slots[std::size_t(k)].fromDegree, slots[std::size_t(k)].toDegree);
    const float before = w.GetRotation();
    SpinFrames(w, 30);
    EXPECT_FALSE(w.spinning());
    EXPECT_EQ(stops, 1);
    EXPECT_NEAR(w.GetRotation(), std::fmod(360.0f - 40.0f * float(k) + 360.0f, 360.0f), 1e-3);
    const float turned = w.endState().startRotation() - w.endState().endRotation();
    EXPECT_GE(turned, 360 - 1e-3) << "from " << before;
    EXPECT_LT(turned, 1040);
    EXPECT_EQ(w.wrapAnimation, "over");
  }
  // From 100 to a sector centred on 50: e = -310; from 10 to 350: e = -10.
  for (auto [start, middle, end] : {std::tuple{100.0f, 50.0f, -310.0f}, {10.0f, 350.0f, -10.0f}}) {
    GachaTurnTableEffect w;
    w.SetRotation(start);
    w.endState().stopRotationFrom = middle - 20, w.endState().stopRotationTo = middle + 20;
    w.ChangeState(&w.endState());
    EXPECT_FLOAT_EQ(w.endState().endRotation(), end) << start << " -> " << middle;
  }
}

TEST(GachaWheelTest, StopDurationEasingsAndReset) {
  GachaTurnTableEffect w;
  w.Play();
  EXPECT_NEAR(w.CaculateStopDuration(700), 2.0f, 1e-3) << "linear: 2 x degrees / speed";
  EXPECT_NEAR(w.CaculateStopDuration(0), w.CaculateStopDuration(360), 1e-6);
  w.timeScale = 2;
  w.Play();
  EXPECT_FLOAT_EQ(w.startState().speedEnd, 1400);
  EXPECT_NEAR(w.CaculateStopDuration(700), 1.0f, 1e-3) << "a multi-draw stops in half the time";
  GachaTurnTableEffect quad;
  quad.m_EndEaseingTye = Easing::EasingType::QuadOut;
  quad.InitState();
  quad.Play();
  EXPECT_NEAR(quad.CaculateStopDuration(700), 3.0f, 1e-2);
  EXPECT_STREQ(Easing::Name(Easing::EasingType(21)), "SineOutIn");
  EXPECT_STREQ(Easing::Name(Easing::EasingType(41)), "BounceOutIn");
  for (int i = 0; i < Easing::kCount; ++i) {
    auto f = Easing::Of(Easing::EasingType(i));
    EXPECT_NEAR(f(0, 10, 5, 2), 10, 1e-4) << Easing::Name(Easing::EasingType(i));
    EXPECT_NEAR(f(2, 10, 5, 2), 15, 1e-3) << Easing::Name(Easing::EasingType(i));
  }
  int stops = 0;
  w.OnTrunStopHandle = [&stops] { ++stops; };
  SpinFrames(w, 1);
  w.Reset();
  EXPECT_FALSE(w.spinning());
  EXPECT_EQ(w.GetRotation(), 0);
  EXPECT_EQ(w.wrapAnimation, "star");
  EXPECT_EQ(stops, 0) << "a reset raises no stop event";
  // After a prize the wheel rests where it stopped.
  w.SetRotation(123);
  w.Rest();
  EXPECT_FALSE(w.spinning());
  EXPECT_FLOAT_EQ(w.GetRotation(), 123);
  EXPECT_EQ(w.wrapAnimation, "star");
  // Stop before Play only stores the range; Play withdraws the permission again.
  w.Stop(-20, 20);
  w.Play();
  SpinFrames(w, 5);
  EXPECT_EQ(w.state(), &w.middleState());
}

// The guidance writes its line letter by letter: twenty two-byte letters take a second at twenty
// letters a second, not the two their bytes would; the arrow comes with the last one. The guide
// speaks from the start of each line and idles once it is written.
TEST_F(GachaPartyTest, TheGuidanceWritesLettersNotBytesWhileTheGuideSpeaks) {
  UIText::SetSource([](const std::string&) {
    std::string line;
    for (int i = 0; i < 20; ++i) line += "\u00e9";
    return line;
  });
  engine::Object* root = engine::Object::Create("Guide");
  engine::Object* bk = engine::Object::Create("Bkgnd", root);
  engine::Object::Create("Msg", bk)->AddComponent<engine::ui::Label>();
  engine::Object* arrow = engine::Object::Create("Arrow", bk);
  engine::Object* guide = engine::Object::Create("Character", bk);
  for (const char* anim : {"odette_speak1", "odette_idle"}) engine::Object::Create(anim, guide);
  const auto animation = [guide] {
    auto* player = guide->GetComponent<engine::skeleton::SkeletonAnimationPlayer>();
    return player ? player->currentAnimationName() : std::string("none");
  };
  auto* dialog = root->AddComponent<GachaGuidanceDialog>();
  dialog->OnOpen({std::vector<std::string>{"gacha_guide_1", "gacha_guide_2"}});
  EXPECT_TRUE(dialog->typing());
  EXPECT_FALSE(arrow->activeSelf());
  world_.Advance(0.5);
  EXPECT_EQ(animation(), "odette_speak1");
  dialog->onClickHandler();  // still writing: the click waits
  EXPECT_EQ(dialog->index(), 0);
  world_.Advance(0.7);
  EXPECT_FALSE(dialog->typing());
  EXPECT_TRUE(arrow->activeSelf());
  EXPECT_EQ(animation(), "odette_idle");
  dialog->onClickHandler();
  EXPECT_EQ(dialog->index(), 1);
  EXPECT_EQ(animation(), "odette_speak1") << "the next line is spoken again";
  UIText::SetSource(nullptr);
}

// The in-time reward follows the server's rule: tasks finished at the limit are in time.
TEST_F(GachaPartyTest, APhaseFinishedAtItsLimitIsInTime) {
  PartyProxy& own = PartyProxy::Instance();
  struct Case {
    int finish, limit;
    bool inTime;
  } cases[] = {{99, 100, true}, {100, 100, true}, {101, 100, false}};
  for (const Case& c : cases) {
    own.InitFromList(engine::json::Json::parse(R"({"a": {"finishTime": )" + std::to_string(c.finish) +
                                               R"(, "limitTime": )" + std::to_string(c.limit) + "}}"));
    EXPECT_EQ(own.finishedInTime(), c.inTime) << c.finish;
  }
}

// A next-phase click goes to the server only while the party has more than a second to run.
TEST_F(GachaPartyTest, ANextPhaseClickInThePartysLastSecondSendsNothing) {
  PartyProxy& own = PartyProxy::Instance();
  own.NewOrClear();
  own.PartyListeningStart();
  engine::Object* window = engine::Object::Create("PartyPanel");
  PartyPanel* panel = window->AddComponent<PartyPanel>();
  auto sent = [] {
    int n = 0;
    for (const RequestPtr& r : RequestQueueManager::Instance()->allRequests())
      if (r && r->APIName == "activity.enterNextPhase") ++n;
    return n;
  };
  struct Case {
    std::int64_t left;
    int sent;
  } cases[] = {{3, 1}, {2, 2}, {1, 2}};
  for (const Case& c : cases) {
    At(9000 - c.left);
    panel->NextPhase(true);
    EXPECT_EQ(sent(), c.sent) << c.left << " s left";
  }
  own.PartyListeningStop();
}

TEST_F(GachaPartyTest, TheEightPartyStatesUnderThePreviewStartAndEndTimers) {
  PartyProxy& own = PartyProxy::Instance();
  own.NewOrClear();
  own.PartyListeningStart();
  EXPECT_EQ(own.curPartyState(), PartyState::StartViewNone);
  EXPECT_EQ(own.mTimerList.size(), 3u);
  // A second start replaces the timers instead of adding to them.
  own.PartyListeningStart();
  EXPECT_EQ(own.mTimerList.size(), 3u);
  At(1500);
  EXPECT_EQ(own.curPartyState(), PartyState::StartViewPreview);
  EXPECT_EQ(own.getOpenTime(), 502);
  At(2003);
  EXPECT_EQ(own.curPartyState(), PartyState::SyncingData);
  EXPECT_EQ(own.infoRequests, 1);
  struct Case {
    const char* record;
    bool acknowledged;
    PartyState state;
  };
  for (const Case& c : {Case{R"({"phase": "x", "friends": 3})", true, PartyState::ValentimesDayReceive},
                        Case{R"({"status": 0, "phase": 0})", false, PartyState::ValentimesDayReceive},
                        Case{R"({"status": 1, "phase": 0})", false, PartyState::ValentimesDayPreview},
                        Case{R"({"status": 1, "phase": 1, "taskIds": {"0": 5}})", true, PartyState::CurrentStage},
                        Case{R"({"status": 1, "phase": 3})", true, PartyState::EndGetRewardView}}) {
    SCOPED_TRACE(c.record);
    own.setPreviewReward(c.acknowledged);
    own.Init2(Json{{"30001", Json::parse(c.record)}});
    EXPECT_EQ(own.curPartyState(), c.state);
  }
  EXPECT_EQ(own.getResources(), "3001_5") << "a phase beyond the list shows the last entry";
  // A visitor sees the host's party only once its initial rewards are collected.
  PartyProxy& visited = PartyProxy::Neighbor();
  visited.NewOrClear();
  visited.PartyListeningStart();
  visited.Init2(Json{{"30001", Json::parse(R"({"status": 0})")}});
  EXPECT_EQ(visited.curPartyState(), PartyState::StartViewNone);
  visited.Init2(Json{{"30001", Json::parse(R"({"status": 1, "friends": {"0": {"userId": 1}}})")}});
  EXPECT_EQ(visited.curPartyState(), PartyState::InviteFriends);
  EXPECT_TRUE(visited.IsInFriends());
  EXPECT_EQ(visited.joinPeopleMax(), 2);
  // The visited town's answers leave the own party as it was.
  ASSERT_TRUE(own.curActivityParty().has_value());
  EXPECT_EQ(own.curActivityParty()->phase, 3);
  // The preview's acknowledgement belongs to the user who gave it.
  own.setPreviewReward(true);
  AppData::USER_ID = 2;
  EXPECT_FALSE(own.isPreviewReward());
  AppData::USER_ID = 1;
  EXPECT_TRUE(own.isPreviewReward());
  // The countdown widget's text: the compact time left, empty once the party ends.
  At(9000 - 3725);
  EXPECT_EQ(partyMainUI::GetTime(), "1h2m");
  // The end: flags and record gone, the acknowledgement lapsed.
  own.setPreviewReward(true);
  At(9001);
  EXPECT_EQ(own.curPartyState(), PartyState::StartViewNone);
  EXPECT_FALSE(own.curActivityParty().has_value());
  EXPECT_FALSE(own.isPreviewReward());
  EXPECT_TRUE(own.mTimerList.empty()) << "no later party";
  EXPECT_EQ(partyMainUI::GetTime(), "");
  // Below the unlock level nothing is scheduled.
  SetLevel(GameMode::Self, 2);
  At(1000);
  own.NewOrClear();
  own.PartyListeningStart();
  EXPECT_TRUE(own.mTimerList.empty());
  EXPECT_EQ(own.curPartyState(), PartyState::StartViewNone);
  own.PartyListeningStop();
  visited.PartyListeningStop();
}

}  // namespace

namespace gacha_effects_test {

// The reward windows' staged effects: a first prize's cell lights at (index + 1) / 3 s, a special
// one bursts then, and 0.2 s later gets its two lasting effects; the title follows its wait; a
// tap during the reveal shows what still waits at once.
TEST_F(GachaPartyTest, RewardCellsLightUpInTurnAndTheTitleAfterItsWait) {
  using T = GachaRewardInfo::RewardType;
  engine::Object* window = engine::Object::Create("window");
  engine::Object* first = engine::Object::Create("first", window);
  engine::Object* special = engine::Object::Create("special", window);
  engine::Object* plain = engine::Object::Create("plain", window);
  GachaRewardEffects fx;
  fx.AddCell(plain, 0, T::Normal, 0);
  fx.AddCell(special, 0, T::Special, 0);
  fx.AddCell(first, 4, T::First, 0);
  fx.StartTitle(window, {-182, 193, 0}, {167, 195, 0}, 3, 0);
  using V = std::vector<std::string>;
  fx.Update(0.3f);
  EXPECT_EQ(fx.shown(), V{});
  fx.Update(0.34f);
  EXPECT_EQ(fx.shown(), V{"FX_choujiang_jiangpin_gao_B01"});
  fx.Update(0.5f);
  EXPECT_EQ(fx.shown(), (V{"FX_choujiang_jiangpin_gao_B01"})) << "the lasting effects wait 0.2 s";
  fx.Update(0.55f);
  EXPECT_EQ(fx.shown().size(), 3u);
  fx.Update(1.6f);
  EXPECT_EQ(fx.shown().size(), 3u) << "cell 4 waits 5/3 s";
  fx.Update(1.7f);
  EXPECT_EQ(fx.shown().back(), "FX_choujiang_jiangpin_di_A01");
  fx.Update(3.0f);
  EXPECT_EQ(fx.shown().size(), 6u) << "the title's two effects";
  fx.Update(9.0f);
  EXPECT_EQ(fx.shown().size(), 6u) << "each shows once";
  // Skipped early: the first prize at once, the special burst at once and its step after.
  fx.Clear();
  fx.AddCell(special, 0, T::Special, 10);
  fx.AddCell(first, 9, T::First, 10);
  fx.StartTitle(window, {}, {}, 3, 10);
  fx.ShowNow(10.1f);
  EXPECT_EQ(fx.shown(), (V{"FX_choujiang_jiangpin_gao_B01", "FX_choujiang_jiangpin_di_A01", "FX_choujiang_qingzhu_A01",
                           "FX_choujiang_qingzhu_A01"}));
  fx.Update(10.4f);
  EXPECT_EQ(fx.shown().size(), 6u);
  fx.Update(20);
  EXPECT_EQ(fx.shown().size(), 6u);
  engine::Destroy(window);
}

TEST_F(GachaPartyTest, ThePartyStandsAtItsFixedDepth) {
  auto* party = engine::Object::Create("party")->AddComponent<PartyCtrller>();
  EXPECT_FALSE(party->UseNewDepth());
  for (Grid cell : {Grid(0, 0), Grid(48, 48)}) {
    party->ReDepth(cell);
    EXPECT_FLOAT_EQ(party->transform().position().z, -13.499994f);
    EXPECT_NE(party->transform().position().z, -13.5f);
  }
  engine::Destroy(&party->object());
}

// A tap on the party sends its usage log once the own town is shown, and none before.
TEST_F(GachaPartyTest, ATapOnThePartySendsItsUsageLogFromTheShownOwnTown) {
  RequestQueueManager::AllowSendManually = false;
  auto* party = engine::Object::Create("party")->AddComponent<PartyCtrller>();
  auto logs = [] {
    std::vector<Json> out;
    for (const auto& r : RequestQueueManager::Instance()->allRequests())
      if (r->APIName == "statistics.saveLog") out.push_back(r->APIParams);
    return out;
  };
  party->OnClicked();
  EXPECT_TRUE(logs().empty());
  DataManager::Instance()->Init(*DataUtility::CopyDataStructure<GameInitAck>(data_test::OwnPayload(1, 5)));
  party->OnClicked();
  ASSERT_EQ(logs().size(), 1u);
  EXPECT_EQ(logs()[0], Json::array({1, "userorbit", Json::array({"Module:Party|action:click_icon|", "", ""})}));
  engine::Destroy(&party->object());
  RequestQueueManager::AllowSendManually = true;
}

}  // namespace gacha_effects_test

namespace gacha_tips_test {

// Pressed, a wheel item with a prize tells what it is; during a draw, and on an item without a
// prize, nothing shows.
TEST_F(GachaPartyTest, WheelItemsTellTheirPrizeWhilePressedUnlessADrawRuns) {
  WidgetComponentRegistry();
  test_support::CheckoutTemplates templates;
  struct EveryItem : TipItemData {
    bool HasItemRecord(int) override { return true; }
  } items;
  TipItemData::Set(&items);
  engine::Object* ui = engine::Object::Create("UI Root");
  ui->SetTag("GuiRoot");
  ui->SetLayer(5);
  ui->AddComponent<engine::ui::Root>()->manualHeight = 640;
  engine::Object::Create("Camera", ui)->AddComponent<engine::ui::Camera>();
  engine::Object* root = engine::Object::Create("Gacha");
  engine::Object* anchor = engine::Object::Create("CenterAnchor", root);
  engine::Object* table = engine::Object::Create("TurnTable", anchor);
  engine::Object* withPrize = engine::Object::Create("Item0", table);
  engine::Object* empty = engine::Object::Create("Item1", table);
  for (engine::Object* o : {withPrize, empty}) o->AddComponent<engine::ui::Sprite>()->SetDimensions(60, 60);
  auto* panel = root->AddComponent<GachaPanel>();
  panel->InitPanel();
  GachaPrizeInfo prize;
  prize.itemId = 10000001;
  panel->OnOpen({std::vector<GachaPrizeInfo>{prize}});
  auto press = [](engine::Object* o, bool down) { engine::ui::EventListener::Get(o)->onPress(o, down); };
  struct Case {
    const char* what;
    engine::Object* item;
    bool drawing, tip;
  } cases[] = {{"a prize", withPrize, false, true}, {"during a draw", withPrize, true, false}, {"no prize", empty, false, false}};
  for (const Case& c : cases) {
    panel->SetDrawing(c.drawing);
    press(c.item, true);
    EXPECT_EQ(UITipHelper::Instance().HasTip(c.item), c.tip) << c.what;
    press(c.item, false);
    UITipHelper::Instance().HideAllTips();
  }
  engine::Destroy(root);
  engine::Destroy(ui);
  TipItemData::Set(nullptr);
}

// The prize taken, the window's wheel rests where it stopped: no jump back to its start.
TEST_F(GachaPartyTest, AfterThePrizeTheWindowsWheelRestsWhereItStopped) {
  engine::Object* root = engine::Object::Create("Gacha");
  engine::Object* table = engine::Object::Create("TurnTable", engine::Object::Create("CenterAnchor", root));
  auto* panel = root->AddComponent<GachaPanel>();
  panel->InitPanel();
  panel->OnOpen({std::vector<GachaPrizeInfo>{}});
  panel->wheel().Play();
  world_.StepFrames(3);
  // Where the last spin stopped.
  panel->wheel().SetRotation(123);
  panel->SetDrawing(true);
  ASSERT_TRUE(panel->CallInterface("AfterTackRewrad", {}));
  world_.StepFrames(2);
  EXPECT_FALSE(panel->wheel().spinning());
  EXPECT_FLOAT_EQ(panel->wheel().GetRotation(), 123);
  EXPECT_NEAR(table->transform().localEulerAngles().z, 123, 1e-3);
  engine::Destroy(root);
}

}  // namespace gacha_tips_test
