/*
 * Builds the JSON the client gets for production from stored records and content rows.
 * FillProductionMembers loads the player's records once, groups them by the building they belong
 * to and walks the placed buildings, using the smaller builders for each workshop or workbench it
 * meets. Slot numbers are not read from a record: they are positions in the queue passed along, so
 * the order of that vector decides what the client sees.
 */
#include "server/api/production_payload.h"

#include <map>
#include <string>

namespace server {
namespace {

using wire::Json;

// Finds the record by prodId. One that is not in the queue gets 0, the same as the first slot, so
// pass the queue that holds the record.
std::int64_t Position(const store::ProduceRecord& r, const std::vector<store::ProduceRecord>& queue) {
  for (std::size_t i = 0; i < queue.size(); ++i)
    if (queue[i].prodId == r.prodId) return std::int64_t(i);
  return 0;
}

// The record keeps its products as JSON text; parsing lets them nest as an object instead of a
// quoted string.
Json Products(const store::ProduceRecord& r) {
  return wire::ParseObject(r.products);
}

// Records 12 and 15 in that order give {"12": 0, "15": 1}. Starting from an object makes an empty
// queue {} rather than null.
Json Positions(const std::vector<store::ProduceRecord>& queue) {
  Json out = Json::object();
  for (std::size_t i = 0; i < queue.size(); ++i) out[std::to_string(queue[i].prodId)] = std::int64_t(i);
  return out;
}

}  // namespace

// Here "produceId" is the recipe and "prodId" the single run. "produceType" is rebuilt from the
// parallel flag, so a producer that is not parallel is sent as 2 whatever its table cell held.
Json WorkshopRecordJson(const store::ProduceRecord& r, const store::PlacedBuilding& building, const ProducerRow& row,
                        const std::vector<store::ProduceRecord>& queue) {
  return Json{{"prodId", r.prodId},
              {"userId", r.userId},
              {"produceId", r.recipeId},
              {"workmenId", building.buildingDefId},
              {"produceType", row.parallel ? 1 : 2},
              {"startTime", r.startTime},
              {"endTime", r.endTime},
              {"produce", Products(r)},
              {"exp", r.exp},
              {"decorId", r.decorId},
              {"slotid", Position(r, queue)}};
}

Json WorkshopQueueJson(std::int64_t userId, std::int64_t decorId, const std::vector<store::ProduceRecord>& queue) {
  return Json{{"userId", userId}, {"decorId", decorId}, {"prodIdArr", Positions(queue)}};
}

// The result has a single key, "40_0" for decorId 40, so that the lists of several workbenches can
// be merged into one object.
Json FlowerQueueListJson(std::int64_t userId, std::int64_t decorId, const std::vector<store::ProduceRecord>& queue) {
  return Json{{std::to_string(decorId) + "_0",
               Json{{"userId", userId}, {"decorId", decorId}, {"produceArray", Positions(queue)}}}};
}

// Unlike in a workshop record, "produceId" carries the run's prodId here; the recipe goes out as
// "flowerArrangementId".
Json FlowerRunJson(const store::ProduceRecord& r, const std::vector<store::ProduceRecord>& queue) {
  return Json{{"produceId", r.prodId},   {"userId", r.userId},     {"flowerArrangementId", r.recipeId},
              {"flowerRequirements", r.parts}, {"finishTime", r.endTime}, {"decorId", r.decorId},
              {"slotid", Position(r, queue)}};
}

Json SlotCountJson(std::int64_t userId, std::int64_t decorId, std::int64_t bought, bool workbench) {
  return Json{{"userId", userId}, {"decorId", decorId}, {workbench ? "queueNum" : "queueNumber", bought}};
}

Json MineDrops(const store::MineState& state) {
  // With exceptions turned off, unreadable text yields a discarded value, which is no object and
  // so ends as an empty result on the next line.
  Json drops = Json::parse(state.drops, nullptr, false);
  if (!drops.is_object()) return Json::object();
  Json out = Json::object();
  // Only positive whole numbers are passed on: {"a": 3, "b": 0} becomes {"a": 3}.
  for (auto it = drops.begin(); it != drops.end(); ++it)
    if (it->is_number_integer() && it->get<std::int64_t>() > 0) out[it.key()] = *it;
  return out;
}

Json MineJson(const store::MineState& state) {
  return Json{{"drop", MineDrops(state)}, {"requireId", state.toolId}, {"exp", state.expPerUnit}};
}

void FillProductionMembers(store::Transaction& tx, const GameContent& content, std::int64_t userId,
                           const std::vector<store::PlacedBuilding>& town, Json& out) {
  Json slotNums = Json::object(), records = Json::object(), queues = Json::object();
  Json benches = Json::object(), benchQueues = Json::object(), runs = Json::object();
  std::map<std::int64_t, std::vector<store::ProduceRecord>> byDecor;
  // Appending keeps the load order within each building, and the slot numbers follow from it.
  for (store::ProduceRecord& r : store::LoadProduce(tx, userId)) byDecor[r.decorId].push_back(std::move(r));
  for (const store::PlacedBuilding& b : town) {
    const ProducerRow* row = content.production().Producer(int(b.buildingDefId));
    // Placed buildings without a producer row, such as ones that make nothing, have no part in
    // these members.
    if (!row) continue;
    const std::string key = std::to_string(b.decorId);
    // operator[] adds an empty queue for a producer without records, so an idle one needs no
    // special case. Map references survive later insertions.
    const std::vector<store::ProduceRecord>& queue = byDecor[b.decorId];
    std::int64_t bought = store::BoughtSlots(tx, userId, b.decorId);
    if (row->kind == ProducerRow::kWorkshop) {
      slotNums[key] = SlotCountJson(userId, b.decorId, bought, false);
      // Only records of the building's own kind are written, but positions count the whole queue.
      for (const store::ProduceRecord& r : queue)
        if (r.kind == ProducerRow::kWorkshop)
          records[std::to_string(r.prodId)] = WorkshopRecordJson(r, b, *row, queue);
      queues[key] = WorkshopQueueJson(userId, b.decorId, queue);
    } else {
      benches[key] = SlotCountJson(userId, b.decorId, bought, true);
      for (const store::ProduceRecord& r : queue)
        if (r.kind == ProducerRow::kWorkbench) runs[std::to_string(r.prodId)] = FlowerRunJson(r, queue);
      // An idle workbench gets no entry, whereas an idle workshop above still gets one with an
      // empty "prodIdArr".
      if (!queue.empty()) benchQueues.update(FlowerQueueListJson(userId, b.decorId, queue));
    }
  }
  Json made = Json::object();
  for (const store::ArrangementCount& a : store::LoadArrangementCounts(tx, userId))
    made[std::to_string(a.arrangementId)] =
        Json{{"userId", userId}, {"flowerArrangementId", a.arrangementId}, {"count", a.count}};
  Json mines = Json::object();
  // At most one entry, keyed by the player and not by a building; without stored mine state the
  // member is {}.
  if (auto state = store::LoadMine(tx, userId)) mines[std::to_string(userId)] = MineJson(*state);
  // All eight members are set even when empty, replacing values `out` already had under these
  // names.
  out["produceListNum"] = std::move(slotNums);
  out["produceInfoList"] = std::move(records);
  out["produceArrList"] = std::move(queues);
  out["flowerBuildingList"] = std::move(benches);
  out["flowerQueueList"] = std::move(benchQueues);
  out["flowerProduceList"] = std::move(runs);
  out["flowerArrangementList"] = std::move(made);
  out["mineList"] = std::move(mines);
}

}  // namespace server
