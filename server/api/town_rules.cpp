/*
 * Judges a town's map from the unlocked block ids, the player's level and the game tables. The ids
 * are parsed from the stored text and handed to TownLand, which works out the obstacles left
 * standing and the shop's cells from them on each call and caches neither. CheckPlace joins block
 * look-ups, overlap tests against the caller's list and the shop's wall rules into one code.
 * CheckTown runs a whole town description through the same check, one building at a time.
 */
#include "server/api/town_rules.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "server/wire/codes.h"

namespace server {
namespace {

// Both groups come out of the item id by division: 23040001 / 1000000 is type 23, and 23040001 /
// 10000 is subtype 2304.
constexpr int kRulesFieldType = 21, kIndoorDecorationType = 23;
constexpr int kCarpetSubtype = 2304, kShopFloorSubtype = 2002, kShopDoorSubtype = 2301, kWallDecorationSubtype = 2302;
// The shop's two door cells, on its right wall.
constexpr Cell kShopDoors[] = {{45, 69}, {45, 70}};

// An entry with decorId 0 is an obstacle and counts whatever `self` is; only a placed thing can be
// left out as the one being moved.
bool Covers(const std::vector<Standing>& others, const Rect& rect, std::int64_t self, auto&& which) {
  for (const Standing& s : others)
    if ((s.decorId == 0 || s.decorId != self) && which(s) && s.rect.Overlaps(rect)) return true;
  return false;
}

}  // namespace

// "[1,2,2,3a]" gives 1 and 2: the repeat is dropped, and "3a" too, because a number must fill its
// whole piece. Empty text gives an empty list.
std::vector<int> ParseBlockList(const std::string& text) {
  std::vector<int> ids;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find_first_of("[],", i);
    if (j == std::string::npos) j = text.size();
    std::string_view piece(text.data() + i, j - i);
    int id = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), id);
    if (!piece.empty() && ec == std::errc() && end == piece.data() + piece.size() &&
        std::find(ids.begin(), ids.end(), id) == ids.end())
      ids.push_back(id);
    // With no separator left, j is the text's size, so this steps past the end and stops the loop.
    i = j + 1;
  }
  return ids;
}

std::string BlockListText(const std::vector<int>& ids) {
  std::string text = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + std::to_string(ids[i]);
  return text + "]";
}

bool TownLand::Unlocked(int blockId) const {
  return std::find(unlocked_.begin(), unlocked_.end(), blockId) != unlocked_.end();
}

int TownLand::UnlockedCount() const {
  int n = 0;
  for (const Block& b : content_.map().blocks()) n += Unlocked(b.blockId);
  return n;
}

bool TownLand::PrerequisitesMet(const Block& block) const {
  bool anyBlock = false;
  for (int id : block.preBlocks) {
    if (!content_.map().BlockById(id)) continue;
    anyBlock = true;
    if (Unlocked(id)) return true;
  }
  return !anyBlock;
}

std::vector<Standing> TownLand::Obstacles() const {
  std::vector<Standing> out;
  const MapContent& map = content_.map();
  for (const Obstacle& o : map.obstacles()) {
    const ItemDef* item = content_.Item(o.itemDefId);
    const BuildingRow* row = map.Building(o.itemDefId);
    // An obstacle without an item definition, a building row or a known block is dropped before
    // the lock and level are looked at.
    if (!item || !row || !map.BlockById(o.blockId)) continue;
    if (Unlocked(o.blockId) && (o.itemDefId / 1000000 == kIndoorDecorationType || level_ >= item->unlockLv)) continue;
    auto rect = map.Footprint(*row, o.anchor, o.orient);
    if (rect) out.push_back({0, o.itemDefId, row->layer, *rect});
  }
  return out;
}

std::optional<ShopCells> TownLand::Shop() const {
  const MapContent& map = content_.map();
  if (!map.shopPivot()) return std::nullopt;
  const Cell p = *map.shopPivot();
  // The walls run from the corner as far as the unlocked shop land reaches.
  int minX = p.x + 1, minY = p.y + 1;
  for (const Block& b : map.blocks()) {
    if (b.blockType != kFlowerShopLand || !Unlocked(b.blockId)) continue;
    for (const Rect& r : b.areas) {
      // Both corners of an area are compared, so it does not matter which of them is the lower
      // one.
      minX = std::min({minX, r.start.x, r.end.x});
      minY = std::min({minY, r.start.y, r.end.y});
    }
  }
  ShopCells shop;
  shop.pivot = p;
  for (const Cell& d : kShopDoors) shop.doors.push_back(d);
  // The corner is not a wall cell. With the corner at x 45 and land reaching down to x 40, this
  // adds 40 to 44; with no unlocked shop land minX is p.x + 1 and nothing is added.
  for (int x = minX; x < p.x; ++x) shop.walls.push_back({x, p.y});
  for (int y = minY; y < p.y; ++y)
    if (std::none_of(std::begin(kShopDoors), std::end(kShopDoors), [y](const Cell& d) { return d.y == y; }))
      shop.walls.push_back({p.x, y});
  return shop;
}

int ShopCells::Check(int subtype, const Rect& rect) const {
  auto inWall = [this](Cell c) { return std::find(walls.begin(), walls.end(), c) != walls.end(); };
  bool allWall = true, touches = false;
  for (int x = rect.start.x; x <= rect.end.x; ++x)
    for (int y = rect.start.y; y <= rect.end.y; ++y) {
      const Cell c{x, y};
      const bool wall = inWall(c);
      allWall = allWall && wall;
      // The last test covers the cell one step lower in x than a door: for the door {45, 69} that
      // is {44, 69}, so the doorway stays free.
      touches = touches || wall || c == pivot ||
                std::any_of(doors.begin(), doors.end(), [c](const Cell& d) { return d == c || (d.x == c.x + 1 && d.y == c.y); });
    }
  // A wall decoration that reaches onto the corner or a door cell is refused as well, since
  // neither is in `walls`.
  if (subtype == kWallDecorationSubtype) return allWall ? codes::kSuccess : codes::kNotOnShopWall;
  return touches ? codes::kOnShopWall : codes::kSuccess;
}

// The order of the tests decides which code the caller gets: a thing on locked land that also
// overlaps another reports the locked land.
int TownLand::CheckPlace(const BuildingRow& row, const Rect& rect, const std::vector<Standing>& others,
                         std::int64_t self) const {
  const MapContent& map = content_.map();
  bool outside = false;
  std::vector<const Block*> blocks = map.BlocksUnder(rect, &outside);
  if (outside || blocks.empty()) return codes::kLandLocked;
  for (const Block* b : blocks)
    if (!Unlocked(b->blockId)) return codes::kLandLocked;
  if (Covers(others, rect, self, [&](const Standing& s) { return s.layer == row.layer; })) return codes::kCellsTaken;
  for (const Block* b : blocks)
    if (b->blockType == kRoad || b->blockType == kNormalRail || b->blockType == kLuxuryRail) return codes::kOnRoad;
  // This ignores the new thing's own layer: such a land-layer entry keeps things of other layers
  // off its cells too.
  if (Covers(others, rect, self,
             [](const Standing& s) { return s.layer == kLand && s.buildingDefId / 1000000 == kRulesFieldType; }))
    return codes::kCellsTaken;
  // A carpet or shop floor may share cells with something on the building layer, unless its own
  // row is on that layer, which the same-layer test above has already refused.
  int subtype = row.buildingDefId / 10000;
  if (subtype != kCarpetSubtype && subtype != kShopFloorSubtype &&
      Covers(others, rect, self, [](const Standing& s) { return s.layer == kBuilding; }))
    return codes::kCellsTaken;
  // Each block under the rectangle must be of the row's land type, so a thing straddling two types
  // is refused even when both blocks are unlocked.
  for (const Block* b : blocks)
    if (b->blockType != row.position) return codes::kWrongLand;
  // Indoor decorations hang on the shop's walls or keep clear of them (doors have their cells).
  if (row.position == kFlowerShopLand && row.buildingDefId / 1000000 == kIndoorDecorationType &&
      subtype != kShopDoorSubtype)
    if (auto shop = Shop())
      if (int code = shop->Check(subtype, rect); code != codes::kSuccess) return code;
  return codes::kSuccess;
}

// Comparing sets makes {3, 1, 3} equal to {1, 3}. Cells outside every block are not reported here;
// CheckPlace refuses those.
bool SameBlocks(const MapContent& map, const Rect& rect, const std::vector<int>& sent) {
  std::set<int> under, given(sent.begin(), sent.end());
  for (const Block* b : map.BlocksUnder(rect)) under.insert(b->blockId);
  return under == given;
}

int LimitAt(const BuildingRow& row, std::int64_t level) {
  int best = -1, limit = 0;
  // The entries may come in any order. With {1, 2}, {10, 6} and {5, 4}, level 7 gives 4; of two
  // entries for the same level the first one counts.
  for (auto [from, count] : row.limits)
    if (from <= level && from > best) {
      best = from;
      limit = count;
    }
  return limit;
}

std::int64_t NeedLevel(const GameContent& content, int itemDefId) {
  std::int64_t level = content.map().ChainLevel(itemDefId);
  if (const ItemDef* item = content.Item(itemDefId)) level = std::max(level, item->unlockLv);
  if (const StoreRow* store = content.map().Store(itemDefId)) level = std::max<std::int64_t>(level, store->level);
  return level;
}

void CheckStartingTown(const GameContent& content) { CheckTown(content, content.start(), "new_player.json"); }

void CheckTown(const GameContent& content, const StartingState& start, const std::string& where) {
  std::string blocks;
  for (const StartingInfo& info : start.info)
    if (info.infoType == kBlockInfoType) blocks = info.info;
  TownLand land(content, ParseBlockList(blocks), start.level);
  // The list starts with the obstacles at the town's own level and grows by each accepted
  // building, so every building is tested against those before it.
  std::vector<Standing> standing = land.Obstacles();
  for (std::size_t i = 0; i < start.buildings.size(); ++i) {
    const StartingBuilding& b = start.buildings[i];
    const std::string w = where + ".buildings[" + std::to_string(i) + "]";
    const BuildingRow* row = content.map().Building(int(b.itemDefId));
    if (!row || !content.Item(b.itemDefId)) throw ContentError(w + ": item " + std::to_string(b.itemDefId) +
                                                               " has no building row or no definition");
    auto rect = content.map().Footprint(*row, b.start, b.orient);
    // A building without a footprint is reported as standing on locked land. That code throws
    // below, so `rect` holds a value when the building is added.
    int code = rect ? land.CheckPlace(*row, *rect, standing) : codes::kLandLocked;
    if (code != codes::kSuccess) throw ContentError(w + " cannot stand there (code " + std::to_string(code) + ")");
    // Ids start at 1 because 0 would mark the building as an obstacle.
    standing.push_back({std::int64_t(i + 1), row->buildingDefId, row->layer, *rect});
  }
  for (const StartingItem& item : start.items)
    if (!content.Item(item.itemDefId))
      throw ContentError(where + ": item " + std::to_string(item.itemDefId) + " has no definition");
}

}  // namespace server
