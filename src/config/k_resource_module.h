// The resource module: the scene object "_ResourceModule_" whose per-frame hook drives the
// loaders' disposal pass, and the resolution of a resource under "BundleResources/" to the
// downloaded copy (data folder) or the shipped copy (install tree). Paths are confined to their
// root: "..", absolute paths and backslashes resolve to nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace KavelEngine {

enum class KResourcePathPriorityType { Invalid = 0, InAppPathPriority = 1, PersistentDataPathPriority = 2 };

class KResourceModule : public engine::Component {
 public:
  enum class GetResourceFullPathType { Invalid = 0, InApp = 1, InDocument = 2 };
  static constexpr std::string_view BundlesPathRelative = "BundleResources/";
  static inline KResourcePathPriorityType ResourcePathPriorityType = KResourcePathPriorityType::PersistentDataPathPriority;

  static KResourceModule* Instance();

  // Whether the resource (a path below "BundleResources/", any letter case) exists in either copy.
  static bool Exists(std::string_view url);
  static bool ExistDocument(std::string_view url);
  static bool ExistStreaming(std::string_view url);
  static GetResourceFullPathType GetResourceFullPath(std::string_view url, std::optional<std::string>& fullPath);
  static std::optional<std::string> GetResourceFullPath(std::string_view url);

  // Hooks the loaders call with a tag ("AssetBundle", "WWW", "AssetFileBridge"), the path and,
  // for a load time, the game time the load started; they record nothing.
  static void LogRequest(std::string_view type, std::string_view path);
  static void LogLoadTime(std::string_view type, std::string_view path, float startTime);

  void Update() override;
};

}  // namespace KavelEngine
