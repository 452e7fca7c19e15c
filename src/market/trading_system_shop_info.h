// The model of one market stall: the server record of the stall and its occupied slots with the
// stall building's table rows, the answers every market window and the stall building ask (open
// and buyable slots, collectable money, advertising times, the state a slot shows) and the local
// changes the acting window applies at once (listing, taking down, buying, slots, advertising).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/reflect.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_building_tradeConfig.h"

class SpeedupConfigInfo;

namespace Vo {
struct TransactionShopsSlot {
  int state = -1;
  int itemDefId = -1;
  int count = 0;
  int bUid = 0;
  int lvl = 0;
  std::string bName;
  int bHead = 0;
  int cd = 0;
  int price = 0;
};
BM_FIELDS(TransactionShopsSlot, state, itemDefId, count, bUid, lvl, bName, bHead, cd, price)

struct TransactionShops {
  int userId = 0;
  std::map<std::string, TransactionShopsSlot> columnList;
  int unlockNum = 0;
  std::string userName;
  int userHead = 1;
  int userLevel = 0;
  int advertise = 0;
  int shopLevel = 0;
  int shopExp = 0;
  int nextCD = 0;
  int beginAd = 0;
  int onShelfTime = 0;
};
BM_FIELDS(TransactionShops, userId, columnList, unlockNum, userName, userHead, userLevel, advertise, shopLevel, shopExp,
          nextCD, beginAd, onShelfTime)
}  // namespace Vo

enum class TradingSystemSlotState : int {
  OnSaleNoSold = 0,
  SoldNoGet = 1,
  Clearing = 2,
  Empty = 3,
  LevelUnlock = 4,
  UserLevelUnlock = 5,
  GemUnlock = 6,
  CollectionUnlock = 7,
};
enum class TradingSystemShopSlotUnlockType : int { None = 0, Level = 1, UserLevel = 2, Gem = 3, Collection = 4 };

struct TradingSystemShopLevelProgress {
  int exp = 0, currLevel = 0, currLowerExp = 0, currUpperExp = 0, nextLevel = 0, nextLowerExp = 0, nextUpperExp = 0;
};

class TradingSystemShopInfo {
 public:
  // Binds the model to a record (-1: the default stall building); a cached model takes a fresh
  // record in by the merge rule.
  void Init(const Vo::TransactionShops& shopData, int buildingDefId);
  void Init(std::nullptr_t, int buildingDefId);

  const Bellmeadow::Config::Bm_buildingConfig* buildingConfig() const { return m_BuildingConfig.get(); }
  const Bellmeadow::Config::Bm_building_tradeConfig* buildingTradeConfig() const { return m_BuildingTradingConfig.get(); }
  const SpeedupConfigInfo* speedupInfo() const { return m_SpeedupInfo; }
  Vo::TransactionShops* shopData() { return m_ShopData ? &*m_ShopData : nullptr; }
  const Vo::TransactionShops* shopData() const { return m_ShopData ? &*m_ShopData : nullptr; }

  int userId() const { return m_ShopData ? m_ShopData->userId : -1; }
  int userLevel() const { return m_ShopData ? m_ShopData->userLevel : 0; }
  std::string townName() const;
  int headId() const { return m_ShopData ? m_ShopData->userHead : 1; }
  int shopLevel() const { return m_ShopData ? m_ShopData->shopLevel : 0; }
  int shopExp() const { return m_ShopData ? m_ShopData->shopExp : 0; }
  // x: experience within the current level; y: the level's span.
  std::pair<float, float> shopExpRange() const;
  int maxExpPerDay() const { return m_BuildingTradingConfig ? m_BuildingTradingConfig->tradeExpLimitPerDay : 0; }
  int unlockSlotCountByGem() const { return m_ShopData ? m_ShopData->unlockNum : 0; }
  int unlockSlotCountByLevel() const;
  int unlockSlotCount() const { return unlockSlotCountByGem() + unlockSlotCountByLevel(); }
  int maxUnlockSlotCountByLevel() const;
  int maxUnlockSlotCountByGem() const { return m_BuildingTradingConfig ? m_BuildingTradingConfig->counterBuyLimit : 0; }
  int maxSlotCount() const { return maxUnlockSlotCountByLevel() + maxUnlockSlotCountByGem(); }
  // The diamonds of the next slot; 0 once every slot is bought, and 0 (no further slot) when the
  // cost list ends before the limit.
  int gemCountToUnlockSlot() const;
  // Whether a slot can still be bought: below the limit and within the cost list.
  bool canBuyGemSlot() const;
  int slotsCountOnShelve() const { return m_ShopData ? int(m_ShopData->columnList.size()) : 0; }
  int slotsCountCanBuy() const;
  int allMoneyCanGet() const;
  int canGetMoneyTime() const { return m_CanGetMontyTime; }
  bool isInAdTime() const;
  int adBeginTime() const { return m_ShopData ? m_ShopData->beginAd : 0; }
  int adEndTime() const { return adBeginTime() + (m_BuildingTradingConfig ? m_BuildingTradingConfig->adDuration : 0); }
  int leftAdTime() const;
  float leftAdTimePercent() const;
  int adCDEndTime() const { return m_ShopData ? m_ShopData->nextCD : 0; }
  int adCDBeginTime() const;
  int leftAdCdTime() const;
  float leftAdCdTimePercent() const;

  bool IsMyShop() const;
  Vo::TransactionShopsSlot* GetSlotData(int slotNum);
  const Vo::TransactionShopsSlot* GetSlotData(int slotNum) const;
  // The collectable slot with the lowest number, and its number.
  const Vo::TransactionShopsSlot* GetFirstSlotCanGet(int* slotNum = nullptr) const;
  void RefreshCanGetMoneyTime();
  Vo::TransactionShopsSlot* OnShelveSlot(int slotNum, int itemDefId, int itemCount, int itemPrice);
  void OffShelveSlot(int slotNum);
  Vo::TransactionShopsSlot* BuySlotItem(int slotNum);
  void PutAd();
  void CloseAd();
  void BeginAdCd();
  void EndAdCd();
  // An advertisement still marked running whose end has passed (the app slept through it).
  bool AdEndPassed() const;
  // Ends such an advertisement with the cooldown counted from its end, as the server does.
  void CloseAdEnded();
  void AddShopExp(int exp);
  TradingSystemShopLevelProgress GetLevelProgress() const;

  // The lock reason and the shown state of slot N for the viewer (own town's level and
  // collection), by the server clock.
  TradingSystemShopSlotUnlockType UnlockTypeOf(int slotNum) const;
  TradingSystemSlotState SlotStateOf(int slotNum) const;

  // Slots a viewer sees: usable ones, and for the owner the next level slot and the next gem slot.
  int ShownSlotCount(bool owner) const;

  // A change applied before its answer is out: while one is, a fetched record keeps the local
  // slots bought, advertising times and slots (the fetch may have been answered before it).
  void BeginLocalChange() { ++m_Pending; }
  void EndLocalChange() {
    if (m_Pending > 0) --m_Pending;
  }
  bool localChangePending() const { return m_Pending > 0; }

 private:
  void Merge(const Vo::TransactionShops& shopData);

  std::shared_ptr<const Bellmeadow::Config::Bm_buildingConfig> m_BuildingConfig;
  std::shared_ptr<const Bellmeadow::Config::Bm_building_tradeConfig> m_BuildingTradingConfig;
  const SpeedupConfigInfo* m_SpeedupInfo = nullptr;
  std::optional<Vo::TransactionShops> m_ShopData;
  int m_CanGetMontyTime = 0;
  int m_Pending = 0;
};
