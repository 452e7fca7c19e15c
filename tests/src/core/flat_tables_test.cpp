#include "src/core/flat_tables.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Random inserts and erases of a few hundred pointers (so probe runs collide, wrap around the
// table's end and are shifted back by erasures) agree with std::unordered_set at every step.
TEST(PointerSet, AgreesWithAStandardSetThroughRandomInsertsAndErases) {
  std::vector<int> storage(400);
  std::mt19937 rng(7);
  for (std::size_t round = 0; round < 4; ++round) {
    PointerSet<int> set;
    std::unordered_set<int*> ref;
    for (int step = 0; step < 20000; ++step) {
      int* p = &storage[rng() % storage.size()];
      if (rng() % 3 == 0) {
        ASSERT_EQ(set.erase(p), ref.erase(p)) << "step " << step;
      } else {
        ASSERT_EQ(set.insert(p), ref.insert(p).second) << "step " << step;
      }
      ASSERT_EQ(set.size(), ref.size());
      int* q = &storage[rng() % storage.size()];
      ASSERT_EQ(set.count(q), ref.count(q)) << "step " << step;
    }
    for (int& v : storage) ASSERT_EQ(set.count(&v), ref.count(&v));
    // Emptied one by one, then refilled after a clear.
    for (int* p : std::vector<int*>(ref.begin(), ref.end())) EXPECT_EQ(set.erase(p), 1u);
    EXPECT_TRUE(set.empty());
    for (int& v : storage) EXPECT_EQ(set.count(&v), 0u);
    for (int& v : storage) set.insert(&v);
    set.clear();
    EXPECT_TRUE(set.empty());
    for (int& v : storage) EXPECT_EQ(set.count(&v), 0u);
    EXPECT_TRUE(set.insert(&storage[3]));
    EXPECT_EQ(set.count(&storage[3]), 1u);
  }
}

TEST(PointerSet, NullAndDuplicatesAreRefused) {
  PointerSet<int> set;
  int a = 0, b = 0;
  EXPECT_EQ(set.count(&a), 0u);  // empty, no table yet
  EXPECT_EQ(set.erase(&a), 0u);
  EXPECT_FALSE(set.insert(nullptr));
  EXPECT_TRUE(set.insert(&a));
  EXPECT_FALSE(set.insert(&a));
  EXPECT_EQ(set.size(), 1u);
  EXPECT_EQ(set.count(nullptr), 0u);
  EXPECT_EQ(set.erase(nullptr), 0u);
  EXPECT_EQ(set.erase(&b), 0u);
  EXPECT_EQ(set.erase(&a), 1u);
  EXPECT_EQ(set.erase(&a), 0u);
}

struct IntHash {
  std::size_t operator()(int k) const { return static_cast<std::size_t>(k) * 1000003u; }
};

// The last value given to a key wins, as with std::unordered_map's operator[].
TEST(FlatMap, AgreesWithAStandardMapAcrossGrowthAndOverwrites) {
  FlatMap<int, int, IntHash> map;
  std::unordered_map<int, int> ref;
  std::mt19937 rng(11);
  for (int step = 0; step < 5000; ++step) {
    const int key = static_cast<int>(rng() % 1500) - 200;  // negative keys too
    const int value = static_cast<int>(rng());
    map[key] = value;
    ref[key] = value;
    ASSERT_EQ(map.size(), ref.size());
  }
  for (int key = -250; key < 1350; ++key) {
    const int* v = map.find(key);
    auto it = ref.find(key);
    ASSERT_EQ(v != nullptr, it != ref.end()) << key;
    if (v) {
      EXPECT_EQ(*v, it->second) << key;
    }
  }
  // operator[] on a missing key makes a default value.
  EXPECT_EQ(map[5000], 0);
  EXPECT_EQ(map.size(), ref.size() + 1);
}

// Clearing releases every value at once and leaves the map usable.
TEST(FlatMap, ClearReleasesValuesAndTheMapFillsAgain) {
  FlatMap<int, std::shared_ptr<int>, IntHash> map;
  auto held = std::make_shared<int>(3);
  EXPECT_EQ(map.find(1), nullptr);  // empty, no table yet
  for (int k = 0; k < 100; ++k) map[k] = held;
  EXPECT_EQ(held.use_count(), 101);
  map.clear();
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find(7), nullptr);
  map[7] = held;
  ASSERT_NE(map.find(7), nullptr);
  EXPECT_EQ(map.find(7)->get(), held.get());
  EXPECT_EQ(map.size(), 1u);
}

}  // namespace
