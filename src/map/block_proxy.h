// The land blocks of one town: each block table row with its area rectangles, its kind, the
// level it needs and its prerequisite blocks, and whether it is unlocked.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/config/rows/Bm_ground_areaConfig.h"
#include "src/config/rows/Bm_ground_blockConfig.h"
#include "src/core/grid.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

class BlockProxy;

class BlockInfo {
 public:
  BlockInfo(const Bellmeadow::Config::Bm_ground_blockConfig& row, BlockProxy* owner);
  Bellmeadow::Config::Bm_ground_blockConfig blockConfig;
  std::vector<Bellmeadow::Config::Bm_ground_areaConfig> areaList;
  bool bUnlock = false;
  int needLevel = 0;

  int blockId() const { return blockConfig.blockId; }
  int blockType() const { return blockConfig.blockType; }
  bool isReachLevel() const;
  bool isPreBlockUnlock() const;
  // The cost of the next unlock: (entity id, amount) of the cost row for the unlocked count + 1.
  std::vector<std::pair<std::string, int>> unlockCosts() const;
  bool isItemNullUnlock() const { return unlockCosts().empty(); }
  bool IsUnlock() const { return isReachLevel() && isPreBlockUnlock() && isItemNullUnlock(); }
  bool Contains(int x, int y) const;
  // The rectangle over all areas into start/end; false (both untouched) when the block has none.
  bool Bounds(Grid& start, Grid& end) const;

 private:
  BlockProxy* owner_;
};

class BlockProxy : public Proxy<BlockProxy>, public IProxy {
 public:
  std::map<int, std::unique_ptr<BlockInfo>> dicBlocks;
  std::vector<int> order;  // table order of dicBlocks
  int mode = 0;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  // Builds the blocks from the tables and unlocks the ids of the text ("[1,2,3]").
  void InitFrom(const std::string& unlockedText);
  int UnlockedCount() const;
  int PlayerLevel() const;

  BlockInfo* GetBlockById(int id) const;
  BlockInfo* GetBlockByGrid(const Grid& g) const;
  std::vector<BlockInfo*> GetBlocksByGrids(const Grid& start, const Grid& end) const;
  std::vector<int> GetBlockIdsByGrids(const Grid& start, const Grid& end) const;
  bool IsAnyGridBeyondUndefinedBlock(const Grid& start, const Grid& end) const;
  std::vector<BlockInfo*> GetAll() const;
  // The unlocked block ids as the server keeps them: "[1,2,3]".
  std::string UnlockedText() const;

 private:
  // Cell owner by index, built at Init (the plain walk over blocks and areas gives the same).
  std::vector<int> owner_;
};

// The ids of a block-list text: pieces between "[", "]" and "," that parse as integers.
std::vector<int> ParseBlockIds(const std::string& text);
void RegisterBlockProxy();
