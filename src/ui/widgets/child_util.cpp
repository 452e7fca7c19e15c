/*
 * Sets the active state of an object's children and mirrors an object through the sign of its x
 * scale.
 */
#include "src/ui/widgets/child_util.h"

#include <cmath>

namespace ChildUtil {

void SetActiveChildren(engine::Object* go, bool state, std::string_view childName) {
  if (!go || go->destroying()) return;
  if (childName.empty()) {
    for (const auto& child : go->children()) child->SetActive(state);
    return;
  }
  if (engine::Object* child = go->Find(childName)) child->SetActive(state);
}

void SetActiveOneChildren(engine::Object* go, bool state, std::string_view childName) {
  if (!go || go->destroying()) return;
  // The named child comes last to override this loop; an unknown name leaves every direct child at
  // !state.
  for (const auto& child : go->children()) child->SetActive(!state);
  if (engine::Object* child = go->Find(childName)) child->SetActive(state);
}

void FlipMe(engine::Object* go, bool bFlipX, bool /*bFlipY*/) {
  if (!go || go->destroying()) return;
  engine::Vec3 s = go->transform().localScale();
  // Taking the absolute value first keeps repeated calls from flipping back: -2 stays -2.
  s.x = bFlipX ? -std::fabs(s.x) : std::fabs(s.x);
  go->transform().SetLocalScale(s);
}

}  // namespace ChildUtil
