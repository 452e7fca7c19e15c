// The block pool under objects and components: a torn-down world gives every block back, so the
// next world of the same size takes no new slab; blocks of one size come in the order asked; an
// object's component list comes from it too.
#include <gtest/gtest.h>

#include <cstdint>
#include <malloc.h>

#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "engine/testing/world.h"

namespace {

class PoolProbe : public engine::Component {
 public:
  void Update() override {}
};

void BuildAndTearDown(int objects) {
  engine::testing::World world;
  engine::Object* root = engine::Object::Create("root");
  for (int i = 0; i < objects; ++i) engine::Object::Create("o", root)->AddComponent<PoolProbe>();
  world.StepFrames(1);
}

TEST(Pool, ATornDownWorldGivesEveryBlockBackAndBlocksComeInTheOrderAsked) {
  BuildAndTearDown(5000);
  const std::size_t slabs = engine::pool::SlabCount();
  BuildAndTearDown(5000);
  EXPECT_EQ(engine::pool::SlabCount(), slabs);
  if (slabs == 0) GTEST_SKIP() << "a sanitizer build: the general allocator stands in";
  // A size no engine object here takes: a fresh slab's blocks, one after the other.
  constexpr std::size_t kSize = 2032;
  void* a = engine::pool::Allocate(kSize);
  void* b = engine::pool::Allocate(kSize);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) - reinterpret_cast<std::uintptr_t>(a), kSize);
  engine::pool::Free(b, kSize);
  engine::pool::Free(a, kSize);
  EXPECT_EQ(engine::pool::Allocate(kSize), a);  // the last given back is the next handed out
  engine::pool::Free(a, kSize);
}

class OtherProbe : public engine::Component {};
class ThirdProbe : public engine::Component {};

// Objects under an inactive parent, three components each (their lists grow twice), counted as
// the heap malloc hands out: blocks the pool already holds cost it nothing.
std::size_t HeapGrowthMaking(engine::Object* parent, int objects) {
  const std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < objects; ++i) {
    engine::Object* o = engine::Object::Create("o", parent);
    o->AddComponent<PoolProbe>();
    o->AddComponent<OtherProbe>();
    o->AddComponent<ThirdProbe>();
  }
  return mallinfo2().uordblks - before;
}

TEST(Pool, ComponentListsComeFromThePoolAndKeepTheirComponentsThroughGrowthAndRemoval) {
  constexpr int kObjects = 2000;
  engine::testing::World world;
  engine::Object* warm = engine::Object::Create("warm");
  warm->SetActive(false);
  HeapGrowthMaking(warm, kObjects);
  engine::DestroyImmediate(warm);
  engine::Object* root = engine::Object::Create("root");
  root->SetActive(false);
  const std::size_t growth = HeapGrowthMaking(root, kObjects);
  if (engine::pool::SlabCount() > 0) {  // a sanitizer build uses the general allocator
    EXPECT_LT(growth, kObjects * 16u) << "a list from malloc would take at least 32 bytes an object";
  }
  // Lists grown, shrunk from the middle and grown again hold exactly what was put.
  for (const auto& child : root->children()) {
    engine::Object& o = *child;
    engine::DestroyImmediate(o.GetComponent<OtherProbe>());
    auto* extra = o.AddComponent<OtherProbe>();
    const std::vector<engine::Component*> list = o.components();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(dynamic_cast<PoolProbe*>(list[0]), nullptr);
    EXPECT_NE(dynamic_cast<ThirdProbe*>(list[1]), nullptr);
    EXPECT_EQ(list[2], extra);
  }
}

}  // namespace
