// Freeing JSON trees without the library's teardown allocations.
#pragma once

#include "engine/core/json.h"

namespace engine::json {

// Frees a tree from its leaves up and leaves `value` null. The library's own teardown first moves
// the members of every array and object into a list it allocates (so that no depth exhausts the
// stack); here the containers are emptied bottom up, down to 64 levels, and then allocate
// nothing when they go (deeper parts are left to the library).
void FreeTree(Json& value);

// The same for everything below `value`, which stays an empty array or object with its room
// kept, for the next tree built in its place (any other value stays as it is).
void EmptyTree(Json& value);

}  // namespace engine::json
