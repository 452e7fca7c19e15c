// What the game server reads for the guild big order: the three phase lengths and the first
// cycle's start (Bm_gameConfig cocOrderAdvanceTime, cocOrderEventTime, cocOrderBonusTime,
// cocOrderStartTime), the orders and their conditions (Bm_coc_orderConfig,
// Bm_coc_order_requestConfig), the points one delivered unit is worth (Module_item_defConfig
// point), the guild score tiers and member rank rows with the pools their offers are drawn from
// (Bm_coc_order_bonus_baseConfig, Bm_coc_order_bonus_extraConfig, Bm_coc_order_bonusConfig) and
// the personal milestones (Bm_coc_order_bonus_personalConfig). A tier draws from the offer rows
// whose `bonusGroup` is one of its `bonusGroups`; a rank row from those whose `bonusGroup` is 100
// plus one of its `bonusGroups`, so tier and rank pools never mix. A broken row is a ContentError.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

struct BigOrderRow {
  int cocOrderId = 0;
  std::vector<int> requestIds;
  int cocExp = 0, score = 0;
};

struct BigOrderRequestRow {
  int requestId = 0;
  std::string target;  // entity id of the item to deliver
  int count = 0, score = 0;
};

struct BigOrderOfferRow {
  int indexId = 0;
  std::string bonus;  // entity id
  int count = 0, weight = 0, bonusGroup = 0, level = 0;
};

struct BigOrderTierRow {
  int id = 0;  // the tier's indexId, or the rank
  int scoreTotal = 0;
  std::vector<int> bonusGroups;
};

struct BigOrderMilestoneRow {
  int indexId = 0, scoreTotal = 0;
  std::string bonus;
  int count = 0;
};

// Where a moment falls in the cycles: phase 0 when the lengths are all 0 or before the start.
struct BigOrderCycle {
  std::int64_t cycleId = 0;
  int phase = 0;             // 1 Advance, 2 BigOrder, 3 Bonus
  std::int64_t phaseEnd = 0;  // server second
};

class BigOrderContent {
 public:
  static constexpr int kRankPoolOffset = 100;
  static BigOrderContent FromJson(const MapContent::Tables& tables, const wire::Json& itemTable,
                                  const wire::Json& gameTable);
  static const std::vector<std::string>& TableNames();

  std::int64_t advanceTime() const { return advance_; }
  std::int64_t eventTime() const { return event_; }
  std::int64_t bonusTime() const { return bonus_; }
  std::int64_t startTime() const { return start_; }
  // The cycle at `now` when cycles begin at `epoch`.
  BigOrderCycle CycleAt(std::int64_t now, std::int64_t epoch) const;
  // The start that puts `now` into `phase` with `left` seconds to its end.
  std::int64_t EpochFor(std::int64_t now, int phase, std::int64_t left) const;

  const std::vector<BigOrderRow>& orders() const { return orders_; }
  const BigOrderRow* Order(int id) const;
  const BigOrderRequestRow* Request(int id) const;
  const BigOrderOfferRow* Offer(int indexId) const;
  const std::vector<BigOrderOfferRow>& offers() const { return offerRows_; }
  const std::vector<BigOrderTierRow>& tiers() const { return tiers_; }
  const std::vector<BigOrderTierRow>& ranks() const { return ranks_; }
  const std::vector<BigOrderMilestoneRow>& milestones() const { return milestones_; }
  // Points of one delivered unit; 0 for an item without a row.
  std::int64_t Point(std::int64_t itemDefId) const;

 private:
  std::int64_t advance_ = 0, event_ = 0, bonus_ = 0, start_ = 0;
  std::vector<BigOrderRow> orders_;
  std::vector<BigOrderRequestRow> requests_;
  std::vector<BigOrderOfferRow> offerRows_;
  std::vector<BigOrderTierRow> tiers_, ranks_;
  std::vector<BigOrderMilestoneRow> milestones_;
  std::map<std::int64_t, std::int64_t> points_;
};

}  // namespace server
