// Files: the data folder (writable, downloads and stores), the install folder (read-only, the
// shipped copy), safe path joining, atomic writes, confined listing and removal, MD5 digests.
//
// Every operation that can fail returns an empty optional or false and, when `error` is given,
// says why in a sentence naming the path. Bytes are held in std::string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  // Empty until the program sets them (--data-dir, --install-dir); an empty root joins nothing,
  // so nothing is ever written relative to "/" by accident.
  static const std::string& DataFolder();
  static void SetDataFolder(std::string path);
  static const std::string& InstallFolder();
  static void SetInstallFolder(std::string path);

  // root + "/" + relative, for a relative path that stays under root: no leading "/", no "\",
  // no NUL, no empty, "." or ".." component.
  static std::optional<std::string> JoinUnder(std::string_view root, std::string_view relative,
                                              std::string* error = nullptr);

  static std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr);
  // Writes a temporary file beside `path`, flushes it to disk and renames it over `path`, so a
  // reader sees the old or the new content, never a part. Creates missing parent folders.
  static bool WriteAtomic(const std::string& path, std::string_view bytes,
                          std::string* error = nullptr);

  // Whether anything (file, folder, link) is at the path.
  static bool Exists(const std::string& path);
  static bool MakeDirs(const std::string& path, std::string* error = nullptr);
  // Removes a file, a link or an empty folder; a missing path is not an error.
  static bool Remove(const std::string& path, std::string* error = nullptr);

  // Regular files below root, as paths relative to it with "/", in ordinal order. Links are
  // neither listed nor followed.
  static std::vector<std::string> ListFiles(const std::string& root, std::string* error = nullptr);
  // Removes the file or folder `relative` under root (with everything below it; an empty
  // `relative` empties root itself). Refuses a path that passes through a link; a link found
  // inside is removed, never what it points to.
  static bool RemoveTree(const std::string& root, std::string_view relative,
                         std::string* error = nullptr);

  // MD5 (RFC 1321) as 32 lower-case hexadecimal digits.
  static std::string Md5Hex(std::string_view bytes);
  static std::optional<std::string> Md5OfFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
