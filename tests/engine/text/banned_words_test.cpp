// The banned-word matcher the client's filter and the server's checks share.
#include "engine/text/banned_words.h"

#include <gtest/gtest.h>

#include "engine/text/banned_word_cases.h"

namespace engine {
namespace {

TEST(BannedWordsTest, TheSharedCasesHold) {
  for (const auto& c : banned_word_cases::TestCases())
    EXPECT_EQ(BannedWords(c.words).Holds(c.text, c.trimSpace), c.holds) << c.text;
  for (const auto& c : banned_word_cases::MaskCases())
    EXPECT_EQ(BannedWords(c.words).Mask(c.text), c.masked) << c.text;
}

TEST(BannedWordsTest, AListOfTenThousandWordsStillFindsItsLastWord) {
  const BannedWords words(banned_word_cases::ManyWords());
  EXPECT_TRUE(words.Holds("so QWORD9999X here", false));
  EXPECT_FALSE(words.Holds("so qword99999 here", false));
  EXPECT_EQ(words.Mask("a qword9999x b"), "a * b");
  EXPECT_EQ(words.MaskLiterals("a qword9999x b"), "a * b");
}

TEST(BannedWordsTest, LiteralsMaskAsOneAlternation) {
  // Empty and ill-formed words are left out; "." is no wild card.
  const BannedWords words({"a.b", "bad", "", "x\xff"});
  EXPECT_EQ(words.MaskLiterals("A.B axb BAD x"), "* axb * x");
  EXPECT_TRUE(words.leftOut().empty());
  EXPECT_TRUE(BannedWords().empty());
  EXPECT_TRUE(BannedWords({"", "x\xff"}).empty());
}

}  // namespace
}  // namespace engine
