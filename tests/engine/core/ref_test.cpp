// Refs and the life tokens they watch: every way of holding a Ref sees its target until it is
// destroyed and nullptr after; moved-from Refs hold nothing; a token lives until its owner has
// ended and its last watcher has gone, and not longer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/core/ref.h"
#include "engine/testing/world.h"

using namespace engine;

namespace {

class Base : public Component {};
class Derived : public Base {};

struct HoldCase {
  const char* name;
  // A Ref to d made one way, and the pointer it must give while d lives.
  std::function<Ref<Component>(Derived* d)> make;
};

TEST(Ref, EveryWayOfHoldingOneSeesTheTargetUntilItIsDestroyed) {
  const std::vector<HoldCase> cases = {
      {"from the pointer", [](Derived* d) { return Ref<Component>(d); }},
      {"copied", [](Derived* d) { Ref<Component> a(d); Ref<Component> b(a); return b; }},
      {"copy-assigned over another's", [](Derived* d) {
         Ref<Component> other(Object::Create("other")->AddComponent<Base>());
         Ref<Component> a(d);
         other = a;
         return other;
       }},
      {"moved", [](Derived* d) { Ref<Component> a(d); Ref<Component> b(std::move(a)); return b; }},
      {"move-assigned", [](Derived* d) { Ref<Component> a(d), b; b = std::move(a); return b; }},
      {"assigned from the pointer", [](Derived* d) { Ref<Component> a; a = d; return a; }},
      {"converted from Ref<Derived>", [](Derived* d) { Ref<Derived> a(d); return Ref<Component>(a); }},
      {"converted twice", [](Derived* d) { Ref<Base> a{Ref<Derived>(d)}; return Ref<Component>(a); }},
      {"copied after its source was reset", [](Derived* d) {
         Ref<Component> a(d);
         Ref<Component> b(a);
         a.reset();
         return b;
       }},
      {"copy-assigned to itself", [](Derived* d) {
         Ref<Component> a(d);
         Ref<Component>& same = a;
         a = same;
         return a;
       }},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::testing::World world;
    Derived* d = Object::Create("o")->AddComponent<Derived>();
    Ref<Component> ref = c.make(d);
    Ref<Derived> typed(d);
    ASSERT_EQ(ref.get(), d);
    EXPECT_TRUE(ref);
    EXPECT_TRUE(ref == typed);
    EXPECT_TRUE(ref == static_cast<const Component*>(d));
    EXPECT_FALSE(ref == nullptr);
    Ref<Component> copyWhileAlive = ref;
    DestroyImmediate(d);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(copyWhileAlive == nullptr);
    // Copies and conversions made after the target went are null too.
    Ref<Component> copyAfter = ref;
    Ref<Base> narrowedAfter{typed};
    EXPECT_TRUE(copyAfter == nullptr);
    EXPECT_TRUE(narrowedAfter == nullptr);
    EXPECT_TRUE(ref == typed);  // both null
  }
}

TEST(Ref, MovedFromRefsHoldNothingAndTheDestinationKeepsWatching) {
  engine::testing::World world;
  Derived* d = Object::Create("o")->AddComponent<Derived>();
  Ref<Derived> a(d);
  Ref<Derived> b(std::move(a));
  EXPECT_TRUE(a == nullptr);  // NOLINT(bugprone-use-after-move): the moved-from state is the point
  EXPECT_EQ(b.get(), d);
  Ref<Derived> c;
  c = std::move(b);
  EXPECT_TRUE(b == nullptr);  // NOLINT(bugprone-use-after-move)
  Ref<Derived>& self = c;
  c = std::move(self);
  EXPECT_EQ(c.get(), d);
  // A moved-from Ref takes a new target like any other.
  a = d;
  EXPECT_EQ(a.get(), d);
  DestroyImmediate(&d->object());
  EXPECT_TRUE(a == nullptr);
  EXPECT_TRUE(c == nullptr);
}

TEST(Ref, RefsOutliveTheirTargetsInContainersAndByValue) {
  std::vector<Ref<Object>> refs;
  Ref<Component> component;
  {
    engine::testing::World world;
    Object* root = Object::Create("root");
    for (int i = 0; i < 40; ++i) refs.emplace_back(Object::Create("child", root));
    refs.emplace_back(root);
    component = root->AddComponent<Derived>();
    Destroy(root);
    EXPECT_TRUE(refs.back() != nullptr);  // until the end of the frame
    world.StepFrames(1);
    for (const Ref<Object>& r : refs) EXPECT_TRUE(r == nullptr);
    EXPECT_TRUE(component == nullptr);
  }
  // The world is gone; the Refs still answer from their tokens, which they alone keep now.
  std::vector<Ref<Object>> copies = refs;
  for (const Ref<Object>& r : copies) EXPECT_TRUE(r == nullptr);
  refs.clear();
  copies.clear();
  component.reset();
}

// A component that, as it is freed, asks for Refs to its object (already ended) and to itself.
class AsksAsItGoes : public Component {
 public:
  explicit AsksAsItGoes(std::vector<std::string>* out) : out_(out) {}
  ~AsksAsItGoes() override {
    out_->push_back(Ref<Object>(&object()) == nullptr ? "object ended" : "object alive");
    out_->push_back(Ref<Component>(this) == nullptr ? "self ended" : "self alive");
  }

 private:
  std::vector<std::string>* out_;
};

TEST(Ref, AnObjectEndsBeforeItsComponentsAreFreed) {
  engine::testing::World world;
  std::vector<std::string> seen;
  Object* o = Object::Create("o");
  o->AddComponent<AsksAsItGoes>(&seen);
  DestroyImmediate(o);
  EXPECT_EQ(seen, (std::vector<std::string>{"object ended", "self alive"}));
}

// Whether the pool block at `at` is free: the pool hands back the block given back last.
bool FreedLast(const void* at) {
  void* probe = pool::Allocate(sizeof(LifeToken));
  pool::Free(probe, sizeof(LifeToken));
  return probe == at;
}

struct TokenCase {
  const char* name;
  int watchers;
  int leaveBeforeEnd;  // watchers gone before the lifetime ends; the rest go after
};

TEST(LifeToken, IsFreedWhenTheLifetimeHasEndedAndTheLastWatcherHasGone) {
  // The sanitizer build's general allocator reports a leak or a use after free itself; the pool's
  // reuse of the block shows when it was given back.
  const bool pooled = [] {
    void* a = pool::Allocate(sizeof(LifeToken));
    pool::Free(a, sizeof(LifeToken));
    void* b = pool::Allocate(sizeof(LifeToken));
    pool::Free(b, sizeof(LifeToken));
    return a == b;
  }();
  const std::vector<TokenCase> cases = {
      {"no watcher", 0, 0},
      {"one watcher gone after the end", 1, 0},
      {"one watcher gone before the end", 1, 1},
      {"three, one gone before", 3, 1},
      {"three, all gone before", 3, 3},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto life = std::make_unique<Lifetime>();
    const void* at = life->address();
    ASSERT_NE(at, nullptr);
    std::vector<LifeWatch> watchers;
    for (int i = 0; i < c.watchers; ++i) watchers.push_back(life->Watch());
    for (int i = 0; i < c.leaveBeforeEnd; ++i) watchers.pop_back();
    for (const LifeWatch& w : watchers) EXPECT_FALSE(w.expired());
    life.reset();
    for (const LifeWatch& w : watchers) EXPECT_TRUE(w.expired());
    if (pooled) {
      EXPECT_EQ(FreedLast(at), watchers.empty());
    }
    while (!watchers.empty()) {
      watchers.pop_back();
      if (pooled) {
        EXPECT_EQ(FreedLast(at), watchers.empty());
      }
    }
  }
}

TEST(LifeToken, ACopiedLifetimeHasItsOwnTokenAndAnEndedOneWatchesNothing) {
  Lifetime a;
  Lifetime b(a);
  EXPECT_NE(a.address(), b.address());
  LifeWatch wa = a.Watch(), wb = b.Watch();
  b = a;  // keeps its own token
  a.End();
  EXPECT_FALSE(a.Alive());
  EXPECT_EQ(a.address(), nullptr);
  EXPECT_TRUE(wa.expired());
  EXPECT_FALSE(wb.expired());
  EXPECT_TRUE(a.Watch().expired());
  a.End();  // twice is harmless
  EXPECT_TRUE(LifeWatch().expired());
}

TEST(LifeToken, IsTouchedOnlyOnTheThreadThatMadeIt) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in builds without NDEBUG";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Lifetime life;
  LifeWatch watch = life.Watch();
  // Reading the flag from another thread is allowed; watching or leaving there is not.
  bool seenAlive = false;
  std::thread([&] { seenAlive = !watch.expired(); }).join();
  EXPECT_TRUE(seenAlive);
  EXPECT_DEATH(std::thread([&] { LifeWatch copy = watch; }).join(), "other than its maker");
#endif
}

}  // namespace
