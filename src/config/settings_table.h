// The four settings sets. Each holds its rows by key for the process; a load merges its file into
// what is held (a changed value updates its row in place, a key the newer file lacks keeps its
// earlier value, rows are never removed). Rows read cells by position; blank lines are skipped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/config/setting_module.h"
#include "src/config/table_file.h"

namespace KavelEngine::Modules {

class IReloadableSettings {
 public:
  virtual ~IReloadableSettings() = default;
  virtual void ReloadAll() = 0;
  virtual int Count() const = 0;
};

}  // namespace KavelEngine::Modules

namespace AppSettings {

// Derived names its file (TabFilePath) and class name (ClassName); Row has
// Reload(const TableRow&) and static ParsePrimaryKey(const TableRow&).
template <class Derived, class Row>
class SettingsTable : public KavelEngine::Modules::IReloadableSettings {
 public:
  static inline int ReloadCount = 0;
  static inline std::function<void()> OnReload;

  // Loads the set on first use (ReloadCount 0). That implicit load logs a failure instead of
  // throwing, so a reader of one key gets the accessors' fixed answers; explicit loads throw.
  static Derived& GetInstance() {
    Derived& self = Self();
    if (ReloadCount == 0) {
      try {
        self._ReloadAll(false, std::nullopt);
      } catch (const std::exception& e) {
        engine::Log::Error(std::string(Derived::ClassName) + ": " + e.what());
      }
    }
    return self;
  }

  void ReloadAll() override { _ReloadAll(false, std::nullopt); }
  void ReloadAllWithString(std::string_view context) { _ReloadAll(false, std::string(context)); }

  void _ReloadAll(bool throwWhenDuplicatePrimaryKey, const std::optional<std::string>& customContent) {
    std::string_view path = Derived::TabFilePath;
    std::optional<KavelEngine::Table::TableFile<>> own;
    KavelEngine::Table::TableFile<>* table = nullptr;
    try {
      if (customContent) {
        KavelEngine::Table::TableFileConfig config;
        config.Content = *customContent;
        config.SkipBlankLines = true;
        own.emplace(std::move(config));
        table = &*own;
      } else {
        table = &KavelEngine::Modules::SettingModule::Get(path, false);
      }
    } catch (const KavelEngine::Table::TableFileError& e) {
      throw std::runtime_error("settings \"" + std::string(path) + "\" line " + std::to_string(e.line()) + ": " + e.what());
    }
    struct DisposeAfter {
      KavelEngine::Table::TableFile<>* t;
      ~DisposeAfter() { t->Dispose(); }
    } dispose{table};
    for (const KavelEngine::Table::TableRow* row : table->GetAll()) {
      try {
        std::string key = Row::ParsePrimaryKey(*row);
        auto it = dict_.find(key);
        if (it == dict_.end()) {
          auto made = std::make_unique<Row>();
          made->Reload(*row);
          dict_.emplace(key, made.get());
          order_.push_back(std::move(made));
        } else if (throwWhenDuplicatePrimaryKey) {
          throw std::runtime_error("DuplicateKey, Class: " + std::string(Derived::ClassName) + ", File: " +
                                   std::string(path) + ", Key: " + key);
        } else {
          it->second->Reload(*row);
        }
      } catch (const std::out_of_range& e) {
        throw std::runtime_error("settings \"" + std::string(path) + "\" data row " + std::to_string(row->RowNumber) +
                                 ": " + e.what());
      }
    }
    if (OnReload) OnReload();
    ++ReloadCount;
  }

  // Counts the set as loaded without reading it, so that no first use loads it. The instance
  // is made here since it registers the reset hook: a count set without it would outlive a reset.
  static void MarkLoaded() {
    Self();
    ReloadCount = 1;
  }

  int Count() const override { return static_cast<int>(order_.size()); }

  static const Row* Get(std::string_view primaryKey) {
    auto& self = GetInstance();
    auto it = self.dict_.find(std::string(primaryKey));
    return it == self.dict_.end() ? nullptr : it->second;
  }
  // In the order the keys first appeared.
  static std::vector<const Row*> GetAll() {
    std::vector<const Row*> out;
    for (auto& r : GetInstance().order_) out.push_back(r.get());
    return out;
  }

 private:
  static Derived& Self() {
    static std::unique_ptr<Derived> instance;
    if (!instance) {
      instance.reset(new Derived());
      static bool hooked = false;
      if (!hooked) {
        hooked = true;
        engine::AddResetHook([] {
          instance.reset();
          ReloadCount = 0;
          OnReload = nullptr;
        });
      }
    }
    return *instance;
  }

  std::vector<std::unique_ptr<Row>> order_;
  std::unordered_map<std::string, Row*> dict_;
};

struct GameConfigConnection {
  std::string Id;
  std::string Value;
  void Reload(const KavelEngine::Table::TableRow& row) {
    Id = row.Get(0);
    Value = row.Get(1);
  }
  static std::string ParsePrimaryKey(const KavelEngine::Table::TableRow& row) {
    return row.Values.empty() ? std::string() : row.Values[0];
  }
};

struct GameConfigParameter {
  std::string Id;
  std::string Value;
  void Reload(const KavelEngine::Table::TableRow& row) {
    Id = row.Get(0);
    Value = row.Get(1);
  }
  static std::string ParsePrimaryKey(const KavelEngine::Table::TableRow& row) {
    return row.Values.empty() ? std::string() : row.Values[0];
  }
};

struct GameConfigTypeDefine {
  std::string TypeName;
  std::string Value;
  void Reload(const KavelEngine::Table::TableRow& row) {
    TypeName = row.Get(0);
    Value = row.Get(1);
  }
  static std::string ParsePrimaryKey(const KavelEngine::Table::TableRow& row) {
    return row.Values.empty() ? std::string() : row.Values[0];
  }
};

struct GameConfigDeviceProfiles {
  std::string DeviceName, GPU_RegexMatchString, GLVersion_RegexMatchString, DeviceCPU_RegexMatchString,
      DeviceModel_RegexMatchString, RenderQuality;
  void Reload(const KavelEngine::Table::TableRow& row) {
    DeviceName = row.Get(0);
    GPU_RegexMatchString = row.Get(1);
    GLVersion_RegexMatchString = row.Get(2);
    DeviceCPU_RegexMatchString = row.Get(3);
    DeviceModel_RegexMatchString = row.Get(4);
    RenderQuality = row.Get(5);
  }
  static std::string ParsePrimaryKey(const KavelEngine::Table::TableRow& row) {
    return row.Values.empty() ? std::string() : row.Values[0];
  }
};

class GameConfigConnections : public SettingsTable<GameConfigConnections, GameConfigConnection> {
 public:
  static constexpr std::string_view TabFilePath = "GameConfig/Connection.txt";
  static constexpr std::string_view ClassName = "GameConfigConnections";
};
class GameConfigParameters : public SettingsTable<GameConfigParameters, GameConfigParameter> {
 public:
  static constexpr std::string_view TabFilePath = "GameConfig/Parameter.txt";
  static constexpr std::string_view ClassName = "GameConfigParameters";
};
class GameConfigTypeDefines : public SettingsTable<GameConfigTypeDefines, GameConfigTypeDefine> {
 public:
  static constexpr std::string_view TabFilePath = "GameConfig/TypeDefine.txt";
  static constexpr std::string_view ClassName = "GameConfigTypeDefines";
};
class GameConfigDeviceProfiless : public SettingsTable<GameConfigDeviceProfiless, GameConfigDeviceProfiles> {
 public:
  static constexpr std::string_view TabFilePath = "GameConfig/DeviceProfiles.txt";
  static constexpr std::string_view ClassName = "GameConfigDeviceProfiless";
};

}  // namespace AppSettings
