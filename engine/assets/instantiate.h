// Instantiate: a template into scene objects and components.
//
// The whole tree (nested templates included) is built under an inactive holder, then every
// field is set (so "@path" references may point forward), then the root moves under `parent`
// (or to the active scene's roots) and Awake/OnEnable run on what is active. On any error -
// unknown component type or field, a value of the wrong type, a missing reference, a bad or
// cyclic nested template - everything built is destroyed at once and the error names the
// template and the object path; nothing half-built stays in the scene.
#pragma once

#include "engine/assets/component_registry.h"
#include "engine/assets/result.h"
#include "engine/assets/template.h"
#include "engine/core/object.h"

namespace engine::assets {

// `source` resolves nested templates; without one a nested template is an error.
Result<Object*> Instantiate(const Template& t, Object* parent,
                            const ComponentRegistry& registry = ComponentRegistry::Global(),
                            const TemplateSource& source = {});

}  // namespace engine::assets
