#include "src/ui/ui_components.h"

#include "engine/ui/register.h"
#include "src/ui/dialogs/confirm_panel.h"
#include "src/ui/dialogs/dialog_box.h"
#include "src/ui/lists/ui_auto_change_language.h"
#include "src/ui/window/ui_base_panel.h"
#include "src/ui/window/ui_controller.h"

void RegisterUiComponents(engine::assets::ComponentRegistry& r) {
  r.Register<UIBasePanel>("UIBasePanel").Member("CloseListeners", &UIBasePanel::CloseListeners);
  r.Register<LumoUIController>("LumoUIController");
  r.Register<ConfirmPanel>("ConfirmPanel").Member("CloseListeners", &ConfirmPanel::CloseListeners);
  r.Register<DialogBox>("DialogBox")
      .Member("X_Offset", &DialogBox::X_Offset)
      .Member("CloseBtn", &DialogBox::CloseBtn)
      .Member("ConfirmBtn", &DialogBox::ConfirmBtn)
      .Member("CancelBtn", &DialogBox::CancelBtn)
      .Member("MaskListener", &DialogBox::MaskListener)
      .Member("Message", &DialogBox::Message)
      .Member("ConfirmBtnTxt", &DialogBox::ConfirmBtnTxt)
      .Member("CancelBtnTxt", &DialogBox::CancelBtnTxt)
      .Member("Mask", &DialogBox::Mask)
      .Member("m_ScrollView", &DialogBox::m_ScrollView);
  r.Register<UIAutoChangeLanguage>("UIAutoChangeLanguage");
  r.Register<DialogHelp>("DialogHelp").Member("content", &DialogHelp::content).Member("btnClose", &DialogHelp::btnClose);
}

const engine::assets::ComponentRegistry& UiComponentRegistry() {
  auto& global = engine::assets::ComponentRegistry::Global();
  static bool done = false;
  if (!done) {
    done = true;
    if (!global.Find("Label")) engine::ui::RegisterComponents(global);
    if (!global.Find("UIBasePanel")) RegisterUiComponents(global);
  }
  return global;
}
