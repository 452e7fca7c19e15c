/*
 * Builds the store's product lists from the config tables and turns the outcome of a purchase into
 * rewards, records, hints and a result window. A platform purchase enters through the product id
 * overload of NotifyGameContent, a coin purchase through BuyCoins and its request; both end in the
 * RechargeInfo overload. After a purchase only the product id path writes rechargeRecords, and it
 * does so once the outcome is applied, because the first-purchase test reads those same records.
 * Init adds the ids that the init payload holds.
 */
#include "src/shop/recharge/recharge_proxy.h"

#include <algorithm>

#include "engine/core/device.h"
#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_game_pay_value_packConfig.h"
#include "src/config/setting_keys.h"
#include "src/core/defer.h"
#include "src/core/server_time.h"
#include "src/shop/recharge/activity_pages.h"
#include "src/shop/recharge/recharge_panel.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/user_data_manager.h"
#include "src/data/vo.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::Bm_game_goldConfig;
using Bellmeadow::Config::Bm_game_pay_value_packConfig;
using Bellmeadow::Config::Bm_game_payConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::ConfigManagerExt;

namespace {

constexpr const char* kResultWindow = "RechargeResultPanel";
constexpr const char* kGuidanceWindow = "Guidance";

// Opens the result window, put off a second at a time while the tutorial window is open.
void OpenRechargeResult(Values args) {
  if (UIModule::Instance().IsOpen(kGuidanceWindow)) {
    Defer::Seconds(1.0f, [args = std::move(args)] { OpenRechargeResult(args); });
    return;
  }
  UIModule::Instance().GetWindow(kResultWindow).SetPanelMode(PanelMode::PopUp, true, true).Open(args);
}

}  // namespace

RechargeProxy::ActivityHooks& RechargeProxy::activityHooks() {
  static ActivityHooks hooks;
  return hooks;
}

bool RechargeProxy::IsIOS() {
  const std::string& p = engine::Device::platform();
  return p == "iOS" || p == "IPhonePlayer";
}

bool RechargeProxy::IOSSettingIsZero(std::string_view key) {
  return IsIOS() && RizoraZiz::ConstValue(key) == 0;
}

RechargeProxy::RechargeProxy() {
  auto* cm = ConfigManager::IfExists();
  if (!cm) return;
  auto pays = cm->FindTable<Bm_game_payConfig>();
  if (pays)
    for (const Bm_game_payConfig& row : *pays)
      if (row.display && row.type == static_cast<int>(RechargeType::Diamond)) gemInfos.emplace_back(row);
  if (auto golds = cm->FindTable<Bm_game_goldConfig>())
    for (const Bm_game_goldConfig& row : *golds)
      if (row.display) goldInfos.emplace_back(row);
  auto byOrder = [](const RechargeInfo& a, const RechargeInfo& b) { return a.Order < b.Order; };
  // Stable sorts: products with an equal Order keep their table order.
  std::stable_sort(gemInfos.begin(), gemInfos.end(), byOrder);
  std::stable_sort(goldInfos.begin(), goldInfos.end(), byOrder);
  // With the setting at 0 on iOS, every value pack in the diamond list is replaced by another
  // diamond product. This runs after the sort, so the substitute takes the pack's place whatever
  // its own Order: a pack sorted second leaves the substitute second.
  if (pays && IOSSettingIsZero(SettingKeys::TypeDefine::RECHARGE_VALUE_PACK_IOS)) {
    const Bm_game_payConfig* large = nullptr;
    const Bm_game_payConfig* firstDiamond = nullptr;
    for (const Bm_game_payConfig& row : *pays) {
      if (row.type != static_cast<int>(RechargeType::Diamond)) continue;
      // The first diamond row is the fallback; the search goes on, since the named product wins
      // wherever it stands in the table. Rows that are not displayed count here too.
      if (!firstDiamond) firstDiamond = &row;
      if (row.productId == "bellmeadow.diamonds.large") {
        large = &row;
        break;
      }
    }
    if (const Bm_game_payConfig* substitute = large ? large : firstDiamond)
      for (RechargeInfo& info : gemInfos)
        if (info.IsValuePack()) info = RechargeInfo(*substitute);
  }
}

void RechargeProxy::Init(const GameInitAck& ack) {
  // A login through the login window makes the value pack's red dot due again.
  if (mode() == GameMode::Self && DataManager::isLogin) ValuePackPanel::ShowHit = true;
  const std::string text = ack.Item(SettingKeys::TypeDefine::USER_INFO_TYPE_RECHARGE_RECORDS, true);
  if (text.empty()) return;
  engine::json::ParseResult parsed = engine::json::ParseJson(text);
  if (!parsed || !parsed.value.is_array()) return;
  std::vector<std::string> read;
  for (const auto& id : parsed.value) {
    if (!id.is_string()) return;  // not an array of strings: the records stay as they were
    read.push_back(id.get<std::string>());
  }
  // Merged, not replaced, and known ids are skipped: records [a] and a payload of [a, b, b] give
  // [a, b].
  for (std::string& id : read)
    if (std::find(rechargeRecords.begin(), rechargeRecords.end(), id) == rechargeRecords.end())
      rechargeRecords.push_back(std::move(id));
}

bool RechargeProxy::IsFirstRecharge(const std::string& productId) const {
  if (IOSSettingIsZero(SettingKeys::TypeDefine::RECHARGE_FirstPurchase_IOS)) return true;
  if (productId.empty()) return false;
  return std::find(rechargeRecords.begin(), rechargeRecords.end(), productId) != rechargeRecords.end();
}

// Needs a product with firstPurchase of at least 1, and is then true while its Id is not among the
// records. The answer changes once a success is recorded, so it has to be asked before that.
bool RechargeProxy::IsFirstPurchase(const RechargeInfo* info) const {
  if (!info || info->firstPurchase < 1) return false;
  if (IsFirstRechargePackAvailable()) return true;
  return std::find(rechargeRecords.begin(), rechargeRecords.end(), info->Id) == rechargeRecords.end();
}

void RechargeProxy::NotifyGameContent(const std::string& productId, bool isSuccess, int errorCode,
                                      const std::string& errorMsg) {
  auto* cm = ConfigManager::IfExists();
  const Bm_game_payConfig* row =
      cm ? cm->Find<Bm_game_payConfig>([&](const Bm_game_payConfig& r) { return r.productId == productId; }) : nullptr;
  if (!row) {
    engine::Log::Warning("RechargeProxy: a purchase outcome for the unknown product \"" + productId + "\" is dropped");
    return;
  }
  const RechargeInfo info(*row);
  // Must come before the id is recorded, since the call decides the first-purchase bonus from the
  // records as they were before this purchase.
  NotifyGameContent(info, isSuccess, errorCode, errorMsg);
  if (!isSuccess) return;
  if (std::find(rechargeRecords.begin(), rechargeRecords.end(), productId) == rechargeRecords.end())
    rechargeRecords.push_back(productId);
  // Called on each success, not just the first, so the hook must cope with a tab that is already
  // gone.
  if (auto& remove = activityHooks().removeFirstRechargePack) remove(mode());
}

bool RechargeProxy::NotifyGameContent(const RechargeInfo& info, bool isSuccess, int errorCode,
                                      const std::string& errorMsg) {
  bool first = false;
  if (isSuccess) {
    // Decided once, before anything is granted; the reward list, the result window and the return
    // value all use this one answer.
    first = IsFirstPurchase(&info);
    // Made anew: the product lists outlive the item records their entities were made with (a
    // login clears them).
    std::vector<EntityData> rewards;
    for (const EntityData& e : first ? info.GetFirstPurchaseRewards() : info.RewardEDatas)
      rewards.emplace_back(e.entityId, e.count());
    EntityParam param;
    param.ConditionParam.addAnyWay = true;
    param.AnimParam.hasAnim = false;
    if (!rewards.empty()) EntityManager::Instance().Do(rewards, param);
    auto& hooks = activityHooks();
    // A coin product's price is in diamonds (BuyCoins takes it as such), so it stays out of the
    // recharge totals.
    if (info.Type != RechargeType::Gold && hooks.addRechargePrice) hooks.addRechargePrice(mode(), info.price);
    bool valuePack = false;
    if (info.IsValuePack()) {
      auto* cm = ConfigManager::IfExists();
      const Bm_game_pay_value_packConfig* pack =
          cm ? cm->Find<Bm_game_pay_value_packConfig>(
                   [&](const Bm_game_pay_value_packConfig& r) { return r.valuePackId == info.payRow->valuePackId; })
             : nullptr;
      // Always the own payload: the record is the buyer's, wherever the purchase was made.
      GameInitAck* own = DataManager::Exists() ? DataManager::Instance()->ownPayload() : nullptr;
      if (pack && own) {
        const std::int64_t now = ServerTime::Instance().ServerSecond();
        const auto& user = UserDataManager::Instance().user;
        // The keyed write below needs an object, so a list of another kind is dropped for an empty
        // one.
        if (!own->valuePackList.is_object()) own->valuePackList = engine::json::Json::object();
        // The duration counts days: 7 gives an expireTime of now + 604800 seconds. Buying the same
        // pack again overwrites its record, so the time runs from the newest purchase and is not
        // added up.
        own->valuePackList[pack->valuePackId] = engine::json::Json{
            {"userId", user ? user->userId : AppData::USER_ID},
            {"valuePackId", pack->valuePackId},
            {"expireTime", now + std::int64_t(pack->duration) * 86400},
            {"lastTime", now}};
        valuePack = true;
      }
    }
    if (hooks.updateHints) hooks.updateHints(mode(), valuePack);
  }
  OpenRechargeResult(RechargeResultArgs(info, isSuccess, errorCode, errorMsg, first));
  // A copy: a subscriber may add or remove subscribers.
  auto callbacks = callbacks_;
  // A subscriber removed by an earlier one during this loop is still called this time.
  for (auto& [id, cb] : callbacks)
    if (cb) cb(info, isSuccess);
  return first;
}

bool RechargeProxy::BuyCoins(const RechargeInfo& info) {
  const int price = static_cast<int>(info.price);
  const auto& payment = UserDataManager::Instance().userPayment;
  // Missing payment data counts as too few. A balance equal to the price is enough: 60 diamonds
  // buy a product priced 60.
  if (!payment || payment->money < price) {
    RechargePanel::Open(RechargeType::Diamond, true);
    return false;
  }
  EntityParam take;
  take.AnimParam.hasAnim = false;
  EntityManager::Instance().ChangeDiamond(-price, take);
  auto request = MakeRequest<BuyTokenRequest>(info.Id);
  // The replies capture the mode and a copy of the product, not this proxy, and look up the proxy
  // of that mode when they arrive.
  const GameMode own = mode();
  request->Do(
      [info, own](const std::any&) { RechargeProxy::Same(own).NotifyGameContent(info, true, 0, ""); },
      [info, price, own](int, const std::string&) {
        EntityParam giveBack;
        giveBack.AnimParam.hasAnim = false;
        EntityManager::Instance().ChangeDiamond(price, giveBack);
        // The error's own code and text are not used: the window gets -1 and a configured text.
        RechargeProxy::Same(own).NotifyGameContent(info, false, -1, ConfigManagerExt::GetTextByConfigId("common_hint_txt3"));
      });
  return true;
}

int RechargeProxy::AddRechargeCallback(Callback cb) {
  // Ids start at 1 and are not handed out again, so an old id cannot remove a newer subscriber.
  callbacks_.emplace_back(++nextCallback_, std::move(cb));
  return nextCallback_;
}

void RechargeProxy::RemoveRechargeCallback(int id) {
  std::erase_if(callbacks_, [id](const auto& entry) { return entry.first == id; });
}

BuyTokenRequest::BuyTokenRequest(const std::string& id) : Request("item.buyToken"), produceId(id) {
  const auto& user = UserDataManager::Instance().user;
  // Without a loaded user the id falls back to AppData::USER_ID, as it does in the value pack
  // record.
  userId = user ? user->userId : AppData::USER_ID;
  SetParams(engine::json::Json::array({userId, produceId}));
  SetImmediate(true);
}

Values RechargeResultArgs(const RechargeInfo& info, bool isSuccess, int errorCode, const std::string& errorMsg,
                          bool firstPurchase) {
  return Values{info, isSuccess, errorCode, errorMsg, firstPurchase};
}
