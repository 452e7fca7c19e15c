// A release that changes a table file: after the launch the table store holds the new rows.
#include <gtest/gtest.h>

#include "src/app/launch_fixture.h"
#include "src/config/config_fixture.h"
#include "src/config/config_manager.h"
#include "src/config/rows/all_rows.h"

namespace app::testing {
namespace {

using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_profile_levelConfig;
using config_test::kDefaultBundle;

std::string LevelTable(int levels) {
  std::vector<Module_profile_levelConfig> rows;
  for (int level = 1; level <= levels; ++level) rows.push_back({level, level * 10});
  return config_test::ConfigBundle().Table(rows).Bytes();
}

class UpdateTablesTest : public LaunchFixture {
 protected:
  void SetUp() override {
    LaunchFixture::SetUp();
    // The shipped tree carries the configuration bundle with one level.
    tree_[kDefaultBundle] = LevelTable(1);
    WriteTree(shipped_, tree_);
    std::string error;
    std::string list = server::content::FileListOf(shipped_, &error);
    ASSERT_TRUE(engine::Files::WriteAtomic(shipped_ + "/version.txt", list));
  }
  // The game's table load; the other loads have nothing to load in this tree.
  static void UseGameTableLoad() {
    InitResourceFlow::Loaders hooks = app::testing::InstantLoaders();
    hooks.loadTables = InitResourceFlow::GameLoaders().loadTables;
    InitResourceFlow::Hooks() = hooks;
  }
  std::size_t Levels() {
    auto table = ConfigManager::Instance()->FindTable<Module_profile_levelConfig>();
    return table ? table->size() : 0;
  }
  void Launch() {
    UseGameTableLoad();
    StartLaunch();
    ASSERT_TRUE(RunToEndOrDialog());
    ASSERT_TRUE(finished_) << gm()->StateText();
  }
};

TEST_F(UpdateTablesTest, TheShippedTableServesUntilAReleaseChangesIt) {
  Launch();
  EXPECT_EQ(Levels(), 1u);

  std::map<std::string, std::string> next = tree_;
  next[kDefaultBundle] = LevelTable(3);
  Publish(next, "2.0.1");
  NewProcess();
  Launch();
  EXPECT_EQ(Served("2.0.1", kDefaultBundle), 1);
  EXPECT_EQ(Levels(), 3u);

  // The next start finds the downloaded table without fetching it again.
  NewProcess();
  Launch();
  EXPECT_EQ(Served("2.0.1", kDefaultBundle), 1);
  EXPECT_EQ(Levels(), 3u);
}

}  // namespace
}  // namespace app::testing
