// Farming records as the client reads them, shared by the town payload and the starting town:
// the crop of a field (Vo.Plant) and a fruit tree (Vo.Tree with its Vo.ReviveUser).
#pragma once

#include <cstdint>

#include "server/api/farm_content.h"
#include "server/store/farm.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

wire::Json CropJson(const store::Crop& crop);
wire::Json TreeJson(const store::Tree& tree);

// Keyed by the decorId of the field or tree, as text.
wire::Json PlantList(store::Transaction& tx, std::int64_t userId);
wire::Json TreeList(store::Transaction& tx, std::int64_t userId);

// Stores the record of a tree just placed: its first growth starts now.
store::Tree PlantTree(store::Transaction& tx, const FruiterRow& row, std::int64_t userId, std::int64_t decorId,
                      std::int64_t now);

}  // namespace server
