/*
 * Turns the town map's JSON tables into typed, indexed rows and answers lookups on them. FromJson
 * walks the tables in one pass and throws ContentError at a broken row, so a caller gets a
 * complete MapContent or none. Some tables feed later ones: feature levels and areas are read
 * before the blocks that use them, and resource rows before the objects that name them. Afterwards
 * the const lookups only read these maps and vectors; a missing id gives a null pointer, 0, false
 * or an empty list instead of an error. The text parsers for cells and costs are free functions
 * that report bad text as nullopt.
 */
#include "server/api/map_content.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "server/api/content_reader.h"

namespace server {
namespace {

using namespace content;

// These are sysId values of the unlock table; FromJson uses their levels to raise needLevel of
// kFlowerShopLand and kOutSize blocks.
constexpr int kFeatureShopLand = 17000001;
constexpr int kFeatureOutdoorLand = 17000025;

// Reads a whole number out of a text column. Spaces around it are dropped, so " 42 " gives 42,
// while a blank text gives nothing.
std::optional<std::int64_t> ParseInt(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Comparing end with the end of the text rejects trailing characters such as "42a", which
  // from_chars alone would read as 42; ec covers a missing number and one too large for 64 bits.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool OnMap(int v) { return v >= 0 && v < kMapSize; }

}  // namespace

std::optional<Cell> ParseCellId(const std::string& text) {
  // The split is at the first x, so a second one lands in the right half and fails the digit test:
  // "1x2x3" gives nothing.
  auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto digits = [](std::string_view s) -> std::optional<int> {
    // At most two digits means 0 to 99, which is exactly the range of kMapSize, so no further
    // bounds check is needed and stoi cannot throw. A change of kMapSize must revisit this limit.
    // Leading zeros pass: "05x7" is cell 5,7, which CellId writes back as "5x7".
    if (s.empty() || s.size() > 2 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    return std::stoi(std::string(s));
  };
  auto cx = digits(std::string_view(text).substr(0, x));
  auto cy = digits(std::string_view(text).substr(x + 1));
  if (!cx || !cy) return std::nullopt;
  return Cell{*cx, *cy};
}

std::string CellId(Cell c) { return std::to_string(c.x) + "x" + std::to_string(c.y); }

std::optional<Cost> ParseCost(const std::string& entityId, std::int64_t amount) {
  // The length and digit tests keep the substr offsets in range and stoll and stoi from throwing
  // below.
  if (entityId.size() < 11 || entityId.size() > 16 ||
      !std::all_of(entityId.begin(), entityId.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // The id is cut from its end because the leading part varies in length: "11111000001" has item
  // 11000001 and module 11, so it means coins. For coins and diamonds both numbers must match;
  // module 1 takes any item above 0.
  std::int64_t item = std::stoll(entityId.substr(entityId.size() - 8));
  int module = std::stoi(entityId.substr(entityId.size() - 10, 2));
  if (module == 10 && item == 10000001) return Cost{Cost::kDiamonds, 0, amount};
  if (module == 11 && item == 11000001) return Cost{Cost::kCoins, 0, amount};
  if (module == 1 && item > 0) return Cost{Cost::kItem, item, amount};
  return std::nullopt;
}

const std::vector<std::string>& MapContent::TableNames() {
  static const std::vector<std::string> kNames = {
      "Bm_ground_areaConfig",     "Bm_ground_blockConfig",      "Bm_ground_block_costConfig",
      "Bm_buildingConfig",        "Bm_building_upgradeConfig",  "Bm_building_warehouseConfig",
      "Module_item_storeConfig",  "Bm_ground_objectConfig",     "Bm_ground_resourceConfig",
      "Bm_game_system_unlockConfig", "Bm_gameConfig"};
  return kNames;
}

MapContent MapContent::FromJson(const Tables& tables) {
  MapContent m;
  const std::string wu = "Bm_game_system_unlockConfig.json";
  const Json& unlocks = Rows(tables, "Bm_game_system_unlockConfig");
  for (std::size_t i = 0; i < unlocks.size(); ++i) {
    const std::string w = At(wu, i);
    // emplace keeps the first row when a sysId repeats.
    m.features_.emplace(int(Int(unlocks[i], "sysId", w)), int(Int(unlocks[i], "level", w)));
  }

  // Only needed while loading: each block copies the rectangles it names, so the area ids are not
  // kept.
  std::map<int, Rect> areas;
  const std::string wa = "Bm_ground_areaConfig.json";
  const Json& areaRows = Rows(tables, "Bm_ground_areaConfig");
  for (std::size_t i = 0; i < areaRows.size(); ++i) {
    const std::string w = At(wa, i);
    const Json& r = areaRows[i];
    Rect rect{{int(Int(r, "startingX", w)), int(Int(r, "startingY", w))},
              {int(Int(r, "endingX", w)), int(Int(r, "endingY", w))}};
    // Start may equal end, which is an area of a single cell. Rect::Contains relies on this order.
    if (!OnMap(rect.start.x) || !OnMap(rect.start.y) || !OnMap(rect.end.x) || !OnMap(rect.end.y) ||
        rect.start.x > rect.end.x || rect.start.y > rect.end.y)
      throw ContentError(w + " is not a rectangle on the map");
    areas.emplace(int(Int(r, "areaId", w)), rect);  // the first row of an id wins
  }

  const std::string wb = "Bm_ground_blockConfig.json";
  const Json& blockRows = Rows(tables, "Bm_ground_blockConfig");
  for (std::size_t i = 0; i < blockRows.size(); ++i) {
    const std::string w = At(wb, i);
    const Json& r = blockRows[i];
    Block b;
    b.blockId = int(Int(r, "blockId", w));
    b.blockType = int(Int(r, "blockType", w, kOutSize));
    if (b.blockType > kWaterArea) throw ContentError(w + ".blockType is out of range");
    b.needLevel = int(Int(r, "unlockLv", w));
    b.preBlocks = IntList(r, "preBlocks", w);
    // Feature 0 stands for no feature; the test of it below keeps a table row with sysId 0 from
    // raising blocks of other types. With unlockLv 5 and a feature level of 8 the block needs
    // level 8; with unlockLv 12 it stays at 12.
    int feature = b.blockType == kFlowerShopLand ? kFeatureShopLand : b.blockType == kOutSize ? kFeatureOutdoorLand : 0;
    if (auto it = m.features_.find(feature); feature && it != m.features_.end())
      b.needLevel = std::max(b.needLevel, it->second);
    for (int id : IntList(r, "areaIds", w))
      if (auto it = areas.find(id); it != areas.end()) b.areas.push_back(it->second);
    // A later row of the same id takes the earlier one's place.
    if (auto it = m.blockIndex_.find(b.blockId); it != m.blockIndex_.end()) {
      // The replacement keeps the earlier row's position, so BlockAt still ranks the block by
      // where its id first appeared. The stored index stays valid as well.
      m.blocks_[it->second] = std::move(b);
    } else {
      // The size is taken before the push and so is the index of the new block. The map holds
      // indexes, not pointers, because blocks_ may reallocate while it grows.
      m.blockIndex_.emplace(b.blockId, m.blocks_.size());
      m.blocks_.push_back(std::move(b));
    }
  }

  const std::string wc = "Bm_ground_block_costConfig.json";
  const Json& costRows = Rows(tables, "Bm_ground_block_costConfig");
  for (std::size_t i = 0; i < costRows.size(); ++i) {
    const std::string w = At(wc, i);
    const Json& r = costRows[i];
    // Slots that yield no cost are skipped, so the list holds up to five costs in slot order and
    // may be empty.
    std::vector<Cost> costs;
    for (int slot = 1; slot <= 5; ++slot) {
      const std::string id = "unlockItemId_" + std::to_string(slot), count = "unlockItemQuantity_" + std::to_string(slot);
      if (auto cost = CostSlot(r, id.c_str(), count.c_str(), w, 0)) costs.push_back(*cost);
    }
    // indexId is the ordinal that UnlockCost looks up; the first row of an ordinal wins.
    m.unlockCosts_.emplace(int(Int(r, "indexId", w)), std::move(costs));
  }

  const std::string wr = "Bm_buildingConfig.json";
  const Json& buildingRows = Rows(tables, "Bm_buildingConfig");
  for (std::size_t i = 0; i < buildingRows.size(); ++i) {
    const std::string w = At(wr, i);
    const Json& r = buildingRows[i];
    BuildingRow b;
    b.buildingDefId = int(Int(r, "buildingDefId", w, 1));
    b.layer = int(Int(r, "layer", w));
    b.movable = Flag(r, "movable", w);
    b.rotatable = Flag(r, "rotatable", w);
    b.storable = Flag(r, "storable", w);
    b.disabled = Flag(r, "isDisable", w);
    b.orient = int(Int(r, "orient", w, kEast));
    if (b.orient > kNorth) throw ContentError(w + ".orient is out of range");
    std::vector<int> size = IntList(r, "areas", w);
    // Both sizes lie between 1 and kMapSize, so a footprint never has zero width or height.
    if (size.size() != 2 || size[0] < 1 || size[1] < 1 || size[0] > kMapSize || size[1] > kMapSize)
      throw ContentError(w + ".areas is not a size");
    b.sizeX = size[0];
    b.sizeY = size[1];
    b.position = int(Int(r, "position", w));
    const Json& limits = List(r, "limits", w);
    for (std::size_t k = 0; k < limits.size(); ++k) {
      const std::string wl = At(w + ".limits", k);
      // The level column holds text here, unlike the limit beside it, hence the separate parse.
      auto level = ParseInt(Text(limits[k], "level", wl));
      if (!level) throw ContentError(wl + ".level is not a number");
      b.limits.emplace_back(int(*level), int(Int(limits[k], "limit", wl, 0)));
    }
    m.buildings_.emplace(b.buildingDefId, std::move(b));  // the first row of an id wins
  }

  const std::string wg = "Bm_building_upgradeConfig.json";
  const Json& chainRows = Rows(tables, "Bm_building_upgradeConfig");
  for (std::size_t i = 0; i < chainRows.size(); ++i) {
    const std::string w = At(wg, i);
    const Json& r = chainRows[i];
    // The pair is the player level and the ribbon flag, read back by ChainLevel and NeedsRibbon;
    // the first row of an id wins.
    m.chains_.emplace(int(Int(r, "buildingDefId", w)),
                      std::pair{int(Int(r, "playerLevel", w)), Flag(r, "cutRibbon", w)});
  }

  const std::string ww = "Bm_building_warehouseConfig.json";
  const Json& depotRows = Rows(tables, "Bm_building_warehouseConfig");
  for (std::size_t i = 0; i < depotRows.size(); ++i) {
    const std::string w = At(ww, i);
    DepotRow d{int(Int(depotRows[i], "buildingDefId", w)), int(Int(depotRows[i], "warehouseId", w)),
               Int(depotRows[i], "itemLimit", w, std::numeric_limits<std::int32_t>::min())};
    // Repeated ids are treated differently here: the warehouse id stays that of the first row, the
    // limit becomes that of the last, and depots_ keeps every row. Rows with limits 50 and then 80
    // give a DepotLimit of 80.
    m.warehouses_.emplace(d.buildingDefId, d.warehouseId);
    m.depotLimits_[d.buildingDefId] = d.itemLimit;
    m.depots_.push_back(d);
  }

  const std::string ws = "Module_item_storeConfig.json";
  const Json& storeRows = Rows(tables, "Module_item_storeConfig");
  for (std::size_t i = 0; i < storeRows.size(); ++i) {
    const std::string w = At(ws, i);
    const Json& r = storeRows[i];
    StoreRow s;
    s.itemDefId = int(Int(r, "itemDefId", w, 1));
    s.level = int(Int(r, "level", w));
    // Only the kind and the item are taken from this cost; the amount of 0 is a filler, since the
    // price has its own columns.
    auto money = ParseCost(Text(r, "moneyType", w), 0);
    if (!money) throw ContentError(w + ".moneyType names no coins, diamonds or item");
    s.money = money->kind;
    s.moneyItemDefId = money->itemDefId;
    s.priceBase = int(Int(r, "priceBase", w, 0));
    s.priceRiseRate = int(Int(r, "priceRiseRate", w, 0));
    s.discount = Real(r, "discount", w);
    if (s.discount < 0) throw ContentError(w + ".discount is below 0");
    auto start = ParseInt(Text(r, "discountStart", w));
    auto end = ParseInt(Text(r, "discountEnd", w));
    // The window is set only when both ends parse. Otherwise both stay empty and the row is still
    // accepted, unlike a bad limit level, which throws.
    if (start && end) {
      s.discountStart = start;
      s.discountEnd = end;
    }
    m.store_.emplace(s.itemDefId, s);
  }

  // Points into the caller's JSON, so it must not outlive this call. The first row of an objectId
  // wins.
  std::map<int, const Json*> resources;
  const std::string wo = "Bm_ground_resourceConfig.json";
  const Json& resourceRows = Rows(tables, "Bm_ground_resourceConfig");
  for (std::size_t i = 0; i < resourceRows.size(); ++i)
    resources.emplace(int(Int(resourceRows[i], "objectId", At(wo, i))), &resourceRows[i]);
  const std::string wj = "Bm_ground_objectConfig.json";
  const Json& objectRows = Rows(tables, "Bm_ground_objectConfig");
  for (std::size_t i = 0; i < objectRows.size(); ++i) {
    const std::string w = At(wj, i);
    int blockId = int(Int(objectRows[i], "blockId", w));
    for (int id : IntList(objectRows[i], "objectIdArrays", w)) {
      auto it = resources.find(id);
      if (it == resources.end()) continue;  // an object without its row stands nowhere
      // Errors name the object id, since the row's index is not kept in the map.
      const std::string wr2 = wo + " object " + std::to_string(id);
      const Json& r = *it->second;
      Obstacle o{id, int(Int(r, "itemDefId", wr2)), blockId,
                 {int(Int(r, "anchorX", wr2)), int(Int(r, "anchorY", wr2))}, int(Int(r, "direction", wr2))};
      if (!OnMap(o.anchor.x) || !OnMap(o.anchor.y)) throw ContentError(wr2 + " stands off the map");
      m.obstacles_.push_back(o);
    }
  }

  // The flower shop's corner, where its two walls meet (the first game row's wallMiddles).
  const Json& gameRows = Rows(tables, "Bm_gameConfig");
  // A missing game row or column leaves shopPivot_ empty; a column that is present but malformed
  // is an error.
  if (!gameRows.empty() && gameRows[0].contains("wallMiddles")) {
    const std::string wg = At("Bm_gameConfig.json", 0);
    std::vector<int> pivot = IntList(gameRows[0], "wallMiddles", wg);
    if (pivot.size() != 2 || !OnMap(pivot[0]) || !OnMap(pivot[1]))
      throw ContentError(wg + ".wallMiddles is no cell on the map");
    m.shopPivot_ = Cell{pivot[0], pivot[1]};
  }
  return m;
}

// The pointer refers into blocks_, which nothing changes after loading, so it holds as long as
// this object's data does.
const Block* MapContent::BlockById(int blockId) const {
  auto it = blockIndex_.find(blockId);
  return it == blockIndex_.end() ? nullptr : &blocks_[it->second];
}

const Block* MapContent::BlockAt(Cell c) const {
  // A linear scan over all areas; where areas overlap, the block earlier in blocks_ owns the cell.
  for (const Block& b : blocks_)
    for (const Rect& a : b.areas)
      if (a.Contains(c)) return &b;
  return nullptr;
}

std::vector<const Block*> MapContent::BlocksUnder(const Rect& r, bool* outside) const {
  std::vector<const Block*> out;
  // Set before the walk so the caller's flag is defined on every path.
  if (outside) *outside = false;
  for (int x = r.start.x; x <= r.end.x; ++x)
    for (int y = r.start.y; y <= r.end.y; ++y) {
      const Block* b = BlockAt({x, y});
      if (!b) {
        if (outside) *outside = true;
        continue;
      }
      // Comparing addresses is enough, because BlockAt returns pointers to the elements of blocks_
      // and each id has one element there.
      if (std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    }
  return out;
}

const std::vector<Cost>& MapContent::UnlockCost(int ordinal) const {
  // Static, so that the returned reference stays valid when the ordinal has no row.
  static const std::vector<Cost> kFree;
  auto it = unlockCosts_.find(ordinal);
  return it == unlockCosts_.end() ? kFree : it->second;
}

const BuildingRow* MapContent::Building(int buildingDefId) const {
  auto it = buildings_.find(buildingDefId);
  return it == buildings_.end() ? nullptr : &it->second;
}

int MapContent::ChainLevel(int buildingDefId) const {
  auto it = chains_.find(buildingDefId);
  return it == chains_.end() ? 0 : it->second.first;
}

bool MapContent::NeedsRibbon(int buildingDefId) const {
  auto it = chains_.find(buildingDefId);
  return it != chains_.end() && it->second.second;
}

std::int64_t MapContent::DepotLimit(int buildingDefId) const {
  auto it = depotLimits_.find(buildingDefId);
  return it == depotLimits_.end() ? 0 : it->second;
}

int MapContent::WarehouseOf(int buildingDefId) const {
  auto it = warehouses_.find(buildingDefId);
  return it == warehouses_.end() ? 0 : it->second;
}

const StoreRow* MapContent::Store(int itemDefId) const {
  auto it = store_.find(itemDefId);
  return it == store_.end() ? nullptr : &it->second;
}

int MapContent::FeatureLevel(int sysId) const {
  auto it = features_.find(sysId);
  return it == features_.end() ? 0 : it->second;
}

std::optional<Rect> MapContent::Footprint(const BuildingRow& row, Cell start, int orient) const {
  // Effective is applied first, so West also swaps when the row's own orientation is East. A 3 by
  // 2 thing at 10,20 covers up to 12,21, but facing East up to 11,22.
  bool swap = Effective(row, orient) == kEast;
  int w = swap ? row.sizeY : row.sizeX, h = swap ? row.sizeX : row.sizeY;
  // The end is inclusive, hence the minus 1: width 3 from x 97 ends at 99 and fits, from 98 it
  // does not.
  Rect r{start, {start.x + w - 1, start.y + h - 1}};
  if (!OnMap(start.x) || !OnMap(start.y) || !OnMap(r.end.x) || !OnMap(r.end.y)) return std::nullopt;
  return r;
}

}  // namespace server
