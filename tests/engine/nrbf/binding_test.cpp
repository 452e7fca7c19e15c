// Binding trees to BM_FIELDS structs: member naming, nulls, lists, errors and limits.
#include "engine/nrbf/binding.h"

#include <gtest/gtest.h>

#include "engine/nrbf/encoding.h"
#include "engine/nrbf/rows.h"

namespace engine::nrbf {
namespace {

using nrbf_test::Cell;
using nrbf_test::Item;
using nrbf_test::Row;

// Builds a tree by hand, without the reader, so a test controls each member. Names and values pair
// up by position and need equal lengths. hasTypes is false because no member types are supplied,
// and the fixed offset is what puts "(byte 40)" into the expected messages.
Value Instance(std::string name, std::vector<std::string> members, std::vector<Value> values) {
  auto info = std::make_shared<ClassInfo>();
  info->name = std::move(name);
  info->library = "Game";
  info->memberNames = std::move(members);
  info->hasTypes = false;
  auto o = std::make_shared<Object>();
  o->info = info;
  o->values = std::move(values);
  o->offset = 40;
  return Value::FromObject(o);
}

Value ArrayOf(std::vector<Value> items) {
  auto a = std::make_shared<Array>();
  // The length is taken before items is moved from below; reading size() after the move would no
  // longer give the element count.
  a->lengths = {static_cast<std::int32_t>(items.size())};
  a->lowerBounds = {0};
  a->items = std::move(items);
  return Value::FromArray(a);
}

TEST(NrbfBind, PlainFieldsAndAutoPropertyBackingFields) {
  Cell plain;
  ASSERT_TRUE(Bind(Instance("Game.Cell", {"key", "count"}, {Value::String("a"), Value::Int32(3)}), plain));
  EXPECT_EQ(plain, (Cell{"a", 3}));

  Cell property;
  std::string error;
  // Each field is found under its compiler-made property name, and the third member, which Cell
  // has no field for, is ignored instead of failing the bind.
  ASSERT_TRUE(Bind(Instance("Game.Cell", {"<key>k__BackingField", "<count>k__BackingField", "<extra>k__BackingField"},
                            {Value::String("b"), Value::Int32(4), Value::Int32(5)}),
                   property, &error))
      << error;
  EXPECT_EQ(property, (Cell{"b", 4}));
}

TEST(NrbfBind, NullsBindAsZeroValues) {
  Row row;
  // Preloaded content shows that a null overwrites the field: leaving it untouched would keep
  // "stale" and the 1.
  row.name = "stale";
  row.ints = {1};
  std::vector<std::string> names;
  std::vector<Value> values;
  // Names come from Row's own field list, so the instance has each member Bind looks for, and the
  // indexes used below follow that field order.
  reflect::ForEachField(row, [&](std::string_view name, auto&) {
    names.emplace_back(name);
    values.emplace_back();
  });
  // Scalars cannot be null: give them values; strings, lists and records stay null.
  values[0] = Value::Int32(1);
  values[2] = Value::Int64(2);
  values[3] = Value::Double(3);
  values[4] = Value::Single(4);
  values[5] = Value::Boolean(true);
  // A null inside a list of records still takes a slot and becomes a default Cell, so two elements
  // come back: {"", 0} for the null and {"", 9} for the instance with a null key.
  values[12] = ArrayOf({Value(), Instance("Game.Cell", {"key", "count"}, {Value(), Value::Int32(9)})});
  std::string error;
  ASSERT_TRUE(Bind(Instance("Game.Row", names, values), row, &error)) << error;
  EXPECT_EQ(row.name, "");
  EXPECT_TRUE(row.ints.empty());
  EXPECT_EQ(row.cells, (std::vector<Cell>{{"", 0}, {"", 9}}));
  EXPECT_EQ(row.one, Cell{});
}

TEST(NrbfBind, VectorsTakeArraysAndGenericLists) {
  std::vector<std::int32_t> fromList;
  std::string error;
  // EncodeList produces the generic list form rather than a bare array, and Bind fills the same
  // vector type from either.
  ASSERT_TRUE(Bind(EncodeList(std::vector<std::int32_t>{4, 5, 6}), fromList, &error)) << error;
  EXPECT_EQ(fromList, (std::vector<std::int32_t>{4, 5, 6}));

  std::vector<Item> items;
  ASSERT_TRUE(Bind(EncodeList(std::vector<Item>{{1}, {2}}, {"Game.Item"}), items, &error)) << error;
  EXPECT_EQ(items, (std::vector<Item>{{1}, {2}}));
}

struct BindCase {
  const char* name;
  Value tree;
  const char* message;
};

TEST(NrbfBind, MismatchesNameTheClassAndMember) {
  const BindCase cases[] = {
      {"missing member", Instance("Game.Cell", {"key"}, {Value::String("a")}),
       "Game.Cell (byte 40) member 'count': no such member"},
      {"wrong type", Instance("Game.Cell", {"key", "count"}, {Value::String("a"), Value::String("3")}),
       "Game.Cell (byte 40) member 'count': expected Int32, found String"},
      {"wider integer", Instance("Game.Cell", {"key", "count"}, {Value::String("a"), Value::Int64(3)}),
       "member 'count': expected Int32, found Int64"},
      {"text as number", Instance("Game.Cell", {"key", "count"}, {Value::Int32(1), Value::Int32(3)}),
       "member 'key': expected String, found Int32"},
      {"not an instance", Value::String("x"), "expected class instance, found String"},
  };
  // The kind decides, not the value: Int64 3 would fit an Int32 field and is still refused.
  // Messages are matched as substrings, so a case may give just the part it is about.
  for (const BindCase& c : cases) {
    Cell cell;
    std::string error;
    EXPECT_FALSE(Bind(c.tree, cell, &error)) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }

  // An element deep in a list: the message says which element and which record.
  std::vector<Cell> cells;
  std::string error;
  Value list = ArrayOf({Instance("Game.Cell", {"key", "count"}, {Value::String("a"), Value::Int32(1)}),
                        Instance("Game.Cell", {"key", "count"}, {Value::String("b"), Value::Boolean(true)})});
  EXPECT_FALSE(Bind(list, cells, &error));
  // Element numbers count from zero, so the second Cell is "element 1". The whole text is compared
  // here to fix the order of the path: element, record, then member.
  EXPECT_EQ(error, "element 1: Game.Cell (byte 40) member 'count': expected Int32, found Boolean");

  std::vector<std::int32_t> ints;
  EXPECT_FALSE(Bind(Value::Int32(3), ints, &error));
  EXPECT_NE(error.find("where a list is expected"), std::string::npos) << error;
}

// A small stream can refer to one large node many times; binding copies it each time.
TEST(NrbfBind, SharedNodesCountAgainstTheLimits) {
  // The tree holds one array of 1000 integers and an outer array of 1000 references to it, but the
  // bound result needs 1000 x 1000 = 1,000,000 integers. That exceeds 100,000 here, while the
  // default limits admit it below.
  std::vector<Value> ints(1000, Value::Int32(1));
  Value big = ArrayOf(ints);
  std::vector<Value> refs(1000, big);
  Value many = ArrayOf(refs);
  std::vector<std::vector<std::int32_t>> out;
  std::string error;
  EXPECT_FALSE(Bind(many, out, &error, {.maxValues = 100000, .maxTextBytes = 1000}));
  EXPECT_NE(error.find("bind limit"), std::string::npos) << error;
  EXPECT_TRUE(Bind(many, out, &error)) << error;

  std::vector<std::string> texts;
  Value text = Value::String(std::string(1000, 'x'));
  // One 1000-byte string bound 100 times makes 100,000 bytes of text against 50,000 allowed. The
  // 100 elements stay far below maxValues, so it is the text limit that is tested.
  EXPECT_FALSE(Bind(ArrayOf(std::vector<Value>(100, text)), texts, &error, {.maxValues = 1000, .maxTextBytes = 50000}));
  EXPECT_NE(error.find("bind limit"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::nrbf
