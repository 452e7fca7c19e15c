/*
 * Gives the register a factory for ConfirmHandler rather than an instance, then calls the four
 * installers of UI hooks.
 */
#include "src/ui/ui_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/ui/dialogs/confirm_handler.h"
#include "src/ui/ui_data_hooks.h"

void ProvideUiHandlers() {
  CSEventHandlersRegister::Provide("ConfirmHandler", [] { return std::make_unique<ConfirmHandler>(); });
  InstallTownTeardown();
  InstallSpendSound();
  InstallAnimationQueue();
  InstallToastAndPointer();
}
