/*
 * Opens the confirmation window with a text and a panel mode read from loosely typed arguments,
 * each with its own default.
 */
#include "src/ui/dialogs/confirm_handler.h"

#include "src/core/feature_events.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

ConfirmHandler::ConfirmHandler() { RegistEvent<ConfirmEvent>(); }

void ConfirmHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType != ConfirmEvent::OpenConfirmPanel) return;
  std::string text = "empty hint";
  if (!param.empty())
    if (const auto* s = std::any_cast<std::string>(&param[0])) text = *s;
  PanelMode mode = PanelMode::Cover;
  if (param.size() > 1) {
    // The mode may come as the enum or as an int from 0 to 2; an int of 3 leaves Cover.
    if (const auto* m = std::any_cast<PanelMode>(&param[1])) mode = *m;
    else if (const auto* i = std::any_cast<int>(&param[1]); i && *i >= 0 && *i <= 2) mode = static_cast<PanelMode>(*i);
  }
  UIModule::Instance().GetWindow(WindowName::ConfirmPanel).SetPanelMode(mode, true, true).Open({text});
}
