/*
 * Identifies a thread by the address of its own thread_local byte, and aborts with a message on a
 * mismatch.
 */
#include "engine/core/ref.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
thread_local char t_threadMark;
}  // namespace

const void* LifeToken::ThreadMark() noexcept { return &t_threadMark; }

void LifeToken::WrongThread() noexcept {
  std::fputs("engine: a life token was watched, left or ended on a thread other than its maker's\n", stderr);
  std::abort();
}

}  // namespace engine
