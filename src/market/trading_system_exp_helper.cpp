/*
 * Turns trade experience into stall levels, and restarts a daily experience count at server-zone
 * midnight. The constructor copies the level table and sorts it by level, and the level lookups
 * read that copy. The day count uses no table and rests on TradingMidnight alone.
 */
#include "src/market/trading_system_exp_helper.h"

#include <algorithm>

#include "src/config/config_manager.h"

using Bellmeadow::Config::Bm_building_trade_expConfig;
using Bellmeadow::Config::ConfigManager;

TradingSystemExpHelper::TradingSystemExpHelper() {
  // Without a table the list stays empty: the highest level and slot counts read 0, and
  // GetShopLevel gives -1.
  if (auto rows = ConfigManager::Instance()->FindTable<Bm_building_trade_expConfig>()) m_ListExpConfig = *rows;
  std::stable_sort(m_ListExpConfig.begin(), m_ListExpConfig.end(),
                   [](const auto& a, const auto& b) { return a.tradeLevel < b.tradeLevel; });
}

const Bm_building_trade_expConfig* TradingSystemExpHelper::GetShopExpConfig(int shopLevel) const {
  // Searching from the end lets the later of two rows with the same level win, as the stable sort
  // keeps their order.
  for (auto it = m_ListExpConfig.rbegin(); it != m_ListExpConfig.rend(); ++it)
    if (it->tradeLevel == shopLevel) return &*it;
  return nullptr;
}

int TradingSystemExpHelper::GetMaxShopLevel() const {
  return m_ListExpConfig.empty() ? 0 : m_ListExpConfig.back().tradeLevel;
}

int TradingSystemExpHelper::GetShopLevel(int shopExp) const {
  for (auto it = m_ListExpConfig.rbegin(); it != m_ListExpConfig.rend(); ++it)
    if (it->tradeExp <= shopExp) return it->tradeLevel;
  return -1;
}

std::string TradingSystemExpHelper::GetShopLevelIcon(int shopLevel) const {
  const auto* row = GetShopExpConfig(shopLevel);
  return row ? row->leverIcon : std::string();
}

TradingSystemOutlineColor TradingSystemExpHelper::GetShopLevelOutlineColor(int shopLevel) const {
  const std::string icon = GetShopLevelIcon(shopLevel);
  if (icon == "trade_tag_marketLv_1") return {0.64f, 0.30f, 0.15f, 1};
  if (icon == "trade_tag_marketLv_2") return {0.27f, 0.31f, 0.30f, 1};
  if (icon == "trade_tag_marketLv_3") return {0.55f, 0.31f, 0.00f, 1};
  return {};
}

int TradingSystemExpHelper::GetSlotCountByLevel(int shopLevel) const {
  const auto* row = GetShopExpConfig(shopLevel);
  return row ? row->counter : 0;
}

int TradingSystemExpHelper::GetShopLevelLowerExp(int shopLevel) const {
  const auto* row = GetShopExpConfig(shopLevel);
  return row ? row->tradeExp : 0;
}

int TradingSystemExpHelper::GetShopLevelUpperExp(int shopLevel) const {
  // The top level has no next row, so its upper bound equals its lower bound.
  const auto* row = GetShopExpConfig(std::min(shopLevel + 1, GetMaxShopLevel()));
  return row ? row->tradeExp : 0;
}

std::int64_t TradingMidnight(std::int64_t second, int timezoneOffset) {
  constexpr std::int64_t kDay = 86400;
  const std::int64_t s = second + timezoneOffset;
  // Integer division truncates toward zero, so negative times are rounded down by hand: s = -1
  // gives day -1, not 0.
  const std::int64_t day = s >= 0 ? s / kDay : -((-s + kDay - 1) / kDay);
  return day * kDay - timezoneOffset;
}

void TradingSystemDayExp::UpdateExp(std::int64_t now, int timezoneOffset) {
  const std::int64_t today = TradingMidnight(now, timezoneOffset);
  // A clock that has gone back also returns here, keeping the count.
  if (today - TradingMidnight(updateTime, timezoneOffset) < 86400) return;
  exp = 0;
  updateTime = int(today);
}
