/*
 * Holds one stall's record and answers from it what the stall shows, sells and pays out at the
 * current MarketNow(). Init finds the table rows, merges a record in and then recomputes the
 * earliest collect time. A slot is listed by OnShelveSlot with state 0 and sold by BuySlotItem
 * with state 1, where cd becomes the second from which its price can be collected. These local
 * changes send no request: they alter the held record, and Merge reconciles them with the next one
 * fetched for the same owner, dropping no slot while a change is pending.
 */
#include "src/market/trading_system_shop_info.h"

#include <algorithm>
#include <charconv>

#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/config_manager.h"
#include "src/core/server_time.h"
#include "src/core/string_x.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/market/market_clock.h"
#include "src/market/trading_system_exp_helper.h"
#include "src/market/trading_system_shop_info_helper.h"

using Bellmeadow::Config::Bm_building_tradeConfig;
using Bellmeadow::Config::Bm_buildingConfig;
using Bellmeadow::Config::ConfigManager;

// A missing table row leaves its pointer null, and the members below then count its limits, costs
// and durations as 0. The collect time comes last because it is read from the merged slots.
void TradingSystemShopInfo::Init(const Vo::TransactionShops& shopData, int buildingDefId) {
  if (buildingDefId == -1) buildingDefId = TradingSystemShopInfoHelper::Instance().GetDefaultBuildingDefId();
  m_BuildingConfig =
      ConfigManager::Instance()->FindRow<Bm_buildingConfig>([buildingDefId](const auto& r) { return r.buildingDefId == buildingDefId; });
  m_BuildingTradingConfig = ConfigManager::Instance()->FindRow<Bm_building_tradeConfig>(
      [buildingDefId](const auto& r) { return r.itemDefId == buildingDefId; });
  m_SpeedupInfo = m_BuildingTradingConfig ? GemSpeedupProxy::Instance().GetGemSpeedupInfo(m_BuildingTradingConfig->coolDownId)
                                          : nullptr;
  Merge(shopData);
  RefreshCanGetMoneyTime();
}

void TradingSystemShopInfo::Merge(const Vo::TransactionShops& fresh) {
  // The first record, or one of another owner, replaces everything, even while a local change is
  // pending.
  if (!m_ShopData || m_ShopData->userId != fresh.userId) {
    m_ShopData = fresh;
    return;
  }
  Vo::TransactionShops& held = *m_ShopData;
  for (const auto& [key, slot] : fresh.columnList) {
    auto it = held.columnList.find(key);
    // An equal non-zero cd marks the same sale on both sides, so the held slot stays and takes
    // over only the buyer's level, name and head. A slot with cd 0, such as one just listed, is
    // overwritten by the fetched copy.
    if (it != held.columnList.end() && it->second.cd != 0 && it->second.cd == slot.cd) {
      it->second.lvl = slot.lvl;
      it->second.bName = slot.bName;
      it->second.bHead = slot.bHead;
    } else {
      held.columnList[key] = slot;
    }
  }
  held.userName = fresh.userName;
  held.userHead = fresh.userHead;
  // For the same owner these values do not go down: with 120 experience held after a local gain
  // and 110 fetched, 120 stays.
  held.userLevel = std::max(held.userLevel, fresh.userLevel);
  held.shopLevel = std::max(held.shopLevel, fresh.shopLevel);
  held.shopExp = std::max(held.shopExp, fresh.shopExp);
  // The record may predate a pending change, so a slot just listed must not be dropped for being
  // absent, nor the times set by PutAd be reset.
  if (m_Pending > 0) return;
  // Otherwise the server's record decides what the stall holds: slots it no longer lists are
  // gone (taken down, collected or bought elsewhere), and its slots bought and advertising times
  // stand. A merge that kept them would leave a forced reload showing a state the server refused.
  for (auto it = held.columnList.begin(); it != held.columnList.end();)
    it = fresh.columnList.count(it->first) ? std::next(it) : held.columnList.erase(it);
  held.unlockNum = fresh.unlockNum;
  held.advertise = fresh.advertise;
  held.nextCD = fresh.nextCD;
  held.beginAd = fresh.beginAd;
  held.onShelfTime = fresh.onShelfTime;
}

std::string TradingSystemShopInfo::townName() const {
  return m_ShopData ? StringX::WipeQuotationMark(m_ShopData->userName) : std::string();
}

// With level bounds 100 and 250 and 130 experience the result is {30, 150}.
std::pair<float, float> TradingSystemShopInfo::shopExpRange() const {
  const auto& exp = TradingSystemExpHelper::Instance();
  const int lower = exp.GetShopLevelLowerExp(shopLevel()), upper = exp.GetShopLevelUpperExp(shopLevel());
  return {float(shopExp() - lower), float(upper - lower)};
}

int TradingSystemShopInfo::unlockSlotCountByLevel() const {
  if (!m_ShopData) return 0;
  return TradingSystemExpHelper::Instance().GetSlotCountByLevel(shopLevel());
}

int TradingSystemShopInfo::maxUnlockSlotCountByLevel() const {
  const auto& exp = TradingSystemExpHelper::Instance();
  return exp.GetSlotCountByLevel(exp.GetMaxShopLevel());
}

// The number already bought is also the index of the next cost, so it must stay below both the
// limit and the list's length: with a limit of 5 but 3 costs, a fourth slot is refused.
bool TradingSystemShopInfo::canBuyGemSlot() const {
  if (!m_BuildingTradingConfig) return false;
  const int bought = unlockSlotCountByGem();
  return bought < maxUnlockSlotCountByGem() && bought >= 0 &&
         bought < int(m_BuildingTradingConfig->counterBuyCosts.size());
}

int TradingSystemShopInfo::gemCountToUnlockSlot() const {
  // A cost list shorter than the limit is never read past its end.
  return canBuyGemSlot() ? m_BuildingTradingConfig->counterBuyCosts[std::size_t(unlockSlotCountByGem())] : 0;
}

int TradingSystemShopInfo::slotsCountCanBuy() const {
  if (!m_ShopData) return 0;
  return int(std::count_if(m_ShopData->columnList.begin(), m_ShopData->columnList.end(),
                           [](const auto& e) { return e.second.state == 0; }));
}

// A sold slot counts from the second its cd is reached; before that its price is still clearing.
int TradingSystemShopInfo::allMoneyCanGet() const {
  if (!m_ShopData) return 0;
  const std::int64_t now = MarketNow();
  int sum = 0;
  for (const auto& [key, slot] : m_ShopData->columnList)
    if (slot.state == 1 && slot.cd <= now) sum += slot.price;
  return sum;
}

// The flag alone is not enough, as it stays 1 until CloseAd or a merge clears it. Both ends count:
// begun at 1000 with a duration of 600, the advertisement runs through 1600, and AdEndPassed holds
// from 1601.
bool TradingSystemShopInfo::isInAdTime() const {
  if (!m_ShopData) return false;
  const std::int64_t now = MarketNow();
  return m_ShopData->advertise == 1 && adBeginTime() <= now && now <= adEndTime();
}

int TradingSystemShopInfo::leftAdTime() const { return int(adEndTime() - MarketNow()); }

// A fraction, not a percentage: 150 s left of 600 gives 0.25. It turns negative after the end, and
// a span below 1, as without a trade row, gives 0 instead of a division by zero.
float TradingSystemShopInfo::leftAdTimePercent() const {
  const int span = adEndTime() - adBeginTime();
  return span < 1 ? 0.f : float(leftAdTime()) / float(span);
}

// The record stores just the cooldown's end, so its start is counted back from there.
int TradingSystemShopInfo::adCDBeginTime() const {
  return m_BuildingTradingConfig ? adCDEndTime() - m_BuildingTradingConfig->adCooldown : 0;
}

int TradingSystemShopInfo::leftAdCdTime() const { return int(adCDEndTime() - MarketNow()); }

float TradingSystemShopInfo::leftAdCdTimePercent() const {
  const int span = adCDEndTime() - adCDBeginTime();
  return span < 1 ? 0.f : float(leftAdCdTime()) / float(span);
}

bool TradingSystemShopInfo::IsMyShop() const { return userId() == MarketOwnUserId(); }

// Slots are keyed by their number as decimal text. The pointer leads into the record's map and
// must not be kept past the slot's removal or the record's replacement.
Vo::TransactionShopsSlot* TradingSystemShopInfo::GetSlotData(int slotNum) {
  if (!m_ShopData) return nullptr;
  auto it = m_ShopData->columnList.find(std::to_string(slotNum));
  return it == m_ShopData->columnList.end() ? nullptr : &it->second;
}

const Vo::TransactionShopsSlot* TradingSystemShopInfo::GetSlotData(int slotNum) const {
  return const_cast<TradingSystemShopInfo*>(this)->GetSlotData(slotNum);
}

// Without a record slotNum is left untouched; with a record but no collectable slot it is set to
// 0.
const Vo::TransactionShopsSlot* TradingSystemShopInfo::GetFirstSlotCanGet(int* slotNum) const {
  if (!m_ShopData) return nullptr;
  const std::int64_t now = MarketNow();
  const Vo::TransactionShopsSlot* best = nullptr;
  int bestNum = 0;
  // The map is ordered as text, with "10" before "2", so the lowest number has to be found by
  // parsing the keys. A key that is not wholly a number is skipped.
  for (const auto& [key, slot] : m_ShopData->columnList) {
    int n = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
    if (ec != std::errc() || end != key.data() + key.size()) continue;
    const bool ok = (slot.cd != 0 && slot.cd <= now) || (slot.cd == 0 && slot.state == 1);
    if (ok && (!best || n < bestNum)) best = &slot, bestNum = n;
  }
  if (slotNum) *slotNum = bestNum;
  return best;
}

// Takes the smallest cd of the sold slots, with 0 meaning none: cds of 500 and 300 give 300. An
// empty stall returns early and keeps the old value, which is why OffShelveSlot clears it itself.
void TradingSystemShopInfo::RefreshCanGetMoneyTime() {
  if (!m_ShopData || m_ShopData->columnList.empty()) return;
  int earliest = 0;
  for (const auto& [key, slot] : m_ShopData->columnList)
    if (slot.state == 1) earliest = earliest == 0 ? slot.cd : std::min(earliest, slot.cd);
  m_CanGetMontyTime = earliest;
}

// Returns null without a record or when the number is occupied, and just the latter shows a
// dialog. The new slot keeps cd 0, so the next merge takes the server's copy of it.
Vo::TransactionShopsSlot* TradingSystemShopInfo::OnShelveSlot(int slotNum, int itemDefId, int itemCount, int itemPrice) {
  if (!m_ShopData) return nullptr;
  if (GetSlotData(slotNum)) {
    MarketDialog("store_hint_noempty");
    return nullptr;
  }
  Vo::TransactionShopsSlot slot;
  slot.state = 0;
  slot.itemDefId = itemDefId;
  slot.count = itemCount;
  slot.price = itemPrice;
  slot.bHead = 0;
  return &(m_ShopData->columnList[std::to_string(slotNum)] = slot);
}

void TradingSystemShopInfo::OffShelveSlot(int slotNum) {
  if (!m_ShopData || !m_ShopData->columnList.erase(std::to_string(slotNum))) return;
  RefreshCanGetMoneyTime();
  // The earliest collect time of a stall without sold slots is none.
  if (std::none_of(m_ShopData->columnList.begin(), m_ShopData->columnList.end(),
                   [](const auto& e) { return e.second.state == 1; }))
    m_CanGetMontyTime = 0;
}

// Marks the slot sold to the own user without checking its previous state, so the caller has to
// know that it is still on sale.
Vo::TransactionShopsSlot* TradingSystemShopInfo::BuySlotItem(int slotNum) {
  Vo::TransactionShopsSlot* slot = GetSlotData(slotNum);
  if (!slot) return nullptr;
  const UserDataManager& me = UserDataManager::Instance();
  slot->state = 1;
  slot->bUid = me.user ? me.user->userId : 0;
  slot->lvl = me.user ? me.user->level : 0;
  slot->bName = me.bellmeadowInfo ? me.bellmeadowInfo->info : std::string();  // as the server writes it
  slot->bHead = me.personalInfo.playerIconId;
  // Bought at 1000 with a dealFinishTime of 60, the price can be collected from 1060. The earliest
  // collect time must be recomputed after this assignment.
  slot->cd = int(MarketNow() + (m_BuildingTradingConfig ? m_BuildingTradingConfig->dealFinishTime : 0));
  RefreshCanGetMoneyTime();
  return slot;
}

void TradingSystemShopInfo::PutAd() {
  if (!m_ShopData) return;
  m_ShopData->beginAd = int(MarketNow());
  m_ShopData->advertise = 1;
}

void TradingSystemShopInfo::CloseAd() {
  if (!m_ShopData) return;
  m_ShopData->beginAd = 0;
  m_ShopData->advertise = 0;
}

void TradingSystemShopInfo::BeginAdCd() {
  if (!m_ShopData || !m_BuildingTradingConfig) return;
  m_ShopData->nextCD = int(MarketNow() + m_BuildingTradingConfig->adCooldown);
}

bool TradingSystemShopInfo::AdEndPassed() const {
  return m_ShopData && m_ShopData->advertise == 1 && MarketNow() > adEndTime();
}

void TradingSystemShopInfo::CloseAdEnded() {
  if (!m_ShopData || !m_BuildingTradingConfig) return;
  // The end has to be read before CloseAd zeroes beginAd. Begun at 1000 with a duration of 600 and
  // a cooldown of 300, the cooldown ends at 1900 however late this runs, whereas BeginAdCd would
  // count from now.
  const int end = adEndTime();
  CloseAd();
  m_ShopData->nextCD = end + m_BuildingTradingConfig->adCooldown;
}

void TradingSystemShopInfo::EndAdCd() {
  if (m_ShopData) m_ShopData->nextCD = 0;
}

// The day's record belongs to the helper, so its limit is shared by the stall models rather than
// held by each one.
void TradingSystemShopInfo::AddShopExp(int exp) {
  if (!m_ShopData) return;
  TradingSystemDayExp& day = TradingSystemShopInfoHelper::Instance().dayExp();
  day.UpdateExp(MarketNow(), ServerTime::Instance().timezoneOffset());
  // The limit is tested before the gain is added: at 95 of 100 a gain of 10 counts in full and the
  // day stands at 105, after which further gains are dropped.
  if (day.exp >= maxExpPerDay()) return;
  day.exp += exp;
  m_ShopData->shopExp += exp;
  m_ShopData->shopLevel = TradingSystemExpHelper::Instance().GetShopLevel(m_ShopData->shopExp);
}

TradingSystemShopLevelProgress TradingSystemShopInfo::GetLevelProgress() const {
  const auto& h = TradingSystemExpHelper::Instance();
  TradingSystemShopLevelProgress p;
  p.exp = shopExp();
  p.currLevel = shopLevel();
  p.currLowerExp = h.GetShopLevelLowerExp(p.currLevel);
  p.currUpperExp = h.GetShopLevelUpperExp(p.currLevel);
  // At the top level the next level is the current one, so both ranges are equal.
  p.nextLevel = std::min(p.currLevel + 1, h.GetMaxShopLevel());
  p.nextLowerExp = h.GetShopLevelLowerExp(p.nextLevel);
  p.nextUpperExp = h.GetShopLevelUpperExp(p.nextLevel);
  return p;
}

TradingSystemShopSlotUnlockType TradingSystemShopInfo::UnlockTypeOf(int n) const {
  using U = TradingSystemShopSlotUnlockType;
  if (!m_ShopData) return U::None;
  // With 6 slots open below the top level, slot 7 waits for a level and slot 8 for diamonds. At
  // the top level slot 7 is the diamond slot.
  const int u = unlockSlotCount(), level = shopLevel(), maxLevel = TradingSystemExpHelper::Instance().GetMaxShopLevel();
  if (level < maxLevel && n == u + 1) return U::Level;
  if (canBuyGemSlot() && level < maxLevel && n == u + 2) return U::Gem;
  if (level >= maxLevel && n == u + 1) return U::Gem;
  const Vo::TransactionShopsSlot* slot = GetSlotData(n);
  if (!slot) return U::None;
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(slot->itemDefId);
  // An item without a definition counts as unlocked at level 0, and without a collection hook
  // every item counts as collected.
  const int unlockLv = info && info->itemDef ? info->itemDef->unlockLv : 0;
  const auto& me = UserDataManager::Instance().user;
  if ((me ? me->level : 0) < unlockLv) return U::UserLevel;
  const auto& collected = DataHooks::Get().isCollected;
  if (collected && !collected(slot->itemDefId)) return U::Collection;
  return U::None;
}

TradingSystemSlotState TradingSystemShopInfo::SlotStateOf(int n) const {
  using S = TradingSystemSlotState;
  S fallback = S::Empty;
  if (const Vo::TransactionShopsSlot* slot = GetSlotData(n)) {
    // The stored state says just that the slot is sold; the clock decides whether its money is
    // still clearing.
    if (slot->state == 1) return slot->cd < MarketNow() ? S::SoldNoGet : S::Clearing;
    if (slot->state == 0) {
      // When DataManager is not available, a listed slot still has to pass the viewer's level and
      // collection locks and is on sale only if none applies. State 3 goes through the same checks
      // as a missing slot.
      if (DataManager::Available()) return S::OnSaleNoSold;
      fallback = S::OnSaleNoSold;
    } else if (slot->state != 3) {
      return S(slot->state);
    }
  }
  switch (UnlockTypeOf(n)) {
    case TradingSystemShopSlotUnlockType::Level: return S::LevelUnlock;
    case TradingSystemShopSlotUnlockType::UserLevel: return S::UserLevelUnlock;
    case TradingSystemShopSlotUnlockType::Gem: return S::GemUnlock;
    case TradingSystemShopSlotUnlockType::Collection: return S::CollectionUnlock;
    default: return fallback;
  }
}

// The extra slots match the order in UnlockTypeOf, the level slot first and the diamond slot after
// it: 6 open slots show as 8 to the owner and as 6 to a visitor.
int TradingSystemShopInfo::ShownSlotCount(bool owner) const {
  if (!m_ShopData) return 0;
  int shown = unlockSlotCount();
  if (!owner) return shown;
  if (unlockSlotCountByLevel() < maxUnlockSlotCountByLevel()) ++shown;
  if (canBuyGemSlot()) ++shown;
  return shown;
}
