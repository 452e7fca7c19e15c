// Readers of a request's map parameters: a cell id ("12x34"), a [start cell, end cell] pair and
// a list of block ids. Each gives nothing when the parameter is absent or mistyped.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "server/api/api.h"
#include "server/api/map_content.h"

namespace server {

std::optional<Cell> CellParam(const Context& c, std::size_t index);
std::optional<Rect> RectParam(const Context& c, std::size_t index);
// Integers within 32 bits.
std::optional<std::vector<int>> IdsParam(const Context& c, std::size_t index);

}  // namespace server
