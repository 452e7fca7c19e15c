// Server records of plants, fruit trees, flower stands and workshop production name their
// building by its decoration id; their models ask here for the server cell id of its ground.
#pragma once

#include <string>

namespace SceneDataUtil {
// The ground's cell id ("x" between the coordinates) of the placed building with that
// decoration id in the town on show; "" when there is none.
std::string DecorId2GridId(int decorId);
}  // namespace SceneDataUtil
