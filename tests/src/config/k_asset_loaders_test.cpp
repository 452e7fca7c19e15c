/*
 * Drives the asset loaders end to end against small bundles written under a temporary install
 * root. The fixture writes a manifest and three bundles; the tests start loads, step the world's
 * frames so that asynchronous loads can progress, then look at callbacks, assets and loader
 * counts. Loaders are shared by path and counted through static functions, so a test that expects
 * a count of zero must first release its handles and run the collector.
 */
#include "src/config/k_asset_loaders.h"

#include <gtest/gtest.h>

#include "engine/testing/png.h"

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/config/app_engine.h"
#include "src/config/config_fixture.h"

namespace {

using engine::assets::AssetPtr;
using KavelEngine::KAbstractResourceLoader;
using KavelEngine::KAssetBundleFileLoader;
using KavelEngine::KAssetFileLoader;
using KavelEngine::KStaticAssetLoader;
using KavelEngine::KTextureLoader;
using KavelEngine::LoaderMode;

std::string Png(unsigned w, unsigned h) { return engine::testing::PngHeader(w, h); }

std::string TextOf(const AssetPtr& asset) {
  auto text = std::dynamic_pointer_cast<engine::assets::TextAsset>(asset);
  return text ? text->text() : "<none>";
}

class AssetLoadersTest : public ::testing::Test {
 protected:
  // The bundle's path and the name of the asset inside it are separate, so a test can build a
  // bundle whose content does not match its file name. A failing ASSERT_TRUE leaves only this
  // helper; the calling test goes on.
  void Put(const std::string& rel, const std::string& name, const std::string& bytes) {
    engine::assets::BundleWriter w;
    w.Add(name, bytes);
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots.install(), "BundleResources/" + rel)));
  }
  void SetUp() override {
    KavelEngine::AppEngine::ResetForTests();
    // The manifest is itself a bundle, at BundleResources/BundleResources. Its one entry makes
    // hello.txt.ab depend on atlas/common.ab, which is where the single dependency loader checked
    // below comes from.
    Put("BundleResources", "AssetBundleManifest", R"({"texts/hello.txt.ab": ["atlas/common.ab"]})");
    Put("texts/hello.txt.ab", "Texts/Hello.txt", "hello");
    Put("atlas/common.ab", "common.txt", "common");
    Put("notice/bg.png.ab", "NoticeBackgrounds/bg.png", Png(4, 2));
  }
  // Repeats the pass so that loaders let go by the disposal of another loader are collected too:
  // releasing a static loader has to bring down the asset file and bundle loaders beneath it.
  static void CollectAll() {
    for (int i = 0; i < 6; ++i) KAbstractResourceLoader::DoGarbageCollect();
  }
  engine::testing::World world;
  config_test::TempRoots roots;
};

TEST(AssetNames, BundlePathsNameTheirAssetAndBuiltinPath) {
  // The asset name is the last path part in lower case without ".ab"; the built-in path keeps its
  // folders and case and loses one extension of its last part. So "EFX/Smoke.prefab" keeps
  // ".prefab" in the first and loses it in the second, and the dot in "dir.v2" does not count as
  // an extension.
  struct Case {
    const char* path;
    const char* asset;
    const char* builtin;
  } cases[] = {
      {"Thing/House.prefab.ab", "house.prefab", "Thing/House.prefab"},
      {"EFX/Smoke.prefab", "smoke.prefab", "EFX/Smoke"},
      {"plain", "plain", "plain"},
      {"dir.v2/plain", "plain", "dir.v2/plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KAssetFileLoader::AssetNameOf(c.path), c.asset) << c.path;
    EXPECT_EQ(KAssetFileLoader::BuiltinPathOf(c.path), c.builtin) << c.path;
  }
}

TEST_F(AssetLoadersTest, SharedStaticLoaderCallsBackInOrderAndKeepsTheAssetUntilBothRelease) {
  std::vector<int> calls;
  auto a = KStaticAssetLoader::Load("texts/hello.txt.ab", [&](bool ok, const AssetPtr& x) {
    EXPECT_TRUE(ok);
    EXPECT_EQ(TextOf(x), "hello");
    calls.push_back(1);
  });
  auto b = KStaticAssetLoader::Load("texts/hello.txt.ab", [&](bool ok, const AssetPtr&) { if (ok) calls.push_back(2); });
  EXPECT_EQ(a, b);
  // The bundle is already on disk, yet an asynchronous load must not call back from inside Load;
  // both callbacks wait for the frames stepped next.
  EXPECT_TRUE(calls.empty());
  world.StepFrames(20);
  ASSERT_TRUE(a->IsCompleted());
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  AssetPtr asset = a->TheAsset();
  EXPECT_EQ(asset->name(), "Hello (TextAsset)~texts/hello.txt.ab");
  ASSERT_EQ(a->depLoaders().size(), 1u);
  EXPECT_TRUE(a->assetBundle());

  a->Release();
  CollectAll();
  // b still holds the shared loader, so six passes after a's release must leave the asset loaded.
  EXPECT_FALSE(asset->unloaded());
  b->Release();
  CollectAll();
  EXPECT_TRUE(asset->unloaded());
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetFileLoader>(), 0);
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetBundleFileLoader>(), 0);
}

TEST_F(AssetLoadersTest, SyncLoadsFinishInsideLoadAndJoinAnAsyncLoadInProgress) {
  bool called = false;
  auto sync = KStaticAssetLoader::Load("notice/bg.png.ab", [&](bool ok, const AssetPtr&) { called = ok; }, LoaderMode::Sync);
  EXPECT_TRUE(called);
  called = false;
  KStaticAssetLoader::Load("notice/bg.png.ab", [&](bool ok, const AssetPtr&) { called = ok; }, LoaderMode::Async);
  EXPECT_TRUE(called) << "a finished loader calls back before Load returns";

  auto async = KStaticAssetLoader::Load("texts/hello.txt.ab", {}, LoaderMode::Async);
  called = false;
  auto joined = KStaticAssetLoader::Load("texts/hello.txt.ab", [&](bool ok, const AssetPtr&) { called = ok; }, LoaderMode::Sync);
  EXPECT_EQ(joined, async);
  // A Sync request that joins a running asynchronous load does not finish it on the spot; the
  // shared loader still needs frames.
  EXPECT_FALSE(joined->IsCompleted());
  world.StepFrames(20);
  EXPECT_TRUE(called);
}

TEST_F(AssetLoadersTest, TextureLoaderDescribesItsTextureAndRefusesOtherKinds) {
  std::shared_ptr<engine::assets::TextureAsset> got;
  auto tex = KTextureLoader::Load("notice/bg.png.ab", [&](bool, const auto& t) { got = t; });
  world.StepFrames(20);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width(), 4);
  EXPECT_EQ(tex->Desc(), "4*2-8-");
  EXPECT_EQ(tex->Asset(), got);

  // Starts as true, so the false expected below proves that the callback ran and was given a null
  // texture.
  bool ok = true;
  auto text = KTextureLoader::Load("texts/hello.txt.ab", [&](bool, const auto& t) { ok = t != nullptr; });
  world.StepFrames(20);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(text->Asset());
}

TEST_F(AssetLoadersTest, MissingBundlesAndAssetsFinishInError) {
  // This bundle can be opened but holds "other.txt" rather than the asset its path calls for, a
  // different failure from a bundle that does not exist.
  Put("texts/empty.txt.ab", "other.txt", "x");
  for (const char* path : {"texts/none.txt.ab", "texts/empty.txt.ab", "../escape.ab"}) {
    for (LoaderMode mode : {LoaderMode::Sync, LoaderMode::Async}) {
      bool ok = true;
      // ok ends up false only if the callback ran with neither a success flag nor an asset.
      auto l = KAssetFileLoader::Load(path, [&](bool isOk, const AssetPtr& a) { ok = isOk || a; }, mode);
      world.StepFrames(20);
      EXPECT_TRUE(l->IsCompleted() && l->IsError()) << path;
      EXPECT_FALSE(ok) << path;
      // Without the release and collection, the Async round could be handed the finished loader of
      // the Sync round for the same path.
      l->Release();
      CollectAll();
    }
  }
}

TEST_F(AssetLoadersTest, ReleaseBeforeTheBundleArrivedFinishesWithoutTheAsset) {
  auto l = KAssetFileLoader::Load("texts/hello.txt.ab");
  // The only reference goes before any frame has run; the load must still reach completion, with
  // no asset, and leave nothing behind in the counts.
  l->Release();
  world.StepFrames(20);
  EXPECT_TRUE(l->IsCompleted());
  EXPECT_FALSE(l->Asset());
  CollectAll();
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetFileLoader>(), 0);
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetBundleFileLoader>(), 0);
}

TEST_F(AssetLoadersTest, BuiltinModeReadsTheResourcesFolder) {
  ASSERT_TRUE(engine::Files::WriteAtomic(roots.install() + "/Resources/AppConfigs", "[KavelEngine]\nIsLoadAssetBundle = 0\n"));
  ASSERT_TRUE(engine::Files::WriteAtomic(roots.install() + "/Resources/Texts/Hello.txt", "built-in"));
  // SetUp made its reset before AppConfigs existed, so another one is needed after the file is
  // written.
  KavelEngine::AppEngine::ResetForTests();
  auto l = KAssetFileLoader::Load("Texts/Hello.txt.ab", {}, LoaderMode::Sync);
  ASSERT_TRUE(l->IsSuccess());
  EXPECT_FALSE(l->IsLoadAssetBundle);
  EXPECT_FALSE(l->assetBundle);
  // The bundle made in SetUp says "hello", so this text proves that the Resources folder was the
  // source.
  EXPECT_EQ(TextOf(l->Asset()), "built-in");
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetBundleFileLoader>(), 0);
}

}  // namespace
