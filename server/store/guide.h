// A player's tutorial footprints: each (group, step) the player finished, once, numbered in the
// order they arrived; and the fields a ripening step found growing, each ripened free once. Functions work inside the caller's transaction; values reach SQL only
// through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct GuideFootprint {
  std::int64_t seq = 0;  // 1 for the first that arrived
  std::int64_t group = 0;
  std::int64_t step = 0;
};

void CreateGuideTables(Transaction& tx);

// In arrival order.
std::vector<GuideFootprint> LoadGuideFootprints(Transaction& tx, std::int64_t userId);
// The one that arrived last.
std::optional<GuideFootprint> LastGuideFootprint(Transaction& tx, std::int64_t userId);
// Adds the footprint after the others; false (and nothing written) when the player has it already.
bool AddGuideFootprint(Transaction& tx, std::int64_t userId, std::int64_t group, std::int64_t step);

// Whether the fields of a ripening step were recorded already.
bool HasRipeningFields(Transaction& tx, std::int64_t userId, std::int64_t group, std::int64_t step);
// Records the fields (decor ids) whose crops a ripening step ripens, none of them used yet.
void AddRipeningFields(Transaction& tx, std::int64_t userId, std::int64_t group, std::int64_t step,
                       const std::vector<std::int64_t>& decorIds);
// Marks a recorded field of the step used; false when it is not recorded or was used already.
bool UseRipeningField(Transaction& tx, std::int64_t userId, std::int64_t group, std::int64_t step,
                      std::int64_t decorId);

}  // namespace server::store
