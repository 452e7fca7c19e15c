/*
 * Exercises the loader that builds bundles from bytes in memory, the parser and fetch loader it
 * works with, and the typed loaders that take a single asset out of a bundle. A load starts its
 * dependencies, reads the bytes, then hands them to KAssetBundleParser, which builds the bundle at
 * once or over later frames depending on its static Mode. The typed loaders add further levels on
 * top, each holding references to what it uses. Cases write bundles into temporary roots, step
 * frames until callbacks have run, then release and collect to see that nothing stays held.
 */
#include "src/config/k_asset_bundle_loader.h"

#include <gtest/gtest.h>

#include "engine/testing/png.h"

#include "engine/assets/bundle_writer.h"
#include "engine/core/app.h"
#include "engine/core/files.h"
#include "engine/testing/world.h"
#include "src/config/app_engine.h"
#include "src/config/config_fixture.h"
#include "src/config/k_typed_asset_loaders.h"

namespace {

using KavelEngine::CAssetBundleParserMode;
using KavelEngine::HotBytesLoader;
using KavelEngine::KAbstractResourceLoader;
using KavelEngine::KAssetBundleLoader;
using KavelEngine::KAssetBundleParser;
using KavelEngine::KWWWLoader;
using KavelEngine::LoaderMode;

// Assets go in by the order given, which the shader case relies on when it expects the first one.
// A failed Finish comes back as an empty string.
std::string BundleBytes(const std::vector<std::pair<std::string, std::string>>& assets) {
  engine::assets::BundleWriter w;
  for (auto& [name, bytes] : assets) w.Add(name, bytes);
  auto bytes = w.Finish();
  return bytes ? *bytes : std::string();
}

std::string Who(const engine::assets::BundlePtr& b) {
  if (!b) return "<none>";
  auto text = b->ReadBytes("who.txt");
  return text ? *text : "<unreadable>";
}

class InMemoryBundleTest : public ::testing::Test {
 protected:
  // An existing file at the path is replaced, which later cases use to swap the manifest or spoil
  // a bundle. The joined path is dereferenced unchecked, so rel has to be one JoinUnder accepts.
  void Put(const std::string& root, const std::string& rel, const std::vector<std::pair<std::string, std::string>>& assets) {
    ASSERT_TRUE(engine::Files::WriteAtomic(*engine::Files::JoinUnder(root, "BundleResources/" + rel), BundleBytes(assets)));
  }
  void SetUp() override {
    // Parser mode, bytes filter and event lists are static and outlive a test, and the handlers
    // put there capture test locals by reference. The reset therefore comes before anything is
    // loaded.
    KavelEngine::AppEngine::ResetForTests();
    Put(roots.install(), "BundleResources",
        {{"AssetBundleManifest", R"({"ui/shop.ab": ["atlas/common.ab"], "atlas/common.ab": []})"}});
    Put(roots.install(), "ui/shop.ab", {{"who.txt", "shop"}});
    Put(roots.install(), "atlas/common.ab", {{"who.txt", "common"}});
  }
  engine::testing::World world;
  config_test::TempRoots roots;
};

TEST_F(InMemoryBundleTest, LoadsDependenciesThenBytesThenBundleWithProgressHalfWay) {
  // With the parser spread over frames there is a moment when the bytes are in but the bundle is
  // not, which the progress check needs.
  KAssetBundleParser::Mode = CAssetBundleParserMode::Async;
  std::vector<std::string> started;
  // The event passes the path as the caller wrote it, so the shop is reported in mixed case and
  // its dependency as the manifest spells it.
  KAssetBundleLoader::NewAssetBundleLoaderEvent().push_back([&](const std::string& p) { started.push_back(p); });
  engine::assets::BundlePtr got;
  auto shop = KAssetBundleLoader::Load("UI/Shop.ab", [&](bool ok, const engine::assets::BundlePtr& b) {
    EXPECT_TRUE(ok);
    got = b;
  });
  EXPECT_FALSE(shop->IsCompleted());
  bool sawHalf = false;
  for (int frame = 0; frame < 40 && !shop->IsCompleted(); ++frame) {
    world.StepFrames(1);
    // A parser exists only once the bytes have arrived, and from then on half of the progress is
    // done. The completed state is left out because it reports 1.
    if (!shop->IsCompleted() && shop->BundleParser) {
      EXPECT_GE(shop->Progress(), 0.5f);
      sawHalf = true;
    }
  }
  ASSERT_TRUE(shop->IsCompleted());
  EXPECT_TRUE(sawHalf) << "the bytes arrive a frame before the bundle is built";
  EXPECT_EQ(shop->Progress(), 1.0f);
  EXPECT_EQ(Who(got), "shop");
  ASSERT_EQ(shop->depLoaders().size(), 1u);
  EXPECT_EQ(Who(shop->depLoaders()[0]->Bundle()), "common");
  EXPECT_LE(shop->depLoaders()[0]->FinishTiming, shop->FinishTiming);
  // Starting and finishing run in opposite orders: the shop announces itself before its dependency
  // but completes no earlier than it.
  EXPECT_EQ(started, (std::vector<std::string>{"UI/Shop.ab", "atlas/common.ab"}));

  // Disposal unloads the bundle and releases the dependency, which the next pass disposes.
  shop->Release();
  // The pointer in got outlives the loader, so the unloading can be seen on the bundle itself.
  for (int i = 0; i < 4; ++i) KAbstractResourceLoader::DoGarbageCollect();
  EXPECT_FALSE(got->loaded());
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetBundleLoader>(), 0);
}

TEST_F(InMemoryBundleTest, SyncWithoutDependenciesFinishesInsideLoadFromTheDownloadedCopy) {
  Put(roots.data(), "atlas/common.ab", {{"who.txt", "downloaded"}});
  // No frame is stepped: with no dependency to wait for and the parser in its default mode,
  // everything happens within the call.
  auto common = KAssetBundleLoader::Load("atlas/common.ab", {}, LoaderMode::Sync);
  ASSERT_TRUE(common->IsCompleted());
  EXPECT_TRUE(common->depLoaders().empty());
  EXPECT_EQ(Who(common->Bundle()), "downloaded");
}

TEST_F(InMemoryBundleTest, UnreadableBytesFireTheErrorEventAndFinishInError) {
  Put(roots.install(), "broken.ab", {});
  ASSERT_TRUE(engine::Files::WriteAtomic(*engine::Files::JoinUnder(roots.install(), "BundleResources/broken.ab"), "not a zip"));
  std::vector<std::string> failed;
  // The handler stays registered for the whole test, so each case clears the list before it loads.
  KAssetBundleLoader::AssetBundlerLoaderErrorEvent().push_back([&](KAssetBundleLoader& l) { failed.push_back(l.Url); });
  struct Case {
    const char* path;
    bool errorEvent;  // the bytes could not be read (as opposed to read but not a bundle)
  } cases[] = {{"missing.ab", true}, {"../outside.ab", true}, {"broken.ab", false}};
  for (const Case& c : cases) {
    failed.clear();
    bool called = false, ok = true;
    auto loader = KAssetBundleLoader::Load(c.path, [&](bool isOk, const engine::assets::BundlePtr&) {
      called = true;
      ok = isOk;
    }, LoaderMode::Sync);
    world.StepFrames(3);
    EXPECT_TRUE(called) << c.path;
    EXPECT_FALSE(ok) << c.path;
    EXPECT_TRUE(loader->IsError()) << c.path;
    // For broken.ab the read succeeds and only the build fails, so the loader ends in error with 0
    // events; the two paths that give no bytes raise 1 each.
    EXPECT_EQ(failed.size(), c.errorEvent ? 1u : 0u) << c.path;
  }
}

TEST_F(InMemoryBundleTest, ParserAppliesTheBytesFilterAndUnloadsWhatItBuildsAfterDisposal) {
  std::string seenPath;
  // What the filter returns is what gets built. Returning the bytes unchanged keeps the bundle
  // readable while the path is recorded.
  KAssetBundleParser::BundleBytesFilter = [&](const std::string& path, std::string bytes) {
    seenPath = path;
    return bytes;
  };
  engine::assets::BundlePtr called;
  auto sync = KAssetBundleParser::Create("x.ab", BundleBytes({{"who.txt", "x"}}),
                                         [&](const engine::assets::BundlePtr& b) { called = b; });
  EXPECT_TRUE(sync->IsFinished);
  EXPECT_EQ(Who(called), "x");
  EXPECT_EQ(seenPath, "x.ab");

  KAssetBundleParser::Mode = CAssetBundleParserMode::Async;
  // Read before Create, because each parser takes the current value and moves the counter on: at
  // 3, the parser gets priority 3 and the counter becomes 4.
  int priority = KAssetBundleParser::_autoPriority;
  bool calledBack = false;
  auto async = KAssetBundleParser::Create("y.ab", BundleBytes({{"who.txt", "y"}}),
                                          [&](const engine::assets::BundlePtr&) { calledBack = true; });
  EXPECT_EQ(async->Priority, priority);
  EXPECT_EQ(KAssetBundleParser::_autoPriority, priority + 1);
  EXPECT_FALSE(async->IsFinished);
  // Disposing does not cancel a running build. It still finishes and sets Bundle, but the callback
  // is skipped and the bundle is unloaded straight away.
  async->Dispose(true);
  world.StepFrames(5);
  ASSERT_TRUE(async->IsFinished);
  EXPECT_FALSE(calledBack);
  ASSERT_TRUE(async->Bundle);
  EXPECT_FALSE(async->Bundle->loaded());
}

TEST_F(InMemoryBundleTest, HotBytesLoaderReadsAsyncThroughTheFetchLoader) {
  std::vector<std::string> fetched;
  KWWWLoader::WWWFinishCallback().push_back([&](const std::string& url) { fetched.push_back(url); });
  auto bytes = HotBytesLoader::Load("ui/shop.ab", LoaderMode::Async);
  EXPECT_FALSE(bytes->IsCompleted());
  world.StepFrames(5);
  ASSERT_TRUE(bytes->IsSuccess());
  // The raw file content is compared, so this relies on BundleBytes giving the same bytes each
  // time for the same assets.
  EXPECT_EQ(*bytes->Bytes(), BundleBytes({{"who.txt", "shop"}}));
  ASSERT_EQ(fetched.size(), 1u);
  // The loader was given a relative bundle path; the fetch below it works on a full URL with a
  // scheme.
  EXPECT_TRUE(fetched[0].starts_with("file://"));
  ASSERT_TRUE(bytes->_wwwLoader);
  EXPECT_EQ(bytes->_wwwLoader->Desc(), KWWWLoader::SizeDesc(bytes->Bytes()->size()));

  auto missing = HotBytesLoader::Load("nothing.ab", LoaderMode::Async);
  world.StepFrames(2);
  EXPECT_TRUE(missing->IsCompleted());
  EXPECT_TRUE(missing->IsError());
}

TEST_F(InMemoryBundleTest, FetchLoaderReadsLocalFilesOnlyInsideTheResourceRoots) {
  // The text begins with the install root and leaves it only through the "..", so comparing
  // prefixes without resolving the path would let it pass.
  std::string outside = roots.install() + "/../secret.txt";
  ASSERT_TRUE(engine::Files::WriteAtomic(outside, "secret"));
  auto refused = KWWWLoader::Load("file://" + outside);
  auto allowed = KWWWLoader::Load("file://" + roots.install() + "/BundleResources/ui/shop.ab");
  world.StepFrames(3);
  EXPECT_TRUE(refused->IsCompleted());
  EXPECT_TRUE(refused->IsError());
  EXPECT_FALSE(refused->Bytes());
  EXPECT_TRUE(allowed->IsSuccess());
  EXPECT_GT(allowed->Size(), 0u);
  // The file lies beside the install root, not in it, so the test removes it itself.
  engine::Files::Remove(outside);
}

TEST_F(InMemoryBundleTest, DisposedWhileLoadingStillReleasesItsDependencies) {
  auto shop = KAssetBundleLoader::Load("ui/shop.ab");
  ASSERT_FALSE(shop->IsCompleted());
  shop->Release();
  // The loader leaves the pool while it still runs; the frames that follow let it finish and
  // dispose itself.
  KAbstractResourceLoader::DoGarbageCollect();
  world.StepFrames(30);
  ASSERT_TRUE(shop->IsCompleted());
  EXPECT_FALSE(shop->IsSuccess());
  for (int i = 0; i < 4; ++i) KAbstractResourceLoader::DoGarbageCollect();
  // The passes have to empty all three pools, since a bundle loader left undisposed would keep its
  // bytes loader and fetch loader held as well.
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KAssetBundleLoader>(), 0);
  EXPECT_EQ(KAbstractResourceLoader::GetCount<HotBytesLoader>(), 0);
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KWWWLoader>(), 0);
}

TEST(FetchLoaderSize, DescribesKilobytesAsAnExactDecimal) {
  struct Case {
    std::size_t bytes;
    // The size is divided by 1024 and written without rounding. That always ends, as 1024 is a
    // power of two: 1000 / 1024 = 0.9765625, and 3145728 / 1024 = 3072.
    const char* desc;
  } cases[] = {{0, "0K"}, {1024, "1K"}, {1536, "1.5K"}, {1000, "0.9765625K"}, {1, "0.0009765625K"}, {3 * 1024 * 1024, "3072K"}};
  for (const Case& c : cases) EXPECT_EQ(KWWWLoader::SizeDesc(c.bytes), c.desc) << c.bytes;
}

// ---- typed loaders ----

class TypedLoadersTest : public InMemoryBundleTest {
 protected:
  void SetUp() override {
    // The base setup runs first because the lines below overwrite its manifest. An empty one gives
    // these bundles no dependencies.
    InMemoryBundleTest::SetUp();
    Put(roots.install(), "BundleResources", {{"AssetBundleManifest", "{}"}});
    // The bundle path is lower case while the asset inside keeps mixed case, so finding the asset
    // cannot depend on an exact match.
    Put(roots.install(), "audio/click.mp3.ab", {{"Audio/click.mp3", R"({"name": "click", "length": 0.5})"}});
    Put(roots.install(), "texts/note.txt.ab", {{"Texts/note.txt", "note"}});
    // Two assets, so the shader case can tell that the first is taken.
    Put(roots.install(), "shaders/glow.ab", {{"Glow.shader", "shader source"}, {"other.txt", "x"}});
    Put(roots.install(), "thing/tree.prefab.ab", {{"Thing/tree.prefab", R"({"name": "Tree", "children": [{"name": "Leaf"}]})"}});
    // One property per line, name then type. A material may set only what its shader declares
    // here.
    Put(roots.install(), "shaders/tint.ab", {{"Tint.shader", "_Tint color\n_MainTex texture\n_Power range\n"}});
    Put(roots.install(), "tex/glow.png.ab", {{"Tex/glow.png", Png(4, 2)}});
  }
  // The header of a 4 by 2 picture: enough for its size.
  static std::string Png(unsigned w, unsigned h) { return engine::testing::PngHeader(w, h); }
  static void CollectAll() {
    // Typed loaders stand above the asset file and bundle loaders, and each level is let go only
    // when the one above is disposed, hence more passes than for plain bundles.
    for (int i = 0; i < 6; ++i) KAbstractResourceLoader::DoGarbageCollect();
  }
};

TEST_F(TypedLoadersTest, TypedLoadersGiveTheirKindOrNone) {
  std::shared_ptr<engine::assets::AudioClipAsset> clip;
  auto audio = KavelEngine::KAudioLoader::Load("audio/click.mp3.ab", [&](bool ok, const auto& c) {
    EXPECT_TRUE(ok);
    clip = c;
  });
  bool spriteOk = false;
  // A real texture to begin with, so that finding null afterwards proves the callback overwrote
  // it.
  std::shared_ptr<engine::assets::TextureAsset> sprite = std::make_shared<engine::assets::TextureAsset>("x", 1, 1);
  // A text asset asked for as a sprite: success reports that the load went through, and the null
  // result that the kind did not fit.
  auto wrong = KavelEngine::KSpriteLoader::Load("texts/note.txt.ab", [&](bool ok, const auto& s) {
    spriteOk = ok;
    sprite = s;
  });
  std::shared_ptr<engine::assets::TextAsset> font;
  auto fontLoader = KavelEngine::KFontLoader::Load("texts/note.txt.ab", [&](bool, const auto& f) { font = f; });
  world.StepFrames(20);
  ASSERT_TRUE(clip);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(audio->ResultAudioClip(), clip);
  EXPECT_TRUE(spriteOk) << "the loader itself succeeded";
  EXPECT_FALSE(sprite) << "but the asset is no picture";
  ASSERT_TRUE(font);
  EXPECT_EQ(font->text(), "note");
  // The sprite and font loaders of one path share one asset file loader.
  EXPECT_EQ(wrong->AssetFileBridge, fontLoader->AssetFileBridge);
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<KavelEngine::KAssetFileLoader>("texts/note.txt.ab"), 2);
}

TEST_F(TypedLoadersTest, ShaderIsTheBundlesFirstAssetAndOutlivesTheBundle) {
  std::shared_ptr<engine::assets::TextAsset> got;
  auto shader = KavelEngine::KShaderLoader::Load("shaders/glow.ab", [&](bool ok, const auto& s) {
    EXPECT_TRUE(ok);
    got = s;
  });
  world.StepFrames(10);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->text(), "shader source");
  EXPECT_EQ(shader->Desc(), "Glow");
  CollectAll();
  // The shader loader is still held here, so the bundle loader can only be gone because the shader
  // loader released it after reading the asset.
  EXPECT_EQ(KAbstractResourceLoader::GetCount<KavelEngine::KAssetBundleFileLoader>(), 0) << "bundle released once read";
  EXPECT_EQ(got->text(), "shader source");
  shader->Release();
  CollectAll();
  // Releasing the loader unloads the asset even though the test still has a pointer to it; the
  // pointer stays valid and reports the state.
  EXPECT_TRUE(got->unloaded());

  bool ok = true;
  // The returned loader is not kept, yet the callback still arrives in a later frame, so ok has to
  // live until the stepping is over.
  KavelEngine::KShaderLoader::Load("shaders/none.ab", [&](bool isOk, const auto&) { ok = isOk; });
  world.StepFrames(10);
  EXPECT_FALSE(ok) << "a missing shader finishes in error";
}

TEST_F(TypedLoadersTest, MaterialTakesItsShadersPropertiesAndLoadedTextures) {
  Put(roots.install(), "materials/glow.mat.ab",
      {{"Materials/glow.mat", R"j({"MaterialName": "Glow", "ShaderName": "Tint", "ShaderPath": "shaders/tint.ab",
          "Props": [{"Type": 1, "PropName": "_Tint", "PropValue": "RGBA(1, 0.5, 0, 1)"},
                    {"Type": 2, "PropName": "_Power", "PropValue": "2.5"},
                    {"Type": 2, "PropName": "_NotDeclared", "PropValue": "1"},
                    {"Type": 0, "PropName": "_MainTex", "PropValue": "tex/glow.png.ab|2|1|0.5|0"},
                    {"Type": 0, "PropName": "_Missing", "PropValue": "tex/none.png.ab"},
                    {"Type": 4, "PropName": "_RT", "PropValue": "x"}]})j"}});
  engine::assets::MaterialPtr got;
  auto loader = KavelEngine::KMaterialLoader::Load("materials/glow.mat.ab", [&](bool ok, const auto& m) {
    EXPECT_TRUE(ok);
    got = m;
  });
  world.StepFrames(40);
  ASSERT_TRUE(got);
  // The description is the shader's name, not the material's.
  EXPECT_EQ(loader->Desc(), "Tint");
  EXPECT_EQ(got->name(), "Glow");
  EXPECT_EQ(got->shader().name, "Tint");
  EXPECT_EQ(got->GetColor("_Tint"), (engine::Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(got->GetFloat("_Power"), 2.5f);
  // The value 1 was given, but the tint shader has no such property, so it is dropped.
  EXPECT_FALSE(got->GetFloat("_NotDeclared"));
  // The texture value splits at the bars into a path and two pairs: "tex/glow.png.ab|2|1|0.5|0"
  // gives {2, 1} and {0.5, 0}.
  EXPECT_EQ(got->GetTexture("_MainTex"), (engine::assets::MaterialTexture{"tex/glow.png.ab", {2, 1}, {0.5f, 0}}));
  EXPECT_FALSE(got->GetTexture("_Missing")) << "a texture that did not load is not set";
  // The material loader keeps its texture loaders after it completes, because the material goes on
  // using the textures.
  EXPECT_GT(KAbstractResourceLoader::GetRefCount<KavelEngine::KTextureLoader>("tex/glow.png.ab"), 0);
  loader->Release();
  CollectAll();
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<KavelEngine::KTextureLoader>("tex/glow.png.ab"), 0)
      << "the texture loaders go with the material loader";

  // Without a shader asset the built-in shader of the name serves, else "Diffuse".
  Put(roots.install(), "materials/plain.mat.ab",
      {{"Materials/plain.mat", R"j({"MaterialName": "Plain", "ShaderName": "Nowhere", "ShaderPath": "shaders/none.ab",
          "Props": [{"Type": 1, "PropName": "_Color", "PropValue": "RGBA(0,0,0,1)"}]})j"}});
  engine::assets::MaterialPtr plain;
  KavelEngine::KMaterialLoader::Load("materials/plain.mat.ab", [&](bool, const auto& m) { plain = m; });
  world.StepFrames(40);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->shader().name, "Diffuse");
  EXPECT_EQ(plain->GetColor("_Color"), (engine::Color{0, 0, 0, 1}));

  // A missing or malformed material finishes in error.
  Put(roots.install(), "materials/bad.mat.ab", {{"Materials/bad.mat", "{\"Props\": 3}"}});
  // The first has a number where the property list belongs, the second has no file at all; both
  // must end the same way.
  for (const char* path : {"materials/bad.mat.ab", "materials/none.mat.ab"}) {
    // The called flag tells a callback reporting failure from one that never came.
    bool ok = true, called = false;
    KavelEngine::KMaterialLoader::Load(path, [&](bool isOk, const auto& m) {
      ok = isOk;
      called = true;
      EXPECT_FALSE(m);
    });
    world.StepFrames(20);
    EXPECT_TRUE(called) << path;
    EXPECT_FALSE(ok) << path;
  }
}

TEST_F(TypedLoadersTest, InstanceLoaderMakesANewCopyPerCallAndDestroysItWithTheLoader) {
  engine::Object* first = nullptr;
  auto a = KavelEngine::KInstanceAssetLoader::Load("thing/tree.prefab.ab", [&](bool ok, engine::Object* o) {
    EXPECT_TRUE(ok);
    first = o;
  });
  auto b = KavelEngine::KInstanceAssetLoader::Load("thing/tree.prefab.ab");
  // Instance loaders are not shared by path as the others are, since each owns the object it made
  // and destroys it on disposal.
  EXPECT_NE(a, b);
  world.StepFrames(20);
  ASSERT_TRUE(first);
  ASSERT_TRUE(b->InstanceAsset());
  EXPECT_NE(first, b->InstanceAsset());
  EXPECT_EQ(first->name(), "Tree");
  EXPECT_TRUE(first->Find("Leaf"));
  // The reference turns null when the object is destroyed, while the raw pointer would dangle and
  // must not be used after the release.
  engine::Ref<engine::Object> ref(first);
  a->Release();
  CollectAll();
  world.StepFrames(1);
  EXPECT_EQ(ref, nullptr);
  // Both copies come from one template, and destroying the first must leave the second alone.
  EXPECT_TRUE(b->InstanceAsset());

  bool preloaded = false;
  // No frame is stepped before the check: the second loader still holds the asset, so the callback
  // runs inside the call.
  auto fileLoader = KavelEngine::KInstanceAssetLoader::Preload("thing/tree.prefab.ab", [&](bool ok) { preloaded = ok; });
  EXPECT_TRUE(preloaded) << "the asset was already loaded";
  auto failed = KavelEngine::KInstanceAssetLoader::Load("texts/note.txt.ab");
  world.StepFrames(20);
  EXPECT_TRUE(failed->IsCompleted());
  EXPECT_FALSE(failed->InstanceAsset()) << "a text is no template";
}

}  // namespace
