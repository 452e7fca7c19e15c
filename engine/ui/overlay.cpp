/*
 * Climbs the parent chain from the object itself, stopping at the first match.
 */
#include "engine/ui/overlay.h"

namespace engine::ui {

const Overlay* Overlay::Find(const Object& object) {
  for (const Object* o = &object; o; o = o->parent())
    if (const Overlay* d = o->GetComponent<Overlay>()) return d;
  return nullptr;
}

}  // namespace engine::ui
