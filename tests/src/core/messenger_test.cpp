/*
 * Checks how Messenger keeps its listeners by event name and how a broadcast walks them. Recorders
 * write each call as text, such as A:E:5, into one list that the fixture shares among them, so a
 * single comparison proves who was called and in which order. Several tests also look into the
 * static event table, because an unknown name and a name with an empty entry behave differently.
 * The last test compares delegates by themselves, since removing a listener rests on their
 * equality.
 */
#include "src/core/messenger.h"

#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/testing/world.h"

namespace {

struct Recorder {
  std::string name;
  std::vector<std::string>* calls;
  void OnEvent(const std::string& eventType, const Values& args) {
    // Only the first argument is written, and it has to be an int: any_cast throws on another
    // type. Without arguments the text ends after the event name.
    calls->push_back(name + ":" + eventType + (args.empty() ? "" : ":" + std::to_string(std::any_cast<int>(args[0]))));
  }
  // Each call gives a new delegate that equals the earlier ones of the same recorder, so a
  // listener can be removed without keeping the delegate that was added.
  CallbackDelegate Listener() { return CallbackDelegate::Bind(this, &Recorder::OnEvent); }
};

struct MessengerTest : ::testing::Test {
  engine::testing::World world;
  std::vector<std::string> calls;
  Recorder a{"A", &calls}, b{"B", &calls}, c{"C", &calls};
};

TEST_F(MessengerTest, BroadcastWithoutListenersIsSilentButPublished) {
  EXPECT_NO_THROW(Messenger::Broadcast("Nobody::Listens"));
  // Publishing to the notices does not depend on the table: the broadcast is counted although no
  // one listens.
  EXPECT_EQ(engine::Notices::Count("Nobody::Listens"), 1);
}

TEST_F(MessengerTest, ListenersRunInOrderOfAdditionAndRemovalTakesTheLastOccurrence) {
  Messenger::AddListener("E", a.Listener());
  Messenger::AddListener("E", b.Listener());
  Messenger::AddListener("E", a.Listener());
  Messenger::Broadcast("E", {5});
  EXPECT_EQ(calls, (std::vector<std::string>{"A:E:5", "B:E:5", "A:E:5"}));
  calls.clear();
  // From A, B, A the last A goes, which leaves A, B. Taking the first would leave B, A.
  Messenger::RemoveListener("E", a.Listener());
  Messenger::Broadcast("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"A:E", "B:E"}));
  // A listener that is not there leaves the list as it is.
  Messenger::RemoveListener("E", c.Listener());
  EXPECT_EQ(Messenger::eventTable().at("E")->size(), 2u);
}

TEST_F(MessengerTest, RemovingTheLastListenerDropsTheName) {
  Messenger::AddListener("E", a.Listener());
  Messenger::RemoveListener("E", a.Listener());
  EXPECT_FALSE(Messenger::HasEvent("E"));
  try {
    // The name went with its last listener, so this removal meets an unknown event type and
    // throws. Removing an absent listener from a known name is silent.
    Messenger::RemoveListener("E", a.Listener());
    FAIL() << "no error";
  } catch (const Messenger::ListenerException& e) {
    EXPECT_STREQ(e.what(),
                 "Attempting to remove listener for type \"E\" but Messenger doesn't know about this event type.");
  }
}

TEST_F(MessengerTest, NullHandlerLeavesAnEmptyEntry) {
  // A null handler enters the name but no listener. Broadcasting to such an entry throws, whereas
  // broadcasting an unknown name does nothing.
  Messenger::AddListener("E", nullptr);
  ASSERT_TRUE(Messenger::HasEvent("E"));
  EXPECT_TRUE(Messenger::eventTable().at("E")->empty());
  EXPECT_THROW(Messenger::Broadcast("E"), Messenger::BroadcastException);
  EXPECT_THROW(Messenger::RemoveListener("E", a.Listener()), Messenger::ListenerException);
  EXPECT_TRUE(Messenger::HasEvent("E"));  // errors leave the table as it was
}

TEST_F(MessengerTest, ChangesDuringABroadcastAffectOnlyLaterBroadcasts) {
  CallbackDelegate removeC = [&](const std::string&, const Values&) {
    calls.push_back("R");
    // The running broadcast keeps the list it started with, so C is still called and the added B
    // is not. In the second broadcast C is already absent, and the B added then waits for a third.
    Messenger::RemoveListener("E", c.Listener());
    Messenger::AddListener("E", b.Listener());
  };
  Messenger::AddListener("E", removeC);
  Messenger::AddListener("E", c.Listener());
  Messenger::Broadcast("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"R", "C:E"}));
  calls.clear();
  Messenger::Broadcast("E");
  EXPECT_EQ(calls, (std::vector<std::string>{"R", "B:E"}));
}

TEST_F(MessengerTest, NestedBroadcastRunsToCompletionFirst) {
  CallbackDelegate outer = [&](const std::string&, const Values&) {
    calls.push_back("outer");
    // The inner broadcast is a plain nested call: B hears Inner before A, the next listener of
    // Outer, gets its turn.
    Messenger::Broadcast("Inner");
  };
  Messenger::AddListener("Outer", outer);
  Messenger::AddListener("Outer", a.Listener());
  Messenger::AddListener("Inner", b.Listener());
  Messenger::Broadcast("Outer");
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "B:Inner", "A:Outer"}));
  EXPECT_EQ(engine::Notices::Count("Inner"), 1);
}

TEST_F(MessengerTest, AnErrorStopsTheBroadcastAndReachesTheBroadcaster) {
  CallbackDelegate fails = [](const std::string&, const Values&) { throw std::runtime_error("boom"); };
  // The order matters: the failing listener comes first, so an empty call list proves that A was
  // never reached.
  Messenger::AddListener("E", fails);
  Messenger::AddListener("E", a.Listener());
  EXPECT_THROW(Messenger::Broadcast("E"), std::runtime_error);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MessengerTest, CleanupKeepsOnlyPermanentNames) {
  Messenger::AddListener("Keep", a.Listener());
  Messenger::AddListener("Drop", b.Listener());
  Messenger::MarkAsPermanent("Keep");
  // Marking a name twice must not list it twice.
  Messenger::MarkAsPermanent("Keep");
  EXPECT_EQ(Messenger::permanentMessages(), (std::vector<std::string>{"Keep"}));
  Messenger::Cleanup();
  EXPECT_TRUE(Messenger::HasEvent("Keep"));
  EXPECT_FALSE(Messenger::HasEvent("Drop"));
  Messenger::Broadcast("Keep");
  EXPECT_EQ(calls, (std::vector<std::string>{"A:Keep"}));
}

TEST_F(MessengerTest, TheHelperObjectSurvivesSceneLoads) {
  Messenger::AddListener("E", a.Listener());
  world.app().RegisterScene("Next", [] {});
  world.app().LoadSceneNow("Next");
  EXPECT_NE(engine::FindObject("MessengerHelper"), nullptr);
  EXPECT_TRUE(Messenger::HasEvent("E"));
}

// Broadcasts "Tick" from its Update.
class Ticker : public engine::Component {
 public:
  void Update() override { Messenger::Broadcast("Tick"); }
  std::string_view TypeName() const override { return "Ticker"; }
};

TEST_F(MessengerTest, AListenerThatThrowsIsLoggedWithTheBroadcastersPathAndTheFramesGoOn) {
  engine::LogCapture log;
  int ticks = 0;
  Messenger::AddListener("Tick", [&](const std::string&, const Values&) {
    // Only the first tick throws. Three ticks in three frames show that the error ends that one
    // Update and leaves the component running.
    if (++ticks == 1) throw std::runtime_error("bad listener");
  });
  engine::Object* town = engine::Object::Create("Town");
  engine::Object::Create("Clock", town)->AddComponent<Ticker>();
  EXPECT_NO_THROW(world.StepFrames(3));
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(log.Contains("Update of Ticker on Town/Clock failed: bad listener", engine::LogLevel::Error));
}

TEST(DelegateTest, EqualityFollowsTargetAndMethod) {
  std::vector<std::string> calls;
  Recorder a{"A", &calls}, b{"B", &calls};
  EXPECT_EQ(a.Listener(), a.Listener());
  EXPECT_FALSE(a.Listener() == b.Listener());
  CallbackDelegate lambda = [](const std::string&, const Values&) {};
  CallbackDelegate copy = lambda;
  // The same body written again is a different target. A lambda listener can therefore be removed
  // only through its own delegate or a copy of it.
  CallbackDelegate other = [](const std::string&, const Values&) {};
  EXPECT_EQ(lambda, copy);
  EXPECT_FALSE(lambda == other);
  EXPECT_TRUE(CallbackDelegate() == nullptr);
}

}  // namespace
