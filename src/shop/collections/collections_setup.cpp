#include "src/shop/collections/collections_setup.h"

#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/shop/collections/collection_windows.h"
#include "src/shop/collections/collector_proxy.h"

void InstallCollections() {
  DataManager::RegisterProxy("CollectorProxy", [](GameMode m) -> IProxy* { return &CollectorProxy::Same(m); });
  DataHooks& hooks = DataHooks::Get();
  hooks.isCollected = [](int itemDefId) { return CollectorProxy::Automatic().IsCollected(itemDefId); };
  hooks.updateDebris = [](const std::string& entityId, int count) { CollectorProxy::Instance().UpdateDebris(entityId, count); };
  InstallCollectionWindows();
}
