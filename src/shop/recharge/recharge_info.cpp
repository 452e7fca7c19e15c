/*
 * Turns one config row into a store product ready for display and sale. Each constructor keeps a
 * copy of its source row, copies the plain fields and derives the badge state and the rewards from
 * it. Pay rows can also carry a pack, whose rewards come from a JSON text through ParsePackage,
 * and a first-purchase bonus.
 */
#include "src/shop/recharge/recharge_info.h"

#include <cmath>

#include "engine/core/json.h"

using Bellmeadow::Config::Bm_game_goldConfig;
using Bellmeadow::Config::Bm_game_payConfig;

int RechargeInfo::PercentOf(double fraction) {
  // std::nearbyint rounds halves to even under the default rounding mode.
  return static_cast<int>(std::nearbyint(fraction * 100.0));
}

// A single value that is no integer discards the whole pack, including entries already collected:
// {"a":2,"b":1.5} gives nothing, not just "a".
std::optional<std::vector<std::pair<std::string, int>>> RechargeInfo::ParsePackage(const std::string& text) {
  if (text.empty()) return std::nullopt;
  engine::json::ParseResult parsed = engine::json::ParseJson(text);
  if (!parsed) return std::nullopt;
  const engine::json::Json& j = parsed.value;
  if (!j.is_object() || j.empty()) return std::nullopt;
  std::vector<std::pair<std::string, int>> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_number_integer()) return std::nullopt;
    out.emplace_back(it.key(), it.value().get<int>());
  }
  return out;
}

RechargeInfo::RechargeInfo(const Bm_game_payConfig& row) {
  payRow = row;
  Id = row.productId;
  Type = static_cast<RechargeType>(row.type);
  Title = row.name;
  Icon = row.resource;
  discount = row.discount;
  price = row.price;
  // The first flag set wins, so a row marked both popular and recommended gets MostPopulate.
  if (row.isMostPopular) State = RechargeState::MostPopulate;
  else if (row.isMostValuable) State = RechargeState::MostValuable;
  else if (row.isRecommended) State = RechargeState::Recommend;
  if (Type == RechargeType::Diamond) {
    RewardEDatas.emplace_back(DiamondID, row.count);
  } else if (Type == RechargeType::Gold) {
    RewardEDatas.emplace_back(GoldID, row.count);
  } else if (auto entries = ParsePackage(row.package)) {
    for (const auto& [entity, amount] : *entries) RewardEDatas.emplace_back(entity, amount);
  } else {
    packageBroken = true;
  }
  Display = row.display;
  Order = row.order;
  Count = row.count;
  firstPurchase = row.firstPurchase;
  // The table holds a fraction and the rows show percent: 0.5 becomes 50.
  firstPurchasePare = PercentOf(row.firstPurchasePare);
}

RechargeInfo::RechargeInfo(const Bm_game_goldConfig& row) {
  goldRow = row;
  Id = row.productId;
  Type = RechargeType::Gold;
  Title = row.name;
  Icon = row.resource;
  discount = row.discount;
  price = row.price;
  if (row.isMostPopular) State = RechargeState::MostPopulate;
  else if (row.isMostValuable) State = RechargeState::MostValuable;
  // Order, firstPurchase and firstPurchasePare keep their default 0 here, so a coin product never
  // shows a bonus label.
  RewardEDatas.emplace_back(GoldID, row.count);
  Display = row.display;
  Count = row.count;
}

std::vector<EntityData> RechargeInfo::GetFirstPurchaseRewards() const {
  if (!payRow) return {};
  // With count 100 and firstPurchase 20 this is one entity of 120, not two entries.
  return {EntityData(Type == RechargeType::Diamond ? DiamondID : GoldID, payRow->count + payRow->firstPurchase)};
}
