/*
 * Turns the server's shop and partner records into the state the little shop window draws from,
 * and answers its questions about prices, locks, timers and offers. The Vo readers check the JSON
 * and fill an optional record; InitShopData and InitData then keep that record and rebuild one
 * slot per listed entry. Slots share their entries with the kept record through shared pointers,
 * so both see the same goods. Times are seconds on the server clock and are compared afresh on
 * each question, so nothing here ticks. FlowerLittleShopProxy holds one shop object and one
 * partner object.
 */
#include "src/shop/little_shop/little_shop_model.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rows/Bm_item_tradeConfig.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/shop/little_shop/little_shop_friends.h"

using Bellmeadow::Config::Bm_building_stall_partnerConfig;
using Bellmeadow::Config::Bm_building_stallConfig;
using Bellmeadow::Config::Bm_item_lucky_goodsConfig;
using Bellmeadow::Config::Bm_item_tradeConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::ConfigManagerExt;
using engine::json::Json;

namespace {
std::int64_t LittleShopNow() { return ServerTime::Instance().ServerSecond(); }

// The keyed list of a record in the answer's order; each value maps through its BM_FIELDS.
template <class T>
std::string ReadKeyed(const Json& j, const char* name, std::vector<std::pair<std::string, std::shared_ptr<T>>>& out) {
  // Cleared first, so a missing or null list reads as an empty one, not as an error. The returned
  // text is the error and is empty on success; after an error, out still holds the entries read
  // before the bad one.
  out.clear();
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_object()) return std::string(name) + " is not an object";
  for (auto e = it->begin(); e != it->end(); ++e) {
    auto v = std::make_shared<T>();
    if (auto r = engine::json::FromJson(e.value(), *v); !r) return std::string(name) + "." + e.key() + ": " + r.error;
    out.emplace_back(e.key(), std::move(v));
  }
  return {};
}

// A missing or null field leaves out at the value it had, which for a fresh record is its default.
// The number is converted into a local first, so a failed conversion does not touch out either.
std::string ReadInt(const Json& j, const char* name, std::int32_t& out) {
  auto it = j.find(name);
  if (it == j.end() || it->is_null()) return {};
  std::int32_t v = 0;
  if (auto r = engine::json::FromJson(*it, v); !r) return std::string(name) + ": " + r.error;
  out = v;
  return {};
}

// A price written as a number whose text is the entity id (its leading zero dropped).
std::optional<EntityData> PriceEntity(std::int64_t priceId, int count) {
  // The id is taken as 64 bits because a value such as 741010000001 does not fit in 32.
  return EntityData(std::to_string(priceId), count);
}
}  // namespace

namespace Vo {
// Success with out left empty means there is no shop: the answer was null or held nothing but a
// status. The record is built in a local and moved out only after all its fields have parsed, so a
// bad answer never leaves a half-filled shop. Errors carry the path, as in "flowerShop.lastTime:
// ...".
std::string ReadFlowerShop(const Json& j, std::optional<FlowerShop>& out) {
  out.reset();
  if (j.is_null()) return {};
  if (!j.is_object()) return "flowerShop is not an object";
  if (j.size() == 1 && j.contains("status")) return {};
  FlowerShop s;
  for (auto [name, field] : {std::pair{"userId", &s.userId}, {"typeId", &s.typeId}, {"lastTime", &s.lastTime},
                             {"costCount", &s.costCount}, {"friendCount", &s.friendCount}})
    if (auto e = ReadInt(j, name, *field); !e.empty()) return "flowerShop." + e;
  if (auto e = ReadKeyed(j, "flowerItemList", s.flowerItemList); !e.empty()) return "flowerShop." + e;
  out = std::move(s);
  return {};
}

// Keeps the same contract as ReadFlowerShop: an empty text with an empty out means no partner
// record, and a failed field leaves out empty.
std::string ReadPartnerShop(const Json& j, std::optional<PartnerShop>& out) {
  out.reset();
  if (j.is_null()) return {};
  if (!j.is_object()) return "partnerShop is not an object";
  if (j.size() == 1 && j.contains("status")) return {};
  PartnerShop p;
  for (auto [name, field] : {std::pair{"userId", &p.userId}, {"partnerId", &p.partnerId}, {"expireTime", &p.expireTime},
                             {"partnerCd", &p.partnerCd}, {"isFreeMode", &p.isFreeMode}})
    if (auto e = ReadInt(j, name, *field); !e.empty()) return "partnerShop." + e;
  if (auto e = ReadKeyed(j, "partnerItemList", p.partnerItemList); !e.empty()) return "partnerShop." + e;
  out = std::move(p);
  return {};
}
}  // namespace Vo

// ---- FlowerLittleShopSlotData ----

void FlowerLittleShopSlotData::Init(std::shared_ptr<Vo::FlowerItemList> slotData, int index) {
  m_Index = index;
  m_SlotData = std::move(slotData);
  // The derived values go before any early return, so a slot initialised a second time cannot show
  // the price or contents of its former entry.
  m_CostEntityData.reset();
  m_LuckyGoodsConfig.reset();
  m_LuckyEntityData.reset();
  if (!m_SlotData) return;
  m_CostEntityData = PriceEntity(m_SlotData->priceId, m_SlotData->priceCount);
  if (m_SlotData->type != 1) return;
  // For type 1 the id names a lucky goods row, not an item; the item, its count and the price all
  // come from that row.
  const int id = m_SlotData->id;
  if (auto* cm = ConfigManager::Instance())
    m_LuckyGoodsConfig = cm->FindRow<Bm_item_lucky_goodsConfig>([id](const auto& r) { return r.luckyGoodsId == id; });
  if (!m_LuckyGoodsConfig) {
    // Without its row a lucky slot has no contents and no price: it is shown empty, not buyable.
    m_CostEntityData.reset();
    return;
  }
  m_LuckyEntityData = EntityData(m_LuckyGoodsConfig->itemId, m_LuckyGoodsConfig->count);
  // Replaces the price built from the slot's own priceId and priceCount above.
  m_CostEntityData = EntityData(m_LuckyGoodsConfig->moneyType, m_LuckyGoodsConfig->cost);
}

// Lucky contents win over the slot's own id. A lucky slot whose row was not found gives nothing,
// because its id must not be read as an item id; itemDefId and itemCount follow the same order and
// answer -1 and 0 there.
std::optional<EntityData> FlowerLittleShopSlotData::item() const {
  if (m_LuckyEntityData) return m_LuckyEntityData;
  if (!m_SlotData || m_SlotData->type == 1) return std::nullopt;
  return EntityData(EntityBehaviourType::Gain, m_SlotData->id, m_SlotData->count);
}

int FlowerLittleShopSlotData::itemDefId() const {
  if (!m_SlotData) return -1;
  if (m_LuckyEntityData) return m_LuckyEntityData->itemDefId;
  return m_SlotData->type == 1 ? -1 : m_SlotData->id;
}

int FlowerLittleShopSlotData::itemCount() const {
  if (!m_SlotData) return 0;
  if (m_LuckyEntityData) return m_LuckyEntityData->count();
  return m_SlotData->type == 1 ? 0 : m_SlotData->count;
}

// ---- FlowerLittleShopData ----

void FlowerLittleShopData::InitShopConfig(int) {
  auto* cm = ConfigManager::Instance();
  // Without a config manager the row stays null, and the unlock questions below then answer 0 or
  // nullopt.
  m_ShopConfig = cm ? cm->FindRow<Bm_building_stallConfig>() : nullptr;
}

// An equal lastTime means the same restock period, so the answer is merged into the held shop;
// otherwise, or when either side is empty, the answer replaces it whole, and an empty answer drops
// the shop.
void FlowerLittleShopData::InitShopData(const std::optional<Vo::FlowerShop>& answer) {
  if (m_ShopData && answer && m_ShopData->lastTime == answer->lastTime) {
    m_ShopData->costCount = answer->costCount;
    m_ShopData->friendCount = answer->friendCount;
    // The same period's goods keep the client's sold marks while the answer lists the same goods.
    bool same = true;
    // Entries are matched by key, and only id and type are compared. A change in price or count
    // alone therefore keeps the held entry.
    for (const auto& [key, entry] : answer->flowerItemList) {
      auto held = std::find_if(m_ShopData->flowerItemList.begin(), m_ShopData->flowerItemList.end(),
                               [&k = key](const auto& h) { return h.first == k; });
      if (held == m_ShopData->flowerItemList.end() || held->second->id != entry->id ||
          held->second->type != entry->type) {
        same = false;
        break;
      }
    }
    if (!same) {
      m_ShopData->flowerItemList.clear();
      // Each entry is copied into a new object, so later changes to the held goods do not reach
      // the answer's.
      for (const auto& [key, entry] : answer->flowerItemList)
        m_ShopData->flowerItemList.emplace_back(key, std::make_shared<Vo::FlowerItemList>(*entry));
    }
  } else {
    m_ShopData = answer;
  }
  // Slots are rebuilt on both paths since they hold entry pointers and derived prices. References
  // into the old list end here.
  m_ListSlotData.clear();
  if (!m_ShopData) return;
  int k = 0;
  for (const auto& [key, entry] : m_ShopData->flowerItemList) {
    FlowerLittleShopSlotData slot;
    // The index counts positions in list order and is independent of the entry's key.
    slot.Init(entry, k++);
    m_ListSlotData.push_back(std::move(slot));
  }
}

// Seconds left in the period; zero or negative once it has ended.
std::int64_t FlowerLittleShopData::leftRefreshTime() const { return shopEndRefreshTime() - LittleShopNow(); }

int FlowerLittleShopData::leftDiamondUnlockSlotCount() const {
  if (!m_ShopConfig) return 0;
  // A row that prices no slot sells none.
  if (m_ShopConfig->counterBuyCosts.empty()) return 0;
  // With a limit of 5 and 2 slots bought this gives 3. It is not clamped, so callers should test
  // for a positive count.
  return m_ShopConfig->counterBuyLimit - diamondUnlockSlotCount();
}

std::optional<int> FlowerLittleShopData::currentDiamondCountForUnlock() const {
  if (!m_ShopConfig || m_ShopConfig->counterBuyCosts.empty()) return std::nullopt;
  const auto& v = m_ShopConfig->counterBuyCosts;
  // The number of slots already bought picks the next price, and past the end the last price
  // holds. With costs 10, 20, 30, one bought slot gives 20 and five give 30.
  const int i = diamondUnlockSlotCount();
  return v[i >= 0 && std::size_t(i) < v.size() ? std::size_t(i) : v.size() - 1];
}

int FlowerLittleShopData::leftFriendUnlockSlotCount() const {
  if (!m_ShopConfig || m_ShopConfig->counterFriendRequires.empty()) return 0;
  return m_ShopConfig->counterFriendLimit - friendUnlcokSlotCount();
}

std::optional<int> FlowerLittleShopData::currentFriendCountForUnlock() const {
  if (!m_ShopConfig || m_ShopConfig->counterFriendRequires.empty()) return std::nullopt;
  const auto& v = m_ShopConfig->counterFriendRequires;
  // The same lookup as for diamonds, but the value found is a number of friends required.
  const int i = friendUnlcokSlotCount();
  return v[i >= 0 && std::size_t(i) < v.size() ? std::size_t(i) : v.size() - 1];
}

int FlowerLittleShopData::leftNeedFriendCountForUnlock() const {
  auto need = currentFriendCountForUnlock();
  // Needing 5 with 3 friends gives 2; zero or less means the requirement is met. Zero also stands
  // for no requirement configured.
  return need ? *need - LittleShopFriends::Get().allFriendCount() : 0;
}

// The period's end time is part of the key, so a restock that moves it starts with an unclicked
// mark and nothing has to be reset.
std::string FlowerLittleShopData::keyForCurrentSale() const {
  return ms_KeyForCurrentSale + std::to_string(AppData::USER_ID) + std::to_string(shopEndRefreshTime());
}
bool FlowerLittleShopData::hasClickedForCurrentSale() const { return engine::Prefs::HasKey(keyForCurrentSale()); }
void FlowerLittleShopData::ClickForCurrentSale() { engine::Prefs::SetInt(keyForCurrentSale(), 1); }
void FlowerLittleShopData::ResetRefreshCd() {
  // Changes only the local record. InitShopData compares this value with the next answer's
  // lastTime, so an answer with another second replaces the goods while an equal one is merged.
  if (m_ShopData) m_ShopData->lastTime = static_cast<std::int32_t>(LittleShopNow());
}

// ---- FlowerLittleShopPartnerSlotData ----

void FlowerLittleShopPartnerSlotData::Init(std::shared_ptr<Vo::PartnerItemList> slotData, int index) {
  m_PartnerData = std::move(slotData);
  m_Index = index;
  m_CostEntityData.reset();
  if (m_PartnerData) m_CostEntityData = PriceEntity(m_PartnerData->priceId, m_PartnerData->priceCount);
}

std::optional<EntityData> FlowerLittleShopPartnerSlotData::item() const {
  if (!m_PartnerData) return std::nullopt;
  return EntityData(EntityBehaviourType::Gain, m_PartnerData->itemId, m_PartnerData->count);
}

// ---- FlowerLittleShopPartnerData ----

void FlowerLittleShopPartnerData::InitData(const std::optional<Vo::PartnerShop>& record) {
  // The assignment copies the batch pointers, so the slots built below share their batches with
  // the record.
  m_PartnerData = record;
  m_ListSlotData.clear();
  if (m_PartnerData) {
    int k = 0;
    for (const auto& [key, batch] : m_PartnerData->partnerItemList) {
      FlowerLittleShopPartnerSlotData slot;
      slot.Init(batch, k++);
      m_ListSlotData.push_back(std::move(slot));
    }
  }
  // Each new record drops all four flags; a caller that wants one set must do so after InitData.
  isForceEntering = isEntering = isExiting = isWaitPartner = false;
  const std::string wanted = m_PartnerData ? std::to_string(m_PartnerData->partnerId) : std::string();
  auto* cm = ConfigManager::Instance();
  // Without a record the test accepts any row, so offers and dialogue are available before a
  // partner exists. A record whose partnerId matches no row leaves the config null, the id at -1
  // and no offers.
  m_PartnerConfig = cm ? cm->FindRow<Bm_building_stall_partnerConfig>([&](const auto& r) {
    return !m_PartnerData || r.partnerId == wanted;
  })
                       : nullptr;
  m_PartnerId = -1;
  m_ListBuy.clear();
  if (!m_PartnerConfig) return;
  // Accepts a text only if the number runs to its end and fits 32 bits: "7" gives 7, while "7d"
  // and an empty text fail and leave out unchanged.
  const auto Parse = [](const std::string& text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
  };
  Parse(m_PartnerConfig->partnerId, m_PartnerId);
  const auto& prices = m_PartnerConfig->prices;
  for (std::size_t i = 0; i < prices.size(); ++i) {
    BuyData b;
    // A skipped row makes later offers move up in m_ListBuy, so an offer's index need not be its
    // row's. The discount is looked up by row index for that reason, and a missing one counts as
    // 0.
    if (!Parse(prices[i].days, b.time)) continue;
    b.costId = "0741010000001";
    b.cost = prices[i].cost;
    b.discount = i < m_PartnerConfig->discounts.size() ? m_PartnerConfig->discounts[i] : 0.0;
    m_ListBuy.push_back(b);
  }
  // Coupon offers follow the priced ones. The order matters to code that treats the first offer as
  // the base, as BeforePrice does.
  for (const auto& c : m_PartnerConfig->couponCosts) {
    BuyData b;
    if (!Parse(c.days, b.time)) continue;
    b.costId = m_PartnerConfig->couponId;
    b.cost = c.cost;
    m_ListBuy.push_back(b);
  }
}

bool FlowerLittleShopPartnerData::canUse() const { return LittleShopNow() < expiredTime(); }
bool FlowerLittleShopPartnerData::canAccept() const {
  for (const auto& s : m_ListSlotData)
    if (!s.isSold()) return true;
  return false;
}
// The partner can be sent out only while hired, after his cooldown and with no unsold batch left.
// With partnerCd 1500 and expiry 2000 that is from 1500 up to and including 1999.
bool FlowerLittleShopPartnerData::canSearchItem() const {
  const auto now = LittleShopNow();
  return now < expiredTime() && now >= partnerCd() && !canAccept();
}

// The cooldown is tested before the hire, so a partner cooling down reports CD even if his hire
// has run out. No record also reports CD. Within a hire, isFreeMode 0 is Trial and any other value
// Active.
FlowerLittleShopPartnerData::PartnerState FlowerLittleShopPartnerData::currentState() const {
  if (!m_PartnerData) return PartnerState::CD;
  const auto now = LittleShopNow();
  if (now < m_PartnerData->partnerCd) return PartnerState::CD;
  if (now < m_PartnerData->expireTime) return m_PartnerData->isFreeMode == 0 ? PartnerState::Trial : PartnerState::Active;
  return PartnerState::Inactive;
}

std::string FlowerLittleShopPartnerData::GetCurrentDialogue() const {
  // Unsold batches take precedence over the clock; currentState itself never returns Accept.
  return GetDialogueByState(canAccept() ? PartnerState::Accept : currentState());
}

std::string FlowerLittleShopPartnerData::GetDialogueByState(PartnerState state) const {
  // The state's number is the index into the row's dialogues, so the two must keep the same order.
  // A row with too few entries gives an empty text.
  const auto i = static_cast<std::size_t>(state);
  if (!m_PartnerConfig || i >= m_PartnerConfig->dialogues.size()) return {};
  return ConfigManagerExt::GetTextByConfigId(m_PartnerConfig->dialogues[i]);
}

void FlowerLittleShopPartnerData::ResetExpiredTime(int duration, int freeMode) {
  if (!m_PartnerData) return;
  m_PartnerData->isFreeMode = freeMode;
  // The hire runs from now and is not added to time remaining: with 100 seconds left, a duration
  // of 3600 ends in 3600, not 3700.
  m_PartnerData->expireTime = static_cast<std::int32_t>(LittleShopNow() + duration);
}

void FlowerLittleShopPartnerData::ResetCDTime() {
  if (!m_PartnerData || !m_PartnerConfig) return;
  m_PartnerData->partnerCd = static_cast<std::int32_t>(LittleShopNow() + m_PartnerConfig->partnerCd);
}

// Lists items in trade table order that are collected, salable and within the user's level. The
// pointers are ItemProxy's own answers, not new objects.
std::vector<ItemInfo*> FlowerLittleShopPartnerData::GetValidItems() const {
  std::vector<ItemInfo*> out;
  auto* cm = ConfigManager::Instance();
  auto rows = cm ? cm->FindTable<Bm_item_tradeConfig>() : nullptr;
  if (!rows) return out;
  const auto& collected = DataHooks::Get().isCollected;
  const auto& user = UserDataManager::Instance().user;
  // With no user loaded the level is 0, so items that unlock above level 0 are left out.
  const int level = user ? user->level : 0;
  for (const auto& r : *rows) {
    // If the collected hook is not set, this test is skipped and uncollected items pass.
    if (collected && !collected(r.itemDefId)) continue;
    if (!r.salable) continue;
    ItemInfo* info = ItemProxy::Instance().GetItemInfo(r.itemDefId);
    if (!info || !info->itemDef || info->itemDef->unlockLv > level) continue;
    out.push_back(info);
  }
  return out;
}

std::string FlowerLittleShopPartnerData::keyForCurrentSale() const {
  // Keyed by the cooldown's end, so a new cooldown brings a new unclicked mark.
  return ms_KeyForCurrentSale + std::to_string(AppData::USER_ID) + std::to_string(partnerCd());
}
bool FlowerLittleShopPartnerData::hasClickedForCurrentSale() const { return engine::Prefs::HasKey(keyForCurrentSale()); }
void FlowerLittleShopPartnerData::ClickForCurrentSale() { engine::Prefs::SetInt(keyForCurrentSale(), 1); }

LittleShopFriends& LittleShopFriends::Get() {
  // One shared instance, created on the first call with its hooks empty.
  static LittleShopFriends hooks;
  return hooks;
}

// ---- FlowerLittleShopProxy ----

void FlowerLittleShopProxy::NewOrClear() {
  // The objects are replaced, not emptied, so a pointer taken earlier does not lead to the new
  // data and must be fetched again.
  m_ShopData = std::make_shared<FlowerLittleShopData>();
  m_PartnerData = std::make_shared<FlowerLittleShopPartnerData>();
}

// Turns a gain into a cost and anything else into a gain, with module, item and count kept; a
// price of 50 consumed becomes 50 gained.
EntityData ReverseEntity(const EntityData& e) {
  const int b = EntityBehaviourUtil::BehaviourType(e.entityId);
  const auto flipped = b == int(EntityBehaviourType::Gain) ? EntityBehaviourType::Consume : EntityBehaviourType::Gain;
  return EntityData(EntityBehaviourUtil::GenerateEntityId(flipped, static_cast<EntityBehaviourModuleType>(
                                                                       EntityBehaviourUtil::ModuleType(e.entityId)),
                                                          e.itemDefId),
                    e.count());
}

void RegisterFlowerLittleShopProxy() {
  // The proxy is looked up when the callback runs, with the game mode it is given, not at
  // registration.
  DataManager::RegisterProxy("FlowerLittleShopProxy", [](GameMode m) -> IProxy* { return &FlowerLittleShopProxy::Same(m); });
}
