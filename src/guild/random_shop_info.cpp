/*
 * Joins the server's shelf record with the config tables, so the shop can read goods, prices and
 * the refresh time from one place. RandomShopInfo::Init rebuilds everything from a record and
 * creates one RandomShopItemInfo per valid goods key.
 */
#include "src/guild/random_shop_info.h"

#include <charconv>

#include "src/config/config_manager.h"
#include "src/core/server_time.h"

using namespace Bellmeadow::Config;

int RandomShopItemInfo::itemDefId() const {
  return m_GoodsConfig ? EntityBehaviourUtil::ItemDefId(m_GoodsConfig->itemId) : -1;
}

// The row is copied, not pointed to. An unknown id leaves the good without a row, and its
// goodsId() then reads -1.
void RandomShopItemInfo::Init(int goodsId, bool soldOut) {
  m_GoodsConfig.reset();
  if (ConfigManager::Exists())
    if (const auto* row = ConfigManager::Instance()->Find<Bm_item_coc_goodsConfig>(
            [goodsId](const Bm_item_coc_goodsConfig& r) { return r.luckyGoodsId == goodsId; }))
      m_GoodsConfig = *row;
  m_SoldOut = soldOut;
  m_BuyGoodsEntityData.reset();
  m_MoneyCostEntityData.reset();
  if (!m_GoodsConfig) return;
  m_BuyGoodsEntityData.emplace(m_GoodsConfig->itemId, 0);
  m_MoneyCostEntityData.emplace(m_GoodsConfig->moneyType, 0);
}

// The count is written again at each call, so a caller's change to it does not last. The pointer
// goes stale at the next Init.
EntityData* RandomShopItemInfo::buyGoodsEntityData() {
  if (m_SoldOut || !m_GoodsConfig || !m_BuyGoodsEntityData) return nullptr;
  m_BuyGoodsEntityData->set_count(m_GoodsConfig->count);
  return &*m_BuyGoodsEntityData;
}

EntityData* RandomShopItemInfo::moneyCostEntityData() {
  if (!m_GoodsConfig || !m_MoneyCostEntityData) return nullptr;
  m_MoneyCostEntityData->set_count(m_GoodsConfig->cost);
  return &*m_MoneyCostEntityData;
}

void RandomShopInfo::Init(const std::optional<Vo::RandomShop>& record) {
  m_RandomShop = record;
  m_RandomShopConfig.reset();
  // shopId() reads the record stored just above, and is -1 without one.
  const int id = shopId();
  if (ConfigManager::Exists())
    if (const auto* row = ConfigManager::Instance()->Find<Bm_item_lucky_shopConfig>(
            [id](const Bm_item_lucky_shopConfig& r) { return r.luckyShopId == id; }))
      m_RandomShopConfig = *row;
  m_ResetCountEntityData.reset();
  if (m_RandomShopConfig)
    m_ResetCountEntityData = EntityBehaviourUtil::GenerateDiamondEntity(m_RandomShopConfig->cost, EntityBehaviourType::Consume);
  m_ListItems.clear();
  if (!m_RandomShop) return;
  if (!m_RandomShop->itemIdList.is_object()) return;
  for (const auto& [key, value] : m_RandomShop->itemIdList.items()) {
    int goodsId = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, goodsId);
    // The whole key must be a number: "12" passes, "12a" and an empty key are skipped.
    if (ec != std::errc() || ptr != end) continue;
    auto good = std::make_shared<RandomShopItemInfo>();
    // Only the integer 1 means sold out; the text "1" counts as for sale.
    good->Init(goodsId, value.is_number_integer() && value.get<int>() == 1);
    m_ListItems.push_back(std::move(good));
  }
}

std::int64_t RandomShopInfo::nextRefreshTime() const {
  // Widened before adding, so a late time plus the interval cannot overflow 32 bits.
  return m_RandomShop ? std::int64_t(m_RandomShop->lastTime) + refreshIntervalValue() : 0;
}

std::int64_t RandomShopInfo::leftRefreshTime() const {
  // With a last draw at 1000 and an interval of 600, server second 1450 leaves 150. The result
  // turns negative once the refresh is due.
  return nextRefreshTime() - ServerTime::Instance().ServerSecond();
}
