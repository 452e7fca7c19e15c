/*
 * Resolves the configuration bundle, decodes its assets into tables and language dictionaries, and
 * answers lookups from them. StartLoad picks the branch, has FileManager find the file and passes
 * it to LoadBundleFile, which fills two local maps and moves them into the members as its last
 * step. Text lookups pick their dictionary through LanguageIndex at each call, so a changed
 * language takes effect without a reload. GetLanguageTxt notes the ids it cannot find, and
 * ShowsMissedId later compares printed labels with those notes.
 */
#include "src/config/config_manager.h"

#include "engine/assets/bundle.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/semantics.h"
#include "engine/nrbf/reader.h"
#include "engine/nrbf/views.h"
#include "src/config/app_data.h"
#include "src/config/app_engine.h"
#include "src/config/file_manager.h"
#include "src/config/nrbf_json.h"
#include "src/config/row_registry.h"

namespace Bellmeadow::Config {

// A list asset whose class is none of ours: kept as its JSON form so that a lookup by name
// still finds it.
class UntypedTable final : public ConfigTable {
 public:
  UntypedTable(engine::json::Json rows, std::size_t count) : rows_(std::move(rows)), count_(count) {}
  // Matches no row class; the typed FindTable casts to RowTable<T> and therefore yields null for
  // such a table.
  std::type_index rowType() const override { return typeid(void); }
  std::size_t size() const override { return count_; }
  engine::json::Json ToJson() const override { return rows_; }

 private:
  engine::json::Json rows_;
  std::size_t count_;
};

namespace {

std::function<std::int32_t()>& LanguageSource() {
  // Built on first use, so a source can be installed at any point of startup; setter and reader
  // share this one object.
  static std::function<std::int32_t()> source;
  return source;
}

bool IsBranchName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    // Explicit ASCII ranges keep the locale out of it. Neither a dot nor a slash passes, so the
    // branch can only lengthen the file name in BundlePath, not change its folder.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// "Bellmeadow.Config.Bm_gameConfig.bytes" -> "Bellmeadow.Config.Bm_gameConfig".
std::string AssetStem(const std::string& stored) {
  std::string name = stored.substr(stored.rfind('/') == std::string::npos ? 0 : stored.rfind('/') + 1);
  auto dot = name.rfind('.');
  // Cuts only the last extension, because class names contain dots themselves. "x/3.bytes" becomes
  // "3", while a name whose only dot comes first, such as ".bytes", stays whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

ConfigLoadResult Failed(std::string error) {
  engine::Log::Error("ConfigManager: " + error + "; the tables held before stay");
  return ConfigLoadResult{false, false, std::move(error)};
}

}  // namespace

std::string ConfigManager::BundlePath(std::string_view branch) {
  // The branch follows "data" with no separator: "beta" gives "databeta" and an empty branch plain
  // "data", each before the suffix.
  return "BundleResources/bundlesettinginfo/configuration/data" + std::string(branch) +
         KavelEngine::AppEngine::GetConfig(KavelEngine::VedereDefaultConfigs::AssetBundleExt);
}

std::string ConfigManager::ContentBranch() {
  const std::string& branch = AppData::PHP_VER;
  if (branch.empty() || branch == "master") return "";
  if (!IsBranchName(branch)) {
    engine::Log::Warning("ConfigManager: server branch \"" + branch +
                         "\" is not a plain name ([A-Za-z0-9_-]+); the default configuration bundle is used");
    return "";
  }
  return branch;
}

ConfigLoadResult ConfigManager::StartLoad(const Callback& done) {
  std::string branch = ContentBranch();
  ConfigLoadResult result;
  // A named branch is read again at every call; without one, a single filled map is enough to skip
  // the load. The skipped case returns the defaults, ok true and loaded false.
  if ((configurations_.empty() && languageDict_.empty()) || !branch.empty()) {
    std::string error;
    std::optional<std::string> path = Kavel::FileManager::WWWPathWithoutFileHeader(BundlePath(branch), &error);
    result = path ? LoadBundleFile(*path) : Failed(error);
  }
  // Runs after the swap, so the callback already sees the new tables.
  if (done) done(result);
  return result;
}

ConfigLoadResult ConfigManager::LoadBundleFile(const std::string& path) {
  auto bundle = engine::assets::Bundle::LoadFromFile(path);
  if (!bundle) return Failed(bundle.error());
  TableMap tables;
  LanguageMap languages;
  // Also the stop signal: an error fills it and breaks out of the loop, so the bundle is unloaded
  // on one path before success or failure is decided.
  std::string failure;
  for (const std::string& stored : (*bundle)->assetNames()) {
    std::string name = AssetStem(stored);
    std::string where = path + ", asset \"" + stored + "\": ";
    auto bytes = (*bundle)->ReadBytes(stored);
    if (!bytes) {
      failure = bytes.error();
      break;
    }
    // A table of ours binds straight from the bytes; any other form takes the generic tree.
    const RowClass* rowClass = FindRowClass(name);
    // The name must equal the full class name, since that is the key under which the typed
    // FindTable looks.
    if (rowClass && rowClass->fullName == name) {
      // Null is not yet an error here: the asset falls through to the generic reader below, which
      // binds it from the tree or supplies the error text.
      if (std::unique_ptr<ConfigTable> table = rowClass->read(*bytes)) {
        // Two stored names can share a stem, for example when they differ only in folder or
        // extension.
        if (tables.count(name)) {
          failure = where + "a second table " + name;
          break;
        }
        tables.emplace(name, std::move(table));
        continue;
      }
    }
    engine::nrbf::ReadError readError;
    std::optional<engine::nrbf::Value> root = engine::nrbf::Read(*bytes, &readError);
    if (!root) {
      failure = where + readError.Text();
      break;
    }
    // A root that is neither a list nor a dictionary is passed over without an error.
    if (engine::nrbf::IsList(*root)) {
      if (tables.count(name)) {
        failure = where + "a second table " + name;
        break;
      }
      std::string error;
      if (rowClass && rowClass->fullName == name) {
        std::unique_ptr<ConfigTable> table = rowClass->bind(*root, &error);
        if (!table) {
          failure = where + error;
          break;
        }
        tables.emplace(name, std::move(table));
      } else {
        // Needed for the row count, which UntypedTable keeps beside the JSON.
        auto items = engine::nrbf::AsList(*root, &error);
        if (!items) {
          failure = where + error;
          break;
        }
        // A row class of none of ours: kept in its generic form for lookups by name.
        auto generic = TreeToJson(*root, &error);
        if (!generic) {
          failure = where + error;
          break;
        }
        tables.emplace(name, std::make_shared<UntypedTable>(std::move(*generic), items->size()));
      }
    } else if (engine::nrbf::IsDictionary(*root)) {
      std::int32_t index = 0;
      // The stem is the key: "2.bytes" holds the texts of language 2.
      if (!engine::TryParseInt(name, index)) {
        failure = where + "a language asset must be named by its decimal index";
        break;
      }
      if (languages.count(index)) {
        failure = where + "a second language " + name;
        break;
      }
      std::string error;
      auto entries = engine::nrbf::AsDictionary(*root, &error);
      if (!entries) {
        failure = where + error;
        break;
      }
      // Creates the entry even for an empty dictionary, so that language still counts as present.
      auto& texts = languages[index];
      texts.reserve(entries->size());
      for (auto& e : *entries) {
        if (e.key.kind() != engine::nrbf::Value::Kind::String ||
            (e.value.kind() != engine::nrbf::Value::Kind::String && !e.value.IsNull())) {
          failure = where + "a language maps text ids to texts";
          break;
        }
        // A null text is stored as an empty one, which later counts as found. If an id repeats,
        // emplace keeps the first text.
        texts.emplace(e.key.text(), e.value.IsNull() ? std::string() : e.value.text());
      }
      // The break above leaves only the entry loop; this one leaves the asset loop.
      if (!failure.empty()) break;
    }
  }
  (*bundle)->Unload(true);
  if (!failure.empty()) return Failed(failure);
  // The old tables are released here unless a caller shares ownership. Plain pointers from Find or
  // the by-name FindTable do not keep them alive, whereas FindRow and FindAll results do.
  configurations_ = std::move(tables);
  languageDict_ = std::move(languages);
  return ConfigLoadResult{true, true, ""};
}

const ConfigTable* ConfigManager::FindTable(std::string_view fullName) const {
  auto it = configurations_.find(std::string(fullName));
  return it == configurations_.end() ? nullptr : it->second.get();
}

namespace {

// A text without its spaces, line breaks and written line breaks ("\\n").
std::string Squeezed(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Skips both characters of a written line break, so "Quest\n 12" becomes "Quest12". A
    // backslash before any other character is kept.
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      ++i;
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
  }
  return out;
}

}  // namespace

std::string ConfigManager::GetLanguageTxt(std::string_view txtId) const {
  auto lang = languageDict_.find(LanguageIndex());
  if (lang != languageDict_.end()) {
    auto text = lang->second.find(std::string(txtId));
    // An empty stored text is returned as it is and is not a miss.
    if (text != lang->second.end()) return text->second;
  }
  // An id of nothing but blanks is not noted, as ShowsMissedId rejects an empty key anyway.
  if (std::string key = Squeezed(txtId); !key.empty()) {
    std::lock_guard lock(missedMutex_);
    missedIds_.insert(std::move(key));
  }
  return std::string(txtId);
}

bool ConfigManager::ShowsMissedId(std::string_view printed) const {
  const std::string key = Squeezed(printed);
  {
    // The lock covers only the set lookup and is released before the scan over all texts, which
    // runs just for keys that did miss.
    std::lock_guard lock(missedMutex_);
    if (key.empty() || !missedIds_.contains(key)) return false;
  }
  auto lang = languageDict_.find(LanguageIndex());
  if (lang != languageDict_.end())
    for (const auto& [id, text] : lang->second)
      if (Squeezed(text) == key) return false;
  return true;
}

// Installing an empty function brings back the preference and the default of 1.
void ConfigManager::SetLanguageIndexSource(std::function<std::int32_t()> source) {
  LanguageSource() = std::move(source);
}

std::int32_t ConfigManager::LanguageIndex() {
  // The index is not checked against the loaded languages; with an unknown one, GetLanguageTxt
  // returns the ids.
  if (auto& source = LanguageSource()) return source();
  if (engine::Prefs::IsOpen() && engine::Prefs::HasKey("LANGUAGE")) return engine::Prefs::GetInt("LANGUAGE", 1);
  return 1;
}

}  // namespace Bellmeadow::Config
