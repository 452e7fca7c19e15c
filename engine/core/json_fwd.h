// The JSON tree type by name alone, for headers that only pass trees along (json.h has the rest).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/pool.h"

namespace engine::json {

// The library's ordered tree (members keep their text order) with its nodes, arrays' items and
// objects' members taken from the engine's pool: trees are made and freed by the hundred (a
// package's parameters and messages), more blocks of a size than the general allocator's
// per-thread cache keeps. Texts keep the standard allocator, so a value's text is a std::string.
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  double, engine::pool::Allocator>;

}  // namespace engine::json
