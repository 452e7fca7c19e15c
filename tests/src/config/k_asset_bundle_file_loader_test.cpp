/*
 * Writes small bundles into temporary install and data roots and checks how the file-based bundle
 * loader orders, shares, counts and disposes them. A load takes dependency names from the
 * manifest, loads those bundles first and then the one asked for, keeping the dependency loaders
 * in depLoaders. Loaders live in a pool keyed by path: Release drops a reference, and a later
 * DoGarbageCollect does the unloading. Async loads move on only as the world steps frames, so
 * those cases step before they look at results.
 */
#include "src/config/k_asset_bundle_file_loader.h"

#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/config/config_fixture.h"
#include "src/config/k_resource_module.h"

namespace {

using KavelEngine::AssetBundleHelper;
using KavelEngine::KAbstractResourceLoader;
using KavelEngine::KAssetBundleFileLoader;
using KavelEngine::LoaderMode;

class BundleFileLoaderTest : public ::testing::Test {
 protected:
  // A bundle of one asset "who.txt" saying which copy it is.
  void PutBundle(const std::string& root, const std::string& rel, const std::string& who) {
    engine::assets::BundleWriter w;
    w.Add("who.txt", who);
    // The joined path is dereferenced unchecked, so rel has to be one JoinUnder accepts. A failed
    // assertion here returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(root, "BundleResources/" + rel)));
  }
  // The manifest is itself a bundle, named like the folder it lies in, with one JSON asset mapping
  // each bundle path to the list of its dependencies.
  void PutManifest(const std::string& json) {
    engine::assets::BundleWriter w;
    w.Add("AssetBundleManifest", json);
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots.install(), "BundleResources/BundleResources")));
  }
  // Distinct placeholders tell a loader without a bundle from a bundle without a readable who.txt,
  // so a failed comparison shows which step went wrong.
  static std::string Who(const std::shared_ptr<KAssetBundleFileLoader>& l) {
    auto b = l->Bundle();
    if (!b) return "<none>";
    auto text = b->ReadBytes("who.txt");
    return text ? *text : "<unreadable>";
  }
  // Disposal of a bundle releases its dependencies, which a later pass disposes.
  static void CollectAll() {
    // The chains here are one level deep: one pass for the bundle, one for the dependencies it let
    // go, the rest in reserve. A deeper manifest would need more passes.
    for (int i = 0; i < 4; ++i) KAbstractResourceLoader::DoGarbageCollect();
  }
  void SetUp() override {
    // Array order matters: depLoaders follows it, so for the shop index 0 is common and index 1 is
    // the font.
    PutManifest(R"({"ui/shop.ab": ["atlas/common.ab", "fonts/main.ab"], "fonts/main.ab": [], "atlas/common.ab": []})");
    PutBundle(roots.install(), "ui/shop.ab", "shop");
    PutBundle(roots.install(), "atlas/common.ab", "common");
    PutBundle(roots.install(), "fonts/main.ab", "font");
  }
  engine::testing::World world;
  config_test::TempRoots roots;
};

TEST_F(BundleFileLoaderTest, SyncLoadsDependenciesFirstSharedAndCounted) {
  std::vector<std::string> order;
  // Loading common by itself first gives it a user other than the shop, which must then share this
  // loader instead of making a second one.
  auto common = KAssetBundleFileLoader::Load("atlas/common.ab", [&](bool ok, auto&) { if (ok) order.push_back("common"); });
  // The path differs in case from the manifest key and from the file on disk, yet has to find
  // both.
  auto shop = KAssetBundleFileLoader::Load("UI/Shop.ab", [&](bool ok, auto& b) {
    if (ok && b) order.push_back("shop");
  });
  ASSERT_TRUE(shop->IsCompleted());
  EXPECT_EQ(Who(shop), "shop");
  ASSERT_EQ(shop->depLoaders().size(), 2u);
  EXPECT_EQ(shop->depLoaders()[0], common);
  EXPECT_EQ(Who(shop->depLoaders()[1]), "font");
  EXPECT_EQ(order, (std::vector<std::string>{"common", "shop"}));
  // Two users hold common, this test and the shop's dependency list; the font has the shop alone.
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<KAssetBundleFileLoader>("atlas/common.ab"), 2);
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<KAssetBundleFileLoader>("fonts/main.ab"), 1);

  // The bundle goes with its last user; a dependency another user holds stays loaded.
  auto shopBundle = shop->Bundle();
  // The bundle pointers are kept so that loaded() can still be asked after their loaders are
  // disposed.
  auto fontBundle = shop->depLoaders()[1]->Bundle();
  shop->Release();
  CollectAll();
  EXPECT_FALSE(shopBundle->loaded());
  EXPECT_FALSE(fontBundle->loaded());
  EXPECT_TRUE(common->Bundle()->loaded());
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetBundleFileLoader>(), 1);
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<KAssetBundleFileLoader>("atlas/common.ab"), 1);
}

TEST_F(BundleFileLoaderTest, AsyncCompletesOnALaterFrameAfterItsDependencies) {
  bool called = false;
  auto shop = KAssetBundleFileLoader::Load("ui/shop.ab", [&](bool ok, auto& b) {
    called = true;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(b);
  }, LoaderMode::Async);
  // Load has already created the dependency loaders at this point, but nothing finishes inside the
  // call itself.
  EXPECT_FALSE(shop->IsCompleted());
  ASSERT_EQ(shop->depLoaders().size(), 2u);
  // The bound of 30 frames turns a stuck load into a failed assertion below instead of an endless
  // loop.
  for (int frame = 0; frame < 30 && !shop->IsCompleted(); ++frame) {
    world.StepFrames(1);
    if (shop->IsCompleted()) continue;
    EXPECT_FALSE(called);
  }
  ASSERT_TRUE(shop->IsCompleted());
  EXPECT_TRUE(called);
  for (auto& dep : shop->depLoaders()) EXPECT_TRUE(dep->IsCompleted() && dep->IsSuccess());
  // Equality is allowed because a dependency and its user may finish at the same moment.
  EXPECT_LE(shop->depLoaders()[0]->FinishTiming, shop->FinishTiming);
  EXPECT_EQ(Who(shop), "shop");
}

TEST_F(BundleFileLoaderTest, DownloadedCopyPreferredAtEveryCall) {
  auto first = KAssetBundleFileLoader::Load("ui/shop.ab");
  EXPECT_EQ(Who(first), "shop");
  // The first loader has to leave the pool, or the second Load would get it back together with the
  // installed copy.
  first->Release();
  CollectAll();
  PutBundle(roots.data(), "ui/shop.ab", "downloaded");
  EXPECT_EQ(*KAssetBundleFileLoader::AssetBundleFormatPath("ui/shop.ab"), roots.data() + "/BundleResources/ui/shop.ab");
  auto second = KAssetBundleFileLoader::Load("ui/shop.ab");
  EXPECT_EQ(Who(second), "downloaded");
  // The root is chosen for each bundle separately: only the shop was put in the data root, so its
  // dependency still comes from the install root.
  EXPECT_EQ(Who(second->depLoaders()[0]), "common");
  auto helper = AssetBundleHelper::LoadAssetBundleSync("BundleResources/ui/shop.ab");
  ASSERT_TRUE(helper);
  EXPECT_EQ(*helper->ReadBytes("who.txt"), "downloaded");
}

TEST_F(BundleFileLoaderTest, MissingOrUnsafeBundlesFailWithoutStoppingTheLoad) {
  PutManifest(R"({"ui/shop.ab": ["atlas/gone.ab", "fonts/main.ab"]})");
  // The loads below must see the manifest just written, whose first dependency has no file.
  KAssetBundleFileLoader::ClearData();
  for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
    auto shop = KAssetBundleFileLoader::Load("ui/shop.ab", {}, mode);
    world.StepFrames(20);
    ASSERT_TRUE(shop->IsCompleted());
    EXPECT_TRUE(shop->IsSuccess());
    // The failed dependency stays in the list in its error state while the shop itself succeeds.
    EXPECT_TRUE(shop->depLoaders()[0]->IsError());
    shop->Release();
    // Emptying the pool makes the Async round build new loaders rather than reuse the finished
    // Sync ones.
    CollectAll();
  }
  for (const char* bad : {"../outside.ab", "/etc/passwd", "ui\\shop.ab", "nothing.ab"}) {
    // Starting from true means that false below also proves the callback ran. It runs inside Load,
    // so capturing a loop local is enough.
    bool ok = true;
    auto l = KAssetBundleFileLoader::Load(bad, [&](bool isOk, auto&) { ok = isOk; });
    EXPECT_TRUE(l->IsError()) << bad;
    EXPECT_FALSE(ok) << bad;
    EXPECT_FALSE(AssetBundleHelper::LoadAssetBundleSync(bad)) << bad;
  }
  EXPECT_FALSE(AssetBundleHelper::LoadAssetBundleSync(""));
}

TEST_F(BundleFileLoaderTest, WithoutAManifestBundlesLoadAlone) {
  ASSERT_TRUE(engine::Files::Remove(roots.install() + "/BundleResources/BundleResources"));
  auto shop = KAssetBundleFileLoader::Load("ui/shop.ab");
  EXPECT_EQ(Who(shop), "shop");
  EXPECT_TRUE(shop->depLoaders().empty());
  EXPECT_FALSE(KAssetBundleFileLoader::Manifest());
}

TEST_F(BundleFileLoaderTest, DisposedWhileLoadingStillReleasesItsDependencies) {
  auto shop = KAssetBundleFileLoader::Load("ui/shop.ab", {}, LoaderMode::Async);
  ASSERT_FALSE(shop->IsCompleted());
  shop->Release();
  KAbstractResourceLoader::DoGarbageCollect();  // takes it out of the pool while it loads
  // A path no longer in the pool counts 0. The test's own shared pointer keeps the loader object
  // alive to be inspected.
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<KAssetBundleFileLoader>("ui/shop.ab"), 0);
  world.StepFrames(30);
  ASSERT_TRUE(shop->IsCompleted());
  EXPECT_FALSE(shop->IsSuccess());
  // Both outcomes are accepted, no bundle or one that was built late, but a late one must already
  // be unloaded.
  if (auto bundle = shop->Bundle()) {
    EXPECT_FALSE(bundle->loaded());
  }
  CollectAll();
  // Without the late disposal both dependencies would stay held (and loaded) for good.
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetBundleFileLoader>(), 0);
}

TEST_F(BundleFileLoaderTest, ForceDisposeAllUnloadsEverythingAndRereadsTheManifest) {
  auto shop = KAssetBundleFileLoader::Load("ui/shop.ab");
  auto shopBundle = shop->Bundle();
  ASSERT_TRUE(KAssetBundleFileLoader::Manifest());
  // The shop was never released, so this disposes loaders in spite of the references still held.
  KAbstractResourceLoader::ForceDisposeAll();
  EXPECT_FALSE(shopBundle->loaded());
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetBundleFileLoader>(), 0);
  EXPECT_FALSE(KAssetBundleFileLoader::Manifest());

  // A manifest changed on disk takes effect with the next load.
  PutManifest(R"({"ui/shop.ab": ["fonts/main.ab"]})");
  auto again = KAssetBundleFileLoader::Load("ui/shop.ab");
  // One dependency instead of the two from SetUp shows that the new manifest was read.
  ASSERT_EQ(again->depLoaders().size(), 1u);
  EXPECT_EQ(Who(again->depLoaders()[0]), "font");
}

}  // namespace
