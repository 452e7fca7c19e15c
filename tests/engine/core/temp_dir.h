// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// The one helper every test uses for a scratch folder: when the folder cannot be made (an
// unusable TMPDIR, a full disk) the running test fails and the constructor throws, so no test
// goes on with an empty path and writes relative to the working folder or under "/".
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine::testing {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "bm-test") {
    const char* base = std::getenv("TMPDIR");
    std::string folder = base && *base ? base : "/tmp";
    std::string pattern = folder + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      std::string why = "cannot create a temporary folder under " + folder + ": " + std::strerror(errno);
      ADD_FAILURE() << why;
      throw std::runtime_error(why);
    }
    std::error_code ec;
    path_ = std::filesystem::absolute(pattern, ec).string();
    if (ec) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

}  // namespace engine::testing
