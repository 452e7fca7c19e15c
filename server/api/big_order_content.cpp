/*
 * Loads the guild big-order tables into checked rows and answers questions about cycles, rows and
 * item points. FromJson reads the game and item tables first, then the order tables, and throws on
 * a broken row, so a caller gets complete content or none. After loading, the methods only read:
 * CycleAt and EpochFor work on the phase lengths, the others search the rows.
 */
#include "server/api/big_order_content.h"

#include "server/api/content_reader.h"

namespace server {

using namespace content;

// Lists the tables FromJson takes from `tables`; the item and game tables come as arguments of
// their own.
const std::vector<std::string>& BigOrderContent::TableNames() {
  static const std::vector<std::string> kNames = {
      "Bm_coc_orderConfig", "Bm_coc_order_requestConfig", "Bm_coc_order_bonusConfig",
      "Bm_coc_order_bonus_baseConfig", "Bm_coc_order_bonus_extraConfig", "Bm_coc_order_bonus_personalConfig"};
  return kNames;
}

BigOrderContent BigOrderContent::FromJson(const MapContent::Tables& tables, const Json& itemTable,
                                          const Json& gameTable) {
  BigOrderContent b;
  // Only the first row counts. Without one the lengths stay 0, and CycleAt then reports phase 0.
  if (gameTable.is_array() && !gameTable.empty()) {
    const std::string w = "Bm_gameConfig.json[0]";
    b.advance_ = IntOr(gameTable[0], "cocOrderAdvanceTime", w, 0);
    b.event_ = IntOr(gameTable[0], "cocOrderEventTime", w, 0);
    b.bonus_ = IntOr(gameTable[0], "cocOrderBonusTime", w, 0);
    b.start_ = IntOr(gameTable[0], "cocOrderStartTime", w, 0);
  }
  if (itemTable.is_array())
    for (std::size_t i = 0; i < itemTable.size(); ++i) {
      const std::string w = At("Module_item_defConfig.json", i);
      const std::int64_t id = Int(itemTable[i], "itemDefId", w, 1);
      const std::int64_t point = IntOr(itemTable[i], "point", w, 0);
      if (point < 0) throw ContentError(w + ".point is below 0");
      // emplace keeps the first value when an item id appears twice.
      b.points_.emplace(id, point);
    }
  const Json& orders = Rows(tables, "Bm_coc_orderConfig");
  for (std::size_t i = 0; i < orders.size(); ++i) {
    const std::string w = At("Bm_coc_orderConfig.json", i);
    BigOrderRow r{int(Int(orders[i], "cocOrderId", w, 1)), IntList(orders[i], "requestIds", w),
                  int(Int(orders[i], "cocExp", w)), int(Int(orders[i], "score", w))};
    if (r.requestIds.empty()) throw ContentError(w + ".requestIds is empty");
    b.orders_.push_back(std::move(r));
  }
  const Json& requests = Rows(tables, "Bm_coc_order_requestConfig");
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const std::string w = At("Bm_coc_order_requestConfig.json", i);
    BigOrderRequestRow r{int(Int(requests[i], "requestId", w, 1)), Text(requests[i], "target", w),
                         int(Int(requests[i], "count", w, 1)), int(Int(requests[i], "score", w))};
    auto cost = ParseCost(r.target, 1);
    if (!cost || cost->kind != Cost::kItem) throw ContentError(w + ".target names no item");
    b.requests_.push_back(std::move(r));
  }
  // Runs once the conditions are loaded, so that Request later finds a row for each id an order
  // names.
  for (const BigOrderRow& o : b.orders_)
    for (int id : o.requestIds)
      if (!b.Request(id)) throw ContentError("Bm_coc_orderConfig " + std::to_string(o.cocOrderId) +
                                             " names condition " + std::to_string(id) + " without a row");
  const Json& offers = Rows(tables, "Bm_coc_order_bonusConfig");
  for (std::size_t i = 0; i < offers.size(); ++i) {
    const std::string w = At("Bm_coc_order_bonusConfig.json", i);
    BigOrderOfferRow r{int(Int(offers[i], "indexId", w, 1)), Text(offers[i], "bonus", w),
                       int(Int(offers[i], "count", w, 1)), int(Int(offers[i], "weight", w)),
                       int(Int(offers[i], "bonusGroup", w)), int(IntOr(offers[i], "level", w, 0))};
    if (!ParseCost(r.bonus, r.count)) throw ContentError(w + ".bonus names no coins, diamonds or item");
    b.offerRows_.push_back(std::move(r));
  }
  const Json& tiers = Rows(tables, "Bm_coc_order_bonus_baseConfig");
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    const std::string w = At("Bm_coc_order_bonus_baseConfig.json", i);
    b.tiers_.push_back({int(Int(tiers[i], "indexId", w, 1)), int(Int(tiers[i], "scoreTotal", w)),
                        IntList(tiers[i], "bonusGroups", w)});
  }
  const Json& ranks = Rows(tables, "Bm_coc_order_bonus_extraConfig");
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    const std::string w = At("Bm_coc_order_bonus_extraConfig.json", i);
    // Rank rows share the tier type but carry no score, hence the 0. Their groups are kept as
    // read, without kRankPoolOffset.
    b.ranks_.push_back({int(Int(ranks[i], "rank", w, 1)), 0, IntList(ranks[i], "bonusGroups", w)});
  }
  const Json& personal = Rows(tables, "Bm_coc_order_bonus_personalConfig");
  for (std::size_t i = 0; i < personal.size(); ++i) {
    const std::string w = At("Bm_coc_order_bonus_personalConfig.json", i);
    BigOrderMilestoneRow r{int(Int(personal[i], "indexId", w, 1)), int(Int(personal[i], "scoreTotal", w)),
                           Text(personal[i], "bonus", w), int(Int(personal[i], "count", w, 1))};
    if (!ParseCost(r.bonus, r.count)) throw ContentError(w + ".bonus names no coins, diamonds or item");
    b.milestones_.push_back(std::move(r));
  }
  return b;
}

BigOrderCycle BigOrderContent::CycleAt(std::int64_t now, std::int64_t epoch) const {
  const std::int64_t length = advance_ + event_ + bonus_;
  // Integer division rounds toward zero, so without this check a moment just before `epoch` would
  // count as cycle 1, and a total length of 0 would divide by zero.
  if (length <= 0 || now < epoch) return {};
  const std::int64_t k = (now - epoch) / length, start = epoch + k * length, off = now - start;
  // Starts as the bonus phase and is overwritten when `off` falls earlier. With phases of 100, 200
  // and 50 seconds and epoch 1000, now 1500 gives k 1, start 1350 and off 150: cycle 2, phase 2,
  // ending at 1650. That end second already belongs to the next phase.
  BigOrderCycle c{k + 1, 3, start + length};
  if (off < advance_) c = {k + 1, 1, start + advance_};
  else if (off < advance_ + event_) c = {k + 1, 2, start + advance_ + event_};
  return c;
}

// Works back from the phase's end, so CycleAt with the result reports cycle 1. With lengths 100,
// 200 and 50, now 1500, phase 2 and 150 left give 1650 - 300 = 1350. `left` must be from 1 to the
// phase's length, or `now` falls outside it; a phase other than 1 or 2 counts as the bonus.
std::int64_t BigOrderContent::EpochFor(std::int64_t now, int phase, std::int64_t left) const {
  const std::int64_t end = now + left;
  if (phase == 1) return end - advance_;
  if (phase == 2) return end - advance_ - event_;
  return end - advance_ - event_ - bonus_;
}

// The pointer leads into this object's own rows and must not outlive them; the first row wins when
// an id repeats.
const BigOrderRow* BigOrderContent::Order(int id) const {
  for (const BigOrderRow& r : orders_)
    if (r.cocOrderId == id) return &r;
  return nullptr;
}

const BigOrderRequestRow* BigOrderContent::Request(int id) const {
  for (const BigOrderRequestRow& r : requests_)
    if (r.requestId == id) return &r;
  return nullptr;
}

const BigOrderOfferRow* BigOrderContent::Offer(int indexId) const {
  for (const BigOrderOfferRow& r : offerRows_)
    if (r.indexId == indexId) return &r;
  return nullptr;
}

std::int64_t BigOrderContent::Point(std::int64_t itemDefId) const {
  auto it = points_.find(itemDefId);
  return it == points_.end() ? 0 : it->second;
}

}  // namespace server
