// The JSON tree type by name alone, for headers that only pass trees along (json.h has the rest).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/pool.h"

namespace engine::json {

// A tree's nodes and the items and members of its small arrays and objects come from the
// engine's pool: trees are made and freed by the hundred (a package's parameters and messages),
// more blocks of a size than the general allocator's per-thread cache keeps. Blocks over
// kPooledTreeBlock (the member lists of a big payload's records) come from the general
// allocator, so they go back to it with the tree instead of staying on the pool's lists for the
// run.
inline constexpr std::size_t kPooledTreeBlock = 256;
template <class T>
using TreeAllocator = pool::Allocator<T, kPooledTreeBlock>;

// The library's ordered tree (members keep their text order) on TreeAllocator. Texts keep the
// standard allocator, so a value's text is a std::string.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  double, TreeAllocator>;

}  // namespace engine::json
