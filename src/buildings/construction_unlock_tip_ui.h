// The small window that tells the level a building unlocks at: opened with [level], it shows
// "Level {0} to unlock" with that level; its close button closes it.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "src/ui/window/ui_base_panel.h"

class ConstructionUnlockTipUI : public UIBasePanel {
 public:
  engine::Ref<engine::ui::Label> m_LBTip;
  engine::Ref<engine::ui::EventListener> m_BtnClose;

  void InitPanel() override;
  // [level]: a level (int) to show.
  void OnOpen(const Values& param) override;
  void __ShowTip(int level);
  std::string_view TypeName() const override { return "ConstructionUnlockTipUI"; }
};

void RegisterConstructionUnlockTipUI();
