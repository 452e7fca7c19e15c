/*
 * Builds one town's land blocks from the config tables and answers which block covers a cell,
 * which are unlocked and what the next unlock costs. Init settles whose town it is and passes the
 * unlocked ids to InitFrom, which creates the blocks, paints a cell-to-block grid and then sets
 * the unlock flags. Grid queries read that painted array, while each BlockInfo asks its owning
 * proxy for the player level, the unlocked count and its prerequisite blocks. Until InitFrom has
 * run, lookups find nothing.
 */
#include "src/map/block_proxy.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_system_unlockConfig.h"
#include "src/config/rows/Bm_ground_block_costConfig.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_geometry.h"

using namespace Bellmeadow::Config;

namespace {
constexpr int kCells = MapConst::MapWidth * MapConst::MapHeight;
bool InMap(int x, int y) { return x >= 0 && y >= 0 && x < MapConst::MapWidth && y < MapConst::MapHeight; }
}  // namespace

// Characters collect in piece until a bracket or comma flushes it, so "[12, x, 7]" gives 12 and 7
// and a warning for x. Spaces and quotes are dropped, and empty pieces pass silently.
std::vector<int> ParseBlockIds(const std::string& text) {
  std::vector<int> ids;
  std::string piece;
  auto flush = [&] {
    int v = 0;
    if (!piece.empty()) {
      auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
      // The end pointer check rejects a number with a tail such as "12a", which from_chars alone
      // would read as 12.
      if (ec == std::errc() && p == piece.data() + piece.size()) ids.push_back(v);
      else engine::Log::Warning("BlockProxy: block id \"" + piece + "\" skipped");
    }
    piece.clear();
  };
  for (char ch : text) {
    if (ch == '[' || ch == ']' || ch == ',') flush();
    else if (ch != ' ' && ch != '"') piece += ch;
  }
  flush();
  return ids;
}

BlockInfo::BlockInfo(const Bm_ground_blockConfig& row, BlockProxy* owner) : blockConfig(row), owner_(owner) {
  // The higher of the row's level and the feature's level wins: 5 in the row and 8 for the feature
  // gives 8. A feature without a config row leaves the row's level.
  needLevel = row.unlockLv;
  int feature = row.blockType == static_cast<int>(BlockType::FlowerShop) ? 17000001
                : row.blockType == static_cast<int>(BlockType::OutSize) ? 17000025 : 0;
  if (feature) {
    if (auto* f = ConfigManager::Instance()->Find<Bm_game_system_unlockConfig>(
            [feature](const Bm_game_system_unlockConfig& r) { return r.sysId == feature; }))
      needLevel = std::max(needLevel, f->level);
  }
  for (int id : row.areaIds)
    if (auto* a = ConfigManager::Instance()->Find<Bm_ground_areaConfig>(
            [id](const Bm_ground_areaConfig& r) { return r.areaId == id; }))
      areaList.push_back(*a);
}

bool BlockInfo::isReachLevel() const { return owner_->PlayerLevel() >= needLevel; }

// One unlocked prerequisite is enough. Negative ids and ids without a block are ignored, and when
// no id is known the condition counts as met, so {-1} passes like an empty list.
bool BlockInfo::isPreBlockUnlock() const {
  if (blockConfig.preBlocks.empty()) return true;
  bool anyFound = false;
  for (int id : blockConfig.preBlocks) {
    if (id < 0) continue;
    BlockInfo* b = owner_->GetBlockById(id);
    if (!b) continue;
    anyFound = true;
    if (b->bUnlock) return true;
  }
  return !anyFound;
}

// The price depends on how many blocks are unlocked, not on which block is asked: with 3 unlocked,
// row 4 applies. The list is empty both when that row is missing and when its five slots are blank
// or "-1".
std::vector<std::pair<std::string, int>> BlockInfo::unlockCosts() const {
  const int n = owner_->UnlockedCount() + 1;
  const auto* row = ConfigManager::Instance()->Find<Bm_ground_block_costConfig>(
      [n](const Bm_ground_block_costConfig& r) { return r.indexId == n; });
  std::vector<std::pair<std::string, int>> out;
  if (!row) return out;
  const std::pair<const std::string*, int> pairs[] = {
      {&row->unlockItemId_1, row->unlockItemQuantity_1}, {&row->unlockItemId_2, row->unlockItemQuantity_2},
      {&row->unlockItemId_3, row->unlockItemQuantity_3}, {&row->unlockItemId_4, row->unlockItemQuantity_4},
      {&row->unlockItemId_5, row->unlockItemQuantity_5}};
  for (auto [id, q] : pairs)
    if (!id->empty() && *id != "-1") out.emplace_back(*id, q);
  return out;
}

bool BlockInfo::Contains(int x, int y) const {
  for (const auto& a : areaList)
    if (a.startingX <= x && x <= a.endingX && a.startingY <= y && y <= a.endingY) return true;
  return false;
}

// Starting from the first area rather than from zero keeps the origin out of the result. Areas
// (2,2)-(4,5) and (3,1)-(8,3) give (2,1)-(8,5), which also takes in cells that Contains rejects.
bool BlockInfo::Bounds(Grid& start, Grid& end) const {
  if (areaList.empty()) return false;
  Grid s = Grid(areaList.front().startingX, areaList.front().startingY);
  Grid e = Grid(areaList.front().endingX, areaList.front().endingY);
  for (const auto& a : areaList) {
    s.x = std::min(s.x, a.startingX), s.y = std::min(s.y, a.startingY);
    e.x = std::max(e.x, a.endingX), e.y = std::max(e.y, a.endingY);
  }
  start = s, end = e;
  return true;
}

void BlockProxy::NewOrClear() {
  dicBlocks.clear();
  order.clear();
  // 0 marks a cell without a block; cell (x, y) sits at x * MapHeight + y.
  owner_.assign(kCells, 0);
}

void BlockProxy::Init(const GameInitAck& ack) {
  mode = this == &Neighbor() ? 1 : 0;
  const auto* entry = ack.Item("USER_INFO_TYPE_BLOCK");
  InitFrom(entry ? entry->info : std::string());
}

void BlockProxy::InitFrom(const std::string& unlockedText) {
  // Clearing destroys the old BlockInfo objects, so pointers from earlier lookups dangle after
  // this.
  NewOrClear();
  if (auto rows = ConfigManager::Instance()->FindTable<Bm_ground_blockConfig>()) {
    for (const auto& row : *rows) {
      // A repeated block id keeps its first place in order while the later row replaces its data.
      if (!dicBlocks.count(row.blockId)) order.push_back(row.blockId);
      dicBlocks[row.blockId] = std::make_unique<BlockInfo>(row, this);
    }
  }
  // The first block in table order owns a cell that several areas cover.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    for (const auto& a : dicBlocks[*it]->areaList)
      for (int x = std::max(0, a.startingX); x <= std::min(MapConst::MapWidth - 1, a.endingX); ++x)
        for (int y = std::max(0, a.startingY); y <= std::min(MapConst::MapHeight - 1, a.endingY); ++y)
          owner_[static_cast<std::size_t>(x * MapConst::MapHeight + y)] = *it;
  for (int id : ParseBlockIds(unlockedText))
    if (auto* b = GetBlockById(id)) b->bUnlock = true;
}

int BlockProxy::UnlockedCount() const {
  int n = 0;
  for (const auto& [id, b] : dicBlocks) n += b->bUnlock ? 1 : 0;
  return n;
}

int BlockProxy::PlayerLevel() const {
  const auto& u = UserDataManager::Same(mode ? GameMode::Other : GameMode::Self).user;
  return u ? u->level : 0;
}

BlockInfo* BlockProxy::GetBlockById(int id) const {
  auto it = dicBlocks.find(id);
  return it == dicBlocks.end() ? nullptr : it->second.get();
}

BlockInfo* BlockProxy::GetBlockByGrid(const Grid& g) const {
  if (InMap(g.x, g.y) && !owner_.empty()) {
    const int id = owner_[static_cast<std::size_t>(g.x * MapConst::MapHeight + g.y)];
    return id ? GetBlockById(id) : nullptr;
  }
  // Areas may reach beyond the map: the plain walk decides there.
  for (int id : order)
    if (dicBlocks.at(id)->Contains(g.x, g.y)) return dicBlocks.at(id).get();
  return nullptr;
}

// The corners may come in either order. Each block appears once, in the order the scan meets it,
// and cells without a block are skipped.
std::vector<BlockInfo*> BlockProxy::GetBlocksByGrids(const Grid& s, const Grid& e) const {
  std::vector<BlockInfo*> out;
  for (int x = std::min(s.x, e.x); x <= std::max(s.x, e.x); ++x)
    for (int y = std::min(s.y, e.y); y <= std::max(s.y, e.y); ++y)
      if (BlockInfo* b = GetBlockByGrid(Grid(x, y)); b && std::find(out.begin(), out.end(), b) == out.end())
        out.push_back(b);
  return out;
}

std::vector<int> BlockProxy::GetBlockIdsByGrids(const Grid& s, const Grid& e) const {
  std::vector<int> ids;
  for (BlockInfo* b : GetBlocksByGrids(s, e)) ids.push_back(b->blockId());
  return ids;
}

bool BlockProxy::IsAnyGridBeyondUndefinedBlock(const Grid& s, const Grid& e) const {
  for (int x = std::min(s.x, e.x); x <= std::max(s.x, e.x); ++x)
    for (int y = std::min(s.y, e.y); y <= std::max(s.y, e.y); ++y)
      if (!GetBlockByGrid(Grid(x, y))) return true;
  return false;
}

std::vector<BlockInfo*> BlockProxy::GetAll() const {
  std::vector<BlockInfo*> out;
  for (int id : order) out.push_back(dicBlocks.at(id).get());
  return out;
}

// Ids come out in table order, whatever order they were read in: with blocks 4, 2, 9 and the last
// two unlocked the text is "[2,9]"; with none it is "[]".
std::string BlockProxy::UnlockedText() const {
  std::string s = "[";
  for (int id : order)
    if (dicBlocks.at(id)->bUnlock) s += (s.size() > 1 ? "," : "") + std::to_string(id);
  return s + "]";
}

void RegisterBlockProxy() {
  DataManager::RegisterProxy("BlockProxy", [](GameMode m) -> IProxy* { return &BlockProxy::Same(m); });
}
