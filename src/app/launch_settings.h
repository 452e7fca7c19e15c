// What the launch reads of the app's build and deployment: the content-server address, the
// channel, the app and shipped resource versions, the folders. The program fills it at start
// from AppConst ("AppConfigs" and the build switches) and its folders; tests fill it directly.
#pragma once

#include <cstdint>
#include <string>

#include "src/app/update/file_list.h"

namespace app {

struct LaunchSettings {
  std::string webUrl;            // content-server base address ("AppConfigs" [Update] CDN_HOST)
  std::string channel = "Android";
  std::string appVersion = "2.0.0";
  std::string apkVersion = "2.0.0";  // the resource version shipped with the package
  bool isSmallPackage = true;
  bool updateMode = true;
  std::string platformFile = "Android";
  // Downloads and the update-state file: the program sets Kavel::Util::DownloadFolder(), where
  // the loaders look for downloaded copies. Never the data folder itself: a clean start empties
  // this folder, and the data folder also holds the preferences and the local databases.
  std::string downloadFolder;
  std::string shippedFolder;     // the shipped tree (its "version.txt" lists the shipped files)
  std::string bundleSuffix;      // the bundle file suffix; empty: every file counts as a bundle
  std::string bundleVersionCode;

  static LaunchSettings& Current();
  // Takes the address, channel, versions and switches from AppConst: [Update] CDN_HOST and
  // Channel of "AppConfigs", ApkVersion, IsSmallPackage, UpdateMode. A channel left empty there
  // keeps the current one. Folders are left as they are.
  void ReadAppConst();
  // The staging folder of a download run, inside the download folder.
  std::string StagingFolder() const { return downloadFolder + "/" + std::string(kStagingFolderName); }
};

// The fixed English texts of the start-up.
namespace NotiConst {
inline constexpr const char* InstalledKey = "BellmeadowInstalled";
inline constexpr const char* VERSION_CHECK_ID = "Checking for latest resources, please wait...";
inline constexpr const char* RESOURCE_UPDATE_ID = "Loading, please wait...{0}/{1}";
inline constexpr const char* LOAD_RESOURCE_ID = "Loading, please wait...";
inline constexpr const char* UPDATE_RES_FAIL_TIP = "Update failed!\n\nPlease try again!";
inline constexpr const char* APK_FORCE_UPDATE_TIP = "The latest app version is available!";
inline constexpr const char* REACHABLE_VIA_CARRIER_TIP =
    "To ensure the best playing experience, please download the latest game resources (we recommend using Wi-Fi).";
inline constexpr const char* FORCE_RESTART_UPDATE_RES_TIP =
    "For an improved gaming experience, please restart the game to download the latest resources (Wi-Fi connection "
    "recommended).";
inline constexpr const char* CHANNEL_ERROR = "channel error:{0}";
}  // namespace NotiConst

// A size text: two decimals and "GB", "MB", "KB" or "Byte" by the largest unit of which there is
// at least one; an exact half goes to the even neighbour. 64-bit, so sizes above 2 GB read right.
std::string SizeText(std::int64_t bytes);

// Whether an address may be handed to the browser: http or https only.
bool IsWebAddress(const std::string& url);

}  // namespace app
