/*
 * Finds script bundles on disk and serves script text out of them. AddBundle tries the download
 * folder, then the shipped one, and stores the opened bundle in zipMap; later reads turn a dotted
 * name into a path, cut it to its last part and fetch that asset from the entry "lua". Until that
 * entry exists, reads return nothing. The newest reader also registers itself for instance().
 */
#include "src/app/lua_loader.h"

#include <algorithm>
#include <cctype>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "src/app/launch_settings.h"

namespace app {
namespace {
LuaFileUtils* gReader = nullptr;

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

LuaFileUtils::LuaFileUtils() { gReader = this; }

LuaFileUtils::~LuaFileUtils() {
  // A newer reader may have taken the slot; destroying an older one must not clear it.
  if (gReader == this) gReader = nullptr;
}

LuaFileUtils* LuaFileUtils::instance() { return gReader; }

bool LuaFileUtils::AddSearchPath(const std::string& path, bool front) {
  if (std::find(searchPaths.begin(), searchPaths.end(), path) != searchPaths.end()) return false;
  if (front) searchPaths.insert(searchPaths.begin(), path);
  else searchPaths.push_back(path);
  return true;
}

void LuaFileUtils::AddSearchBundle(const std::string& name, engine::assets::BundlePtr bundle) {
  zipMap[name] = std::move(bundle);
}

std::optional<std::string> LuaFileUtils::ReadFile(const std::string& fileName) {
  if (beZip) return ReadZipFile(fileName);
  return std::nullopt;  // loose script files are not read
}

std::optional<std::string> LuaFileUtils::ReadZipFile(std::string fileName) {
  // "Base/InitLua" becomes "InitLua", then "InitLua.lua.bytes"; a name already ending in ".lua"
  // gets just ".bytes". Scripts with the same last part in different folders therefore read the
  // same asset.
  if (auto slash = fileName.rfind('/'); slash != std::string::npos && slash > 0) fileName = fileName.substr(slash + 1);
  if (!fileName.ends_with(".lua")) fileName += ".lua";
  fileName += ".bytes";
  auto it = zipMap.find("lua");
  if (it == zipMap.end() || !it->second) return std::nullopt;
  auto bytes = it->second->ReadBytes(fileName);
  if (!bytes) return std::nullopt;
  return bytes.value();
}

LuaLoader::LuaLoader() { beZip = true; }

bool LuaLoader::AddBundle(const std::string& name) {
  const auto& st = LaunchSettings::Current();
  std::string relative = "BundleLua/" + Lower(name) + st.bundleSuffix;
  for (const std::string& folder : {st.downloadFolder, st.shippedFolder}) {
    auto path = engine::Files::JoinUnder(folder, relative);
    if (!path || !engine::Files::Exists(*path)) continue;
    auto opened = engine::assets::Bundle::LoadFromFile(*path);
    if (!opened) {
      engine::Log::Error("script bundle " + *path + " does not open: " + opened.error());
      // A copy that exists but does not open is logged, and the next folder still gets its turn.
      continue;
    }
    std::string key = Lower(name);
    // 10 is the length of "bundlelua/", so "bundlelua/lua" is stored as "lua", the key ReadZipFile
    // looks up.
    if (key.rfind("bundlelua/", 0) == 0) key = key.substr(10);
    // Lower works byte by byte and keeps the length, so the size of the unlowered suffix is the
    // right amount to cut.
    if (!st.bundleSuffix.empty() && key.ends_with(Lower(st.bundleSuffix))) key.resize(key.size() - st.bundleSuffix.size());
    AddSearchBundle(key, opened.value());
    return true;
  }
  return false;
}

std::optional<std::string> LuaLoader::ReadFile(std::string& fileName) {
  std::replace(fileName.begin(), fileName.end(), '.', '/');
  return LuaFileUtils::ReadFile(fileName);
}

}  // namespace app
