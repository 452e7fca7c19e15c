// Store prices with the player's purchase count: the real count of the town shown
// (ItemLogsProxy.GetLog), or the simulated count of a decoration preview (GetFakeLog), which
// starts from the real one. Without a log entry the base price applies.
#pragma once

#include <cstdint>

#include "src/config/rows/Module_item_storeConfig.h"

namespace Bellmeadow::Config {

std::int32_t GetRealTimePrice(const Module_item_storeConfig* row);
std::int32_t GetFakeRealTimePrice(const Module_item_storeConfig* row);

}  // namespace Bellmeadow::Config
