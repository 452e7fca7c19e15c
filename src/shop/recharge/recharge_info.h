// One store product: a diamond product or paid pack sold through the platform payment service
// (a pay-table row) or a coin product paid with diamonds on the game server (a coin-table row).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/config/rows/Bm_game_goldConfig.h"
#include "src/config/rows/Bm_game_payConfig.h"
#include "src/data/entity.h"

class RechargeInfo {
 public:
  enum class RechargeType : int { Diamond = 1, Gold = 2, LevelPackage = 3 };
  enum class RechargeState : int { None = 0, MostPopulate = 1, MostValuable = 2, Recommend = 3, FirstPurchase = 4 };

  static constexpr const char* DiamondID = "721010000001";
  static constexpr const char* GoldID = "721111000001";
  static constexpr const char* ValuePackId = "value_pack_1";

  explicit RechargeInfo(const Bellmeadow::Config::Bm_game_payConfig& row);
  explicit RechargeInfo(const Bellmeadow::Config::Bm_game_goldConfig& row);

  std::string Id;
  RechargeType Type = RechargeType::Diamond;
  std::string Title;
  std::string Icon;
  double discount = 0;
  double price = 0;
  RechargeState State = RechargeState::None;
  // The row the product was built from: exactly one of the two is set.
  std::optional<Bellmeadow::Config::Bm_game_payConfig> payRow;
  std::optional<Bellmeadow::Config::Bm_game_goldConfig> goldRow;
  std::vector<EntityData> RewardEDatas;
  bool Display = false;
  int Order = 0;
  int Count = 0;
  int firstPurchase = 0;
  int firstPurchasePare = 0;
  // A pack whose `package` is empty or no JSON object of counts grants nothing and cannot be sold.
  bool packageBroken = false;

  bool IsMostPopular() const { return State == RechargeState::MostPopulate; }
  bool isMostValuable() const { return State == RechargeState::MostValuable; }
  bool IsRecommend() const { return State == RechargeState::Recommend; }
  bool IsValuePack() const { return payRow && payRow->valuePackId == ValuePackId; }

  // What a first purchase gives: one gain of count + firstPurchase in the main currency (diamonds
  // for a diamond product, coins otherwise); empty for a coin product.
  std::vector<EntityData> GetFirstPurchaseRewards() const;

  // The rate in percent: fraction x 100 rounded to the nearest, halves to even (0.125 gives 12).
  static int PercentOf(double fraction);
  // The entries of a pack's `package` text in its order; nothing when it is empty or no object
  // of integer counts.
  static std::optional<std::vector<std::pair<std::string, int>>> ParsePackage(const std::string& text);
};
