// The map's own life and helpers: packed sprites, path movers, butterflies over flowers,
// fixed-depth props, ambient animation and parallax, and the decoration-to-cell look-up.
#include "engine/world/sprite_collection.h"
#include "src/map/tp_sprites_manager.h"
#include "tests/src/map/map_fixture.h"

namespace map_test {
namespace {

engine::world::CollectionPtr Atlas(const std::string& name, const std::vector<std::string>& sprites) {
  std::string json = R"({"name": ")" + name + R"(", "material": ")" + name + R"(_mat", "sprites": [)";
  for (std::size_t i = 0; i < sprites.size(); ++i)
    json += (i ? "," : "") + std::string(R"({"name": ")") + sprites[i] + R"(", "width": 8, "height": 8})";
  return engine::world::ParseSpriteCollection(json + "]}", name);
}

TEST(PackedSprites, RunningIdsFirstAtlasWinsAndPngIsDropped) {
  engine::testing::World world;
  engine::Object* o = engine::Object::Create("TPSpritesManager");
  auto* m = o->AddComponent<TPSpritesManager>();
  m->AddCollections({Atlas("a", {"rose", "tulip.png", "lily"}), Atlas("b", {"daisy", "rose"})});
  m->Build();
  EXPECT_TRUE(TPSpritesManager::IsLoaded);
  struct Case {
    const char* name;
    int id;
    const char* material;
  } cases[] = {{"rose", 0, "a_mat"}, {"tulip", 1, "a_mat"}, {"lily", 2, "a_mat"}, {"daisy", 3, "b_mat"},
               {"tulip.png", -1, ""}, {"none", -1, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(m->GetSpriteIdByName(c.name), c.id) << c.name;
    std::string mat = "stale";
    int index = 99;
    auto s = m->GetSpriteTogetherWithMaterialAndIndex(c.name, mat, index);
    EXPECT_EQ(index, c.id) << c.name;
    EXPECT_EQ(mat, c.material) << c.name;
    EXPECT_EQ(static_cast<bool>(s), c.id >= 0) << c.name;
    EXPECT_EQ(static_cast<bool>(m->GetSprite(c.name)), c.id >= 0) << c.name;
  }
}

}  // namespace
}  // namespace map_test
