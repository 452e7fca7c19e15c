// End-behaviour entries, their matching, the triggers placed on widgets and their removal.
#include "engine/ui/box_collider.h"
#include "src/tutorial/guide_trigger.h"
#include "src/ui/fx/quill_animators.h"
#include "tests/src/tutorial/tutorial_fixture.h"

namespace tutorial_test {
namespace {

// Tests how a tutorial step ends, from the text of an end-behaviour entry to the step shown next.
// Entries are parsed into events, validators and actions; events arrive over the messenger or
// OnMsgEvent, while widget entries become GuideTrigger components that report back to the
// guidance. Later tests cover the lookups and rewrites a step needs to find its target, and the
// pulse on that target. Tests edit the rows through Mutable before showing a step, since showing
// it is what binds its events.
TEST(GuideEventDataTest, ParsesEntries) {
  // The first character decides the kind: $ goes on, ! does not, and * takes the text up to the
  // first dot as an action, so "*NextGroup.Guide.Step.Start" splits into NextGroup and
  // Guide.Step.Start. After it, # adds parameters to the event or, past an @, to the validator.
  // With two validators the last one stands: "@A@B#1#2" gives B with 1 and 2. Blanks around an
  // entry are trimmed, but one after the $ belongs to the name.
  struct Case {
    const char* text;
    const char* event;
    std::vector<std::string> params;
    bool next;
    const char* validator;
    std::vector<std::string> validatorParams;
    const char* action;
  } cases[] = {
      {"$Flower.Plant.End", "Flower.Plant.End", {}, true, "", {}, ""},
      {" $Flower.Plant@NotEmptyField ", "Flower.Plant", {}, true, "NotEmptyField", {}, ""},
      {"!UI.PlantUI.Close", "UI.PlantUI.Close", {}, false, "", {}, ""},
      {"*NextGroup.Guide.Step.Start@CannotPutBuildingToMap#25010001", "Guide.Step.Start", {}, false,
       "CannotPutBuildingToMap", {"25010001"}, "NextGroup"},
      {"$Thing.Create#25010001@A@B#1#2", "Thing.Create", {"25010001"}, true, "B", {"1", "2"}, ""},
      {"$ Trading.Market.Load", " Trading.Market.Load", {}, true, "", {}, ""},
  };
  for (const Case& c : cases) {
    GuideEventData d = GuideEventData::Parse(c.text);
    EXPECT_EQ(d.EventName(), c.event) << c.text;
    EXPECT_EQ(d.Parameters(), c.params) << c.text;
    EXPECT_EQ(d.IsNext(), c.next) << c.text;
    EXPECT_EQ(d.ValidateMethodName().value_or(""), c.validator) << c.text;
    EXPECT_EQ(d.ValidateParameters(), c.validatorParams) << c.text;
    EXPECT_EQ(d.Action().value_or(""), c.action) << c.text;
    EXPECT_FALSE(d.Malformed()) << c.text;
  }
  // An entry without one of the three prefixes throws, while a prefixed one with no dot after its
  // action is only marked malformed.
  EXPECT_THROW(GuideEventData::Parse("OnClick"), std::invalid_argument);
  EXPECT_TRUE(GuideEventData::Parse("*NoDot").Malformed());
}

TEST_F(TutorialTest, MatchingEvents) {
  // Entry parameters must match the broadcast values in number and value, so an extra argument or
  // an empty one fails; an entry without parameters accepts whatever arrives. A validator that
  // answers false passes the event on to the next entry, but one that is unknown or cannot read
  // its parameters ends the matching, so the "!A" behind it does not fire.
  struct Case {
    const char* behaviour;
    const char* event;
    Values args;
    const char* shown;  // after the event, starting on 4_3
  } cases[] = {
      {"$Thing.Create#25010001", "Thing.Create", {std::any(25010001)}, "4_4"},
      {"$Thing.Create#25010001", "Thing.Create", {std::any(25020001)}, "4_3"},
      {"$Thing.Create#25010001", "Thing.Create", {std::any(25010001), std::any(1)}, "4_3"},
      {"$Thing.Create#25010001", "Thing.Create", {std::any()}, "4_3"},
      {"$Flower.Plant@NotEmptyField", "Flower.Plant", {std::any(1), std::any(Grid(1, 1))}, "4_4"},
      {"$Flower.Plant@HasEmptyField|!Flower.Plant", "Flower.Plant", {}, "4_2"},  // first false, second fires
      {"!UI.PlantUI.Close", "UI.PlantUI.Close", {}, "4_2"},
      {"$Trading.Market.Load", " Trading.Market.Load", {}, "4_3"},  // the space is part of the name
      {"$ Trading.Market.Load", " Trading.Market.Load", {}, "4_4"},
      {"$A|!A", "A", {}, "4_4"},                                    // the first that fires wins
      {"$A@NoSuchValidator|!A", "A", {}, "4_3"},                    // logged; matching ends
      {"$A@CanPutBuildingToMap", "A", {}, "4_3"},                   // a missing parameter ends it
      {"$A@CanPutBuildingToMap#x|!A", "A", {}, "4_3"},              // as does a non-integer one
      {"*NextGroup.A", "A", {}, "8_1"},
      {"*NoSuchAction.A|$A", "A", {}, "4_3"},
      {"OnClick|$B", "B", {}, "4_4"},
  };
  for (const Case& c : cases) {
    BeginnerGuidance& g = Enter(1);
    Mutable(g, 4, 3)->endBehaviour = c.behaviour;
    g.ShowGuide(g.FindStep(4, 3));
    // Several cases expect 4_3 to stay, which means something only if it was shown to begin with.
    ASSERT_EQ(Shown(g), "4_3");
    g.OnMsgEvent(c.event, c.args);
    EXPECT_EQ(Shown(g), c.shown) << c.behaviour << " on \"" << c.event << "\"";
  }
}

TEST_F(TutorialTest, BusBindingOnePerEventNameAndStep) {
  BeginnerGuidance& g = Enter(1);
  // Two entries share the name Flower.Plant. It is bound once, because two bindings would let a
  // single broadcast move two steps.
  Mutable(g, 4, 3)->endBehaviour = "$Flower.Plant@HasEmptyField|$Flower.Plant|$Thing.Finish";
  g.ShowGuide(g.FindStep(4, 3));
  EXPECT_EQ(g.BoundEvents(), (std::vector<std::string>{"Flower.Plant", "Thing.Finish"}));
  Messenger::Broadcast("Flower.Plant");
  EXPECT_EQ(Shown(g), "4_4");  // one broadcast moves one step
  EXPECT_TRUE(g.BoundEvents().empty());
  g.Dispose(false);
  Messenger::Broadcast("Thing.Finish");
  EXPECT_EQ(Shown(g), "4_4");
}

TEST_F(TutorialTest, TriggersOnWidgets) {
  engine::Object* root = engine::Object::Create("Root");
  engine::Object* list = engine::Object::Create("List", root);
  for (const char* n : {"A", "B", "B", "C"}) engine::Object::Create(n, list);
  // The children are A, a hidden B, a visible B and C, at indices 0 to 3.
  list->transform().GetChild(1)->object().SetActive(false);
  EXPECT_EQ(BeginnerGuidance::FindTarget(&root->transform(), "List/3"), list->transform().GetChild(3));
  EXPECT_EQ(BeginnerGuidance::FindTarget(&root->transform(), "List/4"), nullptr);
  EXPECT_EQ(BeginnerGuidance::FindTarget(&root->transform(), "List/"), nullptr);
  // A name prefers an active child, so the second B wins over the hidden first one; once both are
  // hidden, the first is taken.
  EXPECT_EQ(BeginnerGuidance::FindTarget(&root->transform(), "List/B"), list->transform().GetChild(2));
  list->transform().GetChild(2)->object().SetActive(false);
  EXPECT_EQ(BeginnerGuidance::FindTarget(&root->transform(), "List/B"), list->transform().GetChild(1));

  struct Case {
    const char* entry;
    // A pointer to member lets a single loop check a different flag for each entry.
    bool GuideTrigger::*flag;
    const char* method;
  } cases[] = {
      {"OnClick", &GuideTrigger::EnableClick, "TellAndTry"},
      {"OnSelect", &GuideTrigger::EnableOnDeselect, "TellAndTry"},
      {"OnSelect#TRUE", &GuideTrigger::EnableOnSelect, "TellAndTry"},
      {"BackTrack", &GuideTrigger::EnableBackTrack, "GoBackTrack"},
      {"OnWaitThing", &GuideTrigger::EnableWaitThing, "TellAndTry"},
  };
  BeginnerGuidance& g = Enter(1);
  for (const Case& c : cases) {
    GuideRow* row = Mutable(g, 1, 2);
    // The list has four children, so "List/9" finds nothing; the other targets must still get
    // their triggers.
    row->endTargets = {"List/0", "List/3", "List/9"};
    row->endBehaviour = c.entry;
    g.CleanTriggers(nullptr);
    g.attachEventDelegate(&root->transform(), row);
    auto* t = list->transform().GetChild(0)->object().GetComponent<GuideTrigger>();
    ASSERT_TRUE(t) << c.entry;
    EXPECT_TRUE(t->*c.flag) << c.entry;
    EXPECT_EQ(t->MethodName, c.method) << c.entry;
    EXPECT_EQ(t->Parameters, (std::vector<int>{1, 2}));
  }
  g.CleanTriggers(nullptr);
  // Removed components go at the end of the frame, so one frame passes before the next part
  // begins.
  world_.StepFrames(1);
  // A click on one of the step's triggers reports the step and removes all of them.
  GuideRow* row = Mutable(g, 1, 2);
  row->endBehaviour = "OnClick|$Never";
  // "List/0" and "List/A" name the same child, yet the step counts three triggers: the count
  // follows the target paths, not the distinct objects.
  row->endTargets = {"List/0", "List/3", "List/A"};
  g.ShowGuide(row);
  g.attachEventDelegate(&root->transform(), row);
  ASSERT_EQ(g.TriggerCounts(), (std::vector<std::pair<std::string, int>>{{"1_2", 3}}));
  // The click lands on C, but the step's other triggers have to go too, or a later click could
  // report a finished step.
  list->transform().GetChild(3)->object().SendMessage("OnClick");
  EXPECT_TRUE(g.TriggerCounts().empty());
  EXPECT_TRUE(g.isSpecifiedGuideFinished(1, 2));
  EXPECT_EQ(Shown(g), "1_3");
  world_.StepFrames(1);
  EXPECT_FALSE(list->transform().GetChild(0)->object().GetComponent<GuideTrigger>());
  // A back-track with no trigger passed does nothing.
  auto* t = list->transform().GetChild(0)->object().AddComponent<GuideTrigger>();
  t->EnableBackTrack = true;
  t->SetTarget(&g, &g);
  t->MethodName = "GoBackTrack";
  t->Parameters = {1, 3};
  // BackTrack expects the trigger itself as its argument; an empty value leaves step 1_3
  // unreported.
  t->BackTrack(std::any());
  EXPECT_FALSE(g.isSpecifiedGuideFinished(1, 3));
  t->BackTrack(std::any(t));  // with it: the step is reported and the next one shown
  EXPECT_TRUE(g.isSpecifiedGuideFinished(1, 3));
  EXPECT_EQ(Shown(g), "1_4");
}

TEST_F(TutorialTest, ARemovedTriggerReportsNothingBeforeItIsGone) {
  BeginnerGuidance& g = Enter(1);
  engine::Object* root = engine::Object::Create("Root");
  engine::Object* button = engine::Object::Create("Button", root);
  GuideRow* row = Mutable(g, 1, 2);
  row->endTargetDisplay = "Button";
  row->endBehaviour = "OnClick";
  g.ShowGuide(row);
  g.attachEventDelegate(&root->transform(), row);
  g.ShowGuide(g.FindStep(1, 3));  // the step changes within the frame: its triggers go at the frame's end
  // No frame has passed, so the component is still due for removal; On already treats it as gone,
  // and the click below must not finish step 1_2.
  EXPECT_EQ(GuideTrigger::On(button), nullptr);
  button->SendMessage("OnClick");
  EXPECT_FALSE(g.isSpecifiedGuideFinished(1, 2));
  EXPECT_EQ(Shown(g), "1_3");
}

TEST_F(TutorialTest, BackTrackShowsThePreviousRowWhenSet) {
  BeginnerGuidance& g = Enter(1);
  g.ShowGuide(g.FindStep(1, 3));
  Mutable(g, 1, 3)->additionalLogic = "doesGatherNeedBackTrack";  // no ripe flower: no back-track
  // With its condition not met the back-track goes forward, from 1_3 to 1_4.
  g.GoBackTrack({1, 3});
  EXPECT_EQ(Shown(g), "1_4");
}

}  // namespace
}  // namespace tutorial_test

namespace tutorial_test {
namespace {

// Makes a map thing whose type and subtype are the leading digits of its id: 28010002 gives type
// 28 and subtype 2801.
std::shared_ptr<ThingOnMap> Thing(int defId, int x, int y) {
  auto t = std::make_shared<ThingOnMap>();
  t->DefID = defId;
  t->Type = defId / 1000000;
  t->Subtype = defId / 10000;
  t->Start = Grid(x, y);
  return t;
}

TEST_F(TutorialTest, FindThingOnMapByIdPrefixAndEmptyField) {
  Enter(1);
  MapCtrller* map = MapCtrller::Ensure();
  // No thing has the id 28010001, so the lookup falls back to subtype 2801, which fits the things
  // at x 1 and x 3; the later one is returned.
  map->thingsOnMap[28] = {Thing(28010002, 1, 1), Thing(28020001, 2, 2), Thing(28010003, 3, 3)};
  map->thingsOnMap[21] = {Thing(21010001, 10, 10), Thing(21010001, 12, 10)};
  map->thingsOnMap[40] = {Thing(40010001, 10, 10)};
  // Gives the x of the thing found, or -1 for none; no thing here stands at -1.
  auto at = [](int id) {
    ThingOnMap* t = BeginnerGuidance::FindThingOnMap(id);
    return t ? t->Start.x : -1;
  };
  EXPECT_EQ(at(28020001), 2);  // the id itself
  EXPECT_EQ(at(28010001), 3);  // another level: the last one
  EXPECT_EQ(at(27010001), -1);
  // Neither field lies in an unlocked block: the first field stands for the empty one.
  EXPECT_EQ(at(21010001), 10);
  // Adds a crop at x 12 and takes away the field there, leaving a single field at x 10 with a crop
  // on it, so no empty one is left to find.
  map->thingsOnMap[40].push_back(Thing(40010001, 12, 10));
  map->thingsOnMap[21].pop_back();
  EXPECT_EQ(BeginnerGuidance::FindThingOnMap(21010001), nullptr);  // every field carries a crop
  EXPECT_TRUE(BeginnerGuidance::ThingSubTypeEqual(2103, 2101));
  // FindThingOnMap takes no map and reads the shared one, so things left here would be found by
  // later tests.
  map->thingsOnMap.clear();
}

TEST_F(TutorialTest, RewritesFormatTheRowsOriginalStringsEachTime) {
  BeginnerGuidance& g = Enter(1);
  GuideRow* row = Mutable(g, 4, 3);
  row->endTargetDisplay = "FriendsUI/List/{0}";
  row->endBehaviour = "OnClick";
  int robot = 5;
  // The hook reads robot by reference, so the change to 6 below reaches the second rewrite. It is
  // cleared afterwards because it refers to a local.
  TutorialScenes::Get().robotId = [&robot] { return robot; };
  g.updateChildFindingWithRobotName(row);
  EXPECT_EQ(row->endTargetDisplay, "FriendsUI/List/5");
  EXPECT_EQ(row->endBehaviour, "OnClick|$Friend.Home.Enter");
  robot = 6;
  g.updateChildFindingWithRobotName(row);
  EXPECT_EQ(row->endTargetDisplay, "FriendsUI/List/6");  // not the 5 of the first showing
  // The friend event is appended once: a rewrite built on the previous result would have added it
  // again.
  EXPECT_EQ(row->endBehaviour, "OnClick|$Friend.Home.Enter");
  TutorialScenes::Get().robotId = nullptr;
  row = Mutable(g, 4, 4);
  row->endTargetDisplay = "Train/{0}/Slot";
  // Slots count from 1. The first carriage is complete and the second is not, so {0} becomes 2;
  // with a lone incomplete carriage it becomes 1.
  std::vector<bool> complete{true, false};
  TutorialScenes::Get().trainCarriages = [&complete] { return complete; };
  g.findFirstEmptyTrainOrderSlot(row);
  EXPECT_EQ(row->endTargetDisplay, "Train/2/Slot");
  complete = {false};
  g.findFirstEmptyTrainOrderSlot(row);
  EXPECT_EQ(row->endTargetDisplay, "Train/1/Slot");
  TutorialScenes::Get().trainCarriages = nullptr;
}

TEST_F(TutorialTest, AFailedInstructorLoadLetsTheNextRequestLoad) {
  BeginnerGuidance& g = Enter(1);
  int loads = 0;
  // The loader is static and the replacement refers to the local counter, so the old one is kept
  // and put back at the end.
  auto keep = BeginnerGuidance::InstructorLoader();
  BeginnerGuidance::InstructorLoader() = [&loads](std::function<void(engine::Object*)> done) {
    ++loads;
    // The first load hands back null and the second an object. A failed load must not leave the
    // guidance waiting, or the second request would never reach the loader.
    done(loads == 1 ? nullptr : engine::Object::Create("InstructorGuidance"));
  };
  g.loadInstructorRelated(g.FindStep(4, 3), nullptr, {});
  EXPECT_EQ(g.InstructorGuide(), nullptr);
  g.loadInstructorRelated(g.FindStep(4, 3), nullptr, {});
  EXPECT_EQ(loads, 2);
  EXPECT_NE(g.InstructorGuide(), nullptr);
  BeginnerGuidance::InstructorLoader() = keep;
}

}  // namespace
}  // namespace tutorial_test

namespace tutorial_test {
namespace {

TEST_F(TutorialTest, ThePulseFollowsTheShownIcon) {
  BeginnerGuidance& g = Enter(1);
  g.Init();
  engine::Object* root = engine::Object::Create("Root");
  engine::Object* a = engine::Object::Create("A", root);
  engine::Object* b = engine::Object::Create("B", root);
  g.ShowGuide(g.FindStep(4, 3));
  // The paths are in order of preference: A is pulsed while it is shown, and B takes over when A
  // is hidden.
  g.ScaleTarget(&root->transform(), g.FindStep(4, 3), {"A", "B"});
  ASSERT_TRUE(g.ScalingAnimator());
  EXPECT_EQ(g.ScalingAnimator()->realTarget(), a);
  a->SetActive(false);
  world_.StepFrames(2);
  EXPECT_EQ(g.ScalingAnimator()->realTarget(), b);
  a->SetActive(true);  // the alternative stays while it is shown
  world_.StepFrames(2);
  EXPECT_EQ(g.ScalingAnimator()->realTarget(), b);
  g.ShowGuide(g.FindStep(4, 4));  // another step: the routine ends
  // A is visible again, so a routine still running would move the pulse from the hidden B back to
  // A.
  b->SetActive(false);
  world_.StepFrames(2);
  EXPECT_NE(g.ScalingAnimator()->realTarget(), a);
}

}  // namespace
}  // namespace tutorial_test
