// The limits that keep a faulty downloaded script from taking the client with it: an instruction
// budget per chunk or call (also over the library's own loops), a memory cap per state, no
// replacement outliving its state, a hidden string metatable, and results that must fit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/lua/lua_state.h"
#include "engine/lua/patch_points.h"
#include "engine/testing/world.h"

namespace engine::lua {
namespace {

// A method to patch whose own body changes state, so a test can tell from the value whether that
// body ran.
struct Counter {
  int Next(int step) {
    BM_PATCH(int, "Counter", "Next", 0, this, step);
    return value += step;
  }
  int value = 0;
};

class ScriptLimitsTest : public ::testing::Test {
 protected:
  // Two million instructions and 16 MiB: low enough to be reached quickly, yet ample for the
  // ordinary chunks that follow each failure.
  static Limits Small() {
    Limits l;
    l.instructionBudget = 2'000'000;
    l.memoryBytes = std::size_t{16} << 20;
    return l;
  }
  // Takes the state as an argument because each test builds its own, with or without the small
  // limits. The chunk name matters, since errors are expected to carry it.
  bool Run(State& s, const std::string& code, const std::string& name, std::string* error) {
    return s.DoChunk(code, name, nullptr, error);
  }
  engine::testing::World world_;
};

TEST_F(ScriptLimitsTest, AScriptThatNeverEndsIsStoppedByItsBudgetAndNamed) {
  // Each of these runs for hours (or for ever) without the budget.
  const char* cases[] = {
      "while true do end",
      "local function f() return f() end f()",  // a tail call loops in place
      "while true do pcall(function() while true do end end) end",
      "string.find(string.rep('a', 4000), '.-.-.-.-.-b')",
      "string.gsub(string.rep('a', 4000), 'a*a*a*a*a*b', '')",
      "for i = 1, 10 do string.match(string.rep('a', 100000), '.-x') end",
      "table.move({}, 1, 1 << 50, 2)",
  };
  // One state serves all the cases, so each case also shows that the one before left it usable.
  State state(Small());
  // The pcall case shows that a script cannot catch the budget error and carry on. The pattern and
  // table.move cases spend their time inside single library calls, where counting script
  // instructions alone would not stop them.
  for (const char* code : cases) {
    SCOPED_TRACE(code);
    std::string error;
    EXPECT_FALSE(Run(state, code, "Hotfix/loop", &error));
    EXPECT_NE(error.find("Hotfix/loop"), std::string::npos) << error;
    EXPECT_NE(error.find("budget"), std::string::npos) << error;
  }
  // Each chunk has a budget of its own: the state goes on working.
  std::string error;
  // A hundred thousand rounds fit well within the budget; their sum is 100000 times 100001 over 2,
  // that is 5000050000.
  EXPECT_TRUE(Run(state, "local n = 0 for i = 1, 100000 do n = n + i end done = n", "Hotfix/ok", &error)) << error;
  EXPECT_EQ(state.Get(state.Globals(), "done"), Value(std::int64_t{5000050000}));
  // Copies of nothing are nothing, at once.
  EXPECT_TRUE(Run(state, "assert(string.rep('', 1 << 60) == '' and string.rep('', 1 << 60, '') == '')", "Hotfix/rep",
                  &error))
      << error;
}

TEST_F(ScriptLimitsTest, AReplacementThatNeverEndsFailsItsCallOnly) {
  State state(Small());
  Counter counter;
  std::string error;
  ASSERT_TRUE(Run(state, "hotfix.register('Counter', 'Next', function(self, step) while true do end end)", "Hotfix/c",
                  &error));
  // A try block instead of EXPECT_THROW, because the message has to be read: it must name the
  // patched method and the budget.
  try {
    counter.Next(1);
    // Reached only if the call comes back without throwing.
    ADD_FAILURE() << "the endless replacement returned";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Counter.Next"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("budget"), std::string::npos) << e.what();
  }
  ASSERT_TRUE(Run(state, "hotfix.register('Counter', 'Next', function(self, step) return step * 2 end)", "Hotfix/c",
                  &error));
  // The replacement doubles 4 to 8, where the method's own body would have returned 4. The state
  // has thus survived the endless call.
  EXPECT_EQ(counter.Next(4), 8);
}

TEST_F(ScriptLimitsTest, PatternFunctionsKeepTheirResultsAndErrors) {
  struct Case {
    const char* expr;
    const char* expected;  // the results as texts, joined by spaces
  };
  // Positions count from 1 and include the end, so an empty match at 4 reads "4 3". The number
  // that closes a gsub result is its count of replacements. A pcall row starts with true or false,
  // followed by the results or the exact error text. The unclosed "(a" passes in gsub because the
  // replacement "x" refers to no capture.
  const Case cases[] = {
      {R"~(string.find("hello world", "o w"))~", "5 7"},
      {R"~(string.find("hello", "l+"))~", "3 4"},
      {R"~(string.find("a.b", ".", 1, true))~", "2 2"},
      {R"~(string.find("abc", "[b-c]+"))~", "2 3"},
      {R"~(string.find("abc", "[^a]"))~", "2 2"},
      {R"~(string.find("abc", "b", -1))~", "nil"},
      {R"~(string.find("abc", "c", -1))~", "3 3"},
      {R"~(string.find("abc", "", 10))~", "nil"},
      {R"~(string.find("abc", "", 4))~", "4 3"},
      {R"~(string.find("f(a(b)c)d", "%b()"))~", "2 8"},
      {R"~(string.find("key=val", "(%w+)=(%w+)"))~", "1 7 key val"},
      {R"~(string.match("key = value", "(%w+)%s*=%s*(%w+)"))~", "key value"},
      {R"~(string.match("  trim me  ", "^%s*(.-)%s*$"))~", "trim me"},
      {R"~(string.match("THE (quick) fox", "%((%a+)%)"))~", "quick"},
      {R"~(string.match("hello", "()ll()"))~", "3 5"},
      {R"~(string.match("say \"hi\" ok", "([\"'])(.-)%1"))~", "\" hi"},
      {R"~(string.match("color colour", "colou?r"))~", "color"},
      {R"~(string.match("2024-01-05", "(%d+)-(%d+)-(%d+)"))~", "2024 01 05"},
      {R"~(string.match("x = 10", "^(%a)%s*=%s*(%d+)$"))~", "x 10"},
      {R"~(string.match("abc", "^b"))~", "nil"},
      {R"~(string.match("[tag]", "%[(.*)%]"))~", "tag"},
      {R"~(string.match("a,b,,c", "([^,]*),([^,]*),([^,]*)"))~", "a b "},
      {R"~(string.match("hello", ".-(l+)(.*)"))~", "ll o"},
      {R"~(string.match("  x", "%S"))~", "x"},
      {R"~(string.match("A1b2", "%u%d%l%d"))~", "A1b2"},
      {R"~(string.match("0xFF", "0x(%x+)"))~", "FF"},
      {R"~(string.match("end.", "%p$"))~", "."},
      {R"~(string.gsub("hello world", "o", "0"))~", "hell0 w0rld 2"},
      {R"~(string.gsub("abc", "%w", "%0%0"))~", "aabbcc 3"},
      {R"~(string.gsub("hello world", "(%w+)", "<%1>"))~", "<hello> <world> 2"},
      {R"~(string.gsub("abc", "", "-"))~", "-a-b-c- 4"},
      {R"~(string.gsub("$name is $age", "%$(%w+)", {name="Bob", age=3}))~", "Bob is 3 2"},
      {R"~(string.gsub("abc", "%w", function(c) return c:upper() end))~", "ABC 3"},
      {R"~(string.gsub("abc", "%w", function(c) if c == "b" then return false end return "x" end))~", "xbx 3"},
      {R"~(string.gsub("THE (quick) fox", "%f[%a]%a+", "X"))~", "X (X) X 3"},
      {R"~(string.gsub("aaa", "^a", "b"))~", "baa 1"},
      {R"~(string.gsub("aaa", "a", "b", 2))~", "bba 2"},
      {R"~(string.gsub("hello", "()l", "%1"))~", "he34o 2"},
      {R"~(string.gsub("a b", " ", "%%"))~", "a%b 1"},
      {R"~(("x"):rep(3))~", "xxx"},
      {R"~(string.rep("ab", 3, ","))~", "ab,ab,ab"},
      {R"~(string.rep("", 5))~", ""},
      {R"~(table.concat(table.move({1, 2, 3}, 1, 3, 2), ","))~", "1,1,2,3"},
      {R"~((function() local t = {} for k, v in string.gmatch("a=1, b=2", "(%w+)=(%w+)") do t[#t + 1] = k .. v end return table.concat(t, ";") end)())~", "a1;b2"},
      {R"~((function() local t = {} for w in ("one two  three"):gmatch("%a+") do t[#t + 1] = w end return table.concat(t, ";") end)())~", "one;two;three"},
      {R"~((function() local t = {} for p in ("abc"):gmatch("()") do t[#t + 1] = p end return table.concat(t, ";") end)())~", "1;2;3;4"},
      {R"~(select("#", string.find("abc", "(x)")))~", "1"},
      {R"~(pcall(string.find, "a", "%"))~", "false malformed pattern (ends with '%')"},
      {R"~(pcall(string.find, "a", "[a"))~", "false malformed pattern (missing ']')"},
      {R"~(pcall(string.gsub, "a", "a", "%2"))~", "false invalid capture index %2"},
      {R"~(pcall(string.gsub, "a", "(a", "x"))~", "true x 1"},
      {R"~(pcall(string.find, "a", "%f"))~", "false missing '[' after '%f' in pattern"},
      {R"~(pcall(string.gsub, "a", "a", "%x"))~", "false invalid use of '%' in replacement string"},
      {R"~(pcall(string.match, "a", "%b"))~", "false malformed pattern (missing arguments to '%b')"},
  };
  State state;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    std::string error;
    // table.pack records the number of results in n, so nil results are kept, which the length
    // operator would not guarantee. Each one goes through tostring because table.concat refuses
    // nil and booleans.
    std::string code = std::string("local r = table.pack(") + c.expr +
                       ") local t = {} for i = 1, r.n do t[i] = tostring(r[i]) end result = table.concat(t, ' ')";
    ASSERT_TRUE(Run(state, code, "patterns", &error)) << error;
    EXPECT_EQ(state.Get(state.Globals(), "result"), Value(std::string(c.expected)));
  }
}

TEST_F(ScriptLimitsTest, AGrowingTableRunsOutOfMemoryAndTheStateGoesOn) {
  State state(Small());
  // Three ways to hit the cap: one table that keeps growing, many separate strings, and a single
  // request of 1 GiB against a cap of 16 MiB.
  for (const char* code : {"big = {} for i = 1, 1e9 do big[i] = i end",
                           "local parts = {} for i = 1, 1e9 do parts[i] = string.rep('x', 1000) .. i end",
                           "local s = string.rep('x', 1 << 30)"}) {
    SCOPED_TRACE(code);
    std::string error;
    EXPECT_FALSE(Run(state, code, "Hotfix/grow", &error));
    // The wording also shows that the memory cap was met before the instruction budget.
    EXPECT_NE(error.find("not enough memory"), std::string::npos) << error;
    // The failed request must not be left counted in the total.
    EXPECT_LE(state.MemoryBytes(), Small().memoryBytes);
  }
  // The first script's table still holds most of the cap: native work on the state fails
  // softly or succeeds, it never ends the program.
  state.Set(state.Globals(), "note", Value(std::string(100000, 'n')));
  state.NewEnv();
  std::string error;
  // "big" is a global, so it outlived its failed chunk, unlike the locals of the other two. It has
  // to be dropped and collected before new values are sure to fit.
  ASSERT_TRUE(Run(state, "big = nil collectgarbage()", "Hotfix/free", &error)) << error;
  EXPECT_TRUE(state.Set(state.Globals(), "after", Value(std::int64_t{1})));
  EXPECT_TRUE(Run(state, "assert(after == 1)", "Hotfix/after", &error)) << error;
}

TEST_F(ScriptLimitsTest, NoReplacementOutlivesItsStateNotEvenOneAFinalizerRegistersWhileItCloses) {
  // Captured by reference in the registered function below, which therefore must not stay
  // registered after this test.
  bool nativeRan = false;
  PatchPoints::Register("Counter", "Native", 0, [&](const std::vector<Value>&) {
    nativeRan = true;
    return Value{};
  });
  {
    // The inner scope ends the state while the test goes on, so the registry can be inspected
    // afterwards.
    State state;
    std::string error;
    // The global "keeper" holds its table until the state closes, so the finalizer runs during the
    // close and registers 'Late' at that moment. A state that removed its replacements just once,
    // before closing, would leave that one behind, bound to a dead state.
    ASSERT_TRUE(Run(state,
                    "hotfix.register('Counter', 'Next', function() return 1 end)\n"
                    "keeper = setmetatable({}, {__gc = function()\n"
                    "  hotfix.register('Counter', 'Late', function() return 2 end)\n"
                    "end})",
                    "Hotfix/gc", &error))
        << error;
    // Without this check, the null result after the scope could also mean that the registration
    // had not worked at all.
    ASSERT_NE(PatchPoints::Find("Counter", "Next", 0), nullptr);
  }
  EXPECT_EQ(PatchPoints::Find("Counter", "Next", 0), nullptr);
  EXPECT_EQ(PatchPoints::Find("Counter", "Late", 0), nullptr);
  // Replacements registered by native code are not the state's to remove.
  const Replacement* native = PatchPoints::Find("Counter", "Native", 0);
  // An assertion rather than an expectation, because the pointer is dereferenced next.
  ASSERT_NE(native, nullptr);
  (*native)({});
  EXPECT_TRUE(nativeRan);
  // The registry outlives the state and this test, so the native entry has to be taken out by
  // hand.
  PatchPoints::ClearAll();
}

TEST_F(ScriptLimitsTest, AReplacementThatClearsItselfWhileRunningFinishesItsCall) {
  State state;
  Counter counter;
  std::string error;
  // The function removes its own registration in the middle of its call, so whatever the call
  // still needs must stay alive until it returns.
  ASSERT_TRUE(Run(state,
                  "hotfix.register('Counter', 'Next', function(self, step)\n"
                  "  hotfix.clear('Counter', 'Next')\n"
                  "  return step * 100\n"
                  "end)",
                  "Hotfix/once", &error))
      << error;
  // 2 times 100 is 200. The own body did not run, so the counter is still 0 and the next call
  // returns 0 plus 2.
  EXPECT_EQ(counter.Next(2), 200);
  EXPECT_EQ(counter.Next(2), 2);  // the own body again
}

TEST_F(ScriptLimitsTest, TheSharedStringMetatableIsOutOfScriptsReach) {
  State state;
  // To a script the metatable of strings reads as false. Indexing false raises an error, and so
  // does giving it to setmetatable, so all three chunks fail.
  for (const char* code : {"getmetatable('').__index = {}", "getmetatable('').__index.upper = nil",
                           "setmetatable(getmetatable(''), nil)"}) {
    SCOPED_TRACE(code);
    std::string error;
    EXPECT_FALSE(Run(state, code, "Hotfix/meta", &error));
  }
  std::string error;
  // Hiding the metatable must not disable it: method calls on strings still find the library.
  EXPECT_TRUE(Run(state, "assert(getmetatable('') == false) assert(('abc'):upper() == 'ABC')", "Hotfix/ok", &error))
      << error;
}

// One byte wide, so conversion to it has to respect the range 0 to 255 of the underlying type.
enum class Mode : std::uint8_t { A = 1 };

TEST_F(ScriptLimitsTest, AResultOutsideTheMethodsTypeIsRefusedWithAClearError) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Refused: every one of these converted is undefined or a silent wrap.
  for (const Value& v : {Value(1e300), Value(-1e300), Value(inf), Value(nan), Value(2147483648.0), Value(-2147483649.0),
                         Value(std::int64_t{1} << 40), Value(std::int64_t{-2147483649})}) {
    // The list holds both doubles and integers, as each kind has its own way to go wrong. The
    // nearest misses are one past either end: 2147483648 and -2147483649.
    EXPECT_THROW(FromValue<int>(v), std::runtime_error);
  }
  // Wrapped to 32 bits, -1 would turn into 4294967295.
  EXPECT_THROW(FromValue<unsigned>(Value(std::int64_t{-1})), std::runtime_error);
  EXPECT_THROW(FromValue<unsigned>(Value(-1.0)), std::runtime_error);
  // This is 2 to the 63rd, one more than the largest 64-bit integer. That integer itself rounds to
  // the same double, so a plain "not greater than the maximum" comparison in doubles would let it
  // in.
  EXPECT_THROW(FromValue<std::int64_t>(Value(9223372036854775808.0)), std::runtime_error);
  EXPECT_THROW(FromValue<std::uint8_t>(Value(std::int64_t{256})), std::runtime_error);
  // Cut down to one byte, 300 would become 44, a value Mode does not name.
  EXPECT_THROW(FromValue<Mode>(Value(std::int64_t{300})), std::runtime_error);
  // A finite number too large for a float is refused, whereas a true infinity is passed through
  // further down.
  EXPECT_THROW(FromValue<float>(Value(1e300)), std::runtime_error);
  // Accepted: the edges of the range, and truncation toward zero inside it.
  EXPECT_EQ(FromValue<int>(Value(2147483647.0)), 2147483647);
  EXPECT_EQ(FromValue<int>(Value(-2147483648.0)), -2147483648);
  EXPECT_EQ(FromValue<int>(Value(2.9)), 2);
  EXPECT_EQ(FromValue<int>(Value(-2.9)), -2);
  // Truncation comes before the range check: -0.5 becomes 0 and fits, while -1.0 was refused
  // above.
  EXPECT_EQ(FromValue<unsigned>(Value(-0.5)), 0u);
  // The lower end, minus 2 to the 63rd, is exact as a double and therefore accepted, unlike its
  // positive counterpart.
  EXPECT_EQ(FromValue<std::int64_t>(Value(-9223372036854775808.0)), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(FromValue<std::uint8_t>(Value(std::int64_t{255})), 255);
  EXPECT_EQ(FromValue<Mode>(Value(std::int64_t{1})), Mode::A);
  EXPECT_TRUE(std::isinf(FromValue<float>(Value(inf))));

  // From a script: the patched method's caller gets the error, not a made-up number.
  State state;
  Counter counter;
  std::string error;
  // The script itself runs without error; the refusal comes later, when Next converts the returned
  // 1e300 to int.
  ASSERT_TRUE(Run(state, "hotfix.register('Counter', 'Next', function() return 1e300 end)", "Hotfix/big", &error));
  try {
    counter.Next(1);
    ADD_FAILURE() << "an out-of-range result was converted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("out of range"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace engine::lua
