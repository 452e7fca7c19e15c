// What the block pool (engine/core/pool.h) holds without handing it out, for memory counts: the
// general allocator counts the pool's slabs as in use whether or not their blocks are.
#pragma once

#include <cstddef>

namespace engine::pool {

// Bytes of this thread's slabs not handed out now (on the free lists or not yet carved).
std::size_t IdleBytes();

}  // namespace engine::pool
