// The trains as the client mirrors them: one TrainOrderInfo per train board with its carriages,
// and the train's state derived from the server times on every read (never stored).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/config/rows/Bm_order_trainConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/data/entity.h"
#include "src/orders/train/train_vo.h"

class ItemInfo;
class SpeedupConfigInfo;
class TrainOrderInfo;

// StateAt returns each of these except NotArriving.
enum class TrainState : int {
  UnLock = 0, NotArriving = 1, Preview = 2, ArrivingWaitingLoad = 3, ArrivingLoadComplete = 4,
  ArrivingWaitingReward = 5, Reward = 6, RewardComplete = 7, Leave = 8
};
const char* TrainStateName(TrainState s);

// One carriage of a train order. It stores what to load and what comes back, but no progress: its
// queries read that from the owner's data.
class TrainCarbinInfo {
 public:
  TrainCarbinInfo(const std::string& id, const Vo::CarbinOrder& order, TrainOrderInfo* owner);
  // Not owned. The owner holds this carriage through a unique_ptr, so a carriage pointer is good
  // only while its TrainOrderInfo lives.
  TrainOrderInfo* orderInfo = nullptr;
  // It is 0 when the server's key was not a whole number.
  int CarbinId = 0;
  std::vector<EntityData> costEntity;
  std::vector<EntityData> rewardEntity;

  bool isComplete() const;
  bool isCompleteByMe() const;
  const Vo::CarbinHelpInfo* helpInfo() const;
  bool isAskedFriend() const;
  bool isClaimedReward() const;
  bool isOk() const;
  std::string key() const { return std::to_string(CarbinId); }
};

class TrainOrderInfo {
 public:
  TrainOrderInfo(std::optional<Bellmeadow::Config::Bm_order_trainConfig> tconfig,
                 Bellmeadow::Config::Bm_order_boardConfig bconfig, std::optional<Vo::OrderTrain> serverData);
  // Carriages point back to the object that built them, so a copy or assignment would leave them
  // tied to the wrong owner.
  TrainOrderInfo(const TrainOrderInfo&) = delete;
  TrainOrderInfo& operator=(const TrainOrderInfo&) = delete;

  // Unset for the placeholder of a board that has no order yet.
  std::optional<Bellmeadow::Config::Bm_order_trainConfig> config;
  ItemInfo* trainItemInfo = nullptr;
  Bellmeadow::Config::Bm_order_boardConfig board;
  // The server record; while it is unset isEmpty is true and the state is UnLock.
  std::optional<Vo::OrderTrain> data;
  const SpeedupConfigInfo* skipTrainArrive = nullptr;
  const SpeedupConfigInfo* skipTrainAward = nullptr;
  // Held by unique_ptr so a carriage keeps its address when the list grows or is sorted. Unset, as
  // opposed to empty, means there is no record.
  std::optional<std::vector<std::unique_ptr<TrainCarbinInfo>>> carbinInfo;
  std::optional<std::vector<EntityData>> allRewards;
  std::optional<std::vector<EntityData>> needItems;
  bool IsMove = false;

  TrainState trainState() const;
  TrainState StateAt(std::int64_t now) const;
  bool isEmpty() const { return !data; }
  bool isOk() const;
  bool isAllCarbinClaimed() const;
  bool isSetAskedFriendByTrain() const;
  bool isNeedAskFriendByTrain() const;
  bool IsVisTrainRedPoint() const;
  int boardId() const { return board.orderBoardId; }
  // The board's first slot id: the slot the train requests send.
  int slot() const { return board.slotIdss.empty() ? 0 : board.slotIdss.front(); }
  // Searches by carriage id, not by position; null when there is no record or no such id.
  TrainCarbinInfo* Carbin(int id) const;
};

using TrainOrderPtr = std::shared_ptr<TrainOrderInfo>;

class TrainOrderProxy : public Proxy<TrainOrderProxy>, public IProxy {
 public:
  // Keyed by board id. An entry may be an empty placeholder, so test isEmpty as well as null.
  std::map<int, TrainOrderPtr> m_Dic;
  TrainOrderPtr NormalTrainInfo, LuxuryTrainInfo;
  bool CanNormalFlush = true, CanLuxuryFlush = true;

  void NewOrClear() override { m_Dic.clear(); }
  void Init(const GameInitAck& ack) override;
  TrainOrderPtr GetTrainOrderInfoByBoardId(int boardId, bool createNew);
  TrainOrderPtr ParseOrderInfo(const Vo::OrderTrain& data);
};

void RegisterTrainOrderProxy();
