/*
 * Turns the server's order and board records into per-board objects and answers what each order
 * shows: cooldown, skip price, delivery readiness and bonus rewards. Init parses every order
 * through ParseServerNormalOrder, which finds the board by slot position, has GetBoardById create
 * it on first use and files the order under its slot. Each order points back to its board, so its
 * bonus and skip price are worked out on request from the board's current FinishedOrderNum and
 * speed-up entry. The boards are owned by mBoardDic, so board pointers are valid only until
 * NewOrClear empties it.
 */
#include "src/orders/board/order_proxy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rows/Bm_game_speedupConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"
#include "src/orders/payload_records.h"
#include "src/ui/widgets/text_format.h"

using Bellmeadow::Config::Bm_game_speedupConfig;
using Bellmeadow::Config::Bm_order_boardConfig;
using Bellmeadow::Config::Bm_orderConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }

// The stable sort leaves entries with equal ids in the order they arrived.
void SortEntities(std::vector<EntityData>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const EntityData& a, const EntityData& b) { return a.entityId < b.entityId; });
}
}  // namespace

// The cycle has n + 1 steps. With n = 3, finished counts 0, 1, 2, 3, 4 give 0, 1, 2, 3, 0, and the
// order shown at 3 is the bonus one. With n = 0 the result 0 equals n, so every order gets the
// bonus; the early return also keeps n = -1 from dividing by zero.
int BonusProgressOf(int n, int finished) {
  if (n < 1) return 0;
  return finished % (n + 1);
}

std::vector<int> MissingMaterialPairs(const std::vector<EntityData>& needs) {
  std::vector<int> pairs;
  for (const EntityData& e : needs)
    if (!e.bOk()) {
      // Id and count go into one flat list, two entries per unmet need, so both pushes must stay
      // together and in this order. A need of 5 with 2 in stock adds the id, then 3.
      pairs.push_back(e.itemDefId);
      pairs.push_back(e.count() - e.currCount());
    }
  return pairs;
}

std::vector<EntityData> ApplyBonusRate(const std::vector<EntityData>& rewards, double rate) {
  if (rate <= 1.001) return rewards;
  std::vector<EntityData> out;
  for (const EntityData& e : rewards) {
    // Narrowing to float before the ceil drops the tiny excess a double product can carry. 100 x
    // 1.1 is slightly above 110 in double and would round up to 111; as a float it is exactly 110.
    const float product = static_cast<float>(static_cast<double>(e.count()) * rate);
    out.emplace_back(e.entityId, static_cast<int>(std::ceil(product)));
  }
  return out;
}

NormalOrderInfo::NormalOrderInfo(std::optional<Bm_orderConfig> row, OrderBoardInfo* board, std::vector<EntityData> needs,
                                 std::vector<EntityData> rewards, int cd, int position)
    : orderConfig(std::move(row)),
      boardInfo(board),
      needMaterialEntitys(std::move(needs)),
      serverCompleteRewardEntitys(std::move(rewards)),
      coolDown(cd),
      serverOrderType(position) {
  SortEntities(needMaterialEntitys);
  SortEntities(serverCompleteRewardEntitys);
}

// coolDown is the server second at which the wait ends, not a duration; values below 1 mean no
// cooldown. The order is free again in the very second coolDown names.
bool NormalOrderInfo::isCoolDown() const { return coolDown >= 1 && Now() < coolDown; }

bool NormalOrderInfo::isMaterialFull() const {
  if (isCoolDown()) return false;
  // An order without needs counts as full, since all_of is true for an empty list.
  return std::all_of(needMaterialEntitys.begin(), needMaterialEntitys.end(), [](const EntityData& e) { return e.bOk(); });
}

std::int64_t NormalOrderInfo::coolSecondsLeft() const { return std::max<std::int64_t>(0, coolDown - Now()); }

int NormalOrderInfo::coolCost() const {
  const SpeedupConfigInfo* s = boardInfo ? boardInfo->speedUpConfig : nullptr;
  // Without a board or a speed-up entry the price is 0, so a 0 here doesn't by itself mean that
  // the cooldown is over.
  return s ? s->GetCost(coolSecondsLeft()) : 0;
}

EntityData NormalOrderInfo::coolCostEntity() const { return EntityData("0741010000001", coolCost()); }

int NormalOrderInfo::BonusProgress() const {
  return boardInfo ? BonusProgressOf(boardInfo->boardConfig.orderUpgradeCount, boardInfo->FinishedOrderNum) : 0;
}

bool NormalOrderInfo::isBonusNow() const {
  return boardInfo && BonusProgress() == boardInfo->boardConfig.orderUpgradeCount;
}

double NormalOrderInfo::orderBonusRate() const {
  // Uses the same progress as isBonusNow, so below the threshold the rate is 1.0 and
  // ApplyBonusRate returns the server's rewards unchanged.
  if (!boardInfo || BonusProgress() < boardInfo->boardConfig.orderUpgradeCount) return 1.0;
  return boardInfo->boardConfig.orderBonusRate;
}

std::vector<EntityData> NormalOrderInfo::clientCompleteRewardEntitys() const {
  return ApplyBonusRate(serverCompleteRewardEntitys, orderBonusRate());
}

OrderBoardInfo::OrderBoardInfo(Bm_order_boardConfig row, const SpeedupConfigInfo* speedUp)
    : boardConfig(std::move(row)), speedUpConfig(speedUp) {}

std::string PossibilityInfo::info() const {
  return colorInfo + Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId(textId);
}

void OrderProxy::NewOrClear() {
  mBoardDic.clear();
  canTrackRewardRequest = true;
}

const Bm_order_boardConfig* OrderProxy::BoardRowOfPosition(int position) {
  return ConfigManager::Instance()->Find<Bm_order_boardConfig>([position](const Bm_order_boardConfig& r) {
    return std::find(r.slotIdss.begin(), r.slotIdss.end(), position) != r.slotIdss.end();
  });
}

OrderBoardInfo* OrderProxy::GetBoardById(int boardId, bool bCreateNew) {
  if (auto it = mBoardDic.find(boardId); it != mBoardDic.end()) return it->second.get();
  if (!bCreateNew) return nullptr;
  const auto* row =
      ConfigManager::Instance()->Find<Bm_order_boardConfig>([boardId](const Bm_order_boardConfig& r) { return r.orderBoardId == boardId; });
  if (!row) return nullptr;
  // Takes the first speed-up row whose id is among the board's coolDownIds. If there is none, the
  // board is still created, with a null speedUpConfig.
  const auto* speed = ConfigManager::Instance()->Find<Bm_game_speedupConfig>([row](const Bm_game_speedupConfig& s) {
    return std::find(row->coolDownIds.begin(), row->coolDownIds.end(), s.coolDownId) != row->coolDownIds.end();
  });
  const SpeedupConfigInfo* info = speed ? GemSpeedupProxy::Instance().GetGemSpeedupInfo(speed->coolDownId) : nullptr;
  auto board = std::make_unique<OrderBoardInfo>(*row, info);
  // The raw pointer is taken before the move, because board is null once the map owns the object.
  OrderBoardInfo* kept = board.get();
  mBoardDic[boardId] = std::move(board);
  return kept;
}

int OrderProxy::BuildingDefId2BoardId(int buildingDefId) const {
  const auto* row = ConfigManager::Instance()->Find<Bm_order_boardConfig>([buildingDefId](const Bm_order_boardConfig& r) {
    return std::find(r.buildingDefIds.begin(), r.buildingDefIds.end(), buildingDefId) != r.buildingDefIds.end();
  });
  // 0 stands for no board; GetNormalOrderDataByPosition reads that same 0 as a request to find the
  // board by position.
  return row ? row->orderBoardId : 0;
}

NormalOrderPtr OrderProxy::GetNormalOrderDataByPosition(int boardId, int position) {
  if (boardId == 0) {
    const auto* row = BoardRowOfPosition(position);
    boardId = row ? row->orderBoardId : 0;
  }
  // Looking up an order can create its board, so an empty board may be added to mBoardDic even
  // when null is returned.
  OrderBoardInfo* board = GetBoardById(boardId, true);
  if (!board) return nullptr;
  for (auto& o : board->orders)
    if (o->serverOrderType == position) return o;
  return nullptr;
}

std::optional<std::pair<OrderBoardInfo*, NormalOrderPtr>> OrderProxy::ParseServerNormalOrder(const Vo::Order& order) {
  const auto* boardRow = BoardRowOfPosition(order.position);
  if (!boardRow) {
    engine::Log::Info("OrderProxy: order " + std::to_string(order.orderId) + " at slot " + std::to_string(order.position) +
                      " is on no board; ignored");
    return std::nullopt;
  }
  // An order whose id has no table row is still kept, with orderConfig left empty, so readers must
  // check it before use.
  std::optional<Bm_orderConfig> row;
  if (const auto* r = ConfigManager::Instance()->Find<Bm_orderConfig>(
          [&order](const Bm_orderConfig& c) { return c.orderId == order.orderId; }))
    row = *r;
  OrderBoardInfo* board = GetBoardById(boardRow->orderBoardId, true);
  if (!board) return std::nullopt;
  auto made = std::make_shared<NormalOrderInfo>(std::move(row), board, DataUtility::ConvertToEntityList(&order.target),
                                                DataUtility::ConvertToEntityList(&order.reward), order.cooldown,
                                                order.position);
  auto same = std::find_if(board->orders.begin(), board->orders.end(),
                           [&order](const NormalOrderPtr& o) { return o->serverOrderType == order.position; });
  // A slot holds one order. The new object replaces the old one instead of updating it, so anyone
  // still holding the earlier pointer keeps seeing the old order and has to fetch it again by
  // position.
  if (same != board->orders.end()) *same = made;
  else board->orders.push_back(made);
  std::stable_sort(board->orders.begin(), board->orders.end(),
                   [](const NormalOrderPtr& a, const NormalOrderPtr& b) { return a->serverOrderType < b->serverOrderType; });
  return std::make_pair(board, made);
}

void OrderProxy::Init(const GameInitAck& ack) {
  const auto boards = PayloadRecords<Vo::OrderBoard>(ack.orderBoardList, "orderBoardList");
  const auto orders = PayloadRecords<Vo::Order>(ack.orderList, "orderList");
  std::vector<int> ids;
  for (const Vo::Order& o : orders) {
    auto parsed = ParseServerNormalOrder(o);
    if (!parsed) continue;
    OrderBoardInfo* board = parsed->first;
    for (const Vo::OrderBoard& b : boards)
      if (b.boardId == board->boardId()) {
        // Progress is copied only to boards that received at least one parsed order. A board with
        // several orders gets the same value again, while its id enters ids once.
        board->FinishedOrderNum = b.progress;
        if (std::find(ids.begin(), ids.end(), board->boardId()) == ids.end()) ids.push_back(board->boardId());
        break;
      }
  }
  // Sent after the loop, so listeners find all orders and progress counts in place.
  Messenger::Broadcast(OrderEvent::sOrderDataParseEnd, {ids});
  IsInitGameWaitClickReward = false;
  if (mode() == GameMode::Self && DataManager::Available() && !ack.orderBoardReward.is_null())
    ParseOrderReward(PayloadRecords<Vo::OrderBoardReward>(ack.orderBoardReward, "orderBoardReward"));
  InitProfileInfo(ack.profileInfoList);
}

void OrderProxy::ParseOrderReward(const std::vector<Vo::OrderBoardReward>& list) {
  for (const Vo::OrderBoardReward& r : list) {
    // The broadcast comes before the assignment, so a listener must read the reward from the
    // argument; the member still holds the previous one. With several records the last one stays,
    // and an empty list leaves the member as it was.
    Messenger::Broadcast(OrderEvent::InitGameHaveReward, {r});
    InitGameOrderBoardReward = r;
  }
}

void OrderProxy::InitProfileInfo(const std::map<std::string, Vo::ModuleProfileInfo>& entries) {
  IsFirstCompletion = Utility::GetProfileInfo(&entries, "111") > 0;
}

void RegisterOrderProxy() {
  // The instance is looked up by mode each time the callback runs, not once at registration.
  DataManager::RegisterProxy("OrderProxy", [](GameMode m) -> IProxy* { return &OrderProxy::Same(m); });
}
