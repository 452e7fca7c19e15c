// The game-entry handler's condition trigger.
#include <gtest/gtest.h>

#include "src/platform/condition_trigger.h"

namespace {

TEST(ConditionTrigger, CallsBackOnceWhenTheLastOpenConditionIsMet) {
  int calls = 0;
  ConditionTrigger t([&calls] { ++calls; });
  t.RegisterCondition("a");
  t.RegisterCondition("b");
  t.Trigger("a");
  t.Trigger("a");  // already met: nothing
  t.Trigger("x");  // not registered: nothing
  EXPECT_EQ(calls, 0);
  t.Trigger("b");
  EXPECT_EQ(calls, 1);
  t.Trigger("b");
  EXPECT_EQ(calls, 1);

  // Registering anew opens the condition again; a reset opens all of them.
  t.RegisterCondition("b");
  EXPECT_FALSE(t.met());
  t.Trigger("b");
  EXPECT_EQ(calls, 2);
  t.Reset();
  EXPECT_FALSE(t.IsMet("a"));
  t.Trigger("a");
  t.Trigger("b");
  EXPECT_EQ(calls, 3);
}

TEST(ConditionTrigger, UnregisteringAndClearingKeepTheCallback) {
  int calls = 0;
  ConditionTrigger t([&calls] { ++calls; });
  t.RegisterCondition("a");
  t.RegisterCondition("b");
  t.UnregisterCondition("b");
  t.UnregisterCondition("absent");
  t.Trigger("a");
  EXPECT_EQ(calls, 1);
  t.Clear();
  EXPECT_FALSE(t.met());
  t.Trigger("a");
  EXPECT_EQ(calls, 1);
  t.RegisterCondition("c");
  t.Trigger("c");
  EXPECT_EQ(calls, 2);
}

}  // namespace
