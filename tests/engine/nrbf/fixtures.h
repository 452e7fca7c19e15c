// Streams laid out as the runtime's BinaryFormatter writes them; the reader tests read them and
// the writer tests produce them byte for byte.
#pragma once

#include <string>

#include "engine/nrbf/bytes.h"

namespace nrbf_test {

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
