// Writes a tree as one MS-NRBF stream, laid out as the .NET BinaryFormatter lays it out:
//   - the serialization header (root id 1, header id -1, version 1.0), MessageEnd at the end;
//   - objects breadth-first: the root, then every object and array in the order first referred
//     to; members and elements refer to them with MemberReference;
//   - a BinaryLibrary record just before the first record that needs its assembly;
//   - the first instance of a class as ClassWithMembersAndTypes (SystemClassWithMembersAndTypes
//     for a class without library), later instances as ClassWithId;
//   - value-type instances (Object::valueType, e.g. KeyValuePair`2) in place, with negative ids;
//   - strings in place as BinaryObjectString with a fresh id; a string node met again (the same
//     shared pointer, as a reference read from a stream gives) becomes a MemberReference, but
//     equal texts in distinct nodes are not merged, as the runtime does not merge distinct
//     string objects;
//   - primitive members typed Primitive raw, boxed primitives as MemberPrimitiveTyped;
//   - runs of nulls in arrays as ObjectNull (1), ObjectNullMultiple256 (2-255) or
//     ObjectNullMultiple (256 and more).
// Object ids count up from 1 in the order ids are handed out; they need not equal the ids the
// runtime picks, only the record structure does.
//
// Fails (nullopt and a sentence) on a tree it cannot write: an unresolved Reference, a member
// count that differs from the class's, a primitive member whose value is of another type, an
// array whose items do not fill its dimensions, or value types nested deeper than kMaxDepth.
#pragma once

#include <optional>
#include <string>

#include "engine/nrbf/value.h"

namespace engine::nrbf {

std::optional<std::string> Write(const Value& root, std::string* error = nullptr);

}  // namespace engine::nrbf
