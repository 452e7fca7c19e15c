// publish over the real content set: the layout a content server serves, a second version
// beside the first, and refused arguments that leave the root untouched.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "tests/engine/core/temp_dir.h"
#include "tests/tools/bellmeadow-bundle/tool_fixture.h"

namespace bundle_tool {
namespace {

namespace fs = std::filesystem;
using engine::json::Json;

using tool_testing::Outcome;
using tool_testing::RunTool;
using tool_testing::ReadAll;

// Held as a string because the tool's arguments are strings.
const std::string kPublishContent = (fs::path(BM_SOURCE_DIR) / "content").string();

TEST(PublishCommand, LaysOutTheVersionFileTheListAndTheFilesOfTheBuiltTree) {
  engine::testing::TempDir root;
  Outcome published = RunTool({"publish", kPublishContent, root.path(), "--version", "2.0.0"});
  ASSERT_EQ(published.status, 0) << published.err;

  Json entries = engine::json::ParseJson(ReadAll(root / "versionInfoConfig.json")).value;
  ASSERT_TRUE(entries.is_array());
  // An assertion, because the lines below index entry 0.
  ASSERT_EQ(entries.size(), 1u);
  // The channel is the one the shipped AppConfigs names, so the built client finds its entry.
  EXPECT_EQ(entries[0]["Channel"], "web");
  EXPECT_EQ(entries[0]["ResourceVersion"], "2.0.0");

  // A published version has its own folder under Android, and the names in its version.txt are
  // relative to that folder.
  fs::path version = fs::path(root.path()) / "Android/2.0.0";
  std::istringstream list(ReadAll(version / "version.txt"));
  int lines = 0;
  bool hasScripts = false;
  for (std::string line; std::getline(list, line); ++lines) {
    // A line reads name|md5|size. With a single bar, or none at all, both searches return the same
    // position and the assertion below fails.
    auto first = line.find('|'), second = line.rfind('|');
    ASSERT_NE(first, second) << line;
    std::string name = line.substr(0, first);
    hasScripts |= name == "BundleLua/lua";
    // Hashing the file on disk also proves that the listed file was laid out, since a missing one
    // yields no hash.
    auto md5 = engine::Files::Md5OfFile((version / name).string());
    ASSERT_TRUE(md5) << name;
    // For "a/b.ab|abc|12" the bars are at 6 and 10, so the hash starts at 7 and is 10 - 6 - 1 = 3
    // characters long.
    EXPECT_EQ(line.substr(first + 1, second - first - 1), *md5) << name;
    EXPECT_EQ(line.substr(second + 1), std::to_string(fs::file_size(version / name))) << name;
  }
  // Guards the loop: an empty or nearly empty list would otherwise pass with little or nothing
  // compared.
  EXPECT_GT(lines, 3);
  EXPECT_TRUE(hasScripts);
}

// The channel and the game servers given land in the version file; the message names the folder
// written and the channel, and without a server the tool warns that clients cannot log in.
TEST(PublishCommand, TheChannelAndTheServersGivenGoToTheVersionEntry) {
  engine::testing::TempDir root;
  // The two --server options have --channel between them. Repeated servers add up, and options may
  // be mixed freely.
  Outcome published = RunTool({"publish", kPublishContent, root.path(), "--version", "2.0.0", "--server",
                               "http://127.0.0.1:8080/", "--channel", "test", "--server", "http://10.0.0.2:8080/"});
  ASSERT_EQ(published.status, 0) << published.err;
  // The output is compared in full, so a change to the message has to be made here too.
  EXPECT_EQ(published.out, root / "Android/2.0.0: version 2.0.0 for channel test\n"
                               "game servers: http://127.0.0.1:8080/ http://10.0.0.2:8080/\n");
  EXPECT_EQ(published.err, "");
  Json entries = engine::json::ParseJson(ReadAll(root / "versionInfoConfig.json")).value;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["Channel"], "test");
  // Arrays compare in order, so the servers must keep the order of the command line.
  EXPECT_EQ(entries[0]["ReleaseServers"], Json::array({"http://127.0.0.1:8080/", "http://10.0.0.2:8080/"}));

  // Publishes again into the same root without the optional arguments. The channel falls back to
  // web, the servers line is absent from the output, and the missing server is a warning on the
  // error stream with status 0.
  Outcome bare = RunTool({"publish", kPublishContent, root.path(), "--version", "2.0.1"});
  ASSERT_EQ(bare.status, 0) << bare.err;
  EXPECT_EQ(bare.out, root / "Android/2.0.1: version 2.0.1 for channel web\n");
  EXPECT_NE(bare.err.find("no --server given"), std::string::npos) << bare.err;
}

TEST(PublishCommand, ANewVersionKeepsTheEarlierOneAndMovesTheEntry) {
  engine::testing::TempDir root;
  // Both runs use the default channel, so they concern the same entry of the version file.
  ASSERT_EQ(RunTool({"publish", kPublishContent, root.path(), "--version", "2.0.0"}).status, 0);
  Outcome second = RunTool({"publish", kPublishContent, root.path(), "--version", "2.0.1"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(fs::exists(fs::path(root.path()) / "Android/2.0.0/version.txt"));
  EXPECT_TRUE(fs::exists(fs::path(root.path()) / "Android/2.0.1/version.txt"));
  Json entries = engine::json::ParseJson(ReadAll(root / "versionInfoConfig.json")).value;
  // Still one entry: the second publish replaces the first one's version instead of adding a row,
  // while both version folders stay on disk.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["ResourceVersion"], "2.0.1");
}

TEST(PublishCommand, RefusedArgumentsLeaveTheRootEmpty) {
  struct Case {
    Args args;
    int status;
  };
  // Shared by the cases, so something left behind by one would also fail those after it. It is
  // declared before the table because the arguments contain its path.
  engine::testing::TempDir root;
  // Status 1 is for a well-formed command whose value is refused: a version of two or four parts
  // instead of three, or a content folder that does not exist. Status 2 is for a malformed command
  // line: no --version, an unknown option, or --server without a value. An option name does not
  // count as a value, so "--server --channel web" is refused too.
  const Case cases[] = {
      {{"publish", kPublishContent, root.path(), "--version", "2.0"}, 1},
      {{"publish", kPublishContent, root.path(), "--version", "2.0.0.1"}, 1},
      {{"publish", kPublishContent, root.path(), "--channel", "2.0.0"}, 2},
      {{"publish", kPublishContent, root.path()}, 2},
      {{"publish", kPublishContent, root.path(), "--version", "2.0.0", "--server"}, 2},
      {{"publish", kPublishContent, root.path(), "--version", "2.0.0", "--server", "--channel", "web"}, 2},
      {{"publish", kPublishContent, root.path(), "--version", "2.0.0", "--servers", "http://x/"}, 2},
      {{"publish", root / "missing", root.path(), "--version", "2.0.0"}, 1},
  };
  for (const auto& c : cases) {
    Outcome o = RunTool(c.args);
    EXPECT_EQ(o.status, c.status) << c.args.back();
    EXPECT_FALSE(o.err.empty());
    // Neither the version file nor the platform folder may appear, so arguments have to be checked
    // before the first write.
    EXPECT_FALSE(fs::exists(root / "versionInfoConfig.json"));
    EXPECT_FALSE(fs::exists(root / "Android"));
  }
}

}  // namespace
}  // namespace bundle_tool
