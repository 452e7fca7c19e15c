// Hand-checked byte fixtures for every record kind the reader understands.
#include "engine/nrbf/reader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/nrbf/bytes.h"
#include "engine/nrbf/fixtures.h"
#include "engine/nrbf/views.h"
#include "engine/nrbf/writer.h"

namespace engine::nrbf {
namespace {

using nrbf_test::Bytes;
using nrbf_test::DictionaryFixture;
using nrbf_test::ListFixture;
using K = Value::Kind;

// Reads a stream that is expected to be well formed. It uses EXPECT because googletest's ASSERT
// macros return without a value and so cannot be used here; a failed read records the error text
// and yields a null Value.
Value MustRead(std::string_view bytes) {
  ReadError error;
  std::optional<Value> v = Read(bytes, &error);
  EXPECT_TRUE(v.has_value()) << error.Text();
  return v ? *v : Value();
}

TEST(NrbfReader, ClassWithMembersAndTypesCarriesEveryPrimitive) {
  Value root = MustRead(nrbf_test::PrimitivesFixture());
  const Object* o = root.object();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->className(), "Game.Row");
  EXPECT_EQ(o->library(), "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
  // The header takes 1 + 4 x 4 = 17 bytes and the library record 1 + 4 + 1 + 59 = 65, so the class
  // record starts at byte 82. The offset points at the record's type byte, not at its name.
  EXPECT_EQ(o->offset, 17u + 1 + 4 + 1 + 59);  // header, library record (59-byte name), then the class
  ASSERT_EQ(o->size(), 18u);
  EXPECT_TRUE(o->Find("b")->boolean());
  EXPECT_EQ(o->Find("u8")->kind(), K::Byte);
  EXPECT_EQ(o->Find("u8")->unsignedInteger(), 254u);
  EXPECT_EQ(o->Find("i8")->integer(), -1);
  // The stream holds two bytes, C3 A9, for this one member. If the reader took a single byte for a
  // Char, this value and each member after it would be wrong.
  EXPECT_EQ(o->Find("c")->unsignedInteger(), 0xE9u);
  EXPECT_EQ(o->Find("i16")->integer(), -300);
  EXPECT_EQ(o->Find("u16")->unsignedInteger(), 10000u);
  EXPECT_EQ(o->Find("i32")->kind(), K::Int32);
  EXPECT_EQ(o->Find("i32")->integer(), -123456);
  EXPECT_EQ(o->Find("u32")->unsignedInteger(), 4294967295u);
  EXPECT_EQ(o->Find("i64")->integer(), -5000000000);
  // The low byte is 1 and the high byte 0x80, giving 2^63 + 1. That does not fit a signed 64-bit
  // integer, hence the unsigned accessor.
  EXPECT_EQ(o->Find("u64")->unsignedInteger(), (std::uint64_t{1} << 63) + 1);
  EXPECT_EQ(o->Find("f")->single(), 0.25f);
  EXPECT_EQ(o->Find("d")->real(), -2.5);
  EXPECT_EQ(o->Find("m")->kind(), K::Decimal);
  // A decimal stays as the text in the stream, so the trailing zero of 12.50 survives.
  EXPECT_EQ(o->Find("m")->text(), "12.50");
  EXPECT_EQ(o->Find("t")->kind(), K::TimeSpan);
  EXPECT_EQ(o->Find("t")->integer(), 600000000);
  EXPECT_EQ(o->Find("dt")->kind(), K::DateTime);
  EXPECT_EQ(o->Find("dt")->integer(), 0x48D0000000000000);
  EXPECT_EQ(o->Find("s")->text(), "héllo");
  EXPECT_TRUE(o->Find("n")->IsNull());
  // The member is declared as Object, so the value's kind comes from the typed record that holds
  // it. The declared type stays Object in the metadata, as the last check shows.
  EXPECT_EQ(o->Find("o")->kind(), K::Int32);
  EXPECT_EQ(o->Find("o")->integer(), 7);
  ASSERT_EQ(o->info->memberTypes.size(), 18u);
  // Types line up with member names by index: 6 is "i32" and 17 is "o".
  EXPECT_EQ(o->info->memberTypes[6], MemberType::Primitive(PrimitiveType::Int32));
  EXPECT_EQ(o->info->memberTypes[17], MemberType::Object());
}

// Members refer forward to objects and a string defined later; a second instance reuses the
// first one's metadata; one object is referred to twice.
TEST(NrbfReader, ForwardReferencesClassWithIdAndSharedNodes) {
  // The root's members name ids 5, 6 and 7 before any of them has been read, so references can be
  // resolved only once the later records are known.
  Value root = MustRead(nrbf_test::ReferencesFixture());
  const Object& pair = *root.object();
  const Object* a = pair.Find("a")->object();
  const Object* bb = pair.Find("b")->object();
  ASSERT_TRUE(a && bb);
  // This compares pointers, not contents: two references to id 5 must lead to the same node, or
  // sharing would be lost.
  EXPECT_EQ(a, pair.Find("c")->object()) << "one node for one object id";
  EXPECT_EQ(a->Find("value")->integer(), 11);
  EXPECT_EQ(bb->Find("value")->integer(), 22);
  EXPECT_EQ(bb->className(), "Game.Item");
  // The second instance carries only its own id and the id of an earlier instance, so its names
  // and types must come from that one's ClassInfo, which both then hold.
  EXPECT_EQ(bb->info, a->info) << "ClassWithId shares the metadata";
  EXPECT_EQ(bb->id, 6);
  EXPECT_FALSE(a->valueType);
  EXPECT_EQ(pair.Find("name")->text(), "hi");
  // The root's name and the second item's label both refer to string id 7, which is defined inline
  // as the first item's label. All of them share one text node.
  EXPECT_EQ(pair.Find("name")->textPtr(), bb->Find("label")->textPtr());
}

// With no type list in the class record, each member value has to be a record that states its own
// type, even a Double or a Boolean.
TEST(NrbfReader, ClassesWithoutMemberTypes) {
  Bytes b;
  b.header(1)
      .library(3, "Game")
      // SystemClassWithMembers id 1: x, y, z
      .u8({0x02}).i32(1).str("System.Thing").i32(3).str("x").str("y").str("z")
      .u8({0x08, 0x06}).f64(1.5)      // x: MemberPrimitiveTyped Double
      .u8({0x06}).i32(2).str("text")  // y: BinaryObjectString
      // z: ClassWithMembers in place (a value type), id -3, library 3, one member
      .u8({0x03}).i32(-3).str("Game.Tag").i32(1).str("k").i32(3)
      .u8({0x08, 0x01, 0x01})         // k: MemberPrimitiveTyped Boolean true
      .end();
  Value root = MustRead(b);
  const Object& o = *root.object();
  EXPECT_EQ(o.className(), "System.Thing");
  // A system class record has no library field, so the name is empty. The nested Game.Tag does
  // carry library id 3, which resolves to "Game".
  EXPECT_EQ(o.library(), "");
  EXPECT_FALSE(o.info->hasTypes);
  EXPECT_EQ(o.Find("x")->real(), 1.5);
  EXPECT_EQ(o.Find("y")->text(), "text");
  const Object* z = o.Find("z")->object();
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->className(), "Game.Tag");
  EXPECT_EQ(z->library(), "Game");
  // The instance is written in place with a negative id instead of being referred to, and it is
  // marked as a value type. The referenced Game.Item objects in the previous test are not.
  EXPECT_TRUE(z->valueType);
  EXPECT_TRUE(z->Find("k")->boolean());
}

TEST(NrbfReader, ArraysOfEveryFormAndNullRuns) {
  Value root = MustRead(nrbf_test::ArraysFixture());
  const Array& top = *root.array();
  EXPECT_EQ(top.record, ArrayRecord::SingleObject);
  ASSERT_EQ(top.size(), 9u);
  // Two records make these four nulls: a run of 3 covers indexes 2 to 4 and a run of 1 covers
  // index 5. A miscounted run would shift the arrays expected from index 6 on.
  for (int i : {2, 3, 4, 5}) EXPECT_TRUE(top.items[i].IsNull()) << i;

  const Array& ints = *top.items[0].array();
  EXPECT_EQ(ints.record, ArrayRecord::SinglePrimitive);
  ASSERT_EQ(ints.size(), 3u);
  EXPECT_EQ(ints.items[1].integer(), -2);

  const Array& strings = *top.items[1].array();
  EXPECT_EQ(strings.record, ArrayRecord::SingleString);
  ASSERT_EQ(strings.size(), 4u);
  EXPECT_EQ(strings.items[0].text(), "a");
  EXPECT_TRUE(strings.items[1].IsNull());
  EXPECT_TRUE(strings.items[2].IsNull());
  EXPECT_EQ(strings.items[3].text(), "b");

  const Array& grid = *top.items[6].array();
  EXPECT_EQ(grid.shape, BinaryArrayType::Rectangular);
  EXPECT_EQ(grid.lengths, (std::vector<std::int32_t>{2, 3}));
  // A 2 x 3 rectangle is kept as one flat list of 6 elements in stream order; the last one, at row
  // 1 and column 2, is items[5].
  ASSERT_EQ(grid.size(), 6u);
  EXPECT_EQ(grid.items[5].integer(), 6);

  const Array& jagged = *top.items[7].array();
  EXPECT_EQ(jagged.shape, BinaryArrayType::Jagged);
  // The element type of a jagged array is itself an array type, so each slot holds a reference to
  // another array or null.
  EXPECT_EQ(jagged.element, MemberType::PrimitiveArray(PrimitiveType::Int32));
  EXPECT_EQ(jagged.items[0].array()->items[0].integer(), 9);
  EXPECT_TRUE(jagged.items[1].IsNull());

  const Array& offset = *top.items[8].array();
  EXPECT_EQ(offset.shape, BinaryArrayType::SingleOffset);
  // The lower bound is kept beside the items and does not shift them: items[1] is the element that
  // the runtime would index as 6.
  EXPECT_EQ(offset.lowerBounds, std::vector<std::int32_t>{5});
  EXPECT_EQ(offset.items[1].real(), 1.5);
}

TEST(NrbfReader, CharArraysDecodeUtf8IntoUtf16Units) {
  Value root = MustRead(nrbf_test::CharsFixture());
  const Array& a = *root.array();
  // The declared length counts UTF-16 units, not bytes or characters: three characters in seven
  // bytes fill four elements.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a.items[0].unsignedInteger(), u'A');
  EXPECT_EQ(a.items[1].unsignedInteger(), 0xE9u);
  // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D and its lower ten bits,
  // 0x200, give 0xDE00.
  EXPECT_EQ(a.items[2].unsignedInteger(), 0xD83Du);
  EXPECT_EQ(a.items[3].unsignedInteger(), 0xDE00u);
}

// A list of a user class as the runtime writes it: the library before the list, _items an
// array of that class with unused slots null, and only _size items counting.
TEST(NrbfReader, GenericListAsTheRuntimeWritesIt) {
  Value root = MustRead(ListFixture());
  EXPECT_TRUE(IsList(root));
  EXPECT_FALSE(IsDictionary(root));
  std::string error;
  auto items = AsList(root, &error);
  ASSERT_TRUE(items) << error;
  // The backing array has four slots, but _size is 2, so the two null slots at the end are not
  // returned as items.
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].object()->Find("value")->integer(), 10);
  EXPECT_EQ((*items)[1].object()->Find("value")->integer(), 20);
}

TEST(NrbfReader, GenericDictionaryAsTheRuntimeWritesIt) {
  Value root = MustRead(DictionaryFixture("bye"));
  EXPECT_TRUE(IsDictionary(root));
  std::string error;
  auto entries = AsDictionary(root, &error);
  ASSERT_TRUE(entries) << error;
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].key.text(), "hello");
  EXPECT_EQ((*entries)[0].value.text(), "Hello!");
  EXPECT_EQ((*entries)[1].key.text(), "bye");
  // The value holds a backslash followed by the letter n, not a line break; the reader passes it
  // through without interpreting escapes.
  EXPECT_EQ((*entries)[1].value.text(), "Bye\\nnow");
  // The pairs stand directly in the array with ids -4 and -7, so they are value types. The second
  // one reuses the first one's metadata.
  EXPECT_TRUE(root.object()->Find("KeyValuePairs")->array()->items[0].object()->valueType);
}

TEST(NrbfReader, MalformedDictionariesAreRefused) {
  // The fixture's first key is "hello", so passing it again gives both pairs the same key. The
  // stream itself still reads; it is AsDictionary that refuses it.
  Value root = MustRead(DictionaryFixture("hello"));
  std::string error;
  EXPECT_FALSE(AsDictionary(root, &error));
  EXPECT_NE(error.find("repeats an earlier key"), std::string::npos) << error;

  // Buckets but no pairs: three members, HashSize 3.
  const std::string str = "[System.String, mscorlib]";
  // Builds a dictionary without a KeyValuePairs member. That is valid for an empty dictionary,
  // where HashSize is 0, but a nonzero HashSize contradicts the absence of pairs.
  auto dictionary = [&](std::int32_t hashSize) {
    return MustRead(Bytes()
                        .header(1)
                        .u8({0x04}).i32(1).str("System.Collections.Generic.Dictionary`2[" + str + "," + str + "]")
                        .i32(3).str("Version").str("Comparer").str("HashSize").u8({0, 2, 0}).u8({8, 8})
                        .i32(0).u8({0x0A}).i32(hashSize)
                        .end());
  };
  EXPECT_FALSE(AsDictionary(dictionary(3), &error));
  EXPECT_NE(error.find("HashSize 3 but no KeyValuePairs"), std::string::npos) << error;
  ASSERT_TRUE(AsDictionary(dictionary(0), &error)) << error;
  EXPECT_TRUE(AsDictionary(dictionary(0))->empty());
}

TEST(NrbfReader, MalformedListsAreRefused) {
  // The backing array holds two integers in each variant and only _size changes, so a refusal can
  // come from nothing but the relation between _size and the array.
  auto list = [](std::int32_t size) {
    Bytes b;
    b.header(1)
        .u8({0x04}).i32(1).str("System.Collections.Generic.List`1[[System.Int32, mscorlib]]").i32(3)
        .str("_items").str("_size").str("_version").u8({7, 0, 0}).u8({8, 8, 8})
        .u8({0x09}).i32(2).i32(size).i32(0)
        .u8({0x0F}).i32(2).i32(2).u8({8}).i32(5).i32(6)
        .end();
    return MustRead(b);
  };
  std::string error;
  EXPECT_EQ(AsList(list(2), &error)->size(), 2u);
  // A list may be empty while its backing array still has elements: _size decides, so 5 and 6 are
  // left out.
  EXPECT_EQ(AsList(list(0), &error)->size(), 0u);
  // With _size 3 and two slots there would be one item with nothing behind it, so the list is
  // refused rather than cut short.
  EXPECT_FALSE(AsList(list(3), &error));
  EXPECT_NE(error.find("_size 3"), std::string::npos) << error;
  EXPECT_FALSE(AsList(list(-1), &error));
  EXPECT_FALSE(AsList(Value::Int32(1), &error));
}

// One stream that must fail. The offset is compared exactly, while the message needs to be only a
// part of the reported text.
struct BadCase {
  const char* name;
  Bytes bytes;
  std::size_t offset;
  const char* message;
};

// Starts most of the bad streams. Its 17 bytes put the next record's type byte at 17, its id at 18
// and the field after the id at 22, which is how many of the offsets below come about.
Bytes Header(std::int32_t rootId = 1) { return Bytes().header(rootId); }

// One class record id 1 "C" (library 2) with one Object-typed member holding the given record.
Bytes OneMember(const Bytes& member) {
  // The member's record starts at byte 42: header 17, library 7, then the class record's type and
  // id 5, name 2, member count 4, member name 2, type code 1 and library id 4. Type code 2 has no
  // additional info, so nothing stands between it and the library id.
  return Header().library(2, "L").u8({0x05}).i32(1).str("C").i32(1).str("m").u8({2}).i32(2).raw(member.str());
}

std::vector<BadCase> BadCases() {
  std::vector<BadCase> cases;
  cases.push_back({"empty", Bytes(), 0, "serialization header"});
  cases.push_back({"not a header", Bytes().u8({0x05, 1, 2, 3}), 0, "serialization header"});
  // The major version follows the record type, root id and header id, so it is at 1 + 4 + 4 = 9.
  cases.push_back({"version", Bytes().u8({0}).i32(1).i32(-1).i32(2).i32(0), 9, "version 2.0"});
  cases.push_back({"unknown record", Header().u8({99}), 17, "record type 99"});
  cases.push_back({"method call", Header().u8({21}), 17, "record type 21"});
  // The string record ends at byte 24, which is also the end of the data, so the error points just
  // past the last byte read.
  cases.push_back({"no MessageEnd", Header().u8({0x06}).i32(1).str("x"), 24, "before its MessageEnd"});
  // Whether the root exists can be known only after the last record, so the offset is 25, just
  // past the end record at 24.
  cases.push_back({"root missing", Header(2).u8({0x06}).i32(1).str("x").end(), 25, "root object id 2"});
  cases.push_back({"string too long", Header().u8({0x06}).i32(1).u8({100, 'a'}), 22, "declares 100 bytes"});
  // Five groups of seven bits could hold 35 bits. The fifth byte supplies bits 28 and up, where
  // 0x7F goes beyond a 32-bit length.
  cases.push_back({"length prefix too long", Header().u8({0x06}).i32(1).u8({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), 22,
                   "invalid length prefix"});
  // 1000 Int32 values need 4000 bytes and only five follow the type code. The offset is that of
  // the declared length, not of the point where the data would run out.
  cases.push_back({"primitive array too long", Header().u8({0x0F}).i32(1).i32(1000).u8({8}).i32(0).end(), 22,
                   "exceeds"});
  cases.push_back({"negative length", Header().u8({0x10}).i32(1).i32(-1).end(), 22, "negative"});
  cases.push_back({"object array beyond the bytes", Header().u8({0x10}).i32(1).i32(1000000).u8({0x0E}).i32(1000000).end(),
                   22, "exceeds"});
  cases.push_back({"huge member count", Header().u8({0x02}).i32(1).str("C").i32(0x7FFFFFFF), 24, "member count"});
  // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits, so the product of the lengths must be
  // checked without overflowing. The offset is that of the first length, after the shape and the
  // rank.
  cases.push_back({"huge rectangle", Header().u8({0x07}).i32(1).u8({2}).i32(2).i32(65536).i32(65536).u8({0, 1}).end(),
                   27, "array size"});
  cases.push_back({"bad primitive code", Header().u8({0x0F}).i32(1).i32(1).u8({4}).end(), 26, "primitive type code 4"});
  cases.push_back({"bad binary type", Header().u8({0x04}).i32(1).str("C").i32(1).str("m").u8({9}), 30,
                   "binary type code 9"});
  cases.push_back({"record out of place", OneMember(Bytes().u8({99})), 42, "record type 99 in a member list"});
  cases.push_back({"header out of place", OneMember(Bytes().header(1)), 42, "record type 0 in a member list"});
  cases.push_back({"null run overruns", Header().u8({0x10}).i32(1).i32(2).u8({0x0D, 3}).end(), 26, "overruns the array"});
  cases.push_back({"zero null run", Header().u8({0x10}).i32(1).i32(2).u8({0x0D, 0}).end(), 26, "null run of 0"});
  cases.push_back({"null run in members", Header().u8({0x02}).i32(1).str("C").i32(1).str("m").u8({0x0D, 2}).end(), 30,
                   "outside an array"});
  // The reference record is at 26, but the error gives 17, the start of the array that holds it: a
  // missing id shows only when references are resolved after parsing.
  cases.push_back({"undefined reference", Header().u8({0x10}).i32(1).i32(1).u8({0x09}).i32(9).end(), 17,
                   "object id 9, which the stream does not define"});
  cases.push_back({"self reference", Header().u8({0x10}).i32(1).i32(1).u8({0x09}).i32(1).end(), 17, "cycle"});
  // Array 1 holds array 2, which holds array 1 again. Resolution has to notice the return to an id
  // still in progress, and it reports the record where the loop was entered.
  cases.push_back({"two-object cycle",
                   Header().u8({0x10}).i32(1).i32(1).u8({0x09}).i32(2).u8({0x10}).i32(2).i32(1).u8({0x09}).i32(1).end(),
                   17, "cycle through object id 1"});
  cases.push_back({"duplicate id", Header().u8({0x06}).i32(1).str("a").u8({0x06}).i32(1).str("b").end(), 24,
                   "defined twice"});
  cases.push_back({"empty library name", Header().library(2, "").end(), 17, "empty name"});
  cases.push_back({"duplicate library", Header().library(2, "A").library(2, "B").end(), 24, "library id 2"});
  cases.push_back({"unknown metadata", Header().u8({0x01}).i32(1).i32(7).end(), 22, "metadata id 7"});
  cases.push_back({"unknown library", Header().u8({0x03}).i32(1).str("C").i32(0).i32(5).end(), 28, "library id 5"});
  // The misplaced record is seen while parsing, so the error points at it, byte 26. In the next
  // case the wrong target is known only after resolving the reference, so the offset is the
  // array's own, 17.
  cases.push_back({"string array holds an int",
                   Header().u8({0x11}).i32(1).i32(1).u8({0x08, 0x08}).i32(1).end(), 26, "string array holds a Int32"});
  cases.push_back({"string array refers to an array",
                   Header().u8({0x11}).i32(1).i32(1).u8({0x09}).i32(2).u8({0x10}).i32(2).i32(0).end(), 17,
                   "string array refers to a Array"});
  cases.push_back({"invalid UTF-8 char", Header().u8({0x0F}).i32(1).i32(1).u8({3, 0xFF}).end(), 27, "UTF-8"});
  // ED A0 80 has the bit pattern of a three-byte sequence but would decode to U+D800, a lone
  // surrogate, which UTF-8 does not permit.
  cases.push_back({"encoded surrogate", Header().u8({0x0F}).i32(1).i32(1).u8({3, 0xED, 0xA0, 0x80}).end(), 27, "UTF-8"});
  // The character is valid but needs two UTF-16 units, and the array has room for one.
  cases.push_back({"surrogate pair overruns", Header().u8({0x0F}).i32(1).i32(1).u8({3, 0xF0, 0x9F, 0x98, 0x80}).end(), 27,
                   "surrogate pair"});
  cases.push_back({"bad array shape", Header().u8({0x07}).i32(1).u8({9}).end(), 22, "array shape 9"});
  // The zero bytes after the end record add to the bytes remaining when the length is checked. The
  // failure therefore comes at the null run, byte 26, and not at the length, byte 22, as in the
  // million-element case above.
  cases.push_back({"null runs beyond the allowance",
                   Header().u8({0x10}).i32(1).i32(70000).u8({0x0E}).i32(70000).end().raw(std::string(10000, '\0')), 26,
                   "null runs fill more than the 65536 elements"});
  // The shape code for a plain single array allows one dimension, so the rank itself, at byte 23,
  // is the error.
  cases.push_back({"single array of rank 2", Header().u8({0x07}).i32(1).u8({0}).i32(2).i32(1).i32(1).u8({0, 8}).end(), 23,
                   "rank 2"});
  return cases;
}

TEST(NrbfReader, MalformedStreamsFailWithTheOffset) {
  for (const BadCase& c : BadCases()) {
    ReadError error;
    EXPECT_FALSE(Read(c.bytes, &error)) << c.name;
    // An exact offset catches a reader that fails for the right reason but only after reading too
    // far.
    EXPECT_EQ(error.offset, c.offset) << c.name << ": " << error.Text();
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << error.Text();
  }
}

// The size checks count records, not elements: a zero dimension empties an array whatever the
// other lengths, and one null-run record fills many elements (the writer's own form).
TEST(NrbfReader, EmptyDimensionsAndLongNullRunsRead) {
  // Every element in these cases is null, so nulls is also the expected element count. For a zero
  // dimension it is 0: 38 x 0 leaves nothing to read.
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::int32_t> lengths;
    std::size_t nulls;
  };
  const Case cases[] = {
      {"[38,0] of Int32", Header().u8({0x07}).i32(1).u8({2}).i32(2).i32(38).i32(0).u8({0, 8}).end(), {38, 0}, 0},
      {"[38,0] of objects", Header().u8({0x07}).i32(1).u8({2}).i32(2).i32(38).i32(0).u8({2}).end(), {38, 0}, 0},
      {"[0,1000000] of objects", Header().u8({0x07}).i32(1).u8({2}).i32(2).i32(0).i32(1000000).u8({2}).end(),
       {0, 1000000}, 0},
      {"1000 nulls, one record", Header().u8({0x10}).i32(1).i32(1000).u8({0x0E}).i32(1000).end(), {1000}, 1000},
      {"1000 null strings, one record", Header().u8({0x11}).i32(1).i32(1000).u8({0x0E}).i32(1000).end(), {1000}, 1000},
      {"1000 null instances, one record",
       Header().library(2, "L").u8({0x07}).i32(1).u8({0}).i32(1).i32(1000).u8({4}).str("C").i32(2).u8({0x0E}).i32(1000).end(),
       {1000}, 1000},
  };
  for (const Case& c : cases) {
    ReadError error;
    std::optional<Value> v = Read(c.bytes, &error);
    ASSERT_TRUE(v) << c.name << ": " << error.Text();
    const Array* a = v->array();
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(a->lengths, c.lengths) << c.name;
    EXPECT_EQ(a->size(), c.nulls) << c.name;
    // all_of is true for an empty array, so in the cases with a zero dimension it is the size
    // check above that carries the test.
    EXPECT_TRUE(std::all_of(a->items.begin(), a->items.end(), [](const Value& e) { return e.IsNull(); })) << c.name;
    // What the writer makes of it reads back the same.
    std::string writeError;
    std::optional<std::string> again = Write(*v, &writeError);
    ASSERT_TRUE(again) << c.name << ": " << writeError;
    std::optional<Value> back = Read(*again, &error);
    ASSERT_TRUE(back) << c.name << " written again: " << error.Text();
    // Values are compared by content, so the rewritten bytes may differ from the fixture as long
    // as they read back to an equal tree, lengths included.
    EXPECT_TRUE(*back == *v) << c.name;
  }
}

TEST(NrbfReader, NestingIsBounded) {
  // Value types in place, each holding the next: the parse depth limit stops them.
  Bytes inPlace = Header().u8({0x02}).i32(1).str("C").i32(1).str("m");
  // The ids run -2, -3 and so on, so none repeats. The nesting is never closed, which means the
  // depth limit must stop the parse before the data runs out, or the message would be a different
  // one.
  for (int i = 0; i < kMaxDepth + 5; ++i) inPlace.u8({0x02}).i32(-2 - i).str("C").i32(1).str("m");
  ReadError error;
  EXPECT_FALSE(Read(inPlace, &error));
  EXPECT_NE(error.message.find("deeper"), std::string::npos) << error.Text();

  // A chain of arrays by reference: the resolution depth limit stops it.
  Bytes chain = Header();
  const int n = kMaxDepth + 5;
  // Each array is a separate top-level record that refers to the next id, so parsing stays flat
  // and only following the references goes deep.
  for (int i = 1; i <= n; ++i) chain.u8({0x10}).i32(i).i32(1).u8({0x09}).i32(i + 1);
  // The last link refers to id n + 1, so an empty array is defined there; without it an undefined
  // reference could be reported instead of the depth.
  chain.u8({0x10}).i32(n + 1).i32(0).end();
  EXPECT_FALSE(Read(chain, &error));
  EXPECT_NE(error.message.find("deeper"), std::string::npos) << error.Text();

  // Within the limit the same chain reads.
  Bytes shortChain = Header();
  // Ten links and a final empty array with id 11: this shows that the long chain fails for its
  // depth and not for its form.
  for (int i = 1; i <= 10; ++i) shortChain.u8({0x10}).i32(i).i32(1).u8({0x09}).i32(i + 1);
  shortChain.u8({0x10}).i32(11).i32(0).end();
  EXPECT_TRUE(Read(shortChain, &error)) << error.Text();
}

TEST(NrbfReader, BytesAfterMessageEndAreIgnored) {
  // The two 0xFF bytes are no valid record type, so the read succeeds only if parsing stops at the
  // end record.
  Bytes b = Header().u8({0x06}).i32(1).str("x").end().u8({0xFF, 0xFF});
  EXPECT_EQ(MustRead(b).text(), "x");
}

}  // namespace
}  // namespace engine::nrbf
