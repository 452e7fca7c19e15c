/*
 * Checks what scripts can do inside a Lua state: which library functions they reach, how
 * environments and modules isolate or share values, and how a script replaces a native method. The
 * fixture's loader serves scripts from a map, so a test fills in the map and then runs chunks or
 * files against the one state. Replacements travel from hotfix.register in a script to the
 * BM_PATCH line at the top of the native method.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/lua/lua_state.h"
#include "engine/lua/patch_points.h"
#include "engine/testing/world.h"

namespace engine::lua {
namespace {

class LuaHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map is searched when a script is asked for, so tests may add entries after SetUp. An
    // empty optional reports a missing script.
    state_.SetLoader([this](const std::string& name) -> std::optional<std::string> {
      auto it = scripts_.find(name);
      if (it == scripts_.end()) return std::nullopt;
      return it->second;
    });
  }
  // The null environment makes the chunk run on the globals, which is why later chunks see what
  // earlier ones wrote.
  bool Run(const std::string& code, std::string* error = nullptr) {
    std::string ignored;
    return state_.DoChunk(code, "test", nullptr, error ? error : &ignored);
  }
  engine::testing::World world_;
  State state_;
  std::map<std::string, std::string> scripts_;
};

TEST_F(LuaHostTest, BundleScriptsReachNoFilesOrProcesses) {
  // The last case feeds precompiled code to load, which must fail even though loading source text
  // works below.
  for (const char* code : {"io.open('/etc/passwd')", "os.execute('true')", "dofile('/etc/passwd')",
                           "loadfile('/etc/passwd')", "package.loadlib('x', 'y')", "debug.getinfo(1)",
                           "load(string.dump(function() end))()"}) {
    std::string error;
    EXPECT_FALSE(Run(code, &error)) << code;
  }
  EXPECT_TRUE(Run("assert(string.format('%d', 3) == '3' and math.floor(2.5) == 2 and utf8.char(72) == 'H' "
                  "and table.concat({1,2}, ',') == '1,2')"));
  EXPECT_TRUE(Run("local f = load('return 1 + 1'); assert(f() == 2)"));
}

TEST_F(LuaHostTest, EnvironmentsReadGlobalsAndKeepTheirOwnWrites) {
  ASSERT_TRUE(Run("shared = 'from start'"));
  Table a = state_.NewEnv(), b = state_.NewEnv();
  std::string error;
  ASSERT_TRUE(state_.DoChunk("name = 'a'; seen = shared", "a", &a, &error)) << error;
  // The name is read before this chunk writes its own, so a value leaking from the first
  // environment would show up in seenOther.
  ASSERT_TRUE(state_.DoChunk("seenOther = name; name = 'b'", "b", &b, &error)) << error;
  EXPECT_EQ(state_.Get(a, "name"), Value(std::string("a")));
  EXPECT_EQ(state_.Get(a, "seen"), Value(std::string("from start")));
  EXPECT_EQ(state_.Get(b, "seenOther"), Value(Nil{}));
  EXPECT_EQ(state_.Get(state_.Globals(), "name"), Value(Nil{}));
}

TEST_F(LuaHostTest, ScriptsAreReadByDottedNameAndRequireRunsAModuleOnce) {
  // The map's keys use slashes while scripts use dots: 'Base.Util' is looked up as "Base/Util".
  // The count reaches 1, not 2, because the second require returns the same table.
  scripts_["Base/InitLua"] = "count = 0; local m = require('Base.Util'); local m2 = require('Base.Util'); same = m == m2";
  scripts_["Base/Util"] = "count = count + 1; return {}";
  std::string error;
  ASSERT_TRUE(state_.DoFile("Base.InitLua", nullptr, &error)) << error;
  EXPECT_EQ(state_.Get(state_.Globals(), "count"), Value(std::int64_t{1}));
  EXPECT_EQ(state_.Get(state_.Globals(), "same"), Value(true));
  EXPECT_FALSE(state_.DoFile("Hotfix.Missing", nullptr, &error));
  // The error gives the dotted name, as the caller wrote it.
  EXPECT_NE(error.find("Hotfix.Missing"), std::string::npos);
}

struct Shop {
  int base = 10;
  int Price(int count) {
    // Must come first: with a replacement registered, the method returns here and the check and
    // the multiplication below do not run.
    BM_PATCH(int, "Shop", "Price", 0, this, count);
    if (count < 0) throw std::invalid_argument("negative count");
    return base * count;
  }
  void Touch() {
    BM_PATCH(void, "Shop", "Touch", 0, this);
    ++touched;
  }
  int touched = 0;
};

TEST_F(LuaHostTest, AReplacedMethodReturnsTheReplacementsResultAndClearingRestoresIt) {
  Shop shop;
  EXPECT_EQ(shop.Price(3), 30);
  // The native object arrives as the script function's first argument, before the method's own.
  ASSERT_TRUE(Run("hotfix.register('Shop', 'Price', function(self, count) return count * 100 end)"));
  ASSERT_TRUE(Run("hotfix.register('Shop', 'Touch', function(self) end)"));
  EXPECT_EQ(shop.Price(3), 300);
  EXPECT_EQ(shop.Price(-1), -100);  // the own body would throw
  shop.Touch();
  EXPECT_EQ(shop.touched, 0);
  // Clears one method; the replacement of Touch stays registered.
  ASSERT_TRUE(Run("hotfix.clear('Shop', 'Price')"));
  EXPECT_EQ(shop.Price(3), 30);
  EXPECT_THROW(shop.Price(-1), std::invalid_argument);
}

TEST_F(LuaHostTest, AFailingReplacementIsAnErrorOfTheCallNotACrash) {
  Shop shop;
  ASSERT_TRUE(Run("hotfix.register('Shop', 'Price', function() error('boom') end)"));
  EXPECT_THROW(shop.Price(1), std::runtime_error);
  // Registering again takes the place of the earlier function. A text cannot become the int that
  // Price returns, so the call throws.
  ASSERT_TRUE(Run("hotfix.register('Shop', 'Price', function() return 'text' end)"));
  EXPECT_THROW(shop.Price(1), std::runtime_error);
}

}  // namespace
}  // namespace engine::lua
