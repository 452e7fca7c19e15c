// Components that turn UI moments into calls, the map-cell parser and the small components.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/prefs.h"
#include "engine/testing/world.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/ui/sprite.h"
#include "engine/ui/testing.h"
#include "src/core/engine_messenger.h"
#include "tests/engine/core/temp_dir.h"
#include "src/core/string_x.h"
#include "src/core/utilities.h"
#include "src/core/utility_components.h"

namespace {

// A receiver of "OnStep"(int).
class Stepper : public engine::Component {
 public:
  // The name registered here must match the MethodName given to the messenger, or the message
  // finds no receiver.
  Stepper() { RegisterMessage("OnStep", &Stepper::OnStep); }
  void OnStep(int n) { got.push_back(n); }
  std::vector<int> got;
  std::string_view TypeName() const override { return "Stepper"; }
};

// Builds a small UI that taps can reach: a root 640 high with a panel, and a camera below it. The
// fixture owns the World, and root_ only points at an object made in it.
class UiMomentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = engine::Object::Create("UI Root");
    root_->AddComponent<engine::ui::Root>()->manualHeight = 640;
    root_->AddComponent<engine::ui::Panel>();
    engine::Object::Create("Camera", root_)->AddComponent<engine::ui::Camera>();
  }
  // Puts a 100 by 50 sprite and a collider under root_, so the widget's path for a tap is "UI
  // Root/" followed by the name.
  engine::Object* Button(const char* name) {
    engine::Object* b = engine::Object::Create(name, root_);
    b->AddComponent<engine::ui::Sprite>()->SetDimensions(100, 50);
    b->AddComponent<engine::ui::BoxCollider>();
    return b;
  }
  engine::testing::World world_;
  engine::Object* root_ = nullptr;
};

TEST_F(UiMomentsTest, AClickSendsTheNamedMessageWithItsNumberOnlyWhenConfigured) {
  struct Case {
    EngineMessenger::SendEventType type;
    bool hasTarget;
    const char* method;
    std::vector<int> received;
  };
  // Only the first row sends. Each other row changes one field of it, the type, the target or the
  // method name, so a failure points at a single condition.
  const Case cases[] = {
      {EngineMessenger::SendEventType::Click, true, "OnStep", {7}},
      {EngineMessenger::SendEventType::None, true, "OnStep", {}},
      {EngineMessenger::SendEventType::DoubleClick, true, "OnStep", {}},  // one tap is no double click
      {EngineMessenger::SendEventType::Click, false, "OnStep", {}},
      {EngineMessenger::SendEventType::Click, true, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    auto* stepper = engine::Object::Create("Receiver")->AddComponent<Stepper>();
    engine::Object* button = Button("Button");
    auto* m = button->AddComponent<EngineMessenger>();
    if (c.hasTarget) m->Target = engine::Ref<engine::Object>(&stepper->object());
    m->MethodName = c.method;
    m->intValue = 7;
    m->EType = c.type;
    world_.StepFrames(1);  // the messenger attaches when it starts
    ASSERT_TRUE(engine::ui::testing::TapWidget("UI Root/Button"));
    EXPECT_EQ(stepper->got, c.received);
    // The next row makes a button with the same path, so this one has to be gone before the next
    // tap looks it up.
    engine::DestroyImmediate(button);
    engine::DestroyImmediate(&stepper->object());
  }
}

TEST_F(UiMomentsTest, TheUpdateListenerHearsATouchEndingAnywhereOncePerRelease) {
  Button("Elsewhere");
  int clicks = 0;
  // The listener sits on an object of its own outside the UI root, so the touches it counts are
  // never on itself.
  auto* listener = engine::Object::Create("Tip")->AddComponent<MonoUpdateListener>();
  listener->OnClick = [&] { ++clicks; };
  world_.StepFrames(1);
  EXPECT_EQ(clicks, 0);
  ASSERT_TRUE(engine::ui::testing::TapWidget("UI Root/Elsewhere"));
  // Two frames follow a single tap and the count is still 1: a release is reported once, not again
  // on later frames.
  world_.StepFrames(2);
  EXPECT_EQ(clicks, 1);
  engine::ui::Camera::Press({5, 5});  // on nothing
  engine::ui::Camera::Release({5, 5});
  world_.StepFrames(1);
  EXPECT_EQ(clicks, 2);
}

TEST(StringXToGrid, CellIdsParseAndBadPiecesThrow) {
  EXPECT_EQ(StringX::ToGrid("12x34"), Grid(12, 34));
  // A sign is accepted and a third piece is ignored, giving -3 and 7.
  EXPECT_EQ(StringX::ToGrid("-3x7x9"), Grid(-3, 7));
  // Text without a second piece gives no value, whereas a piece that is empty or not a number
  // throws, as in "3x" or "ax3".
  EXPECT_EQ(StringX::ToGrid("12"), std::nullopt);
  EXPECT_EQ(StringX::ToGrid(""), std::nullopt);
  EXPECT_FALSE(StringX::ToGrid("1x2")->cellId.has_value());
  for (const char* bad : {"ax3", "3x", "x3", "3xb"}) EXPECT_THROW(StringX::ToGrid(bad), std::invalid_argument) << bad;
}

TEST(FormulaTest, ComparisonsFollowTheThreeWayOrder) {
  EXPECT_TRUE(Formula::Greater(3, 2));
  // Equal values are the edge case: 2 against 2 fails Greater but passes GEqual and LEqual.
  EXPECT_FALSE(Formula::Greater(2, 2));
  EXPECT_TRUE(Formula::GEqual(2, 2));
  EXPECT_TRUE(Formula::Equal(std::string("a"), std::string("a")));
  EXPECT_TRUE(Formula::NotEqual(1.5, 2.5));
  EXPECT_TRUE(Formula::Less(std::string("a"), std::string("b")));
  EXPECT_TRUE(Formula::LEqual(2, 2));
  EXPECT_TRUE(Task(4, 99).IsComplete());
  EXPECT_EQ(Task(4, 99).Id, 4);
}

TEST(UtilityComponentsTest, TimedDestructionAndTheStoredLoadMode) {
  engine::testing::World world;
  auto* timed = engine::Object::Create("Fx")->AddComponent<destroyTimed>();
  timed->destroyTime = 1;
  // The Ref compares equal to nullptr once the object is destroyed, so the test can ask about it
  // without using a dead pointer.
  engine::Ref<engine::Object> fx(&timed->object());
  world.StepFrames(1);
  world.Advance(0.5);
  EXPECT_NE(fx, nullptr);
  // 0.5 and 0.6 make 1.1 seconds, just past the destroyTime of 1.
  world.Advance(0.6);
  EXPECT_EQ(fx, nullptr);

  struct Case {
    const char* stored;  // nullptr: nothing stored
    bool loadAll;
    const char* name;
  };
  // With nothing stored the mode is LoadAll. The other rows show that a capital letter and
  // surrounding spaces are accepted.
  const Case cases[] = {{nullptr, true, "LoadAll"}, {"False", false, "MoveLoad"}, {" true ", true, "LoadAll"}};
  engine::testing::TempDir dir;
  ASSERT_TRUE(engine::Prefs::Open(dir / "prefs.db"));
  for (const auto& c : cases) {
    // Clears what the row before stored, so that nullptr really means an absent key.
    engine::Prefs::DeleteKey(DebugUtil::kLoadModeKey);
    if (c.stored) engine::Prefs::SetString(DebugUtil::kLoadModeKey, c.stored);
    // Starts from the opposite of the expected value, so the check passes only if the new
    // component has set the flag.
    DebugUtil::IsLoadAll = !c.loadAll;
    engine::Object::Create("Debug")->AddComponent<DebugUtil>();
    world.StepFrames(1);
    EXPECT_EQ(DebugUtil::IsLoadAll, c.loadAll);
    EXPECT_EQ(DebugUtil::GetLoadModeName(), c.name);
  }
  engine::Prefs::SetString(DebugUtil::kLoadModeKey, "maybe");
  auto* bad = engine::Object::Create("Debug")->AddComponent<DebugUtil>();
  // Start() is called by hand with no frame in between, so the exception for "maybe" comes
  // straight to this check.
  EXPECT_THROW(bad->Start(), std::invalid_argument);
  // Closes the store before dir goes out of scope at the end of the test.
  engine::Prefs::Close();
}

}  // namespace
