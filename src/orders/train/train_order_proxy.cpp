/*
 * Mirrors the server's train records and answers questions about them. Init reads each record,
 * ParseOrderInfo matches it with its config rows and puts a fresh TrainOrderInfo in m_Dic, and
 * that constructor builds the carriages. Carriages keep a pointer to their owner and look up
 * loading, help and claims in its data, while StateAt combines those answers with the record's
 * times. A new record replaces the whole object instead of updating it, so code that keeps an old
 * pointer goes on seeing the old record.
 */
#include "src/orders/train/train_order_proxy.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"
#include "src/data/item_proxy.h"
#include "src/data/vo.h"

using Bellmeadow::Config::Bm_game_speedupConfig;
using Bellmeadow::Config::Bm_order_boardConfig;
using Bellmeadow::Config::Bm_order_trainConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
std::int64_t TrainProxyNow() { return ServerTime::Instance().ServerSecond(); }

// A board with too few cool-down ids falls back to the lookup for id 0: with one id listed, index
// 1 takes that path.
const SpeedupConfigInfo* SpeedupOf(const Bm_order_boardConfig& board, std::size_t index) {
  if (board.coolDownIds.size() <= index) return GemSpeedupProxy::Instance().GetGemSpeedupInfo(0);
  return GemSpeedupProxy::Instance().GetGemSpeedupInfo(board.coolDownIds[index]);
}

// The whole text must be a number: "12" gives 12, while "12a", an empty text or one too large for
// long gives 0.
int ParseId(const std::string& text) {
  try {
    std::size_t used = 0;
    const long v = std::stol(text, &used);
    return used == text.size() ? static_cast<int>(v) : 0;
  } catch (...) {
    return 0;
  }
}
}  // namespace

// Besides the converted fields it records the cabin keys in the order the JSON object yields them,
// which the cabin map itself does not keep. On failure the result is empty, and why is filled if
// the caller passed one.
std::optional<Vo::OrderTrain> ReadOrderTrain(const engine::json::Json& j, std::string* why) {
  Vo::OrderTrain t;
  if (auto r = engine::json::FromJson(j, t); !r) {
    if (why) *why = r.error;
    return std::nullopt;
  }
  if (j.is_object())
    if (auto it = j.find("cabin"); it != j.end() && it->is_object())
      for (const auto& [key, value] : it->items()) t.cabinOrder.push_back(key);
  return t;
}

const char* TrainStateName(TrainState s) {
  switch (s) {
    case TrainState::UnLock: return "UnLock";
    case TrainState::NotArriving: return "NotArriving";
    case TrainState::Preview: return "Preview";
    case TrainState::ArrivingWaitingLoad: return "ArrivingWaitingLoad";
    case TrainState::ArrivingLoadComplete: return "ArrivingLoadComplete";
    case TrainState::ArrivingWaitingReward: return "ArrivingWaitingReward";
    case TrainState::Reward: return "Reward";
    case TrainState::RewardComplete: return "RewardComplete";
    case TrainState::Leave: return "Leave";
  }
  // Reached only by a number cast to the enum that matches none of its values.
  return "?";
}

TrainCarbinInfo::TrainCarbinInfo(const std::string& id, const Vo::CarbinOrder& order, TrainOrderInfo* owner)
    : orderInfo(owner), CarbinId(ParseId(id)) {
  costEntity = DataUtility::ConvertToEntityList(&order.target);
  // A visitor's own stock is what a load takes.
  for (EntityData& e : costEntity) e.itemInfo = ItemProxy::Instance().GetItemInfo(e.itemDefId);
  rewardEntity = DataUtility::ConvertToEntityList(&order.reward);
}

bool TrainCarbinInfo::isComplete() const {
  // The key's presence alone means loaded; its value says by whom, and isCompleteByMe looks for 1.
  return orderInfo && orderInfo->data && orderInfo->data->completedCabin.count(key());
}

bool TrainCarbinInfo::isCompleteByMe() const {
  if (!isComplete()) return false;
  // The at call can't throw here, because isComplete has just found the key.
  return orderInfo->data->completedCabin.at(key()) == 1;
}

// Gives null unless somebody else loaded the carriage. The result points into the owner's data, so
// it must not outlive the owner.
const Vo::CarbinHelpInfo* TrainCarbinInfo::helpInfo() const {
  if (!isComplete() || isCompleteByMe()) return nullptr;
  for (const auto& [k, v] : orderInfo->data->helperInfo)
    if (ParseId(k) == CarbinId) return &v;
  return nullptr;
}

bool TrainCarbinInfo::isAskedFriend() const {
  if (!orderInfo || !orderInfo->data) return false;
  // The carriage id is the value in this map, not the key, hence the search through all entries.
  for (const auto& [k, v] : orderInfo->data->needHelpCabin)
    if (v == CarbinId) return true;
  return false;
}

bool TrainCarbinInfo::isClaimedReward() const {
  return orderInfo && orderInfo->data && orderInfo->data->claimedReward.count(key());
}

// Asks whether the stock covers every cost, not whether the carriage is loaded.
// TrainOrderInfo::isOk has the same name but asks whether every carriage is loaded.
bool TrainCarbinInfo::isOk() const {
  return std::all_of(costEntity.begin(), costEntity.end(), [](const EntityData& e) { return e.bOk(); });
}

TrainOrderInfo::TrainOrderInfo(std::optional<Bm_order_trainConfig> tconfig, Bm_order_boardConfig bconfig,
                               std::optional<Vo::OrderTrain> serverData)
    : config(std::move(tconfig)), board(std::move(bconfig)), data(std::move(serverData)) {
  skipTrainArrive = SpeedupOf(board, 0);
  skipTrainAward = SpeedupOf(board, 1);
  if (board.buildingDefIds.size() >= 2) trainItemInfo = ItemProxy::Automatic().GetItemInfo(board.buildingDefIds[1]);
  // Without a server record the three lists stay unset, so Carbin gives null and isOk is false for
  // a train that is still locked.
  if (!data) return;
  needItems.emplace();
  carbinInfo.emplace();
  std::vector<std::string> keys = data->cabinOrder;
  // A record made without the payload order keeps the map's order.
  if (keys.size() != data->cabin.size()) {
    keys.clear();
    for (const auto& [k, v] : data->cabin) keys.push_back(k);
  }
  for (const std::string& k : keys) {
    auto it = data->cabin.find(k);
    if (it == data->cabin.end()) continue;
    auto c = std::make_unique<TrainCarbinInfo>(k, it->second, this);
    // Costs are copied before c is moved away. They are not merged: an item wanted by two
    // carriages appears twice.
    needItems->insert(needItems->end(), c->costEntity.begin(), c->costEntity.end());
    carbinInfo->push_back(std::move(c));
  }
  // Sorts by number, since text order would put "10" before "2"; carriages with equal ids keep
  // their order.
  std::stable_sort(carbinInfo->begin(), carbinInfo->end(),
                   [](const auto& a, const auto& b) { return a->CarbinId < b->CarbinId; });
  // Returned rewards by carriage id as a number, one per carriage; an empty map adds nothing.
  std::vector<std::pair<int, const std::map<std::string, std::int32_t>*>> back;
  for (const auto& [k, v] : data->rewardCabin) back.emplace_back(ParseId(k), &v);
  std::stable_sort(back.begin(), back.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  allRewards.emplace();
  for (const auto& [id, m] : back) {
    auto list = DataUtility::ConvertToEntityList(m);
    // Only the first entity of each returned reward is kept, so allRewards can be shorter than
    // rewardCabin.
    if (!list.empty()) allRewards->push_back(list.front());
  }
}

TrainCarbinInfo* TrainOrderInfo::Carbin(int id) const {
  if (!carbinInfo) return nullptr;
  for (const auto& c : *carbinInfo)
    if (c->CarbinId == id) return c.get();
  return nullptr;
}

// False without carriage data, but true for a record with an empty carriage list, as all_of holds
// for nothing.
bool TrainOrderInfo::isOk() const {
  return carbinInfo && std::all_of(carbinInfo->begin(), carbinInfo->end(), [](const auto& c) { return c->isComplete(); });
}

bool TrainOrderInfo::isAllCarbinClaimed() const {
  return carbinInfo &&
         std::all_of(carbinInfo->begin(), carbinInfo->end(), [](const auto& c) { return c->isClaimedReward(); });
}

TrainState TrainOrderInfo::trainState() const { return StateAt(TrainProxyNow()); }

// The order of the tests decides. With arriveTime 1000 the state is Preview up to 998 and the
// train counts as arrived from 999. Once all is loaded and rewardBackTime is 2000, it waits for
// rewards up to 1999 and offers them from 2000. The leftTime matters only while some carriage is
// unloaded, so a full train never reads as Leave.
TrainState TrainOrderInfo::StateAt(std::int64_t now) const {
  if (!data) return TrainState::UnLock;
  if (now < static_cast<std::int64_t>(data->arriveTime) - 1) return TrainState::Preview;
  // A rewardBackTime of 0 means none is set, and a loaded train then falls through to
  // ArrivingLoadComplete.
  if (data->rewardBackTime != 0 && isOk()) {
    if (now < data->rewardBackTime) return TrainState::ArrivingWaitingReward;
    return isAllCarbinClaimed() ? TrainState::RewardComplete : TrainState::Reward;
  }
  if (isOk()) return TrainState::ArrivingLoadComplete;
  return now < data->leftTime ? TrainState::ArrivingWaitingLoad : TrainState::Leave;
}

bool TrainOrderInfo::isSetAskedFriendByTrain() const { return data && !data->needHelpCabin.empty(); }

// One asked carriage that is already loaded makes this false for the whole train. Completed keys
// are text and asked ids are numbers, so they are compared as text.
bool TrainOrderInfo::isNeedAskFriendByTrain() const {
  if (!data) return false;
  for (const auto& [k, v] : data->completedCabin)
    for (const auto& [hk, hv] : data->needHelpCabin)
      if (k == std::to_string(hv)) return false;
  return !data->needHelpCabin.empty() && data->helperInfo.empty() && trainState() == TrainState::ArrivingWaitingLoad;
}

// Two reasons light the mark: an arrived train with unloaded carriages while stock covers some
// carriage, or returned rewards not all claimed. The stock test looks at both boards, while the
// times and counts are this train's own.
bool TrainOrderInfo::IsVisTrainRedPoint() const {
  if (!data) return false;
  auto& proxy = TrainOrderProxy::Automatic();
  auto loadable = [](const TrainOrderPtr& t) {
    return t && !t->isEmpty() && t->carbinInfo &&
           std::any_of(t->carbinInfo->begin(), t->carbinInfo->end(), [](const auto& c) { return c->isOk(); });
  };
  const bool any = loadable(proxy.GetTrainOrderInfoByBoardId(16020002, true)) ||
                   loadable(proxy.GetTrainOrderInfoByBoardId(16020003, true));
  const std::int64_t now = TrainProxyNow();
  if (now >= data->arriveTime && any && data->cabin.size() > data->completedCabin.size()) return true;
  return data->rewardBackTime >= 1 && now >= data->rewardBackTime && data->claimedReward.size() < data->rewardCabin.size();
}

// With createNew an empty info is stored as well as returned, so later calls get the same object
// until a record replaces it. A board without a config row gives null and stores nothing.
TrainOrderPtr TrainOrderProxy::GetTrainOrderInfoByBoardId(int boardId, bool createNew) {
  if (auto it = m_Dic.find(boardId); it != m_Dic.end()) return it->second;
  if (!createNew) return nullptr;
  const auto* row =
      ConfigManager::Instance()->Find<Bm_order_boardConfig>([boardId](const Bm_order_boardConfig& r) { return r.orderBoardId == boardId; });
  if (!row) return nullptr;
  auto made = std::make_shared<TrainOrderInfo>(std::nullopt, *row, std::nullopt);
  m_Dic[boardId] = made;
  return made;
}

// The board is the one whose slot ids contain the order type, and the train row is found by order
// id. If either is missing the result is null and the board's present entry stays.
TrainOrderPtr TrainOrderProxy::ParseOrderInfo(const Vo::OrderTrain& data) {
  const auto* row = ConfigManager::Instance()->Find<Bm_order_boardConfig>([&data](const Bm_order_boardConfig& r) {
    return std::find(r.slotIdss.begin(), r.slotIdss.end(), data.orderType) != r.slotIdss.end();
  });
  if (!row) return nullptr;
  const auto* train = ConfigManager::Instance()->Find<Bm_order_trainConfig>(
      [&data](const Bm_order_trainConfig& r) { return r.orderId == data.orderId; });
  if (!train) {
    engine::Log::Info("TrainOrderProxy: train order " + std::to_string(data.orderId) + " has no row; ignored");
    return nullptr;
  }
  auto made = std::make_shared<TrainOrderInfo>(*train, *row, data);
  // Whether the train drives on the map is the map's, not the server's: it carries over.
  if (auto old = m_Dic.find(row->orderBoardId); old != m_Dic.end() && old->second) made->IsMove = old->second->IsMove;
  // IsMove had to be read before this line replaces the old entry. The old object lives on for as
  // long as someone shares it.
  m_Dic[row->orderBoardId] = made;
  return made;
}

void TrainOrderProxy::Init(const GameInitAck& ack) {
  // A null list changes nothing: no flags are set and no message goes out.
  if (ack.orderTrainList.is_null()) return;
  if (ack.orderTrainList.is_object() || ack.orderTrainList.is_array())
    for (const auto& value : ack.orderTrainList) {
      std::string why;
      auto t = ReadOrderTrain(value, &why);
      if (!t) {
        engine::Log::Warning("orderTrainList: a record is left out: " + why);
        continue;
      }
      ParseOrderInfo(*t);
    }
  CanNormalFlush = CanLuxuryFlush = true;
  // Listeners should look trains up by board id: m_Dic is filled by now, but NormalTrainInfo and
  // LuxuryTrainInfo are assigned only below.
  Messenger::Broadcast(TrainOrderEvent::TrainOrderInitEnd);
  auto pick = [this](int id) -> TrainOrderPtr {
    // The lookup leaves an empty entry in m_Dic for a configured board without a record, but the
    // named pointer stays null for it.
    auto t = GetTrainOrderInfoByBoardId(id, true);
    return t && !t->isEmpty() ? t : nullptr;
  };
  NormalTrainInfo = pick(16020002);
  LuxuryTrainInfo = pick(16020003);
}

void RegisterTrainOrderProxy() {
  DataManager::RegisterProxy("TrainOrderProxy", [](GameMode m) -> IProxy* { return &TrainOrderProxy::Same(m); });
}
