/*
 * Keeps the installed data source as a plain pointer, answers with a shared default while it is
 * null, and looks item records up in the definition table.
 */
#include "src/ui/tips/tip_item_data.h"

#include "engine/core/reset.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"

namespace {
TipItemData*& Installed() {
  static TipItemData* installed = nullptr;
  return installed;
}
// Registered during static initialisation; a reset then forgets the source, which this code does
// not own.
const bool kHooked = [] {
  engine::AddResetHook([] { Installed() = nullptr; });
  return true;
}();
}  // namespace

bool TipItemData::HasItemRecord(int itemDefId) {
  using Bellmeadow::Config::Module_item_defConfig;
  return Bellmeadow::Config::ConfigManager::Instance()->Find<Module_item_defConfig>(
             [itemDefId](const Module_item_defConfig& r) { return r.itemDefId == itemDefId; }) != nullptr;
}

TipItemData& TipItemData::Get() {
  static TipItemData fallback;
  return Installed() ? *Installed() : fallback;
}

void TipItemData::Set(TipItemData* data) { Installed() = data; }
