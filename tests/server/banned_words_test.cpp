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

}  // namespace
}  // namespace server
