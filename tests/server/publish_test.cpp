// Publishing a tree again: every file holds the new tree's bytes, and a file whose bytes did not
// change is left in place (the same file, not a replaced copy).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "server/content/publish.h"

namespace server::content {
namespace {

namespace fs = std::filesystem;

// Publishes a small tree twice to the same place and compares the output by content and by inode.
// Content shows that edits arrive, and an unchanged inode shows that an untouched file was not
// replaced.
std::string PublishedText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives 0 when the file cannot be read, so the test first asserts a nonzero inode; otherwise two
// failures would compare as equal.
ino_t PublishedInode(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(PublishTest, PublishingAgainReplacesOnlyChangedFiles) {
  // mkdtemp writes the final name over the X characters, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "bm-publish-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern, tree = dir / "tree", root = dir / "root";
  fs::create_directories(tree / "views");
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // Publish reads them.
  std::ofstream(tree / "views/same.prefab") << "same";
  std::ofstream(tree / "views/edited.prefab") << "before";
  std::ofstream(tree / "longer.txt") << "ab";
  PublishOptions o;
  o.version = "2.0.0";
  std::string error;
  ASSERT_TRUE(Publish(tree.string(), root.string(), o, &error)) << error;
  const fs::path out = root / "Android/2.0.0";
  const ino_t same = PublishedInode(out / "views/same.prefab");
  ASSERT_NE(same, 0u);

  // Both texts are six bytes long, so comparing sizes would miss this change.
  std::ofstream(tree / "views/edited.prefab") << "after!";
  std::ofstream(tree / "longer.txt") << "abc";
  ASSERT_TRUE(Publish(tree.string(), root.string(), o, &error)) << error;
  struct Case {
    const char* name;
    const char* bytes;
  };
  for (const Case& c : {Case{"views/same.prefab", "same"}, Case{"views/edited.prefab", "after!"}, Case{"longer.txt", "abc"}})
    EXPECT_EQ(PublishedText(out / c.name), c.bytes) << c.name;
  EXPECT_EQ(PublishedInode(out / "views/same.prefab"), same);
  EXPECT_NE(PublishedText(out / "version.txt").find("views/edited.prefab|"), std::string::npos);
  EXPECT_FALSE(fs::exists(out / "views/same.prefab.tmp"));
  // With an error code, a failed cleanup does not throw.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace server::content
