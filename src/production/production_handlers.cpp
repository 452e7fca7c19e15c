/*
 * Installs the proxy, controllers and windows, then gives the handler register one factory for
 * each feature handler. A factory returns a new handler owned by its caller, so nothing is built
 * until the register calls it.
 */
#include "src/production/production_handlers.h"

#include <memory>

#include "src/core/cs_event_handlers_register.h"
#include "src/production/building_workmen_handler.h"
#include "src/production/mine_handler.h"
#include "src/production/production_ctrllers.h"
#include "src/production/production_windows.h"
#include "src/production/workmen_proxy.h"

void InstallProduction() {
  RegisterBuildingWorkmenProxy();
  InstallProductionCtrllers();
  InstallProductionWindows();
}

void ProvideProductionHandlers() {
  InstallProduction();
  CSEventHandlersRegister::Provide("BuildingWorkmenHandler", [] { return std::make_unique<BuildingWorkmenHandler>(); });
  CSEventHandlersRegister::Provide("MineHandler", [] { return std::make_unique<MineHandler>(); });
}
