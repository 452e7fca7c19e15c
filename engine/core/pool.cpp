#include "engine/core/pool.h"
#include "engine/core/pool_stats.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define BM_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BM_POOL_BYPASS 1
#endif
#endif

namespace engine::pool {
namespace {

constexpr std::size_t kPoolGrain = 16;      // every block a multiple of 16 bytes, 16-aligned
constexpr std::size_t kPoolLargest = 2048;  // larger ones go to the general allocator
constexpr std::size_t kPoolClasses = kPoolLargest / kPoolGrain;
// A size's slabs grow to 64 KB (unused where the sanitizer build bypasses the pool).
[[maybe_unused]] constexpr std::size_t kPoolFirstSlab = 4096, kPoolSlab = 64 * 1024;

struct PoolBlock {
  PoolBlock* next;
};

// Zero-initialised, so a thread's lists need no set-up.
struct PoolLists {
  PoolBlock* free[kPoolClasses];
  char* cursor[kPoolClasses];
  char* end[kPoolClasses];
  std::size_t slabBytes[kPoolClasses];
  std::size_t slabs;
  std::size_t slabTotal, handedOut;  // bytes
};
thread_local PoolLists t_poolLists;

}  // namespace

void* Allocate(std::size_t size) {
#ifdef BM_POOL_BYPASS
  return ::operator new(size);
#else
  if (size > kPoolLargest) return ::operator new(size);
  const std::size_t c = size == 0 ? 0 : (size - 1) / kPoolGrain;
  PoolLists& p = t_poolLists;
  const std::size_t block = (c + 1) * kPoolGrain;
  p.handedOut += block;
  if (PoolBlock* b = p.free[c]) {
    p.free[c] = b->next;
    return b;
  }
  if (static_cast<std::size_t>(p.end[c] - p.cursor[c]) < block) {
    const std::size_t bytes = p.slabBytes[c] = std::min(kPoolSlab, p.slabBytes[c] ? p.slabBytes[c] * 2 : kPoolFirstSlab);
    char* slab = static_cast<char*>(::operator new(std::max(bytes, block)));
    p.cursor[c] = slab;
    p.end[c] = slab + std::max(bytes, block) / block * block;
    p.slabTotal += static_cast<std::size_t>(p.end[c] - slab);
    ++p.slabs;
  }
  void* out = p.cursor[c];
  p.cursor[c] += block;
  return out;
#endif
}

void Free(void* block, std::size_t size) noexcept {
  if (!block) return;
#ifdef BM_POOL_BYPASS
  (void)size;
  ::operator delete(block);
#else
  if (size > kPoolLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t c = size == 0 ? 0 : (size - 1) / kPoolGrain;
  auto* b = static_cast<PoolBlock*>(block);
  t_poolLists.handedOut -= (c + 1) * kPoolGrain;
  b->next = t_poolLists.free[c];
  t_poolLists.free[c] = b;
#endif
}

std::size_t SlabCount() { return t_poolLists.slabs; }

std::size_t IdleBytes() { return t_poolLists.slabTotal - t_poolLists.handedOut; }

}  // namespace engine::pool

#undef BM_POOL_BYPASS
