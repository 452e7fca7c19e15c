// The credits text cut into blocks of ten lines.
#include "src/hud/credits_panel.h"

#include <gtest/gtest.h>

namespace {

std::string Lines(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += (i > 1 ? "\n" : "") + std::to_string(i);
  return out;
}

TEST(CreditsBlocksTest, TenLinesABlock) {
  struct Case {
    std::string text;
    std::vector<std::string> blocks;
  } cases[] = {
      {"", {}},
      {Lines(10), {Lines(10)}},
      {Lines(10) + "\n", {Lines(10)}},  // a final newline adds no line
      {Lines(25), {Lines(10), "11\n12\n13\n14\n15\n16\n17\n18\n19\n20", "21\n22\n23\n24\n25"}},
      {"a\n\nb", {"a\n\nb"}},  // an empty line in the middle stays
  };
  for (const Case& c : cases) EXPECT_EQ(CreditsBlocks(c.text), c.blocks) << c.text;
}

}  // namespace
