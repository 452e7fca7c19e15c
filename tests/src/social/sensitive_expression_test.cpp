// The client's banned-word filter: which list each call reads, a list set anew, the symbol trim.
// The matching rules themselves are the shared matcher's (tests/engine/text).
#include "src/social/sensitive_expression.h"

#include <gtest/gtest.h>

namespace {

TEST(SensitiveExpressionTest, NamesAreTestedOnTheNameListAndTextsOnTheGeneralList) {
  const SensitiveExpression filter({"rude"}, {"staff"});
  struct Case {
    const char* text;
    bool isName, trimSpace, holds;
  } cases[] = {
      {"so RUDE", false, false, true},  {"so RUDE", true, false, false},  {"Staff", true, false, true},
      {"Staff", false, false, false},   {"s t a f f", true, true, true},  {"s t a f f", true, false, false},
      {"", false, false, false},        {"ok\xff", true, false, true},
  };
  for (const Case& c : cases) EXPECT_EQ(filter.IsSensitive(c.text, c.isName, c.trimSpace), c.holds) << c.text;
  // Only the general list masks.
  EXPECT_EQ(filter.ConvertWordWithFilter("rude staff"), "* staff");
  EXPECT_EQ(filter.WordsFilter("Rude staff"), "* staff");
}

TEST(SensitiveExpressionTest, AListAssignedAnewIsCompiledAtItsNextUse) {
  SensitiveExpression filter({"old"}, {});
  EXPECT_TRUE(filter.IsSensitive("old", false, false));
  filter.words = {"new"};
  EXPECT_FALSE(filter.IsSensitive("old", false, false));
  EXPECT_EQ(filter.ConvertWordWithFilter("new old"), "* old");
}

TEST(SensitiveExpressionTest, SymbolTrim) {
  EXPECT_EQ(SensitiveExpression::trimSpecificSymbol("a b,c!\n\x01\xc3\xa4"), "abc\n\xc3\xa4");
}

}  // namespace
