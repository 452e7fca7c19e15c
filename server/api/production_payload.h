// The production records as the client reads them: a workshop record (Vo.BuildingProduceInfo),
// a workshop's queue (Vo.BuildingProduceArr), bought slots (Vo.ProduceQueueNumber and
// Vo.FlowerBuilding), a workbench run (Vo.FlowerProduceInfo) and its queue (Vo.FlowerQueue),
// the made-arrangement counts and the mine's drops (BrushMineAck); and the eight production
// members of the town payload built from them.
#pragma once

#include <cstdint>
#include <vector>

#include "server/api/game_content.h"
#include "server/store/production.h"
#include "server/store/town.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// `queue` is the producer's records by prodId: a record's slot is its position there.
wire::Json WorkshopRecordJson(const store::ProduceRecord& r, const store::PlacedBuilding& building,
                              const ProducerRow& row, const std::vector<store::ProduceRecord>& queue);
wire::Json WorkshopQueueJson(std::int64_t userId, std::int64_t decorId, const std::vector<store::ProduceRecord>& queue);
// A workbench's runs form one queue, keyed "<decorId>_0".
wire::Json FlowerQueueListJson(std::int64_t userId, std::int64_t decorId,
                               const std::vector<store::ProduceRecord>& queue);
wire::Json FlowerRunJson(const store::ProduceRecord& r, const std::vector<store::ProduceRecord>& queue);
// Vo.ProduceQueueNumber ("queueNumber") or, for the workbench, Vo.FlowerBuilding ("queueNum").
wire::Json SlotCountJson(std::int64_t userId, std::int64_t decorId, std::int64_t bought, bool workbench);
// The waiting drops of the mine (an empty object when none wait) and its BrushMineAck.
wire::Json MineDrops(const store::MineState& state);
wire::Json MineJson(const store::MineState& state);

// Fills produceListNum, produceInfoList, produceArrList, flowerBuildingList, flowerQueueList,
// flowerProduceList, flowerArrangementList and mineList of `out` for the placed producers of
// `town`; records of a producer no longer placed are left out.
void FillProductionMembers(store::Transaction& tx, const GameContent& content, std::int64_t userId,
                           const std::vector<store::PlacedBuilding>& town, wire::Json& out);

}  // namespace server
