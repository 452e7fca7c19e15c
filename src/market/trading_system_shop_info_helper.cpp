/*
 * Fetches stalls and keeps one shared model per owner, so that windows holding a model see later
 * updates to it. GetShopInfo answers from this cache or sends a request, files the record through
 * UpdateShopInfo and then hands out the cached model. GetMarketList builds separate models that
 * enter the cache only when passed to UpdateShopInfo. MarketCacheData keeps such a list until its
 * expiry second has passed.
 */
#include "src/market/trading_system_shop_info_helper.h"

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_building_tradeConfig.h"
#include "src/core/server_time.h"
#include "src/core/string_x.h"
#include "src/data/user_data_manager.h"
#include "src/market/market_requests.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"

using Bellmeadow::Config::Bm_building_tradeConfig;
using Bellmeadow::Config::ConfigManager;

// Without a live GlobalBubble the message is dropped silently, here and in MarketDialog.
void MarketToast(const std::string& textId) {
  if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowMessage(UIText::GetTextByConfigId(textId));
}

void MarketDialog(const std::string& textId) {
  if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowDialog(UIText::GetTextByConfigId(textId));
}

// The day's record is reset before entry "77" is looked up, so a missing or malformed entry leaves
// a fresh record instead of the previous town's.
void TradingSystemShopInfoHelper::Init(const std::map<std::string, Vo::ModuleProfileInfo>& profileInfoList, bool ownTown) {
  if (ownTown) m_AutoOpenShop = false;
  m_DicShopInfo.clear();
  m_DayExp.Init();
  auto it = profileInfoList.find("77");
  if (it == profileInfoList.end()) return;
  Json parsed = engine::json::ParseJson(it->second.info).value;
  // Read into a separate object so that a failed read cannot leave m_DayExp half filled.
  TradingSystemDayExp day;
  if (auto r = engine::json::FromJson(parsed, day); r && parsed.is_object()) m_DayExp = day;
  else engine::Log::Warning("market: profile entry 77 is no day record");
}

// Gives -1 when the table has no row; TradingSystemShopInfo::Init relies on this lookup for its
// own default.
int TradingSystemShopInfoHelper::GetDefaultBuildingDefId() const {
  const auto* row = ConfigManager::Instance()->Find<Bm_building_tradeConfig>();
  return row ? row->itemDefId : -1;
}

TradingShopPtr TradingSystemShopInfoHelper::Cached(int userId) const {
  auto it = m_DicShopInfo.find(userId);
  return it == m_DicShopInfo.end() ? nullptr : it->second;
}

std::optional<Vo::TransactionShops> TradingSystemShopInfoHelper::ReadShop(const Json& message) {
  // These answers carry no stall. GetShopInfo turns the missing record into an empty stall rather
  // than a failure.
  if (message.is_boolean() || (message.is_object() && message.contains("status"))) return std::nullopt;
  return Request::ReadAck<Vo::TransactionShops>(message);
}

std::vector<Vo::TransactionShops> TradingSystemShopInfoHelper::ReadShopList(const Json& message) {
  std::vector<Vo::TransactionShops> out;
  if (!message.is_object() || message.contains("status")) return out;
  for (auto it = message.begin(); it != message.end(); ++it) out.push_back(Request::ReadAck<Vo::TransactionShops>(it.value()));
  return out;
}

void TradingSystemShopInfoHelper::GetShopInfo(int userId, std::function<void(TradingShopPtr)> callback,
                                              int buildingDefId, bool forceUpdate, ServiceFail2 failCallback,
                                              bool showMum) {
  if (!forceUpdate)
    if (TradingShopPtr cached = Cached(userId)) {
      if (callback) callback(cached);
      return;
    }
  auto req = MakeRequest<TransactionVisitShopReq>(userId);
  req->SetNeedLoading(showMum);
  // Stalls are filed under their owner's id, so -1 is resolved to the own user's id for the lookup
  // once the answer is in.
  const int requested = userId == -1 ? (UserDataManager::Instance().user ? UserDataManager::Instance().user->userId : -1)
                                     : userId;
  req->DoWithFailHandle(
      [this, requested, buildingDefId, callback](const std::any& ack) {
        // The cast needs exactly this optional type in the answer; any other type throws
        // std::bad_any_cast.
        std::optional<Vo::TransactionShops> record = std::any_cast<std::optional<Vo::TransactionShops>>(ack);
        if (!record) {
          // No stall yet: an empty one of the shown town's owner.
          const UserDataManager& shown = UserDataManager::Automatic();
          Vo::TransactionShops empty;
          empty.userId = shown.user ? shown.user->userId : requested;
          std::string name = StringX::WipeQuotationMark(shown.bellmeadowInfo ? shown.bellmeadowInfo->info : std::string());
          empty.userName = name.empty() ? "test" + std::to_string(empty.userId) : name;
          empty.userLevel = shown.user ? shown.user->level : 0;
          empty.shopLevel = TradingSystemExpHelper::Instance().GetShopLevel(0);
          record = empty;
        }
        // Filing comes before the callback, which reads the cache. The callback can receive null
        // if the record belongs to an owner other than the requested one.
        UpdateShopInfo(&*record, buildingDefId);
        if (callback) callback(Cached(requested));
      },
      [failCallback](FailResponse& f) {
        if (failCallback) failCallback(f);
      });
}

void TradingSystemShopInfoHelper::GetMarketList(std::function<void(std::vector<TradingShopPtr>)> callback,
                                                int buildingDefId, std::function<void()> failCallback) {
  auto req = MakeRequest<TransactionRefreshListReq>();
  req->Do(
      [callback, buildingDefId](const std::any& ack) {
        std::vector<TradingShopPtr> list;
        for (const Vo::TransactionShops& r : std::any_cast<std::vector<Vo::TransactionShops>>(ack)) {
          // A new model takes the record whole, so nothing from an earlier list or from the cached
          // stall is merged into it.
          auto info = std::make_shared<TradingSystemShopInfo>();
          info->Init(r, buildingDefId);
          list.push_back(std::move(info));
        }
        if (callback) callback(std::move(list));
      },
      [failCallback](int, const std::string&) {
        if (failCallback) failCallback();
      });
}

// An existing model is updated in place, not replaced, so pointers to it stay current and its
// pending local changes are respected by the merge.
void TradingSystemShopInfoHelper::UpdateShopInfo(const Vo::TransactionShops* shopData, int buildingDefId) {
  if (!shopData) return;
  TradingShopPtr& slot = m_DicShopInfo[shopData->userId];
  if (!slot) slot = std::make_shared<TradingSystemShopInfo>();
  slot->Init(*shopData, buildingDefId);
}

// The first model of an owner is adopted and shared with the caller. A different model of the same
// owner is merged into the cached one, and passing the cached model itself does nothing.
void TradingSystemShopInfoHelper::UpdateShopInfo(const TradingShopPtr& shopInfo) {
  if (!shopInfo || !shopInfo->shopData()) return;
  TradingShopPtr& slot = m_DicShopInfo[shopInfo->userId()];
  if (!slot) {
    slot = shopInfo;
    return;
  }
  if (slot != shopInfo)
    slot->Init(*shopInfo->shopData(), shopInfo->buildingConfig() ? shopInfo->buildingConfig()->buildingDefId : -1);
}

void MarketCacheData::Init() {
  m_HasCache = false;
  m_CacheExpiredTime = 0;
  m_MarketData.clear();
}

void MarketCacheData::SetMarketData(std::vector<TradingShopPtr> list) {
  m_MarketData = std::move(list);
  m_HasCache = true;
  const int now = int(ServerTime::Instance().ServerSecond());
  // Set at 1000, a filled list expires at 1300 and an empty one at 1030, so an empty answer is
  // asked for again sooner. The test reads m_MarketData because list has already been moved from.
  m_CacheExpiredTime = now + (m_MarketData.empty() ? m_CacheSpeedupDuration : m_CacheDuration);
}

// The list still counts in its expiry second. The pointer leads to the member itself, so its
// contents change with the next SetMarketData or Init.
const std::vector<TradingShopPtr>* MarketCacheData::marketData() const {
  if (!m_HasCache || m_CacheExpiredTime < ServerTime::Instance().ServerSecond()) return nullptr;
  return &m_MarketData;
}

// Init sets the expiry to 0, so a cache that was never filled reads as expired too.
bool MarketCacheData::isExpired() const { return m_CacheExpiredTime < ServerTime::Instance().ServerSecond(); }
