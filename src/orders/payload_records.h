// The records of one login-payload member of the orders (an object of records whose keys are
// not used), in payload order. A record of the wrong shape is left out and logged, so one bad
// record does not empty the rest.
#pragma once

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"

template <class T>
std::vector<T> PayloadRecords(const engine::json::Json& member, const char* what) {
  std::vector<T> out;
  if (!member.is_object() && !member.is_array()) {
    if (!member.is_null()) engine::Log::Warning(std::string(what) + ": not an object of records; ignored");
    return out;
  }
  for (const auto& value : member) {
    T record{};
    if (auto r = engine::json::FromJson(value, record); !r) {
      engine::Log::Warning(std::string(what) + ": a record is left out: " + r.error);
      continue;
    }
    out.push_back(std::move(record));
  }
  return out;
}
