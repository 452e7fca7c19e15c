// What the game server reads for the guild's gifts, tasks and shop: the ask's size, open time and
// cool-down and the task reset's price (the single Bm_gameConfig row), which items may be asked
// for and the guild money a donated unit earns (Module_item_defConfig), the guild shop's row
// (Bm_item_lucky_shopConfig, the shop the guild goods name) and its goods
// (Bm_item_coc_goodsConfig), and the daily task counts of each guild level (Bm_task_cocConfig).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

struct GuildShopRow {
  std::int64_t luckyShopId = 0;
  std::int64_t shelfCount = 0;
  std::int64_t intervalValue = 0;  // seconds from a draw to the next
  std::int64_t cost = 0;           // diamonds of a reset
};

struct GuildGoodsRow {
  std::int64_t luckyGoodsId = 0;
  std::int64_t luckyShopId = 0;
  std::int64_t weight = 0;
  std::string itemId;  // entity id of what is bought
  std::int64_t level = 0;
  std::int64_t count = 0;
  std::string moneyType;  // entity id of the price's currency
  std::int64_t cost = 0;
};

struct GuildTaskLevelRow {
  std::int64_t level = 0;
  std::vector<int> randomTasks;
  std::int64_t listLimit = 0;
  std::int64_t completeCount = 0;
  std::int64_t resettingCount = 0;
};

struct DonationItem {
  std::int64_t unlockLv = 0;
  std::int64_t cocMoney = 0;  // guild money per donated unit
};

class GuildGiftsContent {
 public:
  static GuildGiftsContent FromJson(const MapContent::Tables& tables, const wire::Json& itemTable,
                                    const wire::Json& gameTable);
  static const std::vector<std::string>& TableNames();

  std::int64_t askLimit() const { return askLimit_; }
  std::int64_t stayTime() const { return stayTime_; }
  std::int64_t cd() const { return cd_; }
  std::int64_t taskResetCost() const { return taskResetCost_; }
  // The item when it may be asked for.
  const DonationItem* Donation(std::int64_t itemDefId) const;
  // The guild shop's row; null when the content has none.
  const GuildShopRow* shop() const { return shop_.luckyShopId ? &shop_ : nullptr; }
  const std::vector<GuildGoodsRow>& goods() const { return goods_; }
  const GuildGoodsRow* Goods(std::int64_t luckyGoodsId) const;
  // The row of the guild level; null without one.
  const GuildTaskLevelRow* TaskLevel(std::int64_t level) const;

 private:
  std::int64_t askLimit_ = 0, stayTime_ = 0, cd_ = 0, taskResetCost_ = 0;
  std::map<std::int64_t, DonationItem> donations_;
  GuildShopRow shop_;
  std::vector<GuildGoodsRow> goods_;
  std::vector<GuildTaskLevelRow> taskLevels_;
};

}  // namespace server
