// Blocks for the engine's objects, components and life tokens, the client's requests and JSON
// trees' nodes (engine/core/json_fwd.h), by size. Blocks are carved from slabs in the order they
// are asked for and kept on a free list per size when given back, so a scene's objects,
// components and tokens lie together in the order they were made, a teardown that walks them in
// that order reads memory ahead of it, and a block goes back with one push (no allocator
// bookkeeping, no consolidation of freed chunks while a large scene goes). Each thread has its
// own lists; a block given back on another thread joins that thread's. Slabs are kept for the
// run; a thread that ends leaves its free blocks to the next thread that runs short of their size
// (before that one takes a new slab). Sanitizer builds use the general allocator, so a use after
// free stays visible.
#pragma once

#include <cstddef>
#include <new>

namespace engine::pool {

// Blocks larger than this come from the general allocator.
inline constexpr std::size_t kLargest = 2048;

void* Allocate(std::size_t size);
void Free(void* block, std::size_t size) noexcept;
// Slabs this thread has taken so far.
std::size_t SlabCount();

// The pool as an allocator (for allocate_shared and containers). Blocks up to `Largest` bytes
// come from the pool and larger ones from the general allocator; choosing by size keeps each
// block's allocate and deallocate on the same side.
template <class T, std::size_t Largest = kLargest>
struct Allocator {
  static_assert(Largest <= kLargest, "the pool holds blocks up to kLargest bytes");
  using value_type = T;
  template <class U>
  struct rebind {
    using other = Allocator<U, Largest>;
  };
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U, Largest>&) {}
  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    return static_cast<T*>(bytes <= Largest ? Allocate(bytes) : ::operator new(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes <= Largest)
      Free(p, bytes);
    else
      ::operator delete(p);
  }
  template <class U>
  bool operator==(const Allocator<U, Largest>&) const {
    return true;
  }
};

}  // namespace engine::pool
