// The shape-driven roads (BindShaped, WriteListShaped, FromJsonShaped, ToJsonShaped) against the
// template roads they stand in for: on random rows of every field type, and on every tree and
// JSON text made from them by putting a value of another kind in one place, the same rows, bytes,
// JSON, refusals and error texts.
#include "engine/nrbf/shape.h"

#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/nrbf/encoding.h"
#include "engine/nrbf/rows.h"
#include "engine/nrbf/shape_json.h"

namespace engine::nrbf {
namespace {

using json::Json;
using nrbf_test::Cell;
using nrbf_test::Pair;
using nrbf_test::Row;

std::vector<Row> RandomRows(std::uint32_t seed, std::size_t n) {
  nrbf_test::RowMaker maker(seed);
  std::vector<Row> rows;
  for (std::size_t i = 0; i < n; ++i) rows.push_back(maker.MakeRow());
  return rows;
}

// Both binders on `tree` into a T; an empty string when they agree, else how they differ.
template <class T>
std::string BindsAlike(const Value& tree, const BindLimits& limits = {}) {
  T byTemplate{}, byShape{};
  std::string templateError, shapeError;
  bool templateOk = Bind(tree, byTemplate, &templateError, limits);
  bool shapeOk = BindShaped(tree, ShapeOf<T>(), &byShape, &shapeError, limits);
  if (templateOk != shapeOk) return "Bind " + std::to_string(templateOk) + ", BindShaped " + std::to_string(shapeOk);
  if (!templateOk) return templateError == shapeError ? "" : "'" + templateError + "' against '" + shapeError + "'";
  return byTemplate == byShape ? "" : "other values bound";
}

// Every value slot below `v`: the members of objects and the items of arrays.
void Slots(const Value& v, std::vector<Value*>& out) {
  if (v.object()) {
    for (Value& m : v.objectPtr()->values) {
      out.push_back(&m);
      Slots(m, out);
    }
  } else if (v.array()) {
    for (Value& item : v.arrayPtr()->items) {
      out.push_back(&item);
      Slots(item, out);
    }
  }
}

std::vector<Value> OtherKinds() {
  return {Value(),           Value::Int32(7),       Value::Int64(7),
          Value::Double(7),  Value::Single(7),      Value::Boolean(true),
          Value::String("x"), EncodeList(std::vector<std::int32_t>{1, 2}),
          Encode(Cell{"k", 1}, {"Game.Cell"})};
}

TEST(NrbfShape, BindsEveryTreeAsBind) {
  Value tree = EncodeList(RandomRows(7, 3), {"Game.Row"});
  ASSERT_EQ(BindsAlike<std::vector<Row>>(tree), "");
  std::vector<Value*> slots;
  Slots(tree, slots);
  ASSERT_GT(slots.size(), 50u);
  const std::vector<Value> others = OtherKinds();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Value saved = *slots[i];
    for (std::size_t k = 0; k < others.size(); ++k) {
      *slots[i] = others[k];
      EXPECT_EQ(BindsAlike<std::vector<Row>>(tree), "") << "slot " << i << ", kind " << k;
    }
    *slots[i] = saved;
  }
  // Not a list, a missing member, and the limits on values and text.
  EXPECT_EQ(BindsAlike<std::vector<Row>>(Value::String("x")), "");
  EXPECT_EQ(BindsAlike<Row>(Encode(Cell{"k", 1}, {"Game.Row"})), "");
  for (std::size_t maxValues : {std::size_t{0}, std::size_t{1}, std::size_t{40}, std::size_t{200}}) {
    EXPECT_EQ(BindsAlike<std::vector<Row>>(tree, {.maxValues = maxValues}), "") << maxValues;
  }
  for (std::size_t maxText : {std::size_t{0}, std::size_t{10}, std::size_t{100}}) {
    EXPECT_EQ(BindsAlike<std::vector<Row>>(tree, {.maxTextBytes = maxText}), "") << maxText;
  }
}

TEST(NrbfShape, WritesTheBytesOfWriteList) {
  for (std::size_t n : {0u, 1u, 4u, 5u, 9u}) {
    std::vector<Row> rows = RandomRows(11 + static_cast<std::uint32_t>(n), n);
    EXPECT_EQ(WriteListShaped(ShapeOf<std::vector<Row>>(), &rows, {"Game.Row", "Game"}),
              WriteList(rows, {"Game.Row", "Game"}))
        << n << " rows";
  }
  // Lists of primitives, of strings, of bits and of a struct of strings.
  std::vector<std::int32_t> ints{1, -2, 3};
  std::vector<std::string> texts{"a", "", "é"};
  std::vector<bool> bits{true, false, true, true, false};
  std::vector<Pair> pairs{{"k", "v"}, {"", ""}};
  EXPECT_EQ(WriteListShaped(ShapeOf<std::vector<std::int32_t>>(), &ints), WriteList(ints));
  EXPECT_EQ(WriteListShaped(ShapeOf<std::vector<std::string>>(), &texts), WriteList(texts));
  EXPECT_EQ(WriteListShaped(ShapeOf<std::vector<bool>>(), &bits), WriteList(bits));
  EXPECT_EQ(WriteListShaped(ShapeOf<std::vector<Pair>>(), &pairs, {"Game.Pair"}), WriteList(pairs, {"Game.Pair"}));
}

// Both readers on `j` into a T; an empty string when they agree, else how they differ.
template <class T>
std::string ReadsAlike(const Json& j) {
  T byTemplate{}, byShape{};
  json::Result a = json::FromJson(j, byTemplate);
  json::Result b = FromJsonShaped(j, ShapeOf<T>(), &byShape);
  if (a.ok() != b.ok()) return "FromJson " + std::to_string(a.ok()) + ", FromJsonShaped " + std::to_string(b.ok());
  if (!a.ok()) return a.error == b.error ? "" : "'" + a.error + "' against '" + b.error + "'";
  return byTemplate == byShape ? "" : "other values read";
}

void Pointers(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
  if (j.is_object()) {
    for (const auto& [name, member] : j.items()) {
      out.push_back(at / name);
      Pointers(member, at / name, out);
    }
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) {
      out.push_back(at / i);
      Pointers(j[i], at / i, out);
    }
  }
}

TEST(NrbfShape, ReadsAndWritesJsonAsTheTemplates) {
  std::vector<Row> rows = RandomRows(23, 3);
  Json j = json::ToJson(rows);
  const auto& shape = ShapeOf<std::vector<Row>>();
  ASSERT_EQ(ToJsonShaped(shape, &rows), j);
  std::vector<bool> bits{true, false};
  EXPECT_EQ(ToJsonShaped(ShapeOf<std::vector<bool>>(), &bits), json::ToJson(bits));
  EXPECT_EQ(ReadsAlike<std::vector<Row>>(j), "");

  // Every place given text (numeric, empty or not), numbers (whole, fractional, out of range),
  // a bool, null, an array or an object.
  const Json others[] = {"x", "12", "", "1.5", 7, -1, 1.5, 1e300, 3000000000LL, true, nullptr, Json::array({1}), Json::object()};
  std::vector<Json::json_pointer> pointers;
  Pointers(j, Json::json_pointer(), pointers);
  ASSERT_GT(pointers.size(), 50u);
  for (const auto& at : pointers) {
    for (const Json& other : others) {
      Json changed = j;
      changed[at] = other;
      EXPECT_EQ(ReadsAlike<std::vector<Row>>(changed), "") << at.to_string() << " = " << other.dump();
    }
  }
  // Members out of order, absent or unknown; a top level that is no list.
  Json shuffled = Json::array({{{"one", {{"count", 2}, {"key", "k"}}}, {"extra", 1}, {"name", "n"}, {"id", 4}}});
  EXPECT_EQ(ReadsAlike<std::vector<Row>>(shuffled), "");
  EXPECT_EQ(ReadsAlike<std::vector<Row>>(Json::object()), "");
  EXPECT_EQ(ReadsAlike<std::vector<Row>>(Json(nullptr)), "");
}

}  // namespace
}  // namespace engine::nrbf
