#include "src/events/events_setup.h"

#include "engine/assets/component_registry.h"
#include "src/data/data_manager.h"
#include "src/events/activity_proxy.h"
#include "src/events/sign_in_panel.h"

void InstallEvents() {
  DataManager::RegisterProxy("ActivityProxy", [](GameMode m) -> IProxy* { return &ActivityProxy::Same(m); });
  InstallSignInPanel();
}
