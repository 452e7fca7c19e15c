// Two framework pieces beside the settings sets. SettingsManager reloads the four sets together.
// SettingInfoManager keeps whole settings tables by name, each row as a map from header name to
// cell under its row id, and answers single cells ("not find {0}" naming what is absent).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "src/config/table_file.h"
#include "src/core/singleton.h"

namespace KavelEngine::Modules {

class IReloadableSettings;

class SettingsManager {
 public:
  // Connection, DeviceProfiles, Parameter, TypeDefine.
  static std::vector<IReloadableSettings*> Settings();
  // Explicit loads: a failing set throws and leaves the sets after it unloaded.
  static void ReloadAll();
};

// One table: rows by id, each a map from header name to cell.
class SettingInfoCache {
 public:
  // The row id is the cell of the last header (in column order) whose lower-cased name contains
  // "id", or the row's first cell when that cell is empty or no header contains "id".
  explicit SettingInfoCache(const Table::TableFile<>& table);

  const std::map<std::string, std::map<std::string, std::string>>& rows() const { return rows_; }

 private:
  std::map<std::string, std::map<std::string, std::string>> rows_;
};

class SettingInfoManager : public SingleInstance<SettingInfoManager> {
 public:
  // Keeps the table under `name`, replacing one held under that name.
  void Add(const std::string& name, const Table::TableFile<>& table);
  // Reads the settings file at `path` through the setting module and keeps it under `name`.
  void Load(const std::string& name, std::string_view path);
  // The cell, or "not find " and the missing table name, row id or header name.
  std::string Get(std::string_view tableName, std::string_view rowId, std::string_view headerName) const;
  bool Has(std::string_view tableName) const { return caches_.count(std::string(tableName)) > 0; }

 private:
  std::map<std::string, SettingInfoCache, std::less<>> caches_;
};

}  // namespace KavelEngine::Modules
