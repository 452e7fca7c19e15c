// Names the allocator in every bench's header ("allocator: ..."), checked at run time: with
// mimalloc linked, a block from malloc and one from operator new must both come from its heap,
// else the override did not take and the figures are the system allocator's.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#ifdef BM_MIMALLOC
#include <mimalloc.h>
#endif

namespace {

std::string AllocatorInUse() {
#ifdef BM_MIMALLOC
  void* block = std::malloc(24);
  auto object = std::make_unique<long>(0);
  const bool both = mi_is_in_heap_region(block) && mi_is_in_heap_region(object.get());
  std::free(block);
  const int v = mi_version();
  const std::string version = std::to_string(v / 100) + "." + std::to_string(v / 10 % 10) + "." + std::to_string(v % 10);
  return both ? "mimalloc " + version : "system (mimalloc " + version + " linked but not overriding malloc/new)";
#else
  return "system";
#endif
}

[[maybe_unused]] const bool registered = [] {
  benchmark::AddCustomContext("allocator", AllocatorInUse());
  return true;
}();

}  // namespace
