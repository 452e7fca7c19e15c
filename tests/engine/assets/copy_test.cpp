/*
 * Builds small object trees in a test world, copies them with CopyObject and compares the result
 * with the source. Caption's members are reflected through BM_FIELDS, while Icon hides its state
 * behind a setter, so the tests cover both reflected copying and the copy hook. The fixture
 * registers Icon without a hook, and the refusal test relies on that before it builds a second
 * registry that has one.
 */
#include "engine/assets/copy.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"

namespace engine::assets::copytest {

struct Caption : Component {
  std::string text;
  int size = 20;
  Ref<Object> target;
  Ref<Caption> buddy;
  std::vector<Ref<Object>> targets;
  // Left out of BM_FIELDS so that it isn't carried over: a copy counts from 0, and its value shows
  // its own wake-ups rather than the source's.
  int awakened = 0;
  void Awake() override { ++awakened; }
};
BM_FIELDS(Caption, text, size, target, buddy, targets)

// State a setter keeps where no member shows it: copied only through the type's own hook.
struct Icon : Component {
  void SetSprite(const std::string& s) { sprite_ = s; }
  const std::string& sprite() const { return sprite_; }

 private:
  std::string sprite_;
};

// No test registers this type, which makes it the case where the registry lookup fails.
struct Unregistered : Component {};

class CopyTest : public ::testing::Test {
 protected:
  CopyTest() {
    registry.Register<Caption>("Caption");
    // A setter alone lets the registry write the sprite but gives it no way to read one back from
    // a source component.
    registry.Register<Icon>("Icon").Field("sprite", &Icon::SetSprite);
  }
  engine::testing::World world;
  ComponentRegistry registry;
};

// The copy keeps the tree's names, flags, placement and state; references inside the tree point
// at the copies, references outside it stay.
TEST_F(CopyTest, ACopyRemapsReferencesInsideTheTreeAndKeepsTheRest) {
  // Only cell is copied below, so the tree consists of Cell, Icon and Count. A reference to this
  // object must keep its address.
  Object* outside = Object::Create("Outside");
  Object* grid = Object::Create("Grid");
  Object* cell = Object::Create("Cell", grid);
  cell->SetTag("reward");
  cell->SetLayer(5);
  cell->transform().SetLocalPosition({10, 20, 0});
  cell->transform().SetLocalScale({2, 2, 1});
  Object* icon = Object::Create("Icon", cell);
  Object* count = Object::Create("Count", cell);
  count->SetActive(false);
  auto* label = count->AddComponent<Caption>();
  label->text = "x3";
  label->target = Ref<Object>(icon);
  // One entry of each kind: inside the tree, outside it, and null. The null must stay as the third
  // element, since dropping it would shift later indexes.
  label->targets = {Ref<Object>(icon), Ref<Object>(outside), Ref<Object>()};
  auto* head = cell->AddComponent<Caption>();
  // The target is a component on a child object, so remapping has to work for components as well
  // as objects and reach deeper than the component that holds the reference.
  head->buddy = Ref<Caption>(label);
  head->target = Ref<Object>(outside);
  head->SetEnabled(false);

  Result<Object*> made = CopyObject(*cell, grid, registry);
  ASSERT_TRUE(made) << made.error();
  Object* copy = *made;
  EXPECT_NE(copy, cell);
  EXPECT_EQ(copy->transform().parent(), &grid->transform());
  EXPECT_EQ(copy->name(), "Cell");
  EXPECT_EQ(copy->tag(), "reward");
  EXPECT_EQ(copy->layer(), 5);
  EXPECT_EQ(copy->transform().localPosition(), (Vec3{10, 20, 0}));
  EXPECT_EQ(copy->transform().localScale(), (Vec3{2, 2, 1}));
  // Find may return null, so the guard lets the ASSERT below report a missing child instead of
  // dereferencing it.
  Object* copiedIcon = copy->transform().Find("Icon") ? &copy->transform().Find("Icon")->object() : nullptr;
  Object* copiedCount = copy->transform().Find("Count") ? &copy->transform().Find("Count")->object() : nullptr;
  ASSERT_TRUE(copiedIcon && copiedCount);
  EXPECT_FALSE(copiedCount->IsActiveSelf());
  auto* copiedLabel = copiedCount->GetComponent<Caption>();
  auto* copiedHead = copy->GetComponent<Caption>();
  ASSERT_TRUE(copiedLabel && copiedHead);
  EXPECT_EQ(copiedLabel->text, "x3");
  EXPECT_EQ(copiedLabel->target.get(), copiedIcon);
  ASSERT_EQ(copiedLabel->targets.size(), 3u);
  EXPECT_EQ(copiedLabel->targets[0].get(), copiedIcon);
  EXPECT_EQ(copiedLabel->targets[1].get(), outside);
  EXPECT_EQ(copiedLabel->targets[2].get(), nullptr);
  EXPECT_EQ(copiedHead->buddy.get(), copiedLabel);
  EXPECT_EQ(copiedHead->target.get(), outside);
  EXPECT_FALSE(copiedHead->enabled());
  EXPECT_EQ(copiedLabel->awakened, 0) << "an inactive object of the copy does not wake";
  EXPECT_EQ(label->target.get(), icon) << "the source is untouched";
}

// A type whose setter fields have no copy hook, or one the registry does not know, fails the
// whole copy and leaves nothing of it behind; a copy hook makes the setter's state travel.
TEST_F(CopyTest, ATypeWithoutAHookFailsTheCopyAndLeavesNothing) {
  Object* grid = Object::Create("Grid");
  Object* cell = Object::Create("Cell", grid);
  Object::Create("Picture", cell)->AddComponent<Icon>()->SetSprite("rose");
  Result<Object*> refused = CopyObject(*cell, grid, registry);
  ASSERT_FALSE(refused);
  // The path in the message starts at the copied root, so it reads Cell/Picture without the parent
  // Grid.
  EXPECT_NE(refused.error().find("Cell/Picture: Icon has no copy hook for sprite"), std::string::npos) << refused.error();
  // Grid held one child, the source cell, before the call. A partial copy left behind would make
  // it two.
  EXPECT_EQ(grid->transform().childCount(), 1);

  Object* other = Object::Create("Other");
  other->AddComponent<Unregistered>();
  Result<Object*> unknown = CopyObject(*other, nullptr, registry);
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().find("not a registered component type"), std::string::npos) << unknown.error();

  // A separate registry is needed because Icon is already registered in the fixture's one. Caption
  // can be left out, as this tree holds only an Icon.
  ComponentRegistry hooked;
  hooked.Register<Icon>("Icon")
      .Field("sprite", &Icon::SetSprite)
      .Copy([](const Icon& from, Icon& to, const CopyContext&) { to.SetSprite(from.sprite()); });
  Result<Object*> copied = CopyObject(*cell, grid, hooked);
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ((*copied)->transform().Find("Picture")->object().GetComponent<Icon>()->sprite(), "rose");
}

TEST_F(CopyTest, AnActiveCopyWakesOnceUnderItsParent) {
  Object* cell = Object::Create("Cell");
  cell->AddComponent<Caption>()->text = "a";
  Object* parent = Object::Create("Parent");
  Result<Object*> made = CopyObject(*cell, parent, registry);
  ASSERT_TRUE(made) << made.error();
  // The source is active too, so a count carried over from it would add to the copy's own single
  // wake-up.
  EXPECT_EQ((*made)->GetComponent<Caption>()->awakened, 1);
  EXPECT_EQ((*made)->GetComponent<Caption>()->text, "a");
}

}  // namespace engine::assets::copytest
