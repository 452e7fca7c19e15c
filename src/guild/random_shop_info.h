// The guild shop's shelf of one player as the server drew it (`Vo.RandomShop`) and its goods:
// each good's table row, what it gives and what it costs, and whether it is sold out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/config/rows/Bm_item_coc_goodsConfig.h"
#include "src/config/rows/Bm_item_lucky_shopConfig.h"
#include "src/data/entity.h"

namespace Vo {
struct RandomShop {
  std::int32_t userId = 0;
  std::int32_t typeId = 0;
  engine::json::Json itemIdList;  // goods id text -> 1 sold out, else for sale; in the record's order
  std::int32_t lastTime = 0;
};
BM_FIELDS(RandomShop, userId, typeId, itemIdList, lastTime)
}  // namespace Vo

class RandomShopItemInfo {
 public:
  void Init(int goodsId, bool soldOut);
  const Bellmeadow::Config::Bm_item_coc_goodsConfig* goodsConfig() const { return m_GoodsConfig ? &*m_GoodsConfig : nullptr; }
  bool soldOut() const { return m_SoldOut; }
  int goodsId() const { return m_GoodsConfig ? m_GoodsConfig->luckyGoodsId : -1; }
  int itemDefId() const;
  int count() const { return m_GoodsConfig ? m_GoodsConfig->count : 0; }
  int requireLevel() const { return m_GoodsConfig ? m_GoodsConfig->level : 0; }
  // The bought entity with `count`; null when sold out or without row.
  EntityData* buyGoodsEntityData();
  // The price entity with the row's cost; null without row.
  EntityData* moneyCostEntityData();
  void Buy() { m_SoldOut = true; }

 private:
  std::optional<Bellmeadow::Config::Bm_item_coc_goodsConfig> m_GoodsConfig;
  bool m_SoldOut = false;
  std::optional<EntityData> m_BuyGoodsEntityData, m_MoneyCostEntityData;
};
using RandomShopItemInfoPtr = std::shared_ptr<RandomShopItemInfo>;

class RandomShopInfo {
 public:
  void Init(const std::optional<Vo::RandomShop>& record);
  const std::vector<RandomShopItemInfoPtr>& listGoods() const { return m_ListItems; }
  // A diamond entity of the reset's price; null without the shop's row.
  const EntityData* resetCost() const { return m_ResetCountEntityData ? &*m_ResetCountEntityData : nullptr; }
  int userId() const { return m_RandomShop ? m_RandomShop->userId : -1; }
  int shopId() const { return m_RandomShop ? m_RandomShop->typeId : -1; }
  int shelfCount() const { return m_RandomShopConfig ? m_RandomShopConfig->shelfCount : 0; }
  int refreshIntervalValue() const { return m_RandomShopConfig ? m_RandomShopConfig->intervalValue : 0; }
  std::int64_t nextRefreshTime() const;
  std::int64_t leftRefreshTime() const;

 private:
  std::optional<Vo::RandomShop> m_RandomShop;
  std::optional<Bellmeadow::Config::Bm_item_lucky_shopConfig> m_RandomShopConfig;
  std::vector<RandomShopItemInfoPtr> m_ListItems;
  std::optional<EntityData> m_ResetCountEntityData;
};
using RandomShopInfoPtr = std::shared_ptr<RandomShopInfo>;
