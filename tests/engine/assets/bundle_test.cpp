/*
 * Checks bundles from archive bytes to loaded assets: opening, lookup by name, typed loading,
 * error messages, unloading, requests that finish over frames, and the manifest's dependency
 * lists. The fixtures build the archives in memory, and a shared entry table supplies names whose
 * form selects the asset kind and contents that give the expected values. Tests of requests need a
 * world, since a request moves on only when frames are stepped; the others call the bundle
 * directly.
 */
#include "engine/assets/bundle.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "asset_fixtures.h"
#include "engine/core/temp_dir.h"
#include "engine/testing/world.h"

namespace engine::assets {
namespace {

using testing::MakeBundle;
using testing::MakeBundleBytes;
using testing::PngHeader;

// The order matters: it is deliberately not alphabetical, with "a/z.bytes" last, so a bundle that
// sorted its names would fail the stored-order test. A new entry also needs a row in the table of
// kinds below if its kind is to be checked.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"views/Shop.prefab", R"({"name": "Shop", "children": [{"name": "Title"}]})"},
    {"texts/hello.txt", "hello"},
    {"NoticeBackgrounds/sea.png", PngHeader(512, 256)},
    {"audio/click.mp3", R"({"name": "click", "length": 0.25})"},
    {"Characters/hero_SkeletonData.asset", R"({"slots": [], "animations": {"idle": {"duration": 1}}})"},
    {"effects/smoke.particle", R"({"name": "smoke", "duration": 2})"},
    {"a/z.bytes", std::string("\0\1\2", 3)},
};

TEST(Bundle, OpensFromFileAndFromBytesWithNamesInStoredOrder) {
  engine::testing::TempDir dir;
  std::string path = dir / "shop.ab";
  testing::WriteFile(path, MakeBundleBytes(kEntries));
  std::vector<std::string> expected;
  for (auto& e : kEntries) expected.push_back(e.first);

  Result<BundlePtr> fromFile = Bundle::LoadFromFile(path);
  ASSERT_TRUE(fromFile.ok()) << fromFile.error();
  EXPECT_EQ((*fromFile)->assetNames(), expected);
  // A bundle read from a file is named by its full path, while one read from memory bears the name
  // passed in.
  EXPECT_EQ((*fromFile)->name(), path);

  Result<BundlePtr> fromBytes = Bundle::LoadFromMemory(MakeBundleBytes(kEntries), "shop.ab");
  ASSERT_TRUE(fromBytes.ok()) << fromBytes.error();
  EXPECT_EQ((*fromBytes)->assetNames(), expected);
}

TEST(Bundle, LoadsEachKindFromItsName) {
  BundlePtr b = MakeBundle(kEntries);
  // The later lines dereference the bundle, so a null one has to end the test here.
  ASSERT_TRUE(b);
  struct Case {
    const char* name;
    AssetKind kind;
  } cases[] = {
      {"views/Shop.prefab", AssetKind::Template},
      {"texts/hello.txt", AssetKind::Text},
      {"NoticeBackgrounds/sea.png", AssetKind::Texture},
      {"audio/click.mp3", AssetKind::AudioClip},
      {"Characters/hero_SkeletonData.asset", AssetKind::SkeletonData},
      {"effects/smoke.particle", AssetKind::ParticleSystem},
      {"a/z.bytes", AssetKind::Text},
  };
  for (auto& c : cases) {
    Result<AssetPtr> a = b->LoadAsset(c.name);
    ASSERT_TRUE(a.ok()) << a.error();
    EXPECT_EQ((*a)->kind(), c.kind) << c.name;
    EXPECT_EQ((*a)->path(), c.name);
  }
  auto tex = b->LoadAssetAs<TextureAsset>("NoticeBackgrounds/sea.png");
  ASSERT_TRUE(tex.ok());
  // Two different sizes would expose a swap of width and height. PNG stores them with the high
  // byte first: 512 is 00 00 02 00, which read the other way round would give 131072.
  EXPECT_EQ((*tex)->width(), 512);
  EXPECT_EQ((*tex)->height(), 256);
  // The name drops both folder and extension, while path() above keeps the stored entry name.
  EXPECT_EQ((*tex)->name(), "sea");
  auto clip = b->LoadAssetAs<AudioClipAsset>("audio/click.mp3");
  ASSERT_TRUE(clip.ok());
  EXPECT_EQ((*clip)->name(), "click");
  EXPECT_FLOAT_EQ((*clip)->length(), 0.25f);
  auto skel = b->LoadAssetAs<DocumentAsset>("Characters/hero_SkeletonData.asset");
  ASSERT_TRUE(skel.ok());
  EXPECT_EQ((*skel)->document()["animations"]["idle"]["duration"], 1);
  auto bytes = b->LoadAssetAs<TextAsset>("a/z.bytes");
  ASSERT_TRUE(bytes.ok());
  // The length is given because the text starts with a zero byte; without it the expected string
  // would end before its first character.
  EXPECT_EQ((*bytes)->bytes(), std::string("\0\1\2", 3));
  auto shop = b->LoadAssetAs<TemplateAsset>("views/Shop.prefab");
  ASSERT_TRUE(shop.ok());
  EXPECT_EQ((*shop)->get()->root().children.size(), 1u);
  // Asking for the wrong type yields an error that names the actual type, not a null asset inside
  // a good result.
  auto wrongKind = b->LoadAssetAs<TextureAsset>("texts/hello.txt");
  ASSERT_FALSE(wrongKind.ok());
  EXPECT_NE(wrongKind.error().find("is a TextAsset"), std::string::npos) << wrongKind.error();
  // An explicit kind reads the same bytes another way.
  auto asText = b->LoadAsset("views/Shop.prefab", AssetKind::Text);
  ASSERT_TRUE(asText.ok());
  // The same entry was loaded as a template a few lines up, so this also shows that the earlier
  // object is not handed back for a different kind.
  EXPECT_EQ((*asText)->kind(), AssetKind::Text);
}

TEST(Bundle, SkipsFolderEntriesOfArchivesMadeByOtherTools) {
  zip_error_t error;
  zip_error_init(&error);
  // A growing buffer that starts empty; with ZIP_TRUNCATE the archive begins as a new one. The zip
  // library is used directly because the test needs a folder entry, "views/", beside the real
  // file.
  zip_source_t* archive = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* za = zip_open_from_source(archive, ZIP_TRUNCATE, &error);
  ASSERT_TRUE(za);
  // Closing the archive releases its hold on the source. This extra reference keeps the buffer
  // alive so the finished bytes can be read back.
  zip_source_keep(archive);
  zip_dir_add(za, "views/", 0);
  const char text[] = "{}";
  // The length of 2 leaves out the terminating zero. The final 0 in zip_source_buffer leaves the
  // memory with the caller, so text must live until the archive is closed.
  zip_file_add(za, "views/A.prefab", zip_source_buffer(za, text, 2, 0), 0);
  // The library writes the entries on closing, so reading the buffer any earlier would miss them.
  ASSERT_EQ(zip_close(za), 0);
  zip_source_open(archive);
  // The buffer starts larger than this tiny archive needs and is then cut to the number of bytes
  // read. A bigger archive would need more room here.
  std::string bytes(4096, '\0');
  bytes.resize(static_cast<std::size_t>(zip_source_read(archive, bytes.data(), bytes.size())));
  zip_source_close(archive);
  // Gives back the reference taken by zip_source_keep.
  zip_source_free(archive);

  Result<BundlePtr> b = Bundle::LoadFromMemory(bytes, "tool.ab");
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ((*b)->assetNames(), std::vector<std::string>{"views/A.prefab"});
}

TEST(Bundle, FindsAssetsByNameInAnyCaseAndByFileName) {
  BundlePtr b = MakeBundle(kEntries);
  // A name is found in full or by its file name alone, in either case with any capitals. Whatever
  // spelling was used, the asset reports the path as stored.
  for (const char* name : {"views/Shop.prefab", "VIEWS/shop.PREFAB", "shop.prefab", "Shop.prefab"}) {
    EXPECT_TRUE(b->Contains(name)) << name;
    Result<AssetPtr> a = b->LoadAsset(name);
    ASSERT_TRUE(a.ok()) << name << ": " << a.error();
    EXPECT_EQ((*a)->path(), "views/Shop.prefab");
  }
  EXPECT_FALSE(b->Contains("views/Shop"));
  // This is the tail of a stored name, yet it must not match: a short name has to begin right
  // after a slash. The line before shows that the extension cannot be left out.
  EXPECT_FALSE(b->Contains("iews/Shop.prefab"));
}

TEST(Bundle, SecondLoadReturnsTheSameObject) {
  BundlePtr b = MakeBundle(kEntries);
  Result<AssetPtr> first = b->LoadAsset("texts/hello.txt");
  // The second load uses the short name, so the test also shows that both spellings lead to one
  // shared object.
  Result<AssetPtr> second = b->LoadAsset("hello.txt");
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->get(), second->get());
}

TEST(Bundle, ErrorsNameTheBundleAndTheAsset) {
  engine::testing::TempDir dir;
  // Each row pairs a way to fail with pieces the message must contain, so the wording around them
  // may change freely. The functions return the text by value because the results and bundles they
  // create are gone once they return. In the row with 1e300 the number is valid JSON and fits a
  // double, but exceeds the float limit of about 3.4e38.
  struct Case {
    const char* what;
    std::function<std::string()> error;
    std::vector<std::string> fragments;
  } cases[] = {
      {"missing file",
       [&] { return Bundle::LoadFromFile(dir / "none.ab").error(); },
       {dir / "none.ab", "cannot open"}},
      {"not a zip",
       [&] { return Bundle::LoadFromMemory("this is not an archive", "bad.ab").error(); },
       {"bad.ab", "not a bundle"}},
      {"truncated zip",
       [&] {
         // A zip keeps its directory at the end, so the first half of the bytes cannot be opened
         // as an archive.
         std::string bytes = MakeBundleBytes(kEntries);
         return Bundle::LoadFromMemory(bytes.substr(0, bytes.size() / 2), "cut.ab").error();
       },
       {"cut.ab", "not a bundle"}},
      {"missing asset",
       [&] { return MakeBundle(kEntries, "ui.ab")->LoadAsset("views/Gone.prefab").error(); },
       {"ui.ab", "no asset", "views/Gone.prefab"}},
      {"bad png",
       [&] { return MakeBundle({{"x/a.png", "GIF89a......................"}}, "img.ab")->LoadAsset("x/a.png").error(); },
       {"img.ab", "x/a.png", "not a PNG"}},
      {"bad template json",
       [&] { return MakeBundle({{"v/A.prefab", "{\"name\": "}}, "t.ab")->LoadAsset("v/A.prefab").error(); },
       {"t.ab", "v/A.prefab", "not valid JSON"}},
      {"bad template shape",
       [&] {
         // The root has no name of its own, yet the message must say A/B: the root takes its name
         // from the file v/A.prefab, and the path leads to the child with the bad field.
         return MakeBundle({{"v/A.prefab", R"({"children": [{"name": "B", "children": 3}]})"}}, "t.ab")
             ->LoadAsset("v/A.prefab")
             .error();
       },
       {"t.ab", "v/A.prefab", "A/B", "\"children\" must be an array"}},
      {"clip without length",
       [&] { return MakeBundle({{"s/a.ogg", R"({"name": "a"})"}}, "s.ab")->LoadAsset("s/a.ogg").error(); },
       {"s.ab", "s/a.ogg", "length"}},
      {"clip length beyond float",
       [&] { return MakeBundle({{"s/a.ogg", R"({"length": 1e300})"}}, "s.ab")->LoadAsset("s/a.ogg").error(); },
       {"s.ab", "s/a.ogg", "length"}},
      {"skeleton not an object",
       [&] { return MakeBundle({{"h_SkeletonData.asset", "[1]"}}, "k.ab")->LoadAsset("h_SkeletonData.asset").error(); },
       {"k.ab", "h_SkeletonData.asset", "JSON object"}},
  };
  for (auto& c : cases) {
    std::string error = c.error();
    EXPECT_FALSE(error.empty()) << c.what;
    for (auto& f : c.fragments) EXPECT_NE(error.find(f), std::string::npos) << c.what << ": " << error;
  }
}

TEST(BundleWriter, RefusesAnAssetAddedTwice) {
  BundleWriter w;
  w.Add("a.txt", "1");
  w.Add("a.txt", "2");
  // The duplicate surfaces here and not at the second Add, so a caller has to check the result of
  // Finish.
  Result<std::string> bytes = w.Finish();
  ASSERT_FALSE(bytes.ok());
  EXPECT_NE(bytes.error().find("a.txt"), std::string::npos);
}

// The test framework builds a new fixture for each test, so every one starts with its own world
// and an empty folder.
class BundleRequests : public ::testing::Test {
 protected:
  engine::testing::World world;
  engine::testing::TempDir dir;
};

TEST_F(BundleRequests, FileRequestReportsProgressAndCompletesOnALaterFrame) {
  std::string path = dir / "shop.ab";
  testing::WriteFile(path, MakeBundleBytes(kEntries));
  auto request = Bundle::LoadFromFileAsync(path);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->progress(), 0.0f);
  // A file request takes two frames: progress goes from 0 to 0.5 after the first and to 1 after
  // the second, when the bundle becomes available.
  world.StepFrames(1);
  EXPECT_FALSE(request->isDone());
  EXPECT_EQ(request->progress(), 0.5f);
  world.StepFrames(1);
  ASSERT_TRUE(request->isDone());
  EXPECT_TRUE(request->ok()) << request->error();
  EXPECT_EQ(request->progress(), 1.0f);
  ASSERT_TRUE(request->bundle());
  EXPECT_EQ(request->bundle()->assetNames().size(), kEntries.size());
}

TEST_F(BundleRequests, MemoryRequestCompletesOnTheNextFrame) {
  auto request = Bundle::LoadFromMemoryAsync(MakeBundleBytes(kEntries), "shop.ab");
  EXPECT_FALSE(request->isDone());
  // Bytes already in memory need one frame, against two for a file.
  world.StepFrames(1);
  ASSERT_TRUE(request->ok()) << request->error();
  EXPECT_TRUE(request->bundle()->Contains("hello.txt"));
}

TEST_F(BundleRequests, FailedRequestsFinishWithTheError) {
  auto missing = Bundle::LoadFromFileAsync(dir / "none.ab");
  auto garbage = Bundle::LoadFromMemoryAsync("garbage", "garbage.ab");
  // One frame is enough for both, so a missing file fails sooner than a good file completes.
  world.StepFrames(1);
  for (auto* r : {missing.get(), garbage.get()}) {
    ASSERT_TRUE(r->isDone());
    EXPECT_FALSE(r->ok());
    EXPECT_FALSE(r->bundle());
  }
  EXPECT_NE(missing->error().find("none.ab"), std::string::npos);
  EXPECT_NE(garbage->error().find("garbage.ab"), std::string::npos);
}

// Starts a request from inside Update and notes the frame in which it was seen done.
class Requester : public Component {
 public:
  std::shared_ptr<AssetRequest> request;
  BundlePtr bundle;
  // The value -1 means not yet; frame counts this component's own updates, starting at 1.
  int startedFrame = -1, doneFrame = -1, frame = 0;
  void Update() override {
    ++frame;
    if (!request) {
      request = bundle->LoadAssetAsync("texts/hello.txt");
      startedFrame = frame;
      // Catches a request that is done as soon as it is made: doneFrame would then equal
      // startedFrame, and the test would see 1 instead of 2.
      if (request->isDone()) doneFrame = frame;
    } else if (request->isDone() && doneFrame < 0) {
      doneFrame = frame;
    }
  }
};

TEST_F(BundleRequests, AssetRequestMadeDuringAFrameCompletesOnALaterOne) {
  Object* o = Object::Create("requester");
  auto* r = o->AddComponent<Requester>();
  r->bundle = MakeBundle(kEntries);
  // The request starts in frame 1 and should be done in frame 2. The third frame lets a late
  // completion show up as 3 instead of as never done.
  world.StepFrames(3);
  ASSERT_TRUE(r->request);
  EXPECT_EQ(r->startedFrame, 1);
  EXPECT_EQ(r->doneFrame, 2);
  ASSERT_TRUE(r->request->ok());
  // A request and a direct load of the same name must give the same object.
  EXPECT_EQ(r->request->asset(), *r->bundle->LoadAsset("texts/hello.txt"));
}

TEST_F(BundleRequests, AssetRequestForAMissingAssetFails) {
  BundlePtr b = MakeBundle(kEntries, "ui.ab");
  auto request = b->LoadAssetAsync("nothing.prefab");
  EXPECT_FALSE(request->isDone());
  // A missing asset is not reported at the call; the request stays open until the next frame and
  // then carries the error.
  world.StepFrames(1);
  ASSERT_TRUE(request->isDone());
  EXPECT_FALSE(request->asset());
  EXPECT_NE(request->error().find("nothing.prefab"), std::string::npos);
}

TEST(Bundle, UnloadWithLoadedObjectsInvalidatesThem) {
  BundlePtr b = MakeBundle(kEntries);
  auto text = b->LoadAssetAs<TextAsset>("texts/hello.txt");
  auto shop = b->LoadAssetAs<TemplateAsset>("views/Shop.prefab");
  auto tex = b->LoadAssetAs<TextureAsset>("NoticeBackgrounds/sea.png");
  ASSERT_TRUE(text.ok() && shop.ok() && tex.ok());
  // The test still holds the assets, so the objects remain, but their contents are dropped: the
  // text is empty, the template null and the width 0.
  b->Unload(true);
  EXPECT_TRUE((*text)->unloaded());
  EXPECT_EQ((*text)->text(), "");
  EXPECT_FALSE((*shop)->get());
  EXPECT_EQ((*tex)->width(), 0);
  EXPECT_FALSE(b->loaded());
  EXPECT_FALSE(b->Contains("texts/hello.txt"));
  Result<AssetPtr> again = b->LoadAsset("texts/hello.txt");
  ASSERT_FALSE(again.ok());
  // The message must give the unloading as the reason, so that it is not mistaken for a missing
  // asset.
  EXPECT_NE(again.error().find("unloaded"), std::string::npos);
}

TEST(Bundle, UnloadKeepingLoadedObjectsLeavesThemUsable) {
  BundlePtr b = MakeBundle(kEntries);
  auto text = b->LoadAssetAs<TextAsset>("texts/hello.txt");
  auto shop = b->LoadAssetAs<TemplateAsset>("views/Shop.prefab");
  ASSERT_TRUE(text.ok() && shop.ok());
  // With false, assets already loaded keep their contents, but the bundle itself serves no further
  // loads, not even of a name loaded before.
  b->Unload(false);
  EXPECT_FALSE((*text)->unloaded());
  EXPECT_EQ((*text)->text(), "hello");
  ASSERT_TRUE((*shop)->get());
  EXPECT_EQ((*shop)->get()->rootName(), "Shop");
  EXPECT_FALSE(b->LoadAsset("texts/hello.txt").ok());
}

TEST(Bundle, UnloadedBundleFailsPendingAssetRequests) {
  engine::testing::World world;
  BundlePtr b = MakeBundle(kEntries);
  auto request = b->LoadAssetAsync("texts/hello.txt");
  // Unloading falls between the request and the frame that would complete it. The request must
  // still finish, with an error, or whoever waits for it would wait forever.
  b->Unload(true);
  world.StepFrames(1);
  ASSERT_TRUE(request->isDone());
  EXPECT_FALSE(request->ok());
}

TEST(Manifest, ListsBundlesAndTheirDependencies) {
  BundlePtr b = MakeBundle({{"AssetBundleManifest", R"({
      "views/shop.prefab.ab": ["atlas/common.ab", "fonts/main.ab", "atlas/base.ab"],
      "atlas/common.ab": ["atlas/base.ab"],
      "fonts/main.ab": [],
      "atlas/base.ab": []})"}},
                           "BundleResources");
  auto m = b->LoadAssetAs<ManifestAsset>("AssetBundleManifest");
  ASSERT_TRUE(m.ok()) << m.error();
  const Manifest& manifest = (*m)->manifest();
  // The bundles come in the order the manifest lists them, not sorted.
  EXPECT_EQ(manifest.GetAllAssetBundles(),
            (std::vector<std::string>{"views/shop.prefab.ab", "atlas/common.ab", "fonts/main.ab", "atlas/base.ab"}));
  EXPECT_EQ(manifest.GetAllDependencies("views/shop.prefab.ab"),
            (std::vector<std::string>{"atlas/common.ab", "fonts/main.ab", "atlas/base.ab"}));
  // The shop's own list also holds "atlas/base.ab", but "atlas/common.ab" depends on that one too,
  // so it counts as indirect and is left out here.
  EXPECT_EQ(manifest.GetDirectDependencies("views/shop.prefab.ab"),
            (std::vector<std::string>{"atlas/common.ab", "fonts/main.ab"}));
  EXPECT_TRUE(manifest.GetAllDependencies("fonts/main.ab").empty());
  // An unknown bundle gives an empty list, the same answer as a known one without dependencies.
  EXPECT_TRUE(manifest.GetAllDependencies("unknown.ab").empty());
  // The manifest object outlives the manifest bundle when it is unloaded keeping loaded objects.
  b->Unload(false);
  EXPECT_EQ((*m)->manifest().GetAllDependencies("atlas/common.ab"), std::vector<std::string>{"atlas/base.ab"});
}

TEST(Manifest, MalformedManifestNamesTheBundle) {
  // Four ways to be malformed: the top level is not an object, a list is a plain string, a list
  // holds a number, and the JSON breaks off.
  for (const char* json : {"[]", R"({"a.ab": "b.ab"})", R"({"a.ab": [1]})", "{"}) {
    BundlePtr b = MakeBundle({{"AssetBundleManifest", json}}, "BundleResources");
    // The bundle itself opens normally; the bad content comes to light only when the manifest is
    // loaded.
    Result<AssetPtr> m = b->LoadAsset("AssetBundleManifest");
    ASSERT_FALSE(m.ok()) << json;
    EXPECT_NE(m.error().find("BundleResources"), std::string::npos) << m.error();
    EXPECT_NE(m.error().find("AssetBundleManifest"), std::string::npos) << m.error();
  }
}

}  // namespace
}  // namespace engine::assets
