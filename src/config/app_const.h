// The app's build switches and constants, and the server settings: taken from the version
// file's entry of this channel once the launch has read it (VersionEntry), else from the
// Connection settings. First use reads "SDKConfigDebugMode" from the Parameter settings and
// marks the Connection, Parameter and TypeDefine sets as loaded, so from then on only the main
// component's explicit reloads read them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AppConst {
 public:
  static inline bool PhonomaniaMode = false;
  static inline bool IsReaderPackager = true;
  static inline bool UpdateMode = true;
  static inline bool IsSmallPackage = true;
  static inline std::string ApkVersion = "2.0.0";
  static bool& SDKConfigDebugMode();

  static constexpr int GameFrameRate = 30;
  static constexpr std::string_view BundleLua = "BundleLua";
  static constexpr std::string_view LuaBundleName = "lua";
  static constexpr std::string_view Bundles = "Bundles";
  static constexpr std::string_view VersionFile = "version.txt";
  static constexpr std::string_view VersionInfo = "versionInfoConfig.json";
  static constexpr std::string_view ExtInfoName = ".txt";
  static constexpr std::string_view FlowerResName = "40010000";
  static constexpr std::string_view WaterFlowerResName = "40020000";
  static constexpr std::string_view TreeResName = "26010000";
  // The bundle suffix of the app configuration.
  static std::string ExtName();

  // What the launch's version entry says about the servers (the launch driver lives above this
  // layer and installs VersionEntry once it holds an entry).
  struct ServerEntry {
    std::vector<std::string> ServerConfig;
    std::string ServerUrl;
    std::string WaylaidLogEnable;
  };
  static inline std::function<std::optional<ServerEntry>()> VersionEntry;

  static std::string WebUrl();
  static std::string Channel();
  // Our engine reports the shipped version as the app's version.
  static std::string AppVersion();
  static std::string PlatformFile() { return "Android"; }
  static std::string AssetDir() { return "StreamingAssets/" + PlatformFile(); }
  // The data-folder name: the subfolder of the data folder that holds the downloaded copy of the
  // resources (Kavel::Util::DataPath, the launch's download folder).
  static std::string ResourcePath() { return "luaframework"; }
  static std::vector<std::string> ServerConfig();
  static std::string requestURL();
  static std::string cp_id();
  static std::string cp_key();
  static std::string gameId();
  // Throws std::invalid_argument when neither the entry nor the setting holds an integer.
  static std::int32_t cp_game_id();
  static bool WaylaidLogEnable();

  // Back to the start state (tests).
  static void Reset();

 private:
  static void EnsureFirstUse();
};
