/*
 * Opens the window named "ConfirmPanel" when the open event arrives and hands it the broadcast's
 * argument list unchanged.
 */
#include "src/ui/confirm_handler.h"

#include "src/core/feature_events.h"
#include "src/ui/ui_module.h"

ConfirmHandler::ConfirmHandler() { RegistEvent<ConfirmEvent>(); }

void ConfirmHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType == ConfirmEvent::OpenConfirmPanel) UIModule::Instance().GetWindow("ConfirmPanel").Open(param);
}
