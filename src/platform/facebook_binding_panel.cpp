/*
 * Runs the account binding window, with its reward list and a stored on/off choice, and a small
 * contact window that closes itself by name. InitPanel wires the controls and hands the reward
 * cell template to RewardCells; OnOpen then brings the toggle and rewards up to date. The
 * CheckMainButtons hook, if set, is called after each change that the main buttons may depend on.
 */
#include "src/platform/facebook_binding_panel.h"

#include <string>

#include "engine/core/prefs.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/data/entity.h"
#include "src/data/item_ids.h"
#include "src/platform/reward_cells.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/platform/statistics_save_log_req.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_module.h"

// Reads as false while the preferences are closed or the key was never written.
bool FacebookBindingPanel::DisableBingingButton() {
  return engine::Prefs::IsOpen() && engine::Prefs::GetInt(kDisableKey, 0) != 0;
}

// With the preferences closed the choice is dropped, not kept for later.
void FacebookBindingPanel::SetDisableBingingButton(bool disable) {
  if (!engine::Prefs::IsOpen()) return;
  engine::Prefs::SetInt(kDisableKey, disable ? 1 : 0);
  engine::Prefs::Save();
}

void FacebookBindingPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<FacebookBindingPanel> self(this);
  if (auto* t = tglDisplay.get())
    t->onChange.Add([self] {
      FacebookBindingPanel* p = self.get();
      if (!p || !p->tglDisplay) return;
      // Stored before the hook runs, so a hook that asks DisableBingingButton gets the new value.
      SetDisableBingingButton(p->tglDisplay->value());
      if (CheckMainButtons) CheckMainButtons();
    });
  if (auto* btn = btnBinding.get())
    engine::ui::EventListener::Get(btn)->onClick.Add([self](engine::Object*) {
      if (FacebookBindingPanel* p = self.get()) p->OnBindClick();
    });
  RewardCells::DetachTemplate(rewardItem.get(), content.get());
}

void FacebookBindingPanel::OnBindClick() {
  RIDIRHelp::Instance().Account_Binding();
  StatisticsSaveLogReq::Send("userorbit", "Module:bingding|action:click|", "", "");
}

void FacebookBindingPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (auto* t = tglDisplay.get()) t->Set(DisableBingingButton(), false);
  // Cleared ahead of the hook for the same reason: it must not see the old flag.
  ShowBindingHit = false;
  if (CheckMainButtons) CheckMainButtons();
  using Bellmeadow::Config::Bm_gameConfig;
  using Bellmeadow::Config::ConfigManager;
  // Without a config row the reward list stays empty, and Fill still runs with it.
  const Bm_gameConfig* row = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr;
  std::vector<EntityData> rewards;
  if (row)
    for (const auto& reward : row->bindFbRewardss) {
      EntityData entity(reward.entityId, reward.count);
      // An entry naming no item would show an icon and tip of item -1.
      if (entity.itemDefId > 0) rewards.push_back(entity);
    }
  auto cells = RewardCells::Fill(content.get(), rewardItem.get(), rewards,
                                 [](const EntityData& e) { return "x" + std::to_string(e.count()); });
  // Tips are paired by index, so entries must be filtered out before Fill; dropping one afterwards
  // would shift the later tips onto wrong cells.
  for (std::size_t i = 0; i < cells.size(); ++i) UITipHelper::Instance().SetItemTip(cells[i], rewards[i].itemDefId);
}

void ContactUsPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (auto* btn = okBtn.get()) {
    auto* listener = engine::ui::EventListener::Get(btn);
    // Set instead of Add, because OnOpen runs at each opening and handlers would otherwise pile
    // up.
    listener->onClick.Set([](engine::Object*) { UIModule::Instance().CloseWindow(kName); });
  }
}

void ContactUsPanel::Close(engine::Object*) { UIModule::Instance().CloseWindow(kName); }
