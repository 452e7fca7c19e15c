// CopyObject: a live object tree copied, as templates are instantiated, but from the objects
// themselves: names, tags, layers, active flags, local placements and every component with its
// current state (through the registry's copy hooks, component_registry.h). A reference inside
// the copied tree points at its copy; one outside it stays where it pointed.
//
// The copy is built under an inactive holder, then every component's state is copied (so a
// reference may point forward), then the root moves under `parent` keeping its local placement,
// and Awake/OnEnable run on what is active. A component whose type is not registered, or cannot
// be copied (setter fields without a copy hook), fails the whole copy: the error names the type
// and the object's path, and nothing of the copy stays in the scene.
#pragma once

#include "engine/assets/component_registry.h"
#include "engine/assets/result.h"
#include "engine/core/object.h"

namespace engine::assets {

Result<Object*> CopyObject(const Object& source, Object* parent,
                           const ComponentRegistry& registry = ComponentRegistry::Global());

}  // namespace engine::assets
