/*
 * Mirrors the special buildings' friendship records, slot orders and daily counts, and builds from
 * them the views the windows read. Init fills the maps from the login payload, and a lookup then
 * makes a fresh view that joins a building's config row with its record and its current order. A
 * view keeps the record's id rather than a pointer and fetches the record again through data() at
 * each use, while its order is a copy taken when the view was made. The daily counts are keyed by
 * order type and decide, with the game config, when a type's orders pause and what a reset costs.
 * NewOrClear empties all the maps and moves the generation, which marks older views as stale.
 */
#include "src/orders/special/functional_building_proxy.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Bm_game_global_dropConfig.h"
#include "src/config/rows/Bm_order_boardConfig.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/data_utility.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "src/orders/board/order_requests.h"
#include "src/orders/payload_records.h"

using Bellmeadow::Config::Bm_building_specialConfig;
using Bellmeadow::Config::Bm_gameConfig;
using Bellmeadow::Config::Bm_order_boardConfig;
using Bellmeadow::Config::Bm_orderConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
std::int64_t FunctionalNow() { return ServerTime::Instance().ServerSecond(); }

// Gives the first row of the game config, or null while the table is missing or empty. Callers
// test for null and fall back to zero or an empty list.
const Bm_gameConfig* Game() {
  auto rows = ConfigManager::Instance()->FindTable<Bm_gameConfig>();
  return rows && !rows->empty() ? &rows->front() : nullptr;
}

// A template because the config's reward lists may differ in type; an element only needs entityId
// and count.
template <class List>
std::vector<EntityData> Rewards(const List& list) {
  std::vector<EntityData> out;
  for (const auto& r : list) out.emplace_back(r.entityId, r.count);
  return out;
}
}  // namespace

int ParseRank(const std::string& text) {
  std::string s = text;
  while (!s.empty() && s.front() == '"') s.erase(s.begin());
  while (!s.empty() && s.back() == '"') s.pop_back();
  try {
    std::size_t used = 0;
    const long v = std::stol(s, &used);
    // The whole text must have been read: "4a" stops after one of two characters and gives 0, not
    // 4.
    return used == s.size() ? static_cast<int>(v) : 0;
  } catch (...) {
    return 0;
  }
}

// An unreadable text gives an empty map and an unreadable entry is skipped alone. {"3": 4, "x": 1}
// gives just 3 -> 4, so type "x" does not cost the player the count of type 3.
std::map<int, int> ReadTypeCounts(const std::string& info) {
  std::map<int, int> out;
  if (info.empty()) return out;
  auto parsed = engine::json::ParseJson(info);
  engine::json::Json j = parsed.value;
  // Some entries arrive as a JSON text inside the text.
  if (j.is_string()) j = engine::json::ParseJson(j.get<std::string>()).value;
  if (!j.is_object()) return out;
  for (const auto& [key, value] : j.items()) {
    try {
      std::size_t used = 0;
      const int type = std::stoi(key, &used);
      // stoi accepts a leading number, so a key like "3x" must be refused by its length; a value
      // that is not an integer is skipped too.
      if (used != key.size() || !value.is_number_integer()) continue;
      out[type] = value.get<int>();
    } catch (...) {
    }
  }
  return out;
}

// ---- FunctionalBuildingOrderInfo ----
void FunctionalBuildingOrderInfo::InitOrder(int orderId, int pos, std::vector<EntityData> req, std::vector<EntityData> rew,
                                            std::vector<EntityData> ex, std::int64_t refresh) {
  // Cleared first, so an order id the table does not know leaves no config behind from an earlier
  // call. Without a config the order counts as neither cooling nor limited, and the windows refuse
  // to deliver it.
  orderConfig.reset();
  if (const auto* r = ConfigManager::Instance()->Find<Bm_orderConfig>([orderId](const Bm_orderConfig& c) { return c.orderId == orderId; }))
    orderConfig = *r;
  position = pos;
  require = std::move(req);
  rewards = std::move(rew);
  exRewards = std::move(ex);
  refreshTime = refresh;
  // Goods the item table does not know cannot be asked for.
  std::erase_if(require, [](const EntityData& e) { return ItemProxy::Automatic().GetItemInfo(e.itemDefId) == nullptr; });
}

// Returns a new list, the plain rewards first and the extra ones after them; the order's own lists
// stay as they are.
std::vector<EntityData> FunctionalBuildingOrderInfo::allRewards() const {
  std::vector<EntityData> out = rewards;
  out.insert(out.end(), exRewards.begin(), exRewards.end());
  return out;
}

// Cooling includes the second equal to refreshTime and ends in the one after it. An order stopped
// by the daily limit is reported as not cooling, so the two waiting states never hold together.
bool FunctionalBuildingOrderInfo::isCooling() const {
  if (!orderConfig || refreshTime < FunctionalNow()) return false;
  return !isReachCountUpperLimit();
}

bool FunctionalBuildingOrderInfo::isReachCountUpperLimit() const {
  return orderConfig && FunctionalBuildingProxy::Automatic().IsReachCountUpperLimit(orderConfig->orderType);
}

int FunctionalBuildingOrderInfo::countUpperLimit() const {
  return orderConfig ? FunctionalBuildingProxy::Automatic().GetCountUpperLimit(orderConfig->orderType) : 0;
}

int FunctionalBuildingOrderInfo::costForOrderResetCount() const {
  return orderConfig ? FunctionalBuildingProxy::Automatic().GetCostForOrderResetCount(orderConfig->orderType) : 0;
}

// True when the stock covers each required entry on its own; an order that requires nothing
// passes. A good without an item record fails the check.
bool FunctionalBuildingOrderInfo::CanGetRewards() const {
  for (const EntityData& e : require) {
    const ItemInfo* item = ItemProxy::Automatic().GetItemInfo(e.itemDefId);
    if (!item || item->itemCount() < e.count()) return false;
  }
  return true;
}

// ---- FunctionalBuildingInfo ----
void FunctionalBuildingInfo::InitConfig(int defId) {
  // Set before the lookup, so the view knows its building even when no config row lists it. Such a
  // view has no config and no record.
  buildingDefId = defId;
  const auto* row = ConfigManager::Instance()->Find<Bm_building_specialConfig>([defId](const Bm_building_specialConfig& r) {
    return std::find(r.buildingDefIds.begin(), r.buildingDefIds.end(), defId) != r.buildingDefIds.end();
  });
  if (row) InitWithFriendshipId(row->friendlyType);
}

// Builds the whole view: config row, friendship levels, speed-up prices, then record and order.
// With an unknown id it stops after clearing, and the getters answer with their fallback values.
void FunctionalBuildingInfo::InitWithFriendshipId(int id) {
  config.reset();
  gemSpeedupConfig = nullptr;
  m_ListFriendlyPoint.clear();
  const auto* row =
      ConfigManager::Instance()->Find<Bm_building_specialConfig>([id](const Bm_building_specialConfig& r) { return r.friendlyType == id; });
  if (!row) return;
  // A copy of the row, which the getters below read; it must be set before the level loop calls
  // them.
  config = *row;
  // The config holds the level rewards in five separate fields; the array lets the loop pick them
  // by level, with level 1 at index 0.
  const std::vector<EntityData> rewards[] = {Rewards(row->friendLevelUpReward_1s), Rewards(row->friendLevelUpReward_2s),
                                             Rewards(row->friendLevelUpReward_3s), Rewards(row->friendLevelUpReward_4s),
                                             Rewards(row->friendLevelUpReward_5s)};
  for (int level = 1; level <= kMaxFriendshipLevel; ++level) {
    FunctionalBuildingFriendlyPointInfo p;
    p.level = level;
    p.maxPoints = GetFriendshipMax(level);
    p.orderType = GetOrderType(level);
    p.rewards = rewards[level - 1];
    p.resource = GetResourceId(level);
    p.iconResource = row->npcIcon;
    if (p.maxPoints == -1) continue;  // a level this NPC does not have
    // Entries with an empty entity id stand for no reward and are dropped, so no blank cell is
    // drawn.
    std::erase_if(p.rewards, [](const EntityData& e) { return e.entityId.empty(); });
    m_ListFriendlyPoint.push_back(std::move(p));
  }
  // maxPoints is a running total, so a level's own span is the difference to the kept level before
  // it. Totals of 100, 250 and 450 give spans of 100, 150 and 200. This runs after the loop
  // because skipped levels must not count as neighbours.
  for (std::size_t i = 0; i < m_ListFriendlyPoint.size(); ++i)
    m_ListFriendlyPoint[i].increasePoints =
        i == 0 ? m_ListFriendlyPoint[i].maxPoints : m_ListFriendlyPoint[i].maxPoints - m_ListFriendlyPoint[i - 1].maxPoints;
  if (row->coolDownId != -1) gemSpeedupConfig = GemSpeedupProxy::Instance().GetGemSpeedupInfo(row->coolDownId);
  FunctionalBuildingProxy& from = source ? *source : FunctionalBuildingProxy::Automatic();
  // Comes last: the order is chosen through the config and the record, and both must be in place
  // by then.
  InitData(from.GetBuildingFriendship(row->friendlyType));
}

void FunctionalBuildingInfo::InitData(Vo::OrderBuildingFriendship* record) {
  if (!record) return;
  // The id must be stored before GetOrderType(-1) is called, since that reads the current level
  // through data(), which needs the id.
  friendshipId_ = record->friendshipId;
  InitOrder(GetOrderType(-1));
}

// Null when the view was made without a record or the record has gone since. The pointer leads
// into the proxy's map, so use it at once and do not keep it over a request.
Vo::OrderBuildingFriendship* FunctionalBuildingInfo::data() const {
  if (friendshipId_ == -1) return nullptr;
  FunctionalBuildingProxy& from = source ? *source : FunctionalBuildingProxy::Automatic();
  return from.GetBuildingFriendship(friendshipId_);
}

void FunctionalBuildingInfo::InitOrder(int orderType) {
  FunctionalBuildingProxy& from = source ? *source : FunctionalBuildingProxy::Automatic();
  // The order may be null when the slot holds none. IsValid is set all the same, so callers must
  // test both.
  orderInfo = from.GetFunctionBuildingOrderInfo(orderType);
  IsValid = true;
}

// Finds the order type whose rank equals the level; -1 asks for the record's current level.
// Returns -1 when there is no config or no matching rank.
int FunctionalBuildingInfo::GetOrderType(int level) const {
  if (!config) return -1;
  if (level == -1) level = data() ? data()->friendshipLevel : -1;
  for (const auto& t : config->orderTypes)
    if (ParseRank(t.rank) == level) return t.orderType;
  return -1;
}

// The board is found through the slot: the current order type is looked up among the slot ids of
// the boards. -1 means there is no such board, and no delivery can be sent.
int FunctionalBuildingInfo::GetBoarderId() const {
  const int type = GetOrderType(-1);
  if (type == -1) return -1;
  const auto* row = ConfigManager::Instance()->Find<Bm_order_boardConfig>([type](const Bm_order_boardConfig& r) {
    return std::find(r.slotIdss.begin(), r.slotIdss.end(), type) != r.slotIdss.end();
  });
  return row ? row->orderBoardId : -1;
}

// The running total of points a level needs, with -1 asking for the current level. The table
// itself may hold -1, which InitWithFriendshipId takes as a level this NPC does not have.
int FunctionalBuildingInfo::GetFriendshipMax(int level) const {
  if (!config) return 0;
  if (level == -1) level = data() ? data()->friendshipLevel : -1;
  for (const auto& f : config->friendLevels)
    if (ParseRank(f.rank) == level) return f.value;
  return 0;
}

// Level 0 is the base picture and 1 to 5 are the friendship levels. Without a config the answer is
// -1; a level outside the range or a text that is not a whole number gives 0.
int FunctionalBuildingInfo::GetResourceId(int level) const {
  if (!config) return -1;
  const std::string* texts[] = {&config->ResourceBase, &config->Resource_1, &config->Resource_2,
                                &config->Resource_3,   &config->Resource_4, &config->Resource_5};
  if (level < 0 || level > 5) return 0;
  try {
    std::size_t used = 0;
    const int v = std::stoi(*texts[level], &used);
    return used == texts[level]->size() ? v : 0;
  } catch (...) {
    return 0;
  }
}

// A negative cost means that no speed-up is offered: the windows hide the skip button and refuse
// to pay.
int FunctionalBuildingInfo::GetGemSpeedUpCost(int secondsLeft) const {
  return gemSpeedupConfig ? gemSpeedupConfig->GetCost(secondsLeft) : -1;
}

// Looks from the top level down for the first one whose total is reached. With totals of 100, 250
// and 450, 300 points give level 2, next total 450 and a rate of (300 - 250) / 200 = 0.25. Empty
// only when there is no record.
std::optional<FunctionalBuildingFriendlyProgress> FunctionalBuildingInfo::GetCurrentProgress() const {
  if (!data()) return std::nullopt;
  FunctionalBuildingFriendlyProgress p;
  const int points = data()->friendshipExp;
  p.currPoints = points;
  p.maxLevel = static_cast<int>(m_ListFriendlyPoint.size());
  for (int k = p.maxLevel - 1; k >= 0; --k) {
    const auto& e = m_ListFriendlyPoint[static_cast<std::size_t>(k)];
    if (points < e.maxPoints) continue;
    p.currLevel = k + 1;
    p.currResource = e.resource;
    p.currRewards = e.rewards;
    p.iconResource = e.iconResource;
    // At the top level there is no next one: the next values repeat the current ones and the rate
    // stays 0.
    if (k == p.maxLevel - 1) {
      p.nextPoints = e.maxPoints;
      p.nextResource = e.resource;
      p.nextRewards = e.rewards;
    } else {
      const auto& next = m_ListFriendlyPoint[static_cast<std::size_t>(k + 1)];
      p.nextPoints = next.maxPoints;
      p.currPointsRate = next.increasePoints != 0
                             ? static_cast<float>(points - e.maxPoints) / static_cast<float>(next.increasePoints)
                             : 0.0f;
      p.nextResource = next.resource;
      p.nextRewards = next.rewards;
    }
    return p;
  }
  // Below the first total the level stays 0 and currRewards stays unset. With a first total of
  // 100, 40 points give a rate of 0.4, and the picture is the base one.
  if (!m_ListFriendlyPoint.empty()) {
    const auto& first = m_ListFriendlyPoint.front();
    p.nextPoints = first.maxPoints;
    p.currPointsRate = first.increasePoints != 0 ? static_cast<float>(points) / static_cast<float>(first.increasePoints) : 0.0f;
    p.currResource = GetResourceId(0);
    p.nextResource = first.resource;
    p.nextRewards = first.rewards;
  }
  return p;
}

// The highest claimed level, 0 when nothing has been claimed, or -1 once level 5 is claimed. The
// keys of rewardRecord are level numbers as text; the values are not read here.
int FunctionalBuildingInfo::GetCurrentRewardLevel() const {
  if (!data() || data()->rewardRecord.empty()) return 0;
  int top = 0;
  for (const auto& [k, v] : data()->rewardRecord) top = std::max(top, ParseRank(k));
  return top == kMaxFriendshipLevel ? -1 : top;
}

bool FunctionalBuildingInfo::CanGetRewards() const {
  if (!data()) return false;
  const int claimed = GetCurrentRewardLevel();
  // A reward waits while the claimed level is behind the reached one: claimed 2 at level 3 is
  // true, claimed 3 at level 3 is false.
  return claimed != -1 && claimed < data()->friendshipLevel;
}

std::vector<EntityData> FunctionalBuildingInfo::GetPossibilityData() const {
  std::vector<EntityData> out;
  const Bm_gameConfig* g = Game();
  if (!g) return out;
  const std::string type = std::to_string(GetOrderType(-1));
  const auto& user = UserDataManager::Automatic().user;
  const int level = user ? user->level : 0;
  const auto& drops = g->orderExtraDrops;
  // A single entry with an empty type is the table's way of saying there are none.
  if (drops.size() == 1 && drops[0].type.empty()) return out;
  for (const auto& d : drops) {
    if (d.type != type) continue;
    // The drop row must belong to this drop group and ask for no higher level than the player has;
    // without user data the level counts as 0.
    const auto* row = ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_game_global_dropConfig>(
        [&d, level](const Bellmeadow::Config::Bm_game_global_dropConfig& r) { return r.dropType == d.extraDropId && r.level <= level; });
    if (!row || (row->dropItems.size() == 1 && row->dropItems[0].itemId.empty())) continue;
    for (const auto& item : row->dropItems) {
      EntityData e(item.itemId, row->time);
      // Items whose id does not resolve to a known kind of entity are left out, as a window could
      // not show them.
      if (e.moduleType != EntityBehaviourModuleType::None) out.push_back(std::move(e));
    }
  }
  return out;
}

// ---- FunctionalBuildingProxy ----
void FunctionalBuildingProxy::NewOrClear() {
  // Raised before the records go, so a holder can compare its view's generation and see that it
  // must fetch a new one.
  ++generation_;
  m_DicUserAllOrders.clear();
  m_DicAllBuildingFriendship.clear();
  m_DicFinishedOrderCount.clear();
  m_DicFinishedOrderResetCount.clear();
}

// Fills the mirror from the login payload. Orders are stored by position, and
// GetUserOrderByOrderType looks them up by order type, so for these buildings the two numbers are
// the same key.
void FunctionalBuildingProxy::Init(const GameInitAck& ack) {
  for (const Vo::Order& o : PayloadRecords<Vo::Order>(ack.orderList, "orderList"))
    m_DicUserAllOrders[std::to_string(o.position)] = o;
  for (auto& f : PayloadRecords<Vo::OrderBuildingFriendship>(ack.orderBuildingFriendshipList, "orderBuildingFriendshipList"))
    m_DicAllBuildingFriendship[std::to_string(f.friendshipId)] = std::move(f);
  // The counts are emptied first, so a login without the "12" or "113" entry starts from zero
  // instead of keeping old counts.
  m_DicFinishedOrderCount.clear();
  m_DicFinishedOrderResetCount.clear();
  if (auto it = ack.profileInfoList.find("12"); it != ack.profileInfoList.end())
    m_DicFinishedOrderCount = ReadTypeCounts(it->second.info);
  if (auto it = ack.profileInfoList.find("113"); it != ack.profileInfoList.end())
    m_DicFinishedOrderResetCount = ReadTypeCounts(it->second.info);
}

const Vo::Order* FunctionalBuildingProxy::GetUserOrderByOrderType(int orderType) const {
  auto it = m_DicUserAllOrders.find(std::to_string(orderType));
  return it == m_DicUserAllOrders.end() ? nullptr : &it->second;
}

// Replaces the slot's order in the mirror. Views already made keep their own copy and do not see
// the new order.
void FunctionalBuildingProxy::RefreshOrderInfo(const Vo::Order& order) { m_DicUserAllOrders[std::to_string(order.position)] = order; }

Vo::OrderBuildingFriendship* FunctionalBuildingProxy::GetBuildingFriendship(int id) {
  auto it = m_DicAllBuildingFriendship.find(std::to_string(id));
  return it == m_DicAllBuildingFriendship.end() ? nullptr : &it->second;
}

std::shared_ptr<FunctionalBuildingInfo> FunctionalBuildingProxy::GetFunctionalBuildingInfo(int buildingDefId) {
  auto info = std::make_shared<FunctionalBuildingInfo>();
  // The source must be set before InitConfig, which reads the record through it; otherwise the
  // view would take the shown town's proxy.
  info->source = this;
  info->generation = generation_;
  info->InitConfig(buildingDefId);
  return info;
}

std::shared_ptr<FunctionalBuildingInfo> FunctionalBuildingProxy::GetInfoByFriendshipId(int id) {
  auto info = std::make_shared<FunctionalBuildingInfo>();
  info->source = this;
  info->generation = generation_;
  info->InitWithFriendshipId(id);
  return info;
}

// Builds a detached copy of the slot's order, with the payload's cooldown as refreshTime. Null
// when the slot is empty.
std::shared_ptr<FunctionalBuildingOrderInfo> FunctionalBuildingProxy::GetFunctionBuildingOrderInfo(int orderType) const {
  const Vo::Order* o = GetUserOrderByOrderType(orderType);
  if (!o) return nullptr;
  auto info = std::make_shared<FunctionalBuildingOrderInfo>();
  info->InitOrder(o->orderId, o->position, DataUtility::ConvertToEntityList(&o->target),
                  DataUtility::ConvertToEntityList(&o->reward), DataUtility::ConvertToEntityList(&o->extraDrop), o->cooldown);
  return info;
}

// Adds points to the mirrored record and raises its level as far as the new total allows. Unknown
// ids are ignored.
void FunctionalBuildingProxy::AddFriendshipExp(int friendshipId, int points) {
  auto view = GetInfoByFriendshipId(friendshipId);
  if (!view->data()) return;
  Vo::OrderBuildingFriendship& r = *view->data();
  r.friendshipExp += points;
  // A loop, since one gain can pass several levels: with totals of 100, 250 and 450, 90 points
  // plus 200 make 290 and lift level 0 to 2. Points are not used up by a level.
  while (r.friendshipLevel < FunctionalBuildingInfo::kMaxFriendshipLevel) {
    if (r.friendshipExp < view->GetFriendshipMax(r.friendshipLevel + 1)) break;
    ++r.friendshipLevel;
  }
}

int FunctionalBuildingProxy::GetCurrentOrderFinishCount(int t) const {
  auto it = m_DicFinishedOrderCount.find(t);
  return it == m_DicFinishedOrderCount.end() ? 0 : it->second;
}

int FunctionalBuildingProxy::GetCurrentOrderFinishResetCount(int t) const {
  auto it = m_DicFinishedOrderResetCount.find(t);
  return it == m_DicFinishedOrderResetCount.end() ? 0 : it->second;
}

// Sets an existing count to zero; a type without an entry already reads as 0, so none is added.
void FunctionalBuildingProxy::ResetOrderFinishedCount(int t) {
  if (auto it = m_DicFinishedOrderCount.find(t); it != m_DicFinishedOrderCount.end()) it->second = 0;
}

void FunctionalBuildingProxy::ResetOrderFinishedResetCount(int t) {
  if (auto it = m_DicFinishedOrderResetCount.find(t); it != m_DicFinishedOrderResetCount.end()) it->second = 0;
}

// 0 means that no limit is set for this type, and IsReachCountUpperLimit then never stops it.
int FunctionalBuildingProxy::GetCountUpperLimit(int t) const {
  const Bm_gameConfig* g = Game();
  if (!g) return 0;
  const auto& list = g->specialOrderDailyLimits;
  if (list.size() == 1 && list[0].type.empty()) return 0;
  for (const auto& e : list)
    if (e.type == std::to_string(t)) return e.value;
  return 0;
}

bool FunctionalBuildingProxy::IsReachCountUpperLimit(int t) const {
  const int served = GetCurrentOrderFinishCount(t), limit = GetCountUpperLimit(t);
  if (served == 0 || limit == 0) return false;
  // The limit is hit at each full multiple that has not been paid for by a reset. With a limit of
  // 5, 5 served and 0 resets is stopped; one reset frees it until 10 are served, when 1 < 2 stops
  // it again.
  return served % limit == 0 && GetCurrentOrderFinishResetCount(t) < served / limit;
}

int FunctionalBuildingProxy::GetCostForOrderResetCount(int t) const {
  const Bm_gameConfig* g = Game();
  if (!g) return 0;
  const int r = GetCurrentOrderFinishResetCount(t);
  const auto& tiers = g->specialOrderDailyResetPrices;
  // Walks the price tiers from the last to the first and takes the first one the next reset has
  // reached, so the table must be sorted by rising time. With tiers 1 and 3, the second reset pays
  // tier 1 and the third pays tier 3. Unreadable tiers are passed over, and 0 is returned when
  // none fits.
  for (auto it = tiers.rbegin(); it != tiers.rend(); ++it) {
    try {
      std::size_t used = 0;
      const int m = std::stoi(it->time, &used);
      if (used == it->time.size() && r + 1 >= m) return it->price;
    } catch (...) {
    }
  }
  return 0;
}

OrderGetBuildingFriendshipRewardRequest::OrderGetBuildingFriendshipRewardRequest(int f, int l)
    : Request("order.getBuildingFriendshipReward"), friendshipId(f), level(l), reqTime(FunctionalNow()) {
  const auto& user = UserDataManager::Automatic().user;
  userId = user ? user->userId : OrdersUserId();
  // The parameters go as a plain array, so their order is part of the call and must not change.
  SetParams(Json::array({userId, friendshipId, level, reqTime}));
}

void OrderGetBuildingFriendshipRewardRequest::Sucess(const Json& message) { OnSuccessCallback(ReadStatusAnswer(message)); }

void RegisterFunctionalBuildingProxy() {
  DataManager::RegisterProxy("FunctionalBuildingProxy",
                             [](GameMode m) -> IProxy* { return &FunctionalBuildingProxy::Same(m); });
  // Friendship points reach the own town's record, also while a visit is shown.
  DataHooks::Get().addFriendshipExp = [](int id, int points) { FunctionalBuildingProxy::Instance().AddFriendshipExp(id, points); };
}
