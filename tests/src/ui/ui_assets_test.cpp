// Window templates are found where the game's loaders find them: the template's own bundle
// (downloaded copy over the shipped one), else the built-in templates.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/core/temp_dir.h"
#include "engine/testing/world.h"
#include "src/config/file_manager.h"
#include "src/ui/window/ui_assets.h"

namespace {

namespace fs = std::filesystem;

class UIAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedInstall = engine::Files::InstallFolder();
    savedData = engine::Files::DataFolder();
    engine::Files::SetInstallFolder(install.path());
    engine::Files::SetDataFolder(data.path());
  }
  void TearDown() override {
    engine::Files::SetInstallFolder(savedInstall);
    engine::Files::SetDataFolder(savedData);
  }
  // A views bundle holding views/ConfirmPanel.prefab whose root is named `rootName`.
  static void WriteBundle(const std::string& folder, const std::string& rootName) {
    engine::assets::BundleWriter writer;
    writer.Add("views/ConfirmPanel.prefab", R"({"name": ")" + rootName + R"("})");
    fs::create_directories(folder + "/BundleResources/views");
    ASSERT_TRUE(writer.WriteTo(folder + "/BundleResources/views/confirmpanel.prefab.ab"));
  }
  std::string RootNameOf(const std::string& path) {
    auto loaded = UIAssets::LoadNow(path);
    if (!loaded) return "error: " + loaded.error();
    return (*loaded)->root().name.value_or("");
  }

  engine::testing::World world;
  engine::testing::TempDir install, data;
  std::string savedInstall, savedData;
};

TEST_F(UIAssetsTest, TheTemplatesBundleWinsAndTheDownloadedCopyWinsOverTheShippedOne) {
  // Without bundles: the built-in template.
  EXPECT_EQ(RootNameOf("views/ConfirmPanel.prefab.ab"), "ConfirmPanel");
  WriteBundle(install.path(), "Shipped");
  EXPECT_EQ(RootNameOf("views/ConfirmPanel.prefab.ab"), "Shipped");
  EXPECT_EQ(RootNameOf("Views/ConfirmPanel.prefab"), "Shipped");  // nested form, no suffix
  WriteBundle(Kavel::Util::DataPath(), "Downloaded");
  EXPECT_EQ(RootNameOf("views/ConfirmPanel.prefab.ab"), "Downloaded");
}

TEST_F(UIAssetsTest, AMissingTemplateIsAnErrorNamingThePath) {
  EXPECT_EQ(RootNameOf("views/NoSuchWindow.prefab.ab"), "error: template \"views/NoSuchWindow.prefab.ab\" not found");
}

}  // namespace
