// Reads a List`1 stream straight into C++ rows in one pass, without the generic tree: the
// road the configuration tables take.
//
//   std::vector<Bm_gameConfig> rows;
//   if (!nrbf::TryReadList(bytes, rows)) { /* Read and Bind, which also report any fault */ }
//
// It takes the layout the runtime's formatter (and Write) gives a list of rows: the list, its
// _items array, then each object once, referred to before it is defined; strings in place or
// referred back to. The rows bound are those Read followed by Bind would give, under the same
// limits. Whatever it does not take on this road it declines: a malformed stream, a value Bind
// would refuse, an object referred to twice or before a reference, value types, members the
// struct does not name that hold references, Char and Decimal members. A declined stream
// leaves `out` in an unspecified state; the caller then takes the generic road, which accepts
// or refuses it exactly as before and names the fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/nrbf/binding.h"
#include "engine/nrbf/shape.h"

namespace engine::nrbf {

namespace detail {

// The list in `bytes` into the vector at `out` of shape `vector`; false when declined.
bool ReadListInto(std::string_view bytes, const Shape& vector, void* out, const BindLimits& limits);

}  // namespace detail

template <class T>
bool TryReadList(std::string_view bytes, std::vector<T>& out, const BindLimits& limits = {}) {
  return detail::ReadListInto(bytes, ShapeOf<std::vector<T>>(), &out, limits);
}

// TryReadList for the vector at `out`, of the type `vector` describes.
inline bool TryReadListShaped(std::string_view bytes, const Shape& vector, void* out, const BindLimits& limits = {}) {
  return detail::ReadListInto(bytes, vector, out, limits);
}

}  // namespace engine::nrbf
