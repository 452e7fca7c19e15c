// The block pool under objects and components: a torn-down world gives every block back, so the
// next world of the same size takes no new slab; blocks of one size come in the order asked.
#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
