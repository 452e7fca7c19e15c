/*
 * Pins down the event names and the handlers that listen for them on the Messenger bus. The first
 * test compares the member lists of the event classes with fixed counts and strings. The others
 * use a recording handler that turns each received event into a log line, so subscription, removal
 * and creation order can be read from one vector. Factories given to the register stay there until
 * replaced, so tests that provide them set them back to null at the end.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/world.h"
#include "src/core/base_cs_event_handler.h"
#include "src/core/cs_event_handlers_register.h"
#include "src/core/feature_events.h"
#include "src/core/game_events.h"

namespace {

// Collects the values in the order Members() lists them, so comparing the result with a vector
// checks order as well as text.
template <class E>
std::vector<std::string> Values_() {
  std::vector<std::string> out;
  for (auto& m : E::Members()) out.push_back(m.value);
  return out;
}

// Every class lists each name once; names not given explicitly follow "Class::Member".
template <class E>
void ExpectWellFormed(const char* cls, std::size_t count, const std::set<std::string>& explicitMembers) {
  SCOPED_TRACE(cls);
  const auto& members = E::Members();
  EXPECT_EQ(members.size(), count);
  std::set<std::string> seen;
  for (auto& m : members) {
    // insert reports false in second when the value is already in the set, which is how a repeated
    // name is found, whether or not it is an explicit one.
    EXPECT_TRUE(seen.insert(m.value).second) << "duplicate " << m.value;
    if (!explicitMembers.count(std::string(m.member))) {
      // For class MineEvent and member StartMine this expects "MineEvent::StartMine". Members
      // named in explicitMembers skip this check, and the ones that matter by exact text are
      // compared one by one in the test below.
      EXPECT_EQ(m.value, std::string(cls) + "::" + std::string(m.member));
    }
  }
}

TEST(EventClasses, NameListsHaveTheirCountsAndValues) {
  ExpectWellFormed<DepotEvent>("DepotEvent", 12, {});
  ExpectWellFormed<OrderEvent>("OrderEvent", 16, {"InitGameHaveReward", "ButtonRedHint", "ORDER_COMPLETE", "TrackTimerName"});
  ExpectWellFormed<BuildingWorkmenEvent>("BuildingWorkmenEvent", 12, {});
  ExpectWellFormed<BuyMaterialEvent>("BuyMaterialEvent", 2, {});
  ExpectWellFormed<TrainOrderEvent>("TrainOrderEvent", 21,
                                    {"TrainArrivingAnimation", "TrainLeavingAnimation", "TrainIdleAnimation", "TrainButtonRedHint"});
  ExpectWellFormed<MapEvent>("MapEvent", 10, {"MAP_UP_DRAGED"});
  ExpectWellFormed<GameEnterEvent>("GameEnterEvent", 4, {"Reset", "LoginSuccess", "GameSceneLoadSuccess", "GameMainUILoadSuccess"});
  ExpectWellFormed<MailEvent>("MailEvent", 17, {"ReadMail", "ReadedMail", "UnreadMail", "WriteMail"});
  ExpectWellFormed<MsgBoardEvent>("MsgBoardEvent", 7, {"ChatBubbleState"});
  ExpectWellFormed<ConfirmEvent>("ConfirmEvent", 1, {});
  ExpectWellFormed<RankBuildingEvent>("RankBuildingEvent", 5, {});
  ExpectWellFormed<SignInEvent>("SignInEvent", 6, {});
  ExpectWellFormed<LikeEvent>("LikeEvent", 8, {});
  ExpectWellFormed<CocMissionEvent>("CocMissionEvent", 6,
                                    {"CocDailyRefMisson", "CocFinishMission", "CocGiveUpMission", "CocManualRefMission",
                                     "CocTakeMission", "CocGetMission"});
  ExpectWellFormed<AchievementEvent>("AchievementEvent", 4, {"GetAchievement", "Popup"});
  ExpectWellFormed<MineEvent>("MineEvent", 3, {});
  ExpectWellFormed<RechargePanelEvent>("RechargePanelEvent", 3, {});
  ExpectWellFormed<GachaEvent>("GachaEvent", 6, {});
  ExpectWellFormed<PartyEvent>("PartyEvent", 1, {"GetParty"});
  ExpectWellFormed<GlobalEvent>("GlobalEvent", 1, {});
  // These two are compared by size alone. Their values need not follow the class pattern, as the
  // guide name checked below shows.
  EXPECT_EQ(GuideEvent::Members().size(), 28u);
  EXPECT_EQ(COCEvent::Members().size(), 10u);

  // Values kept exactly, odd ones included.
  EXPECT_EQ(OrderEvent::TrackTimerName, "NormalOrderTrackTimer");
  // The capital O here, the single colons and the leading space below are part of the names.
  // Listeners are looked up by the string, so a changed character makes a different event.
  EXPECT_EQ(MsgBoardEvent::ChatBubbleState, "MsgBOardEvent::ChatBubbleState");
  EXPECT_EQ(AchievementEvent::Popup, "AchievementEvent:Popup");
  EXPECT_EQ(GuideEvent::TradingSaleListLoad, " Trading.SaleList.Load");
  EXPECT_EQ(TrainOrderEvent::TrainArrivingAnimation, "TrainOrderEvent:TrainArrivingAnimation");
  EXPECT_EQ(Values_<GameEnterEvent>(),
            (std::vector<std::string>{"GameEnterEvent_Reset", "GameEnterEvent_LoginSuccess",
                                      "GameEnterEvent_GameSceneLoadSuccess", "GameEnterEvent_GameMainUILoadSuccess"}));
  EXPECT_EQ(Values_<MineEvent>(),
            (std::vector<std::string>{"MineEvent::OpenMinePanel", "MineEvent::StartMine", "MineEvent::ReceiveMine"}));
}

// Writes one line per event as tag, event name and number of parameters, for example
// "order:OrderEvent::sFinishOrder:2" for a broadcast with two values. The using declarations make
// Listener and RegistEvent callable from the tests.
struct Recording : BaseCSEventHandler {
  explicit Recording(std::vector<std::string>* log, std::string tag) : log(log), tag(std::move(tag)) {}
  void handler(const std::string& eventType, const Values& param) override {
    log->push_back(tag + ":" + eventType + ":" + std::to_string(param.size()));
  }
  using BaseCSEventHandler::Listener;
  using BaseCSEventHandler::RegistEvent;
  // Borrowed, not owned: several handlers may append to the same vector, which must exist for as
  // long as events can reach them.
  std::vector<std::string>* log;
  std::string tag;
};

// GoogleTest builds a new fixture object for each test, so every test starts with its own world
// and an empty log.
struct HandlerTest : ::testing::Test {
  engine::testing::World world;
  std::vector<std::string> log;
};

TEST_F(HandlerTest, RegistEventSubscribesTheClassNamesInOrder) {
  Recording h(&log, "order");
  // The list of names is an optional that stays without a value until RegistEvent fills it.
  EXPECT_FALSE(h.m_ListEventTypes().has_value());
  h.RegistEvent<OrderEvent>();
  // Added straight to the bus with the same listener, so it does not enter the handler's own list.
  // That is why the list below holds the OrderEvent names alone and why this subscription outlives
  // Unregister.
  Messenger::AddListener(GameEnterEvent::LoginSuccess, h.Listener());
  EXPECT_EQ(*h.m_ListEventTypes(), Values_<OrderEvent>());
  // Broadcast by literal text instead of the constant, which shows that the string alone connects
  // sender and listener.
  Messenger::Broadcast("OrderEvent::sFinishOrder", {1, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"order:OrderEvent::sFinishOrder:2"}));

  // Unregister removes the class names only.
  h.Unregister();
  for (auto& name : Values_<OrderEvent>()) EXPECT_FALSE(Messenger::HasEvent(name)) << name;
  log.clear();
  Messenger::Broadcast(GameEnterEvent::LoginSuccess);
  EXPECT_EQ(log, (std::vector<std::string>{"order:GameEnterEvent_LoginSuccess:0"}));
}

TEST_F(HandlerTest, UnregisterOfANameTheBusNoLongerHasRaises) {
  Recording h(&log, "mine");
  h.RegistEvent<MineEvent>();
  // Takes the name off the bus without telling the handler, whose own list still holds it.
  // Unregister then tries to remove it a second time, and the bus raises instead of ignoring that.
  Messenger::RemoveListener(MineEvent::StartMine, h.Listener());
  EXPECT_THROW(h.Unregister(), Messenger::ListenerException);
}

TEST_F(HandlerTest, RegisterCreatesProvidedHandlersInTheFixedOrder) {
  std::vector<std::string> created;
  for (std::string_view name : CSEventHandlersRegister::kHandlerOrder) {
    std::string n(name);
    // n is captured by value because the factory runs after this loop pass has ended; created and
    // the fixture are captured by reference and pointer, so the factory must not be used once the
    // test is over.
    CSEventHandlersRegister::Provide(name, [n, &created, this] {
      created.push_back(n);
      auto h = std::make_unique<Recording>(&log, n);
      // Each handler subscribes to one shared event while it is being made, so the order of the
      // log lines after the broadcast repeats the order of creation.
      Messenger::AddListener("Shared", h->Listener());
      return h;
    });
  }
  CSEventHandlersRegister::Instance().RegistHandlers();
  EXPECT_EQ(created, std::vector<std::string>(CSEventHandlersRegister::kHandlerOrder.begin(),
                                              CSEventHandlersRegister::kHandlerOrder.end()));
  EXPECT_EQ(CSEventHandlersRegister::Instance().m_ListHandler().size(), 18u);
  Messenger::Broadcast("Shared");
  // An ASSERT, because front and back below must not be read from an empty log.
  ASSERT_EQ(log.size(), 18u);
  EXPECT_EQ(log.front(), "DepotHandler:Shared:0");
  EXPECT_EQ(log.back(), "GachaHandler:Shared:0");
  // Null takes the place of each factory, since those set above refer to this test's locals. The
  // next test also counts on DepotHandler having none.
  for (std::string_view name : CSEventHandlersRegister::kHandlerOrder) CSEventHandlersRegister::Provide(name, nullptr);
}

TEST_F(HandlerTest, AMissingFactoryIsReportedAndTheRestAreCreated) {
  CSEventHandlersRegister::Provide("MineHandler", [this] { return std::make_unique<Recording>(&log, "mine"); });
  engine::LogCapture capture;
  CSEventHandlersRegister::Instance().RegistHandlers();
  // Only MineHandler has a factory. DepotHandler comes first in the order, so its missing factory
  // must be logged and passed over for MineHandler to be created at all.
  EXPECT_EQ(CSEventHandlersRegister::Instance().m_ListHandler().size(), 1u);
  EXPECT_TRUE(capture.Contains("no factory provided for DepotHandler", engine::LogLevel::Error));
  // The name is checked even when the factory is null: one outside the fixed order is refused,
  // while the known names above accept null.
  EXPECT_THROW(CSEventHandlersRegister::Provide("PartyHandle", nullptr), std::invalid_argument);
  CSEventHandlersRegister::Provide("MineHandler", nullptr);
}

}  // namespace
