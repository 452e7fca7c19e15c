// Freeing JSON trees without the library's teardown allocations.
#pragma once

#include "engine/core/json.h"

namespace engine::json {

// Frees a tree from its leaves up and leaves `value` null. The library's own teardown first moves
// the members of every array and object into a list it allocates (so that no depth exhausts the
// stack); here the containers are emptied bottom up, down to 64 levels, and then allocate
// nothing when they go (deeper parts are left to the library).
void FreeTree(Json& value);

}  // namespace engine::json
