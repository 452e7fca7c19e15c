#include "src/config/k_resource_module.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/config/config_fixture.h"
#include "src/config/resource_loader.h"

namespace {

using KavelEngine::KResourceModule;
using Where = KResourceModule::GetResourceFullPathType;

class ResourceModuleTest : public ::testing::Test {
 protected:
  void Put(const std::string& root, const std::string& rel) {
    ASSERT_TRUE(engine::Files::WriteAtomic(*engine::Files::JoinUnder(root, "BundleResources/" + rel), "x"));
  }
  engine::testing::World world;
  config_test::TempRoots roots;
};

TEST_F(ResourceModuleTest, DownloadedCopyWinsUnderDefaultPriorityCheckedAtEveryCall) {
  Put(roots.install(), "ui/shop.ab");
  std::optional<std::string> path;
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/shop.ab", path), Where::InApp);
  Put(roots.data(), "ui/shop.ab");
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/shop.ab", path), Where::InDocument);
  EXPECT_EQ(*path, roots.data() + "/BundleResources/ui/shop.ab");
  KResourceModule::ResourcePathPriorityType = KavelEngine::KResourcePathPriorityType::InAppPathPriority;
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/shop.ab", path), Where::InApp);
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/none.ab", path), Where::Invalid);
  EXPECT_FALSE(path);
}

TEST_F(ResourceModuleTest, ExistsIgnoresCaseAndRefusesEscapingPaths) {
  Put(roots.install(), "ui/shop.ab");
  EXPECT_TRUE(KResourceModule::Exists("UI/Shop.ab"));
  EXPECT_FALSE(KResourceModule::Exists(""));
  for (const char* bad : {"../outside.ab", "/etc/passwd", "ui\\shop.ab", "ui/../ui/shop.ab"})
    EXPECT_FALSE(KResourceModule::Exists(bad)) << bad;
}

TEST_F(ResourceModuleTest, ModuleDrivesTheDisposalPassEachFrame) {
  KResourceModule* module = KResourceModule::Instance();
  EXPECT_EQ(KResourceModule::Instance(), module);
  struct Sync : KavelEngine::KAbstractResourceLoader {
    void Init(const std::string& url, const std::vector<std::string>& args) override {
      KAbstractResourceLoader::Init(url, args);
      OnFinish(std::make_shared<int>(1));
    }
  };
  auto l = KavelEngine::KAbstractResourceLoader::AutoNew<Sync>("a");
  l->Release();
  world.Advance(KavelEngine::KAbstractResourceLoader::GcIntervalTime() + 1);
  EXPECT_EQ(KavelEngine::KAbstractResourceLoader::GetCount<Sync>(), 0);
}

}  // namespace
