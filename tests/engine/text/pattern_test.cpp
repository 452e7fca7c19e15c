/*
 * Checks a regular expression wrapper by running FindAll, Search and Replace over small strings
 * and comparing the matches by position, length and group text. Group 0 is the whole match, and a
 * group that took no part reads as an empty string. The last test covers the option flags and the
 * UTF-8 helpers; it stands outside the namespace, so it spells out engine:: for what it uses.
 */
#include "engine/text/pattern.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string> Texts(const std::vector<Pattern::Match>& all, std::size_t group = 0) {
  std::vector<std::string> out;
  for (const Pattern::Match& m : all) out.push_back(m[group]);
  return out;
}

TEST(PatternTest, FindAllGivesEveryMatchWithPositionsAndGroups) {
  // Group 1 is the whole pair, 2 the name and 3 the value. A name needs at least one character, so
  // "&=skip" is passed over, while "&x=" at offset 6 matches with an empty value.
  Pattern query(R"([\?&](([^&=]+)=([^&=#]*)))");
  std::vector<Pattern::Match> all = query.FindAll("?dev=a&x=&=skip&y=2");
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(Texts(all, 2), (std::vector<std::string>{"dev", "x", "y"}));
  EXPECT_EQ(Texts(all, 3), (std::vector<std::string>{"a", "", "2"}));
  EXPECT_EQ(all[1].position, 6u);
  EXPECT_EQ(all[1].length, 3u);
  EXPECT_EQ(all[1].Text(), "&x=");
  EXPECT_TRUE(query.FindAll("no query here").empty());
}

TEST(PatternTest, GroupThatTookNoPartIsEmpty) {
  Pattern p("(a)|(b)");
  std::vector<Pattern::Match> all = p.FindAll("ba");
  ASSERT_EQ(all.size(), 2u);
  ASSERT_EQ(all[0].groups.size(), 3u);
  EXPECT_EQ(all[0][1], "");
  EXPECT_EQ(all[0][2], "b");
  EXPECT_EQ(all[1][1], "a");
  EXPECT_EQ(all[1][2], "");
}

TEST(PatternTest, EmptyMatchesMoveOnAndEnd) {
  // Without stepping past an empty match this would find the same spot forever.
  std::vector<Pattern::Match> all = Pattern("x*").FindAll("axxb");
  std::vector<std::size_t> positions;
  for (const Pattern::Match& m : all) positions.push_back(m.position);
  // An empty match before "a", then "xx" at 1, then empty ones before "b" and at the end of the
  // text.
  EXPECT_EQ(Texts(all), (std::vector<std::string>{"", "xx", "", ""}));
  EXPECT_EQ(positions, (std::vector<std::size_t>{0, 1, 3, 4}));
}

TEST(PatternTest, SearchFromAStartAndOnBytes) {
  Pattern frame(R"(\(frame ([0-9]+)\))");
  std::string text = "a (frame 12) b (frame 345)";
  auto first = frame.Search(text);
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)[1], "12");
  auto second = frame.Search(text, first->position + first->length);
  ASSERT_TRUE(second);
  EXPECT_EQ((*second)[1], "345");
  // One byte past the second opening parenthesis no complete frame is left, and a start beyond the
  // end finds nothing instead of failing.
  EXPECT_FALSE(frame.Search(text, second->position + 1));
  EXPECT_FALSE(frame.Search(text, text.size() + 5));
  // Bytes that are not UTF-8 and embedded zeros are ordinary text.
  std::string bytes("\xff\xfe" "ab\0cd", 7);
  auto m = Pattern("b.c").Search(bytes);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->position, 3u);
}

TEST(PatternTest, ReplaceKeepsTheTextBetweenMatches) {
  Pattern link("http[^\n]*");
  auto wrap = [](const Pattern::Match& m) { return "<" + m.Text() + ">"; };
  EXPECT_EQ(link.Replace("see http://a/b\nor https://c", wrap), "see <http://a/b>\nor <https://c>");
  EXPECT_EQ(link.Replace("nothing", wrap), "nothing");
  EXPECT_EQ(link.Replace("", wrap), "");
}

TEST(PatternTest, PatternThatDoesNotCompileThrows) {
  for (const char* bad : {"(", "[a-", "a{2,1}", "\\"}) EXPECT_THROW(Pattern{bad}, std::invalid_argument) << bad;
}

}  // namespace
}  // namespace engine

TEST(PatternTest, OptionsMakeItCaselessAndUtf8Aware) {
  struct Case {
    const char* pattern;
    unsigned options;
    const char* text;
    bool found;
  };
  using P = engine::Pattern;
  // The two-byte strings are the lower and upper case of one letter. Without kUtf each byte counts
  // as a character, so case folding misses the pair and "^.$" cannot span it.
  for (const Case& c : {Case{"bad", 0, "BAD", false}, Case{"bad", P::kCaseless, "BAD", true},
                        Case{"\xc3\xa4rger", P::kCaseless, "\xc3\x84RGER", false},
                        Case{"\xc3\xa4rger", P::kCaseless | P::kUtf, "\xc3\x84RGER", true},
                        Case{"^.$", 0, "\xc3\xa4", false}, Case{"^.$", P::kUtf, "\xc3\xa4", true}})
    EXPECT_EQ(P(c.pattern, c.options).Contains(c.text), c.found) << c.pattern << " " << c.text;
  EXPECT_THROW(P("a", P::kUtf).Contains("a\xff"), std::invalid_argument);
  // The empty matches fall before and after the letter; stepping by single bytes would put a star
  // inside it.
  EXPECT_EQ(P("x?", P::kUtf).Replace("\xc3\xa4", [](const P::Match&) { return std::string("*"); }), "*\xc3\xa4*");
  // Plain parentheses stop capturing under this option, which leaves group 0 alone.
  EXPECT_EQ(P("(a)", P::kNoAutoCapture).Search("a")->groups.size(), 1u);
  EXPECT_TRUE(engine::IsValidUtf8("\xe2\x82\xac"));
  EXPECT_FALSE(engine::IsValidUtf8("\xed\xa0\x80"));  // a surrogate
  EXPECT_EQ(engine::RepairUtf8("a\xc3"), "a\xef\xbf\xbd");
}
