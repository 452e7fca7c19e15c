#include "src/config/file_manager.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/semantics.h"
#include "src/config/app_const.h"

namespace Kavel {

using engine::Files;

// Recomputed at every call: the data folder is set once by the program but per test in tests.
std::string Util::DataPath() {
  const std::string& data = Files::DataFolder();
  // Stays empty without a data folder, as a bare "/" plus the resource path would point at the
  // file system root; WWWPathWithoutFileHeader tests for this.
  return data.empty() ? std::string() : data + "/" + AppConst::ResourcePath();
}
const std::string& Util::StreamingAssetsPath() { return Files::InstallFolder(); }
std::string Util::DownloadFolder() { return DataPath(); }

std::string Util::md5(std::string_view text) { return Files::Md5Hex(text); }

std::string Util::md5file(const std::string& path) {
  std::string error;
  std::optional<std::string> digest = Files::Md5OfFile(path, &error);
  if (!digest) throw std::runtime_error("md5file() fail, error:" + error);
  return *digest;
}

std::optional<std::string> FileManager::formatSandboxDataPathWithoutHeader(std::string_view path, std::string* error) {
  return Files::JoinUnder(Util::DataPath(), path, error);
}

std::optional<std::string> FileManager::formatAssetFullPathWithoutHeader(std::string_view path, std::string* error) {
  return Files::JoinUnder(Util::StreamingAssetsPath(), path, error);
}

std::optional<std::string> FileManager::formatSandboxDataPath(std::string_view path, std::string* error) {
  auto p = formatSandboxDataPathWithoutHeader(path, error);
  if (!p) return std::nullopt;
  return "file://" + *p;
}

std::optional<std::string> FileManager::formatAssetFullPath(std::string_view path, std::string* error) {
  auto p = formatAssetFullPathWithoutHeader(path, error);
  if (!p) return std::nullopt;
  return "file://" + *p;
}

std::optional<std::string> FileManager::WWWPathWithoutFileHeader(std::string_view path, std::string* error) {
  // With no data folder set nothing was downloaded; only the shipped copy can be meant.
  if (!Util::DataPath().empty()) {
    auto downloaded = formatSandboxDataPathWithoutHeader(path, error);
    // A refused path ends the lookup here instead of trying the shipped copy.
    if (!downloaded) return std::nullopt;
    if (Files::Exists(*downloaded)) return downloaded;
  }
  // Existence is not checked for the shipped copy, so a file missing from both places shows up
  // only when it is opened.
  return formatAssetFullPathWithoutHeader(path, error);
}

std::optional<std::string> FileManager::WWWPath(std::string_view path, std::string* error) {
  auto p = WWWPathWithoutFileHeader(path, error);
  if (!p) return std::nullopt;
  return "file://" + *p;
}

std::int64_t FileManager::FileLength(const std::string& path) {
  if (path.empty()) return 0;
  std::error_code ec;
  // The error_code form reports a missing file without throwing; the resulting 0 looks the same as
  // an empty file.
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return 0;
  return static_cast<std::int64_t>(size);
}

std::string FileManager::KBConversionMB(float bytes) {
  auto text = [](double v, const char* unit) {
    // Ties go to the even digit: 0.125 becomes 12.5, then 12, and prints as 0.12.
    return engine::Format("{0:F2}", engine::RoundHalfEven(v * 100.0) / 100.0) + unit;
  };
  double b = bytes;
  // Largest unit first, chosen before rounding: 1536 gives "1.50KB", and 1048575 is still below
  // one MB and prints "1024.00KB".
  if (b / 1073741824.0 >= 1) return text(b / 1073741824.0, "GB");
  if (b / 1048576.0 >= 1) return text(b / 1048576.0, "MB");
  if (b / 1024.0 >= 1) return text(b / 1024.0, "KB");
  return text(b, "Byte");
}

}  // namespace Kavel
