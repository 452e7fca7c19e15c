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
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

class TableFile {
 public:
  TableFile();
  explicit TableFile(std::string_view content);
  explicit TableFile(TableFileConfig config);
  static TableFile LoadFromString(std::string_view content) { return TableFile(content); }
  // Throws std::runtime_error naming the file when it cannot be read.
  static TableFile LoadFromFile(const std::string& fileFullPath);

  std::vector<std::string> HeaderNames() const;
  bool HasColumn(std::string_view colName) const { return headers_->count(std::string(colName)) > 0; }
  std::int32_t GetHeight() const { return static_cast<std::int32_t>(rows_.size()); }
  std::int32_t GetRowCount() const { return GetHeight(); }
  std::int32_t GetColumnCount() const { return colCount_; }
  std::int32_t GetWidth() const { return colCount_; }
  const TableRow* GetRow(std::int32_t row);
  bool HasPrimaryKey(std::string_view primaryKey) const { return primaryKey2Row_.count(std::string(primaryKey)) > 0; }
  const TableRow* FindByPrimaryKey(std::string_view primaryKey, bool throwError);
  const TableRow* GetByPrimaryKey(std::string_view primaryKey) { return FindByPrimaryKey(primaryKey, true); }
  // The rows in row-number order.
  std::vector<const TableRow*> GetAll() const;
  const std::map<std::int32_t, std::vector<std::string>>& TabInfo() const { return tabInfo_; }
  void Dispose();
  void Close() { Dispose(); }

 private:
  void ParseString(std::string_view content);
  void OnException(TableFileExceptionType type, std::vector<std::string> args, int line = 0);

  TableFileConfig config_;
  std::int32_t colCount_ = 0;
  std::shared_ptr<HeaderMap> headers_;
  std::map<std::int32_t, std::vector<std::string>> tabInfo_;
  std::map<std::int32_t, std::shared_ptr<TableRow>> rows_;
  std::unordered_map<std::string, std::shared_ptr<TableRow>> primaryKey2Row_;
};

// Lines of a text: ends at LF, CR LF or CR; a terminator at the very end adds no line.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace KavelEngine::Table
