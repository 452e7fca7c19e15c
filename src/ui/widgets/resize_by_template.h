// Grid filling: as many active cells under a grid as there are data rows. Surplus cells are
// hidden from the front of the grid's sorted child list and kept for reuse; missing cells are
// instantiated from the template under the grid.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/ui/grid.h"

namespace Utility {

// The grid's active cells in its child order; none when the grid is missing. A cell that fails
// to instantiate is logged and left out (the list is then shorter than count).
std::optional<std::vector<engine::Transform*>> ResizeByTemplate(
    engine::ui::Grid* grid, const engine::assets::Template& cell, int count, bool resetPosition = true,
    bool resetPositionImmediate = true);

// The same with the cell template loaded from a views/ path (without the bundle extension); the
// object of each active cell in order. Logged and empty when the template or the grid is missing.
std::vector<engine::Object*> ResizeByTemplatePath(engine::Object* grid, const std::string& cellTemplate, int count);

// The same, each active cell named "Row1", "Row2", ... by its place, so a path names a row.
std::vector<engine::Object*> ResizeNamedRows(engine::Object* grid, const std::string& cellTemplate, int count);

}  // namespace Utility
