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
#include "src/platform/sdk/ridir_help.h"
#include "src/platform/statistics_save_log_req.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_module.h"

bool FacebookBindingPanel::DisableBingingButton() {
  return engine::Prefs::IsOpen() && engine::Prefs::GetInt(kDisableKey, 0) != 0;
}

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
      SetDisableBingingButton(p->tglDisplay->value());
      if (CheckMainButtons) CheckMainButtons();
    });
  if (auto* btn = btnBinding.get())
    engine::ui::EventListener::Get(btn)->onClick.Add([self](engine::Object*) {
      if (FacebookBindingPanel* p = self.get()) p->OnBindClick();
    });
  if (auto* tpl = rewardItem.get()) tpl->SetActive(false);
}

void FacebookBindingPanel::OnBindClick() {
  RIDIRHelp::Instance().Account_Binding();
  StatisticsSaveLogReq::Send("userorbit", "Module:bingding|action:click|", "", "");
}

void FacebookBindingPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (auto* t = tglDisplay.get()) t->Set(DisableBingingButton(), false);
  ShowBindingHit = false;
  engine::Object* grid = content.get();
  if (!grid) return;
  for (int i = grid->transform().childCount() - 1; i >= 0; --i) {
    engine::Object& child = grid->transform().GetChild(i)->object();
    if (&child != rewardItem.get()) engine::Destroy(&child);
  }
  using Bellmeadow::Config::Bm_gameConfig;
  using Bellmeadow::Config::ConfigManager;
  const Bm_gameConfig* row = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr;
  if (row) {
    int i = 0;
    for (const auto& reward : row->bindFbRewardss) {
      EntityData entity(reward.entityId, reward.count);
      // An entry naming no item would show an icon and tip of item -1.
      if (entity.itemDefId <= 0) continue;
      // A reward cell as the template's: the item's icon on the cell's tile, its count beneath it.
      engine::Object* cell = engine::Object::Create("reward" + std::to_string(i++), grid);
      cell->SetLayer(grid->layer());
      auto* tile = cell->AddComponent<engine::ui::Sprite>();
      tile->SetAtlas("Common");
      tile->SetSpriteName("item_bg");
      tile->SetDimensions(120, 120);
      tile->SetDepth(2);
      engine::Object* iconObj = engine::Object::Create("item_icon", cell);
      iconObj->SetLayer(grid->layer());
      auto* icon = iconObj->AddComponent<engine::ui::Sprite>();
      icon->SetAtlas(WidgetData::Get().IconAtlas());
      icon->SetSpriteName(ID::IIcon(entity.itemDefId));
      icon->SetDimensions(90, 90);
      icon->SetDepth(3);
      engine::Object* countObj = engine::Object::Create("item_count", cell);
      countObj->SetLayer(grid->layer());
      countObj->transform().SetLocalPosition({0, -76, 0});
      auto* count = countObj->AddComponent<engine::ui::Label>();
      count->SetText("x" + std::to_string(entity.count()));
      count->SetDepth(4);
      UITipHelper::Instance().SetItemTip(cell, entity.itemDefId);
    }
  }
  if (auto* g = grid->GetComponent<engine::ui::Grid>()) g->Reposition();
}

void ContactUsPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (auto* btn = okBtn.get()) {
    auto* listener = engine::ui::EventListener::Get(btn);
    listener->onClick.Set([](engine::Object*) { UIModule::Instance().CloseWindow(kName); });
  }
}

void ContactUsPanel::Close(engine::Object*) { UIModule::Instance().CloseWindow(kName); }
