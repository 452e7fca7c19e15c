// The process's memory as the system sees it.
#pragma once

namespace engine {

// Gives the general allocator's free memory back to the system: after a large load (a town's
// payload parsed, copied and built) the freed buffers would otherwise stay resident, in the
// allocator's arenas of the threads that used them, for the rest of the run. A no-op where the
// allocator cannot do it.
void ReturnFreeMemory();

}  // namespace engine
