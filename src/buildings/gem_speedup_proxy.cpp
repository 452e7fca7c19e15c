/*
 * Turns the time tiers of a speed-up row into a diamond price for the seconds left. The proxy
 * builds an info on the first request for a cool-down id; the info parses its tiers into two
 * parallel lists, which the price questions then search.
 */
#include "src/buildings/gem_speedup_proxy.h"

#include <cctype>
#include <climits>
#include <charconv>
#include <limits>
#include <string>

#include "src/config/config_manager.h"

using Bellmeadow::Config::Bm_game_speedupConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Bm_game_speedupConfigExt;

int ParseTimeLimit(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == '"') ++b;
  while (e > b && text[e - 1] == '"') --e;
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // from_chars accepts a minus but no plus, so the plus is skipped by hand. Parsing must also
  // reach the end: "30s" reads as 0.
  if (b < e && text[b] == '+') ++b;
  long long v = 0;
  auto [p, ec] = std::from_chars(text.data() + b, text.data() + e, v);
  if (ec != std::errc() || p != text.data() + e || b == e) return 0;
  if (v > INT_MAX || v < INT_MIN) return 0;
  return static_cast<int>(v);
}

SpeedupConfigInfo::SpeedupConfigInfo(const Bm_game_speedupConfig* row) {
  if (row) row_ = *row;
  if (!row || !Bm_game_speedupConfigExt::NotNullNorEmpty_gemCosts(row)) return;
  for (const auto& cell : row->gemCosts) {
    mTimeList.push_back(ParseTimeLimit(cell.timeLimit));
    mCostList.push_back(cell.cost);
  }
}

int SpeedupConfigInfo::GetCost(std::int64_t lastSeconds) const {
  if (!row_) return 0;
  // With limits 0, 60 and 300 costing 1, 5 and 20, 120 seconds left passes over 300 and costs 5.
  for (std::size_t i = mTimeList.size(); i-- > 0;)
    if (mTimeList[i] <= lastSeconds) return mCostList[i];
  return 0;
}

std::int64_t SpeedupConfigInfo::SecondsPriceHolds(std::int64_t lastSeconds) const {
  std::int64_t reached = -1;
  if (row_)
    for (int limit : mTimeList)
      if (limit <= lastSeconds && limit > reached) reached = limit;
  if (reached < 0) return std::numeric_limits<std::int32_t>::max();
  // Limit 60 with 120 left gives 61: the price holds from 120 down to 60 and may change at 59.
  return lastSeconds - reached + 1;
}

GemSpeedupProxy& GemSpeedupProxy::Instance() {
  static GemSpeedupProxy p;
  return p;
}

const SpeedupConfigInfo* GemSpeedupProxy::GetGemSpeedupInfo(int id) {
  auto it = m_DicInfo.find(id);
  if (it != m_DicInfo.end()) return it->second.get();
  const auto* row = ConfigManager::Instance()->Find<Bm_game_speedupConfig>(
      [id](const Bm_game_speedupConfig& r) { return r.coolDownId == id; });
  // An entry is not rebuilt, so a table loaded later does not alter it.
  auto& slot = m_DicInfo[id];
  slot = std::make_unique<SpeedupConfigInfo>(row);
  return slot.get();
}
