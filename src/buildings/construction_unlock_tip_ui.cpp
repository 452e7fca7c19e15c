/*
 * Shows the level passed in when the window opens and closes the window from its button. The label
 * and button are fields bound by name at registration, and each is skipped when unset.
 */
#include "src/buildings/construction_unlock_tip_ui.h"

#include "engine/assets/component_registry.h"
#include "src/buildings/factory_thing_item.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

void ConstructionUnlockTipUI::InitPanel() {
  UIBasePanel::InitPanel();
  if (engine::ui::EventListener* close = m_BtnClose.get())
    close->onClick.Set([](engine::Object*) { UIModule::Instance().CloseWindow(WindowName::ConstructionUnlockTipUI); });
}

void ConstructionUnlockTipUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (param.empty()) return;
  // Only a first value that holds exactly an int is shown; with no value or another type the label
  // keeps its present text.
  if (const int* level = std::any_cast<int>(&param[0])) __ShowTip(*level);
}

void ConstructionUnlockTipUI::__ShowTip(int level) {
  // A fixed text of the window, not a text id.
  if (engine::ui::Label* tip = m_LBTip.get()) tip->SetText(FormatText("Level {0} to unlock", std::to_string(level)));
}

void RegisterConstructionUnlockTipUI() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // A repeated call stops here, so the component is registered once.
  if (r.Find("ConstructionUnlockTipUI")) return;
  r.Register<ConstructionUnlockTipUI>("ConstructionUnlockTipUI")
      .Member("CloseListeners", &ConstructionUnlockTipUI::CloseListeners)
      .Member("m_LBTip", &ConstructionUnlockTipUI::m_LBTip)
      .Member("m_BtnClose", &ConstructionUnlockTipUI::m_BtnClose);
}
