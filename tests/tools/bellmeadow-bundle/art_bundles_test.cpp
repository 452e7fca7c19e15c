// build --art: art folders packed into one bundle per folder and stem, listed in the manifest.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/core/temp_dir.h"
#include "tests/tools/bellmeadow-bundle/tool_fixture.h"

namespace bundle_tool {
namespace {

namespace fs = std::filesystem;
using tool_testing::Outcome;
using tool_testing::RunTool;

// The project's real content folder, found through BM_SOURCE_DIR, which the build has to define.
// The tests read it and write into temporary folders.
const fs::path kContent = fs::path(BM_SOURCE_DIR) / "content";

// Parents are made first because an ofstream does not create folders and would fail without a
// message. The stream is a temporary, so the file is flushed and closed when the statement ends,
// before the tool reads it. Binary mode keeps the bytes as given.
void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(ArtBundles, EachFolderAndStemIsOneBundleThatTheManifestAndFileListName) {
  engine::testing::TempDir art, out;
  Put(fs::path(art.path()) / "atlas/Common.json", R"({"name": "Common", "sprites": []})");
  Put(fs::path(art.path()) / "atlas/Common.png", "not read as a picture here");
  Put(fs::path(art.path()) / "atlas/Item.json", R"({"name": "Item", "sprites": []})");
  Put(fs::path(art.path()) / "textures/goods_101.png", "png");
  Outcome built = RunTool({"build", kContent.string(), out.path(), "--art", art.path()});
  // An assertion, since the checks below read what this build wrote and would report misleading
  // failures without it.
  ASSERT_EQ(built.status, 0) << built.err;

  struct Case {
    const char* bundle;
    const char* assets;  // as `list` prints them
  };
  // Bundle names are lower case while the assets inside keep their spelling: atlas/Common.png lies
  // in atlas/common.ab under its original name.
  for (const Case& c : {Case{"atlas/common.ab", "atlas/Common.json\natlas/Common.png\n"},
                        Case{"atlas/item.ab", "atlas/Item.json\n"}, Case{"textures/goods_101.ab", "textures/goods_101.png\n"}}) {
    // The std::string is needed because two character pointers cannot be added.
    Outcome listed = RunTool({"list", out / (std::string("BundleResources/") + c.bundle)});
    ASSERT_EQ(listed.status, 0) << c.bundle << ": " << listed.err;
    EXPECT_EQ(listed.out, c.assets) << c.bundle;
  }
  // The .png holds plain text, so getting it back unchanged shows that the build stores pictures
  // without decoding them.
  Outcome bytes = RunTool({"cat", out / "BundleResources/atlas/common.ab", "atlas/Common.png"});
  EXPECT_EQ(bytes.out, "not read as a picture here");

  Outcome manifest = RunTool({"cat", out / "BundleResources/BundleResources", "AssetBundleManifest"});
  ASSERT_EQ(manifest.status, 0) << manifest.err;
  auto listed = engine::json::ParseJson(manifest.out).value;
  // The last name comes from the content folder and the others from --art, so one manifest has to
  // cover both. Its value for these bundles is an empty array.
  for (const char* bundle : {"atlas/common.ab", "atlas/item.ab", "textures/goods_101.ab", "views/confirmpanel.prefab.ab"})
    EXPECT_EQ(listed[bundle], engine::json::Json::array()) << bundle;
  // The leading newline and the closing bar pin the whole name: a longer path that ends in the
  // same words does not match.
  std::string files = tool_testing::ReadAll(out / "version.txt");
  EXPECT_NE(files.find("\nBundleResources/atlas/common.ab|"), std::string::npos) << files;
}

TEST(ArtBundles, GoodsPicturesAreOneBundleEachNamedByTheWholeFileName) {
  engine::testing::TempDir art, out;
  // By folder and stem, ignoring case, these two files would share goodssprite_sprite/daisyfs.ab.
  // In the goodssprite folders the extension stays in the bundle name, giving daisyfs.png.ab and
  // daisyfs.json.ab.
  Put(fs::path(art.path()) / "goodssprite_sprite/Daisyfs.png", "daisy");
  Put(fs::path(art.path()) / "goodssprite_sprite/daisyfs.json", "not the picture's");
  Put(fs::path(art.path()) / "goodssprite_package/default_wrappingf.png", "front");
  Put(fs::path(art.path()) / "goodssprite_package/default_wrappingb.png", "back");
  Outcome built = RunTool({"build", kContent.string(), out.path(), "--art", art.path()});
  ASSERT_EQ(built.status, 0) << built.err;
  struct Case {
    const char* bundle;
    const char* assets;
  };
  // Each list must hold exactly one asset, so a neighbour packed into the same bundle fails the
  // comparison. The front and back pictures differ by one letter and must stay apart as well.
  for (const Case& c : {Case{"goodssprite_sprite/daisyfs.png.ab", "goodssprite_sprite/Daisyfs.png\n"},
                        Case{"goodssprite_sprite/daisyfs.json.ab", "goodssprite_sprite/daisyfs.json\n"},
                        Case{"goodssprite_package/default_wrappingf.png.ab", "goodssprite_package/default_wrappingf.png\n"},
                        Case{"goodssprite_package/default_wrappingb.png.ab", "goodssprite_package/default_wrappingb.png\n"}}) {
    Outcome listed = RunTool({"list", out / (std::string("BundleResources/") + c.bundle)});
    ASSERT_EQ(listed.status, 0) << c.bundle << ": " << listed.err;
    EXPECT_EQ(listed.out, c.assets) << c.bundle;
  }
  // The game asks for the asset by its file name alone.
  Outcome bytes = RunTool({"cat", out / "BundleResources/goodssprite_sprite/daisyfs.png.ab", "Daisyfs.png"});
  // The bundle stores the asset as goodssprite_sprite/Daisyfs.png, yet cat finds it without the
  // folder.
  EXPECT_EQ(bytes.out, "daisy") << bytes.err;
  Outcome manifest = RunTool({"cat", out / "BundleResources/BundleResources", "AssetBundleManifest"});
  auto listed = engine::json::ParseJson(manifest.out).value;
  EXPECT_EQ(listed["goodssprite_package/default_wrappingb.png.ab"], engine::json::Json::array());
}

TEST(ArtBundles, AMissingFolderABundleMadeTwiceAndAStrayArgumentAreRefused) {
  engine::testing::TempDir a, b, out;
  // The path inside the temporary folder is not created, so the refusal concerns the --art
  // argument and not the content, which is valid.
  Outcome missing = RunTool({"build", kContent.string(), out.path(), "--art", a / "no-such-folder"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no-such-folder is not a folder"), std::string::npos) << missing.err;

  // Once lower-cased, both files map to atlas/common.ab. Inside one art folder such a pair shares
  // a bundle, as the first test shows; coming from two --art folders it is refused instead of
  // merged or overwritten.
  Put(fs::path(a.path()) / "atlas/Common.png", "a");
  Put(fs::path(b.path()) / "atlas/common.json", "b");
  Outcome twice = RunTool({"build", kContent.string(), out.path(), "--art", a.path(), "--art", b.path()});
  EXPECT_EQ(twice.status, 1);
  EXPECT_NE(twice.err.find("atlas/common.ab is built twice"), std::string::npos) << twice.err;

  // One case ends after --art with no folder, the other uses an unknown option that does have a
  // value. Both are faults of the command line and give status 2, where the bad folders above give
  // 1.
  for (const Args& stray : {Args{"build", kContent.string(), out.path(), "--art"},
                            Args{"build", kContent.string(), out.path(), "--colour", a.path()}}) {
    Outcome o = RunTool(stray);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("usage: bellmeadow-bundle build CONTENT OUT [--art DIR]..."), std::string::npos) << o.err;
  }
}

}  // namespace
}  // namespace bundle_tool
