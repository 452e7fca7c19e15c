// The table store: every game table of the configuration bundle as typed rows keyed by the row
// class's full name, and the texts of every language keyed by language index. Lookups are linear
// scans; callers get shared, read-only rows (a feature that needs a changed row takes a Clone).
//
// StartLoad reads the whole bundle into new maps and swaps them in only when every asset read;
// a failure keeps the tables held before and is reported to the callback, in the result and in
// the log.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/json.h"
#include "engine/nrbf/encoding.h"
#include "src/config/config_table.h"
#include "src/core/singleton.h"

namespace Bellmeadow::Config {

struct ConfigLoadResult {
  bool ok = true;
  bool loaded = false;  // the bundle was read (false when the tables held were kept)
  std::string error;    // names the bundle, the asset and the byte offset
};

class ConfigManager : public SingleInstance<ConfigManager> {
 public:
  using Callback = std::function<void(const ConfigLoadResult&)>;
  using TableMap = std::unordered_map<std::string, std::shared_ptr<const ConfigTable>>;
  using LanguageMap = std::map<std::int32_t, std::unordered_map<std::string, std::string>>;

  // "BundleResources/bundlesettinginfo/configuration/data{0}" and the bundle suffix.
  static std::string BundlePath(std::string_view branch);
  // The branch of the login answer when it is usable ([A-Za-z0-9_-]+, not "master"), else "".
  static std::string ContentBranch();

  // Loads the bundle of the content branch when nothing is loaded yet or a branch is named;
  // otherwise keeps the tables. Calls `done` before returning, also on failure.
  ConfigLoadResult StartLoad(const Callback& done = {});
  // Reads the bundle file at `path` (already resolved) and swaps its tables in on success.
  ConfigLoadResult LoadBundleFile(const std::string& path);

  template <class T>
  std::shared_ptr<const std::vector<T>> FindTable() const {
    auto it = configurations_.find(FullNameOf<T>());
    if (it == configurations_.end()) return nullptr;
    auto* typed = dynamic_cast<const RowTable<T>*>(it->second.get());
    return typed ? typed->rows() : nullptr;
  }
  const ConfigTable* FindTable(std::string_view fullName) const;

  // The first row that passes (the first row without a predicate); null when the table is
  // missing, empty or nothing matches.
  template <class T>
  const T* Find(const std::function<bool(const T&)>& match = {}) const {
    auto rows = FindTable<T>();
    if (!rows) return nullptr;
    for (const T& row : *rows)
      if (!match || match(row)) return &row;
    return nullptr;
  }

  // The first passing row held together with its table, so that it outlives a reload of the
  // tables; null as for Find.
  template <class T>
  std::shared_ptr<const T> FindRow(const std::function<bool(const T&)>& match = {}) const {
    auto rows = FindTable<T>();
    if (!rows) return nullptr;
    for (const T& row : *rows)
      if (!match || match(row)) return std::shared_ptr<const T>(rows, &row);
    return nullptr;
  }

  // The passing rows in table order (possibly none); without a predicate the stored list itself;
  // null when the table is missing.
  template <class T>
  std::shared_ptr<const std::vector<T>> FindAll(const std::function<bool(const T&)>& match = {}) const {
    auto rows = FindTable<T>();
    if (!rows || !match) return rows;
    auto found = std::make_shared<std::vector<T>>();
    for (const T& row : *rows)
      if (match(row)) found->push_back(row);
    return found;
  }

  // A deep copy through an NRBF stream; nullopt with `error` when it cannot be read back.
  template <class T>
  static std::optional<T> Clone(const T& value, std::string* error = nullptr) {
    return engine::nrbf::Clone(value, error);
  }
  template <class T>
  static std::optional<std::vector<T>> clone(const std::vector<T>& rows, std::string* error = nullptr) {
    return engine::nrbf::Clone(rows, error);
  }

  // The text of `txtId` in the current language, or the id itself (a miss, which is noted).
  std::string GetLanguageTxt(std::string_view txtId) const;
  // Whether a printed text is an id whose lookup missed, so that a label shows the id: compared
  // without spaces and line breaks (a label wraps a long id), and not when the text is itself a
  // text of the current language (looked up twice, it still reads right).
  bool ShowsMissedId(std::string_view printed) const;

  // The current language index; the player's language setting installs its own source.
  // Without one: the preference "LANGUAGE", else 1.
  static void SetLanguageIndexSource(std::function<std::int32_t()> source);
  static std::int32_t LanguageIndex();

  const TableMap& configurations() const { return configurations_; }
  const LanguageMap& languageDict() const { return languageDict_; }

 private:
  TableMap configurations_;
  LanguageMap languageDict_;
  mutable std::mutex missedMutex_;
  mutable std::unordered_set<std::string> missedIds_;  // as ShowsMissedId compares them
};

}  // namespace Bellmeadow::Config
