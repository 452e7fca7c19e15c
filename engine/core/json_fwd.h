// The JSON tree type by name alone, for headers that only pass trees along (json.h has the rest).
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine::json {

using Json = nlohmann::ordered_json;

}  // namespace engine::json
