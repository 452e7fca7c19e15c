// Views of the runtime's generic collections as they appear in a tree:
//   List`1       members _items (an array), _size, _version; only the first _size items count.
//   Dictionary`2 members Version, Comparer, HashSize and, unless empty, KeyValuePairs: an array
//                of KeyValuePair`2 instances with members key and value, in insertion order.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/nrbf/value.h"

namespace engine::nrbf {

inline constexpr std::string_view kListClass = "System.Collections.Generic.List`1";
inline constexpr std::string_view kDictionaryClass = "System.Collections.Generic.Dictionary`2";

// By class name only.
bool IsList(const Value& value);
bool IsDictionary(const Value& value);

// The list's items; nullopt (with a sentence naming the object's byte offset) when the value is
// not a list or the instance is malformed (_size negative or beyond _items).
std::optional<std::span<const Value>> AsList(const Value& value, std::string* error = nullptr);

struct Entry {
  Value key;
  Value value;
};

// The dictionary's pairs in stored order; nullopt when the value is not a dictionary or the
// instance is malformed. A null or repeated key, or a non-zero HashSize without pairs, is
// refused, as the runtime refuses them when it rebuilds the dictionary.
std::optional<std::vector<Entry>> AsDictionary(const Value& value, std::string* error = nullptr);

}  // namespace engine::nrbf
