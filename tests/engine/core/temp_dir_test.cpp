#include "engine/core/temp_dir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Sets TMPDIR for one scope and puts the previous value back.
class TmpDirVariable {
 public:
  explicit TmpDirVariable(const std::string& value) {
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TmpDirVariable() {
    if (old_) ::setenv("TMPDIR", old_->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

 private:
  std::optional<std::string> old_;
};

TEST(TempDir, MakesAnAbsoluteFolderAndRemovesItWithItsContents) {
  std::string kept;
  {
    TempDir dir;
    kept = dir.path();
    ASSERT_TRUE(fs::path(kept).is_absolute()) << kept;
    ASSERT_TRUE(fs::is_directory(kept));
    fs::create_directories(dir / "a/b");
    std::ofstream(dir / "a/b/file") << "x";
  }
  EXPECT_FALSE(fs::exists(kept));
}

// An unusable temporary folder fails the test instead of handing out an empty path, with which a
// test would create and delete files relative to "/" or the working folder.
TEST(TempDir, AnUnusableTemporaryFolderFailsTheTest) {
  TempDir scratch;
  std::ofstream(scratch / "plain-file") << "not a folder";
  for (const std::string& base : {scratch / "missing", scratch / "plain-file"}) {
    TmpDirVariable tmpdir(base);
    bool threw = false;
    EXPECT_NONFATAL_FAILURE(
        {
          try {
            TempDir dir;
          } catch (const std::runtime_error&) {
            threw = true;
          }
        },
        "cannot create a temporary folder under " + base);
    EXPECT_TRUE(threw) << base;
  }
}

}  // namespace
}  // namespace engine::testing
