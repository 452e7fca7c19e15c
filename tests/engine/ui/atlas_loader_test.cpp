/*
 * Checks how sprite atlases are read from JSON and made available by name. ParseAtlas is tested
 * directly on good and malformed text, then LoadAtlas is run against an in-memory bundle and
 * against a resource directory. A successful load registers the atlas, so Atlas::Find and a Sprite
 * naming it can reach it; a failed one returns an error that says where the text came from.
 */
#include "engine/ui/atlas_loader.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/bundle_writer.h"
#include "engine/core/temp_dir.h"
#include "engine/testing/world.h"
#include "engine/ui/sprite.h"

namespace engine::ui {
namespace {

// Shared by the parsing test and both loading tests. In a border list the second number is the
// bottom and the fourth the top.
const char* kMain = R"({"name": "Main", "sprites": [
    {"name": "button", "width": 120, "height": 40, "border": [10, 8, 10, 6]},
    {"name": "icon", "width": 30, "height": 28, "padding": [1, 2, 1, 2]}]})";

TEST(AtlasLoader, ParsesSizesBordersAndPadding) {
  auto a = ParseAtlas(kMain, "test");
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ(a->name(), "Main");
  EXPECT_EQ(a->GetListOfSprites(), (std::vector<std::string>{"button", "icon"}));
  const SpriteData* b = a->GetSprite("button");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 120);
  EXPECT_EQ(b->borderLeft, 10);
  EXPECT_EQ(b->borderBottom, 8);
  EXPECT_EQ(b->borderTop, 6);
  EXPECT_TRUE(b->hasBorder());
  const SpriteData* i = a->GetSprite("icon");
  // The source size adds the padding back: 30 + 1 + 1 = 32 wide and 28 + 2 + 2 = 32 high.
  EXPECT_EQ(i->sourceWidth(), 32);
  EXPECT_EQ(i->sourceHeight(), 32);
  EXPECT_FALSE(i->hasBorder());
}

struct BadCase {
  const char* json;
  const char* message;  // part of the error
};

TEST(AtlasLoader, MalformedDescriptionsNameTheOriginAndField) {
  // Each row breaks one rule and gives a fragment its error must contain. The border [5, 0, 5, 0]
  // is well formed, but 5 + 5 = 10 does not fit into a width of 9.
  const BadCase cases[] = {
      {"{\"name\": \"A\", \"sprites\": [", "not valid JSON"},
      {"[1]", "not a JSON object"},
      {R"({"sprites": []})", "name: missing"},
      {R"({"name": "", "sprites": []})", "name: missing"},
      {R"({"name": "A"})", "sprites: missing"},
      {R"({"name": "A", "sprites": [3]})", "sprites[0]: not an object"},
      {R"({"name": "A", "sprites": [{"width": 1, "height": 1}]})", "sprites[0].name"},
      {R"({"name": "A", "sprites": [{"name": "s", "height": 1}]})", "sprites[0] \"s\".width"},
      {R"({"name": "A", "sprites": [{"name": "s", "width": -1, "height": 1}]})", ".width"},
      {R"({"name": "A", "sprites": [{"name": "s", "width": 1, "height": "1"}]})", ".height"},
      {R"({"name": "A", "sprites": [{"name": "s", "width": 9, "height": 9, "border": [1, 2]}]})", ".border: not four"},
      {R"({"name": "A", "sprites": [{"name": "s", "width": 9, "height": 9, "border": [5, 0, 5, 0]}]})", "wider or taller"},
      {R"({"name": "A", "sprites": [{"name": "s", "width": 9, "height": 9, "padding": [0, 0, 0, 1.5]}]})", ".padding"},
      {R"({"name": "A", "sprites": [{"name": "s", "width": 1, "height": 1}, {"name": "s", "width": 1, "height": 1}]})",
       "sprites[1] \"s\": named twice"},
  };
  for (auto& c : cases) {
    // The origin is passed with its quotes already on, because the error prints it as given.
    auto a = ParseAtlas(c.json, "\"ui/A.json\"");
    ASSERT_FALSE(a) << c.json;
    EXPECT_NE(a.error().find("atlas \"ui/A.json\": "), std::string::npos) << a.error();
    EXPECT_NE(a.error().find(c.message), std::string::npos) << a.error();
  }
}

// gtest builds the fixture anew for each test, so the bundle test and the resources test each get
// a world of their own.
class AtlasLoadTest : public ::testing::Test {
 protected:
  engine::testing::World world;
};

TEST_F(AtlasLoadTest, LoadsFromABundleAndRegistersForSprites) {
  assets::BundleWriter w;
  w.Add("atlases/Main.json", kMain);
  // This entry is valid JSON with a usable name, but its sprite has no size, so reading the bundle
  // succeeds and parsing fails.
  w.Add("atlases/Broken.json", R"({"name": "Broken", "sprites": [{"name": "x"}]})");
  auto bytes = w.Finish();
  ASSERT_TRUE(bytes) << bytes.error();
  auto bundle = assets::Bundle::LoadFromMemory(*bytes, "ui.ab");
  ASSERT_TRUE(bundle) << bundle.error();

  auto a = LoadAtlas(**bundle, "atlases/Main.json");
  ASSERT_TRUE(a) << a.error();
  // The registry holds the very atlas the load returned, compared here by pointer.
  EXPECT_EQ(Atlas::Find("Main"), *a);

  Object* o = Object::Create("s");
  Sprite* s = o->AddComponent<Sprite>();
  s->SetAtlas("Main");
  s->SetSpriteName("icon");
  ASSERT_NE(s->GetAtlasSprite(), nullptr);
  EXPECT_EQ(s->GetAtlasSprite()->sourceWidth(), 32);

  auto broken = LoadAtlas(**bundle, "atlases/Broken.json");
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().find("\"atlases/Broken.json\" in bundle \"ui.ab\""), std::string::npos) << broken.error();
  // The name was readable, yet a description that fails further on must leave nothing registered.
  EXPECT_EQ(Atlas::Find("Broken"), nullptr);

  auto missing = LoadAtlas(**bundle, "atlases/None.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("atlases/None.json"), std::string::npos) << missing.error();
}

TEST_F(AtlasLoadTest, LoadsFromResourcesByPathWithoutExtension) {
  engine::testing::TempDir dir;
  std::filesystem::create_directories(dir / "atlases");
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before the loader reads it.
  std::ofstream(dir / "atlases/Main.json") << kMain;
  std::ofstream(dir / "atlases/Bad.json") << "{";
  assets::Resources res(dir.path());

  auto a = LoadAtlas(res, "atlases/Main");
  ASSERT_TRUE(a) << a.error();
  EXPECT_EQ((*a)->name(), "Main");
  EXPECT_NE(Atlas::Find("Main"), nullptr);

  auto bad = LoadAtlas(res, "atlases/Bad");
  ASSERT_FALSE(bad);
  // The error repeats the path as the caller asked for it, without the extension.
  EXPECT_NE(bad.error().find("\"atlases/Bad\" in Resources: not valid JSON"), std::string::npos) << bad.error();
  auto none = LoadAtlas(res, "atlases/None");
  ASSERT_FALSE(none);
  EXPECT_NE(none.error().find("atlases/None"), std::string::npos) << none.error();
}

}  // namespace
}  // namespace engine::ui
