// The one-pass list reader against the generic road (Read, then Bind): whatever it binds, the
// generic road binds alike; whatever it declines, the generic road still decides.
#include "engine/nrbf/direct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/nrbf/encoding.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/rows.h"
#include "engine/nrbf/writer.h"

namespace engine::nrbf {
namespace {

using nrbf_test::Row;
using nrbf_test::RowMaker;

const ClassName kRowClass{"Bellmeadow.Config.Bm_testConfig"};

std::vector<Row> MakeRows(std::size_t n, std::uint32_t seed) {
  RowMaker maker(seed);
  std::vector<Row> rows(n);
  for (Row& r : rows) r = maker.MakeRow();
  return rows;
}

// The generic road's rows, or nullopt when it refuses the stream.
std::optional<std::vector<Row>> Generic(std::string_view bytes) {
  std::optional<Value> tree = Read(bytes);
  std::vector<Row> rows;
  if (!tree || !Bind(*tree, rows)) return std::nullopt;
  return rows;
}

// Changes every class instance of the tree in place (the tree's nodes are shared pointers).
template <class F>
void EachObject(const Value& v, F&& change) {
  if (const Object* o = v.object()) {
    for (const Value& m : o->values) EachObject(m, change);
    change(*v.objectPtr());
  } else if (const Array* a = v.array()) {
    for (const Value& e : a->items) EachObject(e, change);
  }
}

TEST(NrbfDirect, BindsWhatTheWriterWritesAsTheGenericRoadDoes) {
  // 0 rows, a few, and enough for a List capacity with a long run of unused slots.
  for (std::size_t n : {0u, 1u, 7u, 300u}) {
    std::vector<Row> rows = MakeRows(n, 7 + static_cast<std::uint32_t>(n));
    std::string bytes = WriteList(rows, kRowClass);
    std::vector<Row> direct;
    ASSERT_TRUE(TryReadList(bytes, direct)) << n << " rows";
    EXPECT_TRUE(direct == rows) << n << " rows";
    EXPECT_TRUE(Generic(bytes) == rows) << n << " rows";
  }
}

// Forms the runtime writes besides the writer's own: auto-property backing fields, members in
// another order with one the struct does not name, classes without member types, one string
// referred to from several places.
TEST(NrbfDirect, TakesTheRuntimesOtherForms) {
  std::vector<Row> rows = MakeRows(6, 41);
  rows[2].name = rows[4].name = "shared";
  struct Case {
    const char* name;
    void (*change)(Value& tree, std::vector<Row>& rows);
  };
  const Case cases[] = {
      {"backing fields",
       [](Value& tree, std::vector<Row>&) {
         EachObject(tree, [](Object& o) {
           if (o.className().starts_with("System.")) return;
           auto info = std::make_shared<ClassInfo>(*o.info);
           for (std::string& n : info->memberNames) n = "<" + n + ">k__BackingField";
           o.info = info;
         });
       }},
      {"reordered with an extra member",
       [](Value& tree, std::vector<Row>&) {
         EachObject(tree, [](Object& o) {
           if (o.className() != "Bellmeadow.Config.Bm_testConfig") return;
           auto info = std::make_shared<ClassInfo>(*o.info);
           std::reverse(info->memberNames.begin(), info->memberNames.end());
           std::reverse(info->memberTypes.begin(), info->memberTypes.end());
           std::reverse(o.values.begin(), o.values.end());
           info->memberNames.push_back("comment");
           info->memberTypes.push_back(MemberType::Primitive(PrimitiveType::Int64));
           o.values.push_back(Value::Int64(5));
           o.info = info;
         });
       }},
      {"one string node in two rows",
       [](Value& tree, std::vector<Row>&) {
         const Array& items = *tree.object()->values[0].array();
         Object& a = *items.items[2].objectPtr();
         Object& b = *items.items[4].objectPtr();
         b.values[1] = a.values[1];
       }},
      {"nulls for strings and lists",
       [](Value& tree, std::vector<Row>& rows) {
         Object& first = *tree.object()->values[0].array()->items[0].objectPtr();
         first.values[1] = Value();   // name
         first.values[6] = Value();   // ints
         first.values[12] = Value();  // cells
         rows[0].name.clear();
         rows[0].ints.clear();
         rows[0].cells.clear();
       }},
  };
  for (const Case& c : cases) {
    std::vector<Row> expected = rows;
    Value tree = EncodeList(expected, kRowClass);
    c.change(tree, expected);
    std::string error;
    std::optional<std::string> bytes = Write(tree, &error);
    ASSERT_TRUE(bytes) << c.name << ": " << error;
    std::vector<Row> direct;
    ASSERT_TRUE(TryReadList(*bytes, direct)) << c.name;
    EXPECT_TRUE(direct == expected) << c.name;
    EXPECT_TRUE(Generic(*bytes) == expected) << c.name;
  }
}

TEST(NrbfDirect, LeavesSharedObjectsAndOtherRootsToTheGenericRoad) {
  std::vector<Row> rows = MakeRows(3, 5);
  Value tree = EncodeList(rows, kRowClass);
  Array& items = *tree.object()->values[0].arrayPtr();
  items.items[2] = items.items[0];  // one row object in two slots: Bind copies it
  rows[2] = rows[0];
  std::string bytes = *Write(tree);
  std::vector<Row> direct;
  EXPECT_FALSE(TryReadList(bytes, direct));
  EXPECT_TRUE(Generic(bytes) == rows);

  // A dictionary and a bare array are not lists of rows.
  std::vector<std::pair<std::string, Row>> named = {{"a", rows[0]}};
  EXPECT_FALSE(TryReadList(WriteDictionary(named, kRowClass), direct));
  EXPECT_FALSE(TryReadList(*Write(items.items[0]), direct));
}

TEST(NrbfDirect, KeepsTheBindLimits) {
  std::vector<Row> rows = MakeRows(20, 9);
  for (Row& r : rows) r.name = std::string(100, 'x');
  std::string bytes = WriteList(rows, kRowClass);
  std::vector<Row> direct;
  EXPECT_FALSE(TryReadList(bytes, direct, BindLimits{1u << 24, 1000}));
  EXPECT_FALSE(TryReadList(bytes, direct, BindLimits{100, 1u << 28}));
  EXPECT_TRUE(TryReadList(bytes, direct));
}

// Damaged streams: the one-pass reader may decline any of them, but what it binds the generic
// road must bind alike; it never accepts what the generic road refuses.
TEST(NrbfDirect, NeverBindsWhatTheGenericRoadRefusesOrBindsOtherwise) {
  std::vector<std::string> samples = {WriteList(MakeRows(3, 1), kRowClass), WriteList(MakeRows(1, 2), kRowClass),
                                      WriteList(MakeRows(0, 3), kRowClass)};
  std::mt19937 rng(77);
  int bound = 0;
  for (int iteration = 0; iteration < 5000; ++iteration) {
    std::string bytes = samples[iteration % samples.size()];
    for (int e = 1 + static_cast<int>(rng() % 3); e > 0; --e) {
      std::size_t at = rng() % bytes.size();
      switch (rng() % 3) {
        case 0: bytes[at] = static_cast<char>(rng()); break;
        case 1: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8))); break;
        case 2: bytes.erase(at, 1 + rng() % 3); break;
      }
      if (bytes.empty()) bytes = "\x00";
    }
    std::vector<Row> direct;
    if (!TryReadList(bytes, direct)) continue;
    ++bound;
    std::optional<std::vector<Row>> generic = Generic(bytes);
    ASSERT_TRUE(generic) << "iteration " << iteration;
    ASSERT_TRUE(*generic == direct) << "iteration " << iteration;
  }
  EXPECT_GT(bound, 100) << "harmless changes (a value's bits) still bind";
}

}  // namespace
}  // namespace engine::nrbf
