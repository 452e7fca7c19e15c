// The placeholder art: the shipped tree's art bundles load with the engine's loaders and cover
// every sprite the shipped content names; the generator reads its names from the content, draws
// the same bytes every run and keeps its files inside its output folder.
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/assets/asset.h"
#include "engine/assets/bundle.h"
#include "engine/core/json.h"
#include "engine/core/temp_dir.h"
#include "engine/ui/atlas.h"
#include "engine/ui/atlas_loader.h"
#include "engine/world/sprite_collection.h"
#include "tests/tools/placeholder_art/png_reader.h"

namespace {

namespace fs = std::filesystem;
using engine::json::Json;
using placeholder_art_testing::Png;
using placeholder_art_testing::ReadPng;

const fs::path kScript = fs::path(BM_SOURCE_DIR) / "tools/placeholder-art/placeholder-art";
const fs::path kContent = fs::path(BM_SOURCE_DIR) / "content";

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

Json ParseText(const std::string& text) {
  auto parsed = engine::json::ParseJson(text);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return parsed.value;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

struct Outcome {
  int status;
  std::string err;
};

// Runs the generator as the build does; the arguments are quoted for the shell.
Outcome Generate(const std::vector<std::string>& args) {
  engine::testing::TempDir scratch("bm-art-err");
  std::string command = "'" + kScript.string() + "'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " 2>'" + scratch / "err" + "'";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(scratch / "err")};
}

// Sprite names the templates of a content folder give, by atlas: whether any use draws it sliced.
std::map<std::string, std::map<std::string, bool>> TemplateSprites(const fs::path& content) {
  std::map<std::string, std::map<std::string, bool>> out;
  std::function<void(const Json&)> walk = [&](const Json& n) {
    if (n.is_object()) {
      if (n.value("type", "") == "Sprite" && n.contains("atlas") && n["atlas"].is_string() && n.contains("spriteName") &&
          n["spriteName"].is_string() && !n["atlas"].get<std::string>().empty() &&
          !n["spriteName"].get<std::string>().empty()) {
        bool& sliced = out[n["atlas"].get<std::string>()][n["spriteName"].get<std::string>()];
        sliced = sliced || n.value("spriteType", "") == "Sliced";
      }
      for (auto& [k, v] : n.items()) walk(v);
    } else if (n.is_array()) {
      for (auto& v : n) walk(v);
    }
  };
  for (auto& e : fs::recursive_directory_iterator(content / "templates"))
    if (e.path().extension() == ".prefab") walk(ParseText(ReadAll(e.path())));
  return out;
}

// Textures the templates name, with their stated sizes.
std::map<std::string, std::pair<int, int>> TemplateTextures(const fs::path& content) {
  std::map<std::string, std::pair<int, int>> out;
  std::function<void(const Json&)> walk = [&](const Json& n) {
    if (n.is_object()) {
      if (n.value("type", "") == "Texture" && n.contains("texture") && n["texture"].is_object()) {
        const Json& t = n["texture"];
        out[t.value("name", "")] = {t.value("width", 0), t.value("height", 0)};
      }
      for (auto& [k, v] : n.items()) walk(v);
    } else if (n.is_array()) {
      for (auto& v : n) walk(v);
    }
  };
  for (auto& e : fs::recursive_directory_iterator(content / "templates"))
    if (e.path().extension() == ".prefab") walk(ParseText(ReadAll(e.path())));
  return out;
}

// Whether every pixel of the rectangle has the same value.
bool Uniform(const Png& png, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (!std::equal(png.at(x, y), png.at(x, y) + 4, png.at(x0, y0))) return false;
  return true;
}

bool AnyOpaque(const Png& png, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (png.at(x, y)[3] != 0) return true;
  return false;
}

// Checks one atlas of an art bundle: the description loads with the engine's loader, the image
// decodes, every sprite lies inside it with pixels, and the named sprites are there; sliced ones
// with borders outside which the picture is one colour (so stretching the centre shows no seam).
void CheckAtlas(engine::assets::Bundle& bundle, const std::string& atlas, const std::map<std::string, bool>& named) {
  SCOPED_TRACE("atlas " + atlas);
  std::string asset = "atlas/" + atlas + ".json";
  auto loaded = engine::ui::LoadAtlas(bundle, asset);
  ASSERT_TRUE(loaded) << loaded.error();
  auto text = bundle.ReadBytes(asset);
  ASSERT_TRUE(text) << text.error();
  Json doc = ParseText(*text);
  ASSERT_TRUE(doc.contains("texture") && doc["texture"].is_string());
  std::string picture = "atlas/" + doc["texture"].get<std::string>();
  auto bytes = bundle.ReadBytes(picture);
  ASSERT_TRUE(bytes) << bytes.error();
  Png png = ReadPng(*bytes);
  ASSERT_TRUE(png) << picture << ": " << png.error;
  auto texture = bundle.LoadAssetAs<engine::assets::TextureAsset>(picture);
  ASSERT_TRUE(texture) << texture.error();
  EXPECT_EQ((*texture)->width(), png.width);
  EXPECT_EQ((*texture)->height(), png.height);

  for (const Json& s : doc["sprites"]) {
    std::string name = s["name"].get<std::string>();
    ASSERT_TRUE(s.contains("x") && s["x"].is_number_integer() && s.contains("y") && s["y"].is_number_integer()) << name;
    int x = s["x"], y = s["y"], w = s["width"], h = s["height"];
    ASSERT_TRUE(x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= png.width && y + h <= png.height)
        << name << " at " << x << "," << y << " " << w << "x" << h << " in " << png.width << "x" << png.height;
    // The picture reaches all four sides of its rectangle: the rectangle is where it was drawn.
    EXPECT_TRUE(AnyOpaque(png, x, y, w, 1) && AnyOpaque(png, x, y + h - 1, w, 1) && AnyOpaque(png, x, y, 1, h) &&
                AnyOpaque(png, x + w - 1, y, 1, h))
        << name << " at " << x << "," << y << " does not fill its rectangle";
  }
  std::map<std::string, Json> byName;
  for (const Json& s : doc["sprites"]) byName[s["name"].get<std::string>()] = s;
  for (auto& [name, sliced] : named) {
    const engine::ui::SpriteData* d = (*loaded)->GetSprite(name);
    ASSERT_NE(d, nullptr) << name << " is named by the content but not in the atlas";
    if (!sliced) continue;
    ASSERT_TRUE(d->hasBorder()) << name << " is drawn sliced but has no border";
    int x = byName[name]["x"], y = byName[name]["y"];
    EXPECT_TRUE(Uniform(png, x + d->borderLeft, y + d->borderTop, x + d->width - d->borderRight,
                        y + d->height - d->borderBottom))
        << name << ": its centre is not one colour";
    EXPECT_FALSE(Uniform(png, x, y, x + d->width, y + d->height)) << name << ": no edge is drawn";
  }
}

TEST(PlaceholderArt, TheShippedTreeCarriesArtForEverySpriteAndTextureTheContentNames) {
  fs::path bundles = fs::path(BM_BINARY_DIR) / "install/BundleResources";
  auto named = TemplateSprites(kContent);
  ASSERT_TRUE(named.count("Common")) << "the templates name no sprite of the Common atlas";
  // Item icons are named by code ("i" + the row's resourceId) in the atlas the templates use for them.
  Json items = ParseText(ReadAll(kContent / "tables/Module_item_defConfig.json"));
  ASSERT_FALSE(items.empty());
  for (const Json& row : items) named["Item"]["i" + row["resourceId"].get<std::string>()] = false;

  for (auto& [atlas, sprites] : named) {
    fs::path file = bundles / ("atlas/" + Lower(atlas) + ".ab");
    auto bundle = engine::assets::Bundle::LoadFromFile(file.string());
    ASSERT_TRUE(bundle) << bundle.error();
    CheckAtlas(**bundle, atlas, sprites);
  }

  auto textures = TemplateTextures(kContent);
  ASSERT_FALSE(textures.empty());
  for (auto& [name, size] : textures) {
    auto bundle = engine::assets::Bundle::LoadFromFile((bundles / ("textures/" + Lower(name) + ".ab")).string());
    ASSERT_TRUE(bundle) << bundle.error();
    auto bytes = (*bundle)->ReadBytes("textures/" + name + ".png");
    ASSERT_TRUE(bytes) << bytes.error();
    Png png = ReadPng(*bytes);
    ASSERT_TRUE(png) << name << ": " << png.error;
    EXPECT_EQ(std::make_pair(png.width, png.height), size) << name;
  }
  engine::ui::Atlas::Clear();
}

// The shipped item atlas: its description by sprite name and its picture.
struct ItemAtlas {
  std::map<std::string, Json> byName;
  Png png;

  // Pixels above the name band in which the icons a and b differ, and how many were compared.
  std::pair<int, int> PictureDifference(const std::string& a, const std::string& b) {
    EXPECT_TRUE(byName.count(a) && byName.count(b)) << a << " " << b;
    if (!byName.count(a) || !byName.count(b)) return {0, 0};
    const Json &sa = byName[a], &sb = byName[b];
    const int w = sa["width"], h = sa["height"];
    EXPECT_EQ(w, sb["width"].get<int>());
    int differ = 0, total = 0;
    for (int y = 0; y < h * 3 / 4; ++y)  // above the name band
      for (int x = 0; x < w; ++x, ++total)
        if (!std::equal(png.at(sa["x"].get<int>() + x, sa["y"].get<int>() + y),
                        png.at(sa["x"].get<int>() + x, sa["y"].get<int>() + y) + 4,
                        png.at(sb["x"].get<int>() + x, sb["y"].get<int>() + y)))
          ++differ;
    return {differ, total};
  }
};

ItemAtlas LoadShippedItemAtlas() {
  ItemAtlas out;
  out.png.error = "the item atlas did not load";
  fs::path file = fs::path(BM_BINARY_DIR) / "install/BundleResources/atlas/item.ab";
  auto bundle = engine::assets::Bundle::LoadFromFile(file.string());
  EXPECT_TRUE(bundle) << bundle.error();
  if (!bundle) return out;
  auto text = (*bundle)->ReadBytes("atlas/Item.json");
  EXPECT_TRUE(text) << text.error();
  if (!text) return out;
  Json doc = ParseText(*text);
  auto bytes = (*bundle)->ReadBytes("atlas/" + doc["texture"].get<std::string>());
  EXPECT_TRUE(bytes) << bytes.error();
  if (!bytes) return out;
  out.png = ReadPng(*bytes);
  EXPECT_TRUE(out.png) << out.png.error;
  for (const Json& sprite : doc["sprites"]) out.byName[sprite["name"].get<std::string>()] = sprite;
  return out;
}

// Items a player tells apart by their picture: in the shipped item atlas, the picture above the
// name of each of them differs from every other of its group in a good part of its pixels.
TEST(PlaceholderArt, FlowersAndToolsOfOneKindHaveTheirOwnPictures) {
  ItemAtlas atlas = LoadShippedItemAtlas();
  ASSERT_TRUE(atlas.png);
  const std::vector<std::vector<std::string>> groups = {{"idaisy", "isunflower", "irose", "iwater_lily", "itulip"},
                                                        {"ipickaxe", "idrill", "idynamite", "iaxe", "istake", "ideed"}};
  for (const auto& group : groups)
    for (std::size_t i = 0; i < group.size(); ++i)
      for (std::size_t j = i + 1; j < group.size(); ++j) {
        auto [differ, total] = atlas.PictureDifference(group[i], group[j]);
        EXPECT_GT(differ * 10, total) << group[i] << " and " << group[j] << " share a picture";
      }
}

// The tutorial's demonstration shows what the player is to do: a picture of many colours (the
// cottage, its fresh paint, the brush), not a disc with the initials of its sprite name (its
// ring, its fill and its letters: four values with the clear corners).
TEST(PlaceholderArt, TheTutorialsDemonstrationIsAPictureOfItsGoal) {
  fs::path file = fs::path(BM_BINARY_DIR) / "install/BundleResources/atlas/common.ab";
  auto bundle = engine::assets::Bundle::LoadFromFile(file.string());
  ASSERT_TRUE(bundle) << bundle.error();
  auto text = (*bundle)->ReadBytes("atlas/Common.json");
  ASSERT_TRUE(text) << text.error();
  Json doc = ParseText(*text);
  auto bytes = (*bundle)->ReadBytes("atlas/" + doc["texture"].get<std::string>());
  ASSERT_TRUE(bytes) << bytes.error();
  Png png = ReadPng(*bytes);
  ASSERT_TRUE(png) << png.error;
  const Json* sprite = nullptr;
  for (const Json& s : doc["sprites"])
    if (s["name"] == "guide_demo_paint_icon") sprite = &s;
  ASSERT_NE(sprite, nullptr);
  std::set<std::array<unsigned char, 4>> colours;
  const int x0 = (*sprite)["x"], y0 = (*sprite)["y"], w = (*sprite)["width"], h = (*sprite)["height"];
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const unsigned char* p = png.at(x, y);
      colours.insert({p[0], p[1], p[2], p[3]});
    }
  EXPECT_GE(colours.size(), 6u);
}

// The item rows of the currencies name their ids as their resources ("i10000001", the gems a
// level-up gives): each icon is the picture of its currency, the one of the currency's own name.
TEST(PlaceholderArt, CurrencyIdsAreDrawnAsTheirCurrency) {
  ItemAtlas atlas = LoadShippedItemAtlas();
  ASSERT_TRUE(atlas.png);
  const std::pair<const char*, const char*> same[] = {{"i10000001", "igem"}, {"i11000001", "icoin"}};
  for (auto [id, currency] : same) {
    auto [differ, total] = atlas.PictureDifference(id, currency);
    EXPECT_GT(total, 0);
    EXPECT_EQ(differ, 0) << id << " is not drawn as " << currency;
  }
}

// A small content folder: a sliced panel and a button in a UI atlas, an item icon whose name code
// fills in, a texture, a world sprite,
// item rows with an English name, ground kinds of two sizes, lock art, a building with its
// footprint and height, and a ground object.
void WriteFixture(const fs::path& c) {
  Put(c / "templates/views/Hud.prefab", R"({"name": "Hud",
    "components": [{"type": "Sprite", "atlas": "Hud", "spriteName": "frame", "spriteType": "Sliced", "width": 300, "height": 200}],
    "children": [
      {"name": "Ok", "components": [{"type": "Sprite", "atlas": "Hud", "spriteName": "btn_ok", "width": 120, "height": 40}]},
      {"name": "Icon", "components": [{"type": "Sprite", "atlas": "Item", "spriteName": "", "width": 48, "height": 40}]},
      {"name": "Poster", "components": [{"type": "Texture", "texture": {"name": "poster", "width": 40, "height": 30}}]},
      {"name": "Well", "components": [{"type": "SpriteRenderer", "spriteName": "well"}]}]})");
  Put(c / "texts/1.json", R"({"item_1_name": "Red apple"})");
  Put(c / "tables/Module_item_defConfig.json", R"([
    {"itemDefId": 1, "resourceId": "apple", "name": "item_1_name"},
    {"itemDefId": 22010001, "resourceId": "bench", "name": "item_22010001_name"},
    {"itemDefId": 22990001, "resourceId": "boulder", "name": ""}])");
  Put(c / "tables/Bm_bgConfig.json", R"([{"resource": "bg_grass", "sizes": [2, 1]}, {"resource": "bg_road"}])");
  Put(c / "tables/Bm_bg_resourceConfig.json", R"([{"resource": "lock_fence"}])");
  Put(c / "tables/Bm_buildingConfig.json", R"([{"buildingDefId": 22010001, "areas": [2, 3], "height": 1.5}])");
  Put(c / "tables/Bm_ground_resourceConfig.json", R"([{"itemDefId": 22990001}])");
}

std::map<std::string, std::string> FilesUnder(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out[fs::relative(e.path(), root).generic_string()] = ReadAll(e.path());
  return out;
}

TEST(PlaceholderArt, NamesComeFromTheContentAndTheSameContentGivesTheSameBytes) {
  engine::testing::TempDir content, first, second;
  WriteFixture(content.path());
  ASSERT_EQ(Generate({content.path(), first.path()}).status, 0);
  Outcome again = Generate({content.path(), second.path()});
  ASSERT_EQ(again.status, 0) << again.err;
  auto files = FilesUnder(first.path());
  EXPECT_EQ(files, FilesUnder(second.path()));
  std::vector<std::string> names;
  for (auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"atlas/Hud.json", "atlas/Hud.png", "atlas/Item.json", "atlas/Item.png",
                                             "sprites/ground.json", "sprites/ground.png", "sprites/things.json",
                                             "sprites/things.png", "textures/poster.png"}));
  for (auto& [name, bytes] : files)
    if (name.ends_with(".png")) {
      EXPECT_TRUE(ReadPng(bytes)) << name << ": " << ReadPng(bytes).error;
    }

  auto hud = engine::ui::ParseAtlas(files["atlas/Hud.json"], "Hud.json");
  ASSERT_TRUE(hud) << hud.error();
  ASSERT_NE(hud->GetSprite("frame"), nullptr);
  EXPECT_TRUE(hud->GetSprite("frame")->hasBorder());  // drawn sliced
  ASSERT_NE(hud->GetSprite("btn_ok"), nullptr);
  EXPECT_TRUE(hud->GetSprite("btn_ok")->hasBorder());  // buttons are nine-sliced too
  EXPECT_EQ(hud->GetSprite("btn_ok")->width, 120);     // at the size the template draws it
  auto item = engine::ui::ParseAtlas(files["atlas/Item.json"], "Item.json");
  ASSERT_TRUE(item) << item.error();
  // The game's currency ids are pictured beside the item table's rows.
  EXPECT_EQ(item->GetListOfSprites(), (std::vector<std::string>{"i10000001", "i11000001", "i14000001", "i15000001",
                                                                 "i16000001", "i18000001", "iapple", "ibench", "iboulder"}));
  // The size of the cells that show an icon as it is, whatever size a template draws it at.
  EXPECT_EQ(item->GetSprite("iapple")->width, 96);
  EXPECT_EQ(ReadPng(files["textures/poster.png"]).width, 40);

  // World sprites: an isometric diamond spans (x + y) half-cells of 64 x 32 pixels; a block
  // stands its height above its footprint. The pivot is the footprint's bottom vertex.
  struct WorldCase {
    const char* collection;
    const char* sprite;
    float width, height, pivotX;
  };
  const WorldCase cases[] = {
      {"ground", "bg_grass", 192, 96, 1.f / 3}, {"ground", "bg_road", 128, 64, 0.5f},
      {"ground", "lock_fence", 128, 64 + 24, 0.5f}, {"things", "bench", 320, 160 + 96, 3.f / 5},
      {"things", "boulder", 128, 64 + 64, 0.5f}, {"things", "well", 128, 64 + 64, 0.5f}};
  for (const WorldCase& c : cases) {
    SCOPED_TRACE(std::string(c.collection) + "/" + c.sprite);
    std::string json = files[std::string("sprites/") + c.collection + ".json"];
    auto parsed = engine::world::ParseSpriteCollection(json, c.collection);
    const engine::world::SpriteDef* d = parsed->Get(c.sprite);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width, c.width);
    EXPECT_EQ(d->height, c.height);
    EXPECT_FLOAT_EQ(d->pivot.x, c.pivotX);
    EXPECT_EQ(d->pivot.y, 0);
    // The bottom vertex is drawn; the footprint's bottom-left corner is not (it is a diamond).
    Json doc = ParseText(json);
    Png png = ReadPng(files[std::string("sprites/") + c.collection + ".png"]);
    for (const Json& s : doc["sprites"]) {
      if (s["name"] != c.sprite) continue;
      int x = s["x"], y = s["y"], bottom = y + static_cast<int>(c.height) - 1;
      EXPECT_NE(png.at(x + static_cast<int>(std::lround(c.pivotX * c.width)), bottom)[3], 0);
      EXPECT_EQ(png.at(x, bottom)[3], 0);
    }
  }

  // A row that lands later gets art; a name the content no longer uses loses it.
  Put(fs::path(content.path()) / "tables/Bm_bgConfig.json", R"([{"resource": "bg_grass"}, {"resource": "bg_sand"}])");
  Put(fs::path(content.path()) / "templates/views/Hud.prefab",
      R"({"name": "Hud", "components": [{"type": "Sprite", "atlas": "Hud", "spriteName": "frame"}]})");
  ASSERT_EQ(Generate({content.path(), first.path()}).status, 0);
  auto ground = engine::world::ParseSpriteCollection(ReadAll(first / "sprites/ground.json"), "ground");
  EXPECT_NE(ground->Get("bg_sand"), nullptr);
  EXPECT_EQ(ground->Get("bg_road"), nullptr);
  EXPECT_FALSE(fs::exists(first / "textures/poster.png"));
  auto things = engine::world::ParseSpriteCollection(ReadAll(first / "sprites/things.json"), "things");
  EXPECT_EQ(things->Get("well"), nullptr);
  // A ready product's bubble on the map, per item icon name, hangs from its tail's tip.
  ASSERT_NE(things->Get("iapple"), nullptr);
  EXPECT_FLOAT_EQ(things->Get("iapple")->pivot.x, 0.5f);
  EXPECT_EQ(things->Get("iapple")->pivot.y, 0);
  EXPECT_NE(things->Get("bench"), nullptr);
}

TEST(PlaceholderArt, NamesThatCannotNameAFileGetNoArtAndBadArgumentsAreRefused) {
  engine::testing::TempDir content, out;
  Put(fs::path(content.path()) / "templates/Evil.prefab", R"({"name": "Evil", "components": [
      {"type": "Sprite", "atlas": "../../escaped", "spriteName": "x"},
      {"type": "Texture", "texture": {"name": "../escaped", "width": 8, "height": 8}}]})");
  fs::path inner = fs::path(out.path()) / "a/b/art";  // what escapes it still lands inside out
  Outcome run = Generate({content.path(), inner.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("'../../escaped' cannot name a file"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("'../escaped' cannot name a file"), std::string::npos) << run.err;
  EXPECT_EQ(FilesUnder(out.path()), (std::map<std::string, std::string>{}));
  // What the game could not show is listed as a build warning: the sprite left without art, and
  // a label's text key that a language has no text for.
  EXPECT_NE(run.err.find("warning: Evil.prefab Evil: sprite ../../escaped/x has no art"), std::string::npos) << run.err;
  Put(fs::path(content.path()) / "templates/Keyed.prefab", R"({"name": "Keyed", "children": [
      {"name": "Title", "components": [{"type": "Label", "text": "shop_title"}]},
      {"name": "Plain", "components": [{"type": "Label", "text": "Shop"}]}]})");
  Put(fs::path(content.path()) / "texts/1.json", R"({"shop_title": "Shop"})");
  Put(fs::path(content.path()) / "texts/2.json", R"({"shop_title": ""})");
  Outcome keyed = Generate({content.path(), inner.string()});
  EXPECT_NE(keyed.err.find("warning: Keyed.prefab Keyed/Title: text key shop_title has no text in 2.json"), std::string::npos)
      << keyed.err;
  EXPECT_EQ(keyed.err.find("Keyed/Plain"), std::string::npos) << keyed.err;

  engine::testing::TempDir broken;
  Put(fs::path(broken.path()) / "templates/Half.prefab", R"({"name": )");
  struct Refusal {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  for (const Refusal& r : {Refusal{{content / "no-such-folder", out.path()}, 1, "no-such-folder is not a folder"},
                           Refusal{{broken.path(), out.path()}, 1, "Half.prefab: "},
                           Refusal{{content.path()}, 2, "usage: placeholder-art CONTENT OUT"}}) {
    Outcome o = Generate(r.args);
    EXPECT_EQ(o.status, r.status) << r.message;
    EXPECT_NE(o.err.find(r.message), std::string::npos) << o.err;
  }
  EXPECT_EQ(FilesUnder(out.path()), (std::map<std::string, std::string>{}));
}

}  // namespace
