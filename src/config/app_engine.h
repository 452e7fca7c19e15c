// The in-house engine core: the component that initialises the framework's modules one after
// another and calls the game's entry back before and after the game modules; it also owns the
// app configuration "AppConfigs", an INI text among the built-in resources (Resources/ of the
// install tree) merged over built-in defaults, loaded on first use and kept.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace KavelEngine {

class EngineConfigs {
 public:
  using Section = std::map<std::string, std::string, std::less<>>;

  // Parses INI text (sections, key = value, ";" or "#" comment lines) over what is held; a later
  // key replaces an earlier one. False with `error` ("line N: ...") on a malformed line, and
  // nothing of the text is merged.
  bool Merge(std::string_view text, std::string* error = nullptr);
  // The value, or nullopt; with `throwError` a missing section or key throws.
  std::optional<std::string> GetConfig(std::string_view section, std::string_view key, bool throwError = false) const;
  const std::map<std::string, Section, std::less<>>& GetSections() const { return sections_; }
  std::string ToIniString() const;

 private:
  std::map<std::string, Section, std::less<>> sections_;
};

enum class VedereDefaultConfigs { AssetBundleExt = 0, ProductRelPath = 1, AssetBundleBuildRelPath = 2, StreamingBundlesFolderName = 3 };

// A framework module: ready when the routine Init returns has finished.
class IModuleInitable {
 public:
  virtual ~IModuleInitable() = default;
  virtual engine::Routine Init() = 0;
};

// The game's entry: called before the game modules are initialised and after all are ready.
class IAppEntry {
 public:
  virtual ~IAppEntry() = default;
  virtual engine::Routine OnBeforeInit() = 0;
  virtual engine::Routine OnGameStart() = 0;
};

class AppEngine : public engine::Component {
 public:
  static const char* const DefaultEngineConfigs;

  // The core, set when it wakes; cleared when it goes.
  static inline AppEngine* EngineInstance = nullptr;
  // Set when the core wakes: a build without NDEBUG.
  static inline bool IsDebugBuild = false;
  // Set when the core initialises: whether the data folder can be written.
  static inline bool IsRootUser = false;

  // Adds a core to `owner` with the game modules and the entry (may be null); it wakes at once
  // and starts initialising: the resource module, OnBeforeInit, the game modules in list order
  // (each after the one before has finished), OnGameStart, then IsInited.
  static AppEngine* New(engine::Object* owner, IAppEntry* entry, std::vector<IModuleInitable*> modules);
  static AppEngine* New(engine::Object* owner, std::vector<IModuleInitable*> modules);

  AppEngine() = default;
  AppEngine(IAppEntry* entry, std::vector<IModuleInitable*> modules, bool isNewByStatic)
      : GameModules(std::move(modules)), AppEntry(entry), isNewByStatic_(isNewByStatic) {}
  ~AppEngine() override;
  void Awake() override;
  std::string_view TypeName() const override { return "AppEngine"; }

  std::vector<IModuleInitable*> GameModules;
  IAppEntry* AppEntry = nullptr;
  bool IsInited() const { return isInited_; }
  bool IsNewByStatic() const { return isNewByStatic_; }

  // Empty when the section or the key is missing; never fails.
  static std::string GetConfig(std::string_view section, std::string_view key);
  static std::string GetConfig(VedereDefaultConfigs key);
  static const EngineConfigs& PreloadConfigs(bool forceReload = false);
  // Merges INI text over the loaded configuration: the program's deployment values, such as the
  // embedded content server's [Update] CDN_HOST. False with `error` and nothing merged on bad text.
  static bool MergeOverride(std::string_view text, std::string* error = nullptr);
  // Forgets the loaded configuration (tests).
  static void ResetForTests();

 private:
  engine::Routine DoInit();
  static engine::Routine InitModules(std::vector<IModuleInitable*> modules);
  bool isNewByStatic_ = false;
  bool isInited_ = false;
};

}  // namespace KavelEngine
