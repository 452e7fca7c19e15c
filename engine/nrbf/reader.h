// Reads one MS-NRBF stream (what the .NET BinaryFormatter writes) into a generic tree.
//
// Records understood: SerializationHeader, BinaryLibrary, ClassWithMembersAndTypes,
// SystemClassWithMembersAndTypes, ClassWithMembers, SystemClassWithMembers, ClassWithId,
// BinaryObjectString, MemberPrimitiveTyped, MemberReference, ObjectNull, ObjectNullMultiple,
// ObjectNullMultiple256, ArraySinglePrimitive, ArraySingleObject, ArraySingleString, BinaryArray
// (every shape, lower bounds kept) and MessageEnd. Remoting records (method call and return)
// are refused. Bytes after MessageEnd are ignored, as the runtime ignores them.
//
// References, forward ones included, are resolved once the whole stream is read; the result is
// the header's root object. Malformed input fails with the byte offset of the fault: a length or
// count larger than the bytes left, an unknown record, type, library or metadata id, an id
// defined twice, a reference that nothing defines, a reference cycle (the tree has none), or
// nesting deeper than kMaxDepth. Memory stays proportional to the input size: a primitive array
// may not declare more elements than the bytes left hold; an object or string array counts one
// byte per record, and the elements its null runs fill beyond that come from an allowance of
// max(65,536, stream size) per stream.
// Decimal stays text; DateTime and TimeSpan stay 64-bit words; a Boolean byte other than 0 is
// true, as the runtime reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/nrbf/value.h"

namespace engine::nrbf {

struct ReadError {
  std::size_t offset = 0;  // byte offset of the fault
  std::string message;     // a sentence without the offset
  std::string Text() const;  // "byte N: message"
};

inline constexpr int kMaxDepth = 64;

std::optional<Value> Read(std::string_view bytes, ReadError* error = nullptr);

}  // namespace engine::nrbf
