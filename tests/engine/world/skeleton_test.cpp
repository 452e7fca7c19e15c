/*
 * Exercises skeleton playback: the player's queue of actions, completion callbacks, timeline
 * events, skins and attachments, and the parsing of skeleton data. The fixture puts a skeleton
 * component and a player on one object, and tests advance the world's clock to move the animation.
 * Queue behaviour is a table: each row issues some plays, names what should be playing at one
 * moment and lists the callbacks run by six seconds. Callbacks append to a shared list, so order
 * and absence are both visible. Parser tests need no world and check that errors name the asset.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/param_name.h"
#include "engine/assets/asset.h"
#include "engine/core/log.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "engine/skeleton/skeleton_testing.h"
#include "engine/testing/world.h"

namespace engine::skeleton {
namespace {

// Durations are chosen so that queue times add up simply: walk 1 s, idle 0.5 s, attack 0.6 s. The
// pose has duration 0 and so never reaches a completion by time. The winter skin differs in size
// from the default one, letting bounds reveal which skin is in use.
constexpr const char* kNpc = R"({
  "name": "npc",
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "hand", "bone": "arm", "attachment": ""}],
  "skins": {
    "default": {"body": {"body": {"width": 2, "height": 4, "y": 2},
                         "body2": {"width": 4, "height": 4, "y": 2}}},
    "winter": {"body": {"body": {"width": 3, "height": 5, "y": 2.5}}}
  },
  "animations": {
    "walk": {"duration": 1.0, "events": [{"time": 0.5, "name": "step", "int": 3}]},
    "idle": {"duration": 0.5},
    "attack": {"duration": 0.6, "attachments": [{"time": 0.3, "slot": "body", "name": "body2"}]},
    "pose": {"duration": 0}
  }
})";

class SkeletonTest : public ::testing::Test {
 public:
  // The world is a member, so it already exists when this body creates objects. The skeleton gets
  // its data before the player is added beside it.
  SkeletonTest() {
    Object* o = Object::Create("Shopper");
    skel = o->AddComponent<SkeletonAnimation>();
    skel->SetSkeletonData(ParseSkeletonData(kNpc, "thing/npc_SkeletonData.asset"));
    player = o->AddComponent<SkeletonAnimationPlayer>();
  }
  // Makes a callback that records the ended action's name in the shared list. It captures the
  // fixture, so it is valid only while the fixture lives.
  SkeletonCallBack Note() {
    return [this](SkeletonPlayParam& a) { ended.push_back(a.actionName); };
  }
  testing::World world;
  SkeletonAnimation* skel;
  SkeletonAnimationPlayer* player;
  std::vector<std::string> ended;
};

// One row of the queue table. The label also becomes the test's name, so labels must stay distinct
// after conversion; "-" in the probe field means the player is stopped.
struct QueueCase {
  const char* label;
  std::function<void(SkeletonTest&)> plays;
  double probeAt;
  const char* playingAtProbe;
  std::vector<std::string> endedAfter;  // callbacks run by 6 s, in order
  bool stoppedAfter;
};

class QueueSemantics : public SkeletonTest, public ::testing::WithParamInterface<QueueCase> {};

// Runs the row's plays at time 0, looks once at the probe time and then advances to 6 s in total.
// Finite rows have finished by then, so the callback list is complete and the stopped flag is
// final.
TEST_P(QueueSemantics, Table) {
  const QueueCase& c = GetParam();
  LogCapture log;
  c.plays(*this);
  world.Advance(c.probeAt);
  EXPECT_EQ(player->isStop() ? std::string("-") : player->currentAction()->actionName, c.playingAtProbe) << c.label;
  world.Advance(6 - c.probeAt);
  EXPECT_EQ(ended, c.endedAfter) << c.label;
  EXPECT_EQ(player->isStop(), c.stoppedAfter) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Player, QueueSemantics,
    ::testing::Values(
        QueueCase{"endless walk broken at its completion",
                  [](SkeletonTest& t) {
                    // Loop count 0 is endless, yet a waiting action breaks it at the end of a
                    // cycle: walk gives way at 1.0 s and idle ends at 1.5 s.
                    t.player->Play("walk", 0, true, t.Note());
                    t.player->Play("idle", 1, false, t.Note());
                  },
                  0.9, "walk", {"walk", "idle"}, true},
        QueueCase{"unbreakable three loops finish first",
                  [](SkeletonTest& t) {
                    // The last argument makes the action unbreakable, so the waiting idle does not
                    // cut it after the first cycle. Walk runs 3 s, is still playing at 2.9 s, and
                    // idle ends at 3.5 s.
                    t.player->Play("walk", 3, true, t.Note(), "default", false);
                    t.player->Play("idle", 1, false, t.Note());
                  },
                  2.9, "walk", {"walk", "idle"}, true},
        QueueCase{"reset drops current and waiting without callbacks",
                  [](SkeletonTest& t) {
                    t.player->Play("walk", 0, true, t.Note());
                    t.player->Play("idle", 1, false, t.Note());
                    // The third argument asks for a reset, which throws away both the running walk
                    // and the waiting idle. Neither callback runs; attack alone reports, at 0.6 s.
                    t.player->Play("attack", 1, true, t.Note());
                  },
                  0.1, "attack", {"attack"}, true},
        QueueCase{"one-frame pose stopped silently by the next action",
                  [](SkeletonTest& t) {
                    // An endless pose has no cycle end to wait for, so the queued idle replaces it
                    // right away and the pose's callback is skipped.
                    t.player->Play("pose", 0, true, t.Note());
                    t.player->Play("idle", 1, false, t.Note());
                  },
                  0.1, "idle", {"idle"}, true},
        QueueCase{"one-frame pose held while nothing waits", [](SkeletonTest& t) { t.player->Play("pose", 0, true, t.Note()); },
                  1.0, "pose", {}, false},
        QueueCase{"missing animation ends at once and the queue moves on",
                  [](SkeletonTest& t) {
                    t.player->Play("idle", 1, true, t.Note());
                    // Idle ends at 0.5 s; the unknown action is then reported as ended in the same
                    // turn, and attack starts. It is playing at 0.7 s and ends at 1.1 s.
                    t.player->Play("nope", 1, false, t.Note());
                    t.player->Play("attack", 1, false, t.Note());
                  },
                  0.7, "attack", {"idle", "nope", "attack"}, true},
        QueueCase{"completion callback re-enters with a reset play",
                  [](SkeletonTest& t) {
                    // The callback replaces the queue while the player is still finishing idle.
                    // Attack must survive that clean-up: it runs from 0.5 s to 1.1 s, so the probe
                    // at 0.8 s finds it.
                    t.player->Play("idle", 1, true, [&t](SkeletonPlayParam& a) {
                      t.ended.push_back(a.actionName);
                      t.player->Play("attack", 1, true, t.Note());
                    });
                  },
                  0.8, "attack", {"idle", "attack"}, true},
        QueueCase{"completion callback queues a plain play that starts at once",
                  [](SkeletonTest& t) {
                    // Here the callback only queues, with no reset. Nothing else is playing once
                    // idle has ended, so walk starts at 0.5 s and ends at 1.5 s.
                    t.player->Play("idle", 1, true, [&t](SkeletonPlayParam& a) {
                      t.ended.push_back(a.actionName);
                      t.player->Play("walk", 1, false, t.Note());
                    });
                  },
                  0.6, "walk", {"idle", "walk"}, true},
        QueueCase{"stop leaves waiting actions; the next play starts the queue from its head",
                  [](SkeletonTest& t) {
                    t.player->Play("walk", 0, true, t.Note());
                    t.player->Play("idle", 1, false, t.Note());
                    // Stop drops the running walk without its callback but keeps idle waiting. The
                    // next play joins the end of the queue and starts it from the head, giving
                    // idle until 0.5 s and attack until 1.1 s.
                    t.player->Stop();
                    t.player->Play("attack", 1, false, t.Note());
                  },
                  0.3, "idle", {"idle", "attack"}, true},
        QueueCase{"stop alone starts nothing",
                  [](SkeletonTest& t) {
                    t.player->Play("walk", 0, true, t.Note());
                    t.player->Play("idle", 1, false, t.Note());
                    t.player->Stop();
                  },
                  0.5, "-", {}, true},
        QueueCase{"loop count two", [](SkeletonTest& t) { t.player->Play("walk", 2, true, t.Note()); }, 1.5, "walk",
                  {"walk"}, true}),
    [](const auto& info) { return bm_testing::ParamName(info.param.label); });

TEST_F(SkeletonTest, MissingAnimationIsReportedAndCallbackRunsOnce) {
  LogCapture log;
  int calls = 0;
  // The callback runs inside this call, before any frame is stepped. The three later frames check
  // that it is not repeated.
  player->Play("nope", 1, true, [&](SkeletonPlayParam&) { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(player->isStop());
  EXPECT_TRUE(log.Contains("nope", LogLevel::Warning));
  world.StepFrames(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(SkeletonTest, ReplayingWithResetRestartsWithoutOldCallback) {
  player->Play("walk", 1, true, Note());
  world.Advance(0.7);
  // The walk is 0.7 s in when it is played again with a reset. The track must go back to 0 and the
  // first callback must be dropped, so only "second" is recorded.
  player->Play("walk", 1, true, [&](SkeletonPlayParam&) { ended.push_back("second"); });
  EXPECT_FLOAT_EQ(skel->GetCurrent(0)->trackTime, 0);
  ASSERT_TRUE(StepToCompletion(world, *player));
  EXPECT_EQ(ended, std::vector<std::string>{"second"});
}

TEST_F(SkeletonTest, NamedEventsEveryCycleAndReentrantFromEvent) {
  std::vector<int> steps;
  skel->AddEventHandler([&](TrackEntry&, const EventKey& e) {
    steps.push_back(e.intValue);
    // The step event fires at 0.5 s of each cycle, so the second comes at 1.5 s. Its handler swaps
    // the action while the walk is being updated; at 1.6 s idle must be playing and no third step
    // may have been heard.
    if (steps.size() == 2) player->Play("idle", 1, true, Note());  // replaces walk mid-update
  });
  player->Play("walk", 0);
  world.Advance(1.6);
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_EQ(player->currentAnimationName(), "idle");
  ASSERT_TRUE(StepToCompletion(world, *player));
  EXPECT_EQ(ended, std::vector<std::string>{"idle"});
}

TEST_F(SkeletonTest, TimeScaleAndPlayCoroutine) {
  skel->timeScale = 2;
  bool finished = false;
  struct Host : Component {};
  auto* host = Object::Create("Host")->AddComponent<Host>();
  // The routine takes its pointers as parameters, which are copied into the coroutine frame.
  // Captures would live in the temporary lambda, which is gone by the time the routine resumes.
  host->StartRoutine([](SkeletonAnimationPlayer* p, bool* f) -> Routine {
    co_await p->PlayCoroutine("walk", 2);
    *f = true;
  }(player, &finished));
  world.Advance(0.9);
  EXPECT_FALSE(finished);
  world.Advance(0.3);  // two 1 s plays at double speed
  EXPECT_TRUE(finished);

  bool immediate = false;
  // With zero loops there is nothing to wait for, so the routine runs to its end inside
  // StartRoutine and the flag is set before any frame.
  host->StartRoutine([](SkeletonAnimationPlayer* p, bool* f) -> Routine {
    co_await p->PlayCoroutine("walk", 0);
    *f = true;
  }(player, &immediate));
  EXPECT_TRUE(immediate);
}

TEST_F(SkeletonTest, SkinsSlotsAttachmentsAndBounds) {
  EXPECT_EQ(skel->FindSlotIndex("hand"), 1);
  EXPECT_EQ(skel->FindSlotIndex("tail"), -1);
  // Setting an unknown skin by name directly throws, whereas passing one to Play leaves the skin
  // as it was. Callers that need to hear about a bad name must use the direct call.
  EXPECT_THROW(skel->SetSkin("summer"), std::invalid_argument);
  EXPECT_TRUE(player->hasAnimation("walk"));
  EXPECT_FALSE(player->hasAnimation(""));
  EXPECT_FALSE(player->hasAnimation("run"));

  player->Play("idle", 0, true, nullptr, "summer");  // unknown skin on play: kept as it was
  EXPECT_EQ(skel->skin(), nullptr);
  player->Play("idle", 0, true, nullptr, "winter");
  EXPECT_EQ(skel->skin()->name(), "winter");
  // The winter body is 3 wide and 5 high with its centre at y 2.5, so the top lies at 2.5 + 2.5 =
  // 5.
  SkeletonBounds b = skel->Bounds();
  EXPECT_FLOAT_EQ(b.max.x - b.min.x, 3);
  EXPECT_FLOAT_EQ(b.max.y, 5);

  player->Play("attack", 1, true, nullptr, "winter");
  world.Advance(0.4);  // the attachment key swaps the body at 0.3 s
  EXPECT_EQ(skel->SlotAttachmentName(0), "body2");
  skel->SetSlotsToSetupPose();
  EXPECT_EQ(skel->SlotAttachmentName(0), "body");

  // A run-time skin with a region attachment at a named slot.
  auto custom = std::make_shared<Skin>("new skin");
  RegionAttachment flower{"flower", 1, 0, 90, 1, 1, 2, 1, {}, ""};
  // The corners have to be computed before they are read. The region is 2 by 1, turned 90 degrees
  // and centred at x 1, so it spans x 0.5 to 1.5 and y -1 to 1.
  flower.UpdateOffset();
  custom->SetAttachment(skel->FindSlotIndex("hand"), "flower", flower);
  skel->SetSkin(custom);
  skel->SetSlotAttachment(1, "flower");
  ASSERT_NE(skel->GetSlotAttachment(1), nullptr);
  EXPECT_NEAR(skel->GetSlotAttachment(1)->corners[0].x, 1.5f, 1e-5);  // rotated: 1 wide, 2 high
  EXPECT_NE(skel->GetSlotAttachment(0), nullptr);  // falls back to the default skin
  skel->SetFlipX(true);
  skel->transform().SetPosition({10, 0, 0});
  b = skel->Bounds();
  // Flipped, the flower's x 0.5 to 1.5 becomes -1.5 to -0.5; with the object at x 10 its left edge
  // is 8.5. The default body is 2 wide and reaches only to 9.
  EXPECT_FLOAT_EQ(b.min.x, 8.5f);  // the hand mirrored to the left
  skel->SetVisible(false);
  EXPECT_FALSE(skel->visible());
}

TEST_F(SkeletonTest, InitializeAfterSwappingData) {
  player->Play("walk", 0);
  skel->SetSkeletonData(ParseSkeletonData(R"({"slots":[],"animations":{"jump":{"duration":0.2}}})", "b"));
  // Initializing after the swap makes the player forget the old animations and clears the current
  // name. A name set later straight on the skeleton keeps looping: after 1 s the 0.2 s jump is
  // still current.
  player->Initialize();
  EXPECT_EQ(skel->AnimationName(), "");
  EXPECT_FALSE(player->hasAnimation("walk"));
  skel->SetAnimationName("jump");  // a simple looping effect sets the name itself
  world.Advance(1);
  EXPECT_EQ(skel->AnimationName(), "jump");
}

TEST(SkeletonDataTest, MalformedDataNamesTheAsset) {
  // These cover broken JSON, wrong container types, missing names, an unknown slot, and numbers
  // that are negative, fractional where an integer is needed, or too large for the field: 1e300
  // does not fit a float and 1e12 does not fit a 32-bit int.
  for (const char* bad : {"{", "[]", R"({"slots":{}})", R"({"slots":[{"bone":"x"}]})",
                          R"({"skins":{"default":{"nope":{}}}})", R"({"animations":{"a":{"duration":"x"}}})",
                          R"({"animations":{"a":{"duration":-1}}})", R"({"animations":{"a":{"events":[{"time":1}]}}})",
                          R"({"animations":{"a":{"attachments":[{"slot":"x"}]}}})",
                          R"({"animations":{"a":{"duration":1e300}}})",
                          R"({"animations":{"a":{"events":[{"name":"e","int":1e12}]}}})",
                          R"({"animations":{"a":{"events":[{"name":"e","int":1.5}]}}})"}) {
    try {
      ParseSkeletonData(bad, "thing/a1_SkeletonData.asset");
      // Reached only when parsing did not throw, so accepting a bad text counts as a failure.
      // Another exception type would escape the catch below and fail the test as well.
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("thing/a1_SkeletonData.asset"), std::string::npos) << e.what();
    }
  }
  assets::DocumentAsset asset(assets::AssetKind::SkeletonData, "thing/a1_SkeletonData.asset",
                              assets::Json::parse(R"({"slots":[{"name":"s"}],"animations":{"idle":{"duration":2}}})"));
  auto fromAsset = SkeletonDataFromAsset(asset);
  // The document has no name of its own, so the name comes from the file name without folder and
  // extension.
  EXPECT_EQ(fromAsset->name, "a1_SkeletonData");
  EXPECT_FLOAT_EQ(fromAsset->FindAnimation("idle")->duration, 2);
  assets::DocumentAsset broken(assets::AssetKind::SkeletonData, "thing/b_SkeletonData.asset", assets::Json::array());
  EXPECT_THROW(SkeletonDataFromAsset(broken), std::runtime_error);

  // A hundred thousand open brackets must end in an ordinary exception and not exhaust the stack.
  EXPECT_THROW(ParseSkeletonData(std::string(100000, '['), "deep"), std::runtime_error);

  auto d = ParseSkeletonData(R"({"animations":{"a":{"events":[{"time":0.7,"name":"e"}]}}})", "x");
  EXPECT_FLOAT_EQ(d->FindAnimation("a")->duration, 0.7f);  // from the last key
}

}  // namespace
}  // namespace engine::skeleton
