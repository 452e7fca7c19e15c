// The client's banned-word filter on the shared case tables, plus the table-fed lists.
#include "src/social/sensitive_expression.h"

#include <gtest/gtest.h>

#include "src/social/banned_word_cases.h"

namespace {

TEST(SensitiveExpressionTest, TheTestCasesHoldForBothListsIndependently) {
  for (const auto& c : banned_word_cases::TestCases()) {
    SensitiveExpression general(c.words, {});
    SensitiveExpression names({}, c.words);
    EXPECT_EQ(general.IsSensitive(c.text, false, c.trimSpace), c.holds) << c.text;
    EXPECT_EQ(names.IsSensitive(c.text, true, c.trimSpace), c.holds) << c.text;
    if (!c.text.empty() && c.text != "bad\xff") {
      EXPECT_FALSE(names.IsSensitive(c.text, false, c.trimSpace)) << c.text;
    }
  }
}

TEST(SensitiveExpressionTest, TheMaskCasesHoldAndTheNameListNeverMasks) {
  for (const auto& c : banned_word_cases::MaskCases()) {
    EXPECT_EQ(SensitiveExpression(c.words, {}).ConvertWordWithFilter(c.text), c.masked) << c.text;
    EXPECT_EQ(SensitiveExpression({}, c.words).ConvertWordWithFilter(c.text), engine::RepairUtf8(c.text)) << c.text;
  }
}

TEST(SensitiveExpressionTest, AListOfTenThousandWordsStillFindsItsLastWord) {
  const SensitiveExpression filter(banned_word_cases::ManyWords(), {});
  EXPECT_TRUE(filter.IsSensitive("so QWORD9999X here", false, false));
  EXPECT_FALSE(filter.IsSensitive("so qword99999 here", false, false));
  EXPECT_EQ(filter.ConvertWordWithFilter("a qword9999x b"), "a * b");
}

TEST(SensitiveExpressionTest, WordsFilterAndSymbolTrim) {
  SensitiveExpression filter({"a.b", "bad"}, {});
  EXPECT_EQ(filter.WordsFilter("A.B axb BAD"), "* axb *");
  EXPECT_EQ(filter.getPattern(), "a\\.b|bad");
  EXPECT_EQ(SensitiveExpression::trimSpecificSymbol("a b,c!\n\x01\xc3\xa4"), "abc\n\xc3\xa4");
}

}  // namespace
