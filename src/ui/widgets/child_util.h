// Showing and hiding children by name, and mirroring an object. A child is a direct child's
// name or a path of names separated by "/". Every call does nothing for a missing object.
#pragma once

#include <string_view>

#include "engine/core/object.h"

namespace ChildUtil {

// Empty name: every direct child; else only the named child (nothing when it is not found).
void SetActiveChildren(engine::Object* go, bool state, std::string_view childName = "");
// A radio switch: every direct child to !state, then the named child to state.
void SetActiveOneChildren(engine::Object* go, bool state, std::string_view childName);
// x scale to -|x| when bFlipX, else |x|; y and z stay (bFlipY changes nothing).
void FlipMe(engine::Object* go, bool bFlipX, bool bFlipY = false);

}  // namespace ChildUtil
