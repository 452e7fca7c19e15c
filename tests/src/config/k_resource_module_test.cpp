/*
 * Checks how resource paths resolve between a downloaded copy under the data root and a shipped
 * copy under the install root, and what the module does once it is created. Lookups are static
 * functions steered by static settings, while Instance() gives the component that runs loader
 * disposal and hands out the art bundles. Tests put files in one root or both and see which copy
 * is found. The settings outlive a single test, so they have to be reset in between.
 */
#include "src/config/k_resource_module.h"

#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"
#include "engine/testing/world.h"
#include "src/config/config_fixture.h"
#include "src/config/resource_loader.h"

namespace {

using KavelEngine::KResourceModule;
using Where = KResourceModule::GetResourceFullPathType;

class ResourceModuleTest : public ::testing::Test {
 protected:
  // The content is not a real bundle: tests using this helper only look files up or read their raw
  // bytes.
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
  // Added after a lookup has already answered InApp, so the next call passes only if the earlier
  // answer was not remembered.
  Put(roots.data(), "ui/shop.ab");
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/shop.ab", path), Where::InDocument);
  EXPECT_EQ(*path, roots.data() + "/BundleResources/ui/shop.ab");
  // Both copies are now present, so nothing but the priority can change the answer.
  KResourceModule::ResourcePathPriorityType = KavelEngine::KResourcePathPriorityType::InAppPathPriority;
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/shop.ab", path), Where::InApp);
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/none.ab", path), Where::Invalid);
  // A failed lookup must clear the path left by the previous call.
  EXPECT_FALSE(path);
}

// The settings go back to their defaults between tests even when the module was never created.
TEST(ResourceModuleReset, SettingsChangedWithoutTheModuleAreReset) {
  KResourceModule::ResourcePathPriorityType = KavelEngine::KResourcePathPriorityType::InAppPathPriority;
  KResourceModule::Quality = KavelEngine::KResourceQuality::Hd;
  KResourceModule::LoadByQueue = true;
  engine::RunResetHooks();
  EXPECT_EQ(KResourceModule::ResourcePathPriorityType, KavelEngine::KResourcePathPriorityType::PersistentDataPathPriority);
  EXPECT_EQ(KResourceModule::Quality, KavelEngine::KResourceQuality::Sd);
  EXPECT_FALSE(KResourceModule::LoadByQueue);
}

TEST_F(ResourceModuleTest, ExistsIgnoresCaseAndRefusesEscapingPaths) {
  Put(roots.install(), "ui/shop.ab");
  EXPECT_TRUE(KResourceModule::Exists("UI/Shop.ab"));
  EXPECT_FALSE(KResourceModule::Exists(""));
  // The last path would resolve to the existing ui/shop.ab, so it is the ".." itself that is
  // refused, wherever it leads. A backslash is not taken as a separator either.
  for (const char* bad : {"../outside.ab", "/etc/passwd", "ui\\shop.ab", "ui/../ui/shop.ab"})
    EXPECT_FALSE(KResourceModule::Exists(bad)) << bad;
}

TEST_F(ResourceModuleTest, CopyRootsWithAndWithoutTheFileProtocol) {
  // Each file exists in one root only, so a lookup that searched the wrong root would show.
  Put(roots.data(), "ui/shop.ab");
  Put(roots.install(), "ui/main.ab");
  const std::string doc = roots.data() + "/BundleResources/", app = roots.install() + "/BundleResources/";
  EXPECT_EQ(KResourceModule::DocumentResourcesPathWithoutFileProtocol(), doc);
  EXPECT_EQ(KResourceModule::DocumentResourcesPath(), "file://" + doc);
  EXPECT_EQ(KResourceModule::BundlesPathWithoutFileProtocol(), app);
  EXPECT_EQ(KResourceModule::BundlesPathWithProtocol(), "file://" + app);
  struct Case {
    const char* url;
    bool withProtocol;
    bool inDocument;
    std::string documentUrl;
    bool inApp;
    std::string appUrl;
  };
  const Case cases[] = {
      {"ui/shop.ab", false, true, doc + "ui/shop.ab", false, app + "ui/shop.ab"},
      {"ui/main.ab", true, false, "file://" + doc + "ui/main.ab", true, "file://" + app + "ui/main.ab"},
      // An escaping path is built as given but never found.
      {"../data/luaframework/BundleResources/ui/shop.ab", false, false,
       doc + "../data/luaframework/BundleResources/ui/shop.ab", false,
       app + "../data/luaframework/BundleResources/ui/shop.ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The URL is written even when the function returns false, so the old value must be gone in
    // every case. For "ui/shop.ab" the in-app call returns false and still gives the path the file
    // would have there.
    std::string url = "stale";
    EXPECT_EQ(KResourceModule::TryGetDocumentResourceUrl(c.url, c.withProtocol, url), c.inDocument);
    EXPECT_EQ(url, c.documentUrl);
    EXPECT_EQ(KResourceModule::TryGetInAppStreamingUrl(c.url, c.withProtocol, url), c.inApp);
    EXPECT_EQ(url, c.appUrl);
  }
  std::optional<std::string> path;
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/main.ab", true, path), Where::InApp);
  EXPECT_EQ(path, "file://" + app + "ui/main.ab");
  // path still holds the URL of ui/main.ab here, so the empty value expected next has to come from
  // this call.
  EXPECT_EQ(KResourceModule::GetResourceFullPath("ui/none.ab", true, path), Where::Invalid);
  EXPECT_FALSE(path);
  EXPECT_TRUE(KResourceModule::ContainsResourceUrl("ui/shop.ab"));
  EXPECT_FALSE(KResourceModule::ContainsResourceUrl("ui/none.ab"));
  EXPECT_EQ(KResourceModule::Quality, KavelEngine::KResourceQuality::Sd);
  // The scale of one half belongs to the Sd quality checked just above.
  EXPECT_FLOAT_EQ(KResourceModule::TextureScale(), 0.5f);
}

TEST_F(ResourceModuleTest, ShippedFilesAreReadOnlyInsideTheInstallTree) {
  Put(roots.install(), "ui/main.ab");
  // Lies only under the data root: the general lookup would accept it, the functions for shipped
  // files must not.
  Put(roots.data(), "ui/only_downloaded.ab");
  // Paths here start at the install root, so they include "BundleResources/", unlike those given
  // to GetResourceFullPath.
  EXPECT_TRUE(KResourceModule::IsStreamingAssetsExists("BundleResources/ui/main.ab"));
  EXPECT_EQ(KResourceModule::LoadSyncFromStreamingAssets("BundleResources/ui/main.ab"), "x");
  // The third path climbs out of the install root towards the downloaded file; a plain join of
  // root and path could reach it.
  for (const char* bad : {"", "BundleResources/ui/only_downloaded.ab", "../data/luaframework/BundleResources/ui/only_downloaded.ab",
                          "/etc/hostname"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(KResourceModule::IsStreamingAssetsExists(bad));
    try {
      KResourceModule::LoadSyncFromStreamingAssets(bad);
      // Reached only when the load did not throw; without it a silent success would pass the test.
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Not exist StreamingAssets path: " + std::string(bad));
    }
  }
  EXPECT_EQ(KResourceModule::GetBuildPlatformName("BundleResources"), "BundleResources");
}

TEST_F(ResourceModuleTest, ModuleDrivesTheDisposalPassEachFrame) {
  // The fixture adds no frame hook of its own, so the disposal expected at the end depends on the
  // module being created here.
  KResourceModule* module = KResourceModule::Instance();
  EXPECT_EQ(KResourceModule::Instance(), module);
  // Finishes inside Init, so the loader is complete by the time AutoNew returns and can be
  // released at once.
  struct Sync : KavelEngine::KAbstractResourceLoader {
    void Init(const std::string& url, const std::vector<std::string>& args) override {
      KAbstractResourceLoader::Init(url, args);
      OnFinish(std::make_shared<int>(1));
    }
  };
  auto l = KavelEngine::KAbstractResourceLoader::AutoNew<Sync>("a");
  l->Release();
  // One unit past the interval, so that a pass is due whenever the last one ran.
  world.Advance(KavelEngine::KAbstractResourceLoader::GcIntervalTime() + 1);
  EXPECT_EQ(KavelEngine::KAbstractResourceLoader::GetCount<Sync>(), 0);
}

TEST_F(ResourceModuleTest, InitHandsTheManifestsArtBundlesToTheArtHookDownloadedCopyFirst) {
  // A bundle of one asset saying which copy it is.
  auto put = [](const std::string& root, const std::string& rel, const std::string& who) {
    engine::assets::BundleWriter w;
    // The manifest is looked up by its fixed asset name; every other bundle carries "who.txt",
    // whose text names the copy that was opened.
    w.Add(rel == "BundleResources" ? "AssetBundleManifest" : "who.txt", who);
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(root, "BundleResources/" + rel)));
  };
  put(roots.install(), "BundleResources",
      R"({"views/shop.prefab.ab": ["atlas/common.ab"], "atlas/common.ab": [], "sprites/things.ab": [],
          "textures/goods_101.ab": [], "textures/missing.ab": [], "fonts/main.ab": [], "myatlas/x.ab": []})");
  for (const char* b : {"views/shop.prefab.ab", "atlas/common.ab", "sprites/things.ab", "textures/goods_101.ab",
                        "fonts/main.ab", "myatlas/x.ab"})
    put(roots.install(), b, "shipped");
  // The only bundle present in both roots, so it alone shows which copy is preferred.
  put(roots.data(), "sprites/things.ab", "downloaded");

  // The bundles of the art folders, "myatlas/" not among them.
  EXPECT_EQ(KResourceModule::ArtBundles(),
            (std::vector<std::string>{"atlas/common.ab", "sprites/things.ab", "textures/goods_101.ab", "textures/missing.ab"}));
  std::vector<std::string> got;
  // Must be set before Init runs, because Init is what calls it.
  KResourceModule::ArtLoaded = [&](const std::vector<engine::assets::BundlePtr>& bundles) {
    for (const auto& b : bundles) {
      auto who = b->ReadBytes("who.txt");
      // The bundle's name contains its full path. 16 is the length of "BundleResources/", so a
      // name ending in "BundleResources/atlas/common.ab" is cut to "atlas/common.ab".
      got.push_back(b->name().substr(b->name().find("BundleResources/") + 16) + " " + (who ? *who : "?"));
    }
  };
  KResourceModule* module = KResourceModule::Instance();
  // No frame is stepped before the result is checked, so the routine has to reach the hook within
  // StartRoutine.
  module->StartRoutine(module->Init());
  // The art folders only, in the manifest's order; the missing one is left out (and logged).
  EXPECT_EQ(got, (std::vector<std::string>{"atlas/common.ab shipped", "sprites/things.ab downloaded",
                                           "textures/goods_101.ab shipped"}));
}

}  // namespace
