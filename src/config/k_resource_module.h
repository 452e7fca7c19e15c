// The resource module: the scene object "_ResourceModule_" whose per-frame hook drives the
// loaders' disposal pass, and the resolution of a resource under "BundleResources/" to the
// downloaded copy (data folder) or the shipped copy (install tree). Paths are confined to their
// root: "..", absolute paths and backslashes resolve to nothing.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle.h"

#include "engine/core/object.h"
#include "src/config/app_engine.h"

namespace KavelEngine {

enum class KResourcePathPriorityType { Invalid = 0, InAppPathPriority = 1, PersistentDataPathPriority = 2 };
enum class KResourceQuality { Hd = 1, Sd = 2, Ld = 4 };

// Folder names of the bundle build; at run time only ResourcesBuildDir and SettingInfoBuildDir
// are read.
struct KavelEngineDef {
  static constexpr std::string_view SettingInfoBuildDir = "BundleSettingInfo";
  static constexpr std::string_view ResourcesBuildDir = "BundleResources";
  static constexpr std::string_view ResourcesEditDir = "BundleEditing";
  static constexpr std::string_view ResourcesBuildCacheDir = "_ResourcesCache_";
  static constexpr std::string_view ResourcesBuildInfosDir = "ResourcesBuildInfos";
  static constexpr std::string_view RedundaciesDir = "_Redundancies_";
};

class KResourceModule : public engine::Component, public IModuleInitable {
 public:
  enum class GetResourceFullPathType { Invalid = 0, InApp = 1, InDocument = 2 };
  static constexpr std::string_view BundlesPathRelative = "BundleResources/";
  static inline KResourcePathPriorityType ResourcePathPriorityType = KResourcePathPriorityType::PersistentDataPathPriority;

  // Resource quality; TextureScale is 1 / Quality. Nothing here reads either, nor LoadByQueue.
  static inline KResourceQuality Quality = KResourceQuality::Sd;
  static inline bool LoadByQueue = false;
  static float TextureScale() { return 1.0f / static_cast<float>(Quality); }

  static KResourceModule* Instance();

  // The roots of the two copies, ending in "/": the shipped bundles (install tree) and the
  // downloaded bundles (data folder), each as a plain path and as an address with FileProtocol.
  static constexpr std::string_view FileProtocol = "file://";
  static std::string BundlesPathWithoutFileProtocol();
  static std::string BundlesPathWithProtocol();
  static std::string DocumentResourcesPathWithoutFileProtocol();
  static std::string DocumentResourcesPath();
  // `newUrl` is the copy's root (with or without the protocol) plus `url`, built even when the
  // answer is false; the answer is whether that copy holds the resource.
  static bool TryGetDocumentResourceUrl(std::string_view url, bool withFileProtocol, std::string& newUrl);
  static bool TryGetInAppStreamingUrl(std::string_view url, bool withFileProtocol, std::string& newUrl);

  // Whether the resource (a path below "BundleResources/", any letter case) exists in either copy.
  static bool Exists(std::string_view url);
  static bool ExistDocument(std::string_view url);
  static bool ExistStreaming(std::string_view url);
  static GetResourceFullPathType GetResourceFullPath(std::string_view url, std::optional<std::string>& fullPath);
  static std::optional<std::string> GetResourceFullPath(std::string_view url);
  // As above, the path prefixed with FileProtocol when `withFileProtocol`.
  static GetResourceFullPathType GetResourceFullPath(std::string_view url, bool withFileProtocol,
                                                     std::optional<std::string>& fullPath);
  static bool ContainsResourceUrl(std::string_view url) { return GetResourceFullPath(url).has_value(); }

  // A shipped file by its path relative to the install tree (confined to it). Loading a missing
  // file throws std::runtime_error "Not exist StreamingAssets path: <path>".
  static bool IsStreamingAssetsExists(std::string_view path);
  static std::string LoadSyncFromStreamingAssets(std::string_view path);
  // The folder name for a resource: outside an editor, `resName` unchanged.
  static std::string GetBuildPlatformName(std::string_view resName) { return std::string(resName); }

  // Hooks the loaders call with a tag ("AssetBundle", "WWW", "AssetFileBridge"), the path and,
  // for a load time, the game time the load started; they record nothing.
  static void LogRequest(std::string_view type, std::string_view path);
  static void LogLoadTime(std::string_view type, std::string_view path, float startTime);

  // The art the program draws with: every bundle the manifest lists under one of these folders
  // is loaded at Init (the downloaded copy first, like any bundle) and handed to ArtLoaded, which
  // takes what it needs from them; the bundles are unloaded afterwards. Nothing loads without
  // ArtLoaded (the program sets it; headless rooms need no pixels).
  static constexpr std::string_view ArtFolders[] = {"atlas/", "textures/", "sprites/"};
  static inline std::function<void(const std::vector<engine::assets::BundlePtr>&)> ArtLoaded;
  // The art bundles the manifest lists, in its order.
  static std::vector<std::string> ArtBundles();

  // Loads the art bundles and hands them to ArtLoaded, now (nothing without ArtLoaded). The
  // program calls it once before the first frame too, so the loading screen has its pictures
  // before the module runs.
  static void LoadArt();
  // Loads the art (see ArtLoaded); ends at once.
  engine::Routine Init() override;
  engine::Routine UnInit();
  void Update() override;
};

}  // namespace KavelEngine
