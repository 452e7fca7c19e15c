// The server's banned-word matcher on the client filter's case tables.
#include "server/api/banned_words.h"

#include <gtest/gtest.h>

#include "src/social/banned_word_cases.h"

namespace server {
namespace {

TEST(BannedWordsTest, TheClientFiltersCasesHold) {
  for (const auto& c : banned_word_cases::TestCases())
    EXPECT_EQ(BannedWords(c.words).Holds(c.text, c.trimSpace), c.holds) << c.text;
  for (const auto& c : banned_word_cases::MaskCases())
    EXPECT_EQ(BannedWords(c.words).Mask(c.text), c.masked) << c.text;
}

TEST(BannedWordsTest, AListOfTenThousandWordsStillFindsItsLastWord) {
  const BannedWords words(banned_word_cases::ManyWords());
  // The same word is found in capitals here and in small letters below, so letter case does not
  // count; qword99999 shares its first nine characters and must still miss.
  EXPECT_TRUE(words.Holds("so QWORD9999X here", false));
  EXPECT_FALSE(words.Holds("so qword99999 here", false));
  // The ten matched characters become one star, not one star each.
  EXPECT_EQ(words.Mask("a qword9999x b"), "a * b");
}

}  // namespace
}  // namespace server
