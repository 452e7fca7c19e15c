/*
 * Builds a name-to-sprite registry from a list of atlases and answers lookups from it. Awake
 * publishes the instance in I, falls back to the loaded collections when no atlases were authored,
 * then runs Build, which the lookups depend on. The public getters all go through Find, so they
 * agree on which atlas wins when a name occurs in several.
 */
#include "src/map/tp_sprites_manager.h"

#include "engine/core/app.h"

TPSpritesManager* TPSpritesManager::I = nullptr;
bool TPSpritesManager::IsLoaded = false;

namespace {
// The search restarts after each erase, so an ending formed by the removal goes too: "a.pn.pngg"
// becomes "a.png", then "a". Lookups don't strip their argument, so callers pass names without
// ".png".
std::string WithoutPng(std::string n) {
  for (std::size_t at; (at = n.find(".png")) != std::string::npos;) n.erase(at, 4);
  return n;
}
}  // namespace

void TPSpritesManager::Awake() {
  I = this;
  // No atlases authored on the object: the game's packed atlases are the art bundles' world
  // collections, loaded before any window.
  if (StructuredSprites.empty()) AddCollections(engine::world::SpriteCollections::All());
  Build();
}

TPSpritesManager* TPSpritesManager::Ensure() {
  if (I) return I;
  engine::Object* o = engine::Object::Create("TPSpritesManager");
  engine::KeepAcrossScenes(o);
  return o->AddComponent<TPSpritesManager>();
}

void TPSpritesManager::OnDestroy() {
  if (I == this) I = nullptr;
}

void TPSpritesManager::AddCollections(const std::vector<engine::world::CollectionPtr>& collections) {
  for (const auto& c : collections) {
    if (!c) continue;
    CustomSpriteList list;
    list.material = c->material;
    // d is a reference, so &d points into the collection's own sprite list and not at a loop copy.
    for (const auto& d : c->sprites) list.spriteList.push_back({d.id, {c, &d, c->material, d.id}});
    StructuredSprites.push_back(std::move(list));
  }
}

void TPSpritesManager::Build() {
  internalStructure_.clear();
  int counter = 0;  // one running id over every atlas; the authored indexes are not used
  for (const CustomSpriteList& atlas : StructuredSprites) {
    std::map<std::string, SpriteWithID> names;
    for (const SpriteWithID& e : atlas.spriteList) {
      // The id is spent before the duplicate check. An atlas with x, x, y uses 0, 1 and 2; x
      // answers 0, y answers 2, and 1 is never found.
      SpriteWithID entry{counter++, e.sprite};
      entry.sprite.index = entry.index;
      entry.sprite.material = atlas.material;
      const std::string name = WithoutPng(e.sprite.sprite ? e.sprite.sprite->name : std::string());
      names.emplace(name, entry);  // a name twice in one atlas: the first stays
    }
    internalStructure_.emplace_back(atlas.material, std::move(names));
  }
  IsLoaded = true;
}

// The returned pointer and *material point into internalStructure_, so both are good until the
// next Build clears it.
const SpriteWithID* TPSpritesManager::Find(const std::string& name, const std::string** material) const {
  for (const auto& [mat, names] : internalStructure_) {
    auto it = names.find(name);
    if (it == names.end()) continue;
    if (material) *material = &mat;
    return &it->second;
  }
  return nullptr;
}

int TPSpritesManager::GetSpriteIdByName(const std::string& name) const {
  const SpriteWithID* e = Find(name, nullptr);
  return e ? e->index : -1;
}

engine::world::PackedSprite TPSpritesManager::GetSprite(const std::string& name) const {
  const SpriteWithID* e = Find(name, nullptr);
  return e ? e->sprite : engine::world::PackedSprite{};
}

engine::world::PackedSprite TPSpritesManager::GetSpriteTogetherWithMaterialAndIndex(const std::string& name,
                                                                                   std::string& mat, int& index) const {
  mat.clear();
  index = -1;
  const std::string* m = nullptr;
  const SpriteWithID* e = Find(name, &m);
  if (!e) return {};
  mat = *m;
  index = e->index;
  return e->sprite;
}
