// Typed reads of the Connection, Parameter and TypeDefine settings. A missing key, an empty value
// or a value that is no integer reads as -2147483648 for integers, "" for texts and false for
// booleans, which are true only for the value "1".
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/grid.h"
#include "src/core/guide_progress.h"

class RizoraZiz {
 public:
  static constexpr std::int32_t kMissing = std::numeric_limits<std::int32_t>::min();

  static std::string ConnectionString(std::string_view key);
  static std::string ConstString(std::string_view key);
  static std::int32_t ConstValue(std::string_view key);
  static std::string ParameterizeString(std::string_view key);
  static std::int32_t ParameterizeInt(std::string_view key);
  static float ParameterizeFloat(std::string_view key);
  static bool ParameterizeBool(std::string_view key);
  // The value without "[" and "]", cut at commas; nullopt when absent or empty.
  static std::optional<std::vector<std::string>> ParameterizeStringArray(std::string_view key);
  // The map cell (pair[0], pair[1]); none without a pair or unless it holds exactly two values.
  static std::optional<Grid> ToGrid(const std::vector<std::int32_t>* pair);
  // The progress of the last "group_step" entry; (0, 0) without a history or when the last entry
  // does not cut into two parts at "_". A part that is no integer throws std::invalid_argument.
  static GuideProgress GetLast(const std::vector<std::string>* history);
};
