// Hand-checked NRBF streams, one or more per record kind. The reader tests read them; the list
// and the dictionary are laid out as the runtime's BinaryFormatter writes them, and the writer
// tests produce those two byte for byte.
#pragma once

#include <string>

#include "engine/nrbf/bytes.h"

namespace nrbf_test {

// Every primitive type as a member of a user class: typed members raw, a string, a null and a
// boxed Int32 in an Object member.
inline Bytes PrimitivesFixture() {
  Bytes b;
  b.header(1)
      .library(2, "Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null")
      // ClassWithMembersAndTypes: id 1, name, 18 members
      .u8({0x05}).i32(1).str("Game.Row").i32(18)
      .str("b").str("u8").str("i8").str("c").str("i16").str("u16").str("i32").str("u32").str("i64")
      .str("u64").str("f").str("d").str("m").str("t").str("dt").str("s").str("n").str("o")
      // BinaryTypeEnums: 15 x Primitive, String, String, Object
      .u8({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2})
      // AdditionalInfos: the primitive codes of the first 15
      .u8({1, 2, 10, 3, 7, 14, 8, 15, 9, 16, 11, 6, 5, 12, 13})
      .i32(2)                         // library id
      .u8({0x01})                     // b: true
      .u8({0xFE})                     // u8: 254
      .u8({0xFF})                     // i8: -1
      .u8({0xC3, 0xA9})               // c: U+00E9 in UTF-8
      .i16(-300)                      // i16
      .u8({0x10, 0x27})               // u16: 10000
      .i32(-123456)                   // i32
      .u8({0xFF, 0xFF, 0xFF, 0xFF})   // u32: 4294967295
      .i64(-5000000000)               // i64
      .u8({1, 0, 0, 0, 0, 0, 0, 0x80})  // u64: 2^63 + 1
      .f32(0.25f)                     // f
      .f64(-2.5)                      // d
      .str("12.50")                   // m: Decimal as text
      .i64(600000000)                 // t: one minute in ticks
      .i64(0x48D0000000000000)        // dt: raw word
      .u8({0x06}).i32(3).str("héllo")  // s: BinaryObjectString id 3
      .u8({0x0A})                     // n: ObjectNull
      .u8({0x08, 0x08}).i32(7)        // o: MemberPrimitiveTyped Int32 7
      .end();
  return b;
}

// Members that refer forward to objects and a string defined later; a second instance reusing
// the first one's metadata; one object referred to twice.
inline Bytes ReferencesFixture() {
  Bytes b;
  b.header(1)
      .library(2, "Game")
      // id 1 Game.Pair: a, b, c (Class Game.Item), name (String)
      .u8({0x05}).i32(1).str("Game.Pair").i32(4).str("a").str("b").str("c").str("name")
      .u8({4, 4, 4, 1}).str("Game.Item").i32(2).str("Game.Item").i32(2).str("Game.Item").i32(2)
      .i32(2)
      .u8({0x09}).i32(5)   // a -> id 5 (defined later)
      .u8({0x09}).i32(6)   // b -> id 6
      .u8({0x09}).i32(5)   // c -> id 5 again
      .u8({0x09}).i32(7)   // name -> string id 7, defined later
      // id 5 Game.Item: value Int32, label String
      .u8({0x05}).i32(5).str("Game.Item").i32(2).str("value").str("label").u8({0, 1}).u8({8}).i32(2)
      .i32(11)
      .u8({0x06}).i32(7).str("hi")  // label: the string the root's name refers to
      // id 6: ClassWithId reusing id 5's metadata
      .u8({0x01}).i32(6).i32(5)
      .i32(22)
      .u8({0x09}).i32(7)  // label -> the same string
      .end();
  return b;
}

// An object array holding every array form and runs of nulls.
inline Bytes ArraysFixture() {
  Bytes b;
  b.header(1)
      // ArraySingleObject id 1, 9 elements
      .u8({0x10}).i32(1).i32(9)
      .u8({0x09}).i32(2)   // [0] -> primitive array
      .u8({0x09}).i32(3)   // [1] -> string array
      .u8({0x0D, 3})       // [2..4] ObjectNullMultiple256(3)
      .u8({0x0E}).i32(1)   // [5] ObjectNullMultiple(1)
      .u8({0x09}).i32(4)   // [6] -> rectangular
      .u8({0x09}).i32(5)   // [7] -> jagged
      .u8({0x09}).i32(7)   // [8] -> single with offset
      // ArraySinglePrimitive id 2, Int32 x3
      .u8({0x0F}).i32(2).i32(3).u8({8}).i32(1).i32(-2).i32(3)
      // ArraySingleString id 3, 4 elements: "a", null, null, "b"
      .u8({0x11}).i32(3).i32(4).u8({0x06}).i32(8).str("a").u8({0x0D, 2}).u8({0x06}).i32(9).str("b")
      // BinaryArray id 4, Rectangular, rank 2, lengths 2 x 3, Primitive Int32
      .u8({0x07}).i32(4).u8({2}).i32(2).i32(2).i32(3).u8({0, 8})
      .i32(1).i32(2).i32(3).i32(4).i32(5).i32(6)
      // BinaryArray id 5, Jagged, rank 1, length 2, PrimitiveArray Int32
      .u8({0x07}).i32(5).u8({1}).i32(1).i32(2).u8({7, 8})
      .u8({0x09}).i32(6).u8({0x0A})
      .u8({0x0F}).i32(6).i32(1).u8({8}).i32(9)
      // BinaryArray id 7, SingleOffset, rank 1, length 2, lower bound 5, Primitive Double
      .u8({0x07}).i32(7).u8({3}).i32(1).i32(2).i32(5).u8({0, 6}).f64(0.5).f64(1.5)
      .end();
  return b;
}

// A Char array: 'A', U+00E9 and U+1F600 (one UTF-8 sequence, two UTF-16 elements).
inline Bytes CharsFixture() {
  Bytes b;
  // ArraySinglePrimitive Char x4: 'A', U+00E9, U+1F600 (two units)
  b.header(1).u8({0x0F}).i32(1).i32(4).u8({3}).u8({'A', 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}).end();
  return b;
}

// List<Game.Item> of two items as the runtime writes it: the library before the list, _items an
// array of that class with its unused slots null, _size 2.
inline Bytes ListFixture() {
  const std::string listName =
      "System.Collections.Generic.List`1[[Game.Item, Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]";
  Bytes b;
  b.header(1)
      .library(2, "Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")
      // SystemClassWithMembersAndTypes id 1: _items (Class Game.Item[] lib 2), _size, _version
      .u8({0x04}).i32(1).str(listName).i32(3).str("_items").str("_size").str("_version")
      .u8({4, 0, 0}).str("Game.Item[]").i32(2).u8({8, 8})
      .u8({0x09}).i32(3).i32(2).i32(2)
      // BinaryArray id 3, Single, rank 1, length 4, Class Game.Item lib 2
      .u8({0x07}).i32(3).u8({0}).i32(1).i32(4).u8({4}).str("Game.Item").i32(2)
      .u8({0x09}).i32(4).u8({0x09}).i32(5).u8({0x0D, 2})
      .u8({0x05}).i32(4).str("Game.Item").i32(1).str("value").u8({0}).u8({8}).i32(2).i32(10)
      .u8({0x01}).i32(5).i32(4).i32(20)
      .end();
  return b;
}

// Dictionary<string,string> as the runtime writes it: comparer and pair array by reference,
// the KeyValuePair`2 instances in place with negative ids.
inline Bytes DictionaryFixture(std::string_view secondKey) {
  const std::string str = "[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]";
  const std::string pair = "System.Collections.Generic.KeyValuePair`2[" + str + "," + str + "]";
  Bytes b;
  b.header(1)
      .u8({0x04}).i32(1).str("System.Collections.Generic.Dictionary`2[" + str + "," + str + "]").i32(4)
      .str("Version").str("Comparer").str("HashSize").str("KeyValuePairs")
      .u8({0, 3, 0, 3}).u8({8}).str("System.Collections.Generic.GenericEqualityComparer`1[" + str + "]").u8({8})
      .str(pair + "[]")
      .i32(2).u8({0x09}).i32(2).i32(3).u8({0x09}).i32(3)
      // the comparer: no members
      .u8({0x04}).i32(2).str("System.Collections.Generic.GenericEqualityComparer`1[" + str + "]").i32(0)
      // BinaryArray id 3 of 2 pairs
      .u8({0x07}).i32(3).u8({0}).i32(1).i32(2).u8({3}).str(pair)
      .u8({0x04}).i32(-4).str(pair).i32(2).str("key").str("value").u8({1, 1})
      .u8({0x06}).i32(5).str("hello").u8({0x06}).i32(6).str("Hello!")
      .u8({0x01}).i32(-7).i32(-4)
      .u8({0x06}).i32(8).str(secondKey).u8({0x06}).i32(9).str("Bye\\nnow")
      .end();
  return b;
}

}  // namespace nrbf_test
