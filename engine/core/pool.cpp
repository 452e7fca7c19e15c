#include "engine/core/pool.h"
#include "engine/core/pool_stats.h"

#include <algorithm>
#include <atomic>
#include <mutex>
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
constexpr std::size_t kPoolClasses = kLargest / kPoolGrain;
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

#ifndef BM_POOL_BYPASS
// The free blocks of threads that have ended, by size, for the next thread short of a size (the
// server serves each connection on a thread of its own: without this every connection's slabs
// would stay with it after it ends).
struct Stash {
  std::mutex lock;
  PoolBlock* free[kPoolClasses] = {};
  std::size_t blocks[kPoolClasses] = {};
  std::atomic<bool> any[kPoolClasses] = {};
};
Stash& TheStash() {
  static Stash* stash = new Stash;  // never destroyed: threads may end after static teardown
  return *stash;
}

// Hands this thread's free and uncarved blocks to the stash.
void HandOver() noexcept {
  PoolLists& p = t_poolLists;
  Stash& s = TheStash();
  std::lock_guard<std::mutex> hold(s.lock);
  for (std::size_t c = 0; c < kPoolClasses; ++c) {
    const std::size_t block = (c + 1) * kPoolGrain;
    for (; static_cast<std::size_t>(p.end[c] - p.cursor[c]) >= block; p.cursor[c] += block) {
      auto* b = reinterpret_cast<PoolBlock*>(p.cursor[c]);
      b->next = p.free[c];
      p.free[c] = b;
    }
    if (!p.free[c]) continue;
    std::size_t n = 1;
    PoolBlock* last = p.free[c];
    for (; last->next; last = last->next) ++n;
    last->next = s.free[c];
    s.free[c] = p.free[c];
    s.blocks[c] += n;
    s.any[c].store(true, std::memory_order_relaxed);
    p.free[c] = nullptr;
  }
}

// Made the first time a thread runs short of a size; hands its blocks over when the thread ends.
struct HandOverAtExit {
  ~HandOverAtExit() { HandOver(); }
};

// The stash's blocks of class c for this thread, if it has any.
bool TakeFromStash(PoolLists& p, std::size_t c) {
  Stash& s = TheStash();
  if (!s.any[c].load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> hold(s.lock);
  if (!s.free[c]) return false;
  p.free[c] = s.free[c];
  p.slabTotal += s.blocks[c] * (c + 1) * kPoolGrain;
  s.free[c] = nullptr;
  s.blocks[c] = 0;
  s.any[c].store(false, std::memory_order_relaxed);
  return true;
}
#endif

}  // namespace

void* Allocate(std::size_t size) {
#ifdef BM_POOL_BYPASS
  return ::operator new(size);
#else
  if (size > kLargest) return ::operator new(size);
  const std::size_t c = size == 0 ? 0 : (size - 1) / kPoolGrain;
  PoolLists& p = t_poolLists;
  const std::size_t block = (c + 1) * kPoolGrain;
  p.handedOut += block;
  if (PoolBlock* b = p.free[c]) {
    p.free[c] = b->next;
    return b;
  }
  if (static_cast<std::size_t>(p.end[c] - p.cursor[c]) < block) {
    static thread_local HandOverAtExit handOver;
    (void)handOver;
    if (TakeFromStash(p, c)) {
      PoolBlock* b = p.free[c];
      p.free[c] = b->next;
      return b;
    }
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
  if (size > kLargest) {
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
