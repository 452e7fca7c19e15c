// The rules of a town's map the server decides by: which land is unlocked, which obstacles
// stand on it, where a thing may stand, how many may stand, and whether the footprint a client
// sends is the one the tables give.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/api/info_entries.h"
#include "server/api/game_content.h"

namespace server {

// The user-info entry that lists the unlocked land blocks.
inline constexpr int kBlockInfoType = int(info::kBlocks);

// A thing standing in a town: a placed thing (decorId above 0) or an obstacle (decorId 0).
struct Standing {
  std::int64_t decorId = 0;
  int buildingDefId = 0;
  int layer = 0;
  Rect rect;
};

// The block ids of the user-info text of unlocked land ("[1,2,3]"): the pieces between "[",
// "]" and "," that read as integers, each once, in order.
std::vector<int> ParseBlockList(const std::string& text);
std::string BlockListText(const std::vector<int>& ids);

// The state of the land of one town at the player's level.
// The flower shop's cells over the unlocked shop land: its wall cells (the left wall along the
// corner's row, the right wall along its column but for the door rows), its corner and its doors.
struct ShopCells {
  std::vector<Cell> walls, doors;
  Cell pivot;
  // 0 when an indoor decoration of the sub type may cover the rectangle: a wall decoration only
  // wall cells, anything else none of them, nor the corner, a door or the cell inside a door.
  int Check(int subtype, const Rect& rect) const;
};

class TownLand {
 public:
  TownLand(const GameContent& content, std::vector<int> unlocked, std::int64_t level)
      : content_(content), unlocked_(std::move(unlocked)), level_(level) {}

  const std::vector<int>& unlocked() const { return unlocked_; }
  bool Unlocked(int blockId) const;
  // The unlocked blocks that the block table has: the ordinal of the next unlock is this + 1.
  int UnlockedCount() const;
  // One unlocked prerequisite is enough; ids without a block are ignored; a block whose
  // prerequisites name no block at all needs none.
  bool PrerequisitesMet(const Block& block) const;

  // The obstacles standing: every one on a locked block; on an unlocked block the ones that are
  // no indoor decoration while the player's level is below the item's unlock level.
  std::vector<Standing> Obstacles() const;

  // 0 when a thing of the row may stand on the rectangle among `others` (the entry of decorId
  // `self` not counting), else the code of the first rule that refuses it.
  int CheckPlace(const BuildingRow& row, const Rect& rect, const std::vector<Standing>& others,
                 std::int64_t self = -1) const;
  // The shop's cells; nothing without the shop's corner in the tables.
  std::optional<ShopCells> Shop() const;

 private:
  const GameContent& content_;
  std::vector<int> unlocked_;
  std::int64_t level_;
};

// Whether the block ids sent are the blocks under the rectangle (order and repeats aside).
bool SameBlocks(const MapContent& map, const Rect& rect, const std::vector<int>& sent);

// How many things of the row's kind may stand at the level: the entry with the greatest level
// not above it; 0 when none applies.
int LimitAt(const BuildingRow& row, std::int64_t level);

// The level a thing needs to be bought or placed: its unlock level, its store row's level and
// its chain row's level, whichever is highest.
std::int64_t NeedLevel(const GameContent& content, int itemDefId);

// Throws ContentError when a thing of the starting town has no rows or cannot stand where it is.
void CheckStartingTown(const GameContent& content);
// The same for any town description; `where` names it in the error ("robot_town.json").
void CheckTown(const GameContent& content, const StartingState& town, const std::string& where);

}  // namespace server
