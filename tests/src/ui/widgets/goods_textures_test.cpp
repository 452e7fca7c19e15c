/*
 * Tests the loaders that find goods pictures by building a bundle path from a group and a name.
 * The fixture writes small one-asset bundles into a temporary install folder, and each request
 * passes a callback that records the texture it receives. The tests tell three outcomes apart: a
 * texture, an answer without a texture, and no answer at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/testing/png.h"

#include "engine/assets/bundle_writer.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/config/app_engine.h"
#include "src/config/config_fixture.h"
#include "src/ui/widgets/goods_textures.h"
#include "src/ui/window/ui_assets.h"

namespace {

std::string Png(unsigned w, unsigned h) { return engine::testing::PngHeader(w, h); }

class GoodsTextureTest : public ::testing::Test {
 protected:
  // The engine is reset and an empty manifest is written before each test, so a loader finds a
  // manifest in the fresh install folder.
  void SetUp() override {
    KavelEngine::AppEngine::ResetForTests();
    Put("BundleResources", "AssetBundleManifest", "{}");
  }
  // Stores one asset under its name in a bundle at the given path below BundleResources.
  void Put(const std::string& rel, const std::string& name, const std::string& bytes) {
    engine::assets::BundleWriter w;
    w.Add(name, bytes);
    ASSERT_TRUE(w.WriteTo(*engine::Files::JoinUnder(roots.install(), "BundleResources/" + rel)));
  }
  // The path comes from the function under test, so the files land where the loaders look; the
  // literal path in the first test pins the scheme itself.
  void PutGoods(const std::string& group, const std::string& asset) {
    Put(Utility::GoodsBundlePath(group, asset), asset, Png(8, 8));
  }
  // Null textures are recorded too, so the size of got counts the answers and not the successes.
  Utility::GoodsTextureCallback Record() {
    return [this](const std::shared_ptr<engine::assets::TextureAsset>& t) { got.push_back(t); };
  }
  engine::testing::World world;
  config_test::TempRoots roots;
  std::vector<std::shared_ptr<engine::assets::TextureAsset>> got;
};

TEST_F(GoodsTextureTest, PathsFollowTheGroupAndNameScheme) {
  const std::string ext = UIAssets::BundleExt();
  EXPECT_EQ(Utility::GoodsBundlePath("Sprite", "1234fs.png"), "goodssprite_sprite/1234fs.png" + ext);
  PutGoods("Sprite", "1234fs.png");
  PutGoods("Package", "Boxb.png");
  PutGoods("Gift", "77.png");
  // The three loaders turn 1234 into 1234fs.png, Box with false into Boxb.png, and 77 into 77.png.
  // No frame is stepped, so the callbacks must have run inside the calls.
  Utility::GetGoodsSprite(1234, Record());
  Utility::GetGoodsPackageSprite("Box", false, Record());
  Utility::GetGoodsGiftSprite(77, Record());
  ASSERT_EQ(got.size(), 3u);
  for (auto& t : got) EXPECT_NE(t, nullptr);
}

TEST_F(GoodsTextureTest, CachedTexturesAnswerAtOnceAndFailuresRetry) {
  Utility::GetGoodsSprite(5, Record());
  EXPECT_TRUE(got.empty());  // not loadable: never called back
  PutGoods("Sprite", "5fs.png");
  // The earlier failure must not be remembered: the same id loads once its bundle exists.
  Utility::GetGoodsSprite(5, Record());
  ASSERT_EQ(got.size(), 1u);
  ASSERT_NE(got[0], nullptr);
  // Cached: the bundle file is no longer needed.
  std::filesystem::remove_all(roots.install() + "/BundleResources/goodssprite_sprite");
  Utility::GetGoodsSprite(5, Record());
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], got[0]);
}

TEST_F(GoodsTextureTest, EmptyAndUnsafeNamesAnswerWithoutATexture) {
  // Unlike a missing file, these names get an immediate answer with null. The list covers an empty
  // name, a step to the parent folder, a path separator and a dot.
  for (const char* name : {"", "../x", "a/b", "box.f"}) {
    got.clear();
    Utility::GetGoodsPackageSprite(name, true, Record());
    ASSERT_EQ(got.size(), 1u) << name;
    EXPECT_EQ(got[0], nullptr) << name;
  }
  Utility::GetGoodsSprite(1, nullptr);  // no callback: nothing happens
}

TEST_F(GoodsTextureTest, GuardedLoadersReportMissingResources) {
  // ok starts as true, so a false value can come from nowhere but the callback.
  bool called = false, ok = true;
  EXPECT_EQ(Utility::KTextureLoaderWrapper("none/missing.png.ab", [&](bool isOk, const auto&) { called = true, ok = isOk; }),
            nullptr);
  EXPECT_TRUE(called);
  EXPECT_FALSE(ok);
  // Cleared so that the second loader has to make its own call.
  called = false;
  EXPECT_EQ(Utility::KAssetBundleFileLoaderWrapper("none/missing.ab", [&](bool isOk, const auto&) { called = true, ok = isOk; }),
            nullptr);
  EXPECT_TRUE(called);
  EXPECT_EQ(Utility::KStaticAssetLoaderWrapper("none/missing.ab"), nullptr);
}

}  // namespace
