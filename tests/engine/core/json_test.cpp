/*
 * Checks how JSON text becomes a Json tree, how trees fill C++ structs and are written back, and
 * how trees are emptied and freed. The struct tests go from text through Parse to FromJson or
 * FromJsonTaking, and compare both the value and the error, which names the path of the bad
 * member. The parser tests take the library's own parser as the reference: SameTree compares
 * ParseJson with it over a shared list of texts. LazyDocument may decline a text, in which case
 * ParseJson decides, but what it accepts must give the same tree.
 */
#include "engine/core/json.h"
#include "engine/core/json_free.h"
#include "engine/core/json_lazy.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine::json {
namespace {

// The default of count is 1, not 0, so a member that was absent can be told from one that was read
// as 0 or cleared.
struct Reward {
  int itemId = 0;
  int count = 1;
  bool operator==(const Reward&) const = default;
};
// The order of the names is the order ToJson writes them in, and
// ToJsonWritesDeclaredOrderAndReadsBack compares that text byte for byte.
BM_FIELDS(Reward, itemId, count)

struct Player {
  int userId = 0;
  std::int64_t gold = 0;
  // Like the default name "guest", a value other than zero, which shows whether an absent member
  // keeps its initializer.
  float speed = 1.5f;
  double ratio = 0;
  bool vip = false;
  std::string name = "guest";
  std::vector<Reward> rewards;
  std::map<std::string, int> flags;
  // JSON keys are text, so the keys are converted both ways: "-4" in the text is -4 in the map,
  // and a key such as "x" is an error.
  std::map<int, Reward> byId;
  // Empty when the member is absent; an empty one is written as null.
  std::optional<int> level;
  // Takes a value of any shape unconverted, with its members in the order of the text.
  Json extra;
  bool operator==(const Player&) const = default;
};
BM_FIELDS(Player, userId, gold, speed, ratio, vip, name, rewards, flags, byId, level, extra)

Json Parse(const char* text) {
  ParseResult r = ParseJson(text);
  // A bad text marks the test as failed but doesn't stop it: the caller goes on with the null
  // value that a failed ParseJson leaves.
  EXPECT_TRUE(r.ok()) << r.error;
  return r.value;
}

TEST(JsonTest, AbsentAndNullMembersKeepDefaults) {
  Player p;
  // Null counts as absent, so the name stays "guest" and the list stays empty, and a key that
  // Player doesn't have is skipped without an error.
  ASSERT_TRUE(FromJson(Parse(R"({"userId": 5, "name": null, "rewards": null, "unknown": [1, 2]})"), p));
  EXPECT_EQ(p.userId, 5);
  EXPECT_EQ(p.name, "guest");
  EXPECT_EQ(p.speed, 1.5f);
  EXPECT_TRUE(p.rewards.empty());
  EXPECT_FALSE(p.level.has_value());
  EXPECT_TRUE(p.extra.is_null());
}

TEST(JsonTest, TakingReadsAsCopyingAndMovesRawMembers) {
  // Several members need a conversion (a number for a text, a text for a number, a text key for an
  // int), so the two ways of reading are compared on more than plain copies.
  const char* text = R"({"userId": 3, "name": 12, "rewards": [{"itemId": 1}], "flags": {"a": "5"},
                          "byId": {"2": {"count": 9}}, "level": "", "extra": {"z": [1, {"y": null}], "a": 2}})";
  Player copied, taken;
  Json source = Parse(text);
  ASSERT_TRUE(FromJson(source, copied));
  ASSERT_TRUE(FromJsonTaking(Parse(text), taken));
  EXPECT_EQ(taken, copied);
  EXPECT_EQ(taken.extra.begin().key(), "z");  // raw members keep their order

  Json given = Parse(R"({"extra": {"k": 1}})");
  // The tree is given up by std::move but stays in scope, so the test can look at what was left in
  // it.
  ASSERT_TRUE(FromJsonTaking(std::move(given), taken));
  EXPECT_EQ(taken.extra, Json::object({{"k", 1}}));
  EXPECT_TRUE(given["extra"].is_null());  // moved, not copied

  Player kept = taken;
  // The read fails as a whole: extra is valid and comes first in the text, yet the bad userId must
  // keep it out of the target too.
  Result bad = FromJsonTaking(Parse(R"({"extra": [1], "userId": "x"})"), taken);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error, R"(userId: expected int, got string "x")");
  EXPECT_EQ(taken, kept);
}

TEST(JsonTest, ReadsEveryMemberKind) {
  Player p;
  // 9000000000 doesn't fit in 32 bits, so gold must be read as a 64-bit integer all the way. The
  // keys of flags are out of order because the map sorts them, while extra must keep "z" before
  // "a".
  Result r = FromJson(Parse(R"({
    "userId": 7, "gold": 9000000000, "speed": 2.25, "ratio": 0.5, "vip": true, "name": "Ann",
    "rewards": [{"itemId": 1, "count": 3}, {"itemId": 2}],
    "flags": {"b": 1, "a": 2},
    "byId": {"10": {"itemId": 10, "count": 4}},
    "level": 12,
    "extra": {"z": 1, "a": [true]}
  })"), p);
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(p.userId, 7);
  EXPECT_EQ(p.gold, 9000000000);
  EXPECT_EQ(p.speed, 2.25f);
  EXPECT_EQ(p.ratio, 0.5);
  EXPECT_TRUE(p.vip);
  EXPECT_EQ(p.name, "Ann");
  EXPECT_EQ(p.rewards, (std::vector<Reward>{{1, 3}, {2, 1}}));  // element defaults apply too
  EXPECT_EQ(p.flags, (std::map<std::string, int>{{"a", 2}, {"b", 1}}));
  EXPECT_EQ(p.byId, (std::map<int, Reward>{{10, {10, 4}}}));
  EXPECT_EQ(p.level, 12);
  EXPECT_EQ(p.extra.dump(), R"({"z":1,"a":[true]})");  // kept raw, in order
}

// One row: a JSON text, whether it converts to T, and what the target holds afterwards.
template <class T>
struct Conversion {
  const char* json;
  bool ok;
  T value;  // expected value when ok; the untouched preset otherwise
};

template <class T>
void CheckConversions(T preset, const std::vector<Conversion<T>>& cases) {
  for (const auto& c : cases) {
    // Each row starts again from the preset, so a failed read that wrote something shows up, as
    // does a null that changed the value. A preset that equals a row's converted value would hide
    // a read that did nothing.
    T v = preset;
    Result r = FromJson(Parse(c.json), v);
    EXPECT_EQ(r.ok(), c.ok) << c.json << " -> " << r.error;
    EXPECT_EQ(v, c.value) << c.json;
  }
}

TEST(JsonTest, ConversionsToInt) {
  // Text is trimmed and may be empty, which reads as 0. A fraction is accepted only when it is
  // zero and the value is a JSON number: 3.0 reads as 3, but 2.5 and the text "1.5" fail. Null
  // succeeds and leaves the 9. Numbers beyond 32 bits fail instead of wrapping.
  CheckConversions<int>(9, {
                               {"5", true, 5},
                               {"-5", true, -5},
                               {R"("12")", true, 12},
                               {R"(" 7 ")", true, 7},
                               {R"("")", true, 0},
                               {"3.0", true, 3},
                               {"null", true, 9},
                               {"2147483647", true, 2147483647},
                               {"3000000000", false, 9},
                               {"-3000000000", false, 9},
                               {"2.5", false, 9},
                               {R"("abc")", false, 9},
                               {R"("1.5")", false, 9},
                               {"true", false, 9},
                               {"[]", false, 9},
                           });
}

TEST(JsonTest, ConversionsToLong) {
  // 9223372036854775808 is one more than INT64_MAX and parses as an unsigned integer, so it must
  // be refused by range and not turn into a negative number.
  CheckConversions<std::int64_t>(9, {
                                        {"3000000000", true, 3000000000},
                                        {R"("9000000000")", true, 9000000000},
                                        {R"("")", true, 0},
                                        {"-9223372036854775808", true, INT64_MIN},
                                        {"9223372036854775808", false, 9},
                                        {"1e19", false, 9},
                                        {R"("12x")", false, 9},
                                    });
}

TEST(JsonTest, ConversionsToFloatingAndBool) {
  // 1e39 is a valid double but larger than the greatest float, about 3.4e38; it must fail and not
  // become infinity.
  CheckConversions<float>(9.0f, {
                                    {"2", true, 2.0f},
                                    {"0.1", true, 0.1f},
                                    {R"("1.5")", true, 1.5f},
                                    {R"("")", true, 0.0f},
                                    {"1e39", false, 9.0f},
                                    {R"("x")", false, 9.0f},
                                    {"false", false, 9.0f},
                                });
  // Text may hold group commas: "1,000.5" reads as 1000.5.
  CheckConversions<double>(9.0, {
                                    {"1", true, 1.0},
                                    {R"("2.25")", true, 2.25},
                                    {R"("")", true, 0.0},
                                    {R"("1,000.5")", true, 1000.5},
                                    {R"("x")", false, 9.0},
                                });
  // Besides true and false only the integers 0 and 1 convert. 1.0 fails although it equals 1,
  // because it is parsed as a floating-point number.
  CheckConversions<bool>(true, {
                                   {"false", true, false},
                                   {"0", true, false},
                                   {"1", true, true},
                                   {"2", false, true},
                                   {"1.0", false, true},
                                   {R"("true")", false, true},
                               });
}

TEST(JsonTest, ConversionsToText) {
  // Numbers turn into text, but a double is written with 15 significant digits, so
  // 0.30000000000000004 becomes "0.3" and can't be read back exactly. A bool has no text form
  // here.
  CheckConversions<std::string>("-", {
                                         {R"("a")", true, "a"},
                                         {"5", true, "5"},
                                         {"-3", true, "-3"},
                                         {"18446744073709551615", true, "18446744073709551615"},
                                         {"1.5", true, "1.5"},
                                         {"0.30000000000000004", true, "0.3"},
                                         {"true", false, "-"},
                                         {"{}", false, "-"},
                                     });
}

TEST(JsonTest, MismatchNamesPathAndLeavesTargetUntouched) {
  struct Case {
    const char* json;
    const char* error;
  };
  // A path joins members with dots, puts list positions in brackets and adds map keys like
  // members, as in "byId.7.count". A mismatch at the top has no path and is named "(root)".
  const std::vector<Case> cases = {
      {R"({"userId": 3, "rewards": [{"itemId": 1}, {"itemId": "x"}]})",
       R"(rewards[1].itemId: expected int, got string "x")"},
      {R"({"byId": {"7": {"count": "z"}}})", R"(byId.7.count: expected int, got string "z")"},
      {R"({"byId": {"x": {}}})", R"(byId.x: expected int key, got "x")"},
      {R"({"rewards": {"itemId": 1}})", "rewards: expected array, got object"},
      {R"({"flags": {"a": [1]}})", "flags.a: expected int, got array"},
      {R"({"vip": 2})", "vip: expected bool, got number 2"},
      {R"({"level": "high"})", R"(level: expected int, got string "high")"},
      {R"({"speed": 1e300})", "speed: expected float, got number 1e+300 (out of range)"},
      {"[1]", "(root): expected object, got array"},
  };
  for (const Case& c : cases) {
    Player p;
    // Neither value is the default, so a partly applied read is visible: the first row holds a
    // valid userId of 3 before its bad reward, and 42 must still be there afterwards.
    p.userId = 42;
    p.rewards = {{5, 5}};
    Result r = FromJson(Parse(c.json), p);
    EXPECT_FALSE(r.ok()) << c.json;
    EXPECT_EQ(r.error, c.error) << c.json;
    EXPECT_EQ(p.userId, 42) << c.json;
    EXPECT_EQ(p.rewards, (std::vector<Reward>{{5, 5}})) << c.json;
  }
}

TEST(JsonTest, MembersInAnyOrder) {
  std::vector<Reward> list;
  // The second record starts with an unknown member and the third has no itemId, so neither a
  // record's position nor its member count can stand for the names.
  ASSERT_TRUE(FromJson(Parse(R"([{"count": 2, "itemId": 1}, {"x": 0, "itemId": 3, "count": 4}, {"count": 5}])"), list));
  EXPECT_EQ(list, (std::vector<Reward>{{1, 2}, {3, 4}, {0, 5}}));
}

TEST(JsonTest, TopLevelContainers) {
  std::vector<Reward> list;
  ASSERT_TRUE(FromJson(Parse(R"([{"itemId": 1}, {"itemId": 2, "count": 0}])"), list));
  EXPECT_EQ(list, (std::vector<Reward>{{1, 1}, {2, 0}}));
  // When the root is a list, the path starts with the bracket and no dot.
  Result r = FromJson(Parse(R"([{"itemId": 1}, 5])"), list);
  EXPECT_EQ(r.error, "[1]: expected object, got number 5");
}

TEST(JsonTest, ToJsonWritesDeclaredOrderAndReadsBack) {
  Player p;
  p.userId = 3;
  p.gold = 9000000000;
  // Must be written as 0.1; widening the float to double first would put 0.10000000149011612 in
  // the text.
  p.speed = 0.1f;
  p.rewards = {{1, 2}};
  p.flags = {{"k", 1}};
  p.byId = {{-4, {4, 4}}};
  p.extra = Parse(R"({"y": 1, "x": 2})");
  Json j = ToJson(p);
  EXPECT_EQ(j.dump(),
            R"({"userId":3,"gold":9000000000,"speed":0.1,"ratio":0.0,"vip":false,"name":"guest",)"
            R"("rewards":[{"itemId":1,"count":2}],"flags":{"k":1},"byId":{"-4":{"itemId":4,"count":4}},)"
            R"("level":null,"extra":{"y":1,"x":2}})");
  Player back;
  // Reads back from the dumped text and not from j, so the number and key texts are tested as well
  // as the tree.
  ASSERT_TRUE(FromJson(ParseJson(j.dump()).value, back));
  EXPECT_EQ(back, p);
}

TEST(JsonTest, ParseJsonReportsPositionInsteadOfThrowing) {
  ParseResult ok = ParseJson(R"({"b": 1, "a": 2})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok.value.begin().key(), "b");

  struct Case {
    const char* text;
    std::size_t position;
  };
  // Positions are zero-based offsets of the first character that can't be accepted: in {"a":1,}
  // that is the closing brace at 7. A text that ends too early reports its length, so "[1,2" gives
  // 4. A number that is too large reports where it starts.
  const std::vector<Case> bad = {{R"({"a":1,})", 7}, {"[1,2", 4}, {"", 0}, {"{\"a\" 1}", 5}, {"[1] x", 4},
                                 {"[1, 1e400]", 4}};  // too large for a double
  for (const Case& c : bad) {
    ParseResult r = ParseJson(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    EXPECT_FALSE(r.error.empty()) << c.text;
    EXPECT_EQ(r.position, c.position) << c.text << ": " << r.error;
    EXPECT_TRUE(r.value.is_null());
  }
}

// Same types all the way down (1 unsigned and 1 signed compare equal as values) and same text.
::testing::AssertionResult SameTree(const Json& a, const Json& b) {
  if (a.type() != b.type()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump() << ": types differ";
  if (a.is_structured()) {
    // The sizes must agree before the walk, because the loop tests only the end of a while it
    // advances both iterators.
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    auto ib = b.begin();
    for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
      // Keys are compared position by position, so the same members in another order count as a
      // different tree.
      if (a.is_object() && ia.key() != ib.key()) return ::testing::AssertionFailure() << ia.key() << " vs " << ib.key();
      if (auto r = SameTree(*ia, *ib); !r) return r;
    }
  }
  // The text tells apart values that compare equal, such as 0.0 and -0.0.
  if (a.dump() != b.dump()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
  return ::testing::AssertionSuccess();
}

// Texts of every kind the two parsers must read alike.
std::vector<std::string> ReaderTexts() {
  std::string wide = "{";
  // Forty members share thirty names, so k0 to k9 come twice: k0 must stay first and hold 30, its
  // later value.
  for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 30) + "\":" + std::to_string(i) + ",";
  wide += "\"last\":{\"k1\":[1],\"k1\":[2]}}";
  std::string mixedDeep;
  // Each round opens an object and an array, two levels, so half of kMaxDepth rounds go up to the
  // limit but not past it.
  for (int i = 0; i < kMaxDepth / 2; ++i) mixedDeep += "{\"a\":[";
  mixedDeep += "-1";
  for (int i = 0; i < kMaxDepth / 2; ++i) mixedDeep += "]}";
  // The length given with "[1]\0" is needed: without it the string would stop at the zero byte and
  // be a valid text.
  const std::vector<std::string> texts = {
      // Repeated keys keep the first position and the last value, also in wide and nested objects.
      R"({"a":1,"b":2,"a":3})", R"({"a":{"x":1},"b":0,"a":{"y":2}})", wide,
      // Numbers: unsigned and signed integers, the integer limits, -0, floats, underflow.
      "[0,-1,1,18446744073709551615,9223372036854775807,-9223372036854775808,-9223372036854775809]",
      "-0", "[-0]", "{\"a\":-0}", "[-0.0,-0e1,-0.5,0.1,1E2,1e-400,2.5e-3]", "18446744073709551616",
      "[1.7976931348623157e308,123456789012345678901234567890]",
      // Text: escapes, pairs and lone halves of surrogates, raw UTF-8, broken UTF-8, control bytes.
      R"("a\"b\\c\/\n\t\u0000\u00e9")", R"("\ud83d\ude00")", R"("\udc00")", R"("\ud800")", R"("\ud800\u0041")",
      "\"\xc3\xa9\"", "\"\xff\"", "\"\xed\xa0\x80\"", "\"a\x01\"", "\"2026-01-02 x-0\"",
      // Layout: a byte-order mark, white space, scalars at the root, empty containers, bad texts.
      "\xEF\xBB\xBF{}", " \t\n{ \"a\" : [ ] }\r\n", "true", "null", "\"x\"", "5", "[[],{},[{}]]", mixedDeep,
      "[1,]", "{\"a\":}", "01", "[1 2]", "nul", "{\"a\":1}}", std::string("[1]\0", 4), "[\"a\"]x"};
  return texts;
}

TEST(JsonTest, ParseJsonReadsEveryTextAsTheLibraryParser) {
  for (const std::string& text : ReaderTexts()) {
    ParseResult r = ParseJson(text);
    Json expected;
    bool accepted = true;
    // The library reports a bad text by throwing; the flag turns that into something to compare
    // with ok().
    try {
      expected = Json::parse(text);
    } catch (const Json::exception&) {
      accepted = false;
    }
    // ASSERT, because once the two parsers disagree there may be no tree to compare.
    ASSERT_EQ(r.ok(), accepted) << text << ": " << r.error;
    if (accepted) {
      EXPECT_TRUE(SameTree(r.value, expected)) << text;
    }
  }
}

TEST(JsonTest, ParseJsonKeepsLargeObjectsInTextOrder) {
  // Many members, one repeated near the end: order and values as the library parser gives them.
  std::string text = "{";
  // Keys run from 4999 down to 0, so the text order is neither ascending nor alphabetical and a
  // parser that sorted would be noticed. The later "17" replaces a value in place, which leaves
  // 5000 members plus "tail".
  for (int i = 0; i < 5000; ++i) text += "\"" + std::to_string(4999 - i) + "\":{\"v\":" + std::to_string(i) + "},";
  text += "\"17\":\"again\",\"tail\":[]}";
  ParseResult r = ParseJson(text);
  ASSERT_TRUE(r) << r.error;
  EXPECT_TRUE(SameTree(r.value, Json::parse(text)));
  ASSERT_EQ(r.value.size(), 5001u);
  EXPECT_EQ(r.value.begin().key(), "4999");
  EXPECT_EQ(r.value["17"], "again");
  EXPECT_EQ(std::prev(r.value.end()).key(), "tail");
}

TEST(JsonTest, ParseJsonRefusesDeepNesting) {
  // The brackets are balanced, so depth is the only reason to refuse this text. The error points
  // at the first bracket too many, whose zero-based offset is kMaxDepth.
  std::string deep(kMaxDepth + 1, '[');
  deep += std::string(kMaxDepth + 1, ']');
  ParseResult r = ParseJson(deep);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.position, static_cast<std::size_t>(kMaxDepth));

  std::string fine(kMaxDepth, '[');
  fine += std::string(kMaxDepth, ']');
  EXPECT_TRUE(ParseJson(fine).ok());
  EXPECT_TRUE(ParseJson("\"" + std::string(1000, '[') + "\"").ok());  // brackets inside text don't nest
}

// The tree of a value of a read text, built in a fresh place.
Json FreshTree(simdjson::dom::element value) {
  Json out;
  BuildTreeInto(value, out);
  return out;
}

TEST(JsonTest, LazyDocumentReadsAsParseJson) {
  std::string deep(kMaxDepth + 1, '[');
  deep += std::string(kMaxDepth + 1, ']');
  std::vector<std::string> texts = ReaderTexts();
  texts.push_back(deep);
  LazyDocument doc;
  // Built one after another in one place: nothing of a tree is left in the next.
  Json place = Json::parse(R"({"old":[1,2],"more":{"x":1}})");
  // Counts the texts that were accepted, since a Parse that declined everything would skip each
  // comparison and pass the loop.
  std::size_t taken = 0;
  for (const std::string& text : texts) {
    ParseResult r = ParseJson(text);
    if (!doc.Parse(text)) continue;  // the caller has ParseJson decide
    ++taken;
    ASSERT_TRUE(r.ok()) << text;
    EXPECT_TRUE(SameTree(FreshTree(doc.root()), r.value)) << text;
    BuildTreeInto(doc.root(), place);
    EXPECT_TRUE(SameTree(place, r.value)) << text;
  }
  EXPECT_GE(taken, 10u);
  // What only the library reads right, and what nests too deep, is left to ParseJson.
  for (const std::string& text : {std::string("-0"), std::string("[-0]"), std::string(R"("\ud83d\ude00")"), deep})
    EXPECT_FALSE(doc.Parse(text)) << text;
  // Exactly kMaxDepth levels must still be accepted, so the limit is the same as ParseJson's.
  std::string fine(kMaxDepth, '[');
  fine += std::string(kMaxDepth, ']');
  ASSERT_TRUE(doc.Parse(fine));
  EXPECT_TRUE(SameTree(FreshTree(doc.root()), Json::parse(fine)));
}

// A large text's buffers go when the caller is done with it (a megabyte of text holds many more
// in the reader); a small text's stay, with its value still readable, and the reader reads on.
TEST(JsonTest, LazyDocumentReleasesALargeTextsBuffersOnly) {
  std::string large = "[";
  // Many tiny arrays make the parsed form large compared with the text, which itself is about 1.7
  // million bytes.
  for (int i = 0; i < 200000; ++i) large += (i ? ",[" : "[") + std::to_string(i) + "]";
  large += "]";
  // In use, whether on the heap or mapped by itself.
  auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  };
  LazyDocument doc;
  const std::size_t before = inUse();
  ASSERT_TRUE(doc.Parse(large));
  const std::size_t held = inUse() - before;
  // An allocator that keeps no such figures (the sanitizers' own) reports nothing: only what
  // can be read after the release is checked then.
  const bool measured = before != 0 || held != 0;
  if (measured) {
    EXPECT_GT(held, large.size());
  }
  doc.ReleaseLarge();
  if (measured) {
    // A quarter of the growth is allowed to remain, so small buffers and other heap use don't fail
    // the test.
    EXPECT_LT(inUse(), before + held / 4);
  }
  ASSERT_TRUE(doc.Parse(R"({"a":[1,2]})"));
  doc.ReleaseLarge();
  EXPECT_TRUE(SameTree(FreshTree(doc.root()), Json::parse(R"({"a":[1,2]})")));
  ASSERT_TRUE(doc.Parse(large));
  // value_unsafe skips simdjson's error check, which is acceptable only because the text is known
  // to have an array at its root.
  EXPECT_EQ(doc.root().get_array().value_unsafe().size(), 200000u);
}

TEST(JsonTest, LazyDocumentMembersAndIntegersAsTheTreeHasThem) {
  struct Case {
    const char* text;
    const char* key;
  };
  // With a repeated key the last one counts: looking up "a" in the first text must give -3, not 1.
  // The other rows cover both ends of the 64-bit range, values that only look like integers (1.0
  // and "1"), null, and a key that isn't there.
  const std::vector<Case> cases = {
      {R"({"a":1,"b":2,"a":-3})", "a"},           {R"({"a":1,"a":{"x":1}})", "a"},
      {R"({"gmt":18446744073709551615})", "gmt"}, {R"({"gmt":-9223372036854775808})", "gmt"},
      {R"({"code":1.0})", "code"},                {R"({"code":"1"})", "code"},
      {R"({"code":null})", "code"},               {R"({"other":1})", "code"},
      {R"({})", "code"},
  };
  LazyDocument doc;
  for (const Case& c : cases) {
    ASSERT_TRUE(doc.Parse(c.text)) << c.text;
    const Json tree = Json::parse(c.text);
    simdjson::dom::element member;
    const bool found = FindMember(doc.root().get_object().value_unsafe(), c.key, member);
    ASSERT_EQ(found, tree.contains(c.key)) << c.text;
    // Must come before tree[c.key]: the tree is const, and indexing a const tree with a missing
    // key is undefined.
    if (!found) continue;
    const Json& expected = tree[c.key];
    EXPECT_TRUE(SameTree(FreshTree(member), expected)) << c.text;
    ASSERT_EQ(IsInteger(member), expected.is_number_integer()) << c.text;
    if (expected.is_number_integer()) {
      // For 18446744073709551615 the tree's conversion to a signed 64-bit integer gives -1, and
      // Integer must wrap in the same way and not clamp or fail.
      EXPECT_EQ(Integer(member), expected.get<std::int64_t>()) << c.text;
    }
  }
}

TEST(JsonTest, FreeTreeLeavesNullAtAnyShapeAndDepth) {
  std::vector<Json> trees;
  trees.emplace_back(7);
  trees.emplace_back("text");
  trees.push_back(Json::array());
  trees.push_back(Json::object());
  trees.push_back(Json::parse(R"({"a":[1,{"b":[[],{}]},"c"],"d":{"e":null}})"));
  // Deeper than the bottom-up pass goes: the rest is the library's.
  Json deep = Json::array();
  Json* at = &deep;
  // Each round adds an object and an array, so the tree ends up 20000 levels deep.
  for (int i = 0; i < 10000; ++i) {
    at->push_back(Json::object());
    at->push_back("leaf");
    // Taken after both push_back calls, because the second may move the list's elements and leave
    // an earlier pointer to the first one dangling.
    at = &(*at)[0]["k"];
    *at = Json::array();
  }
  // Moved, since a copy would descend through all the levels by recursion.
  trees.push_back(std::move(deep));
  for (Json& tree : trees) {
    // Emptying keeps the kind (a copy of the deep tree would take the library's recursion).
    const Json::value_t kind = tree.type();
    const Json scalar = tree.is_structured() ? Json() : tree;
    EmptyTree(tree);
    EXPECT_EQ(tree.type(), kind);
    if (tree.is_structured()) {
      EXPECT_TRUE(tree.empty());
    } else {
      // A value that isn't a container has nothing to empty, so EmptyTree must leave it as it was;
      // only FreeTree turns it into null.
      EXPECT_EQ(tree, scalar);
    }
    FreeTree(tree);
    EXPECT_TRUE(tree.is_null());
  }
}

}  // namespace
}  // namespace engine::json
