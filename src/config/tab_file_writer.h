// Builds a tab-separated table in memory (columns with their type cells, rows of cells) and
// writes it in the format TableFile reads: header line, type line, one line per row, LF endings.
// A cell or name holding a tab or a line break cannot be written (the format has no quoting) and
// is refused with std::invalid_argument, so a written table reads back cell for cell (the reader
// also wants the first cells, the primary keys, to differ).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "src/config/table_file.h"

namespace KavelEngine::Table {

class TabFileWriter {
 public:
  TabFileWriter() = default;
  // Starts from the columns and rows of a parsed table.
  explicit TabFileWriter(const TableFile<>& table);

  // Adds a column and returns its index; rows written before it get an empty cell there.
  std::int32_t NewColumn(std::string_view name, std::string_view meta = "string");
  std::int32_t GetColumnCount() const { return static_cast<std::int32_t>(names_.size()); }
  // Adds a row of empty cells and returns its row number (from 1).
  std::int32_t NewRow();
  std::int32_t GetRowCount() const { return static_cast<std::int32_t>(rows_.size()); }
  // Throws std::out_of_range for a row or column that does not exist.
  void SetValue(std::int32_t row, std::int32_t column, std::string_view value);
  void SetValue(std::int32_t row, std::string_view columnName, std::string_view value);
  const std::string& GetValue(std::int32_t row, std::int32_t column) const;

  std::string ToString() const;
  // Atomic: a failed write leaves any earlier file as it was. False with `error` on failure.
  bool Save(const std::string& fileFullPath, std::string* error = nullptr) const;

 private:
  static void CheckCell(std::string_view value);
  std::int32_t ColumnOf(std::string_view name) const;

  std::vector<std::string> names_;
  std::vector<std::string> metas_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace KavelEngine::Table
