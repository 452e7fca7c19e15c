// The script reader of the Lua host. LuaFileUtils keeps the loaded script bundles by key and
// reads a script from the bundle "lua" (beZip) — the folder list for loose files stays, but
// nothing reads loose files while beZip is set. LuaLoader always reads from bundles: a script
// "Base/InitLua" is the text asset "InitLua.lua.bytes" of the bundle; folder parts select nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/bundle.h"

namespace app {

class LuaFileUtils {
 public:
  LuaFileUtils();
  virtual ~LuaFileUtils();
  LuaFileUtils(const LuaFileUtils&) = delete;
  LuaFileUtils& operator=(const LuaFileUtils&) = delete;

  // The reader made last (null once it is gone).
  static LuaFileUtils* instance();

  bool beZip = false;
  std::vector<std::string> searchPaths;
  std::map<std::string, engine::assets::BundlePtr> zipMap;

  // Adds a folder pattern once, at the front or the back; false when it was already there.
  bool AddSearchPath(const std::string& path, bool front = false);
  // Sets or replaces the bundle under the key.
  void AddSearchBundle(const std::string& name, engine::assets::BundlePtr bundle);
  // The bytes of a script named with "/", or nothing.
  virtual std::optional<std::string> ReadFile(const std::string& fileName);
  // From the bundle "lua": the asset of the name's last part with ".lua" (unless it ends so)
  // and ".bytes" appended.
  std::optional<std::string> ReadZipFile(std::string fileName);
};

class LuaLoader : public LuaFileUtils {
 public:
  LuaLoader();
  // Loads "BundleLua/{name in lower case}{suffix}" at once (the downloaded copy first) and keeps
  // it under the name in lower case; false when no copy opens.
  bool AddBundle(const std::string& name);
  // Turns every "." of the name into "/", writes it back and reads the script.
  std::optional<std::string> ReadFile(std::string& fileName);
  std::optional<std::string> ReadFile(const std::string& fileName) override { return LuaFileUtils::ReadFile(fileName); }
};

}  // namespace app
