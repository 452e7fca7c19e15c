// Trade experience and stall levels: the level table (sorted copy made on first use), the day's
// record of credited experience (profile entry "77") that enforces the daily cap.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "src/config/rows/Bm_building_trade_expConfig.h"
#include "src/core/singleton.h"

struct TradingSystemOutlineColor {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const TradingSystemOutlineColor&) const = default;
};

class TradingSystemExpHelper : public SingletonSimple<TradingSystemExpHelper> {
 public:
  const Bellmeadow::Config::Bm_building_trade_expConfig* GetShopExpConfig(int shopLevel) const;
  int GetMaxShopLevel() const;
  // The level of an amount: -1 below every threshold.
  int GetShopLevel(int shopExp) const;
  std::string GetShopLevelIcon(int shopLevel) const;
  TradingSystemOutlineColor GetShopLevelOutlineColor(int shopLevel) const;
  int GetSlotCountByLevel(int shopLevel) const;
  int GetShopLevelLowerExp(int shopLevel) const;
  int GetShopLevelUpperExp(int shopLevel) const;

 private:
  friend class SingletonSimple<TradingSystemExpHelper>;
  TradingSystemExpHelper();
  std::vector<Bellmeadow::Config::Bm_building_trade_expConfig> m_ListExpConfig;
};

struct TradingSystemDayExp {
  int exp = 0;
  int updateTime = 0;  // the server-zone midnight that began the day counted
  void Init() { exp = 0, updateTime = 0; }
  // Starts a new day when a server-zone midnight has passed since updateTime.
  void UpdateExp(std::int64_t now, int timezoneOffset);
};
BM_FIELDS(TradingSystemDayExp, exp, updateTime)

// The server-zone midnight at or before the second.
std::int64_t TradingMidnight(std::int64_t second, int timezoneOffset);
