// The crops on a town's fields and its fruit trees, each keyed by the decorId of the placed
// thing it belongs to (the field, the tree). Functions work inside the caller's transaction;
// values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct Crop {
  std::int64_t decorId = 0;  // the field's
  std::int64_t userId = 0;
  std::int64_t seedId = 0;
  std::int64_t harvestTime = 0;  // the server second at which it is ripe
};

// The friend (or robot) who last watered a tree back to life.
struct Reviver {
  std::int64_t userId = 0;
  std::int64_t iconId = 0;
  std::string nickName;
  std::int64_t userLv = 0;
  int isSend = 0;  // 1 once the owner has thanked
};

struct Tree {
  std::int64_t decorId = 0;  // the tree's placed thing
  std::int64_t userId = 0;
  std::int64_t grownTime = 0;  // the server second at which the current growth ends
  int roundCount = 0;          // harvests left
  int isHarvest = 0;
  int isDestroy = 0;
  std::string fruit;
  int fruitCount = 0;
  int reviveCount = 0;  // revivals left
  int canRevive = 0;    // 1 while the owner's call for help is open
  std::int64_t callTime = 0;  // when that call was made
  std::optional<Reviver> reviver;
};

void CreateFarmTables(Transaction& tx);

// In the order they were sown.
std::vector<Crop> LoadCrops(Transaction& tx, std::int64_t userId);
std::optional<Crop> FindCrop(Transaction& tx, std::int64_t decorId);
void SaveCrop(Transaction& tx, const Crop& crop);  // inserts or replaces the field's crop
void DeleteCrop(Transaction& tx, std::int64_t decorId);

// In the order they were planted.
std::vector<Tree> LoadTrees(Transaction& tx, std::int64_t userId);
std::optional<Tree> FindTree(Transaction& tx, std::int64_t decorId);
void SaveTree(Transaction& tx, const Tree& tree);  // inserts or replaces
void DeleteTree(Transaction& tx, std::int64_t decorId);

}  // namespace server::store
