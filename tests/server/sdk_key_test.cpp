// The key file the account SDK and the game server share: created once with a random key that
// only its owner may read, read back the same, and refused when it is unsafe or not a key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "server/sdk_token.h"

namespace server {
namespace {

namespace fs = std::filesystem;

// Gives each test its own empty folder, so the count of files left in it means something.
class SdkKeyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bm-sdk-key-XXXXXX").string();
    // mkdtemp writes the chosen name over the X letters, so it needs a writable buffer. `dir_` is
    // set only after it succeeds.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // TearDown runs even when SetUp failed; the empty check then skips the removal. The error_code
    // overload keeps a failed removal from throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }
  std::string Write(const std::string& name, const std::string& text, fs::perms perms) {
    std::string path = dir_ + "/" + name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // mode changes. Setting the mode afterwards makes it exact, whatever the umask.
    std::ofstream(path) << text;
    fs::permissions(path, perms);
    return path;
  }
  std::string dir_;
};

TEST_F(SdkKeyFileTest, FirstStartCreatesAnOwnerOnlyKeyThatLaterStartsReadBack) {
  std::string path = dir_ + "/sdk_token.key";
  std::string error;
  auto created = LoadOrCreateSdkKey(path, &error);
  ASSERT_TRUE(created) << error;
  // 32 bytes, which is 64 hex digits at two a byte, the least the loader accepts below.
  EXPECT_EQ(created->size(), 32u);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permission bits: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto again = LoadOrCreateSdkKey(path, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*again, *created);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  // Another first start elsewhere gets another key.
  auto other = LoadOrCreateSdkKey(dir_ + "/other.key", &error);
  ASSERT_TRUE(other) << error;
  EXPECT_NE(*other, *created);
}

TEST_F(SdkKeyFileTest, UnsafeOrBrokenFilesAreRefusedWithoutShowingTheirContent) {
  // A key that is valid in itself, so the first two rows can fail only for their permissions.
  // Likewise 62 digits fail by length alone, and 63 digits with a "g" have the right length but
  // one wrong character.
  const std::string key(64, 'a');
  const auto owner = fs::perms::owner_read | fs::perms::owner_write;
  fs::create_directory(dir_ + "/folder");
  struct Case {
    const char* name;
    std::string path;
    const char* why;
  } cases[] = {
      {"readable by others", Write("shared.key", key + "\n", owner | fs::perms::others_read), "others may read"},
      {"writable by the group", Write("group.key", key, owner | fs::perms::group_write), "others may read"},
      {"too short", Write("short.key", std::string(62, 'b'), owner), "at least 64 hex digits"},
      {"not hex", Write("text.key", std::string(63, 'c') + "g", owner), "at least 64 hex digits"},
      {"a folder", dir_ + "/folder", "not a regular file"},
      {"in a missing folder", dir_ + "/missing/sdk.key", "cannot create"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(LoadOrCreateSdkKey(c.path, &error));
    EXPECT_NE(error.find(c.path), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // The message must name the path and the reason but never quote the key; these runs of letters
    // would give away the contents of the first three files.
    EXPECT_EQ(error.find("aaaa"), std::string::npos) << error;
    EXPECT_EQ(error.find("bbbb"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace server
