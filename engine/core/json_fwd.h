// The JSON tree type by name alone, for headers that only pass trees along (json.h has the rest).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/pool.h"

namespace engine::json {

// Blocks of a tree up to this size come from the engine's pool, larger ones from the general
// allocator.
inline constexpr std::size_t kPooledTreeBlock = 256;

// A tree's nodes and the items and members of its small arrays and objects from the engine's
// pool: trees are made and freed by the hundred (a package's parameters and messages), more
// blocks of a size than the general allocator's per-thread cache keeps. The member lists of a
// big payload's records go to the general allocator, so they go back to it with the tree
// instead of staying on the pool's lists for the run. Choosing by size keeps each block's
// allocate and deallocate on the same side.
template <class T>
struct TreeAllocator {
  using value_type = T;
  TreeAllocator() = default;
  template <class U>
  TreeAllocator(const TreeAllocator<U>&) {}
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    return static_cast<T*>(bytes <= kPooledTreeBlock ? pool::Allocate(bytes) : ::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes <= kPooledTreeBlock)
      pool::Free(p, bytes);
    else
      ::operator delete(p);
  }
  template <class U>
  bool operator==(const TreeAllocator<U>&) const {
    return true;
  }
};

// The library's ordered tree (members keep their text order) on TreeAllocator. Texts keep the
// standard allocator, so a value's text is a std::string.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  double, TreeAllocator>;

}  // namespace engine::json
