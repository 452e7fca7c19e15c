// JSON trees on the engine's pool: their blocks come from it, a tree made on one thread is freed
// on another, a thread that ends leaves its blocks to the next one, and trees copy, move and
// convert to and from the library's plain tree unchanged.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/json.h"
#include "engine/core/json_free.h"
#include "engine/core/pool.h"
#include "engine/core/pool_stats.h"

namespace engine::json {
namespace {

// A request's parameters, as features make them.
Json Parameters(int i) { return Json::array({i, "text", Json::object({{"id", i}, {"name", "a longer name than fits inline"}})}); }

// A tree of `things` records, as an answer's payload (its outer list larger than the pool's sizes).
Json Payload(int things) {
  Json list = Json::array();
  for (int i = 0; i < things; ++i) list.push_back({{"id", i}, {"cells", {i, i + 1}}, {"kind", "tree"}});
  return Json{{"code", 0}, {"things", std::move(list)}};
}

TEST(JsonPool, ParameterTreesTakeTheirNodesFromThePool) {
  std::vector<Json> warm;
  for (int i = 0; i < 200; ++i) warm.push_back(Parameters(i));
  warm.clear();
  std::vector<Json> trees;
  trees.reserve(200);
  const std::size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 200; ++i) trees.push_back(Parameters(i));
  const std::size_t growth = mallinfo2().uordblks - before;
  if (pool::SlabCount() == 0) GTEST_SKIP() << "a sanitizer build: the general allocator stands in";
  // Each tree's one long text is the general allocator's; its eight nodes and lists are not.
  EXPECT_LE(growth, 200u * 64u);
  EXPECT_EQ(trees[7].dump(), R"([7,"text",{"id":7,"name":"a longer name than fits inline"}])");
}

// A big payload's records (eight members each, lists longer than the pool takes) give their
// member lists back to the general allocator when the tree goes; the pool keeps only the nodes.
TEST(JsonPool, LongListsOfABigTreeGoBackToTheGeneralAllocator) {
  constexpr int kRecords = 4000;
  const std::size_t idleBefore = pool::IdleBytes();
  {
    Json records = Json::array();
    for (int i = 0; i < kRecords; ++i)
      records.push_back({{"a", i}, {"b", i}, {"c", i}, {"d", i}, {"e", i}, {"f", i}, {"g", i}, {"h", i}});
    EXPECT_EQ(records[kRecords - 1]["h"], kRecords - 1);
    EXPECT_GT(sizeof(Json::object_t::value_type) * 8, kPooledTreeBlock);
  }
  if (pool::SlabCount() == 0) GTEST_SKIP() << "a sanitizer build: the general allocator stands in";
  // Each record's node (32 bytes) stays on the pool's lists, and a few slabs' uncarved ends; its
  // 384-byte member list does not.
  EXPECT_LT(pool::IdleBytes() - idleBefore, kRecords * 192u);
}

// Trees made on a thread of their own and freed on this one, and the reverse, big and small.
TEST(JsonPool, TreesMadeOnOneThreadAreFreedOnAnother) {
  for (int things : {1, 20000}) {
    Json made;
    std::thread([&] { made = Payload(things); }).join();
    ASSERT_EQ(made["things"].size(), static_cast<std::size_t>(things));
    EXPECT_EQ(made["things"].back()["cells"][1], things);
    made = nullptr;  // the blocks join this thread's lists

    // This thread's freed blocks serve a new tree here, and the tree made here goes on another.
    Json here = Payload(things);
    std::thread([tree = std::move(here)]() mutable {
      EXPECT_EQ(tree["things"][0]["kind"], "tree");
      FreeTree(tree);
      Json again = Payload(3);  // built from the blocks just given back
      EXPECT_EQ(again.dump(), Payload(3).dump());
    }).join();
  }
}

TEST(JsonPool, AThreadThatEndsLeavesItsBlocksToTheNext) {
  std::size_t firstSlabs = 0, secondSlabs = 0;
  std::thread([&] {
    Json tree = Payload(2000);
    tree = nullptr;
    firstSlabs = pool::SlabCount();
  }).join();
  if (firstSlabs == 0) GTEST_SKIP() << "a sanitizer build: the general allocator stands in";
  std::string text;
  std::thread([&] {
    Json tree = Payload(2000);
    text = tree.dump();
    secondSlabs = pool::SlabCount();
  }).join();
  EXPECT_EQ(secondSlabs, 0u) << "the second thread's tree took new slabs instead of the first thread's blocks";
  EXPECT_EQ(text, Payload(2000).dump());
}

TEST(JsonPool, CopiesMovesAndConversionsKeepTreesAndTheirOrder) {
  const std::string text = R"({"z":1,"a":[1,-2,3.5,"x",null,true],"m":{"b":{},"a":[]},"s":"a text longer than sixteen"})";
  const Json tree = ParseJson(text).value;
  ASSERT_EQ(tree.dump(), text);

  Json copy = tree;
  Json moved = std::move(copy);
  EXPECT_EQ(moved, tree);
  EXPECT_TRUE(copy.is_null());
  Json swapped = Json::array();
  swapped.swap(moved);
  EXPECT_EQ(swapped.dump(), text);
  EXPECT_EQ(moved, Json::array());

  // The library's own ordered tree and its sorted one, both ways: same values, same bytes.
  const nlohmann::ordered_json plain = tree;
  EXPECT_EQ(plain.dump(), text);
  EXPECT_EQ(Json(plain), tree);
  const nlohmann::json sorted = nlohmann::json::parse(text);
  EXPECT_EQ(Json(sorted).dump(), sorted.dump());
  EXPECT_EQ(Json(sorted)["a"], tree["a"]);

  // Containers taken out of a tree and put back.
  Json::array_t items = std::move(swapped["a"].get_ref<Json::array_t&>());
  EXPECT_EQ(items.size(), 6u);
  Json back(std::move(items));
  EXPECT_EQ(back, tree["a"]);
  EXPECT_EQ(tree["a"].get<std::vector<Json>>().size(), 6u);
}

}  // namespace
}  // namespace engine::json
