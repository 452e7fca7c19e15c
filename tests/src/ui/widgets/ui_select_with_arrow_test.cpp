/*
 * Drives an arrow picker the way the toolkit would, by sending OnPress and OnHover messages to its
 * two arrow objects and letting the test world's time run. Each selection change the picker
 * announces is recorded by a callback as an index and value pair. The tests read that record
 * together with the picker's index and the enabled state of the arrows' colliders. Since holding
 * an arrow repeats on a timer, the order of messages and time steps matters in the hold tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/sprite.h"
#include "src/ui/widgets/ui_select_with_arrow.h"

namespace {

using engine::Object;
using testing::ElementsAre;
using Picker = UISelectWithArrowInt;

class PickerTest : public ::testing::Test {
 protected:
  // The object stays inactive until both arrows are assigned, so the picker becomes active with
  // its buttons in place. The callback is set last, so anything before it goes unrecorded.
  void SetUp() override {
    Object* go = Object::Create("Picker");
    go->SetActive(false);
    picker = go->AddComponent<Picker>();
    minus = Arrow("Minus", go);
    plus = Arrow("Add", go);
    picker->m_BtnMinus = engine::ui::EventListener::Get(minus);
    picker->m_BtnAdd = engine::ui::EventListener::Get(plus);
    go->SetActive(true);
    picker->SetSelectCallback([this](int index, const int& value) { reports.push_back({index, value}); });
  }
  Object* Arrow(const char* name, Object* parent) {
    Object* a = Object::Create(name, parent);
    a->AddComponent<engine::ui::Sprite>();
    a->AddComponent<engine::ui::BoxCollider>()->size = {50, 50, 0};
    return a;
  }
  // Item i has the value 100 + i, so an index and a value can never be mistaken for each other.
  // The items are optional and must be given a vector before anything can be pushed.
  static Picker::ShowParam Values(int n) {
    Picker::ShowParam p;
    p.items = std::vector<int>();
    for (int i = 0; i < n; ++i) p.items->push_back(100 + i);
    return p;
  }
  // The picker disables an arrow through its collider, so this is the state to look at.
  bool Clickable(Object* arrow) { return arrow->GetComponent<engine::ui::BoxCollider>()->enabled(); }
  // Reading empties the record, so each call returns just the reports made since the one before.
  std::vector<int> Indices() {
    std::vector<int> out;
    for (auto& r : reports) out.push_back(r.first);
    reports.clear();
    return out;
  }

  engine::testing::World world;
  Picker* picker = nullptr;
  Object *minus = nullptr, *plus = nullptr;
  std::vector<std::pair<int, int>> reports;
};

// With a reset, the index is that of the default value, or -1 when it is missing; without one, the
// old index stays. Either way it is then clamped to the list: 8 in a list of 3 becomes 2, and -1
// becomes 0.
TEST_F(PickerTest, ShowSelectsTheDefaultOrKeepsTheClampedIndex) {
  struct Case {
    const char* what;
    int startIdx;
    bool reset;
    int defaultValue;
    int size;
    int want;
  } cases[] = {
      {"default in the list", -1, true, 103, 10, 3},
      {"default missing: -1 clamps to 0", 5, true, 55, 10, 0},
      {"kept index", 4, false, 0, 10, 4},
      {"kept index clamped into a shorter list", 8, false, 0, 3, 2},
      {"first show without reset", -1, false, 0, 10, 0},
  };
  for (const Case& c : cases) {
    picker->m_CurrIdx = c.startIdx;
    auto p = Values(c.size);
    p.resetToDefault = c.reset;
    p.defaultValue = c.defaultValue;
    picker->Show(p);
    EXPECT_EQ(picker->m_CurrIdx, c.want) << c.what;
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (std::pair<int, int>{c.want, 100 + c.want})) << c.what;
    reports.clear();
  }
}

TEST_F(PickerTest, AbsentListDisablesBothArrows) {
  picker->Show(nullptr);
  EXPECT_EQ(picker->m_CurrIdx, -1);
  // Even with no list the callback runs, with index -1 and the int default 0.
  EXPECT_THAT(reports, ElementsAre(std::pair<int, int>{-1, 0}));
  EXPECT_FALSE(Clickable(minus));
  EXPECT_FALSE(Clickable(plus));
  EXPECT_EQ(picker->currentSelect(), 0);
}

TEST_F(PickerTest, HoldingPlusRepeatsAfterTheDelayUntilTheEnd) {
  auto p = Values(10);
  p.defaultValue = 100;
  picker->Show(p);
  reports.clear();
  EXPECT_FALSE(Clickable(minus));

  plus->SendMessage("OnPress", true);
  EXPECT_THAT(Indices(), ElementsAre(1));
  EXPECT_TRUE(Clickable(minus));
  world.Advance(0.9);
  EXPECT_TRUE(Indices().empty());
  world.Advance(0.2);  // past the 1 s delay: one step of 3 per frame
  world.StepFrames(3);
  // The press itself moved to 1. The repeat goes on to 4 and 7, and the next step would reach 10
  // but is clamped to the last index, 9, where the arrow is disabled and the repeat ends.
  EXPECT_THAT(Indices(), ElementsAre(4, 7, 9));
  EXPECT_FALSE(Clickable(plus));
  world.StepFrames(5);
  EXPECT_TRUE(Indices().empty());
  EXPECT_EQ(picker->currentSelect(), 109);
}

TEST_F(PickerTest, ReleaseOrLeavingStopsTheRepeat) {
  auto p = Values(30);
  p.defaultValue = 100;
  picker->Show(p);
  // Show runs just once, so the second round continues from the index the first one reached. The
  // list of 30 leaves room for both holds.
  for (const char* how : {"OnPress", "OnHover"}) {
    reports.clear();
    plus->SendMessage("OnPress", true);
    world.Advance(1.1);
    EXPECT_FALSE(Indices().empty()) << how;
    plus->SendMessage(how, false);
    world.StepFrames(3);
    EXPECT_TRUE(Indices().empty()) << how;
  }
}

// The arrows stay usable at the ends, so pressing minus at index 0 reports 0 again although
// nothing moved.
TEST_F(PickerTest, WithoutAutoDisableTheEndKeepsReporting) {
  auto p = Values(5);
  p.defaultValue = 100;
  p.autoDisableArrow = false;
  p.idxStep = -2;  // acts as 2
  picker->Show(p);
  reports.clear();
  minus->SendMessage("OnPress", true);
  EXPECT_THAT(Indices(), ElementsAre(0));
  world.Advance(1.05);
  world.StepFrames(2);
  EXPECT_THAT(Indices(), testing::Each(0));
  plus->SendMessage("OnPress", true);
  EXPECT_EQ(picker->m_CurrIdx, 2);
}

TEST_F(PickerTest, WritingTheSelectionMovesOnlyTheIndex) {
  auto p = Values(5);
  picker->Show(p);
  reports.clear();
  picker->SetCurrentSelect(103);
  EXPECT_EQ(picker->m_CurrIdx, 3);
  // A value that is not in the list leaves no selection: the index becomes -1 and reading gives 0.
  picker->SetCurrentSelect(7);
  EXPECT_EQ(picker->m_CurrIdx, -1);
  EXPECT_EQ(picker->currentSelect(), 0);
  EXPECT_TRUE(reports.empty());
}

}  // namespace
