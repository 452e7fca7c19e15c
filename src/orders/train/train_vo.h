// The server's record of one train order and its parts. Carriage maps are keyed by the carriage
// id as decimal text; `cabinOrder` keeps the payload order of `cabin`'s keys (filled by
// ReadOrderTrain), which the concatenated needs follow.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"

namespace Vo {

struct CarbinOrder {
  std::map<std::string, std::int32_t> target, reward;
};

struct CarbinHelpInfo {
  std::int32_t userId = 0;
  std::string userName;
  std::int32_t headImage = 0;
};

struct OrderTrain {
  std::int32_t userId = 0, orderType = 0, orderId = 0, arriveTime = 0, leftTime = 0, rewardBackTime = 0;
  std::map<std::string, CarbinOrder> cabin;
  std::map<std::string, std::int32_t> needHelpCabin, completedCabin;
  std::map<std::string, CarbinHelpInfo> helperInfo;
  std::map<std::string, std::map<std::string, std::int32_t>> rewardCabin;
  std::map<std::string, std::int32_t> claimedReward;
  std::vector<std::string> cabinOrder;  // not on the wire
};

struct OrderTrainVo {
  std::string state;
  OrderTrain orderTrain;
};

BM_FIELDS(CarbinOrder, target, reward)
BM_FIELDS(CarbinHelpInfo, userId, userName, headImage)
BM_FIELDS(OrderTrain, userId, orderType, orderId, arriveTime, leftTime, rewardBackTime, cabin, needHelpCabin,
          completedCabin, helperInfo, rewardCabin, claimedReward)
BM_FIELDS(OrderTrainVo, state, orderTrain)

}  // namespace Vo

// Reads a train order with the order of its carriages; none (the reason in why) on a mismatch.
std::optional<Vo::OrderTrain> ReadOrderTrain(const engine::json::Json& j, std::string* why = nullptr);
