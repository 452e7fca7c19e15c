// The little shop's model: the server's shop and partner records as they arrived, the per-slot
// and per-batch views of them, the shop and partner table rows, and the counts, times and states
// derived from them; the proxy holds one shop and one partner model per town. Both are filled
// only from the answers of the "flowerShop" requests, never from the login payload.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/config/rows/Bm_building_stallConfig.h"
#include "src/config/rows/Bm_building_stall_partnerConfig.h"
#include "src/config/rows/Bm_item_lucky_goodsConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/data/entity.h"

class ItemInfo;
struct NPCConfigData;

namespace Vo {
struct FlowerItemList {
  std::int32_t id = 0, type = 0, count = 0;
  std::int64_t priceId = 0;
  std::int32_t priceCount = 0, status = 0;
};
BM_FIELDS(Vo::FlowerItemList, id, type, count, priceId, priceCount, status)

// The goods slots keep the answer's order and keys (a map would sort "10" before "2").
struct FlowerShop {
  std::int32_t userId = 0, typeId = 0;
  std::vector<std::pair<std::string, std::shared_ptr<FlowerItemList>>> flowerItemList;
  std::int32_t lastTime = 0, costCount = 0, friendCount = 0;
};

struct PartnerItemList {
  std::int32_t itemId = 0, count = 0;
  std::int64_t priceId = 0;
  std::int32_t priceCount = 0, status = 0;
};
BM_FIELDS(Vo::PartnerItemList, itemId, count, priceId, priceCount, status)

struct PartnerShop {
  std::int32_t userId = 0, partnerId = 0, expireTime = 0;
  std::vector<std::pair<std::string, std::shared_ptr<PartnerItemList>>> partnerItemList;
  std::int32_t partnerCd = 0, isFreeMode = 0;
};

// Readers of the two records: an empty text on success, else what did not map, naming the
// member. A "status" answer in place of a record reads as none (`out` left empty).
std::string ReadFlowerShop(const engine::json::Json& j, std::optional<FlowerShop>& out);
std::string ReadPartnerShop(const engine::json::Json& j, std::optional<PartnerShop>& out);
}  // namespace Vo

// One goods slot as the window draws it.
class FlowerLittleShopSlotData {
 public:
  enum class SlotStatus : int { None = -1, NoSold = 0, Sold = 1 };

  void Init(std::shared_ptr<Vo::FlowerItemList> slotData, int index);
  int index() const { return m_Index; }
  int status() const { return m_SlotData ? m_SlotData->status : int(SlotStatus::None); }
  bool isSold() const { return !m_SlotData || m_SlotData->status == 1; }
  // A lucky slot whose id has no row sells nothing: it reads as sold (never buyable).
  bool isLuckyWithoutRow() const { return m_SlotData && m_SlotData->type == 1 && !m_LuckyGoodsConfig; }
  std::optional<EntityData> item() const;
  int itemDefId() const;
  int itemCount() const;
  const std::optional<EntityData>& cost() const { return m_CostEntityData; }
  int costId() const { return m_CostEntityData ? m_CostEntityData->itemDefId : 0; }
  int costCount() const { return m_CostEntityData ? m_CostEntityData->count() : 0; }
  double discount() const { return m_LuckyGoodsConfig ? m_LuckyGoodsConfig->discount : 0.0; }
  void SoldOut() {
    if (m_SlotData) m_SlotData->status = 1;
  }
  // Undoes SoldOut after a refused purchase.
  void Unsold() {
    if (m_SlotData) m_SlotData->status = 0;
  }
  const std::shared_ptr<Vo::FlowerItemList>& slotData() const { return m_SlotData; }

 private:
  int m_Index = 0;
  std::shared_ptr<Vo::FlowerItemList> m_SlotData;
  std::shared_ptr<const Bellmeadow::Config::Bm_item_lucky_goodsConfig> m_LuckyGoodsConfig;
  std::optional<EntityData> m_LuckyEntityData, m_CostEntityData;
};

// The shop as a whole.
class FlowerLittleShopData {
 public:
  static inline const std::string ms_KeyForCurrentSale = "flowerlittleshopdata:keyforcurrentsale";

  void InitShopConfig(int buildingDefId);
  // Merges an answer into the held record and rebuilds the slots.
  void InitShopData(const std::optional<Vo::FlowerShop>& shopData);
  const Bellmeadow::Config::Bm_building_stallConfig* config() const { return m_ShopConfig.get(); }
  const std::optional<Vo::FlowerShop>& shopData() const { return m_ShopData; }
  std::vector<FlowerLittleShopSlotData>& goodsList() { return m_ListSlotData; }
  const std::vector<FlowerLittleShopSlotData>& goodsList() const { return m_ListSlotData; }

  int shopBeginRefreshTime() const { return m_ShopData ? m_ShopData->lastTime : 0; }
  int shopEndRefreshTime() const { return shopBeginRefreshTime() + (m_ShopConfig ? m_ShopConfig->refreshCd : 0); }
  std::int64_t leftRefreshTime() const;
  int defaultSlotCount() const { return m_ShopConfig ? m_ShopConfig->counterBase : 0; }
  int diamondUnlockSlotCount() const { return m_ShopData ? m_ShopData->costCount : 0; }
  int leftDiamondUnlockSlotCount() const;
  // The price of the next diamond slot; nothing when the row lists no price (no slot is sold then).
  std::optional<int> currentDiamondCountForUnlock() const;
  int friendUnlcokSlotCount() const { return m_ShopData ? m_ShopData->friendCount : 0; }
  int leftFriendUnlockSlotCount() const;
  std::optional<int> currentFriendCountForUnlock() const;
  int leftNeedFriendCountForUnlock() const;
  int totalUnlockSlotCount() const { return defaultSlotCount() + diamondUnlockSlotCount() + friendUnlcokSlotCount(); }
  int refreshCost() const { return m_ShopConfig ? m_ShopConfig->refreshCost : 0; }
  std::string keyForCurrentSale() const;
  bool hasClickedForCurrentSale() const;
  void ClickForCurrentSale();
  void ResetRefreshCd();

 private:
  std::shared_ptr<const Bellmeadow::Config::Bm_building_stallConfig> m_ShopConfig;
  std::optional<Vo::FlowerShop> m_ShopData;
  std::vector<FlowerLittleShopSlotData> m_ListSlotData;
};

// One batch the partner brought back.
class FlowerLittleShopPartnerSlotData {
 public:
  enum class SlotStatus : int { NoSold = 0, Sold = 1 };
  void Init(std::shared_ptr<Vo::PartnerItemList> slotData, int index);
  int index() const { return m_Index; }
  bool isSold() const { return !m_PartnerData || m_PartnerData->status == 1; }
  int itemDefId() const { return m_PartnerData ? m_PartnerData->itemId : -1; }
  int itemCount() const { return m_PartnerData ? m_PartnerData->count : 0; }
  std::optional<EntityData> item() const;
  const std::optional<EntityData>& cost() const { return m_CostEntityData; }
  int costId() const { return m_CostEntityData ? m_CostEntityData->itemDefId : 0; }
  int costCount() const { return m_CostEntityData ? m_CostEntityData->count() : 0; }
  void SoldOut() {
    if (m_PartnerData) m_PartnerData->status = 1;
  }
  void Unsold() {
    if (m_PartnerData) m_PartnerData->status = 0;
  }

 private:
  std::shared_ptr<Vo::PartnerItemList> m_PartnerData;
  std::optional<EntityData> m_CostEntityData;
  int m_Index = 0;
};

// The partner's record, row and hire options, and the flags of his walks.
class FlowerLittleShopPartnerData {
 public:
  static inline const std::string ms_KeyForCurrentSale = "flowerlittleshoppartnerdata:keyforcurrentsale";
  enum class PartnerState : int { Trial = 0, Active = 1, CD = 2, Inactive = 3, Accept = 4 };
  struct BuyData {
    int time = -1;
    std::string costId;
    int cost = 0;
    double discount = 0;
    int dayTime() const { return time / 86400; }
    int costDefId() const { return EntityBehaviourUtil::ItemDefId(costId); }
    EntityData costData() const { return EntityData(costId, cost); }
  };

  void InitData(const std::optional<Vo::PartnerShop>& partnerData);
  std::shared_ptr<NPCConfigData> npcConfigData;
  const Bellmeadow::Config::Bm_building_stall_partnerConfig* config() const { return m_PartnerConfig.get(); }
  const std::optional<Vo::PartnerShop>& partnerData() const { return m_PartnerData; }
  std::vector<FlowerLittleShopPartnerSlotData>& goodsList() { return m_ListSlotData; }
  const std::vector<FlowerLittleShopPartnerSlotData>& goodsList() const { return m_ListSlotData; }
  const std::vector<BuyData>& listBuyData() const { return m_ListBuy; }
  int partnerId() const { return m_PartnerId; }
  int expiredTime() const { return m_PartnerData ? m_PartnerData->expireTime : 0; }
  int partnerCd() const { return m_PartnerData ? m_PartnerData->partnerCd : 0; }
  bool isFreeMode() const { return m_PartnerData && m_PartnerData->isFreeMode == 0; }
  bool canUse() const;
  bool canAccept() const;
  bool canSearchItem() const;
  PartnerState currentState() const;
  std::string spriteName() const { return m_PartnerConfig ? m_PartnerConfig->resource : std::string(); }
  bool isForceEntering = false, isEntering = false, isExiting = false, isWaitPartner = false;
  bool isWalking() const { return isForceEntering || isEntering || isExiting; }
  std::string GetCurrentDialogue() const;
  std::string GetDialogueByState(PartnerState state) const;
  void ResetExpiredTime(int duration, int isFreeMode);
  void ResetCDTime();
  // Puts the cooldown back after a refused purchase of the last batch.
  void RestoreCDTime(int partnerCd) {
    if (m_PartnerData) m_PartnerData->partnerCd = partnerCd;
  }
  std::vector<ItemInfo*> GetValidItems() const;
  std::string keyForCurrentSale() const;
  bool hasClickedForCurrentSale() const;
  void ClickForCurrentSale();

 private:
  std::shared_ptr<const Bellmeadow::Config::Bm_building_stall_partnerConfig> m_PartnerConfig;
  std::optional<Vo::PartnerShop> m_PartnerData;
  int m_PartnerId = -1;
  std::vector<FlowerLittleShopPartnerSlotData> m_ListSlotData;
  std::vector<BuyData> m_ListBuy;
};

class FlowerLittleShopProxy : public Proxy<FlowerLittleShopProxy>, public IProxy {
 public:
  FlowerLittleShopData& shopData() { return *m_ShopData; }
  FlowerLittleShopPartnerData& partnerData() { return *m_PartnerData; }
  bool useFlowerLittleShop() const { return m_UseFlowerLittleShop; }
  void NewOrClear() override;
  void Init(const GameInitAck&) override {}

 private:
  std::shared_ptr<FlowerLittleShopData> m_ShopData = std::make_shared<FlowerLittleShopData>();
  std::shared_ptr<FlowerLittleShopPartnerData> m_PartnerData = std::make_shared<FlowerLittleShopPartnerData>();
  bool m_UseFlowerLittleShop = true;
};

// An entity that undoes another: a gain becomes the consume of the same amount, a consume the gain.
EntityData ReverseEntity(const EntityData& e);

void RegisterFlowerLittleShopProxy();
