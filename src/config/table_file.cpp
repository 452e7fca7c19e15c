/*
 * Holds the non-template half of the table reader: cutting text into lines and cells, converting
 * cells to typed values, guarding cell access on a row and raising table errors. TableFile in the
 * header drives it: ReadTableText supplies the text, SplitLines and CutCells take it apart, and
 * each row stores its cells, which the Get_ readers convert on request. The whole-number readers
 * all go through ParseWhole, so range and format errors come out alike. Apart from the global
 * error handler in TableFileStaticConfig, the free functions and readers share no state.
 * SplitLines and the dictionary helper return views, so the text they were given must outlive
 * their results.
 */
#include "src/config/table_file.h"

#include <algorithm>
#include <limits>

#include "engine/core/files.h"
#include "engine/core/semantics.h"

namespace KavelEngine::Table {

namespace {

std::string_view Trim(std::string_view s) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Only a truly empty value gives way to the default; a cell holding one space is kept. The result
// views one of the two arguments, so it lives no longer than they do.
std::string_view WithDefault(std::string_view value, std::string_view defaultValue) {
  return value.empty() ? defaultValue : value;
}

std::vector<std::string> Cut(std::string_view line, const std::vector<char>& separators) {
  std::vector<std::string> cells;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    // The pass at i == line.size() closes the last cell, which no separator ends. So "a\t\tb"
    // gives "a", "", "b", and an empty line gives one empty cell.
    if (i == line.size() || std::find(separators.begin(), separators.end(), line[i]) != separators.end()) {
      cells.emplace_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return cells;
}

// Like Cut, but for one separator and without copying: the parts point into `text`. With
// dropEmpty, "a,,b" gives two parts, otherwise three; empty text gives no part or one empty part.
std::vector<std::string_view> CutAt(std::string_view text, char sep, bool dropEmpty) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == sep) {
      auto part = text.substr(start, i - start);
      if (!dropEmpty || !part.empty()) parts.push_back(part);
      start = i + 1;
    }
  }
  return parts;
}

// Parses at 64 bits and then checks the caller's range, so the callers' narrowing casts cannot
// lose digits: "300" read as a byte throws std::out_of_range instead of wrapping to 44.
std::int64_t ParseWhole(std::string_view text, std::int64_t min, std::int64_t max) {
  std::int64_t v = 0;
  if (!engine::TryParseLong(text, v)) {
    // Digits that do not fit even 64 bits are an overflow, anything else a format error.
    std::string_view t = Trim(text);
    // One sign is skipped before the digit test, so "-99999999999999999999" counts as an overflow
    // while "12x" and a lone "-" are format errors.
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) t.remove_prefix(1);
    bool digits = !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) throw std::out_of_range("Value was either too large or too small: \"" + std::string(text) + "\"");
    throw std::invalid_argument("Input string was not in a correct format: \"" + std::string(text) + "\"");
  }
  if (v < min || v > max) throw std::out_of_range("Value was either too large or too small: \"" + std::string(text) + "\"");
  return v;
}

}  // namespace

std::string_view ExceptionTypeName(TableFileExceptionType type) {
  // The order must follow the values of TableFileExceptionType, since the value is the index. A
  // negative value turns into a huge std::size_t and so also falls to "Unknown".
  static constexpr std::string_view kNames[] = {"DuplicatedKey",      "HeadLineNull", "MetaLineNull",
                                                "NotFoundHeader",     "NotFoundGetMethod",
                                                "NotFoundPrimaryKey", "NotFoundRow"};
  auto i = static_cast<std::size_t>(type);
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      // Steps over the LF of a CR LF pair so that the pair ends one line, not two. "a\r\n\nb"
      // gives "a", "" and "b"; the blank line is kept, which keeps line numbers in errors right.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Text after the last terminator is a line of its own; when the text ends in a terminator, start
  // equals the size and nothing is added.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// ---- cell readers ----

std::string TableRowParser::Get_String(std::string_view value, std::string_view defaultValue) {
  return std::string(WithDefault(value, defaultValue));
}

std::int32_t TableRowParser::Get_int(std::string_view value, std::string_view defaultValue) {
  std::string_view v = WithDefault(value, defaultValue);
  if (v.empty()) return 0;
  return static_cast<std::int32_t>(
      ParseWhole(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool TableRowParser::Get_Boolean(std::string_view value, std::string_view defaultValue) {
  std::string_view v = Trim(WithDefault(value, defaultValue));
  std::string lower(v);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which plain char can hold for non-ASCII bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  // Other text is read as a number: "2" is true, "0" is false, and an empty cell with an empty
  // default is false through Get_int's 0. Words such as "yes" throw.
  return Get_int(value, defaultValue) != 0;
}

double TableRowParser::Get_double(std::string_view value, std::string_view defaultValue) {
  std::string_view v = WithDefault(value, defaultValue);
  if (v.empty()) return 0;
  double d = 0;
  if (!engine::TryParseDouble(v, d)) throw std::invalid_argument("Input string was not in a correct format: \"" + std::string(v) + "\"");
  return d;
}

float TableRowParser::Get_float(std::string_view value, std::string_view defaultValue) {
  std::string_view v = WithDefault(value, defaultValue);
  if (v.empty()) return 0;
  float f = 0;
  if (!engine::TryParseFloat(v, f)) throw std::invalid_argument("Input string was not in a correct format: \"" + std::string(v) + "\"");
  return f;
}

std::uint32_t TableRowParser::Get_uint(std::string_view value, std::string_view defaultValue) {
  std::string_view v = WithDefault(value, defaultValue);
  return v.empty() ? 0 : static_cast<std::uint32_t>(ParseWhole(v, 0, std::numeric_limits<std::uint32_t>::max()));
}

std::uint16_t TableRowParser::Get_ushort(std::string_view value, std::string_view defaultValue) {
  std::string_view v = WithDefault(value, defaultValue);
  return v.empty() ? 0 : static_cast<std::uint16_t>(ParseWhole(v, 0, std::numeric_limits<std::uint16_t>::max()));
}

std::uint8_t TableRowParser::Get_byte(std::string_view value, std::string_view defaultValue) {
  std::string_view v = WithDefault(value, defaultValue);
  return v.empty() ? 0 : static_cast<std::uint8_t>(ParseWhole(v, 0, std::numeric_limits<std::uint8_t>::max()));
}

// Empty parts are kept, so "a,,b" has three entries. Empty text gives one empty string, unlike the
// number arrays, which come back empty.
std::vector<std::string> TableRowParser::Get_string_array(std::string_view value, std::string_view defaultValue) {
  std::vector<std::string> out;
  for (auto part : CutAt(WithDefault(value, defaultValue), ',', false)) out.emplace_back(part);
  return out;
}

std::vector<std::int32_t> TableRowParser::Get_int_array(std::string_view value, std::string_view defaultValue) {
  std::string_view v = WithDefault(value, defaultValue);
  std::vector<std::int32_t> out;
  if (v.empty()) return out;
  for (auto part : CutAt(v, ',', false)) {
    // Checked here because Get_int would turn an empty part into 0, letting "1,,2" pass as 1, 0,
    // 2.
    if (part.empty()) throw std::invalid_argument("Input string was not in a correct format: an empty number in \"" + std::string(v) + "\"");
    out.push_back(Get_int(part, ""));
  }
  return out;
}

std::vector<std::uint16_t> TableRowParser::Get_ushort_array(std::string_view value, std::string_view defaultValue) {
  std::string_view v = WithDefault(value, defaultValue);
  std::vector<std::uint16_t> out;
  if (v.empty()) return out;
  for (auto part : CutAt(v, ',', false)) {
    if (part.empty()) throw std::invalid_argument("Input string was not in a correct format: an empty number in \"" + std::string(v) + "\"");
    out.push_back(Get_ushort(part, ""));
  }
  return out;
}

std::map<std::string, std::int32_t> TableRowParser::Get_Dictionary_string_int(std::string_view value,
                                                                              std::string_view defaultValue) {
  std::map<std::string, std::int32_t> out;
  for (auto part : CutAt(WithDefault(value, defaultValue), ',', true)) {
    auto pieces = CutAt(part, ':', true);
    // Empty pieces are already dropped, so both "a:" and ":1" leave one piece and throw. In
    // "a:1:2" the third piece is ignored.
    if (pieces.size() < 2) throw std::out_of_range("Index was outside the bounds of the array: \"" + std::string(part) + "\"");
    out[std::string(pieces[0])] = Get_int(pieces[1], "");
  }
  return out;
}

// Keeps the pairs in text order, repeated keys included, which is what lets GetDictionary give the
// last one precedence. The views point into `value` or `defaultValue`.
std::vector<std::pair<std::string_view, std::string_view>> TableRowParser::DictionaryPairs(std::string_view value,
                                                                                           std::string_view defaultValue) {
  std::vector<std::pair<std::string_view, std::string_view>> pairs;
  for (auto part : CutAt(WithDefault(value, defaultValue), ',', true)) {
    auto pieces = CutAt(part, ':', true);
    if (pieces.size() < 2) throw std::out_of_range("Index was outside the bounds of the array: \"" + std::string(part) + "\"");
    pairs.emplace_back(pieces[0], pieces[1]);
  }
  return pairs;
}

std::int64_t TableRowParser::ConvertWhole(std::string_view text, std::int64_t min, std::int64_t max) {
  return ParseWhole(text, min, max);
}

double TableRowParser::ConvertReal(std::string_view text) {
  double d = 0;
  // Blank text is refused here, whereas Get_double reads an empty cell as 0.
  if (Trim(text).empty() || !engine::TryParseDouble(Trim(text), d))
    throw std::invalid_argument("Input string was not in a correct format: \"" + std::string(text) + "\"");
  return d;
}

// Stricter than Get_Boolean: there is no fallback to numbers, so "1" throws.
bool TableRowParser::ConvertBool(std::string_view text) {
  std::string lower(Trim(text));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  throw std::invalid_argument("String was not recognized as a valid Boolean: \"" + std::string(text) + "\"");
}

// ---- rows ----

TableRow::TableRow(std::int32_t rowNumber, std::shared_ptr<const HeaderMap> headerInfos)
    : RowNumber(rowNumber), HeaderInfos(std::move(headerInfos)) {
  // Reads the member, as the parameter has been moved from. A null header map gives a row without
  // cells.
  Values.resize(HeaderInfos ? HeaderInfos->size() : 0);
}

const std::string& TableRow::Get(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= Values.size())
    throw std::out_of_range("Overflow index `" + std::to_string(index) + "`");
  return Values[static_cast<std::size_t>(index)];
}

const std::string& TableRow::Get(std::string_view headerName) const {
  auto it = HeaderInfos ? HeaderInfos->find(std::string(headerName)) : HeaderMap::const_iterator{};
  // The null test must come first: without a map, `it` is a placeholder that may not be compared.
  if (!HeaderInfos || it == HeaderInfos->end()) throw std::out_of_range("not found header: " + std::string(headerName));
  // The index check still matters after the name is found, since TableFile replaces Values with
  // the line's own cells, and a short line has fewer of them than the header.
  return Get(it->second.ColumnIndex);
}

void TableRow::Set(std::int32_t index, std::string value) {
  // Called only for its bounds check, which throws before the unchecked write below; a row never
  // grows through Set.
  Get(index);
  Values[static_cast<std::size_t>(index)] = std::move(value);
}

void TableRow::Set(std::string_view headerName, std::string value) {
  auto it = HeaderInfos ? HeaderInfos->find(std::string(headerName)) : HeaderMap::const_iterator{};
  if (!HeaderInfos || it == HeaderInfos->end()) throw std::out_of_range("not found header: " + std::string(headerName));
  Set(it->second.ColumnIndex, std::move(value));
}

// ---- table ----

std::vector<std::string> CutCells(std::string_view line, const std::vector<char>& separators) {
  return Cut(line, separators);
}

std::string ReadTableText(const std::string& fileFullPath) {
  std::string error;
  auto text = engine::Files::ReadFile(fileFullPath, &error);
  if (!text) throw std::runtime_error(error);
  return std::move(*text);
}

// Both handlers run when both are set, and then the function returns normally. Callers must
// therefore go on sensibly after it, as GetRow does by returning nullptr.
void ReportTableError(const TableFileConfig& config, TableFileExceptionType type, std::vector<std::string> args,
                      int line) {
  bool handled = false;
  if (TableFileStaticConfig::GlobalExceptionEvent) {
    TableFileStaticConfig::GlobalExceptionEvent(type, args);
    handled = true;
  }
  if (config.OnExceptionEvent) {
    config.OnExceptionEvent(type, args);
    handled = true;
  }
  if (handled) return;
  std::string joined;
  // The separator goes before every argument but the first: "Foo" and "hp" become "Foo|hp".
  for (std::size_t i = 0; i < args.size(); ++i) joined += (i ? "|" : "") + args[i];
  throw TableFileError(type, std::string(ExceptionTypeName(type)) + " - " + joined, line);
}

}  // namespace KavelEngine::Table
