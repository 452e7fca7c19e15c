// engine::nrbf — MS-NRBF (the .NET BinaryFormatter's stream format) for the configuration
// bundle's table and language assets:
//   value.h     the generic tree (Value, Object, Array, ClassInfo, MemberType)
//   reader.h    Read(bytes) -> tree, with the byte offset of any fault
//   views.h     AsList / AsDictionary over List`1 and Dictionary`2 instances
//   binding.h   Bind(tree, struct) through BM_FIELDS
//   encoding.h  Encode / Write / WriteList / WriteDictionary from BM_FIELDS structs, Clone
//   writer.h    Write(tree) -> bytes, in the runtime's layout
#pragma once

#include "engine/nrbf/binding.h"
#include "engine/nrbf/encoding.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/value.h"
#include "engine/nrbf/views.h"
#include "engine/nrbf/writer.h"
