/*
 * Drives the UI camera with touches and hovers at screen positions and checks which object is hit,
 * which messages it gets and in what order. Most tests place widgets with Target, whose Recorder
 * writes each message into one shared log, so the order between objects can be compared too.
 * Others listen through EventListener, the camera's global hooks, or Button, Toggle and
 * ProgressBar callbacks. Several switches used here are static, so tests that close the input gate
 * or block all events open them again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/input_gate.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/testing.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/toggle.h"
#include "ui_fixture.h"

namespace engine::ui {
namespace {

// Records every toolkit message an object receives, in order.
class Recorder : public Component {
 public:
  // Has to be set before the first message arrives, because Put writes through it unchecked.
  // Target sets it as soon as the component is added.
  std::vector<std::string>* log = nullptr;
  Recorder() {
    RegisterMessage("OnPress", &Recorder::OnPress);
    RegisterMessage("OnClick", &Recorder::OnClick);
    RegisterMessage("OnDoubleClick", &Recorder::OnDoubleClick);
    RegisterMessage("OnDragStart", &Recorder::OnDragStart);
    RegisterMessage("OnDrag", &Recorder::OnDrag);
    RegisterMessage("OnDragEnd", &Recorder::OnDragEnd);
    RegisterMessage("OnDrop", &Recorder::OnDrop);
    RegisterMessage("OnSelect", &Recorder::OnSelect);
    RegisterMessage("OnDragOver", &Recorder::OnDragOver);
    RegisterMessage("OnDragOut", &Recorder::OnDragOut);
  }
  // Entries read "object.event", such as "a.press", so one list shows the order across several
  // objects.
  void Put(const std::string& s) { log->push_back(object().name() + "." + s); }
  void OnPress(bool d) { Put(d ? "press" : "release"); }
  void OnClick() { Put("click"); }
  void OnDoubleClick() { Put("doubleclick"); }
  void OnDragStart() { Put("dragstart"); }
  void OnDrag(Vec2) { Put("drag"); }
  void OnDragEnd() { Put("dragend"); }
  // Records the name of the object that was dropped, or "-" when there is none.
  void OnDrop(Object* o) { Put("drop:" + (o ? o->name() : std::string("-"))); }
  void OnSelect(bool s) { Put(s ? "select" : "deselect"); }
  void OnDragOver(Object*) { Put("dragover"); }
  void OnDragOut(Object*) { Put("dragout"); }
};

class EventsTest : public UiTest {
 protected:
  // Adds a 100 by 100 widget centered on pos that can be hit and whose messages go to the
  // fixture's log.
  Widget* Target(const std::string& name, Vec3 pos, int depth) {
    Widget* w = Add(name, nullptr, pos, 100, 100, depth, true);
    w->AddComponent<Recorder>()->log = &log;
    return w;
  }
  std::vector<std::string> log;
};

TEST_F(EventsTest, TopmostColliderByDepthTakesTheHit) {
  Target("low", {0, 0, 0}, 1);
  Target("high", {20, 0, 0}, 5);
  Object* window = Object::Create("Window", rootObject);
  window->AddComponent<Panel>()->SetDepth(2);
  Add("inPanel", window, {40, 0, 0}, 100, 100, 0, true);
  struct Case {
    Vec3 at;
    const char* expected;
  };
  // On the x axis low covers -50 to 50, high -30 to 70 and inPanel -10 to 90. So -45 is on low
  // alone, 0 is on all three and 65 is on the last two.
  const Case cases[] = {
      {{-45, 0, 0}, "low"},       // only low there
      {{0, 0, 0}, "inPanel"},     // panel depth 2 * 1000 beats widget depth 5
      {{65, 0, 0}, "inPanel"},    // high and inPanel overlap; the panel wins
      {{-200, 0, 0}, nullptr},    // nothing
  };
  for (auto& c : cases) {
    auto hit = camera->Raycast(ScreenOf(c.at));
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value()) << c.expected;
    EXPECT_EQ(hit->object->name(), c.expected);
  }
}

TEST_F(EventsTest, ClippingDisabledPanelsAndInvisibleWidgetsTakeNoHits) {
  Object* clipObject = Object::Create("Clip", rootObject);
  Panel* clip = clipObject->AddComponent<Panel>();
  clip->clipping = Panel::Clipping::SoftClip;
  // The clip region covers x from -50 to 50 and the widget from 10 to 110. Point 20 lies in both
  // and point 80 only in the widget, until the offset of 60 moves the region to 10 to 110.
  clip->SetBaseClipRegion({0, 0, 100, 100});
  Widget* w = Add("w", clipObject, {60, 0, 0}, 100, 100, 0, true);
  EXPECT_TRUE(camera->Raycast(ScreenOf({20, 0, 0})).has_value());    // inside the clip
  EXPECT_FALSE(camera->Raycast(ScreenOf({80, 0, 0})).has_value());   // widget, but clipped away
  clip->SetClipOffset({60, 0});                                      // region moves right
  EXPECT_TRUE(camera->Raycast(ScreenOf({80, 0, 0})).has_value());
  clip->SetEnabled(false);
  EXPECT_FALSE(camera->Raycast(ScreenOf({80, 0, 0})).has_value());
  clip->SetEnabled(true);
  w->SetAlpha(0);
  EXPECT_FALSE(camera->Raycast(ScreenOf({80, 0, 0})).has_value());
  // The alpha is restored first so that the layer mask alone can be what stops the last hit: the
  // widget is on layer 8 and the mask lets only layer 5 through.
  w->SetAlpha(1);
  w->object().SetLayer(8);
  camera->eventReceiverMask = 1 << 5;
  EXPECT_FALSE(camera->Raycast(ScreenOf({80, 0, 0})).has_value());
}

TEST_F(EventsTest, TapSendsPressReleaseClickInOrder) {
  Target("a", {0, 0, 0}, 1);
  Camera::Press(ScreenOf({0, 0, 0}));
  EXPECT_TRUE(Camera::IsPressed(FindObject("UI Root/a")));
  Camera::Release(ScreenOf({0, 0, 0}));
  // Selection happens on the press, before the release, and it outlasts the touch.
  EXPECT_EQ(log, (std::vector<std::string>{"a.press", "a.select", "a.release", "a.click"}));
  EXPECT_FALSE(Camera::isPressed());
  EXPECT_EQ(Camera::selectedObject()->name(), "a");
}

// Two fingers are independent touches: each presses, drags and clicks its own object, and
// lifting one leaves the other down.
TEST_F(EventsTest, TwoFingersPressAndClickTheirOwnObjects) {
  Target("a", {0, 0, 0}, 1);
  Target("b", {200, 0, 0}, 1);
  Object* a = FindObject("UI Root/a");
  Object* b = FindObject("UI Root/b");
  Camera::Press(ScreenOf({0, 0, 0}), 0);
  Camera::Press(ScreenOf({200, 0, 0}), 1);
  EXPECT_EQ(Camera::touchCount(), 2);
  EXPECT_TRUE(Camera::IsPressed(a));
  EXPECT_TRUE(Camera::IsPressed(b));
  Camera::Move(ScreenOf({200, 0, 0}) + Vec2{60, 0}, 1);  // finger 1 drags b off it; a is untouched
  Camera::Release(ScreenOf({200, 0, 0}) + Vec2{60, 0}, 1);
  EXPECT_EQ(Camera::touchCount(), 1);
  EXPECT_TRUE(Camera::IsTouchDown(0));
  EXPECT_FALSE(Camera::IsTouchDown(1));
  EXPECT_TRUE(Camera::IsPressed(a));
  EXPECT_FALSE(Camera::IsPressed(b));
  Camera::Release(ScreenOf({200, 0, 0}), 1);  // not down: nothing happens
  Camera::Move(ScreenOf({200, 0, 0}), 1);
  Camera::Release(ScreenOf({0, 0, 0}), 0);
  EXPECT_FALSE(Camera::isPressed());
  // There is one selection for all fingers, so pressing b deselects a although a is still held.
  // The finger is already off b when its drag starts, so no dragover and no drop are logged, and a
  // drag ends without a click.
  EXPECT_EQ(log, (std::vector<std::string>{"a.press", "a.select", "b.press", "a.deselect", "b.select",
                                           "b.dragstart", "b.drag", "b.dragend", "b.release", "a.release",
                                           "a.click"}));

  // Two fingers on one object: each lift is a click of its own.
  log.clear();
  Camera::Press(ScreenOf({0, 0, 0}), 0);
  Camera::Press(ScreenOf({0, 0, 0}), 1);
  Camera::Release(ScreenOf({0, 0, 0}), 1);
  // The object counts as pressed as long as one finger is still on it.
  EXPECT_TRUE(Camera::IsPressed(a));
  Camera::Release(ScreenOf({0, 0, 0}), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.click"), 2) << ::testing::PrintToString(log);

  // Pressing a finger that is down lifts it first; the other finger stays.
  log.clear();
  Camera::Press(ScreenOf({0, 0, 0}), 0);
  Camera::Press(ScreenOf({200, 0, 0}), 2);
  Camera::Press(ScreenOf({200, 0, 0}), 2);
  EXPECT_EQ(Camera::touchCount(), 2);
  // The lift implied by the second press happens where finger 2 went down, so it counts as a full
  // click on b. That a has no release shows finger 0 was left alone.
  EXPECT_EQ(std::count(log.begin(), log.end(), "b.click"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.release"), 0);
}

TEST_F(EventsTest, DragBeyondTheThresholdStartsADragAndDrops) {
  Target("a", {0, 0, 0}, 1);
  Target("b", {200, 0, 0}, 1);
  Vec2 start = ScreenOf({0, 0, 0});
  Camera::Press(start);
  Camera::Move(start + Vec2{30, 0});   // under the 40 pixel threshold: no drag yet
  EXPECT_EQ(log.back(), "a.select");
  Camera::Move(start + Vec2{50, 0});   // beyond it
  Camera::Move(ScreenOf({200, 0, 0}));
  Camera::Release(ScreenOf({200, 0, 0}));
  // The move that starts the drag sends dragstart, dragover and drag together. When the pointer
  // passes to b, a hears dragout before b hears dragover. On release the hover ends first, then
  // the drag, then the press, and the drop reaches b last.
  EXPECT_EQ(log, (std::vector<std::string>{"a.press", "a.select", "a.dragstart", "a.dragover", "a.drag",
                                           "a.dragout", "b.dragover", "a.drag", "b.dragout", "a.dragend",
                                           "a.release", "b.drop:a"}));
}

TEST_F(EventsTest, ClickNeedsTheSameObjectAndLittleMovement) {
  Target("a", {0, 0, 0}, 1);
  Target("b", {200, 0, 0}, 1);
  struct Case {
    Vec3 releaseAt;
    bool clicked;
  };
  // Releasing at 45 is still on a, whose half width is 50, so there only the distance moved can
  // spoil the click. At 200 the release is over b.
  const Case cases[] = {{{20, 0, 0}, true}, {{45, 0, 0}, false}, {{200, 0, 0}, false}};
  for (auto& c : cases) {
    log.clear();
    Camera::Press(ScreenOf({0, 0, 0}));
    Camera::Release(ScreenOf(c.releaseAt));
    bool clicked = std::find(log.begin(), log.end(), "a.click") != log.end();
    EXPECT_EQ(clicked, c.clicked) << c.releaseAt.x;
  }
}

TEST_F(EventsTest, DoubleClickWithinAQuarterSecond) {
  Target("a", {0, 0, 0}, 1);
  for (double gap : {0.1, 0.5}) {
    log.clear();
    ui::testing::Tap("UI Root/a");
    world.clock().Advance(gap);
    world.StepFrames(1);
    ui::testing::Tap("UI Root/a");
    bool dbl = std::find(log.begin(), log.end(), "a.doubleclick") != log.end();
    EXPECT_EQ(dbl, gap < 0.25) << gap;
    // Lets the last tap grow old. Otherwise the first tap of the next round could pair with it and
    // log a double click that the gap did not cause.
    world.Advance(1);
  }
}

TEST_F(EventsTest, HandlersMayDestroyWhatWasTapped) {
  // Each round destroys the window from inside a different notice. The listener whose callback is
  // running sits on a child of that window, so it goes too, and the camera must carry on with the
  // touch without its object.
  for (const std::string when : {"press", "release", "click", "dragstart"}) {
    Object* window = Object::Create("Window", rootObject);
    Widget* w = Add("close", window, {}, 100, 100, 1, true);
    EventListener* l = EventListener::Get(&w->object());
    auto kill = [window] { DestroyImmediate(window); };
    // onPress reports both ends of a touch; the flag is true on the way down and false on the way
    // up.
    if (when == "press") l->onPress.Add([kill](Object*, bool d) {
      if (d) kill();
    });
    if (when == "release") l->onPress.Add([kill](Object*, bool d) {
      if (!d) kill();
    });
    if (when == "click") l->onClick.Add([kill](Object*) { kill(); });
    if (when == "dragstart") l->onDragStart.Add([kill](Object*) { kill(); });
    Camera::Press(ScreenOf({}));
    // Only a drag past the threshold raises dragstart, so the finger moves 50 before it is lifted.
    if (when == "dragstart") Camera::Move(ScreenOf({50, 0, 0}));
    Camera::Release(ScreenOf({}));
    // Beyond surviving the round, this shows that the handler did run.
    EXPECT_EQ(FindObject("UI Root/Window"), nullptr) << when;
  }
}

TEST_F(EventsTest, TooltipAfterHoldingStill) {
  Widget* w = Target("a", {0, 0, 0}, 1);
  std::vector<bool> tips;
  EventListener::Get(&w->object())->onTooltip.Add([&](Object*, bool on) { tips.push_back(on); });
  Camera::Press(ScreenOf({}));
  world.Advance(0.5);
  EXPECT_TRUE(tips.empty());
  // Nothing showed after 0.5 seconds; with 0.6 more the finger has rested for 1.1 and the tooltip
  // is due. Lifting the finger then sends the false notice.
  world.Advance(0.6);
  EXPECT_EQ(tips, (std::vector<bool>{true}));
  Camera::Release(ScreenOf({}));
  EXPECT_EQ(tips, (std::vector<bool>{true, false}));
  // A touch that drags never shows it.
  tips.clear();
  Camera::Press(ScreenOf({}));
  Camera::Move(ScreenOf({60, 0, 0}));
  world.Advance(2);
  Camera::Release(ScreenOf({60, 0, 0}));
  EXPECT_TRUE(tips.empty());
}

TEST_F(EventsTest, HoverTooltipAfterRestingAndGoneOnMove) {
  Widget* a = Target("a", {0, 0, 0}, 1);
  Widget* b = Target("b", {200, 0, 0}, 1);
  std::vector<std::string> tips;
  auto record = [&](const char* name) {
    // The name is captured by copy because the parameter is gone once record returns; tips lives
    // in the test body and can be held by reference.
    return [&tips, name](Object*, bool on) { tips.push_back(std::string(name) + (on ? "+" : "-")); };
  };
  EventListener::Get(&a->object())->onTooltip.Add(record("a"));
  EventListener::Get(&b->object())->onTooltip.Add(record("b"));
  Camera::tooltipDelay = 1;

  Camera::Hover(ScreenOf({}));
  world.Advance(0.6);
  Camera::Hover(ScreenOf({5, 0, 0}));  // a move restarts the wait
  world.Advance(0.6);
  // 1.2 seconds have passed in all, but only 0.6 since the move. Another 0.5 makes 1.1, which is
  // over the delay of 1.
  EXPECT_TRUE(tips.empty());
  world.Advance(0.5);
  EXPECT_EQ(tips, (std::vector<std::string>{"a+"}));
  Camera::Hover(ScreenOf({5, 0, 0}));  // resting in place keeps it
  world.Advance(2);
  EXPECT_EQ(tips, (std::vector<std::string>{"a+"}));
  Camera::Hover(ScreenOf({6, 0, 0}));  // a move takes it away and it stays away on the same object
  world.Advance(2);
  EXPECT_EQ(tips, (std::vector<std::string>{"a+", "a-"}));

  Camera::Hover(ScreenOf({200, 0, 0}));  // over another object it comes after the delay again
  world.Advance(1.1);
  Camera::Hover(ScreenOf({400, 0, 0}));  // moving off everything clears it
  world.Advance(2);
  EXPECT_EQ(tips, (std::vector<std::string>{"a+", "a-", "b+", "b-"}));

  // A press takes a hover tooltip away; a pressed pointer does not raise one by hovering.
  tips.clear();
  Camera::Hover(ScreenOf({}));
  world.Advance(1.1);
  Camera::Press(ScreenOf({}));
  // The tooltip goes at the press itself, with no frame stepped in between.
  EXPECT_EQ(tips, (std::vector<std::string>{"a+", "a-"}));
  Camera::Release(ScreenOf({}));
}

TEST_F(EventsTest, IgnoreAllEventsAndTheInputGateSilenceInput) {
  Target("a", {0, 0, 0}, 1);
  Camera::ignoreAllEvents = true;
  // The helpers say so instead of reporting a tap nobody heard.
  EXPECT_EQ(ui::testing::Tap("UI Root/a"), "input is blocked: nothing takes a touch on UI Root/a now");
  EXPECT_TRUE(log.empty());
  Camera::ignoreAllEvents = false;
  // The gate is a second switch, independent of ignoreAllEvents, which is off again by now. Both
  // have to end up open for the last tap to be heard.
  InputGate::ui = false;
  ui::testing::Tap("UI Root/a");
  EXPECT_TRUE(log.empty());
  InputGate::ui = true;
  ui::testing::Tap("UI Root/a");
  EXPECT_FALSE(log.empty());
}

// A finger held over several frames, with input switched off at some point of the hold.
TEST_F(EventsTest, APressHeldAcrossFramesClicksUnlessInputIsBlockedAtTheEnds) {
  Target("a", {0, 0, 0}, 1);
  struct Case {
    const char* name;
    bool blockedAtPress, blockedDuringHold, blockedAtRelease;
    const char* pressSays;
    const char* releaseSays;
    bool clicks;
  } cases[] = {
      {"never blocked", false, false, false, "", "", true},
      {"blocked for a while in between", false, true, false, "", "", true},
      {"blocked from the middle on", false, true, true, "", "input is blocked: the touch ended without a click", false},
      {"blocked at the press", true, false, false, "input is blocked: nothing takes a touch on UI Root/a now",
       "nothing is pressed", false},
  };
  // The rows differ in when the gate is closed. What counts is its state at the press and at the
  // release: a closure that ends before the finger lifts costs nothing, one at the press means no
  // touch begins, and one at the release ends the touch without a click.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    InputGate::ui = !c.blockedAtPress;
    EXPECT_EQ(ui::testing::Press("UI Root/a"), c.pressSays);
    world.StepFrames(3);
    InputGate::ui = !c.blockedDuringHold;
    world.StepFrames(3);
    InputGate::ui = !c.blockedAtRelease;
    world.StepFrames(3);
    // The helpers return an empty string on success, otherwise the reason.
    EXPECT_EQ(ui::testing::Release("UI Root/a"), c.releaseSays);
    // Opened before the checks so that a row that closed the gate leaves nothing behind for later
    // ones.
    InputGate::ui = true;
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.click"), c.clicks ? 1 : 0);
    EXPECT_FALSE(Camera::isPressed());
  }
}

TEST_F(EventsTest, GlobalNoticesCarryTheHitObject) {
  Target("a", {0, 0, 0}, 1);
  std::vector<std::string> seen;
  Camera::onPress.Add([&](Object* o, bool d) { seen.push_back(o->name() + (d ? "+" : "-")); });
  Camera::onClick.Add([&](Object* o) { seen.push_back(o->name() + "!"); });
  Camera::onDragStart.Add([&](Object* o) { seen.push_back(o->name() + "~"); });
  ui::testing::Tap("UI Root/a");
  ui::testing::Drag("UI Root/a", 100, 0);
  // The drag of 100 pixels gives a press, a drag start and a release, but no click, so "a!"
  // appears once, from the tap.
  EXPECT_EQ(seen, (std::vector<std::string>{"a+", "a-", "a!", "a+", "a~", "a-"}));
}

TEST_F(EventsTest, TapHelpersReportWhatIsWrong) {
  Target("a", {0, 0, 0}, 1);
  Target("cover", {0, 0, 0}, 9);
  EXPECT_EQ(ui::testing::Tap("UI Root/missing"), "no object at UI Root/missing");
  EXPECT_EQ(ui::testing::Tap("UI Root/a"), "UI Root/a is not hittable: covered by UI Root/cover");
  EXPECT_EQ(ui::testing::Tap("UI Root/cover"), "");
}

// A tap at a fraction of a widget's rectangle lands there: beside what covers its middle.
TEST_F(EventsTest, TapAtLandsAtThePointOfTheRectangle) {
  Target("a", {0, 0, 0}, 1);
  Add("middle", nullptr, {0, 0, 0}, 40, 40, 9, true);
  // The cover takes up the central 40 by 40, that is 20 to each side. Fraction 0.1 of the width is
  // 10 in from the edge, 40 from the center, so the second tap misses the cover.
  EXPECT_EQ(ui::testing::TapAt("UI Root/a", 0.5f, 0.5f), "UI Root/a is not hittable: covered by UI Root/middle");
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.click"), 0);
  EXPECT_EQ(ui::testing::TapAt("UI Root/a", 0.1f, 0.9f), "");
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.click"), 1);
}

TEST_F(EventsTest, ListenerAndMessagesReachEveryComponent) {
  Widget* w = Target("a", {0, 0, 0}, 1);
  int clicks = 0;
  EventListener* l = EventListener::Get(&w->object());
  // Asking again returns the listener already on the object, so separate callers share one set of
  // handlers.
  EXPECT_EQ(EventListener::Get(&w->object()), l);
  int id = l->onClick.Add([&](Object*) { ++clicks; });
  ui::testing::Tap("UI Root/a");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.click"), 1);  // the recorder heard it too
  l->onClick.Remove(id);
  ui::testing::Tap("UI Root/a");
  EXPECT_EQ(clicks, 1);
  l->onClick.Set([&](Object*) { clicks += 10; });
  ui::testing::Tap("UI Root/a");
  // 1 + 10 = 11: only the new handler ran, and the removed one added nothing.
  EXPECT_EQ(clicks, 11);
}

TEST_F(EventsTest, DisabledButtonTakesNoTapAndTints) {
  Widget* w = Add("btn", nullptr, {}, 100, 50, 1, true);
  w->SetColor({1, 1, 1, 1});
  Button* b = w->AddComponent<Button>();
  int clicks = 0;
  b->onClick.Add([&] { ++clicks; });
  EXPECT_TRUE(ui::testing::TapWidget("UI Root/btn"));
  EXPECT_EQ(clicks, 1);
  b->SetIsEnabled(false);
  EXPECT_EQ(w->color(), b->disabledColor);
  EXPECT_FALSE(ui::testing::TapWidget("UI Root/btn"));
  EXPECT_EQ(clicks, 1);
  b->SetIsEnabled(true);
  Camera::Press(ScreenOf({}));
  EXPECT_EQ(w->color(), b->pressed);
  Camera::Release(ScreenOf({}));
  EXPECT_EQ(w->color(), Color::White());
  // One click from the first tap and one from the press and release after enabling; the tap on the
  // disabled button added none.
  EXPECT_EQ(clicks, 2);
}

class ToggleTest : public UiTest {
 protected:
  Toggle* Make(const std::string& name, int group, bool on, float x) {
    Widget* w = Add(name, nullptr, {x, 0, 0}, 50, 50, 1, true);
    Toggle* t = w->AddComponent<Toggle>();
    t->group = group;
    t->startsActive = on;
    // The callback takes no argument, so it reads the new state through Toggle::current, which
    // points to the toggle that is notifying. The group and starting state above are set before
    // the first frame, when the toggle takes them up.
    t->onChange.Add([this, name] { changes.push_back(name + (Toggle::current->value() ? "+" : "-")); });
    return t;
  }
  std::vector<std::string> changes;
};

TEST_F(ToggleTest, GroupRules) {
  Toggle* a = Make("a", 1, true, -100);
  Toggle* b = Make("b", 1, false, 0);
  Toggle* solo = Make("solo", 0, false, 100);
  world.StepFrames(1);
  EXPECT_TRUE(changes.empty());  // starting states fire nothing

  ui::testing::Tap("UI Root/b");
  EXPECT_FALSE(a->value());
  EXPECT_TRUE(b->value());
  // Switching b on switches off the other member of group 1, and that one notifies first.
  EXPECT_EQ(changes, (std::vector<std::string>{"a-", "b+"}));

  changes.clear();
  ui::testing::Tap("UI Root/b");  // the active one of a group stays on
  EXPECT_TRUE(b->value());
  EXPECT_TRUE(changes.empty());

  b->optionCanBeNone = true;
  ui::testing::Tap("UI Root/b");
  EXPECT_FALSE(b->value());
  // With optionCanBeNone set, a tap may switch off the active toggle, which leaves the group with
  // none.
  EXPECT_EQ(Toggle::GetActiveToggle(1), nullptr);

  ui::testing::Tap("UI Root/solo");
  ui::testing::Tap("UI Root/solo");  // outside a group a click always flips
  EXPECT_FALSE(solo->value());

  changes.clear();
  // The second argument turns the notification off; the value and the group's active toggle still
  // change.
  a->Set(true, false);  // without firing
  EXPECT_TRUE(a->value());
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(Toggle::GetActiveToggle(1), a);
}

TEST_F(ToggleTest, BeforeStartOnlyTheStartingStateIsRecorded) {
  Toggle* a = Make("a", 2, false, 0);
  Widget* mark = Add("mark", &a->object(), {}, 10, 10);
  a->activeSprite = mark;
  // No frame has run yet, so this changes only startsActive. The value and the mark's alpha follow
  // on the first frame.
  a->Set(true);
  EXPECT_TRUE(a->startsActive);
  EXPECT_TRUE(changes.empty());
  world.StepFrames(1);
  EXPECT_TRUE(a->value());
  EXPECT_FLOAT_EQ(mark->alpha(), 1);
  a->validator = [](bool v) { return v; };  // refuses switching off
  // Allows the group to be empty, so that only the validator can be what refuses the change below.
  a->optionCanBeNone = true;
  a->SetValue(false);
  EXPECT_TRUE(a->value());
}

}  // namespace
}  // namespace engine::ui

namespace engine::ui {
namespace {

TEST_F(EventsTest, AThrowingClickHandlerIsLoggedWithThePathAndLaterTapsStillWork) {
  LogCapture capture;
  Widget* w = Add("btn", nullptr, {}, 100, 50, 1, true);
  Button* b = w->AddComponent<Button>();
  int clicks = 0;
  b->onClick.Add([&] {
    // Only the first click throws; the second tap shows that the handler is still attached and
    // still called.
    if (++clicks == 1) throw std::runtime_error("first tap fails");
  });
  EventListener* listener = EventListener::Get(&w->object());
  int listened = 0;
  listener->onClick.Add([&](Object*) { ++listened; });
  // This counter hides the fixture's camera for the rest of the test.
  int camera = 0;
  int cameraId = Camera::onClick.Add([&](Object*) {
    ++camera;
    throw std::runtime_error("global hook fails");
  });
  // Exceptions from the button handler and from the global hook are caught during dispatch and
  // logged with the object's path, so the tap itself still reports success.
  EXPECT_NO_THROW(EXPECT_TRUE(ui::testing::TapWidget("UI Root/btn")));
  EXPECT_TRUE(capture.Contains("on UI Root/btn failed: first tap fails", LogLevel::Error));
  EXPECT_TRUE(capture.Contains("onClick on UI Root/btn failed: global hook fails", LogLevel::Error));
  EXPECT_NO_THROW(EXPECT_TRUE(ui::testing::TapWidget("UI Root/btn")));
  EXPECT_EQ(clicks, 2);
  // The listener heard both taps, although the button's handler threw during the first.
  EXPECT_EQ(listened, 2);
  EXPECT_EQ(camera, 2);
  // The hook list is static while the hook holds a reference to a local counter, so it has to be
  // removed before the test returns.
  Camera::onClick.Remove(cameraId);
}

// A control's change callbacks run with the control marked as the current one; a callback that
// throws must not leave the mark set, or no control of that kind would notify again.
TEST_F(EventsTest, AThrowingChangeCallbackLeavesLaterChangesNotifying) {
  Toggle* first = Add("a", nullptr, {}, 10, 10)->object().AddComponent<Toggle>();
  Toggle* second = Add("b", nullptr, {20, 0, 0}, 10, 10)->object().AddComponent<Toggle>();
  ProgressBar* bar = Add("bar", nullptr, {40, 0, 0}, 10, 10)->object().AddComponent<ProgressBar>();
  // Until its first frame a toggle only records its starting state and notifies nobody, so the
  // frame must come before the changes.
  world.StepFrames(1);
  int changes = 0;
  first->onChange.Add([] { throw std::runtime_error("bad toggle"); });
  second->onChange.Add([&] { ++changes; });
  bar->onChange.Add([&] {
    if (++changes == 2) throw std::runtime_error("bad bar");
  });
  EXPECT_THROW(first->Set(!first->value()), std::runtime_error);  // outside any dispatch it reaches the caller
  second->Set(!second->value());
  EXPECT_THROW(bar->Set(0.5f), std::runtime_error);
  bar->Set(0.25f);
  // The second toggle counts 1, the bar's first change counts 2 and throws, and its next change
  // counts 3. A mark left set by either exception would keep the count lower.
  EXPECT_EQ(changes, 3);
}

}  // namespace
}  // namespace engine::ui
