// build, table and dump over the real content set and over broken content.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/core/temp_dir.h"
#include "server/api/game_content.h"
#include "server/content/embedded.h"
#include "tests/tools/bellmeadow-bundle/tool_fixture.h"

namespace bundle_tool {
namespace {

namespace fs = std::filesystem;
using engine::json::Json;

using tool_testing::Outcome;
using tool_testing::RunTool;

// Returns the parsed value without looking at errors, so callers must pass a file that exists and
// holds valid JSON for a comparison with it to mean something.
Json ParseFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return engine::json::ParseJson(s.str()).value;
}

const fs::path kCommandsContent = fs::path(BM_SOURCE_DIR) / "content";

TEST(ContentCommands, BuildWritesTheShippedTreeAndTablesReadBackEqualToTheirSource) {
  engine::testing::TempDir out;
  Outcome built = RunTool({"build", kCommandsContent.string(), out.path()});
  ASSERT_EQ(built.status, 0) << built.err;
  fs::path root = out.path();
  // Kept as a string because the table and dump commands below take this same bundle as an
  // argument.
  std::string config = (root / "BundleResources/bundlesettinginfo/configuration/data.ab").string();
  EXPECT_TRUE(fs::exists(config));
  EXPECT_TRUE(fs::exists(root / "BundleResources/bundlesettinginfo/gameconfig/connection.txt.ab"));
  EXPECT_TRUE(fs::exists(root / "BundleResources/BundleResources"));
  EXPECT_TRUE(fs::exists(root / "Resources/AppConfigs.txt"));
  // The game server's content ships too, readable by the server; the file list names every file.
  EXPECT_NO_THROW(server::GameContent::Load((root / server::content::kShippedGameContent).string()));
  // Lines start with a file name followed by a bar. The check below puts a newline before the
  // whole text, so a name on the first line matches in the same way as one further down.
  std::string list = tool_testing::ReadAll(root / "version.txt");
  for (const char* name : {"GameServer/server/new_player.json", "GameServer/tables/Module_item_defConfig.json",
                           "GameServer/texts/1.json", "Resources/AppConfigs.txt", "BundleLua/lua"})
    EXPECT_NE(("\n" + list).find(std::string("\n") + name + "|"), std::string::npos) << name << "\n" << list;

  // Each window template ships in its own bundle, which the manifest lists.
  Outcome listed = RunTool({"list", (root / "BundleResources/views/confirmpanel.prefab.ab").string()});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The asset keeps the capitals of its template, though the bundle's file name is lower case.
  EXPECT_EQ(listed.out, "views/ConfirmPanel.prefab\n");
  Outcome manifest = RunTool({"cat", (root / "BundleResources/BundleResources").string(), "AssetBundleManifest"});
  ASSERT_EQ(manifest.status, 0) << manifest.err;
  Json listedBundles = engine::json::ParseJson(manifest.out).value;
  EXPECT_EQ(listedBundles["views/confirmpanel.prefab.ab"], Json::array());
  EXPECT_TRUE(listedBundles.contains("bundlesettinginfo/configuration/data.ab"));

  // Counts the tables compared, so that an empty folder cannot pass by running the loop zero
  // times.
  int tables = 0;
  for (auto& e : fs::directory_iterator(kCommandsContent / "tables")) {
    // The file stem is the row class the table command expects: Module_item_defConfig.json is
    // asked for as Module_item_defConfig.
    Outcome t = RunTool({"table", config, e.path().stem().string()});
    ASSERT_EQ(t.status, 0) << t.err;
    // Both sides are parsed first, so spacing and line breaks may differ between the source and
    // the tool's output, but values may not.
    EXPECT_EQ(engine::json::ParseJson(t.out).value, ParseFile(e.path())) << e.path();
    ++tables;
  }
  EXPECT_GE(tables, 6);
  // The argument 1 selects the texts that come from texts/1.json.
  Outcome english = RunTool({"dump", config, "1"});
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_EQ(engine::json::ParseJson(english.out).value, ParseFile(kCommandsContent / "texts/1.json"));
}

// One content folder serves three builds. Each bad file is removed before the next is written;
// otherwise the earlier error could stop the build and hide the one under test.
TEST(ContentCommands, BadContentAndMissingAssetsFailNamingTheFile) {
  engine::testing::TempDir content, out;
  fs::create_directories(fs::path(content.path()) / "tables");
  {
    // The temporary stream closes at the end of the statement, so the build below sees the
    // finished file.
    std::ofstream(fs::path(content.path()) / "tables/Bm_nosuchConfig.json") << "[]";
  }
  Outcome unknown = RunTool({"build", content.path(), out.path()});
  EXPECT_EQ(unknown.status, 1);
  // A table's file name has to match a known row class, so even an empty array is refused here.
  EXPECT_NE(unknown.err.find("Bm_nosuchConfig.json: no row class"), std::string::npos) << unknown.err;

  fs::remove(fs::path(content.path()) / "tables/Bm_nosuchConfig.json");
  {
    // The row class exists this time, but level holds text that cannot be read as its type.
    std::ofstream(fs::path(content.path()) / "tables/Module_profile_levelConfig.json") << R"([{"level": "one"}])";
  }
  Outcome mistyped = RunTool({"build", content.path(), out.path()});
  EXPECT_EQ(mistyped.status, 1);
  // The check stops at the colon after the file name, which leaves the wording of the cause free
  // to change.
  EXPECT_NE(mistyped.err.find("Module_profile_levelConfig.json: "), std::string::npos) << mistyped.err;

  fs::remove(fs::path(content.path()) / "tables/Module_profile_levelConfig.json");
  // A valid table is put in place so that the broken template is what makes the next build fail.
  fs::copy_file(kCommandsContent / "tables/Bm_gameConfig.json", fs::path(content.path()) / "tables/Bm_gameConfig.json");
  fs::create_directories(fs::path(content.path()) / "templates/views");
  {
    // This is well-formed JSON, but children is a number, so the failure comes from reading the
    // template's structure and not from parsing the text.
    std::ofstream(fs::path(content.path()) / "templates/views/Broken.prefab") << R"({"name": "Broken", "children": 3})";
  }
  Outcome broken = RunTool({"build", content.path(), out.path()});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("Broken.prefab: "), std::string::npos) << broken.err;

  // The bundle path does not exist, and that gives status 1, not the 2 used for a malformed
  // command line. The second call also names an unknown class, and the status stays the same.
  EXPECT_EQ(RunTool({"table", "/nonexistent.ab", "Bm_gameConfig"}).status, 1);
  EXPECT_EQ(RunTool({"table", "/nonexistent.ab", "Bm_nosuchConfig"}).status, 1);
  EXPECT_EQ(RunTool({"dump", "/nonexistent.ab", "1"}).status, 1);
}

}  // namespace
}  // namespace bundle_tool
