// The writer against the runtime's layout (byte for byte), and round trips over random rows.
#include "engine/nrbf/writer.h"

#include <gtest/gtest.h>

#include "engine/nrbf/bytes.h"
#include "engine/nrbf/encoding.h"
#include "engine/nrbf/fixtures.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/rows.h"
#include "engine/nrbf/views.h"

namespace engine::nrbf {
namespace {

using nrbf_test::Bytes;
using nrbf_test::Cell;
using nrbf_test::Item;
using nrbf_test::Pair;
using nrbf_test::Row;
using nrbf_test::RowMaker;

// Tests compare hex text so that a mismatch prints as readable bytes. The loop variable is
// unsigned because a negative char would widen to FFFFFF.. and not fit; buf holds two digits, a
// space and the terminator.
std::string Hex(std::string_view s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

TEST(NrbfWriter, ListOfRowsMatchesTheRuntimeLayout) {
  // The values and both names must match what ListFixture spells out, since the comparison covers
  // the whole stream.
  std::vector<Item> items = {{10}, {20}};
  std::string bytes = WriteList(items, {"Game.Item", "Game"});
  EXPECT_EQ(Hex(bytes), Hex(nrbf_test::ListFixture()));
}

TEST(NrbfWriter, StringDictionaryMatchesTheRuntimeLayout) {
  // The entries are written in the order given, so that order is part of the expected bytes. The
  // second text holds a backslash and an n, not a line break.
  std::vector<std::pair<std::string, std::string>> texts = {{"hello", "Hello!"}, {"bye", "Bye\\nnow"}};
  EXPECT_EQ(Hex(WriteDictionary(texts)), Hex(nrbf_test::DictionaryFixture("bye")));
}

TEST(NrbfWriter, SingleRowWithArraysAndANestedRecord) {
  // Only one member of each interesting kind is set; the others keep their defaults and are still
  // written.
  Row row;
  row.id = 7;
  row.ints = {1, 2};
  row.texts = {"x"};
  row.cells = {{"k", 3}};
  row.one = {"o", 4};
  std::string bytes = Write(row, {"Game.Row", "Game"});
  std::optional<Value> tree = Read(bytes);
  ASSERT_TRUE(tree);
  const Object& o = *tree->object();
  EXPECT_EQ(o.className(), "Game.Row");
  // Positions follow the BM_FIELDS list of Row, counted from 0: id is 0, name 1, ints 6, texts 11,
  // cells 12 and one 14.
  EXPECT_EQ(o.info->memberTypes[0], MemberType::Primitive(PrimitiveType::Int32));
  EXPECT_EQ(o.info->memberTypes[1], MemberType::String());
  EXPECT_EQ(o.info->memberTypes[6], MemberType::PrimitiveArray(PrimitiveType::Int32));
  EXPECT_EQ(o.info->memberTypes[11], MemberType::StringArray());
  // The short name "Game" passed to Write is expanded to a full assembly name, and the nested
  // types inherit both this library and the namespace of Game.Row.
  const std::string library = "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  EXPECT_EQ(o.info->memberTypes[12], MemberType::Class("Game.Cell[]", library));
  EXPECT_EQ(o.info->memberTypes[14], MemberType::Class("Game.Cell", library));
  // Arrays of primitives and of strings have record kinds of their own. An array of records needs
  // the general binary form, which also names its element class.
  EXPECT_EQ(o.Find("ints")->array()->record, ArrayRecord::SinglePrimitive);
  EXPECT_EQ(o.Find("texts")->array()->record, ArrayRecord::SingleString);
  const Array& cells = *o.Find("cells")->array();
  EXPECT_EQ(cells.record, ArrayRecord::Binary);
  EXPECT_EQ(cells.element, MemberType::Class("Game.Cell", library));
  EXPECT_EQ(cells.items[0].object()->className(), "Game.Cell");
  // The second Game.Cell instance (the nested record) reuses the first one's metadata.
  std::string cellClass = Bytes().str("Game.Cell").i32(2).str("key").str();
  // This check must come first: if the text were absent, find and rfind would both return npos and
  // the next comparison would pass. Equal positions then prove a single occurrence.
  EXPECT_NE(bytes.find(cellClass), std::string::npos);
  EXPECT_EQ(bytes.find(cellClass), bytes.rfind(cellClass));
}

TEST(NrbfWriter, NullRunsUseTheShortestRecord) {
  struct Case {
    std::size_t nulls;
    std::string expected;  // the bytes after the array header
  };
  // The cases sit on the boundaries between the forms: one null has its own one-byte record, 2 to
  // 255 use a one-byte count, and 256 is the first that needs a 32-bit count.
  const Case cases[] = {
      {1, Bytes().u8({0x0A}).str()},
      {2, Bytes().u8({0x0D, 2}).str()},
      {255, Bytes().u8({0x0D, 255}).str()},
      {256, Bytes().u8({0x0E}).i32(256).str()},
  };
  for (const Case& c : cases) {
    auto a = std::make_shared<Array>();
    a->lengths = {static_cast<std::int32_t>(c.nulls)};
    a->lowerBounds = {0};
    // Default-constructed Values are nulls, so resizing alone builds the run. The length above
    // must equal the number of items, or Write refuses the array.
    a->items.resize(c.nulls);
    std::optional<std::string> bytes = Write(Value::FromArray(a));
    ASSERT_TRUE(bytes);
    // Before the run come the stream header with root id 1, the array record byte 0x10, the
    // array's id 1 and its length. The end record 0x0B is added in the comparison.
    std::string expected = Bytes().header(1).u8({0x10}).i32(1).i32(static_cast<std::int32_t>(c.nulls)).str() + c.expected;
    EXPECT_EQ(Hex(*bytes), Hex(expected + "\x0B")) << c.nulls;
  }
}

TEST(NrbfWriter, NamesAndSizesFollowTheRuntime) {
  // A bare name gets the default version, culture and key parts, while a name that already carries
  // a version is returned unchanged.
  EXPECT_EQ(AssemblyFullName("Assembly-CSharp"), "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  EXPECT_EQ(AssemblyFullName("A, Version=1.0.0.0"), "A, Version=1.0.0.0");
  // The result takes the namespace of the root class, not its name, and the C++ scope separator
  // between outer and inner type becomes '+'. In the next case the leading config:: is dropped.
  EXPECT_EQ(NestedClassName("Bellmeadow.Config.Bm_gameConfig", "Bm_game_speedupConfig::gemCost_"),
            "Bellmeadow.Config.Bm_game_speedupConfig+gemCost_");
  EXPECT_EQ(NestedClassName("Bellmeadow.Config.Bm_gameConfig", "config::Bm_x::cell_"), "Bellmeadow.Config.Bm_x+cell_");
  EXPECT_EQ(NestedClassName("Bellmeadow.Config.Bm_gameConfig", "Cell"), "Bellmeadow.Config.Cell");
  // A root without a dot has no namespace to pass on.
  EXPECT_EQ(NestedClassName("Clone", "Cell"), "Cell");
  // Capacity starts at 4 for the first item and doubles when exceeded: 5 items need 8, and 17 go
  // past 16 to 32.
  const std::pair<std::size_t, std::size_t> capacities[] = {{0, 0}, {1, 4}, {4, 4}, {5, 8}, {17, 32}};
  for (auto [count, capacity] : capacities) EXPECT_EQ(ListCapacity(count), capacity) << count;
  // A count that equals a table size keeps it, so 3 stays at 3, and one more moves to the next
  // size, 7. Zero entries give zero buckets.
  const std::pair<std::size_t, std::int32_t> buckets[] = {{0, 0},   {1, 3},    {3, 3},     {4, 7},
                                                          {8, 17},  {18, 37},  {38, 89},   {90, 197},
                                                          {5000, 8419}, {200000, 324449}};
  for (auto [count, size] : buckets) EXPECT_EQ(DictionaryHashSize(count), size) << count;
}

TEST(NrbfWriter, EmptyCollections) {
  std::optional<Value> list = Read(WriteList(std::vector<Item>{}, {"Game.Item", "Game"}));
  ASSERT_TRUE(list);
  // An empty list must still be recognised as a list, with a view of size 0.
  EXPECT_EQ(AsList(*list)->size(), 0u);
  std::optional<Value> dict = Read(WriteDictionary(std::vector<std::pair<std::int32_t, std::string>>{}));
  ASSERT_TRUE(dict);
  EXPECT_EQ(dict->object()->Find("KeyValuePairs"), nullptr) << "the runtime leaves the pairs out when empty";
  // The view has to take the absent member as no entries rather than as a malformed dictionary.
  EXPECT_EQ(AsDictionary(*dict)->size(), 0u);
}

TEST(NrbfWriter, UnwritableTreesFail) {
  // The object shares this ClassInfo, so the later change to info->memberTypes applies to it
  // without another assignment.
  auto info = std::make_shared<ClassInfo>();
  info->name = "C";
  info->memberNames = {"a"};
  info->memberTypes = {MemberType::Primitive(PrimitiveType::Int32)};
  auto o = std::make_shared<Object>();
  o->info = info;
  // A string in a member declared Int32. The error must name both the class and the member.
  o->values = {Value::String("x")};
  std::string error;
  EXPECT_FALSE(Write(Value::FromObject(o), &error));
  EXPECT_NE(error.find("C member 'a'"), std::string::npos) << error;
  // One member is declared but no value is present.
  o->values = {};
  EXPECT_FALSE(Write(Value::FromObject(o), &error));
  // The reference names id 3, which no object in this tree has.
  o->values = {Value::Reference(3)};
  EXPECT_FALSE(Write(Value::FromObject(o), &error));
  // A bare primitive can't be the root of a stream.
  EXPECT_FALSE(Write(Value::Int32(1), &error));
  // A class-typed member needs a library to refer to. Its value is set to null, which fits a class
  // member, so the empty library name is the only reason left to refuse.
  info->memberTypes = {MemberType::Class("D", "")};
  o->values = {Value()};
  EXPECT_FALSE(Write(Value::FromObject(o), &error));
  EXPECT_NE(error.find("without a library"), std::string::npos) << error;
  auto a = std::make_shared<Array>();
  // A length of 3 with no items: the lengths and the item count must agree.
  a->lengths = {3};
  EXPECT_FALSE(Write(Value::FromArray(a), &error));
  EXPECT_NE(error.find("do not fill"), std::string::npos) << error;
}

// Trees read from the hand-made fixtures (every primitive, forward and shared references, every
// array form, chars, collections) are written and read back unchanged.
TEST(NrbfRoundTrip, FixtureTreesSurviveWriteAndRead) {
  const nrbf_test::Bytes fixtures[] = {nrbf_test::PrimitivesFixture(), nrbf_test::ReferencesFixture(),
                                       nrbf_test::ArraysFixture(),     nrbf_test::CharsFixture(),
                                       nrbf_test::ListFixture(),       nrbf_test::DictionaryFixture("bye")};
  for (const auto& fixture : fixtures) {
    std::optional<Value> tree = Read(fixture);
    ASSERT_TRUE(tree);
    std::string error;
    std::optional<std::string> bytes = Write(*tree, &error);
    ASSERT_TRUE(bytes) << error;
    ReadError readError;
    std::optional<Value> again = Read(*bytes, &readError);
    ASSERT_TRUE(again) << readError.Text();
    // Trees are compared rather than bytes, so the writer may lay a fixture out differently as
    // long as its content survives.
    EXPECT_TRUE(*again == *tree) << Hex(fixture);
  }
}

// reader(writer(x)) == x over random rows, lists and dictionaries; and writing what was read
// gives the same bytes again.
TEST(NrbfRoundTrip, RandomRowsSurviveWriteAndRead) {
  RowMaker maker(20261226);
  for (int iteration = 0; iteration < 300; ++iteration) {
    // Zero rows is one of the sizes drawn, so empty lists take the same path.
    std::vector<Row> rows(maker.Int(0, 4));
    for (Row& r : rows) r = maker.MakeRow();
    std::string bytes = WriteList(rows, {"Bellmeadow.Config.Bm_testConfig", "Assembly-CSharp"});
    ReadError readError;
    std::optional<Value> tree = Read(bytes, &readError);
    ASSERT_TRUE(tree) << readError.Text();
    std::vector<Row> back;
    std::string error;
    // Going through Bind checks the values against the typed rows, independently of the byte
    // comparison below.
    ASSERT_TRUE(Bind(*tree, back, &error)) << error;
    ASSERT_EQ(back, rows) << "iteration " << iteration;
    // This writes the untyped tree, not the rows, so it shows that reading kept everything the
    // typed writer had put in, including class names and record kinds.
    std::optional<std::string> again = Write(*tree, &error);
    ASSERT_TRUE(again) << error;
    ASSERT_EQ(*again, bytes) << "iteration " << iteration;

    std::vector<std::pair<std::string, Cell>> byName;
    std::vector<std::pair<std::int32_t, std::string>> byId;
    for (int i = 0, n = maker.Int(0, 5); i < n; ++i) {
      // i runs from 0 to at most 4, so the second character of each key differs and the keys are
      // unique whatever text follows. The ids below have no such prefix.
      byName.push_back({"k" + std::to_string(i) + maker.Text(), maker.MakeCell()});
      byId.push_back({maker.I32(), maker.Text()});
    }
    std::optional<Value> named = Read(WriteDictionary(byName, {"Game.Cell"}));
    ASSERT_TRUE(named);
    auto entries = AsDictionary(*named, &error);
    ASSERT_TRUE(entries) << error;
    // The sizes are asserted before the loop indexes entries by the positions of byName. Matching
    // by position also requires that the entry order is kept.
    ASSERT_EQ(entries->size(), byName.size());
    for (std::size_t i = 0; i < byName.size(); ++i) {
      Cell cell;
      ASSERT_TRUE(Bind((*entries)[i].value, cell, &error)) << error;
      EXPECT_EQ((*entries)[i].key.text(), byName[i].first);
      EXPECT_EQ(cell, byName[i].second);
    }
    // Read must succeed even when ids repeat, because a duplicate key is refused only by the
    // dictionary view.
    std::optional<Value> numbered = Read(WriteDictionary(byId));
    ASSERT_TRUE(numbered);
    auto numberedEntries = AsDictionary(*numbered, &error);
    // Random ids may repeat; the runtime refuses such a dictionary too.
    if (!numberedEntries) continue;
    for (std::size_t i = 0; i < byId.size(); ++i) {
      EXPECT_EQ((*numberedEntries)[i].key.integer(), byId[i].first);
      EXPECT_EQ((*numberedEntries)[i].value.text(), byId[i].second);
    }
  }
}

TEST(NrbfRoundTrip, CloneIsADeepCopy) {
  RowMaker maker(7);
  Row row = maker.MakeRow();
  // Random rows may have no cells, and the checks below index cells[0].
  row.cells = {{"a", 1}, {"b", 2}};
  std::string error;
  std::optional<Row> copy = Clone(row, &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(*copy, row);
  // Changing the copy must leave the source at 1, which proves the two share no cell.
  copy->cells[0].count = 99;
  EXPECT_EQ(row.cells[0].count, 1);

  // Clone also takes a whole table, and empty strings must come back as empty strings.
  std::vector<Pair> table = {{"k", "v"}, {"", ""}};
  std::optional<std::vector<Pair>> tableCopy = Clone(table, &error);
  ASSERT_TRUE(tableCopy) << error;
  EXPECT_EQ(*tableCopy, table);
}

}  // namespace
}  // namespace engine::nrbf
