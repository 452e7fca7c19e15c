// Tab-separated text tables: a header line naming the columns, a type line, one data line per
// row. Rows are numbered from 1 (line 3) and keyed by their first cell; cells hold text and are
// read typed through the TableRowParser readers.
//
// Errors go through the error procedure: the global handler, then the table's handler; with
// neither set a TableFileError "{type} - {args joined by |}" is thrown. Every parse is bounded
// by the text: no cell or row is made that the text does not hold.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/reflect.h"

namespace KavelEngine::Table {

enum class TableFileExceptionType : std::int32_t {
  DuplicatedKey = 0,
  HeadLineNull = 1,
  MetaLineNull = 2,
  NotFoundHeader = 3,
  NotFoundGetMethod = 4,
  NotFoundPrimaryKey = 5,
  NotFoundRow = 6,
};
std::string_view ExceptionTypeName(TableFileExceptionType type);

using TableFileExceptionDelegate =
    std::function<void(TableFileExceptionType exceptionType, const std::vector<std::string>& args)>;

// Thrown by the error procedure when no handler is set; `line` is the text line (1-based) the
// error was found on, 0 when it concerns no line.
class TableFileError : public std::runtime_error {
 public:
  TableFileError(TableFileExceptionType type, const std::string& message, int line)
      : std::runtime_error(message), type_(type), line_(line) {}
  TableFileExceptionType type() const { return type_; }
  int line() const { return line_; }

 private:
  TableFileExceptionType type_;
  int line_;
};

struct HeaderInfo {
  std::int32_t ColumnIndex = 0;
  std::string HeaderName;
  std::optional<std::string> HeaderMeta;
};
using HeaderMap = std::map<std::string, HeaderInfo>;

struct TableFileConfig {
  std::optional<std::string> Content;
  std::vector<char> Separators{'\t'};
  TableFileExceptionDelegate OnExceptionEvent;
  // Data lines of nothing but spaces and tabs are passed over (the settings files).
  bool SkipBlankLines = false;
};

struct TableFileStaticConfig {
  static inline TableFileExceptionDelegate GlobalExceptionEvent;
};

// Typed cell readers: an absent or empty cell takes the default text first. Bad numbers throw
// std::invalid_argument (format) or std::out_of_range (overflow).
class TableRowParser {
 public:
  static std::string Get_String(std::string_view value, std::string_view defaultValue);
  static std::string Get_string(std::string_view value, std::string_view defaultValue) { return Get_String(value, defaultValue); }
  static std::int32_t Get_int(std::string_view value, std::string_view defaultValue);
  static std::int32_t Get_Int32(std::string_view value, std::string_view defaultValue) { return Get_int(value, defaultValue); }
  static bool Get_Boolean(std::string_view value, std::string_view defaultValue);
  static bool Get_bool(std::string_view value, std::string_view defaultValue) { return Get_Boolean(value, defaultValue); }
  static double Get_double(std::string_view value, std::string_view defaultValue);
  static float Get_float(std::string_view value, std::string_view defaultValue);
  static std::uint32_t Get_uint(std::string_view value, std::string_view defaultValue);
  static std::uint16_t Get_ushort(std::string_view value, std::string_view defaultValue);
  static std::uint8_t Get_byte(std::string_view value, std::string_view defaultValue);
  static std::vector<std::string> Get_string_array(std::string_view value, std::string_view defaultValue);
  static std::vector<std::int32_t> Get_int_array(std::string_view value, std::string_view defaultValue);
  static std::vector<std::uint16_t> Get_ushort_array(std::string_view value, std::string_view defaultValue);
  // "a:1,b:2"; a part without a value throws std::out_of_range.
  static std::map<std::string, std::int32_t> Get_Dictionary_string_int(std::string_view value, std::string_view defaultValue);

  // "k:v,k:v" with each key and value converted by ConvertString (empty parts and pieces are
  // dropped; a later pair with the same key replaces the earlier one). A part without a value
  // throws std::out_of_range; a piece that does not convert throws as ConvertString does.
  template <class K, class V>
  static std::map<K, V> GetDictionary(std::string_view value, std::string_view defaultValue) {
    std::map<K, V> out;
    for (const auto& [key, val] : DictionaryPairs(value, defaultValue)) out[ConvertString<K>(key)] = ConvertString<V>(val);
    return out;
  }

  // The text as T: text as it is; a whole number within T's range (surrounding white space
  // allowed); a real number; "true"/"false" in any letter case. Anything else throws
  // std::invalid_argument, a whole number outside T's range std::out_of_range.
  template <class T>
  static T ConvertString(std::string_view text) {
    if constexpr (std::is_same_v<T, std::string>) {
      return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
      return ConvertBool(text);
    } else if constexpr (std::is_integral_v<T>) {
      static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "64-bit unsigned values are not converted");
      return static_cast<T>(ConvertWhole(text, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                                         static_cast<std::int64_t>(std::numeric_limits<T>::max())));
    } else {
      static_assert(std::is_floating_point_v<T>, "ConvertString converts to text, bool, numbers only");
      return static_cast<T>(ConvertReal(text));
    }
  }

 private:
  static std::vector<std::pair<std::string_view, std::string_view>> DictionaryPairs(std::string_view value,
                                                                                    std::string_view defaultValue);
  static std::int64_t ConvertWhole(std::string_view text, std::int64_t min, std::int64_t max);
  static double ConvertReal(std::string_view text);
  static bool ConvertBool(std::string_view text);
};

class TableRow : public TableRowParser {
 public:
  TableRow(std::int32_t rowNumber, std::shared_ptr<const HeaderMap> headerInfos);
  virtual ~TableRow() = default;

  virtual bool IsAutoParse() const { return false; }
  virtual void Parse(const std::vector<std::string>& /*cellStrs*/) {}
  virtual std::string PrimaryKey() const { return Values.empty() ? std::string() : Values[0]; }

  // Throw std::out_of_range "Overflow index `{0}`" / "not found header: {name}".
  const std::string& operator[](std::int32_t index) const { return Get(index); }
  const std::string& Get(std::int32_t index) const;
  const std::string& operator[](std::string_view headerName) const { return Get(headerName); }
  const std::string& Get(std::string_view headerName) const;
  void Set(std::int32_t index, std::string value);
  void Set(std::string_view headerName, std::string value);

  std::int32_t RowNumber;
  std::shared_ptr<const HeaderMap> HeaderInfos;
  std::vector<std::string> Values;
};

// Cuts a line into cells at every separator; a line without separators is one cell.
std::vector<std::string> CutCells(std::string_view line, const std::vector<char>& separators);
// The error procedure: the global handler, then the table's handler; with neither it throws.
void ReportTableError(const TableFileConfig& config, TableFileExceptionType type, std::vector<std::string> args,
                      int line = 0);
// A file's whole text; throws std::runtime_error naming the file when it cannot be read.
std::string ReadTableText(const std::string& fileFullPath);
// Fills the reflected fields of an automatically parsed row, each from the column of its name
// through the reader "Get_{type}" of the field's runtime type name; only String, Int32 and
// Boolean fields have one.
template <class T>
void AutoParseRow(T& row, const TableFileConfig& config);

// A table over the row type T, which is constructed from its row number and the header map.
// `TableFile<>` is the table of plain TableRow rows that keep their cells as text.
template <class T = TableRow>
class TableFile {
 public:
  TableFile() : headers_(std::make_shared<HeaderMap>()) {}
  explicit TableFile(std::string_view content) : TableFile() {
    if (!content.empty()) ParseString(content);
  }
  explicit TableFile(TableFileConfig config) : config_(std::move(config)), headers_(std::make_shared<HeaderMap>()) {
    if (config_.Content && !config_.Content->empty()) ParseString(*config_.Content);
  }
  static TableFile LoadFromString(std::string_view content) { return TableFile(content); }
  // Throws std::runtime_error naming the file when it cannot be read.
  static TableFile LoadFromFile(const std::string& fileFullPath) { return TableFile(ReadTableText(fileFullPath)); }

  std::vector<std::string> HeaderNames() const {
    std::vector<std::string> names;
    for (auto& [name, info] : *headers_) names.push_back(name);
    return names;
  }
  bool HasColumn(std::string_view colName) const { return headers_->count(std::string(colName)) > 0; }
  std::int32_t GetHeight() const { return static_cast<std::int32_t>(rows_.size()); }
  std::int32_t GetRowCount() const { return GetHeight(); }
  std::int32_t GetColumnCount() const { return colCount_; }
  std::int32_t GetWidth() const { return colCount_; }
  const T* GetRow(std::int32_t row) {
    auto it = rows_.find(row);
    if (it != rows_.end()) return it->second.get();
    ReportTableError(config_, TableFileExceptionType::NotFoundRow, {std::to_string(row)});
    return nullptr;
  }
  bool HasPrimaryKey(std::string_view primaryKey) const { return primaryKey2Row_.count(std::string(primaryKey)) > 0; }
  const T* FindByPrimaryKey(std::string_view primaryKey, bool throwError) {
    auto it = primaryKey2Row_.find(std::string(primaryKey));
    if (it != primaryKey2Row_.end()) return it->second.get();
    if (throwError) ReportTableError(config_, TableFileExceptionType::NotFoundPrimaryKey, {std::string(primaryKey)});
    return nullptr;
  }
  const T* GetByPrimaryKey(std::string_view primaryKey) { return FindByPrimaryKey(primaryKey, true); }
  // The rows in row-number order.
  std::vector<const T*> GetAll() const {
    std::vector<const T*> out;
    out.reserve(rows_.size());
    for (auto& [n, row] : rows_) out.push_back(row.get());
    return out;
  }
  const std::map<std::int32_t, std::vector<std::string>>& TabInfo() const { return tabInfo_; }
  const std::shared_ptr<HeaderMap>& Headers() const { return headers_; }
  // Empties the table; the column count stays.
  void Dispose() {
    headers_ = std::make_shared<HeaderMap>();
    tabInfo_.clear();
    rows_.clear();
    primaryKey2Row_.clear();
  }
  void Close() { Dispose(); }

 private:
  void ParseString(std::string_view content);

  TableFileConfig config_;
  std::int32_t colCount_ = 0;
  std::shared_ptr<HeaderMap> headers_;
  std::map<std::int32_t, std::vector<std::string>> tabInfo_;
  std::map<std::int32_t, std::shared_ptr<T>> rows_;
  std::unordered_map<std::string, std::shared_ptr<T>> primaryKey2Row_;
};

// Lines of a text: ends at LF, CR LF or CR; a terminator at the very end adds no line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace KavelEngine::Table

// ---- templates ----

namespace KavelEngine::Table {

template <class T>
void TableFile<T>::ParseString(std::string_view content) {
  std::vector<std::string_view> lines = SplitLines(content);
  if (lines.empty()) return ReportTableError(config_, TableFileExceptionType::HeadLineNull, {}, 1);
  if (lines.size() < 2) return ReportTableError(config_, TableFileExceptionType::MetaLineNull, {}, 2);
  std::vector<std::string> names = CutCells(lines[0], config_.Separators);
  std::vector<std::string> metas = CutCells(lines[1], config_.Separators);
  if (metas.size() > names.size())
    throw std::invalid_argument("the type line has " + std::to_string(metas.size()) + " cells, the header line " +
                                std::to_string(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    HeaderInfo info{static_cast<std::int32_t>(i), names[i], std::nullopt};
    if (i < metas.size()) info.HeaderMeta = metas[i];
    (*headers_)[names[i]] = std::move(info);
  }
  colCount_ = static_cast<std::int32_t>(names.size());
  std::int32_t n = 1;
  for (std::size_t li = 2; li < lines.size(); ++li) {
    if (config_.SkipBlankLines && lines[li].find_first_not_of(" \t") == std::string_view::npos) continue;
    std::vector<std::string> cells = CutCells(lines[li], config_.Separators);
    tabInfo_[n] = cells;
    auto row = std::make_shared<T>(n, headers_);
    row->Values = cells;
    if (row->IsAutoParse()) {
      if constexpr (engine::reflect::Reflected<T>) AutoParseRow(*row, config_);
    } else {
      row->Parse(cells);
    }
    std::string key = row->PrimaryKey();
    auto [it, added] = primaryKey2Row_.emplace(key, row);
    if (!added) {
      ReportTableError(config_, TableFileExceptionType::DuplicatedKey, {it->second->PrimaryKey()},
                       static_cast<int>(li + 1));
      row = it->second;
    }
    rows_[n++] = row;
  }
}

namespace detail {

// The runtime's name of a field type, as the automatic parser names its reader after it.
template <class V>
constexpr std::string_view RuntimeTypeName() {
  if constexpr (std::is_same_v<V, std::string>) return "String";
  else if constexpr (std::is_same_v<V, bool>) return "Boolean";
  else if constexpr (std::is_same_v<V, std::int32_t>) return "Int32";
  else if constexpr (std::is_same_v<V, std::int64_t>) return "Int64";
  else if constexpr (std::is_same_v<V, std::uint32_t>) return "UInt32";
  else if constexpr (std::is_same_v<V, std::uint16_t>) return "UInt16";
  else if constexpr (std::is_same_v<V, std::uint8_t>) return "Byte";
  else if constexpr (std::is_same_v<V, float>) return "Single";
  else if constexpr (std::is_same_v<V, double>) return "Double";
  else if constexpr (std::is_same_v<V, std::vector<std::string>>) return "String[]";
  else if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) return "Int32[]";
  else if constexpr (std::is_same_v<V, std::vector<std::uint16_t>>) return "UInt16[]";
  else if constexpr (std::is_same_v<V, std::map<std::string, std::int32_t>>) return "Dictionary`2";
  else return "Object";
}

}  // namespace detail

template <class T>
void AutoParseRow(T& row, const TableFileConfig& config) {
  const HeaderMap& headers = *row.HeaderInfos;
  engine::reflect::ForEachField(row, [&](std::string_view name, auto& field) {
    using V = std::remove_cvref_t<decltype(field)>;
    auto header = headers.find(std::string(name));
    if (header == headers.end()) {
      ReportTableError(config, TableFileExceptionType::NotFoundHeader,
                       {std::string(engine::reflect::TypeName<T>()), std::string(name)});
      return;
    }
    std::string cell;
    if (auto i = static_cast<std::size_t>(header->second.ColumnIndex); i < row.Values.size()) cell = row.Values[i];
    // The default text is the second comma part of the type cell, when there is one.
    std::string defaultValue;
    if (const auto& meta = header->second.HeaderMeta) {
      std::vector<std::string> parts;
      for (std::string& p : CutCells(*meta, {','}))
        if (!p.empty()) parts.push_back(std::move(p));
      if (parts.size() >= 2) defaultValue = parts[1];
    }
    if constexpr (std::is_same_v<V, std::string>) field = TableRowParser::Get_String(cell, defaultValue);
    else if constexpr (std::is_same_v<V, std::int32_t>) field = TableRowParser::Get_Int32(cell, defaultValue);
    else if constexpr (std::is_same_v<V, bool>) field = TableRowParser::Get_Boolean(cell, defaultValue);
    else
      ReportTableError(config, TableFileExceptionType::NotFoundGetMethod,
                       {"Get_" + std::string(detail::RuntimeTypeName<V>())});
  });
}

}  // namespace KavelEngine::Table
