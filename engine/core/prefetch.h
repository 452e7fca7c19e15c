// Asking for a cache line ahead of its use.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Asks for the line holding `p` (never faults, reads nothing). An asm statement rather than
// __builtin_prefetch: GCC counts the builtin as having no effect when it judges whether a loop or
// a helper does anything, and drops a look-ahead made in one.
inline void Prefetch(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 (%0)" : : "r"(p));
#else
  __builtin_prefetch(p, 1, 3);
#endif
}

// Asks for every line of [p, p + bytes).
inline void PrefetchLines(const void* p, std::size_t bytes) {
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
  for (std::uintptr_t off = 0; off < bytes; off += 64) Prefetch(reinterpret_cast<const void*>(at + off));
  Prefetch(reinterpret_cast<const void*>(at + bytes - 1));
}

}  // namespace engine
