/*
 * Loads assets from the Resources folder inside an install folder built afresh for each test. The
 * fixture writes a few files there and registers the folder with Files, and each test then opens
 * it through Resources::Installed. The tests cover lookup with and without an extension, refusal
 * of paths that leave the folder, and nested templates resolved through the same source.
 */
#include "engine/assets/resources.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "asset_fixtures.h"
#include "engine/core/files.h"
#include "engine/assets/instantiate.h"
#include "engine/core/temp_dir.h"
#include "engine/testing/world.h"

namespace engine::assets {
namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    std::filesystem::create_directories(install / "Resources/views");
    std::filesystem::create_directories(install / "Resources/texts");
    testing::WriteFile(install / "Resources/views/Shop.prefab", R"({"name": "Shop"})");
    testing::WriteFile(install / "Resources/texts/greeting.txt", "hi");
    testing::WriteFile(install / "Resources/icon.png", testing::PngHeader(16, 8));
    // Sits beside Resources, so the climbing paths tried below name a file that exists; their
    // refusal can't be put down to a missing file.
    testing::WriteFile(install / "secret.txt", "outside");
    Files::SetInstallFolder(install.path());
  }
  engine::testing::World world;  // first: a new world resets the install folder
  engine::testing::TempDir install;
};

TEST_F(ResourcesTest, LoadsByRelativePathWithOrWithoutExtension) {
  Resources res = Resources::Installed();
  struct Case {
    const char* path;
    AssetKind kind;
    const char* stored;
  } cases[] = {
      {"views/Shop.prefab", AssetKind::Template, "views/Shop.prefab"},
      {"views/Shop", AssetKind::Template, "views/Shop.prefab"},
      {"texts/greeting", AssetKind::Text, "texts/greeting.txt"},
      {"icon", AssetKind::Texture, "icon.png"},
  };
  for (auto& c : cases) {
    Result<AssetPtr> a = res.Load(c.path);
    ASSERT_TRUE(a.ok()) << c.path << ": " << a.error();
    EXPECT_EQ((*a)->kind(), c.kind) << c.path;
    // The asset reports its stored path, extension included, even when it was asked for without
    // one.
    EXPECT_EQ((*a)->path(), c.stored);
  }
  Result<TemplatePtr> shop = res.LoadTemplate("views/Shop");
  ASSERT_TRUE(shop.ok()) << shop.error();
  EXPECT_EQ((*shop)->rootName(), "Shop");
}

TEST_F(ResourcesTest, RefusesPathsLeavingTheFolderAndReportsMissingOnes) {
  Resources res = Resources::Installed();
  // The third path enters views, climbs back to Resources and then to the install folder, so
  // checking only the first component would let it through.
  for (const char* path : {"../secret.txt", "/etc/passwd", "views/../../secret.txt", "", "views/Gone"}) {
    Result<AssetPtr> a = res.Load(path);
    ASSERT_FALSE(a.ok()) << path;
    // The message quotes the path just as the caller gave it.
    EXPECT_NE(a.error().find(std::string("resource \"") + path + "\""), std::string::npos) << a.error();
    EXPECT_FALSE(res.Exists(path));
  }
}

TEST_F(ResourcesTest, IsATemplateSource) {
  testing::WriteFile(install / "Resources/views/List.prefab",
                     R"({"name": "List", "children": [{"template": "views/Shop"}]})");
  ComponentRegistry registry;
  Resources res = Resources::Installed();
  Result<TemplatePtr> list = res.LoadTemplate("views/List");
  ASSERT_TRUE(list.ok()) << list.error();
  // The child in List holds only a reference, so the template source passed here has to find
  // views/Shop, again without its extension.
  Result<Object*> r = Instantiate(**list, nullptr, registry, res.templates());
  ASSERT_TRUE(r.ok()) << r.error();
  // The child has no name of its own in List; it is found under the root name of the template it
  // refers to.
  EXPECT_TRUE((*r)->Find("Shop"));
}

}  // namespace
}  // namespace engine::assets
