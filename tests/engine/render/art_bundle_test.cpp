// Art out of bundles: the shipped art registers sizes and pixels that the frame then draws, and a
// damaged art bundle is reported asset by asset while the rest of it still registers.
#include <cairo.h>

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/bundle_writer.h"
#include "engine/assets/manifest.h"
#include "engine/core/log.h"
#include "engine/render/art.h"
#include "engine/render/art_bundle.h"
#include "engine/render/renderer.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_fixture.h"
#include "engine/world/sprite_collection.h"

namespace engine::render {
namespace {

using Json = nlohmann::json;

// The path ends in a slash because callers append a bundle name straight onto it.
std::string InstallBundles() { return std::string(BM_BINARY_DIR) + "/install/BundleResources/"; }

// The shipped art bundles, as the manifest of the shipped tree lists them.
std::vector<assets::BundlePtr> ShippedArt() {
  // Load failures are recorded with EXPECT and the function still returns, so the list may be
  // empty or partial. The caller has to check for an empty list before it relies on the contents.
  std::vector<assets::BundlePtr> out;
  // The manifest sits in a bundle of its own, which has to be opened first: it supplies the names
  // of the bundles loaded below.
  auto main = assets::Bundle::LoadFromFile(InstallBundles() + std::string(assets::Manifest::kBundleName));
  EXPECT_TRUE(main) << main.error();
  if (!main) return out;
  auto text = (*main)->ReadBytes(assets::Manifest::kAssetName);
  // The read result is dereferenced only if it succeeded; otherwise an empty text goes to the
  // parser.
  auto manifest = assets::Manifest::Parse(text ? *text : "", "manifest");
  EXPECT_TRUE(manifest) << manifest.error();
  if (!manifest) return out;
  for (const std::string& name : manifest->GetAllAssetBundles()) {
    // Searching backwards from position 0 makes rfind a starts-with test: "atlas/x" gives 0 and
    // passes, while a name holding "atlas/" further in gives npos and is skipped.
    if (name.rfind("atlas/", 0) != 0 && name.rfind("sprites/", 0) != 0 && name.rfind("textures/", 0) != 0) continue;
    auto b = assets::Bundle::LoadFromFile(InstallBundles() + name);
    EXPECT_TRUE(b) << b.error();
    // A bundle that fails to load is reported and left out, so no null pointer gets into the list.
    if (b) out.push_back(*b);
  }
  return out;
}

Json ReadJsonFile(const std::string& path) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw. A file
  // that cannot be opened reads as empty input and ends the same way.
  std::ifstream in(path);
  return Json::parse(in, nullptr, false);
}

// The first Sprite component of a template tree whose object has the name, as JSON.
Json FindSprite(const Json& node, const std::string& object) {
  // The search is depth first and looks at the node itself before its children. A node with the
  // right name but no Sprite does not end it, so a deeper or later object of the same name can
  // still match.
  if (node.value("name", "") == object)
    for (const Json& c : node.value("components", Json::array()))
      if (c.value("type", "") == "Sprite") return c;
  for (const Json& child : node.value("children", Json::array()))
    if (Json found = FindSprite(child, object); !found.is_null()) return found;
  // This becomes a JSON null, which the is_null test in the recursion and the is_object check in
  // the test both rely on.
  return nullptr;
}

// The sprite's entry in the atlas description the shipped bundle holds.
Json DescribedSprite(const std::vector<assets::BundlePtr>& bundles, const std::string& atlas, const std::string& sprite) {
  for (const auto& b : bundles) {
    auto text = b->ReadBytes("atlas/" + atlas + ".json");
    // An atlas lives in some bundle of the list, so a bundle without its description is passed
    // over, not reported.
    if (!text) continue;
    Json doc = Json::parse(*text);
    for (const Json& s : doc["sprites"])
      if (s["name"] == sprite) return s;
  }
  return nullptr;
}

// Alpha is not compared. The tolerance holds for each colour channel separately: with 8, a wanted
// 100 accepts 92 to 108.
bool Near(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Channels are rounded, not cut off, so 0.5 gives 127.5 and then 128. Inputs must lie within 0 to
// 1, as a larger value would not fit the byte.
Rgba ToRgba(Color c) {
  auto k = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
  return {k(c.r), k(c.g), k(c.b), k(c.a)};
}

class ArtBundleTest : public ui::UiTest {
 protected:
  // The device pixel of a root-local point (one device pixel per virtual pixel).
  Rgba At(const Image& img, float x, float y) {
    Vec2 s = ScreenOf({x, y, 0});
    // Screen y counts up from the bottom while image rows count down from the top, hence the flip:
    // y 0 is the last row, height - 1.
    return img.At(static_cast<int>(s.x), img.height() - 1 - static_cast<int>(s.y));
  }
};

// Expected values come from the raw JSON of the template and atlas description, and are compared
// with what registration stored and then with the drawn frame. The test needs the installed
// bundles as well as the source tree.
TEST_F(ArtBundleTest, ShippedTemplateSpriteResolvesToItsAtlasRectAndDrawsItsPixels) {
  auto bundles = ShippedArt();
  ASSERT_FALSE(bundles.empty());
  ArtCount count = RegisterArt(bundles);
  EXPECT_EQ(count.errors, 0);
  EXPECT_GT(count.atlases, 0);
  EXPECT_GT(count.collections, 0);
  EXPECT_GT(count.textures, 0);

  // The confirmation window's OK button, as the shipped template names it.
  Json tree = ReadJsonFile(std::string(BM_SOURCE_DIR) + "/content/templates/views/ConfirmPanel.prefab");
  Json ok = FindSprite(tree, "OkBtn");
  ASSERT_TRUE(ok.is_object());
  const std::string atlas = ok["atlas"], name = ok["spriteName"];
  Json described = DescribedSprite(bundles, atlas, name);
  ASSERT_TRUE(described.is_object()) << atlas << "/" << name;

  // Registration fills two places that must agree: ui::Atlas answers for sizes, Art for the
  // rectangle and pixels.
  ui::Atlas* a = ui::Atlas::Find(atlas);
  ASSERT_NE(a, nullptr);
  const ui::SpriteData* data = a->GetSprite(name);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->width, described["width"].get<int>());
  EXPECT_EQ(data->height, described["height"].get<int>());
  const Region* art = Art::FindSprite(atlas, name);
  ASSERT_NE(art, nullptr);
  EXPECT_EQ(art->rect.x, described["x"].get<int>());
  EXPECT_EQ(art->rect.y, described["y"].get<int>());
  EXPECT_EQ(art->rect.width, data->width);
  EXPECT_EQ(art->rect.height, data->height);
  // The region's image is the sprite cut out of the atlas, so its width is the sprite's and not
  // the sheet's.
  EXPECT_EQ(art->image.width(), data->width);

  // Drawn at its own size (pixel-perfect takes it from the atlas), the frame shows the atlas's
  // pixels, not the placeholder.
  ui::Sprite* s = Add<ui::Sprite>("OkBtn", nullptr, {0, 0, 0}, 10, 10);
  // Atlas and name must both be set before MakePixelPerfect, which takes the size from them. The
  // 10 x 10 start size shows that the call really changed it.
  s->SetAtlas(atlas);
  s->SetSpriteName(name);
  s->MakePixelPerfect();
  EXPECT_EQ(s->width(), data->sourceWidth());
  EXPECT_EQ(s->height(), data->sourceHeight());
  Image frame = DrawFrame();
  const Rgba placeholder = ToRgba(PlaceholderColor(name));
  int same = 0, samples = 0, placeholderLike = 0;
  // Samples lie 5 pixels apart and stay 4 pixels off the edges. A 100 x 50 sprite gives 19 columns
  // and 9 rows, 171 points before the alpha test.
  for (int y = 4; y < data->height - 4; y += 5)
    for (int x = 4; x < data->width - 4; x += 5) {
      Rgba want = art->image.At(x, y);
      // A see-through pixel is blended with what lies behind it, so its drawn colour cannot be
      // compared with the art.
      if (want.a < 250) continue;
      // The sprite is centred on the local origin with y upwards, and the half aims at the pixel's
      // centre. In a 100 x 50 sprite, pixel (4, 4) lies at (-45.5, 20.5).
      Rgba got = At(frame, -data->width / 2.0f + x + 0.5f, data->height / 2.0f - y - 0.5f);
      ++samples;
      same += Near(got, want, 8);
      // A pixel whose true colour is already close to the placeholder proves nothing, so it is not
      // counted.
      placeholderLike += Near(got, placeholder, 8) && !Near(want, placeholder, 8);
    }
  ASSERT_GT(samples, 20);
  // Nine samples in ten must match, in whole numbers: 90 of 100 passes, 89 does not. The minimum
  // above keeps a nearly empty sample from passing.
  EXPECT_GE(same * 10, samples * 9) << same << " of " << samples;
  EXPECT_EQ(placeholderLike, 0);

  // The world collections join the packed-sprite registry with their pixels.
  EXPECT_TRUE(world::SpriteCollections::IsLoaded());
  for (const char* collection : {"ground", "things"}) {
    world::CollectionPtr c = world::SpriteCollections::Find(collection);
    ASSERT_NE(c, nullptr) << collection;
    ASSERT_FALSE(c->sprites.empty()) << collection;
    const world::SpriteDef& first = c->sprites.front();
    EXPECT_TRUE(world::SpriteCollections::FindPacked(first.name)) << first.name;
    const Region* px = Art::FindSprite(collection, first.name);
    ASSERT_NE(px, nullptr) << first.name;
    EXPECT_EQ(px->rect.width, static_cast<int>(first.width)) << first.name;
  }
}

// A bundle of the named assets.
assets::BundlePtr Pack(const std::vector<std::pair<std::string, std::string>>& assets) {
  // The assets are written and loaded again in memory, so tests go through the real bundle format
  // without touching the disk. On failure the result is null, which callers must check.
  assets::BundleWriter w;
  for (const auto& [name, bytes] : assets) w.Add(name, bytes);
  auto bytes = w.Finish();
  EXPECT_TRUE(bytes) << bytes.error();
  auto b = assets::Bundle::LoadFromMemory(bytes ? *bytes : "", "art.ab");
  EXPECT_TRUE(b) << b.error();
  return b ? *b : nullptr;
}

// One flat colour is enough, since the tests using it look at sizes and presence, not at pixels.
std::string FlatPng(int w, int h) {
  Image img(w, h);
  cairo_t* cr = cairo_create(img.surface());
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.9);
  cairo_paint(cr);
  cairo_destroy(cr);
  return img.EncodePng();
}

TEST_F(ArtBundleTest, DamagedArtIsReportedByAssetAndTheRestRegisters) {
  const std::string good = R"({"name": "Good", "texture": "Good.png",
      "sprites": [{"name": "dot", "x": 2, "y": 0, "width": 4, "height": 4}]})";
  const std::string collection = R"({"name": "props", "texture": "props.png", "orthoSize": 1, "targetHeight": 100,
      "sprites": [{"name": "crate", "x": 0, "y": 0, "width": 8, "height": 8, "pivot": [0.5, 0]}]})";
  // Sizes and pixels are expected separately because a readable description registers its atlas
  // even when its image fails. The "image missing" case has sizes without pixels.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> assets;
    const char* logged;  // empty: nothing logged
    bool atlasSizes, atlasPixels;  // of "Bad"
  };
  const Case cases[] = {
      {"description not JSON", {{"atlas/Bad.json", "{nope"}}, "atlas/Bad.json", false, false},
      {"image missing", {{"atlas/Bad.json", R"({"name": "Bad", "texture": "Bad.png", "sprites": []})"}}, "Bad.png",
       true, false},
      {"no texture member", {{"atlas/Bad.json", R"({"name": "Bad", "sprites": []})"}}, "texture: missing", true, false},
      {"sprite without its place",
       {{"atlas/Bad.json", R"({"name": "Bad", "texture": "Bad.png", "sprites": [{"name": "a", "width": 2, "height": 2}]})"},
        {"atlas/Bad.png", FlatPng(4, 4)}},
       "without its name, x, y", true, false},
      {"image not a PNG",
       {{"atlas/Bad.json", R"({"name": "Bad", "texture": "Bad.png", "sprites": []})"}, {"atlas/Bad.png", "garbage"}},
       "atlas Bad", true, false},
      {"collection malformed", {{"sprites/bad.json", R"({"name": "bad", "sprites": 3})"}}, "sprites/bad.json", false,
       false},
      {"texture not a PNG", {{"textures/broken.png", "garbage"}}, "texture broken", false, false},
      {"other folders are not art", {{"views/Bad.json", "{nope"}, {"other/x.png", "garbage"}}, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both registries outlive a loop pass. Without clearing them, a "Bad" atlas from one case
    // would still be found in the next.
    Art::Clear();
    ui::Atlas::Clear();
    LogCapture log;
    // The table is const, so the sound assets are added to a copy.
    auto assets = c.assets;
    assets.push_back({"atlas/Good.json", good});
    assets.push_back({"atlas/Good.png", FlatPng(6, 4)});
    assets.push_back({"sprites/props.json", collection});
    assets.push_back({"sprites/props.png", FlatPng(8, 8)});
    auto bundle = Pack(assets);
    ASSERT_NE(bundle, nullptr);
    ArtCount count = RegisterArt(*bundle);
    // An empty string marks the case that must log nothing. The others must give exactly one
    // error, so damage in one asset may not cause a second report.
    if (*c.logged) {
      EXPECT_EQ(count.errors, 1);
      EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error));
    } else {
      EXPECT_EQ(count.errors, 0);
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
    EXPECT_EQ(ui::Atlas::Find("Bad") != nullptr, c.atlasSizes);
    EXPECT_EQ(Art::FindSprite("Bad", "a") != nullptr, c.atlasPixels);
    // What was sound in the same bundle is there.
    ASSERT_NE(ui::Atlas::Find("Good"), nullptr);
    const Region* dot = Art::FindSprite("Good", "dot");
    ASSERT_NE(dot, nullptr);
    // The rectangle keeps the place within the 6-pixel-wide sheet, while the image holds only the
    // 4-pixel-wide sprite.
    EXPECT_EQ(dot->rect.x, 2);
    EXPECT_EQ(dot->image.width(), 4);
    EXPECT_NE(Art::FindSprite("props", "crate"), nullptr);
    EXPECT_TRUE(world::SpriteCollections::FindPacked("crate"));
  }
}

// Of the three assets one counts as a texture. The picture under the bare "goodssprite_" folder
// and the JSON are passed over without an error.
TEST_F(ArtBundleTest, GoodsPicturesRegisterAsTexturesByTheirWholeName) {
  auto bundle = Pack({{"goodssprite_sprite/daisyfs.png", FlatPng(8, 8)}, {"goodssprite_/stray.png", FlatPng(2, 2)},
                      {"goodssprite_package/default_wrappingf.json", "{}"}});
  ASSERT_NE(bundle, nullptr);
  ArtCount count = RegisterArt(*bundle);
  EXPECT_EQ(count.textures, 1);
  EXPECT_EQ(count.errors, 0);
  const Region* daisy = Art::FindTexture("goodssprite_sprite/daisyfs.png");
  ASSERT_NE(daisy, nullptr);
  EXPECT_EQ(daisy->image.width(), 8);
  // The key is the full asset name with folder and extension, so the short form must find nothing.
  EXPECT_EQ(Art::FindTexture("daisyfs"), nullptr);
  EXPECT_EQ(Art::FindTexture("goodssprite_/stray.png"), nullptr);
}

TEST_F(ArtBundleTest, ArtLoadedAgainKeepsThePackedSpriteIds) {
  // The sprite argument is spliced into the names: "one" gives a_one and b_one, in that order,
  // which fixes the expected ids.
  auto collection = [](const std::string& name, const std::string& sprite) {
    return Pack({{"sprites/" + name + ".json", R"({"name": ")" + name + R"(", "texture": "p.png", "sprites": [
                   {"name": "a_)" + sprite + R"(", "x": 0, "y": 0, "width": 4, "height": 4},
                   {"name": "b_)" + sprite + R"(", "x": 4, "y": 0, "width": 4, "height": 4}]})"},
                 {"sprites/p.png", FlatPng(8, 4)}});
  };
  auto first = collection("first", "one"), second = collection("second", "two");
  RegisterArt(std::vector<assets::BundlePtr>{first});
  // The first bundle is registered twice. Its sprites must keep ids 0 and 1 so that the second
  // starts at 2; adding them anew would push a_two to 4.
  RegisterArt(std::vector<assets::BundlePtr>{first, second});
  EXPECT_EQ(world::SpriteCollections::GetSpriteIdByName("b_one"), 1);
  EXPECT_EQ(world::SpriteCollections::GetSpriteIdByName("a_two"), 2);
  EXPECT_NE(Art::FindSprite("first", "b_one"), nullptr);
}

}  // namespace
}  // namespace engine::render
