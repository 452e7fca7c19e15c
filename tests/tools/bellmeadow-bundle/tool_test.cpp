/*
 * Packs a small temporary folder into a bundle and reads it back through the tool's commands, run
 * in-process by RunTool, comparing status, output and error text. The fixture writes the input
 * files before each of its tests, and bundles go to a second folder so they do not become input
 * themselves. A status of 0 means success, 1 that the input or a named thing was refused, and 2
 * that the command line was malformed. The help test needs no files and walks the tool's own
 * command table instead.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/temp_dir.h"
#include "tests/tools/bellmeadow-bundle/tool_fixture.h"

namespace bundle_tool {
namespace {

namespace fs = std::filesystem;

using tool_testing::Outcome;
using tool_testing::RunTool;
using tool_testing::ReadAll;

class BundleTool : public ::testing::Test {
 protected:
  // Members are initialised before the constructor body runs, so the folder and the file table
  // declared below are ready here. Turning the table into something filled in later would leave
  // the folder empty.
  BundleTool() {
    for (auto& [name, bytes] : files) {
      fs::create_directories(fs::path(content / name).parent_path());
      std::ofstream(content / name, std::ios::binary) << bytes;
    }
  }
  engine::testing::TempDir content, out;
  // The entries cover nested folders, an empty file, a capital letter and bytes that are not text.
  // The explicit length 3 is needed because the literal starts with a zero byte, which would
  // otherwise end the string at once.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"views/Shop.prefab", R"({"name": "Shop"})"},
      {"b.txt", "bee"},
      {"a/deep/x.bytes", std::string("\0\xff\x01", 3)},
      {"empty.txt", ""},
      {"Z.txt", "capital sorts first"},
  };
};

TEST_F(BundleTool, PackThenListAndCatRoundTripAFolder) {
  // The link points to a packed file but is missing from the expected list below: pack leaves
  // symbolic links out.
  fs::create_symlink(content / "b.txt", content / "link.txt");
  std::string bundle = out / "content.ab";
  Outcome packed = RunTool({"pack", content.path(), bundle});
  ASSERT_EQ(packed.status, 0) << packed.err;

  Outcome listed = RunTool({"list", bundle});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // Names are sorted by byte value, not alphabetically: Z is 0x5A and a is 0x61, so Z.txt comes
  // first.
  EXPECT_EQ(listed.out, "Z.txt\na/deep/x.bytes\nb.txt\nempty.txt\nviews/Shop.prefab\n");

  for (auto& [name, bytes] : files) {
    Outcome cat = RunTool({"cat", bundle, name});
    ASSERT_EQ(cat.status, 0) << name << ": " << cat.err;
    EXPECT_EQ(cat.out, bytes) << name;
  }
}

TEST_F(BundleTool, PackingTheSameFolderTwiceGivesTheSameBytes) {
  // The two runs differ in their output name and moment, so neither may find its way into the
  // bundle's bytes.
  ASSERT_EQ(RunTool({"pack", content.path(), out / "1.ab"}).status, 0);
  ASSERT_EQ(RunTool({"pack", content.path(), out / "2.ab"}).status, 0);
  EXPECT_EQ(ReadAll(out / "1.ab"), ReadAll(out / "2.ab"));
}

TEST_F(BundleTool, BadInputIsReportedWithTheFileAndAStatus) {
  std::ofstream(out / "junk.ab") << "not a zip";
  // Opening the stream is enough to create a file of zero bytes.
  std::ofstream(out / "empty.ab");
  // Folders without a file in them, which pack must treat as nothing to pack.
  fs::create_directories(out / "nothing/inside");
  // A good bundle, so that the missing asset and the unknown class are what fail in the cases that
  // use it.
  ASSERT_EQ(RunTool({"pack", content.path(), out / "ok.ab"}).status, 0);
  struct Case {
    Args args;
    int status;
    std::string fragment;
  } cases[] = {
      {{}, 2, "usage"},
      {{"unpack", "x"}, 2, "unknown command \"unpack\""},
      {{"list"}, 2, "usage: bellmeadow-bundle list BUNDLE"},
      {{"pack", out / "missing", out / "x.ab"}, 1, "not a folder"},
      {{"list", out / "junk.ab"}, 1, "not a bundle"},
      {{"list", out / "none.ab"}, 1, "none.ab"},
      {{"cat", out / "ok.ab", "views/Gone.prefab"}, 1, "no asset \"views/Gone.prefab\""},
      {{"list", out / "empty.ab"}, 1, "empty.ab is empty, not a bundle"},
      {{"pack", out / "nothing", out / "x.ab"}, 1, "holds no files; nothing to pack"},
      // An unknown class names the classes there are.
      {{"table", out / "ok.ab", "NoSuchConfig"}, 1, "no row class NoSuchConfig; the classes are:\n  Module_item_defConfig\n"},
  };
  for (auto& c : cases) {
    Outcome o = RunTool(c.args);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_NE(o.err.find(c.fragment), std::string::npos) << o.err;
  }
  // Both failing pack cases name x.ab as their target, so a refused pack must not leave a bundle
  // behind.
  EXPECT_FALSE(fs::exists(out / "x.ab"));
}

// "COMMAND --help" prints that command's usage, not a complaint about a file named --help.
TEST(BundleToolHelp, EachCommandPrintsItsOwnUsage) {
  // Taking the names from Commands() means a newly added command is tested without a change here.
  for (const auto& c : Commands()) {
    for (const char* flag : {"--help", "-h"}) {
      Outcome o = RunTool({std::string(c.name), flag});
      EXPECT_EQ(o.status, 0) << c.name << ": " << o.err;
      // Searching backwards from position 0 can match at the start alone, so this is a prefix
      // test; further help text may follow the usage line.
      EXPECT_EQ(o.out.rfind("usage: bellmeadow-bundle " + std::string(c.name) + " " + std::string(c.usage) + "\n", 0), 0u)
          << o.out;
      EXPECT_EQ(o.err, "");
    }
  }
}

}  // namespace
}  // namespace bundle_tool
