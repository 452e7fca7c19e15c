/*
 * Edits a table in memory and writes it back as tab-separated text. The constructor copies names,
 * metas and cells out of a parsed table; the setters change those copies, and Save writes what
 * ToString builds. Rows are numbered from 1 and columns from 0 throughout.
 */
#include "src/config/tab_file_writer.h"

#include <stdexcept>

#include "engine/core/files.h"

namespace KavelEngine::Table {

TabFileWriter::TabFileWriter(const TableFile<>& table) {
  std::vector<const HeaderInfo*> byIndex(static_cast<std::size_t>(table.GetColumnCount()), nullptr);
  for (auto& [name, info] : *table.Headers())
    if (info.ColumnIndex >= 0 && static_cast<std::size_t>(info.ColumnIndex) < byIndex.size()) byIndex[info.ColumnIndex] = &info;
  // A repeated header name keeps only its later column in the map; the earlier one stays unnamed.
  for (const HeaderInfo* info : byIndex) {
    names_.push_back(info ? info->HeaderName : std::string());
    // A column without a meta gets an empty one, which keeps names_ and metas_ the same length.
    metas_.push_back(info && info->HeaderMeta ? *info->HeaderMeta : std::string());
  }
  for (const TableRow* row : table.GetAll()) rows_.push_back(row->Values);
}

void TabFileWriter::CheckCell(std::string_view value) {
  // ToString writes cells without quoting, so a tab would split a cell and a line break would
  // split its row.
  if (value.find_first_of("\t\r\n") != std::string_view::npos)
    throw std::invalid_argument("a table cell cannot hold a tab or a line break: \"" + std::string(value) + "\"");
}

std::int32_t TabFileWriter::NewColumn(std::string_view name, std::string_view meta) {
  CheckCell(name);
  CheckCell(meta);
  names_.emplace_back(name);
  metas_.emplace_back(meta);
  // Only shorter rows are padded; a row that already has more cells keeps them.
  for (auto& row : rows_)
    if (row.size() < names_.size()) row.resize(names_.size());
  return GetColumnCount() - 1;
}

std::int32_t TabFileWriter::NewRow() {
  rows_.emplace_back(names_.size());
  return GetRowCount();
}

std::int32_t TabFileWriter::ColumnOf(std::string_view name) const {
  // The later of repeated names, as the reader looks them up.
  for (std::size_t i = names_.size(); i-- > 0;)
    if (names_[i] == name) return static_cast<std::int32_t>(i);
  throw std::out_of_range("not found header: " + std::string(name));
}

void TabFileWriter::SetValue(std::int32_t row, std::int32_t column, std::string_view value) {
  // The checks come before any change, so a rejected call leaves the row as it was.
  CheckCell(value);
  if (row < 1 || row > GetRowCount()) throw std::out_of_range("no row " + std::to_string(row));
  auto& cells = rows_[static_cast<std::size_t>(row - 1)];
  if (column < 0 || column >= GetColumnCount()) throw std::out_of_range("Overflow index `" + std::to_string(column) + "`");
  // Rows copied from a file can be shorter than the header, so the row grows to reach the column.
  if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1);
  cells[static_cast<std::size_t>(column)] = std::string(value);
}

void TabFileWriter::SetValue(std::int32_t row, std::string_view columnName, std::string_view value) {
  SetValue(row, ColumnOf(columnName), value);
}

const std::string& TabFileWriter::GetValue(std::int32_t row, std::int32_t column) const {
  if (row < 1 || row > GetRowCount()) throw std::out_of_range("no row " + std::to_string(row));
  const auto& cells = rows_[static_cast<std::size_t>(row - 1)];
  // The limit is this row's own cell count. With three columns and a two-cell row, column 2 throws
  // here until SetValue fills it.
  if (column < 0 || static_cast<std::size_t>(column) >= cells.size())
    throw std::out_of_range("Overflow index `" + std::to_string(column) + "`");
  return cells[static_cast<std::size_t>(column)];
}

std::string TabFileWriter::ToString() const {
  auto line = [](const std::vector<std::string>& cells) {
    std::string out;
    // The tab goes before each cell but the first, so a, empty, c becomes a, two tabs, c.
    for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "\t" : "") + cells[i];
    return out + "\n";
  };
  // The meta line is written even when all metas are empty, so data starts on the third line.
  std::string out = line(names_) + line(metas_);
  for (const auto& row : rows_) out += line(row);
  return out;
}

bool TabFileWriter::Save(const std::string& fileFullPath, std::string* error) const {
  return engine::Files::WriteAtomic(fileFullPath, ToString(), error);
}

}  // namespace KavelEngine::Table
