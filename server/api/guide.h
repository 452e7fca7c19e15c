// The tutorial's record of "game.init" (guide_api.cpp).
#pragma once

#include <cstdint>

#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

// {"userId", "guides": {arrival number text -> "<group>_<step>"}}, in the order they arrived.
wire::Json GuideVo(store::Transaction& tx, std::int64_t userId);

}  // namespace server
