// Blocks for the engine's objects, components and life tokens, the client's requests and JSON
// trees' nodes (engine/core/json_fwd.h), by size. Blocks are carved from slabs in the order they are asked for and
// kept on a free list per size when given back, so a scene's objects, components and tokens lie
// together in the order they were made, a teardown that walks them in that order reads memory
// ahead of it, and a block goes back with one push (no allocator bookkeeping, no consolidation of
// freed chunks while a large scene goes). Each thread has its own lists; a block given back on
// another thread joins that thread's. Slabs are kept for the run; a thread that ends leaves its
// free blocks to the next thread that runs short of their size (before that one takes a new
// slab). Sanitizer builds use the general allocator, so a use after free stays visible.
#pragma once

#include <cstddef>

namespace engine::pool {

void* Allocate(std::size_t size);
void Free(void* block, std::size_t size) noexcept;
// Slabs this thread has taken so far.
std::size_t SlabCount();

// The pool as an allocator (for allocate_shared).
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const { return true; }
};

}  // namespace engine::pool
