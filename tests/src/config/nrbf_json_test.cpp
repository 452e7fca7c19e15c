/*
 * Checks that printing a value tree repeats shared nodes in full but gives up with an error once a
 * limit on values is passed.
 */
#include <gtest/gtest.h>

#include "engine/nrbf/value.h"
#include "src/config/nrbf_json.h"

using engine::nrbf::Array;
using engine::nrbf::Value;

namespace {

// Each array holds the next one twice: 40 levels are 2^40 values when printed in full.
Value DoublingChain(int depth) {
  Value next = Value::Int32(7);
  for (int i = 0; i < depth; ++i) {
    auto a = std::make_shared<Array>();
    // Both items share one array, so 40 levels take only 40 arrays in memory while their printed
    // form doubles at each level.
    a->items = {next, next};
    next = Value::FromArray(a);
  }
  return next;
}

TEST(TreeToJson, SharedNodesArePrintedWithinABudget) {
  auto small = Bellmeadow::Config::TreeToJson(DoublingChain(3));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->dump(), "[[[7,7],[7,7]],[[7,7],[7,7]]]");

  std::string error;
  EXPECT_FALSE(Bellmeadow::Config::TreeToJson(DoublingChain(40), &error, 1000));
  EXPECT_NE(error.find("too many values"), std::string::npos);
}

}  // namespace
