#include "src/config/file_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/testing/world.h"
#include "src/config/app_const.h"
#include "src/config/config_fixture.h"
#include "src/config/k_asset_bundle_file_loader.h"
#include "src/config/k_resource_module.h"

namespace {

using Kavel::FileManager;
using Kavel::Util;

class FileManagerTest : public ::testing::Test {
 protected:
  engine::testing::World world;
  config_test::TempRoots roots;
};

TEST_F(FileManagerTest, DownloadedCopiesLiveInTheDataFolderNamedSubfolder) {
  EXPECT_EQ(Util::DataPath(), roots.dataFolder() + "/" + AppConst::ResourcePath());
  EXPECT_EQ(Util::DataPath(), roots.data());
  EXPECT_EQ(Util::DownloadFolder(), Util::DataPath());
  EXPECT_EQ(*FileManager::formatSandboxDataPathWithoutHeader("a/b.txt"), roots.data() + "/a/b.txt");

  // Without a data folder nothing was downloaded: only the shipped copy is meant.
  engine::Files::SetDataFolder("");
  EXPECT_EQ(Util::DataPath(), "");
  EXPECT_EQ(Util::DownloadFolder(), "");
  EXPECT_EQ(*FileManager::WWWPathWithoutFileHeader("a/b.txt"), roots.install() + "/a/b.txt");
}

TEST_F(FileManagerTest, AHeldDataPathStaysWhenTheDataFolderChanges) {
  const std::string& held = Util::DataPath();
  const std::string before = held;
  engine::Files::SetDataFolder("/elsewhere");
  EXPECT_EQ(Util::DataPath(), "/elsewhere/" + AppConst::ResourcePath());
  EXPECT_EQ(held, before);
}

// Every lookup of a downloaded copy: the path it answers for the relative path "BundleResources/x.ab".
struct Lookup {
  const char* name;
  std::function<std::optional<std::string>()> resolve;
};

TEST_F(FileManagerTest, EveryLookupTakesTheDownloadedCopyOnlyFromTheDownloadFolder) {
  const std::string rel = "BundleResources/x.ab";
  const Lookup lookups[] = {
      {"WWWPathWithoutFileHeader", [&] { return FileManager::WWWPathWithoutFileHeader(rel); }},
      {"KResourceModule", [] { return KavelEngine::KResourceModule::GetResourceFullPath("x.ab"); }},
      {"KAssetBundleFileLoader", [] { return KavelEngine::KAssetBundleFileLoader::AssetBundleFormatPath("x.ab"); }},
  };
  ASSERT_TRUE(engine::Files::WriteAtomic(roots.install() + "/" + rel, "shipped"));
  // A file of that name in the data folder itself is no downloaded copy.
  ASSERT_TRUE(engine::Files::WriteAtomic(roots.dataFolder() + "/" + rel, "stray"));
  for (const Lookup& l : lookups) EXPECT_EQ(l.resolve(), roots.install() + "/" + rel) << l.name;

  ASSERT_TRUE(engine::Files::WriteAtomic(roots.data() + "/" + rel, "downloaded"));
  for (const Lookup& l : lookups) EXPECT_EQ(l.resolve(), roots.data() + "/" + rel) << l.name;
  EXPECT_EQ(*FileManager::WWWPath(rel), "file://" + roots.data() + "/" + rel);

  // Checked at every call: once the download is gone the shipped copy serves again.
  std::filesystem::remove(roots.data() + "/" + rel);
  for (const Lookup& l : lookups) EXPECT_EQ(l.resolve(), roots.install() + "/" + rel) << l.name;
}

}  // namespace
