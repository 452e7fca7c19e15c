/*
 * Judges from the item's config row alone whether a collection holds the item back, and hooks that
 * answer into DataHooks.
 */
#include "src/events/collector_proxy.h"

#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/data/data_hooks.h"

using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_item_defConfig;

bool CollectorProxy::IsCollected(int itemDefId) {
  auto* cm = ConfigManager::Instance();
  const Module_item_defConfig* def =
      cm ? cm->Find<Module_item_defConfig>([itemDefId](const auto& r) { return r.itemDefId == itemDefId; }) : nullptr;
  if (!def) return true;
  // Of the requests only the first counts: with an empty list, or a first count of 0, isCollection
  // alone decides.
  const bool inCollection = def->isCollection || (!def->collectionRequests.empty() && def->collectionRequests[0].count > 0);
  return !inCollection;
}

void InstallCollectorProxy() { DataHooks::Get().isCollected = [](int itemDefId) { return CollectorProxy::IsCollected(itemDefId); }; }
