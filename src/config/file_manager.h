// The two copies of the resources: the downloaded copy in the data folder's subfolder
// AppConst::ResourcePath() (the data folder, --data-dir, also holds the preferences and local
// databases) and the shipped copy in the install tree (--install-dir). A relative path is tried
// in the downloaded copy first, at every call; paths are confined to their root (no "..", no
// absolute path, no "\").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kavel {

class Util {
 public:
  // Where downloaded copies are looked for: the data folder, "/", AppConst::ResourcePath();
  // empty while no data folder is set. A value: the data folder changes per test, and a shared
  // buffer would rewrite a path a caller still holds.
  static std::string DataPath();
  // The shipped copy.
  static const std::string& StreamingAssetsPath();
  // Where the launch keeps its downloads and update state: DataPath, so that what the launch
  // downloads is what the loaders find.
  static std::string DownloadFolder();

  static std::string md5(std::string_view text);
  // Throws std::runtime_error "md5file() fail, error:..." when the file cannot be read.
  static std::string md5file(const std::string& path);
};

class FileManager {
 public:
  static constexpr std::string_view VersionFileName = "version.txt";
  static constexpr std::int64_t MB = 1048576;

  // The downloaded copy when a file exists there, else the shipped copy; nullopt (with `error`)
  // for a path that is not a plain relative path.
  static std::optional<std::string> WWWPath(std::string_view path, std::string* error = nullptr);
  static std::optional<std::string> WWWPathWithoutFileHeader(std::string_view path, std::string* error = nullptr);

  static std::optional<std::string> formatSandboxDataPath(std::string_view path, std::string* error = nullptr);
  static std::optional<std::string> formatSandboxDataPathWithoutHeader(std::string_view path, std::string* error = nullptr);
  static std::optional<std::string> formatAssetFullPath(std::string_view path, std::string* error = nullptr);
  static std::optional<std::string> formatAssetFullPathWithoutHeader(std::string_view path, std::string* error = nullptr);

  // Size of an existing file; 0 for an empty path, a missing file or any error.
  static std::int64_t FileLength(const std::string& path);
  // "1.50KB", "1.00MB", "100.00Byte".
  static std::string KBConversionMB(float bytes);
};

}  // namespace Kavel
