// Stand-in of the data-analytics SDK's Java bridge: a static call of a named method with its
// arguments in order (numbers as numbers, item maps as their text). Recorded under "analytics".
#pragma once

#include <string>

#include "engine/core/json.h"

namespace engine::sdk {

class AnalyticsSdk {
 public:
  // args is a JSON array of the call's arguments.
  static void CallStatic(const std::string& method, engine::json::Json args);
};

}  // namespace engine::sdk
