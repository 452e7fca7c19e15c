// Diamond prices of a speed-up: step tiers of seconds left, one tier list per cool-down id,
// built on first use and kept for the program's life.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/data/entity.h"

class SpeedupConfigInfo {
 public:
  explicit SpeedupConfigInfo(const Bellmeadow::Config::Bm_game_speedupConfig* row);
  const Bellmeadow::Config::Bm_game_speedupConfig* speedupConfig() const { return row_ ? &*row_ : nullptr; }
  // The cost of the last tier, in table order, whose limit is at or below the seconds left; 0
  // without a row or without such a tier.
  int GetCost(std::int64_t lastSeconds) const;
  // How many seconds the price of `lastSeconds` left holds while they count down: until the
  // highest tier limit at or below them is passed (the price may change only there). A very
  // large number when no tier is reached (the price stays 0).
  std::int64_t SecondsPriceHolds(std::int64_t lastSeconds) const;
  // The same price as a diamond cost entity (0741010000001), also when it is 0.
  EntityData GetCostEntity(std::int64_t lastSeconds) const { return EntityData("0741010000001", GetCost(lastSeconds)); }
  const std::vector<int>& timeList() const { return mTimeList; }
  const std::vector<int>& costList() const { return mCostList; }

 private:
  // A copy: a reloaded table must not leave the cache pointing into freed rows.
  std::optional<Bellmeadow::Config::Bm_game_speedupConfig> row_;
  std::vector<int> mTimeList, mCostList;
};

// A tier limit as the table writes it: double quotes at either end dropped, then a decimal
// integer with optional blanks and sign; anything else reads as 0.
int ParseTimeLimit(const std::string& text);

class GemSpeedupProxy {
 public:
  static GemSpeedupProxy& Instance();
  // Never null; a cool-down id without a row gives a cached info that prices everything at 0.
  const SpeedupConfigInfo* GetGemSpeedupInfo(int gemSpeedupId);

 private:
  std::map<int, std::unique_ptr<SpeedupConfigInfo>> m_DicInfo;
};
