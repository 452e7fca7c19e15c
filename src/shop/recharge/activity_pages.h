// The store's pages of the activities window: "RechargeRewards" (spending tiers, each with three
// rewards and a claim; the time left and the total spent), "ValuePack" (the monthly pack's
// advertisement, whose red dot is due once per login) and "FirstRechargePack" (the largest
// first-purchase bonus). Each leads to the store's diamond page and closes the window.
#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/label.h"
#include "src/config/rows/Bm_game_eventConfig.h"
#include "src/config/rows/Bm_game_event_rechargeConfig.h"
#include "src/events/activity_base.h"

class RechargeRewardsPanel : public ActivityBase {
 public:
  engine::Ref<engine::ui::Label> timeLabel, moneyLabel;
  engine::Ref<engine::Object> item, scrollView, recharge;
  std::shared_ptr<const Bellmeadow::Config::Bm_game_event_rechargeConfig> config;
  std::shared_ptr<const Bellmeadow::Config::Bm_game_eventConfig> data3;
  ActivityVoLPPtr data2;
  float nextUpdateTime = 0;

  void InitItem() override;
  void UpdateData(const ActivityDataPtr& data) override;
  void Update() override;
  void RefreshLabels();
  void RefreshButtons();
  void Claim(int tier);
  engine::Object* Grid() const;
  // "{0}d {1}h {2}m" with whole days, hours and minutes; seconds dropped.
  static std::string ToDayHourSecondsString(int seconds);
  static std::vector<std::shared_ptr<const Bellmeadow::Config::Bm_game_event_rechargeConfig>> GetActiveRechargeConfigs();
  static bool HasActiveRecharge() { return !GetActiveRechargeConfigs().empty(); }
  std::string_view TypeName() const override { return "RechargeRewardsPanel"; }
};

class ValuePackPanel : public ActivityBase {
 public:
  // Whether the value pack's red dot is still due since the last login.
  static inline bool ShowHit = false;
  engine::Ref<engine::ui::Label> msg, price;
  engine::Ref<engine::Object> goBtn;
  void InitItem() override;
  void OnShow() override;
  void UpdateData(const ActivityDataPtr& data) override;
  std::string_view TypeName() const override { return "ValuePackPanel"; }
};

class FirstRechargePackPanel : public ActivityBase {
 public:
  engine::Ref<engine::ui::Label> price, des;
  engine::Ref<engine::Object> goBtn;
  void InitItem() override;
  void OnShow() override;
  void UpdateData(const ActivityDataPtr& data) override;
  std::string_view TypeName() const override { return "FirstRechargePackPanel"; }
};

// Registers the pages and their templates with the activities window, and answers what the
// activities model asks of the store (and the store of the model).
void InstallActivityPages();
