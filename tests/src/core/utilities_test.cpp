/*
 * Exercises small helpers on their own: transform setters, text-to-number conversion, container
 * lookups, a capped sum and the debug switches. The cases that need engine objects or the debug
 * switches create a World first, and the others work on plain values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <list>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/testing/world.h"
#include "src/core/utilities.h"
#include "src/core/vedere_extensions.h"
#include "src/core/vedere_tool_extensions.h"

namespace {

TEST(VedereExtensionsTest, SetPositionZChangesOnlyTheWorldZ) {
  engine::testing::World world;
  engine::Object* parent = engine::Object::Create("P");
  parent->transform().SetLocalPosition({10, 0, 0});
  engine::Object* child = engine::Object::Create("C", parent);
  child->transform().SetLocalPosition({1, 2, 3});
  VedereExtensions::SetPositionZ(child->transform(), -5);
  engine::Vec3 p = child->transform().position();
  // The parent adds 10 to the local x of 1, so world x stays 11 while only z moves.
  EXPECT_FLOAT_EQ(p.x, 11);
  EXPECT_FLOAT_EQ(p.y, 2);
  EXPECT_FLOAT_EQ(p.z, -5);
  // The local setter leaves the parent's offset in place: 10 + 4 = 14 in the world.
  VedereExtensions::SetLocalPositionX(child->transform(), 4);
  EXPECT_FLOAT_EQ(child->transform().position().x, 14);
}

TEST(VedereExtensionsTest, TextToNumbers) {
  EXPECT_EQ(VedereExtensions::ToInt32(""), 0);
  EXPECT_EQ(VedereExtensions::ToInt32("12"), 12);
  EXPECT_EQ(VedereExtensions::ToInt32(" -7 "), -7);
  EXPECT_THROW(VedereExtensions::ToInt32("1.5"), std::invalid_argument);
  EXPECT_THROW(VedereExtensions::ToInt32("abc"), std::invalid_argument);
  // One above INT_MAX. Well-formed text that is out of range throws a different type from
  // malformed text such as "1.5".
  EXPECT_THROW(VedereExtensions::ToInt32("2147483648"), std::overflow_error);
  EXPECT_EQ(VedereExtensions::ToFloat(""), 0.0f);
  EXPECT_EQ(VedereExtensions::ToFloat("0.5"), 0.5f);
  EXPECT_THROW(VedereExtensions::ToFloat("x"), std::invalid_argument);
}

TEST(VedereToolExtensionsTest, FirstLastContains) {
  // The default is that of the element type, null for shared_ptr and 0 for int; a null container
  // counts as an empty one.
  std::vector<std::shared_ptr<int>> none;
  EXPECT_EQ(VedereToolExtensions::KFirstOrDefault(none), nullptr);
  const std::vector<int>* missing = nullptr;
  EXPECT_EQ(VedereToolExtensions::KFirstOrDefault(missing), 0);
  std::list<int> xs{1, 2, 3};
  EXPECT_EQ(VedereToolExtensions::KFirstOrDefault(xs), 1);
  EXPECT_EQ(VedereToolExtensions::KLastOrDefault(xs), 3);
  // The parentheses are needed because the macro would otherwise split its arguments at the commas
  // inside the braces.
  EXPECT_EQ(VedereToolExtensions::KToList(xs), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(VedereToolExtensions::KContains(xs, 2));
  EXPECT_FALSE(VedereToolExtensions::KContains(xs, 4));
}

TEST(IntXTest, SumIsCappedAtTheLargestInt) {
  // The plain sum would pass INT_MAX by 353, which is signed overflow, so the result stops at the
  // limit.
  EXPECT_EQ(IntX::SumExceedProtection(INT_MAX - 647, 1000), INT_MAX);
  EXPECT_EQ(IntX::SumExceedProtection(5, 7), 12);
  EXPECT_EQ(IntX::SumExceedProtection(INT_MAX, INT_MAX), INT_MAX);
}

TEST(DebugSettingTest, LoadSwitchesAreOn) {
  engine::testing::World world;
  EXPECT_TRUE(DebugSetting::Instance().IsLoad());
  EXPECT_TRUE(DebugSetting::Instance().IsInstance());
  DebugSetting::Instance().EnterVisit = true;
  EXPECT_FALSE(DebugSetting::Instance().IsInstance());
}

}  // namespace
