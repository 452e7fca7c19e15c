// build, table and dump over the real content set and over broken content.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/core/temp_dir.h"
#include "tools/bellmeadow-bundle/tool.h"

namespace bundle_tool {
namespace {

namespace fs = std::filesystem;
using engine::json::Json;

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunTool(const Args& args) {
  std::ostringstream out, err;
  int status = Run(args, out, err);
  return {status, out.str(), err.str()};
}

Json ParseFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return engine::json::ParseJson(s.str()).value;
}

const fs::path kContent = fs::path(BM_SOURCE_DIR) / "content";

TEST(ContentCommands, BuildWritesTheShippedTreeAndTablesReadBackEqualToTheirSource) {
  engine::testing::TempDir out;
  Outcome built = RunTool({"build", kContent.string(), out.path()});
  ASSERT_EQ(built.status, 0) << built.err;
  fs::path root = out.path();
  std::string config = (root / "BundleResources/bundlesettinginfo/configuration/data.ab").string();
  EXPECT_TRUE(fs::exists(config));
  EXPECT_TRUE(fs::exists(root / "BundleResources/bundlesettinginfo/gameconfig/connection.txt.ab"));
  EXPECT_TRUE(fs::exists(root / "BundleResources/BundleResources"));
  EXPECT_TRUE(fs::exists(root / "Resources/AppConfigs.txt"));

  int tables = 0;
  for (auto& e : fs::directory_iterator(kContent / "tables")) {
    Outcome t = RunTool({"table", config, e.path().stem().string()});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(engine::json::ParseJson(t.out).value, ParseFile(e.path())) << e.path();
    ++tables;
  }
  EXPECT_GE(tables, 6);
  Outcome english = RunTool({"dump", config, "1"});
  ASSERT_EQ(english.status, 0) << english.err;
  EXPECT_EQ(engine::json::ParseJson(english.out).value, ParseFile(kContent / "texts/1.json"));
}

TEST(ContentCommands, BadContentAndMissingAssetsFailNamingTheFile) {
  engine::testing::TempDir content, out;
  fs::create_directories(fs::path(content.path()) / "tables");
  {
    std::ofstream(fs::path(content.path()) / "tables/Bm_nosuchConfig.json") << "[]";
  }
  Outcome unknown = RunTool({"build", content.path(), out.path()});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("Bm_nosuchConfig.json: no row class"), std::string::npos) << unknown.err;

  fs::remove(fs::path(content.path()) / "tables/Bm_nosuchConfig.json");
  {
    std::ofstream(fs::path(content.path()) / "tables/Module_profile_levelConfig.json") << R"([{"level": "one"}])";
  }
  Outcome mistyped = RunTool({"build", content.path(), out.path()});
  EXPECT_EQ(mistyped.status, 1);
  EXPECT_NE(mistyped.err.find("Module_profile_levelConfig.json: "), std::string::npos) << mistyped.err;

  EXPECT_EQ(RunTool({"table", "/nonexistent.ab", "Bm_gameConfig"}).status, 1);
  EXPECT_EQ(RunTool({"table", "/nonexistent.ab", "Bm_nosuchConfig"}).status, 1);
  EXPECT_EQ(RunTool({"dump", "/nonexistent.ab", "1"}).status, 1);
}

}  // namespace
}  // namespace bundle_tool
