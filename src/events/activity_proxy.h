// The activities window's model: the ordered tab list (notices, the daily sign-in, the paid tabs
// of the store), each tab's red dot and the window-wide red-dot states of the main screen's
// activity button, the player's activity records of the own payload, and the two questions about
// the account-migration code. Pages of the window are found by the tab's `PanelName`.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/config/rows/Bm_game_eventConfig.h"
#include "src/config/rows/Bm_game_event_rechargeConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/data/vo.h"
#include "src/events/activity_records.h"

enum class ActivityType : int { Signin = 1, Notice = 2, Activity = 3, RechargeRewards = 5, ValuePack = 6, FirstRechargePack = 7 };

// One tab of the activities window.
class ActivityData {
 public:
  explicit ActivityData(ActivityType type) : Type(type) {}
  int Id = 0;
  std::string UID;  // the record behind a recharge-reward or value pack tab; empty for the others
  ActivityType Type;
  std::string Title;
  std::string PanelName;  // the page object under the window's centre anchor
  std::any Data;          // by kind: see the payload types below
  bool IsHint = false;
  std::string IconPath() const;
};
using ActivityDataPtr = std::shared_ptr<ActivityData>;
using ActivityList = std::vector<ActivityDataPtr>;

using SignInDataPtr = std::shared_ptr<SignInData>;
using ActivityVoLPPtr = std::shared_ptr<ActivityVoLP>;

// Payloads: Signin holds ActivitySignInDataPtr, Notice a NoticePtr, RechargeRewards a
// RechargeRewardsTab, ValuePack a ValuePackTab, FirstRechargePack a FirstRechargeTab.
struct ActivitySignInData {
  int totalSignedDays = 0;
  std::vector<SignInDataPtr> days;  // the shown window, by indexId ascending
};
using ActivitySignInDataPtr = std::shared_ptr<ActivitySignInData>;
using NoticePtr = std::shared_ptr<Vo::GmSaveNotice>;
struct RechargeRewardsTab {
  ActivityVoLPPtr record;
  std::shared_ptr<const Bellmeadow::Config::Bm_game_event_rechargeConfig> row;
};
struct ValuePackTab {
  std::any row;  // the value pack's table row, as the store's hook gave it
};
using FirstRechargeTab = std::shared_ptr<std::vector<EntityData>>;  // null without the table list

// What the model asks of the store (filled by the store room; unset answers "no such product").
struct ActivityHooks {
  // A store product's pay row has the value pack "value_pack_1"; its value pack row, if any.
  std::function<bool()> valuePackOnSale;
  std::function<std::any()> valuePackRow;
  std::function<bool()> valuePackShowHit;               // the value pack page's hint flag
  std::function<bool()> firstRechargePackAvailable;     // RechargeProxy.IsFirstRechargePackAvailable
  static ActivityHooks& Get();
};

class ActivityProxy : public Proxy<ActivityProxy>, public IProxy {
 public:
  static constexpr int UnlockMigrationLevel = 20;
  static constexpr int RechargeRewardsType = 5;
  static constexpr int kSignInDays = 15;
  static constexpr const char* rechargeRewardFirstNotifyIdsKey = "rechargeRewardFirstNotifyIds";
  static constexpr const char* kValuePackId = "value_pack_1";

  const ActivityList& Activies() const { return activies_; }
  // Stores the list (sorted by kind, then id) and re-derives the paid tabs.
  void SetActivies(ActivityList list);

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  void OnUpdate();
  void UpdateNoticeData(const engine::json::Json& noticeMap);
  void AddActivityData(ActivityDataPtr tab);
  void ClearActivity(ActivityType type);
  ActivityDataPtr GetActivityData(ActivityType type, int id) const;

  // The sign-in tab of the records: the window of 15 days (see the tests for the wrap).
  static ActivitySignInDataPtr BuildSignIn(const std::optional<Vo::ActivitySigned>& record, std::int64_t now);
  void parseRechargeRewardData();
  std::vector<ActivityVoLPPtr> EnumerateRechargeReward();
  std::shared_ptr<const Bellmeadow::Config::Bm_game_eventConfig> FindRechargeRewardActivityLevelOpen(int level);
  static std::vector<std::string> rechargeRewardFirstNotifyIds();
  void setRechargeRewardFirstNotifyIds(const std::vector<std::string>& ids);
  void UpdateHint(ActivityData& tab);

  // The own payload's activity records by activity id (level gift pack, recharge rewards).
  std::map<std::string, ActivityVoLPPtr>& activityList() { return activityList_; }
  bool hasActivityList() const { return hasActivityList_; }
  // The own payload's value pack record's expiry, if it has one for "value_pack_1".
  std::optional<std::int64_t> valuePackExpire() const { return valuePackExpire_; }
  void setValuePackExpire(std::optional<std::int64_t> v) { valuePackExpire_ = v; }
  bool IsValuePackExpire() const;

  bool loginHintState() const;
  bool noticeHintState = false;
  bool rechargeRewardState();
  bool ValuePackHitState() const;
  bool FirstChargeHitState() const;
  bool SignClickWaiting = false;

  // The settings' migration tab and the main screen's migration-code button.
  bool IsShowMigrationPanel() const;
  bool IsShowMigrationCode() const;
  void setProfileEntry116(std::optional<std::string> info) { entry116_ = std::move(info); }
  void setUniqueCode(std::string code) { uniqueCode_ = std::move(code); }

 private:
  void parseNoticeData(const engine::json::Json& noticeMap);
  void ParseValuePack();
  void parseFirstChargePack();
  void Sort();

  ActivityList activies_;
  std::map<std::string, ActivityVoLPPtr> activityList_;
  bool hasActivityList_ = false;
  std::optional<std::int64_t> valuePackExpire_;
  std::optional<std::string> entry116_;
  std::string uniqueCode_;
};
