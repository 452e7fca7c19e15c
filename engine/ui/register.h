// Template names of the toolkit's components, with their fields. Each type's template name is
// its class name ("Label", "Sprite", "ScrollView", ...); enum fields take their value names
// ("pivot": "TopLeft"). Fields with setters apply them (a label's "text" processes the text).
// A sprite's type is "spriteType", since "type" names the component.
#pragma once

#include "engine/assets/component_registry.h"

namespace engine::ui {

void RegisterComponents(assets::ComponentRegistry& registry);

}  // namespace engine::ui
