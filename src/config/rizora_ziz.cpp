/*
 * Reads settings as typed values. The readers that take a key go through ValueOf, which finds the
 * row in the given table and answers a pointer to its text; they then copy, parse or split that
 * text, and fall back to a fixed value when there is nothing usable. ToGrid and GetLast use no
 * table and convert what the caller passes in.
 */
#include "src/config/rizora_ziz.h"

#include <stdexcept>

#include "engine/core/semantics.h"
#include "src/config/settings_table.h"

namespace {

template <class Table>
const std::string* ValueOf(std::string_view key) {
  if (key.empty()) return nullptr;
  const auto* row = Table::Get(key);
  // Points into the table's row, so it is good only as long as that row; the readers copy or parse
  // it before they return.
  return row ? &row->Value : nullptr;
}

std::int32_t IntOf(const std::string* value) {
  std::int32_t v = 0;
  // Null is tested before the dereference. A stored -2147483648 cannot be told from a missing
  // value.
  if (!value || value->empty() || !engine::TryParseInt(*value, v)) return RizoraZiz::kMissing;
  return v;
}

}  // namespace

std::string RizoraZiz::ConnectionString(std::string_view key) {
  const std::string* v = ValueOf<AppSettings::GameConfigConnections>(key);
  return v ? *v : std::string();
}

std::string RizoraZiz::ConstString(std::string_view key) {
  const std::string* v = ValueOf<AppSettings::GameConfigTypeDefines>(key);
  return v ? *v : std::string();
}

std::int32_t RizoraZiz::ConstValue(std::string_view key) { return IntOf(ValueOf<AppSettings::GameConfigTypeDefines>(key)); }

std::string RizoraZiz::ParameterizeString(std::string_view key) {
  const std::string* v = ValueOf<AppSettings::GameConfigParameters>(key);
  return v ? *v : std::string();
}

std::int32_t RizoraZiz::ParameterizeInt(std::string_view key) { return IntOf(ValueOf<AppSettings::GameConfigParameters>(key)); }

float RizoraZiz::ParameterizeFloat(std::string_view key) {
  const std::string* v = ValueOf<AppSettings::GameConfigParameters>(key);
  float f = 0;
  // The value is a power of two, which a float holds exactly, so callers can compare the result
  // with kMissing.
  if (!v || v->empty() || !engine::TryParseFloat(*v, f)) return static_cast<float>(kMissing);
  return f;
}

bool RizoraZiz::ParameterizeBool(std::string_view key) {
  const std::string* v = ValueOf<AppSettings::GameConfigParameters>(key);
  // The match is exact: "true", "01" and "1 " all read as false.
  return v && *v == "1";
}

std::optional<std::vector<std::string>> RizoraZiz::ParameterizeStringArray(std::string_view key) {
  const std::string* v = ValueOf<AppSettings::GameConfigParameters>(key);
  if (!v || v->empty()) return std::nullopt;
  std::string text;
  // Brackets go wherever they stand, so nesting is flattened: "[[1,2],[3]]" becomes "1,2,3" and
  // gives three parts.
  for (char c : *v)
    if (c != '[' && c != ']') text += c;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one step past the end to close the last part. Empty parts and spaces are kept: "[a,,b]"
  // gives "a", "" and "b", and "[]" gives one empty text, not an empty list.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ',') {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::optional<Grid> RizoraZiz::ToGrid(const std::vector<std::int32_t>* pair) {
  if (!pair || pair->size() != 2) return std::nullopt;
  return Grid((*pair)[0], (*pair)[1]);
}

GuideProgress RizoraZiz::GetLast(const std::vector<std::string>* history) {
  GuideProgress progress;
  if (!history || history->empty()) return progress;
  const std::string& last = history->back();
  std::size_t cut = last.find('_');
  // Asks for exactly one "_": "3_12" goes on to give group 3 and step 12, while "3" and "1_2_3"
  // return the default progress.
  if (cut == std::string::npos || last.find('_', cut + 1) != std::string::npos) return progress;
  auto part = [&](std::string_view text) {
    std::int32_t v = 0;
    if (!engine::TryParseInt(text, v))
      throw std::invalid_argument("tutorial progress \"" + last + "\": \"" + std::string(text) + "\" is no integer");
    return v;
  };
  progress.guideGroup = part(std::string_view(last).substr(0, cut));
  progress.stepId = part(std::string_view(last).substr(cut + 1));
  return progress;
}
