// The registry of packed sprite atlases the map things draw from: each atlas is a material
// with its list of sprites. Built once when its object wakes; answers a sprite by name (".png"
// removed), the atlas material to draw it with and a running id over all atlases in order.
// The first atlas holding a name answers for it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/world/sprite_collection.h"

struct SpriteWithID {
  int index = 0;
  engine::world::PackedSprite sprite;
};

struct CustomSpriteList {
  std::string material;
  std::vector<SpriteWithID> spriteList;
};

class TPSpritesManager : public engine::Component {
 public:
  static TPSpritesManager* I;
  static bool IsLoaded;

  std::vector<CustomSpriteList> StructuredSprites;

  // Atlases from sprite collections, in the order given (one atlas per collection).
  void AddCollections(const std::vector<engine::world::CollectionPtr>& collections);
  // The registry the game uses, made and filled from the loaded packed atlases when there is
  // none yet (the town's set-up makes it before the map's background).
  static TPSpritesManager* Ensure();
  // Builds the registry from StructuredSprites (Awake does it once, from the loaded packed
  // atlases when none were authored).
  void Build();

  int GetSpriteIdByName(const std::string& name) const;
  engine::world::PackedSprite GetSprite(const std::string& name) const;
  engine::world::PackedSprite GetSpriteTogetherWithMaterialAndIndex(const std::string& name, std::string& mat,
                                                                    int& index) const;

  void Awake() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "TPSpritesManager"; }

 private:
  const SpriteWithID* Find(const std::string& name, const std::string** material) const;
  // Atlas materials in list order, each with its sprites by name.
  std::vector<std::pair<std::string, std::map<std::string, SpriteWithID>>> internalStructure_;
};
