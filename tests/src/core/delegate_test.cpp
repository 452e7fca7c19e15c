#include "src/core/delegate.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Target {
  std::vector<int> got;
  void On(int v) { got.push_back(v); }
  void Other(int v) { got.push_back(-v); }
};

void Free(int) {}
void OtherFree(int) {}

// Identity as listener lists see it: what the delegate is bound to, whatever holds the callable.
TEST(Delegate, EqualityAndHashFollowWhatItIsBoundTo) {
  Target a, b;
  auto big = std::make_shared<std::array<char, 64>>();
  const Delegate<int> lambda = [](int) {};
  const Delegate<int> heavy = [big, pad = std::array<char, 48>{}](int) { (void)pad; };  // held on the heap
  struct Case {
    const char* name;
    Delegate<int> x, y;
    bool equal;
  };
  const Case cases[] = {
      {"same target and method", Delegate<int>::Bind(&a, &Target::On), Delegate<int>::Bind(&a, &Target::On), true},
      {"other target", Delegate<int>::Bind(&a, &Target::On), Delegate<int>::Bind(&b, &Target::On), false},
      {"other method", Delegate<int>::Bind(&a, &Target::On), Delegate<int>::Bind(&a, &Target::Other), false},
      {"same function", Delegate<int>(&Free), Delegate<int>(&Free), true},
      {"other function", Delegate<int>(&Free), Delegate<int>(&OtherFree), false},
      {"a lambda and its copy", lambda, lambda, true},
      {"two lambdas alike", Delegate<int>([](int) {}), Delegate<int>([](int) {}), false},
      {"a heap-held callable and its copy", heavy, heavy, true},
      {"empty and empty", Delegate<int>(), Delegate<int>(nullptr), true},
      {"empty and bound", Delegate<int>(), Delegate<int>::Bind(&a, &Target::On), false},
      {"an empty std::function", Delegate<int>(std::function<void(int)>()), Delegate<int>(), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.x == c.y, c.equal) << c.name;
    if (c.equal) {
      EXPECT_EQ(c.x.Hash(), c.y.Hash()) << c.name;
    }
  }
}

// Small captures are kept inside the delegate and large ones on the heap; either way copies call
// the same state, a moved-from delegate is empty and the last holder releases the captures.
TEST(Delegate, CopiesMovesAndReleaseOfInlineAndHeapCallables) {
  for (bool large : {false, true}) {
    SCOPED_TRACE(large ? "heap" : "inline");
    auto log = std::make_shared<std::vector<int>>();
    std::array<char, 40> pad{};
    Delegate<int> d = large ? Delegate<int>([log, pad](int v) { log->push_back(v + pad[0]); })
                            : Delegate<int>([log](int v) { log->push_back(v); });
    EXPECT_EQ(log.use_count(), 2);
    {
      Delegate<int> copy = d;
      EXPECT_EQ(log.use_count(), 3);
      copy(1);
      Delegate<int> moved = std::move(copy);
      EXPECT_FALSE(copy);
      EXPECT_TRUE(copy == nullptr);
      EXPECT_THROW(copy(9), std::bad_function_call);
      moved(2);
      EXPECT_EQ(moved, d);
      EXPECT_EQ(log.use_count(), 3);
      copy = moved;  // assigned back after the move
      copy(3);
      EXPECT_EQ(log.use_count(), 4);
      moved = Delegate<int>();  // releases its copy
      EXPECT_EQ(log.use_count(), 3);
      copy(4);
    }
    EXPECT_EQ(log.use_count(), 2);
    d(5);
    EXPECT_EQ(*log, (std::vector<int>{1, 2, 3, 4, 5}));
    d = nullptr;
    EXPECT_EQ(log.use_count(), 1);
  }
}

TEST(Delegate, ArgumentsReachABoundMethodAndAStatefulLambda) {
  Target t;
  Delegate<int> bound = Delegate<int>::Bind(&t, &Target::On);
  bound(4);
  Delegate<int> other = bound;
  other(5);
  EXPECT_EQ(t.got, (std::vector<int>{4, 5}));
  int calls = 0;
  Delegate<const std::string&> counting = [&calls, n = 0](const std::string& s) mutable {
    calls += static_cast<int>(s.size()) + n++;
  };
  counting("ab");
  counting("ab");
  EXPECT_EQ(calls, 5);  // 2 + 0, then 2 + 1: the state lives in the delegate
}

}  // namespace
