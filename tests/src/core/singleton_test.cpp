/*
 * Exercises the singleton bases in two groups: plain classes reached by reference, and a scene
 * component that SingleInstance finds or creates on demand. Each test builds a World first, and
 * instances do not carry over from one World to the next. Scheduler is reached by pointer, because
 * its object can be destroyed and made again.
 */
#include "src/core/singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/testing/world.h"

namespace {

class Scheduler : public SingleInstance<Scheduler> {};
class Plain : public Singleton<Plain> {
 public:
  Plain() = default;
  int value = 0;
};
class Provided : public SingletonProvider<Provided> {
 public:
  int value = 0;
};
class Hidden : public SingletonSimple<Hidden> {
  // Lets the base reach the private constructor, which other callers cannot use.
  friend class SingletonSimple<Hidden>;
  Hidden() = default;

 public:
  int value = 0;
};

// Failures still to come: with 1, the first construction throws and leaves 0, so the second
// succeeds.
int gThrowsLeft = 0;
class Fragile : public SingletonSimple<Fragile> {
 public:
  Fragile() {
    if (gThrowsLeft > 0) {
      --gThrowsLeft;
      throw std::runtime_error("not yet");
    }
  }
};

// Looks at the root objects of both scenes, since a kept object need not sit in the active one.
// Objects already being destroyed are skipped, so a pending removal is not taken for a duplicate.
int CountSingletonObjects(engine::App& app, const std::string& name) {
  int n = 0;
  for (auto* scene : {&app.activeScene(), &app.persistentScene()})
    for (auto& root : scene->roots())
      if (root->name() == name && !root->destroying()) ++n;
  return n;
}

TEST(SingletonBases, PlainAccessorsReturnOneObject) {
  engine::testing::World world;
  EXPECT_EQ(&Plain::singleton(), &Plain::singleton());
  EXPECT_EQ(&Provided::Instance(), &Provided::Instance());
  EXPECT_EQ(&Hidden::Instance(), &Hidden::Instance());  // private constructor still reached
  Plain::singleton().value = 7;
  EXPECT_EQ(Plain::singleton().value, 7);
}

TEST(SingletonBases, EachTestStartsWithFreshInstances) {
  {
    // The inner scope ends this World before the next one is built, and the 5 must not survive
    // into it.
    engine::testing::World world;
    Provided::Instance().value = 5;
  }
  engine::testing::World world;
  EXPECT_EQ(Provided::Instance().value, 0);
}

TEST(SingletonBases, ConstructorErrorReachesTheCallerAndTheNextAccessRetries) {
  engine::testing::World world;
  gThrowsLeft = 1;
  EXPECT_THROW(Fragile::Instance(), std::runtime_error);
  EXPECT_NO_THROW(Fragile::Instance());
  EXPECT_EQ(&Fragile::Instance(), &Fragile::Instance());
}

TEST(SingleInstanceTest, CreatesOneKeptObjectNamedAfterTheType) {
  engine::testing::World world;
  world.app().RegisterScene("Next", [] {});
  Scheduler* first = Scheduler::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().name(), "(singleton) Scheduler");
  EXPECT_EQ(Scheduler::Instance(), first);
  EXPECT_EQ(CountSingletonObjects(world.app(), "(singleton) Scheduler"), 1);
  world.app().LoadSceneNow("Next");
  EXPECT_EQ(Scheduler::Instance(), first);
}

TEST(SingleInstanceTest, FindsAComponentAlreadyInTheScene) {
  engine::testing::World world;
  auto* a = engine::Object::Create("A")->AddComponent<Scheduler>();
  engine::Object::Create("B")->AddComponent<Scheduler>();
  EXPECT_EQ(Scheduler::Instance(), a);  // two present: one of them, nothing created
  EXPECT_EQ(CountSingletonObjects(world.app(), "(singleton) Scheduler"), 0);
}

TEST(SingleInstanceTest, ADestroyedInstanceIsMadeAgain) {
  engine::testing::World world;
  Scheduler* first = Scheduler::Instance();
  engine::DestroyImmediate(&first->object());
  Scheduler* second = Scheduler::Instance();
  ASSERT_NE(second, nullptr);
  // Comparing second with first would prove nothing, as a new object may reuse a freed address.
  // The active state and the count of one are checked instead.
  EXPECT_TRUE(second->isActiveAndEnabled());
  EXPECT_EQ(CountSingletonObjects(world.app(), "(singleton) Scheduler"), 1);
}

TEST(SingleInstanceTest, ThreadsReadingTheLiveInstanceAllGetItAndADestroyedOneIsNotHeld) {
  engine::testing::World world;
  Scheduler* first = Scheduler::Instance();
  std::vector<Scheduler*> seen(4, nullptr);
  std::vector<std::thread> readers;
  // Each thread writes only its own slot, and the vector already has its full size, so the
  // captured references stay valid without a lock.
  for (auto& slot : seen)
    readers.emplace_back([&slot] {
      for (int i = 0; i < 1000; ++i) slot = Scheduler::Exists() ? Scheduler::Instance() : nullptr;
    });
  // Joining comes before the results are read and the object is destroyed, so no reader is still
  // running at either step.
  for (auto& t : readers) t.join();
  for (Scheduler* s : seen) EXPECT_EQ(s, first);
  engine::DestroyImmediate(&first->object());
  EXPECT_FALSE(Scheduler::Exists());
}

}  // namespace
