// The server's records of the order board: a board's progress, one slot's order and a delivered
// order's reward waiting on the truck. Maps go from a 13-digit entity id to a count.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/reflect.h"

namespace Vo {

struct OrderBoard {
  std::int32_t userId = 0, boardId = 0, progress = 0, luckyPoint = 0;
};

struct Order {
  std::int32_t userId = 0, position = 0, orderId = 0;
  std::map<std::string, std::int32_t> target, reward, extraDrop;
  std::int32_t cooldown = 0;
};

struct OrderBoardReward {
  std::int32_t userId = 0, position = 0, orderId = 0;
  std::map<std::string, std::int32_t> reward, extraDrop;
  std::int32_t isBonus = 0;
};

BM_FIELDS(OrderBoard, userId, boardId, progress, luckyPoint)
BM_FIELDS(Order, userId, position, orderId, target, reward, extraDrop, cooldown)
BM_FIELDS(OrderBoardReward, userId, position, orderId, reward, extraDrop, isBonus)

}  // namespace Vo
