/*
 * Reads map parameters by index, passing cell texts through ParseCellId; any failure gives
 * nullopt, so callers cannot tell absent from malformed.
 */
#include "server/api/map_params.h"

#include <cstdint>
#include <limits>
#include <string>

#include "server/api/params.h"

namespace server {

std::optional<Cell> CellParam(const Context& c, std::size_t index) {
  auto text = TextParam(c, index);
  return text ? ParseCellId(*text) : std::nullopt;
}

std::optional<Rect> RectParam(const Context& c, std::size_t index) {
  const Json* p = ParamOf(c, index);
  // The types are tested first because get<std::string> throws on a value that is not a string.
  if (!p || !p->is_array() || p->size() != 2 || !(*p)[0].is_string() || !(*p)[1].is_string()) return std::nullopt;
  auto start = ParseCellId((*p)[0].get<std::string>());
  auto end = ParseCellId((*p)[1].get<std::string>());
  if (!start || !end) return std::nullopt;
  return Rect{*start, *end};
}

std::optional<std::vector<int>> IdsParam(const Context& c, std::size_t index) {
  const Json* p = ParamOf(c, index);
  if (!p || !p->is_array()) return std::nullopt;
  std::vector<int> ids;
  // One bad element rejects the whole list, while an empty array gives an empty list, not nullopt.
  for (const Json& v : *p) {
    if (!v.is_number_integer() || v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
        v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max())
      return std::nullopt;
    ids.push_back(int(v.get<std::int64_t>()));
  }
  return ids;
}

}  // namespace server
