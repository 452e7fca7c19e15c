/*
 * Reloads the settings sets as a group, and separately keeps whole tables as nested maps for
 * lookup by table, row and header name. Load parses a file through SettingModule, Add converts the
 * table into a SettingInfoCache, and Get walks the maps one level at a time.
 */
#include "src/config/settings_info.h"

#include <algorithm>
#include <cctype>

#include "src/config/setting_module.h"
#include "src/config/settings_table.h"

namespace KavelEngine::Modules {

std::vector<IReloadableSettings*> SettingsManager::Settings() {
  return {&AppSettings::GameConfigConnections::GetInstance(), &AppSettings::GameConfigDeviceProfiless::GetInstance(),
          &AppSettings::GameConfigParameters::GetInstance(), &AppSettings::GameConfigTypeDefines::GetInstance()};
}

void SettingsManager::ReloadAll() {
  for (IReloadableSettings* set : Settings()) set->ReloadAll();
}

SettingInfoCache::SettingInfoCache(const Table::TableFile<>& table) {
  // Headers in column order.
  std::vector<const Table::HeaderInfo*> headers;
  for (const auto& [name, info] : *table.Headers()) headers.push_back(&info);
  std::sort(headers.begin(), headers.end(), [](auto* a, auto* b) { return a->ColumnIndex < b->ColumnIndex; });
  int idColumn = -1;
  for (const Table::HeaderInfo* h : headers) {
    std::string lower = h->HeaderName;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Later matches overwrite earlier ones, and the letters may sit anywhere in the name. With the
    // columns Id, Name, Width, the last one wins because "width" contains "id".
    if (lower.find("id") != std::string::npos) idColumn = h->ColumnIndex;
  }
  for (const Table::TableRow* row : table.GetAll()) {
    std::map<std::string, std::string> cells;
    for (const Table::HeaderInfo* h : headers) {
      std::size_t at = static_cast<std::size_t>(h->ColumnIndex);
      // A row shorter than the header gets empty cells, so Get returns an empty string for them
      // and not a "not find" text.
      cells[h->HeaderName] = at < row->Values.size() ? row->Values[at] : std::string();
    }
    std::string id;
    if (idColumn >= 0 && static_cast<std::size_t>(idColumn) < row->Values.size()) id = row->Values[idColumn];
    if (id.empty() && !row->Values.empty()) id = row->Values[0];
    // When two rows share an id, the later one replaces the earlier whole.
    rows_[id] = std::move(cells);
  }
}

void SettingInfoManager::Add(const std::string& name, const Table::TableFile<>& table) {
  // The cache copies the cells, so it does not depend on the table afterwards.
  caches_.insert_or_assign(name, SettingInfoCache(table));
}

void SettingInfoManager::Load(const std::string& name, std::string_view path) {
  // Passing false forces a new parse, so a changed file is picked up.
  Add(name, SettingModule::Get(path, false));
}

std::string SettingInfoManager::Get(std::string_view tableName, std::string_view rowId,
                                    std::string_view headerName) const {
  auto table = caches_.find(tableName);
  // A miss is ordinary text, so call Has first where an absent table must be told apart from a
  // cell.
  if (table == caches_.end()) return "not find " + std::string(tableName);
  auto row = table->second.rows().find(std::string(rowId));
  if (row == table->second.rows().end()) return "not find " + std::string(rowId);
  auto cell = row->second.find(std::string(headerName));
  if (cell == row->second.end()) return "not find " + std::string(headerName);
  return cell->second;
}

}  // namespace KavelEngine::Modules
