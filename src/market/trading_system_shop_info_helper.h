// The market data service: the stall cache by owner, the stall and market-list fetches, the
// day's trade-experience record and the flag that opens a visited stall by itself. The market
// list's own cache of stalls (MarketCacheData) and the refetch event live here too.
#pragma once

#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/core/request.h"
#include "src/core/singleton.h"
#include "src/data/vo.h"
#include "src/market/trading_system_exp_helper.h"
#include "src/market/trading_system_shop_info.h"

using TradingShopPtr = std::shared_ptr<TradingSystemShopInfo>;

class TradingSystemShopInfoHelper : public SingletonProvider<TradingSystemShopInfoHelper> {
 public:
  static constexpr const char* kShopSlotUIName = "views/TradingSystemShopSlotUI.prefab";

  // At every town load: the own town clears the auto-open flag; the cache empties; the day
  // record comes from entry "77" when present.
  void Init(const std::map<std::string, Vo::ModuleProfileInfo>& profileInfoList, bool ownTown);
  TradingSystemDayExp& dayExp() { return m_DayExp; }
  bool AutoOpenShop() const { return m_AutoOpenShop; }
  void SetAutoOpenShop(bool value) { m_AutoOpenShop = value; }
  // Whether a stall answer opens the stall window by itself: only inside a visited town, for the
  // visit that set the flag. The flag is spent either way, so one left by a failed visit never
  // opens the own window at home.
  bool TakeAutoOpenShop(bool visiting) {
    const bool open = m_AutoOpenShop && visiting;
    m_AutoOpenShop = false;
    return open;
  }
  int GetDefaultBuildingDefId() const;

  // Delivers the stall of userId: at once from the cache unless forced, else through
  // "Transaction.visitShop".
  void GetShopInfo(int userId, std::function<void(TradingShopPtr)> callback, int buildingDefId = -1,
                   bool forceUpdate = false, ServiceFail2 failCallback = {}, bool showMum = false);
  // "Transaction.refreshList": fresh models, not cached, in the answer's order. A failure runs
  // failCallback (when given).
  void GetMarketList(std::function<void(std::vector<TradingShopPtr>)> callback, int buildingDefId = -1,
                     std::function<void()> failCallback = {});
  void UpdateShopInfo(const Vo::TransactionShops* shopData, int buildingDefId);
  void UpdateShopInfo(const TradingShopPtr& shopInfo);
  TradingShopPtr Cached(int userId) const;

  // The record of a visit answer: none for a bare boolean or a "status" object.
  static std::optional<Vo::TransactionShops> ReadShop(const Json& message);
  // The records of a list answer, in the answer's order.
  static std::vector<Vo::TransactionShops> ReadShopList(const Json& message);

 private:
  std::map<int, TradingShopPtr> m_DicShopInfo;
  TradingSystemDayExp m_DayExp;
  bool m_AutoOpenShop = false;
};

// A fetched market list kept for 300 s (30 s when empty).
class MarketCacheData {
 public:
  MarketCacheData() { Init(); }
  void Init();
  void SetMarketData(std::vector<TradingShopPtr> list);
  // The list while it has not expired; null otherwise.
  const std::vector<TradingShopPtr>* marketData() const;
  bool isExpired() const;
  int expiredTime() const { return m_CacheExpiredTime; }

 private:
  bool m_HasCache = false;
  int m_CacheExpiredTime = 0;
  int m_CacheDuration = 300, m_CacheSpeedupDuration = 30;
  std::vector<TradingShopPtr> m_MarketData;
};

// Toasts and dialogs with a text id.
void MarketToast(const std::string& textId);
void MarketDialog(const std::string& textId);
